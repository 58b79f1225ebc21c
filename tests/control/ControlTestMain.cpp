#include "RelayHandlers.h"

#include <QApplication>

#include <gtest/gtest.h>

// The detailed view needs a widget application; the tests run it offscreen
// with the relay handlers registered, as the console does at start.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    registerRelayHandlers();
    return RUN_ALL_TESTS();
}
