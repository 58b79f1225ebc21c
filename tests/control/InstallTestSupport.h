#pragma once
// A delivered console folder and a simulator folder on temp folders.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace controltest {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below root, as paths relative to it, sorted.
inline QStringList filesBelow(const QString& root)
{
    QStringList out;
    const QDir base(root);
    std::function<void(const QString&)> walk = [&](const QString& dir) {
        for (const QFileInfo& e :
             QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (e.isDir())
                walk(e.filePath());
            else
                out << base.relativeFilePath(e.filePath());
        }
    };
    walk(root);
    out.sort();
    return out;
}

// work/: the working directory with the installation source "xplaneplug-ins/";
// sim/: a simulator folder with its "Aircraft" and "Resources/plugins".
class InstallFolders
{
public:
    InstallFolders()
    {
        work = temp.path() + QStringLiteral("/work");
        sim = temp.path() + QStringLiteral("/sim");
        source = work + QStringLiteral("/xplaneplug-ins");
        QDir().mkpath(sim + QStringLiteral("/Aircraft"));
        QDir().mkpath(sim + QStringLiteral("/Resources/plugins"));
        QDir().mkpath(source);
        previous = QDir::currentPath();
        QDir::setCurrent(work);
    }
    ~InstallFolders() { QDir::setCurrent(previous); }

    // What the console is delivered with, plus things the installer must leave alone.
    void fillSource(const QByteArray& version = "1")
    {
        const struct
        {
            const char* name;
        } entries[] = {
            {"VK_Flight_1.6.0.xpl"},          {"VK_Gimbal_1.6.0.xpl"}, {"VK_Target_1.6.0.xpl"},
            {"VK_Flight_1.6.0.XPL"},          {"pthreadVC2.dll"},      {"readme.txt"},
            {"VK_FlightNotes.txt"},           {"Vaskel/Vaskel.acf"},   {"Vaskel/VaskelType.txt"},
            {"Vaskel/liveries/red/skin.png"}, {"xplanepath.txt"},
        };
        for (const auto& e : entries)
            ASSERT_TRUE(writeFile(source + QLatin1Char('/') + QLatin1String(e.name),
                                  QByteArray(e.name) + " v" + version));
    }

    QTemporaryDir temp;
    QString work;
    QString sim;
    QString source;
    QString previous;
};

}  // namespace controltest
