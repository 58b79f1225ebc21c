// Built for Linux and for Windows (run under Wine); only the descriptor-limit
// case is POSIX's alone.
#include "MakeAddress.h"
#include "SocketApi.h"
#include "UdpPeer.h"
#include "UdpThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// Receive handlers are plain functions, so the datagrams land in a global.
std::mutex g_mutex;
// Guarded by g_mutex: the receive thread appends through Record while the test thread reads
// through Received.
std::vector<std::string> g_received;
// Atomic so that waits can poll it without the mutex. Record raises it after storing the datagram,
// so a count of 2 means two entries are already in g_received.
std::atomic<int> g_handlerCalls{0};

// Runs on the endpoint's receive thread. The text is built from pointer and length, so the data
// needs no terminator and may contain zero bytes.
void Record(const unsigned char* data, int32_t length)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_received.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    ++g_handlerCalls;
}

// Returns a copy taken under the lock, so the caller can inspect it without holding the mutex.
std::vector<std::string> Received()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_received;
}

// Polls the condition every 2 ms until it holds or the limit passes. The last call after the
// deadline catches a condition that came true during the final sleep. The condition runs many
// times, so it must bear repetition; some callers send a datagram on each call.
template <typename Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit = 2000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return pred();
}

// A loopback peer whose Receive() gives the next datagram as text, or "<none>" after a second.
class Peer : public UdpPeer
{
public:
    std::string Receive() const
    {
        std::vector<uint8_t> d;
        return UdpPeer::Receive(d, 1000) ? std::string(d.begin(), d.end()) : std::string("<none>");
    }
};

class UdpThreadTest : public ::testing::Test
{
protected:
    // The globals outlive each test, so both are reset here; otherwise a test that waits for one
    // call would be satisfied by an earlier test's datagram.
    void SetUp() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_received.clear();
        g_handlerCalls = 0;
    }

    // Started endpoint on an ephemeral port, bound and receiving.
    void StartEndpoint(UdpThread& endpoint)
    {
        // Port 0 lets the system pick a free port, which keeps tests from colliding. The bind
        // happens on the receive thread after Start returns, so the port must be waited for before
        // a peer can send to it. A failing ASSERT here leaves only this helper, not the calling
        // test.
        endpoint.SetLocal("0", 0);
        endpoint.SetReceiveHandler(&Record);
        ASSERT_EQ(endpoint.Start(), 0);
        ASSERT_TRUE(WaitFor([&] { return endpoint.BoundPort() != 0; }));
    }
};

TEST_F(UdpThreadTest, StartAndStopAreIdempotent)
{
    UdpThread endpoint;
    endpoint.SetVerbose(true);
    testing::internal::CaptureStdout();
    StartEndpoint(endpoint);
    // A second receive thread would open a second socket on the same port and fail to bind.
    EXPECT_EQ(endpoint.Start(), 0);
    Peer peer;
    peer.SendTo(endpoint.BoundPort(), "one");
    ASSERT_TRUE(WaitFor([] { return g_handlerCalls.load() == 1; }));
    // Gives a second delivery of the same datagram time to show up; without the pause the final
    // check for exactly one call could pass too early.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(endpoint.Stop(), 0);
    EXPECT_EQ(endpoint.Stop(), 0);
    EXPECT_FALSE(endpoint.IsRunning());
    EXPECT_EQ(g_handlerCalls.load(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("Error"), std::string::npos);
}

TEST_F(UdpThreadTest, SendsAreRefusedWhileNotRunning)
{
    Peer peer;
    UdpThread endpoint;
    const sockaddr_in to = MakeAddress("127.0.0.1", peer.Port());
    // Refused with -1 both before Start and after Stop; in between the same call succeeds.
    EXPECT_EQ(endpoint.SendTo(to, "x", 1), -1);
    StartEndpoint(endpoint);
    EXPECT_EQ(endpoint.SendTo(to, "hello", 5), 5);
    EXPECT_EQ(peer.Receive(), "hello");
    endpoint.SetRemote(to);
    // Send reports success as 0, whereas SendTo returns the number of bytes, 5 for "hello".
    // Callers must not test the two results alike.
    EXPECT_EQ(endpoint.Send("via remote", 10), 0);
    EXPECT_EQ(peer.Receive(), "via remote");
    endpoint.Stop();
    EXPECT_EQ(endpoint.SendTo(to, "x", 1), -1);
}

TEST_F(UdpThreadTest, DatagramOfCapacityIsWholeLongerOneDroppedNextDelivered)
{
    UdpThread endpoint;
    StartEndpoint(endpoint);
    Peer peer;
    // With the buffer size left at its default, 256 bytes fit exactly and 257 do not. The empty
    // datagram is not handed on either, so four sends give two handler calls.
    const std::string exact(256, 'a'), longer(257, 'b'), empty;
    peer.SendTo(endpoint.BoundPort(), exact);
    peer.SendTo(endpoint.BoundPort(), longer);
    peer.SendTo(endpoint.BoundPort(), empty);
    peer.SendTo(endpoint.BoundPort(), "next");
    ASSERT_TRUE(WaitFor([] { return g_handlerCalls.load() >= 2; }));
    // The wait ends at the second call; the pause lets an unwanted third one arrive before Stop,
    // so the size check below can see it.
    std::this_thread::sleep_for(50ms);
    endpoint.Stop();
    const std::vector<std::string> got = Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], exact);
    EXPECT_EQ(got[1], "next");
}

