// The simulator installer on temp folders: what goes where, what is kept on
// a second install, and the GBK path file.
#include "InstallTestSupport.h"
#include "MainWindow.h"
#include "SimulatorInstall.h"

#include <QTextCodec>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Exercises the plug-in installer, the recursive copy, the path file and the cut from an
// executable's path to its folder. The installer is given the simulator folder but finds its
// source through the working directory, which InstallFolders switches and later puts back, so an
// object of that class has to be alive during an install. Source files hold their own name and a
// version, which lets a check tell where a copy came from and whether a later install replaced it.
TEST(Installer, CopiesPluginsLibraryAndAircraftOnly)
{
    InstallFolders f;
    f.fillSource();
    EXPECT_TRUE(SimulatorInstall::installPlugins(f.sim));
    // The whole tree is compared, so an extra file fails as well. The sort is case-sensitive,
    // which puts pthreadVC2.dll after the capitalised folders.
    EXPECT_EQ(filesBelow(f.sim), (QStringList{
                                     "Aircraft/Vaskel/Vaskel.acf",
                                     "Aircraft/Vaskel/VaskelType.txt",
                                     "Aircraft/Vaskel/liveries/red/skin.png",
                                     "Resources/plugins/VK_Flight_1.6.0.xpl",
                                     "Resources/plugins/VK_Gimbal_1.6.0.xpl",
                                     "pthreadVC2.dll",
                                 }))
        << "no target plug-in, no capital .XPL, nothing else";
    EXPECT_EQ(readFile(f.sim + "/Resources/plugins/VK_Flight_1.6.0.xpl"),
              QByteArray("VK_Flight_1.6.0.xpl v1"));
}

