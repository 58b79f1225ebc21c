/*
 * Launches real console executables as child processes in a fresh temporary directory and judges
 * them by what they log on standard error. A case may first copy the English translation into that
 * directory; the helper then runs the program, collects its output and kills it. A failure to
 * start or to stay up travels inside the returned text as words in angle brackets, so the checks
 * search a single string.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs a console executable in dir with the given locale until its start-up
// lines are out, then stops it; returns what it wrote on standard error.
QString startAndStop(const QString& program, const QString& dir, const QString& locale)
{
    QProcess console;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the locale of the machine running the
    // tests has no effect.
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvo.core.startup.debug=true"));
    console.setProcessEnvironment(env);
    console.setWorkingDirectory(dir);
    console.start(program, QStringList());
    if (!console.waitForStarted(10000))
        return QStringLiteral("<did not start>");
    QString err;
    QElapsedTimer clock;
    clock.start();
    // Translation lines follow "locale" at once; allow a little more to be sure.
    qint64 seenAt = -1;
    while (clock.elapsed() < 15000 && console.state() == QProcess::Running) {
        // No event loop runs here, so this call is what lets QProcess take in output; it also
        // limits each pass to about 100 ms.
        console.waitForReadyRead(100);
        err += QString::fromUtf8(console.readAllStandardError());
        if (seenAt < 0 && err.contains(QLatin1String("locale")))
            seenAt = clock.elapsed();
        // With the word first seen at 1200 ms, reading ends once the clock passes 1900 ms.
        if (seenAt >= 0 && clock.elapsed() - seenAt > 700)
            break;
    }
    // Has to be read before kill(), after which a healthy console would also count as stopped.
    const bool stillRunning = console.state() == QProcess::Running;
    console.kill();
    console.waitForFinished(5000);
    err += QString::fromUtf8(console.readAllStandardError());
    if (!stillRunning)
        err += QStringLiteral("<exited early>");
    return err;
}

struct StartCase
{
    const char* name;
    const char* program;
    const char* locale;
    bool englishPresent;
    const char* expect;  // null: no translation line at all
};

class ConsoleStart : public ::testing::TestWithParam<StartCase>
{};

TEST_P(ConsoleStart, StartsAndReportsItsTranslation)
{
    const StartCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (c.englishPresent) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVO_FIXTURE_QM_DIR "/simulation-en_US.qm"),
                                dir.filePath(QStringLiteral("simulation-en_US.qm"))));
    }

    const QString err =
        startAndStop(QString::fromLocal8Bit(c.program), dir.path(), QString::fromLatin1(c.locale));
    EXPECT_FALSE(err.contains(QLatin1String("<exited early>"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("locale \"zh_CN\""))) << err.toStdString();
    if (c.expect) {
        EXPECT_TRUE(err.contains(QLatin1String(c.expect))) << err.toStdString();
    } else {
        // The success line expected in the other cases starts with these words, so their absence
        // rules it out.
        EXPECT_FALSE(err.contains(QLatin1String("qm load"))) << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ConsoleStart,
                         ::testing::Values(StartCase{"FullWithoutFiles", TOLVO_CONSOLE, "zh_CN.UTF-8", false,
                                                     nullptr},
                                           StartCase{"FullEnglishFallback", TOLVO_CONSOLE, "zh_CN.UTF-8",
                                                     true, "qm load en success"},
                                           StartCase{"FlightEnglishFallback", TOLVO_CONSOLE_FLIGHT,
                                                     "zh_CN.UTF-8", true, "qm load en success"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
