/*
 * Installs plug-ins into a simulator folder, reads and writes GBK text files and derives a start
 * folder from an executable path. installPlugins walks the top level of the source once and picks
 * a rule for each entry: the aircraft folder goes through the recursive copyDirectory with
 * overwriting on, while the library and the plug-in files go through copyFileKeeping. Failed
 * copies there reach only the debug log and the result stays true. No state is kept between calls.
 */
#include "SimulatorInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcInstall, "tolvo.control.install")

namespace SimulatorInstall {

namespace {

// NoDotAndDotDot is essential: copyDirectory descends into each folder listed, so "." would make
// it recurse into itself.
constexpr QDir::Filters kEveryEntry =
    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool isPluginFile(const QString& name)
{
    // Both tests are case-sensitive: "VK_Gimbal_2.xpl" passes, "vk_gimbal_2.xpl" and
    // "VK_Gimbal.txt" do not.
    if (!name.endsWith(QLatin1String(kPluginSuffix)))
        return false;
    for (const char* prefix : kPluginPrefixes)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// A plain copy: refuses to replace an existing file, which keeps installed
// plug-in versions and the run-time library as they are.
void copyFileKeeping(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        qCDebug(lcInstall) << "not copied (kept or failed):" << to;
}

}  // namespace

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream in(&file);
    in.setCodec("GBK");
    return in.readAll();
}

void writeTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out.setCodec("GBK");
    // The text may sit in the stream's buffer until out is destroyed, which happens before file
    // closes because out was declared later.
    out << text;
}

bool copyDirectory(const QString& source, const QString& destination, bool overwrite)
{
    // mkdir makes just the last folder of the path, so the parent must exist; the recursion meets
    // this by making each level before its entries.
    if (!QDir(destination).exists() && !QDir().mkdir(destination))
        return false;
    const QFileInfoList entries = QDir(source).entryInfoList(kEveryEntry);
    for (const QFileInfo& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        bool copied;
        if (entry.isDir()) {
            copied = copyDirectory(entry.filePath(), target, overwrite);
        } else {
            const QFileInfo existing(target);
            // exists() follows links and is false for a dangling one, hence the extra isSymLink
            // test. A link to a folder is removed as a link, leaving the folder it points to
            // alone.
            if (overwrite && (existing.exists() || existing.isSymLink())) {
                if (existing.isDir() && !existing.isSymLink())
                    QDir(target).removeRecursively();
                else
                    QFile::remove(target);
            }
            // QFile::copy refuses an existing target, so without overwrite a file already there
            // ends the whole copy. Entries copied earlier stay in place.
            copied = QFile::copy(entry.filePath(), target);
        }
        if (!copied)
            return false;
    }
    return true;
}

bool installPlugins(const QString& simulatorDir)
{
    if (simulatorDir.isEmpty() || !QDir(simulatorDir).exists())
        return false;
    const QDir source{QString::fromLatin1(kSourceFolder)};
    if (!source.exists())
        return false;

    const QString simulator = QDir::cleanPath(QDir(simulatorDir).absolutePath());
    const QString aircraft = QLatin1String(kAircraftFolder);
    const QFileInfoList entries = source.entryInfoList(kEveryEntry);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir()) {
            if (entry.absoluteFilePath().endsWith(aircraft)) {
                const QString from = QLatin1String(kSourceFolder) + QLatin1Char('/') + aircraft;
                const QString to = simulator + QStringLiteral("/Aircraft/") + aircraft;
                if (!copyDirectory(from, to, true))
                    qCDebug(lcInstall) << "aircraft folder copied only in part:" << to;
            }
        } else if (name == QLatin1String(kThreadLibrary)) {
            copyFileKeeping(entry.filePath(), simulator + QLatin1Char('/') + name);
        } else if (isPluginFile(name)) {
            copyFileKeeping(entry.filePath(), simulator + QLatin1Char('/') + QLatin1String(kPluginFolder) +
                                                  QLatin1Char('/') + name);
        }
    }
    return true;
}

QString workingDirectoryOf(const QString& executablePath)
{
    int cut = executablePath.lastIndexOf(QLatin1Char('\\'));
    // "D:/XP/sim.exe" has no backslash, so cut goes from -1 to 5 and the result is "D:/XP".
    if (cut <= 0)
        cut = executablePath.lastIndexOf(QLatin1Char('/'));
    // Without any separator the whole text stands as the folder, which then
    // fails to start as a missing directory.
    return cut < 0 ? executablePath : executablePath.left(cut);
}

}  // namespace SimulatorInstall
