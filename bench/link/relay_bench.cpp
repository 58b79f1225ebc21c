// Relay benchmark: the console's flight link beside socat on the same
// pseudo-terminal and UDP peer, 163-byte frames. Each run measures both
// relays, alternating which goes first: CPU and wake-ups idle, then 3 000
// frames each way at 100 Hz with a period that does not phase-lock with the
// relay's own timing (10.025 ms) and with exactly 10 ms, then 1 000 frames
// each way spaced at the 230 400-baud line rate. Senders and receivers are
// separate threads per direction, then 1 000 frames written to the pty back
// to back (as fast as it takes them), counted at the peer. Prints the
// medians over the runs as a table kit | socat | ratio.
//
// With --record DIR the console's relay records its link into DIR (the
// console's --record), and reports what it recorded and dropped.
//
//   tolvo_relay_bench [--runs N] [--frames N] [--burst N] [--idle S] [--record DIR]
#include "Capture.h"
#include "ConnectHelper.h"
#include "wire/FlightItems.h"
#include "wire/Frame.h"
#include "UdpPeer.h"
#include "udphandler.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Handed to posix_spawnp, so a relay child inherits this process's environment, including the
// RELAY_BENCH_RECORD that main sets for --record.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrameSize = 163;
constexpr int kItemData = kFrameSize - FrameWire::kMinFrameSize - FrameWire::kItemHeaderSize;  // 156
constexpr uchar kCommandItem = vkflight::wire::kCommandItemId;
// The sequence number opens the one item's data.
constexpr int kSeqOffset = FrameWire::kItemsOffset + FrameWire::kItemDataOffset;
// Used to open the console's serial side and to derive the line-rate period below: 163 * 10 bits
// at 230400 baud is 7074652 ns, about 7.07 ms a frame.
constexpr int kBaud = 230400;
// One frame's time on the line: 10 bits per byte.
constexpr long long kLineRatePeriodNs = 1000000000LL * kFrameSize * 10 / kBaud;

// --- the console side, in the child process --------------------------------

struct ReadyListener : OpenListener
{
    // Counts the answers of both sides; ok stays true only while every answer so far was a
    // success.
    int results = 0;
    bool ok = true;
    void portOpened(ConnectHelper*, bool r) override
    {
        ok = ok && r;
        ++results;
        check();
    }
    void udpOpened(ConnectHelper*, bool r) override
    {
        ok = ok && r;
        ++results;
        check();
    }
    void check()
    {
        // The serial and UDP results may come in either order, so the verdict waits for the second
        // one. It is printed once, since later results take the count past 2.
        if (results == 2) {
            std::printf("%s\n", ok ? "ready" : "failed");
            // Stdout is a pipe here and therefore fully buffered: without the flush the line would
            // stay in the child and waitReady in the parent would run into its timeout.
            std::fflush(stdout);
            if (!ok)
                QCoreApplication::exit(1);
        }
    }
};

// Body of the process that startRelay spawns from this same executable: it opens both sides of one
// link, reports through the listener on stdout, and runs the event loop until stdin ends.
int runConsoleRelay(int argc, char** argv, const char* pty, const char* localPort, const char* peerPort)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tolvo.*.debug=false"));
    // As the console's main does.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    if (const char* dir = std::getenv("RELAY_BENCH_RECORD")) {
        Capture::Options options;
        options.directory = QString::fromLocal8Bit(dir);
        if (!Capture::start(options))
            return 1;
    }
    ReadyListener listener;
    ConnectHelper flightLink(&listener);
    flightLink.openSerial(QString::fromLocal8Bit(pty), kBaud);
    flightLink.openUdp(QStringLiteral("127.0.0.1"), QString::fromLatin1(localPort),
                       QString::fromLatin1(peerPort));
    // Ends when the parent closes our stdin.
    QSocketNotifier stdinClosed(0, QSocketNotifier::Read);
    // When the parent closes its end of the pipe, descriptor 0 becomes readable and read gives 0,
    // which ends the loop. Bytes that do arrive are taken one at a time and ignored.
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, [&] {
        char c;
        if (::read(0, &c, 1) <= 0)
            app.quit();
    });
    const int rc = app.exec();
    if (Capture::isRecording()) {
        Capture::stop();
        const Capture::Stats s = Capture::stats();
        // Goes to stderr, which the child shares with the parent; stdout is the pipe of the ready
        // line, and the parent reads that only once.
        std::fprintf(stderr, "kit: recorded %llu records (%llu bytes), %llu dropped%s\n",
                     (unsigned long long)s.recorded, (unsigned long long)s.bytes,
                     (unsigned long long)s.dropped, s.failed ? ", recording failed" : "");
    }
    if (std::getenv("RELAY_BENCH_LOST") && flightLink.datagramHandler())
        std::fprintf(stderr, "kit: sent %llu datagrams, %llu refused\n",
                     (unsigned long long)flightLink.datagramHandler()->sentDatagrams(),
                     (unsigned long long)flightLink.datagramHandler()->droppedDatagrams());
    return rc;
}

