// tolvo_demo_install: the console's own installer, run from the console's
// folder (where its "xplaneplug-ins" source is) into a simulator folder, as
// the console does after the operator has chosen the simulator.
#include "SimulatorInstall.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvo_demo_install SIMULATOR_FOLDER   (run in the console's folder)\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!SimulatorInstall::installPlugins(folder)) {
        std::fprintf(stderr, "tolvo_demo_install: %s or %s/%s is missing\n", qPrintable(folder),
                     qPrintable(QDir::currentPath()), SimulatorInstall::kSourceFolder);
        return 1;
    }
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        std::printf("installed %s\n", qPrintable(QDir(folder).relativeFilePath(it.next())));
    return 0;
}
