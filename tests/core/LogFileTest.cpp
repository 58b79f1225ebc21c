// TOLVO_LOG_FILE: the console's log lines also appended to a file, from any thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <thread>

#include "LogFile.h"

Q_LOGGING_CATEGORY(lcLogFileTest, "tolvo.test.logfile")

TEST(LogFile, AppendsEveryMessageOnceItIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("console.log"));
    {
        // The inner scope closes this file, so its line is on disk before the logger opens the
        // same path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    qputenv("TOLVO_LOG_FILE", path.toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("tolvo.test.logfile.debug=true"));
    installLogFile();
    installLogFile();  // once only
    qCDebug(lcLogFileTest) << "link states: 1 1";
    std::thread other([] { qCWarning(lcLogFileTest) << "from a link thread"; });
    // Joining before the file is read fixes the order: the thread's warning is complete and comes
    // after the debug line.
    other.join();
    qunsetenv("TOLVO_LOG_FILE");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "earlier run");
    EXPECT_TRUE(lines[1].contains("link states: 1 1")) << lines[1].constData();
    EXPECT_TRUE(lines[2].contains("from a link thread")) << lines[2].constData();
    // Three lines that each end in a newline split into four parts; a message written twice by a
    // doubly installed logger would raise the count.
    EXPECT_EQ(lines.size(), 4);  // the last one empty
}