// --- measurement, in the parent --------------------------------------------

QByteArray frameWithSequence(uint32_t seq)
{
    // The first four bytes hold the sequence number. In the filler after it neighbouring bytes
    // differ by 7 modulo 256, so an AB there is followed by B2, not 0E, and the filler cannot hold
    // the marker that FrameCutter searches for.
    uchar data[kItemData];
    le::writeU32(data, seq);
    for (int i = 4; i < kItemData; ++i)
        data[i] = uchar((i + kSeqOffset) * 7);
    uchar itemSize = kItemData;
    const uchar* item = buildItem(kCommandItem, data, &itemSize);
    uchar frameSize = 0;
    const uchar* frame = buildFrameFromParts(item, itemSize, nullptr, &frameSize);
    // The byte array copies the frame out of the builders' static buffer, so the next call does
    // not overwrite it.
    return QByteArray(reinterpret_cast<const char*>(frame), frameSize);
}

// Cuts 163-byte frames out of a byte stream and yields their sequence numbers.
struct FrameCutter
{
    // Bytes carried over from one feed to the next, because a read may end inside a frame. Fed 100
    // bytes and then 226, the cutter yields nothing at first and then two frames (326 = 2 * 163).
    QByteArray held;
    template <typename F> void feed(const char* data, int n, F onSeq)
    {
        held.append(data, n);
        for (;;) {
            const int start = held.indexOf("\xAB\x0E");
            if (start < 0) {
                // The last byte may be an AB whose 0E comes with the next chunk, so it is kept;
                // everything before it cannot start a frame.
                held = held.right(1);
                return;
            }
            // The marker is here but the frame is not complete: the bytes before it are dropped
            // and the rest waits for the next feed.
            if (held.size() - start < kFrameSize) {
                held.remove(0, start);
                return;
            }
            const uchar* p = reinterpret_cast<const uchar*>(held.constData()) + start;
            // A frame is recognised by its marker and length alone. The sequence number is then
            // read, and the frame is removed together with any stray bytes in front of it.
            onSeq(le::readU32(p + kSeqOffset));
            held.remove(0, start + kFrameSize);
        }
    }
};

double cpuSecondsOf(pid_t pid)
{
    // Sum of every thread's time on a CPU, in nanoseconds.
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    // Only threads alive at this moment are listed, so the time of a thread that has already ended
    // is missing from the sum.
    double total = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double ns = 0;
            // The first number in schedstat is the time on a CPU. A thread that ends between the
            // listing and the open gives no number and adds nothing.
            if (f >> ns)
                total += ns;
        }
        ::closedir(d);
    }
    return total / 1e9;
}

// A spawned relay with the parent's ends of its pipes: the write end of its stdin and the read end
// of its stdout. A pid of -1 means that nothing runs.
struct Child
{
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
};

// Starts a program found through PATH with stdin and stdout on pipes and stderr shared with the
// parent. The caller ends it with stop.
Child spawn(const std::vector<std::string>& args)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return Child{};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The child must not keep the write end of its own stdin: with a copy of it open, it would
    // never see end of file when the parent closes the pipe.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // The array handed to posix_spawnp has to end in a null pointer. Its other entries point into
    // args, which outlives the call.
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