TEST_F(UdpThreadTest, LargerReceiveBufferTakesLongerDatagrams)
{
    UdpThread endpoint;
    // Set before Start. 1000 bytes fit into 1024, though they would be dropped at the default
    // size, where 257 is already too long.
    endpoint.ResizeReceiveBuffer(1024);
    StartEndpoint(endpoint);
    Peer peer;
    peer.SendTo(endpoint.BoundPort(), std::string(1000, 'c'));
    ASSERT_TRUE(WaitFor([] { return g_handlerCalls.load() == 1; }));
    endpoint.Stop();
    EXPECT_EQ(Received()[0].size(), 1000u);
}

TEST_F(UdpThreadTest, PortInUsePrintsBindErrorOnceAndStillSends)
{
    Peer occupant;
    Peer listener;
    UdpThread endpoint;
    // The occupant already holds this port, so the endpoint's bind must fail. Start still returns
    // 0, because the bind is tried later on the receive thread.
    endpoint.SetLocal("0", occupant.Port());
    endpoint.SetReceiveHandler(&Record);
    endpoint.SetVerbose(true);
    testing::internal::CaptureStdout();
    ASSERT_EQ(endpoint.Start(), 0);
    const sockaddr_in to = MakeAddress("127.0.0.1", listener.Port());
    // The socket exists once the thread has tried to bind; until then sends fail.
    ASSERT_TRUE(WaitFor([&] { return endpoint.SendTo(to, "out", 3) == 3; }));
    // The occupant sends to its own port, the one the endpoint failed to get. The datagram belongs
    // to the occupant's socket, so the endpoint's handler must stay at 0 calls.
    occupant.SendTo(occupant.Port(), "never delivered");
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(endpoint.IsRunning());
    endpoint.Stop();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(listener.Receive(), "out");
    EXPECT_EQ(g_handlerCalls.load(), 0);
    size_t count = 0;
    // Each search begins one past the last hit, so every message is counted. A receive loop that
    // retried the bind and printed again would push the count above 1.
    for (size_t p = out.find("\n Error:bind UDP"); p != std::string::npos;
         p = out.find("\n Error:bind UDP", p + 1))
        ++count;
    EXPECT_EQ(count, 1u) << out;
    // The port and the system's reason, on a line of its own.
    const std::string line = "\n Error:bind UDP port " + std::to_string(occupant.Port()) + ": " +
                             SocketApi::ErrorText(SocketApi::kAddressInUse) + "\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(endpoint.BindError(), SocketApi::kAddressInUse);
}

