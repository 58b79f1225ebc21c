#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <gtest/gtest.h>

// Widget tests need a QApplication; they run with the simplified Chinese
// translation installed, as on the machines the console is made for.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTranslator translator;
    if (!translator.load(QStringLiteral("simulation-zh_CN"), QStringLiteral(TOLVO_QM_DIR))) {
        fprintf(stderr, "cannot load simulation-zh_CN.qm from %s\n", TOLVO_QM_DIR);
        return 1;
    }
    QApplication::installTranslator(&translator);
    return RUN_ALL_TESTS();
}
