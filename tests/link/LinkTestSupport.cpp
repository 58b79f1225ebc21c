/*
 * Collects Qt log messages in one process-wide list while a LogCapture lives: its constructor
 * empties the list and installs the handler, its destructor puts the previous handler back. A
 * mutex guards the list because messages may come from several threads.
 */
#include "LinkTestSupport.h"

#include <mutex>

namespace {

std::mutex logMutex;
QStringList logLines;

void captureHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.append(message);
}

}  // namespace

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
    previous = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

bool LogCapture::contains(const QString& text) const
{
    std::lock_guard<std::mutex> lock(logMutex);
    for (const QString& l : logLines)
        if (l.contains(text))
            return true;
    return false;
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(logMutex);
    return logLines;
}
