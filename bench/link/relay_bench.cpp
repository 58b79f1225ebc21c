// Relay benchmark: a 163-byte frame from a pseudo-terminal to a UDP peer and
// a 163-byte datagram back, at 100 Hz, through the console's flight link (run
// in a child process) and then through socat on the same pty and peer.
// Prints latency p50/p99 per direction, losses, and the relay process's CPU
// time per second idle and under load, with the ratios console/socat.
//
//   tolvo_relay_bench [--frames N] [--rate HZ] [--idle S]
#include "ConnectHelper.h"
#include "FrameCodec.h"
#include "FrameWire.h"
#include "UdpPeer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrameSize = 163;
constexpr int kItemData = kFrameSize - FrameWire::kMinFrameSize - FrameWire::kItemHeaderSize;  // 156
constexpr uchar kCommandItem = 0xC0;
// The sequence number opens the one item's data.
constexpr int kSeqOffset = FrameWire::kItemsOffset + FrameWire::kItemDataOffset;

// --- the console side, in the child process --------------------------------

struct ReadyListener : OpenListener
{
    int results = 0;
    bool ok = true;
    void portOpened(ConnectHelper *, bool r) override { ok = ok && r; ++results; check(); }
    void udpOpened(ConnectHelper *, bool r) override { ok = ok && r; ++results; check(); }
    void check()
    {
        if (results == 2) {
            std::printf("%s\n", ok ? "ready" : "failed");
            std::fflush(stdout);
            if (!ok)
                QCoreApplication::exit(1);
        }
    }
};

int runConsoleRelay(int argc, char **argv, const char *pty, const char *localPort, const char *peerPort)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tolvo.*.debug=false"));
    QCoreApplication app(argc, argv);
    ReadyListener listener;
    ConnectHelper flightLink(&listener);
    flightLink.openSerial(QString::fromLocal8Bit(pty), 230400);
    flightLink.openUdp(QStringLiteral("127.0.0.1"), QString::fromLatin1(localPort), QString::fromLatin1(peerPort));
    // Ends when the parent closes our stdin.
    QSocketNotifier stdinClosed(0, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(0, &c, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

// --- measurement, in the parent --------------------------------------------

QByteArray frameWithSequence(uint32_t seq)
{
    uchar data[kItemData];
    le::writeU32(data, seq);
    for (int i = 4; i < kItemData; ++i)
        data[i] = uchar((i + kSeqOffset) * 7);
    uchar itemSize = kItemData;
    const uchar *item = buildItem(kCommandItem, data, &itemSize);
    uchar frameSize = 0;
    const uchar *frame = buildFrameFromParts(item, itemSize, nullptr, &frameSize);
    return QByteArray(reinterpret_cast<const char *>(frame), frameSize);
}

// Cuts 163-byte frames out of a byte stream and yields their sequence numbers.
struct FrameCutter
{
    QByteArray held;
    template <typename F> void feed(const char *data, int n, F onSeq)
    {
        held.append(data, n);
        for (;;) {
            const int start = held.indexOf("\xAB\x0E");
            if (start < 0) {
                held = held.right(1);
                return;
            }
            if (held.size() - start < kFrameSize) {
                held.remove(0, start);
                return;
            }
            const uchar *p = reinterpret_cast<const uchar *>(held.constData()) + start;
            onSeq(le::readU32(p + kSeqOffset));
            held.remove(0, start + kFrameSize);
        }
    }
};

double cpuSecondsOf(pid_t pid)
{
    // Sum of every thread's time on a CPU, in nanoseconds.
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double ns = 0;
            if (f >> ns)
                total += ns;
        }
        ::closedir(d);
    }
    return total / 1e9;
}

std::map<std::string, double> cpuByThread(pid_t pid)
{
    std::map<std::string, double> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = ::opendir(dir.c_str())) {
        while (dirent *e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream comm(dir + "/" + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double ns = 0;
            if (f >> ns)
                out[name] += ns / 1e9;
        }
        ::closedir(d);
    }
    return out;
}

struct Stats
{
    double p50 = 0, p99 = 0, max = 0;
    size_t received = 0;
};

