// The console's recorder: records from many threads at once, read back by our
// reader, by libpcap and by tshark; rotation by size; a write failure (a full
// disk) stopping the recording with one log line; a full queue counting what
// it drops.
#include "Capture.h"
#include "PcapngReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Capture::Link;

// Lines logged under tolvo.capture while a test runs.
class CaptureLog
{
public:
    // The instance pointer is set before the handler is installed, because the static handle()
    // finds its object through it. One CaptureLog may live at a time: a second would take over the
    // pointer and clear it when destroyed.
    CaptureLog()
    {
        instance = this;
        previous = qInstallMessageHandler(&CaptureLog::handle);
    }
    // Undoes the constructor in reverse: the old handler is back in place before the pointer is
    // cleared.
    ~CaptureLog()
    {
        qInstallMessageHandler(previous);
        instance = nullptr;
    }
    // Copies the matching lines out under the lock, since Qt calls the message handler on whatever
    // thread logs.
    std::vector<std::string> lines(QtMsgType type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const auto& l : logged)
            if (l.first == type)
                out.push_back(l.second);
        return out;
    }

private:
    // Qt takes a plain function pointer here, hence the static function. Messages of other
    // categories are swallowed, not passed on to the previous handler, so they do not show while a
    // CaptureLog lives.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (instance && context.category && QByteArray(context.category) == "tolvo.capture") {
            std::lock_guard<std::mutex> lock(instance->mutex);
            instance->logged.emplace_back(type, text.toStdString());
        }
    }
    static CaptureLog* instance;
    QtMessageHandler previous = nullptr;
    std::mutex mutex;
    std::vector<std::pair<QtMsgType, std::string>> logged;
};
CaptureLog* CaptureLog::instance = nullptr;

// The fields pack without padding into 24 bytes (1 + 1 + 2 + 20), so a record can be written and
// read back as raw memory and its length compared with sizeof.
struct Payload
{
    uint8_t side;
    uint8_t direction;
    uint16_t index;
    uint8_t fill[20];
};

// The 2 ms drain period empties the queue often, so the tests that expect no drops do not fill it.
// Tests that need small files or a full queue change the returned options before start().
Capture::Options optionsIn(const QString& dir, const QString& base)
{
    Capture::Options o;
    o.directory = dir;
    o.baseName = base;
    o.drainPeriodMs = 2;
    return o;
}

// A read failure is reported but does not end the test: the caller gets whatever was parsed and
// has to check the packets itself.
CaptureFile::Capture readBack(const QString& path)
{
    CaptureFile::Capture c;
    std::string error;
    EXPECT_TRUE(CaptureFile::readFile(path.toStdString(), c, error)) << error;
    return c;
}

