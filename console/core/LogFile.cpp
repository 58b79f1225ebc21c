/*
 * Copies each log message to a file, then passes it to the handler that was installed before. The
 * mutex keeps lines from different threads whole.
 */
#include "LogFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QFile* g_file = nullptr;
QtMessageHandler g_previous = nullptr;
QMutex g_mutex;

void toFile(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_file) {
            g_file->write(qFormatLogMessage(type, context, message).toUtf8() + '\n');
            g_file->flush();
        }
    }
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

void installLogFile()
{
    const QString path = qEnvironmentVariable("TOLVO_LOG_FILE");
    // A second install would make toFile its own g_previous and recurse without end.
    if (path.isEmpty() || g_file)
        return;
    auto* file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        delete file;
        return;
    }
    g_file = file;
    g_previous = qInstallMessageHandler(toFile);
}
