#include "UiTestSupport.h"

#include <QApplication>
#include <QTranslator>

#include <gtest/gtest.h>

// Widget tests need a QApplication; they run with the simplified Chinese
// translation installed, as on the machines the console is made for.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTranslator translator;
    if (!uitest::loadTranslation(translator, "zh_CN")) {
        fprintf(stderr, "cannot load simulation-zh_CN.qm from %s\n", TOLVO_QM_DIR);
        return 1;
    }
    QApplication::installTranslator(&translator);
    return RUN_ALL_TESTS();
}