// Records n records per side and direction from one thread per side.
void recordFromThreads(int n)
{
    std::vector<std::thread> threads;
    for (int side = 0; side < Pcapng::kSideCount; ++side)
        threads.emplace_back([side, n] {
            for (int i = 0; i < n; ++i)
                for (uint8_t dir = 0; dir < 2; ++dir) {
                    Payload p{};
                    p.side = uint8_t(side);
                    p.direction = dir;
                    // The index is 16 bits wide, so n has to stay at or below 65536 for the order
                    // check to hold.
                    p.index = uint16_t(i);
                    std::memset(p.fill, 0xA5, sizeof p.fill);
                    Capture::record(side, Capture::Direction(dir), &p, sizeof p);
                    // Pauses after both records of every 50th index to let the queue drain. With n
                    // = 400 that is indexes 0, 50, ... 350, so 16 pauses of 1 ms per thread.
                    if (i % 50 == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
        });
    // Joining here means every record() call has returned before the caller stops the recorder or
    // reads its counters.
    for (auto& t : threads)
        t.join();
}

// Gives each side the port data that later appears in the interface descriptions and the UDP
// headers. The tests call it before start(). The UDP arguments are local port, remote address,
// remote port: flight is 10000 here and 56000 at the far end.
void describeSides()
{
    for (Link link : {Link::Flight, Link::Gimbal, Link::Tracker}) {
        Capture::setSerialPort(Capture::serialSide(link), QStringLiteral("/dev/pts/%1").arg(int(link)),
                               115200);
    }
    Capture::setUdpEndpoint(Capture::udpSide(Link::Flight), 10000, Pcapng::kLoopback, 56000);
    Capture::setUdpEndpoint(Capture::udpSide(Link::Gimbal), 7870, Pcapng::kLoopback, 7690);
    Capture::setUdpEndpoint(Capture::udpSide(Link::Tracker), 7860, Pcapng::kLoopback, 7690);
}

// The recorder is shared by the whole process, so stop() first rules out a recording left running
// by another test. The counter is compared with its earlier value because it need not be zero.
TEST(CaptureWriter, NothingIsRecordedWhileOff)
{
    Capture::stop();
    EXPECT_FALSE(Capture::isRecording());
    const Capture::Stats before = Capture::stats();
    const uint8_t byte = 1;
    Capture::record(0, Capture::In, &byte, 1);
    EXPECT_EQ(Capture::stats().recorded, before.recorded);
}

TEST(CaptureWriter, RecordsOfSixThreadsReadBackInOrderWithPortsAndDirections)
{
    QTemporaryDir dir;
    describeSides();
    ASSERT_TRUE(Capture::start(optionsIn(dir.path(), QStringLiteral("run"))));
    EXPECT_TRUE(Capture::isRecording());
    const int n = 400;
    recordFromThreads(n);
    Capture::stop();
    const Capture::Stats s = Capture::stats();
    EXPECT_EQ(s.dropped, 0u);
    // Six sides, 400 indexes and two directions give 4800 records, and the same number of packets
    // is expected in the file.
    EXPECT_EQ(s.recorded, quint64(Pcapng::kSideCount * n * 2));
    ASSERT_EQ(Capture::files().size(), 1);

    const CaptureFile::Capture c = readBack(Capture::files().front());
    ASSERT_EQ(c.packets.size(), size_t(Pcapng::kSideCount * n * 2));
    ASSERT_EQ(c.interfaces.size(), size_t(Pcapng::kSideCount));
    EXPECT_TRUE(c.warnings.empty());
    for (const CaptureFile::Interface& i : c.interfaces) {
        ASSERT_GE(i.side, 0);
        EXPECT_EQ(i.tsResolution, Pcapng::kTsResolMicro);
        EXPECT_EQ(i.linkType, Pcapng::linkTypeOf(i.side));
        EXPECT_NE(i.description.find(Pcapng::sideIsUdp(i.side) ? "UDP port" : "serial port /dev/pts/"),
                  std::string::npos)
            << i.description;
    }
    // Both arrays are indexed by link in the order flight, gimbal, tracker, and have to match the
    // ports set in describeSides().
    const uint16_t local[3] = {10000, 7870, 7860};
    const uint16_t remote[3] = {56000, 7690, 7690};
    // One counter per side and direction, at slot side * 2 + direction: side 4 with direction 1
    // uses slot 9.
    std::vector<int> next(Pcapng::kSideCount * 2, 0);
    uint64_t lastTime = 0;
    for (const CaptureFile::Packet& p : c.packets) {
        // Packets from different threads are interleaved in the file, yet their timestamps may
        // never go backwards.
        EXPECT_GE(p.timeUs, lastTime);
        lastTime = p.timeUs;
        const int side = c.interfaces[p.interfaceIndex].side;
        const uint8_t* data = c.data(p);
        size_t length = p.dataLength;
        // UDP sides are stored with IPv4 and UDP headers in front, serial sides as bare bytes.
        // Once the headers are taken off, both kinds hold one Payload and share the checks below.
        if (Pcapng::sideIsUdp(side)) {
            CaptureFile::Datagram d;
            ASSERT_TRUE(CaptureFile::udpPayload(data, length, d));
            // Sides come in pairs per link, so side / 2 is the link's index: sides 2 and 3 both
            // give 1, the gimbal.
            const int link = side / 2;
            // An inbound datagram travels from the remote port to the local one, an outbound one
            // the other way, so the expected ports swap with the flag.
            const bool in = (p.flags & Pcapng::kFlagDirectionMask) == Pcapng::kFlagInbound;
            EXPECT_EQ(d.sourcePort, in ? remote[link] : local[link]);
            EXPECT_EQ(d.destinationPort, in ? local[link] : remote[link]);
            EXPECT_EQ(d.source, Pcapng::kLoopback);
            data = d.payload;
            length = d.length;
        }
        ASSERT_EQ(length, sizeof(Payload));
        Payload q;
        std::memcpy(&q, data, sizeof q);
        EXPECT_EQ(q.side, side);
        EXPECT_EQ(p.flags & Pcapng::kFlagDirectionMask,
                  q.direction == Capture::In ? Pcapng::kFlagInbound : Pcapng::kFlagOutbound);
        // Each thread's records keep their order.
        EXPECT_EQ(q.index, next[side * 2 + q.direction]++);
    }
}

// libpcap reads pcapng sections whose interfaces share one link type: a
// recording of the UDP sides alone reads whole; in a recording of every side
// it stops at the first interface of another type, as it documents.
TEST(CaptureWriter, LibpcapReadsTheDatagrams)
{
    QTemporaryDir dir;
    describeSides();
    ASSERT_TRUE(Capture::start(optionsIn(dir.path(), QStringLiteral("udp"))));
    const uint8_t datagram[5] = {1, 2, 3, 4, 5};
    // 100 rounds over three links make the 300 packets counted below, with the direction
    // alternating from round to round.
    for (int i = 0; i < 100; ++i)
        for (Link link : {Link::Flight, Link::Gimbal, Link::Tracker})
            Capture::record(Capture::udpSide(link), i % 2 ? Capture::In : Capture::Out, datagram,
                            sizeof datagram);
    Capture::stop();
    const std::string path = Capture::files().front().toStdString();

    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* pcap = pcap_open_offline(path.c_str(), error);
    ASSERT_NE(pcap, nullptr) << error;
    // DLT_IPV4 means each packet starts at its IP header with no link layer in front, which is why
    // the protocol byte is looked up at a fixed offset from data[0].
    EXPECT_EQ(pcap_datalink(pcap), DLT_IPV4);
    int packets = 0;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    int rc;
    // pcap_next_ex returns 1 for each packet and PCAP_ERROR_BREAK at the end of a file. Checking
    // the last value after the loop tells a clean end from a parse error that cut the count short.
    while ((rc = pcap_next_ex(pcap, &header, &data)) == 1) {
        ++packets;
        EXPECT_EQ(header->caplen, Pcapng::kDatagramHeaders + sizeof datagram);
        EXPECT_EQ(data[Pcapng::kIpv4ProtocolOffset], Pcapng::kIpProtoUdp);
    }
    EXPECT_EQ(rc, PCAP_ERROR_BREAK) << pcap_geterr(pcap);
    EXPECT_EQ(packets, 300);
    pcap_close(pcap);
}

TEST(CaptureWriter, TsharkShowsEveryDatagramAsUdpOnItsPorts)
{
    // A non-zero status from the shell means tshark could not be run, and the test is skipped
    // rather than failed.
    if (std::system("tshark --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tshark is not installed";
    QTemporaryDir dir;
    describeSides();
    ASSERT_TRUE(Capture::start(optionsIn(dir.path(), QStringLiteral("tshark"))));
    recordFromThreads(50);
    Capture::stop();
    const QString path = Capture::files().front();
    const QString out = dir.filePath(QStringLiteral("fields.txt"));
    // Prints one line per packet with tab-separated columns; a field the packet lacks is left
    // empty. The output goes to a file because std::system returns only the exit status.
    const QString command = QStringLiteral("tshark -r '%1' -T fields -e frame.interface_name -e udp.srcport "
                                           "-e udp.dstport >'%2' 2>/dev/null")
                                .arg(path, out);
    ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int udp = 0, serial = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The newline after the last row leaves an empty piece when the text is split.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> cols = line.split('\t');
        ASSERT_GE(cols.size(), 1);
        const QByteArray name = cols[0];
        if (name.endsWith("-udp")) {
            ++udp;
            ASSERT_EQ(cols.size(), 3) << line.constData();
            // The direction is not known from these columns, so either order of the link's two
            // ports is accepted, but no other pair.
            const QByteArray ports = cols[1] + ">" + cols[2];
            if (name == "flight-udp")
                EXPECT_TRUE(ports == "56000>10000" || ports == "10000>56000") << ports.constData();
            else if (name == "gimbal-udp")
                EXPECT_TRUE(ports == "7690>7870" || ports == "7870>7690") << ports.constData();
            else
                EXPECT_TRUE(ports == "7690>7860" || ports == "7860>7690") << ports.constData();
        } else {
            ++serial;
            // A serial packet must not be taken for UDP: its port columns are empty or absent.
            EXPECT_TRUE(cols.size() < 2 || cols[1].isEmpty()) << line.constData();
        }
    }
    EXPECT_EQ(udp, 3 * 50 * 2);
    EXPECT_EQ(serial, 3 * 50 * 2);
}

TEST(CaptureWriter, FilesRotateBySizeAndEachStandsAlone)
{
    QTemporaryDir dir;
    describeSides();
    CaptureLog log;
    Capture::Options o = optionsIn(dir.path(), QStringLiteral("rot"));
    // The 2400 records carry 57,600 bytes of payload alone, over three times this limit before any
    // block headers, so several rotations are certain.
    o.maxFileBytes = 16 * 1024;
    ASSERT_TRUE(Capture::start(o));
    recordFromThreads(200);
    Capture::stop();
    const QStringList files = Capture::files();
    ASSERT_GE(files.size(), 5);
    size_t packets = 0;
    for (const QString& path : files) {
        // The limit is a ceiling: a file has to be closed before the block that would exceed it.
        EXPECT_LE(QFile(path).size(), o.maxFileBytes) << path.toStdString();
        const CaptureFile::Capture c = readBack(path);
        // Each file has its own section, so it can be read without the ones before it, and the
        // packets of all files together must add up with none lost at a rotation.
        EXPECT_EQ(c.sections, 1);
        EXPECT_FALSE(c.packets.empty());
        packets += c.packets.size();
    }
    EXPECT_EQ(packets, size_t(Pcapng::kSideCount * 200 * 2));
    EXPECT_EQ(files[1], dir.filePath(QStringLiteral("rot-002.pcapng")));
    // With five files that makes six lines: one start, four rotations and one close.
    EXPECT_EQ(log.lines(QtInfoMsg).size(), size_t(files.size() + 1));  // start, each rotation, close
    EXPECT_TRUE(log.lines(QtWarningMsg).empty());
}

// The next file of a rotation is /dev/full: the write fails with ENOSPC,
// the recording stops with one log line, and record() goes on returning at once.
TEST(CaptureWriter, AFailingWriteStopsTheRecordingWithOneLine)
{
    QTemporaryDir dir;
    CaptureLog log;
    // The link is planted under the name the recorder will give its second file, so opening that
    // file leads to the device. The first file, full-001, is an ordinary one.
    ASSERT_EQ(
        ::symlink("/dev/full", dir.filePath(QStringLiteral("full-002.pcapng")).toLocal8Bit().constData()), 0);
    Capture::Options o = optionsIn(dir.path(), QStringLiteral("full"));
    // 1200 records of 24 bytes are 28,800 bytes of payload, well past 8 KiB, so the second file is
    // certain to be reached.
    o.maxFileBytes = 8 * 1024;
    ASSERT_TRUE(Capture::start(o));
    recordFromThreads(100);
    // The failure need not have shown by the time the threads are joined, so this polls for up to
    // 200 x 5 ms, one second.
    for (int i = 0; i < 200 && Capture::isRecording(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Capture::isRecording());
    recordFromThreads(20);  // the links go on
    Capture::stop();
    const Capture::Stats s = Capture::stats();
    // The failed flag has to outlast stop(), so that a caller can still learn why the recording
    // ended.
    EXPECT_TRUE(s.failed);
    const auto warnings = log.lines(QtWarningMsg);
    // Neither the records made after the failure nor stop() may add a second warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("capture stopped: cannot write"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("No space left on device"), std::string::npos) << warnings[0];
    // What came before the failure is a whole capture.
    const CaptureFile::Capture c = readBack(dir.filePath(QStringLiteral("full-001.pcapng")));
    EXPECT_FALSE(c.packets.empty());
}

// A real full file system: a 64 KiB tmpfs (needs the right to mount).
TEST(CaptureWriter, AFullFileSystemStopsTheRecording)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = dir.path().toLocal8Bit();
    // Mounting over the temporary folder makes the recorder's directory a 64 KiB disk of its own.
    // Without the right to mount, the test is skipped.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    CaptureLog log;
    {
        Capture::Options o = optionsIn(dir.path(), QStringLiteral("tmpfs"));
        // Two files of 24 KiB fit in 64 KiB but a third does not, so the disk fills in the third
        // file at the latest.
        o.maxFileBytes = 24 * 1024;
        EXPECT_TRUE(Capture::start(o));
        // A round adds 600 records, or 14,400 bytes of payload. Five rounds already exceed the
        // disk, so twenty leave a wide margin, and the loop ends early once the recording has
        // stopped.
        for (int round = 0; round < 20 && Capture::isRecording(); ++round)
            recordFromThreads(50);
        EXPECT_FALSE(Capture::isRecording());
        Capture::stop();
        EXPECT_TRUE(Capture::stats().failed);
        const auto warnings = log.lines(QtWarningMsg);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("No space left on device"), std::string::npos) << warnings[0];
        for (const QString& path : Capture::files()) {
            CaptureFile::Capture c;
            std::string error;
            // The file cut by the full disk ends in a block cut short.
            if (!CaptureFile::readFile(path.toStdString(), c, error)) {
                EXPECT_NE(error.find("truncated"), std::string::npos) << error;
            }
        }
    }
    ::umount(mountPoint.constData());
}

TEST(CaptureWriter, AFullQueueDropsAndCountsWithoutWaiting)
{
    QTemporaryDir dir;
    CaptureLog log;
    Capture::Options o = optionsIn(dir.path(), QStringLiteral("drop"));
    // The queue holds 16 records and is drained every 300 ms, so the loop of 200 calls is over
    // before the first drain and at least 184 records are dropped.
    o.queueRecords = 16;
    o.drainPeriodMs = 300;
    ASSERT_TRUE(Capture::start(o));
    const uint8_t bytes[8] = {};
    for (int i = 0; i < 200; ++i)
        Capture::record(Capture::serialSide(Link::Flight), Capture::In, bytes, sizeof bytes);
    Capture::stop();
    const Capture::Stats s = Capture::stats();
    EXPECT_GE(s.dropped, 200u - 16u);
    // Each call is counted exactly once, either as recorded or as dropped.
    EXPECT_EQ(s.recorded + s.dropped, 200u);
    const auto warnings = log.lines(QtWarningMsg);
    // The many drops give one log line between them, not one each.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("capture queue full"), std::string::npos) << warnings[0];
    const CaptureFile::Capture c = readBack(Capture::files().front());
    // The loss is also noted in the file itself, so whoever reads the capture later learns that it
    // has gaps.
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_NE(c.warnings[0].find("records dropped while recording"), std::string::npos) << c.warnings[0];
}

TEST(CaptureWriter, AFolderThatCannotBeMadeIsReportedAtStart)
{
    CaptureLog log;
    // Directories cannot be created under /proc even by root, so start() fails whatever rights the
    // test runs with.
    Capture::Options o = optionsIn(QStringLiteral("/proc/no/such/folder"), QStringLiteral("x"));
    EXPECT_FALSE(Capture::start(o));
    EXPECT_FALSE(Capture::isRecording());
    EXPECT_EQ(log.lines(QtWarningMsg).size(), 1u);
}

}  // namespace