// Ends the child in two steps: end of file on stdin first, SIGTERM if that does not help. Either
// way it is reaped here, so no zombie is left; a Child without a process is left alone.
void stop(Child& c)
{
    if (c.pid <= 0)
        return;
    ::close(c.stdinFd);
    // Waits up to 100 * 20 ms = 2 s. The console relay leaves on end of file; socat, started with
    // two addresses, does not read stdin and so takes the full wait and then the signal.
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

// True only if the child's first output within the timeout begins with "ready". A child that dies
// early closes the pipe, which wakes poll, and the read of 0 bytes gives false without waiting out
// the time.
bool waitReady(const Child& c, int timeoutMs)
{
    pollfd pfd{c.stdoutFd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0)
        return false;
    char buf[64] = {};
    const ssize_t n = ::read(c.stdoutFd, buf, sizeof buf - 1);
    return n > 0 && std::strncmp(buf, "ready", 5) == 0;
}

// Context switches of every thread of pid: each is one wake-up.
double wakeupsOf(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(dir + "/" + e->d_name + "/status");
            std::string line;
            while (std::getline(f, line)) {
                // Searching backwards from position 0 tests for a prefix, so the first test does
                // not match inside "nonvoluntary_ctxt_switches:"; both kinds are added.
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::atof(line.substr(line.find(':') + 1).c_str());
            }
        }
        ::closedir(d);
    }
    return total;
}

// CPU seconds per thread name of pid.
std::vector<std::pair<std::string, double>> cpuByThread(pid_t pid)
{
    std::vector<std::pair<std::string, double>> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream comm(dir + "/" + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            std::ifstream f(dir + "/" + e->d_name + "/schedstat");
            double ns = 0;
            f >> ns;
            out.emplace_back(name, ns / 1e9);
        }
        ::closedir(d);
    }
    // Sorted by name, then by time. Threads that share a name stay separate entries.
    std::sort(out.begin(), out.end());
    return out;
}

struct Usage
{
    double cpuMsPerS = 0, wakeupsPerS = 0;
};

// CPU and wake-ups of pid per second while body runs.
Usage usageDuring(pid_t pid, const std::function<void()>& body)
{
    // Both counters are read before the clock starts and again after it stops, so the time spent
    // reading /proc is not in the divisor. As an example, 0.05 s of CPU over a body of 5 s gives
    // 10 ms/s.
    const double cpu0 = cpuSecondsOf(pid), wake0 = wakeupsOf(pid);
    const auto t0 = Clock::now();
    body();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return Usage{(cpuSecondsOf(pid) - cpu0) * 1000.0 / wall, (wakeupsOf(pid) - wake0) / wall};
}

struct Direction
{
    double p50 = 0, p99 = 0, max = 0;  // microseconds
    int lost = 0;
};

Direction directionOf(std::vector<double> latencies, int frames)
{
    Direction d;
    // Right only because the callers add one latency per distinct sequence number; a frame counted
    // twice would hide a lost one.
    d.lost = frames - int(latencies.size());
    // With nothing received the percentiles stay 0 and lost equals frames, so zeros here do not
    // mean a fast relay.
    if (latencies.empty())
        return d;
    std::sort(latencies.begin(), latencies.end());
    // Indexes into the sorted list: with 3000 latencies the median is element 1500 and p99 element
    // 2970, counted from 0.
    d.p50 = latencies[latencies.size() / 2];
    d.p99 = latencies[std::min(latencies.size() - 1, size_t(latencies.size() * 0.99))];
    d.max = latencies.back();
    return d;
}

struct Load
{
    Direction toUdp, toSerial;
    Usage usage;
};

