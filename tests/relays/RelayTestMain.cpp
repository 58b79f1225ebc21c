#include "RelayHandlers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    registerRelayHandlers();
    return RUN_ALL_TESTS();
}