TEST(Installer, SecondInstallRefreshesTheAircraftAndKeepsInstalledFiles)
{
    InstallFolders f;
    f.fillSource("1");
    ASSERT_TRUE(SimulatorInstall::installPlugins(f.sim));
    // Rewrites the source files with v2 and leaves the simulator folder alone, so a v1 found there
    // later was kept by the installer.
    f.fillSource("2");
    // A name the simulator lacks shows that keeping old files does not stop new ones; 1.6.0 and
    // 1.7.0 end up side by side.
    ASSERT_TRUE(writeFile(f.source + "/VK_Flight_1.7.0.xpl", "VK_Flight_1.7.0.xpl v2"));
    EXPECT_TRUE(SimulatorInstall::installPlugins(f.sim));

    const struct
    {
        const char* file;
        const char* content;
    } rows[] = {
        {"Aircraft/Vaskel/Vaskel.acf", "Vaskel/Vaskel.acf v2"},
        {"Aircraft/Vaskel/liveries/red/skin.png", "Vaskel/liveries/red/skin.png v2"},
        {"Resources/plugins/VK_Flight_1.6.0.xpl", "VK_Flight_1.6.0.xpl v1"},
        {"Resources/plugins/VK_Gimbal_1.6.0.xpl", "VK_Gimbal_1.6.0.xpl v1"},
        {"Resources/plugins/VK_Flight_1.7.0.xpl", "VK_Flight_1.7.0.xpl v2"},
        {"pthreadVC2.dll", "pthreadVC2.dll v1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(readFile(f.sim + QLatin1Char('/') + QLatin1String(r.file)), QByteArray(r.content))
            << r.file;
}

TEST(Installer, MissingFoldersInstallNothing)
{
    InstallFolders f;
    f.fillSource();
    EXPECT_FALSE(SimulatorInstall::installPlugins(f.temp.path() + "/no-simulator"));
    EXPECT_FALSE(SimulatorInstall::installPlugins(QString()));

    // Another working directory: the source is not found there.
    QDir().mkpath(f.temp.path() + "/elsewhere");
    // The folder is created first because changing to a missing one fails and would leave the real
    // source in reach.
    QDir::setCurrent(f.temp.path() + "/elsewhere");
    EXPECT_FALSE(SimulatorInstall::installPlugins(f.sim));
    // The two prepared folders are still there, but filesBelow() lists files, not empty folders.
    EXPECT_TRUE(filesBelow(f.sim).isEmpty());
}

TEST(Installer, CopyDirectoryCases)
{
    InstallFolders f;
    const QString from = f.temp.path() + "/from";
    ASSERT_TRUE(writeFile(from + "/a.txt", "new a"));
    ASSERT_TRUE(writeFile(from + "/sub/b.txt", "new b"));

    // Creates one missing level only.
    EXPECT_FALSE(MainWindow::copyDirectory(from, f.temp.path() + "/x/y", true));
    // Two levels were missing, and not even the first was made.
    EXPECT_FALSE(QFileInfo::exists(f.temp.path() + "/x"));

    const QString to = f.temp.path() + "/to";
    ASSERT_TRUE(writeFile(to + "/a.txt", "old a"));
    ASSERT_TRUE(writeFile(to + "/keep.txt", "kept"));
    EXPECT_FALSE(MainWindow::copyDirectory(from, to, false))
        << "an existing file is not replaced without overwrite";
    EXPECT_EQ(readFile(to + "/a.txt"), QByteArray("old a"));

    // The same target again: a.txt is replaced, sub is added, and the result is a merge, not a
    // mirror.
    EXPECT_TRUE(MainWindow::copyDirectory(from, to, true));
    EXPECT_EQ(readFile(to + "/a.txt"), QByteArray("new a"));
    EXPECT_EQ(readFile(to + "/sub/b.txt"), QByteArray("new b"));
    EXPECT_EQ(readFile(to + "/keep.txt"), QByteArray("kept")) << "files the source lacks stay";
}

TEST(Installer, PathFileIsGbkWithoutLineEnd)
{
    InstallFolders f;
    const QString file = f.temp.path() + "/xplanepath.txt";
    // The three Chinese characters take six bytes in GBK and nine in UTF-8, so the raw comparison
    // catches a wrong encoding, which a round trip alone could miss.
    const QString path = QStringLiteral("D:\\模拟器\\X-Plane 11\\X-Plane.exe");
    MainWindow::writeTextFile(file, path);
    EXPECT_EQ(readFile(file), QTextCodec::codecForName("GBK")->fromUnicode(path));
    EXPECT_EQ(MainWindow::readTextFile(file), path);

    // A missing file reads as empty text, so a caller cannot tell it from an empty file.
    EXPECT_TRUE(MainWindow::readTextFile(f.temp.path() + "/missing.txt").isEmpty());
    MainWindow::writeTextFile(f.temp.path() + "/no/such/folder.txt", path);
    EXPECT_FALSE(QFileInfo::exists(f.temp.path() + "/no"));

    // The whole content is the path, line break included.
    ASSERT_TRUE(writeFile(file, "/opt/xp/X-Plane\n"));
    EXPECT_EQ(MainWindow::readTextFile(file), QStringLiteral("/opt/xp/X-Plane\n"));
}

TEST(Installer, WorkingDirectoryOfTheExecutable)
{
    // The last backslash past index 0 decides; without one, the last slash does. In the mixed path
    // the backslash is at index 8, which leaves D:/games although a slash follows. A slash at 0
    // does count, so /X-Plane gives an empty folder.
    const struct
    {
        const char* path;
        const char* folder;
    } rows[] = {
        {"C:\\X-Plane 11\\X-Plane.exe", "C:\\X-Plane 11"},
        {"/opt/X-Plane 11/X-Plane-x86_64", "/opt/X-Plane 11"},
        {"D:/games\\xp/X-Plane.exe", "D:/games"},  // the last backslash wins
        {"/X-Plane", ""},
        // Nothing to cut at (a backslash at 0 does not count): the whole text,
        // which is no folder, so such a start fails.
        {"\\X-Plane.exe", "\\X-Plane.exe"},
        {"X-Plane", "X-Plane"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SimulatorInstall::workingDirectoryOf(QString::fromUtf8(r.path)),
                  QString::fromUtf8(r.folder))
            << r.path;
}

}  // namespace
