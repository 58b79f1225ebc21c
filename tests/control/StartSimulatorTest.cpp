// Starting the simulator from the path file beside the application, and the
// first-use path choice: a small script stands in for the simulator.
#include "ControlTestSupport.h"
#include "InstallTestSupport.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Each test gets a fresh window and starts without a path file, so the first press of the start
// button meets the first-use case unless the test writes the file itself. The helpers build a
// script that leaves a marker file, wait for that marker and answer the boxes that
// startSimulator() raises.
class StartSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This test program has a folder of its own, so the path file is its alone.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pathFile).absolutePath()));
        // A path file left by an aborted run would turn the first-use question into a start
        // attempt. The result is ignored because a missing file is the normal case.
        QFile::remove(pathFile);
    }
    void TearDown() override { QFile::remove(pathFile); }

    // A program that records its working directory, parent and argument count.
    QString makeSimulator(const QString& path)
    {
        // The marker's name does not depend on `path`, so scripts made in one test share it; a
        // test that starts several has to remove it in between.
        const QString marker = f.temp.path() + QStringLiteral("/started");
        // The three lines go to a .part file that mv then renames, so the marker appears with its
        // content complete. waitForStart() reads as soon as the marker exists and could otherwise
        // catch a half-written file.
        const QByteArray script = "#!/bin/sh\n{ pwd; echo \"$PPID\"; echo \"$#\"; } > '" +
                                  marker.toLocal8Bit() + ".part' && mv '" + marker.toLocal8Bit() +
                                  ".part' '" + marker.toLocal8Bit() + "'\n";
        EXPECT_TRUE(writeFile(path, script));
        // A newly written file is not executable; without the owner's execute bit the start would
        // fail.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return marker;
    }

    // The marker's lines once the simulator has run, or empty.
    QStringList waitForStart(const QString& marker)
    {
        // A timeout is not reported here. It shows up as a wrong line count in expectStartedIn().
        waitUntil([&] { return QFileInfo::exists(marker); }, 5000);
        return QString::fromLocal8Bit(readFile(marker)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Takes the lines in the order the script writes them: working directory, parent process,
    // argument count. Both folders are made canonical, so a symbolic link on the way to the temp
    // folder does not count as a difference.
    void expectStartedIn(const QStringList& lines, const QString& folder)
    {
        ASSERT_EQ(lines.size(), 3) << "the simulator did not start";
        EXPECT_EQ(QFileInfo(lines[0]).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
        // A plain child process would report this test program as its parent.
        EXPECT_NE(lines[1].toLongLong(), QCoreApplication::applicationPid()) << "started detached";
        EXPECT_EQ(lines[2], QStringLiteral("0")) << "no arguments";
    }

    // Answers the warning with `button` and the file dialog with `chosen` (cancels when empty).
    std::unique_ptr<ModalAnswerer> answer(QMessageBox::StandardButton button, const QString& chosen)
    {
        // `chosen` is captured by value because the answerer outlives this call, and `this` lets
        // the callback leave what it saw of the dialog in the fixture.
        return std::make_unique<ModalAnswerer>(
            button,
            [this, chosen](QDialog* d) {
                auto* dialog = qobject_cast<QFileDialog*>(d);
                ASSERT_NE(dialog, nullptr);
                // The callback can run several times for one dialog, so its properties are
                // recorded in the first round, before a typed path could change the folder.
                if (dialogFilters.isEmpty()) {
                    dialogFilters = dialog->nameFilters();
                    dialogListsExecutables = dialog->filter().testFlag(QDir::Executable);
                    dialogFolder = dialog->directory().absolutePath();
                }
                if (chosen.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // Typed as a user would: the file name field takes the whole path.
                // The dialog lists folders in the background; the choice stands once
                // the dialog reports it, else the answerer tries again on its next round.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(chosen);
                // setText() alone does not prove that the dialog took the path, so its own
                // selection is compared first. done() is protected in QFileDialog, hence the call
                // by name through the meta-object.
                if (dialog->selectedFiles() == QStringList{chosen})
                    QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
            },
            true);
    }

    InstallFolders f;
    // Read through a static method, so it can be set before the window is constructed.
    const QString pathFile = MainWindow::simulatorPathFile();
    QStringList dialogFilters;
    bool dialogListsExecutables = false;
    QString dialogFolder;
    // Declared last, so the window is destroyed before the other members.
    MainWindow window;
};

// One answerer stays in place over both presses: its count reaches 2 with the warning and the file
// dialog, and must still be 2 after the second press.
TEST_F(StartSimulator, FirstUseAsksSavesAndInstallsThenTheNextPressStarts)
{
    EXPECT_EQ(pathFile,
              QCoreApplication::applicationDirPath() + QStringLiteral("/xplaneplug-ins/xplanepath.txt"));
    f.fillSource();
    const QString exe = f.sim + QStringLiteral("/X-Plane-x86_64");
    const QString marker = makeSimulator(exe);
    auto answers = answer(QMessageBox::Yes, exe);

    window.startSimulator();
    // Fatal on failure, because the checks below index both entries.
    ASSERT_EQ(answers->all.size(), 2);
    EXPECT_EQ(answers->all[0].className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(answers->all[0].title, MainWindow::tr("MsgNoexeOpenFailTitle"));
    EXPECT_EQ(answers->all[0].text, MainWindow::tr("MsgNoexeOpenFailedContent"));
    EXPECT_EQ(answers->all[1].title, MainWindow::tr("MsgSelectXplanePath"));
    EXPECT_EQ(dialogFilters, QStringList{QStringLiteral("Executable Files(*)")})
        << "not only *.exe off Windows";
    EXPECT_TRUE(dialogListsExecutables);
    EXPECT_EQ(dialogFolder, f.work) << "the dialog starts in the working directory";
    // The file's whole content is taken as the path, so a line end saved here would make the next
    // start fail.
    EXPECT_EQ(readFile(pathFile), exe.toLocal8Bit()) << "the path, without line end";
    EXPECT_TRUE(QFileInfo::exists(f.sim + "/Resources/plugins/VK_Flight_1.6.0.xpl"));
    EXPECT_TRUE(QFileInfo::exists(f.sim + "/Aircraft/Vaskel/Vaskel.acf"));
    // Gives a wrongly started script time to write its marker; checked at once, the absence would
    // prove little.
    spin(300);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "choosing the path does not start the simulator";

    window.startSimulator();
    expectStartedIn(waitForStart(marker), f.sim);
    EXPECT_EQ(answers->all.size(), 2) << "no box when the start succeeds";
}

TEST_F(StartSimulator, NoOrCancelLeavesThePathFileAlone)
{
    // With a source in place an installation would leave files, so the single entry found below
    // f.sim at the end does show that none took place.
    f.fillSource();
    const QString exe = f.sim + QStringLiteral("/X-Plane-x86_64");
    makeSimulator(exe);
    {
        auto answers = answer(QMessageBox::No, exe);
        window.startSimulator();
        EXPECT_EQ(answers->all.size(), 1) << "no dialog after No";
    }
    {
        auto answers = answer(QMessageBox::Yes, QString());
        window.startSimulator();
        EXPECT_EQ(answers->all.size(), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(pathFile));
    EXPECT_EQ(filesBelow(f.sim), QStringList{QStringLiteral("X-Plane-x86_64")}) << "nothing installed";
}

TEST_F(StartSimulator, UnstartablePathsLeadToTheWarning)
{
    const QString exe = f.sim + QStringLiteral("/X-Plane-x86_64");
    const QString marker = makeSimulator(exe);
    // The first entry differs from a startable path by its line end alone: it names a file called
    // "X-Plane-x86_64\n", which does not exist.
    const QByteArray contents[] = {
        exe.toLocal8Bit() + "\n",  // the whole content is the path
        (f.sim + QStringLiteral("/missing-simulator")).toLocal8Bit(),
        f.sim.toLocal8Bit(),  // a folder is no program
    };
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        ASSERT_TRUE(writeFile(pathFile, content));
        auto answers = answer(QMessageBox::No, QString());
        window.startSimulator();
        EXPECT_EQ(answers->all.size(), 1);
        EXPECT_EQ(answers->seen.title, MainWindow::tr("MsgNoexeOpenFailTitle"));
        EXPECT_EQ(readFile(pathFile), content) << "unchanged";
    }
    // Covers all three rows at once, since the marker would remain from whichever of them had
    // started the script.
    spin(300);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(StartSimulator, AnotherWorkingDirectoryFindsThePathFileButNoSource)
{
    f.fillSource();
    const QString exe = f.sim + QStringLiteral("/X-Plane-x86_64");
    const QString marker = makeSimulator(exe);
    const QString elsewhere = f.temp.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    // The path file is located from the application's folder, the files to install from the
    // working directory. Moving the latter therefore leaves saving and starting intact but gives
    // the installation nothing to copy.
    QDir::setCurrent(elsewhere);

    auto answers = answer(QMessageBox::Yes, exe);
    window.startSimulator();
    EXPECT_EQ(readFile(pathFile), exe.toLocal8Bit());
    EXPECT_EQ(filesBelow(f.sim), QStringList{QStringLiteral("X-Plane-x86_64")}) << "nothing installed";

    window.startSimulator();
    expectStartedIn(waitForStart(marker), f.sim);
}

TEST_F(StartSimulator, StartsInTheFolderBeforeTheLastBackslashOrSlash)
{
    const struct
    {
        const char* program;  // below the temp folder
        const char* folder;   // where it must run
    } rows[] = {
        {"slash/bin/X-Plane", "slash/bin"},
        // The file "dir\X-Plane" lies in back/; the folder back/dir exists too.
        {"back/dir\\X-Plane", "back/dir"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        const QString exe = f.temp.path() + QLatin1Char('/') + QString::fromUtf8(r.program);
        const QString folder = f.temp.path() + QLatin1Char('/') + QString::fromUtf8(r.folder);
        // For the second row this creates back/dir and with it back/, the folder the program file
        // itself lies in. A backslash is an ordinary character in a file name here, so cutting at
        // the last slash would give back/ instead of back/dir.
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString marker = makeSimulator(exe);
        // The previous row's marker would satisfy waitForStart() at once and report the wrong
        // folder.
        QFile::remove(marker);
        MainWindow::writeTextFile(pathFile, exe);
        ModalAnswerer none;
        window.startSimulator();
        expectStartedIn(waitForStart(marker), folder);
        EXPECT_EQ(none.all.size(), 0);
    }
}

}  // namespace