// Stop ends the receive loop by its flag and joins it, whatever the loop is
// doing: idle in its receive, or busy delivering one datagram after another.
TEST_F(UdpThreadTest, StopJoinsTheReceiveThreadIdleOrBusy)
{
    // The call counter is not reset between rounds. The idle round comes first and delivers
    // nothing, so the busy round starts from 0 and its wait for more than 10 calls sees only its
    // own datagrams.
    for (const bool busy : {false, true}) {
        UdpThread endpoint;
        StartEndpoint(endpoint);
        EXPECT_EQ(endpoint.BindError(), 0);
        Peer peer;
        // In the idle round this is false from the start, so the sender thread ends without
        // sending, but it still has to be joined.
        std::atomic<bool> sending{busy};
        std::thread sender([&] {
            while (sending.load())
                peer.SendTo(endpoint.BoundPort(), "busy");
        });
        if (busy) {
            ASSERT_TRUE(WaitFor([] { return g_handlerCalls.load() > 10; }));
        }
        EXPECT_EQ(endpoint.Stop(), 0);
        EXPECT_FALSE(endpoint.IsRunning());
        // Taken after Stop and compared 30 ms later, while the sender of the busy round is still
        // sending. Clearing the sending flag before the comparison would make an unchanged count
        // prove nothing.
        const int calls = g_handlerCalls.load();
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(g_handlerCalls.load(), calls) << "busy " << busy;  // no thread delivers any more
        sending.store(false);
        sender.join();
    }
}

// The simulator's thread may send as soon as Start returns; such a send must
// not bind the new socket to some other port before the receive thread binds it.
TEST_F(UdpThreadTest, SendsRightAfterStartLeaveTheBindToTheReceiveThread)
{
    Peer listener;
    const sockaddr_in to = MakeAddress("127.0.0.1", listener.Port());
    // Whether a send gets in before the bind depends on thread timing, so one round could miss the
    // race; twenty give it more chances.
    for (int round = 0; round < 20; ++round) {
        UdpThread endpoint;
        endpoint.SetLocal("0", 0);
        endpoint.SetReceiveHandler(&Record);
        ASSERT_EQ(endpoint.Start(), 0);
        ASSERT_TRUE(WaitFor([&] {
            // The result is ignored, since early sends may fail while there is no socket yet. Each
            // poll sends again, which keeps sends running alongside the bind. A bind error also
            // ends the wait, so a failure is reported without using up the 2 seconds.
            endpoint.SendTo(to, "early", 5);
            return endpoint.BoundPort() != 0 || endpoint.BindError() != 0;
        }));
        EXPECT_EQ(endpoint.BindError(), 0) << "round " << round;
        endpoint.Stop();
    }
}

