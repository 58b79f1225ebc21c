/*
 * Checks the choice of a translation file from a locale name, then the loading of that file and
 * what ends up installed. The fixture copies chosen translation files into a temporary directory
 * and swaps in a message handler that collects log lines. installTranslation() is then judged by
 * the pointer it returns, the lines it logs and the text that a lookup gives afterwards. TearDown
 * undoes the process-wide changes, so a case does not inherit another's translator, handler or
 * working directory.
 */
#include "Translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

struct LocaleCase
{
    const char* locale;
    const char* baseName;
};

class LocaleTable : public ::testing::TestWithParam<LocaleCase>
{};

TEST_P(LocaleTable, ChoosesTheBaseName)
{
    EXPECT_EQ(translationBaseName(QString::fromLatin1(GetParam().locale)),
              QString::fromLatin1(GetParam().baseName));
}

// ZH_cn matching while Zh_TW does not shows two different tests: the full name zh_CN is compared
// without regard to case, whereas the fallback to zh_TW needs a lowercase zh. Names that pass
// neither get English, the empty one included.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleTable,
    ::testing::Values(LocaleCase{"zh_CN", "simulation-zh_CN"}, LocaleCase{"ZH_cn", "simulation-zh_CN"},
                      LocaleCase{"zh_cn", "simulation-zh_CN"}, LocaleCase{"zh_TW", "simulation-zh_TW"},
                      LocaleCase{"zh_HK", "simulation-zh_TW"}, LocaleCase{"zh_SG", "simulation-zh_TW"},
                      // The "zh" prefix test is case-sensitive.
                      LocaleCase{"Zh_TW", "simulation-en_US"}, LocaleCase{"en_US", "simulation-en_US"},
                      LocaleCase{"de_DE", "simulation-en_US"}, LocaleCase{"C", "simulation-en_US"},
                      LocaleCase{"", "simulation-en_US"}));

// Global because a Qt message handler is a plain function and cannot carry a pointer to the
// fixture.
QStringList g_lines;

void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_lines << msg;
}

// A working directory holding some of the fixture translations.
class InstallTranslation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these
        // are static and outlive this function.
        static int argc = 1;
        static char name[] = "core_translation_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_lines.clear();
        previous = qInstallMessageHandler(capture);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previous);
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
        }
        QDir::setCurrent(startDir);
    }

    void provide(std::initializer_list<const char*> locales)
    {
        for (const char* l : locales) {
            const QString file = QStringLiteral("simulation-%1.qm").arg(QLatin1String(l));
            ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVO_FIXTURE_QM_DIR "/") + file, dir.filePath(file)));
        }
    }

    // translate() returns the source text when no translator knows it, so "Greeting" means
    // untranslated and "Hello" means English.
    QString greeting() const { return QCoreApplication::translate("Fixture", "Greeting"); }

    QTemporaryDir dir;
    QString startDir = QDir::currentPath();
    QTranslator* installed = nullptr;
    QtMessageHandler previous = nullptr;
};

struct LoadCase
{
    const char* name;
    const char* locale;
    std::vector<const char*> files;
    const char* expectLine;  // null: only the "locale" line
    const char* expectText;
};

// Takes the parameter interface alone, since InstallTranslation already derives from Test and
// TestWithParam would add a second Test base.
class LoadScenario : public InstallTranslation, public ::testing::WithParamInterface<LoadCase>
{};

TEST_P(LoadScenario, InstallsTheExpectedTranslation)
{
    const LoadCase& c = GetParam();
    for (const char* f : c.files)
        provide({f});
    installed = installTranslation(QString::fromLatin1(c.locale), dir.path());

    ASSERT_FALSE(g_lines.isEmpty());
    EXPECT_EQ(g_lines[0], QStringLiteral("locale \"%1\"").arg(QLatin1String(c.locale)));
    if (c.expectLine) {
        EXPECT_NE(installed, nullptr);
        // Everything after the locale line must be exactly this one line, so an extra message
        // fails too.
        EXPECT_EQ(g_lines.mid(1), QStringList{QString::fromLatin1(c.expectLine)});
    } else {
        EXPECT_EQ(installed, nullptr);
        EXPECT_EQ(g_lines.size(), 1);
    }
    EXPECT_EQ(greeting(), QString::fromUtf8(c.expectText));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadScenario,
    ::testing::Values(
        LoadCase{"MainlandChinese", "zh_CN", {"zh_CN", "zh_TW", "en_US"}, "qm load success", "你好（简体）"},
        LoadCase{"HongKong", "zh_HK", {"zh_CN", "zh_TW", "en_US"}, "qm load success", "你好（繁體）"},
        LoadCase{"German", "de_DE", {"zh_CN", "zh_TW", "en_US"}, "qm load success", "Hello"},
        LoadCase{"ChineseMissingFallsBackToEnglish", "zh_CN", {"en_US"}, "qm load en success", "Hello"},
        LoadCase{"NoFilesRunsUntranslated", "zh_CN", {}, nullptr, "Greeting"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallTranslation, EmptyDirectoryMeansTheWorkingDirectory)
{
    provide({"zh_TW"});
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    installed = installTranslation(QStringLiteral("zh_TW"), QString());
    EXPECT_NE(installed, nullptr);
    EXPECT_EQ(greeting(), QString::fromUtf8("你好（繁體）"));
}

}  // namespace