Stats statsOf(std::vector<double> v)
{
    Stats s;
    s.received = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.p50 = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, size_t(v.size() * 0.99))];
    s.max = v.back();
    return s;
}

struct Result
{
    const char *name;
    Stats toUdp, toSerial;
    double idleCpuMsPerS = 0, loadCpuMsPerS = 0;
    std::map<std::string, double> threads;  // ms/s under load
    int frames = 0;
};

struct Child
{
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
};

Child spawn(const std::vector<std::string> &args)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return Child{};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    if (posix_spawnp(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    c.stdinFd = in[1];
    c.stdoutFd = out[0];
    return c;
}

void stop(Child &c)
{
    if (c.pid <= 0)
        return;
    ::close(c.stdinFd);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(c.pid, nullptr, WNOHANG) == c.pid) {
            c.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.pid > 0) {
        ::kill(c.pid, SIGTERM);
        ::waitpid(c.pid, nullptr, 0);
    }
    ::close(c.stdoutFd);
    c.pid = -1;
}

bool waitReady(const Child &c, int timeoutMs)
{
    pollfd pfd{c.stdoutFd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0)
        return false;
    char buf[64] = {};
    const ssize_t n = ::read(c.stdoutFd, buf, sizeof buf - 1);
    return n > 0 && std::strncmp(buf, "ready", 5) == 0;
}