TEST_F(UdpThreadTest, UnresolvableLocalHostIsReported)
{
    UdpThread endpoint;
    endpoint.SetLocal("no-such-host.invalid", 0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(endpoint.Start(), 0);
    // Names under .invalid are reserved never to resolve, so no bound port will appear to wait
    // for. A fixed pause gives the receive thread time for the lookup and its message.
    std::this_thread::sleep_for(300ms);
    endpoint.Stop();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\n Error:gethostbyname UDP"), std::string::npos);
    EXPECT_EQ(endpoint.SendTo(MakeAddress("127.0.0.1", 9), "x", 1), -1);
}

TEST_F(UdpThreadTest, GroupOutsideClassDIsRefusedAndUnicastWorks)
{
    UdpThread endpoint;
    endpoint.SetGroup("10.1.2.3");
    StartEndpoint(endpoint);
    EXPECT_EQ(endpoint.JoinGroup(), -2);
    endpoint.SetGroup("0");
    EXPECT_EQ(endpoint.JoinGroup(), -1);
    endpoint.SetGroup("240.0.0.1");
    EXPECT_EQ(endpoint.JoinGroup(), -2);
    Peer peer;
    peer.SendTo(endpoint.BoundPort(), "unicast");
    ASSERT_TRUE(WaitFor([] { return g_handlerCalls.load() == 1; }));
    EXPECT_EQ(endpoint.SetMulticastLoop(false), 0);
    EXPECT_EQ(endpoint.SetMulticastInterface(0x7F000001u), 0);
    endpoint.Stop();
}

TEST_F(UdpThreadTest, MulticastOperationsNeedASocket)
{
    UdpThread endpoint;
    endpoint.SetGroup("239.1.2.3");
    EXPECT_EQ(endpoint.JoinGroup(), -1);
    EXPECT_EQ(endpoint.SetMulticastLoop(true), -1);
    EXPECT_EQ(endpoint.SetMulticastInterface(0x7F000001u), -1);
    EXPECT_EQ(endpoint.LeaveGroup(0xEF010203u), -1);
}

#ifndef _WIN32
TEST_F(UdpThreadTest, SocketFailureClearsRunningAndAStartLaterWorks)
{
    // With every descriptor below the limit taken, the receive thread's socket() fails.
    const int probe = dup(0);
    ASSERT_GE(probe, 0);
    // dup returns the lowest free descriptor, so every number below probe is in use, and closing
    // it makes probe the next one to be handed out.
    close(probe);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    UdpThread endpoint;
    endpoint.SetLocal("0", 0);
    endpoint.SetReceiveHandler(&Record);
    endpoint.SetVerbose(true);
    // Capturing opens a file of its own, so it must begin before the limit is lowered.
    testing::internal::CaptureStdout();
    rlimit low = saved;
    // The soft limit is one above the highest descriptor allowed. With 0 to 6 open, probe is 7 and
    // the limit becomes 7, so the next socket would need number 7 and is refused.
    low.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const int started = endpoint.Start();
    // Stop has not been called yet, so only the receive thread itself can have cleared the running
    // state.
    const bool ended = WaitFor([&] { return !endpoint.IsRunning(); });
    // Restored before any further assertion, so that a failing one cannot return with the process
    // still short of descriptors.
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(started, 0);
    EXPECT_TRUE(ended);
    // Stop must also cope with a receive thread that has already ended by itself, and leave the
    // endpoint ready for the next Start.
    EXPECT_EQ(endpoint.Stop(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\n Error:socket"), std::string::npos);

    ASSERT_EQ(endpoint.Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return endpoint.BoundPort() != 0; }));
    Peer peer;
    peer.SendTo(endpoint.BoundPort(), "after");
    EXPECT_TRUE(WaitFor([] { return g_handlerCalls.load() == 1; }));
    endpoint.Stop();
}
#endif

std::atomic<bool> g_slowDone{false};
void SlowHandler(const unsigned char*, int32_t)
{
    // Longer than the 40 ms the test waits before Stop, so Stop is called with roughly 110 ms of
    // the handler still to run. The flag is set only after the sleep, so a Stop that returned
    // early would find it false.
    std::this_thread::sleep_for(150ms);
    g_slowDone = true;
}

TEST_F(UdpThreadTest, StopWaitsForTheHandlerInProgress)
{
    UdpThread endpoint;
    endpoint.SetLocal("0", 0);
    endpoint.SetReceiveHandler(&SlowHandler);
    ASSERT_EQ(endpoint.Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return endpoint.BoundPort() != 0; }));
    Peer peer;
    peer.SendTo(endpoint.BoundPort(), "slow");
    std::this_thread::sleep_for(40ms);
    endpoint.Stop();
    EXPECT_TRUE(g_slowDone.load());
}

TEST_F(UdpThreadTest, DestructorReportsTheClosedSocket)
{
    testing::internal::CaptureStdout();
    {
        // The inner scope destroys the endpoint while stdout is still captured, so whatever the
        // destructor prints is part of the text searched below.
        UdpThread endpoint;
        endpoint.SetVerbose(true);
        StartEndpoint(endpoint);
        endpoint.Stop();
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Close m_fdUdp:"), std::string::npos);
}

TEST_F(UdpThreadTest, RestartsAfterStop)
{
    UdpThread endpoint;
    StartEndpoint(endpoint);
    endpoint.Stop();
    // The receive handler is not set again: the one given by StartEndpoint must survive Stop, or
    // the datagram below would never be counted.
    endpoint.SetLocal("0", 0);
    ASSERT_EQ(endpoint.Start(), 0);
    Peer peer;
    ASSERT_TRUE(WaitFor([&] { return endpoint.BoundPort() != 0; }));
    peer.SendTo(endpoint.BoundPort(), "again");
    EXPECT_TRUE(WaitFor([] { return g_handlerCalls.load() == 1; }));
    endpoint.Stop();
}

}  // namespace
