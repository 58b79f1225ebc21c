#include <QApplication>

#include <gtest/gtest.h>

// The detailed view needs a widget application; the tests run it offscreen.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
