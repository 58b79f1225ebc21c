// Winsock must be started before any socket or resolver call, as a plug-in's
// start entry point does; a test environment does it once for the process.
#include "SocketApi.h"

#include <gtest/gtest.h>

namespace {
class SocketStartUp : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(SocketApi::StartUp(), 0); }
};
const ::testing::Environment* const g_sockets = ::testing::AddGlobalTestEnvironment(new SocketStartUp);
}  // namespace