int64_t nowNs()
{
    // The steady clock is not moved by changes of the system time, and its readings can be
    // compared between the threads of this process, so a receiver may subtract a sender's stamp.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// `frames` frames each way, one every periodNs, through the relay: one thread
// writes the pty, one sends datagrams, one reads the pty, one reads the peer.
Load measureLoad(pid_t pid, int master, UdpPeer& peer, uint16_t relayPort, int frames, long long periodNs)
{
    // Send times indexed by sequence number, written by a sender thread while a receiver reads
    // them, hence atomic. The names give the side a frame enters: sentSerial belongs to the frames
    // that seenUdp and toUdp record, sentUdp to those of seenSerial and toSerial.
    std::vector<std::atomic<int64_t>> sentSerial(static_cast<size_t>(frames)),
        sentUdp(static_cast<size_t>(frames));
    // Each of these is written by one receiver thread only and read here after the joins, so they
    // need no lock.
    std::vector<char> seenSerial(size_t(frames), 0), seenUdp(size_t(frames), 0);
    std::vector<double> toUdp, toSerial;
    toUdp.reserve(size_t(frames));
    toSerial.reserve(size_t(frames));
    std::atomic<bool> receiving{true};
    // Built here: the frame builders share one static buffer.
    std::vector<QByteArray> built;
    for (int i = 0; i < frames; ++i)
        built.push_back(frameWithSequence(uint32_t(i)));
    Load load;
    load.usage = usageDuring(pid, [&] {
        // The start lies 20 ms ahead so that all four threads can be running by then. Both senders
        // use it, so frame i is due in both directions at the same moment.
        const auto t0 = Clock::now() + std::chrono::milliseconds(20);
        std::thread readPty([&] {
            FrameCutter cutter;
            char buf[4096];
            while (receiving) {
                // The wait is limited to 20 ms so that the loop notices when receiving turns
                // false, even on a silent pty.
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                // Taken before the read, so copying and cutting are not counted; all frames
                // completed by one read share this stamp.
                const int64_t at = nowNs();
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    cutter.feed(buf, int(n), [&](uint32_t seq) {
                        // The range check keeps a damaged number from indexing past the arrays,
                        // and the seen flag lets only the first arrival of a frame count.
                        if (seq < uint32_t(frames) && !seenSerial[seq]) {
                            seenSerial[seq] = 1;
                            toSerial.push_back((at - sentUdp[seq].load()) / 1000.0);
                        }
                    });
            }
        });
        std::thread readPeer([&] {
            // socat sends whatever one read of the pty gave, which need not
            // be one frame: cut the datagram stream as the pty's.
            FrameCutter cutter;
            std::vector<uint8_t> d;
            while (receiving) {
                if (!peer.Receive(d, 20))
                    continue;
                // Taken once Receive has returned, unlike the pty side, where the stamp precedes
                // the read.
                const int64_t at = nowNs();
                cutter.feed(reinterpret_cast<const char*>(d.data()), int(d.size()), [&](uint32_t seq) {
                    if (seq < uint32_t(frames) && !seenUdp[seq]) {
                        seenUdp[seq] = 1;
                        toUdp.push_back((at - sentSerial[seq].load()) / 1000.0);
                    }
                });
            }
        });
        std::thread writePty([&] {
            for (int i = 0; i < frames; ++i) {
                const QByteArray& f = built[size_t(i)];
                // Each frame has a deadline counted from t0, so one late wake-up does not shift
                // those after it: at 10.025 ms frame 100 is due at t0 + 1.0025 s however late
                // frame 99 was.
                std::this_thread::sleep_until(t0 + std::chrono::nanoseconds(periodNs * i));
                sentSerial[size_t(i)] = nowNs();
                const char* p = f.constData();
                int left = f.size();
                // The master does not block, so a write may take part of a frame or fail with
                // EAGAIN while the pty is full. The loop tries again at once, and that wait counts
                // as latency because the stamp was taken before. Another error abandons the rest
                // of the frame.
                while (left > 0) {
                    const ssize_t n = ::write(master, p, size_t(left));
                    if (n > 0) {
                        p += n;
                        left -= int(n);
                    } else if (errno != EAGAIN && errno != EINTR) {
                        break;
                    }
                }
            }
        });
        std::thread sendUdp([&] {
            for (int i = 0; i < frames; ++i) {
                const QByteArray& f = built[size_t(i)];
                std::this_thread::sleep_until(t0 + std::chrono::nanoseconds(periodNs * i));
                sentUdp[size_t(i)] = nowNs();
                peer.SendTo(relayPort, f.constData(), size_t(f.size()));
            }
        });
        writePty.join();
        sendUdp.join();
        // Time for the frames still inside the relay; one that has not arrived by the end of it
        // counts as lost. The receivers may be stopped only after this, and the wait is part of
        // the period over which CPU and wake-ups are averaged.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        receiving = false;
        readPty.join();
        readPeer.join();
    });
    // With the variable set, [17u] means that frame 17 did not reach the peer, and [17us] that it
    // was missing in both directions.
    if (std::getenv("RELAY_BENCH_LOST")) {
        // Which frames did not arrive: u towards the peer, s towards the pty.
        for (int i = 0; i < frames; ++i)
            if (!seenUdp[size_t(i)] || !seenSerial[size_t(i)])
                std::printf("[%d%s%s]", i, seenUdp[size_t(i)] ? "" : "u", seenSerial[size_t(i)] ? "" : "s");
        std::printf("\n");
    }
    load.toUdp = directionOf(toUdp, frames);
    load.toSerial = directionOf(toSerial, frames);
    return load;
}

struct RunResult
{
    Usage idle;
    // steady is the phase at 10.025 ms, locked the one at exactly 10 ms, and lineRate the one at
    // about 7.07 ms.
    Load steady, locked, lineRate;
    int backToBackDelivered = 0;
};

// `frames` frames written to the pty without pause; how many distinct ones
// reach the peer.
int measureBackToBack(int master, UdpPeer& peer, int frames)
{
    std::vector<QByteArray> built;
    for (int i = 0; i < frames; ++i)
        built.push_back(frameWithSequence(uint32_t(i)));
    std::vector<char> seen(size_t(frames), 0);
    // A plain int suffices: only the receiver thread changes it, and it is returned after the
    // join.
    int delivered = 0;
    std::atomic<bool> receiving{true};
    std::thread readPeer([&] {
        FrameCutter cutter;
        std::vector<uint8_t> d;
        while (receiving) {
            if (!peer.Receive(d, 20))
                continue;
            cutter.feed(reinterpret_cast<const char*>(d.data()), int(d.size()), [&](uint32_t seq) {
                if (seq < uint32_t(frames) && !seen[seq]) {
                    seen[seq] = 1;
                    ++delivered;
                }
            });
        }
    });
    // One buffer for all frames, so a single write may take several of them or stop inside one;
    // the cutter at the peer restores the borders.
    QByteArray all;
    for (const QByteArray& f : built)
        all += f;
    const char* p = all.constData();
    int left = all.size();
    while (left > 0) {
        const ssize_t n = ::write(master, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= int(n);
        } else if (errno == EAGAIN || errno == EINTR) {
            // The pty is full until the relay reads, so this sleeps until there is room, at most
            // 20 ms at a time, rather than spinning and taking CPU from the relay.
            pollfd w{master, POLLOUT, 0};
            ::poll(&w, 1, 20);
        } else {
            break;
        }
    }
    // Lets the relay pass on what it still holds; frames that come later are not counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    receiving = false;
    readPeer.join();
    return delivered;
}

// Discards what is waiting and stops at the first read that gives nothing. The descriptor must be
// non-blocking, or the last read would hang.
void drainFd(int fd)
{
    char buf[4096];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

// Starts either relay on the same pty and ports. The child is stored before the readiness check,
// so the caller can stop it after a failure too.
bool startRelay(bool kit, const char* ptyName, uint16_t relayPort, uint16_t peerPort, Child& child)
{
    if (kit) {
        // readlink adds no terminating zero; the cleared array and the one byte held back provide
        // it.
        char self[4096] = {};
        if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return false;
        // These five arguments, the program name included, are what main tests for before it turns
        // into the relay.
        child = spawn({self, "--relay-child", ptyName, std::to_string(relayPort), std::to_string(peerPort)});
        return child.pid > 0 && waitReady(child, 5000);
    }
    child = spawn({"socat", "-b", "4096", std::string("GOPEN:") + ptyName + ",rawer",
                   "UDP-DATAGRAM:127.0.0.1:" + std::to_string(peerPort) +
                       ",bind=127.0.0.1:" + std::to_string(relayPort)});
    // socat announces nothing, so it gets half a second and counts as started if it is still
    // running then: waitpid with WNOHANG gives 0 for a living child.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return child.pid > 0 && ::waitpid(child.pid, nullptr, WNOHANG) == 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: of four, the third smallest.
    return v[v.size() / 2];
}

struct Row
{
    std::string name;
    std::function<double(const RunResult&)> value;
    // False for counts, whose ratio column shows a dash.
    bool ratio;
};

void printTable(const std::vector<RunResult>& kit, const std::vector<RunResult>& socat)
{
    // Builds the four rows of one direction in one phase. The two member pointers choose the phase
    // and the direction, and the row functions capture them by value because they are called after
    // this lambda has returned.
    const auto dir = [](const char* label, Load RunResult::*load, Direction Load::*d) {
        std::vector<Row> rows;
        rows.push_back(
            {std::string(label) + " p50 (us)", [=](const RunResult& r) { return ((r.*load).*d).p50; }, true});
        rows.push_back(
            {std::string(label) + " p99 (us)", [=](const RunResult& r) { return ((r.*load).*d).p99; }, true});
        rows.push_back(
            {std::string(label) + " max (us)", [=](const RunResult& r) { return ((r.*load).*d).max; }, true});
        rows.push_back({std::string(label) + " lost",
                        [=](const RunResult& r) { return double(((r.*load).*d).lost); }, false});
        return rows;
    };
    std::vector<Row> rows = {
        {"idle CPU (ms/s)", [](const RunResult& r) { return r.idle.cpuMsPerS; }, true},
        {"idle wake-ups (/s)", [](const RunResult& r) { return r.idle.wakeupsPerS; }, true},
        {"100 Hz (10.025 ms) CPU (ms/s)", [](const RunResult& r) { return r.steady.usage.cpuMsPerS; }, true},
        {"100 Hz (10.025 ms) wake-ups (/s)", [](const RunResult& r) { return r.steady.usage.wakeupsPerS; },
         true},
        {"100 Hz (10 ms) CPU (ms/s)", [](const RunResult& r) { return r.locked.usage.cpuMsPerS; }, true},
        {"100 Hz (10 ms) wake-ups (/s)", [](const RunResult& r) { return r.locked.usage.wakeupsPerS; }, true},
    };
    for (auto& r : dir("10.025 ms serial->udp", &RunResult::steady, &Load::toUdp))
        rows.push_back(r);
    for (auto& r : dir("10.025 ms udp->serial", &RunResult::steady, &Load::toSerial))
        rows.push_back(r);
    for (auto& r : dir("10 ms serial->udp", &RunResult::locked, &Load::toUdp))
        rows.push_back(r);
    for (auto& r : dir("10 ms udp->serial", &RunResult::locked, &Load::toSerial))
        rows.push_back(r);
    for (auto& r : dir("line rate serial->udp", &RunResult::lineRate, &Load::toUdp))
        rows.push_back(r);
    // Only the loss is shown here. 1000 frames at 7.07 ms take about 7.07 s, which at one frame
    // per 10 ms leaves room for some 707, so a loss near 290 follows from that pace.
    rows.push_back({"line rate udp->serial lost (kit: 1 per 10 ms by rule)",
                    [](const RunResult& r) { return double(r.lineRate.toSerial.lost); }, false});
    rows.push_back({"back to back serial->udp delivered",
                    [](const RunResult& r) { return double(r.backToBackDelivered); }, false});
    std::printf("\n| median of %zu runs | kit | socat | ratio |\n|---|---:|---:|---:|\n", kit.size());
    for (const Row& row : rows) {
        std::vector<double> k, s;
        for (const RunResult& r : kit)
            k.push_back(row.value(r));
        for (const RunResult& r : socat)
            s.push_back(row.value(r));
        const double km = median(k), sm = median(s);
        char ratio[32] = "-";
        // The ratio is kit over socat, so 12.00 against 8.00 prints 1.50. A socat median of 0.005
        // or less would make the quotient meaningless, or divide by zero, and keeps the dash.
        if (row.ratio && sm > 0.005)
            std::snprintf(ratio, sizeof ratio, "%.2f", km / sm);
        std::printf("| %s | %.2f | %.2f | %s |\n", row.name.c_str(), km, sm, ratio);
    }
}

void printRun(const char* name, const RunResult& r)
{
    const auto line = [&](const char* what, const Load& l) {
        std::printf("  %-6s %-9s CPU %6.2f ms/s wake %7.1f/s | s->u p50 %7.1f p99 %7.1f max %8.1f lost %d"
                    " | u->s p50 %7.1f p99 %7.1f max %8.1f lost %d\n",
                    name, what, l.usage.cpuMsPerS, l.usage.wakeupsPerS, l.toUdp.p50, l.toUdp.p99, l.toUdp.max,
                    l.toUdp.lost, l.toSerial.p50, l.toSerial.p99, l.toSerial.max, l.toSerial.lost);
    };
    std::printf("  %-6s idle      CPU %6.2f ms/s wake %7.1f/s\n", name, r.idle.cpuMsPerS, r.idle.wakeupsPerS);
    line("10.025ms", r.steady);
    line("10ms", r.locked);
    line("line", r.lineRate);
    std::printf("  %-6s back-to-back serial->udp delivered %d\n", name, r.backToBackDelivered);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Tested before the options are read. The relay receives an argc of 1, so Qt sees the program
    // name only and none of the relay's own arguments.
    if (argc == 5 && std::strcmp(argv[1], "--relay-child") == 0)
        return runConsoleRelay(1, argv, argv[2], argv[3], argv[4]);

    int runs = 3, frames = 3000, burst = 1000, idle = 5;
    // Options are read in pairs of name and value: a last name without a value is not looked at,
    // and a pair with an unknown name is skipped.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--burst"))
            burst = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--idle"))
            idle = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--record"))
            ::setenv("RELAY_BENCH_RECORD", argv[i + 1], 1);
    }

    // The slave stays open here for the whole benchmark although only the relays use it: on Linux,
    // reads of the master fail once the last open slave is closed, as happens between two relays.
    int master = -1, slave = -1;
    char ptyName[128] = {};
    termios raw;
    cfmakeraw(&raw);
    if (openpty(&master, &slave, ptyName, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // drainFd and the write loops depend on this: they expect an empty or full pty to return an
    // error rather than block.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    UdpPeer peer;
    // The peer stands for a plug-in that reads everything: a receive buffer
    // large enough that a burst is counted as the relay delivered it, not as
    // the default buffer dropped it.
    const int receiveBuffer = 4 << 20;
    setsockopt(peer.Fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    std::printf(
        "relay benchmark: %d runs; %d frames of %d bytes each way at 10.025 ms and at 10 ms, %d at the "
        "%d-baud line rate (%.3f ms); pty %s, peer 127.0.0.1:%u\n",
        runs, frames, kFrameSize, burst, kBaud, kLineRatePeriodNs / 1e6, ptyName, peer.Port());

    std::vector<RunResult> kit, socat;
    for (int run = 0; run < runs; ++run) {
        std::printf("run %d\n", run + 1);
        for (int turn = 0; turn < 2; ++turn) {
            // Run 0 starts with the kit (0 + 0 is even), run 1 with socat, so slow drift of the
            // machine does not always fall on the same relay.
            const bool isKit = (run + turn) % 2 == 0;
            const uint16_t relayPort = UdpPeer::FreePort();
            Child child;
            if (!startRelay(isKit, ptyName, relayPort, peer.Port(), child)) {
                std::fprintf(stderr, "%s relay did not start\n", isKit ? "kit" : "socat");
                stop(child);
                return 1;
            }
            // Start-up work is left to settle before the idle phase, and whatever the relay wrote
            // to the pty meanwhile is thrown away.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            drainFd(master);
            RunResult r;
            r.idle = usageDuring(child.pid, [&] { std::this_thread::sleep_for(std::chrono::seconds(idle)); });
            // Read after the idle phase, so the per-thread times below cover the 10.025 ms phase
            // alone.
            const auto threads0 = cpuByThread(child.pid);
            r.steady = measureLoad(child.pid, master, peer, relayPort, frames, 10025000LL);
            if (run == 0) {
                // Where the time goes at 100 Hz, per thread (total CPU seconds of the phase).
                for (const auto& t : cpuByThread(child.pid)) {
                    // A thread that was not there at the first reading counts from zero.
                    double before = 0;
                    for (const auto& b : threads0)
                        if (b.first == t.first)
                            before = b.second;
                    std::printf("  %-6s thread %-16s %8.1f ms\n", isKit ? "kit" : "socat", t.first.c_str(),
                                (t.second - before) * 1000.0);
                }
            }
            r.locked = measureLoad(child.pid, master, peer, relayPort, frames, 10000000LL);
            r.lineRate = measureLoad(child.pid, master, peer, relayPort, burst, kLineRatePeriodNs);
            // Frames of every phase are numbered from 0, so late ones of the line-rate phase would
            // pass for back-to-back frames; both ends are emptied first.
            drainFd(master);
            peer.Drain(0);
            r.backToBackDelivered = measureBackToBack(master, peer, burst);
            stop(child);
            // Emptied only after the relay has ended and can add nothing more, so the next one
            // starts with no leftovers.
            drainFd(master);
            peer.Drain(0);
            printRun(isKit ? "kit" : "socat", r);
            (isKit ? kit : socat).push_back(r);
        }
    }
    printTable(kit, socat);
    ::close(master);
    ::close(slave);
    return 0;
}