void drainFd(int fd)
{
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

// Drives both directions at `rate` Hz for `frames` frames each.
void measureLoad(Result &r, int master, UdpPeer &peer, uint16_t relayPort, pid_t pid, int frames, int rate)
{
    const size_t count = static_cast<size_t>(frames);
    std::vector<Clock::time_point> sentSerial(count), sentUdp(count);
    std::vector<double> toUdp, toSerial;
    toUdp.reserve(size_t(frames));
    toSerial.reserve(size_t(frames));
    FrameCutter fromPeer, fromMaster;
    const auto period = std::chrono::nanoseconds(1000000000LL / rate);
    const auto t0 = Clock::now() + std::chrono::milliseconds(20);
    const double cpu0 = cpuSecondsOf(pid);
    const auto wall0 = Clock::now();
    const auto threads0 = cpuByThread(pid);
    int next = 0;
    const auto end = t0 + period * frames + std::chrono::milliseconds(300);
    char buf[4096];
    std::vector<uint8_t> datagram;
    while (Clock::now() < end) {
        const auto now = Clock::now();
        if (next < frames && now >= t0 + period * next) {
            const QByteArray f = frameWithSequence(uint32_t(next));
            sentSerial[size_t(next)] = Clock::now();
            if (::write(master, f.constData(), size_t(f.size())) != f.size())
                std::fprintf(stderr, "pty write short\n");
            sentUdp[size_t(next)] = Clock::now();
            peer.SendTo(relayPort, f.constData(), size_t(f.size()));
            ++next;
            continue;
        }
        auto wake = next < frames ? t0 + period * next : end;
        int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
        pollfd pfds[2] = {{master, POLLIN, 0}, {peer.Fd(), POLLIN, 0}};
        if (::poll(pfds, 2, std::max(0, waitMs)) <= 0)
            continue;
        const auto at = Clock::now();
        if (pfds[0].revents & POLLIN) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                fromMaster.feed(buf, int(n), [&](uint32_t seq) {
                    if (seq < uint32_t(frames))
                        toSerial.push_back(std::chrono::duration<double, std::micro>(at - sentUdp[seq]).count());
                });
        }
        if (pfds[1].revents & POLLIN) {
            if (peer.Receive(datagram, 0))
                fromPeer.feed(reinterpret_cast<const char *>(datagram.data()), int(datagram.size()), [&](uint32_t seq) {
                    if (seq < uint32_t(frames))
                        toUdp.push_back(std::chrono::duration<double, std::micro>(at - sentSerial[seq]).count());
                });
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    r.loadCpuMsPerS = (cpuSecondsOf(pid) - cpu0) * 1000.0 / wall;
    for (const auto &t : cpuByThread(pid)) {
        auto before = threads0.find(t.first);
        r.threads[t.first] = (t.second - (before == threads0.end() ? 0 : before->second)) * 1000.0 / wall;
    }
    r.toUdp = statsOf(toUdp);
    r.toSerial = statsOf(toSerial);
    r.frames = frames;
}

double measureIdle(pid_t pid, int seconds)
{
    const double cpu0 = cpuSecondsOf(pid);
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    return (cpuSecondsOf(pid) - cpu0) * 1000.0 / wall;
}

void print(const Result &r)
{
    std::printf("%-8s serial->udp  p50 %8.1f us  p99 %8.1f us  max %8.1f us  received %zu/%d\n", r.name,
                r.toUdp.p50, r.toUdp.p99, r.toUdp.max, r.toUdp.received, r.frames);
    std::printf("%-8s udp->serial  p50 %8.1f us  p99 %8.1f us  max %8.1f us  received %zu/%d\n", r.name,
                r.toSerial.p50, r.toSerial.p99, r.toSerial.max, r.toSerial.received, r.frames);
    std::printf("%-8s CPU idle %7.2f ms/s   CPU at load %7.2f ms/s\n", r.name, r.idleCpuMsPerS, r.loadCpuMsPerS);
    for (const auto &t : r.threads)
        std::printf("%-8s   thread %-16s %7.2f ms/s\n", r.name, t.first.c_str(), t.second);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--relay-child") == 0)
        return runConsoleRelay(1, argv, argv[2], argv[3], argv[4]);

    int frames = 10000, rate = 100, idle = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rate"))
            rate = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--idle"))
            idle = std::atoi(argv[i + 1]);
    }

    int master = -1, slave = -1;
    char ptyName[128] = {};
    termios raw;
    cfmakeraw(&raw);
    if (openpty(&master, &slave, ptyName, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    UdpPeer peer;
    std::printf("relay benchmark: %d frames of %d bytes each way at %d Hz, pty %s, peer 127.0.0.1:%u\n", frames,
                kFrameSize, rate, ptyName, peer.Port());

    std::vector<Result> results;
    for (int which = 0; which < 2; ++which) {
        const uint16_t relayPort = UdpPeer::FreePort();
        Result r;
        Child child;
        if (which == 0) {
            r.name = "console";
            char self[4096] = {};
            if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
                return 1;
            child = spawn({self, "--relay-child", ptyName, std::to_string(relayPort), std::to_string(peer.Port())});
            if (child.pid <= 0 || !waitReady(child, 5000)) {
                std::fprintf(stderr, "console relay did not start\n");
                stop(child);
                return 1;
            }
        } else {
            r.name = "socat";
            child = spawn({"socat", "-b", "4096", std::string("GOPEN:") + ptyName + ",rawer",
                           "UDP-DATAGRAM:127.0.0.1:" + std::to_string(peer.Port()) + ",bind=127.0.0.1:"
                               + std::to_string(relayPort)});
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (child.pid <= 0 || ::waitpid(child.pid, nullptr, WNOHANG) != 0) {
                std::fprintf(stderr, "socat did not start\n");
                return 1;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        drainFd(master);
        r.idleCpuMsPerS = measureIdle(child.pid, idle);
        measureLoad(r, master, peer, relayPort, child.pid, frames, rate);
        stop(child);
        drainFd(master);
        print(r);
        std::fflush(stdout);
        results.push_back(r);
    }

    const Result &c = results[0], &s = results[1];
    std::printf("ratio console/socat: serial->udp p50 %.2f p99 %.2f | udp->serial p50 %.2f p99 %.2f | "
                "CPU at load %.2f | CPU idle %s\n",
                ratio(c.toUdp.p50, s.toUdp.p50), ratio(c.toUdp.p99, s.toUdp.p99),
                ratio(c.toSerial.p50, s.toSerial.p50), ratio(c.toSerial.p99, s.toSerial.p99),
                ratio(c.loadCpuMsPerS, s.loadCpuMsPerS),
                s.idleCpuMsPerS > 0.005 ? std::to_string(ratio(c.idleCpuMsPerS, s.idleCpuMsPerS)).c_str()
                                        : "n/a (socat idles at 0 ms/s)");
    ::close(master);
    ::close(slave);
    return 0;
}
