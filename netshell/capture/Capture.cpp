/*
 * Records the traffic of the links into pcapng files while keeping disk work off the link threads.
 * record() copies bytes into a CaptureQueue; a Writer thread drains it, builds blocks in memory,
 * writes them and moves to a new file at the size limit. One Recorder holds the shared state:
 * start(), stop(), stats() and files() take its control mutex, while record() relies on atomics.
 * The first file must be open before recording is switched on, and stopping switches it off before
 * the writer empties the queue and closes the file.
 */
#include "Capture.h"

#include "CaptureQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcCapture, "tolvo.capture")

namespace Capture {

namespace {

using Pcapng::kSideCount;

// Monotonic time for stamping records, so a change of the system clock during a recording cannot
// disturb their order or spacing. Writer::toWall() turns it into calendar time.
uint64_t steadyUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t wallUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

const char* linkName(int side)
{
    switch (Pcapng::linkOfSide(side)) {
    case Link::Flight:
        return "flight";
    case Link::Gimbal:
        return "gimbal";
    case Link::Tracker:
        return "tracker";
    }
    return "unknown";
}

std::string defaultDescription(int side)
{
    return std::string(linkName(side)) + (Pcapng::sideIsUdp(side) ? " link, UDP side" : " link, serial side");
}

// The highest byte comes first: 0x7F000001 gives 127.0.0.1.
QString dotted(uint32_t ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip >> 24)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg(ip & 0xFF);
}

bool validSide(int side)
{
    return side >= 0 && side < kSideCount;
}

// What the writer needs of one side besides its records.
struct SideInfo
{
    std::mutex mutex;
    std::string description;
    // Raised with each new description. The writer compares it, without taking the mutex, with the
    // value it last wrote, and so learns that the side needs a new interface block.
    std::atomic<uint32_t> generation{0};
};

// start() creates it and calls openFirst() on the calling thread; from then on run() owns the
// file, the buffer and the per-file state, which therefore need no lock. The atomics, the list of
// names and stopRequested are what other threads touch.
class Writer
{
public:
    Writer(const Options& o, CaptureQueue* q, std::array<std::atomic<uint64_t>, kSideCount>* sideDrops,
           std::array<SideInfo, kSideCount>* sides);
    ~Writer();

    bool openFirst();
    void run();
    void requestStop();

    std::atomic<uint64_t> recorded{0};
    std::atomic<uint64_t> bytes{0};
    std::atomic<int> fileCount{0};
    std::atomic<bool> failed{false};
    QStringList names() const;

private:
    void drain();
    void appendRecord(const CaptureQueue::Record& r);
    void appendInterface(int side);
    void appendStatistics();
    bool openFile();
    void closeFile();
    bool flushBuffer();
    void fail(const QString& reason);
    uint64_t toWall(uint64_t steady) const;

    Options options;
    CaptureQueue* queue;
    std::array<std::atomic<uint64_t>, kSideCount>* sideDrops;
    std::array<SideInfo, kSideCount>* sides;

    QFile file;
    std::vector<uint8_t> buffer;
    qint64 fileBytes = 0;
    int interfaces = 0;
    // Maps a side to its interface number in the current file, -1 while it has none.
    // sideOfInterface is the reverse.
    std::array<int, kSideCount> interfaceOf{};
    std::array<uint32_t, kSideCount> generationWritten{};
    std::vector<int> sideOfInterface;
    std::array<uint64_t, kSideCount> sideRecords{};
    uint64_t packetsInFile = 0;
    uint16_t ipId = 0;
    uint64_t steadyBase = 0;
    uint64_t wallBase = 0;
    uint64_t lastTimestamp = 0;
    QString base;

    mutable std::mutex namesMutex;
    QStringList written;

    bool stopRequested = false;  // under the recorder's wakeMutex
};

struct Recorder
{
    std::atomic<bool> on{false};
    std::atomic<CaptureQueue*> queue{nullptr};
    // The writer sleeps while the queue is empty; the first record after
    // wakes it (one notify per sleep, not per record).
    std::atomic<bool> writerIdle{false};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<uint64_t> dropped{0};
    std::array<std::atomic<uint64_t>, kSideCount> sideDrops{};
    // Both ports share one word so that a reader gets a matching pair: local 5000 and remote 6000
    // are stored as 0x13881770.
    std::array<std::atomic<uint32_t>, kSideCount> ports{};  // local << 16 | remote
    std::array<std::atomic<uint32_t>, kSideCount> remoteIp{};
    std::array<SideInfo, kSideCount> sides;

    std::mutex control;  // start, stop, stats
    // Replaced queues are kept, since a link thread may still be inside record() with the old
    // pointer.
    std::vector<std::unique_ptr<CaptureQueue>> queues;
    std::unique_ptr<Writer> writer;
    std::thread thread;
    Stats last;
    QStringList lastFiles;
};

Recorder& recorder()
{
    static Recorder* r = new Recorder;  // never destroyed: link threads may outlive main
    return *r;
}

Writer::Writer(const Options& o, CaptureQueue* q, std::array<std::atomic<uint64_t>, kSideCount>* drops,
               std::array<SideInfo, kSideCount>* s)
    : options(o)
    , queue(q)
    , sideDrops(drops)
    , sides(s)
{
    steadyBase = steadyUs();
    wallBase = wallUs();
    base = options.baseName.isEmpty()
               ? QStringLiteral("tolvo-") +
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
               : options.baseName;
    buffer.reserve(64 * 1024);
}

Writer::~Writer()
{
    if (file.isOpen())
        file.close();
}

QStringList Writer::names() const
{
    std::lock_guard<std::mutex> lock(namesMutex);
    return written;
}

// Adds the steady time passed since construction to the wall time taken then. With a steadyBase of
// 5000000, a record at 5250000 lands 250000 microseconds after wallBase. A record older than the
// base gets wallBase itself, because the unsigned difference would wrap.
uint64_t Writer::toWall(uint64_t steady) const
{
    const uint64_t t = wallBase + (steady > steadyBase ? steady - steadyBase : 0);
    return t;
}

bool Writer::openFirst()
{
    if (!QDir().mkpath(options.directory)) {
        qCWarning(lcCapture) << "capture not started: cannot create the folder" << options.directory;
        return false;
    }
    return openFile();
}

// Flushes the section header at once, so a disk that takes no data makes start() fail here and not
// at the first record.
bool Writer::openFile()
{
    const QString name =
        QDir(options.directory)
            .filePath(base + QStringLiteral("-%1.pcapng").arg(fileCount + 1, 3, 10, QLatin1Char('0')));
    file.setFileName(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(QStringLiteral("cannot create %1: %2").arg(name, file.errorString()));
        return false;
    }
    fileCount.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(namesMutex);
        written << name;
    }
    fileBytes = 0;
    interfaces = 0;
    // Interface numbers begin at 0 again in a new file, and a side is described anew at its first
    // record there. The record totals and lastTimestamp are not reset; they run on across files.
    interfaceOf.fill(-1);
    sideOfInterface.clear();
    packetsInFile = 0;

    Pcapng::BlockBuilder shb(buffer, Pcapng::kSectionHeader);
    shb.u32(Pcapng::kByteOrderMagic);
    shb.u16(Pcapng::kMajorVersion);
    shb.u16(Pcapng::kMinorVersion);
    shb.u64(~0ull);  // section length not given
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("TolvoConsole")
                                                                      : QCoreApplication::applicationName();
    shb.option(Pcapng::kShbUserAppl, app.toStdString());
    shb.option(Pcapng::kShbOs, QSysInfo::prettyProductName().toStdString());
    shb.endOptions();
    shb.finish();
    return flushBuffer();
}

void Writer::appendInterface(int side)
{
    std::string description;
    {
        SideInfo& info = (*sides)[side];
        std::lock_guard<std::mutex> lock(info.mutex);
        description = info.description.empty() ? defaultDescription(side) : info.description;
        // Text and generation are taken under one lock so that they belong together. A change
        // after this point leaves the two generations unequal, and the side's next record brings
        // another interface.
        generationWritten[side] = info.generation.load();
    }
    Pcapng::BlockBuilder idb(buffer, Pcapng::kInterfaceDescription);
    idb.u16(Pcapng::linkTypeOf(side));
    idb.u16(0);
    idb.u32(Pcapng::kSnapLen);
    idb.option(Pcapng::kIfName, std::string(Pcapng::sideName(side)));
    idb.option(Pcapng::kIfDescription, description);
    const uint8_t resolution = Pcapng::kTsResolMicro;
    idb.option(Pcapng::kIfTsResol, &resolution, 1);
    idb.endOptions();
    idb.finish();
    // Packets refer to an interface by its position in the file, so this counter must advance once
    // per description block.
    interfaceOf[side] = interfaces++;
    sideOfInterface.push_back(side);
}

void Writer::appendRecord(const CaptureQueue::Record& r)
{
    const int side = r.side;
    if (!validSide(side))
        return;
    const bool udp = Pcapng::sideIsUdp(side);
    const size_t packetLength = r.length + (udp ? Pcapng::kDatagramHeaders : 0);
    // The size the block will take: the data padded to a multiple of four (5 becomes 8), then the
    // flags option, the end of options and the closing length.
    const size_t epbSize = Pcapng::kEpbDataOffset + ((packetLength + 3) & ~size_t(3)) + 8 + 4 + 4;
    // fileBytes covers only what was flushed, so the waiting buffer is added. The packet test lets
    // a file take at least one packet before it is replaced; without it, a limit smaller than one
    // record would leave the first file with no packets.
    if (packetsInFile > 0 && fileBytes + qint64(buffer.size() + epbSize + 1024) > options.maxFileBytes) {
        if (!flushBuffer())
            return;
        closeFile();
        if (!openFile())
            return;
        qCInfo(lcCapture) << "capture continues in" << file.fileName();
    }
    if (interfaceOf[side] < 0 || generationWritten[side] != (*sides)[side].generation.load())
        appendInterface(side);

    uint8_t packet[Pcapng::kDatagramHeaders + CaptureQueue::kPayload];
    const uint8_t* data = r.data;
    // A UDP side is stored with address and port headers built here, the peer being the source of
    // incoming data. A serial side is stored as bare bytes. A peer address of 0 is written as
    // loopback.
    if (udp) {
        std::memcpy(packet + Pcapng::kDatagramHeaders, r.data, r.length);
        const uint32_t local = Pcapng::kLoopback;
        const uint32_t remote = r.remoteIpv4 ? r.remoteIpv4 : Pcapng::kLoopback;
        if (r.direction == In)
            Pcapng::writeDatagramHeaders(packet, remote, r.remotePort, local, r.localPort, r.length, ipId++);
        else
            Pcapng::writeDatagramHeaders(packet, local, r.localPort, remote, r.remotePort, r.length, ipId++);
        data = packet;
    }
    // Time stamps never go backwards within a file, whatever order two
    // threads claimed their slots in.
    uint64_t t = toWall(r.steadyUs);
    // A record stamped 990 that follows one stamped 1000 is written as 1000.
    if (t < lastTimestamp)
        t = lastTimestamp;
    lastTimestamp = t;

    Pcapng::BlockBuilder epb(buffer, Pcapng::kEnhancedPacket);
    epb.u32(static_cast<uint32_t>(interfaceOf[side]));
    epb.timestamp(t);
    // Captured and original length are equal, since record() splits long data and does not cut it.
    epb.u32(static_cast<uint32_t>(packetLength));
    epb.u32(static_cast<uint32_t>(packetLength));
    epb.bytes(data, packetLength);
    epb.pad();
    epb.optionU32(Pcapng::kEpbFlags, r.direction == In ? Pcapng::kFlagInbound : Pcapng::kFlagOutbound);
    epb.endOptions();
    epb.finish();
    ++packetsInFile;
    ++sideRecords[side];
    recorded.fetch_add(1, std::memory_order_relaxed);
}

void Writer::appendStatistics()
{
    const uint64_t now = toWall(steadyUs());
    for (int i = 0; i < interfaces; ++i) {
        const int side = sideOfInterface[i];
        // Only the latest interface of a side carries its totals.
        if (interfaceOf[side] != i)
            continue;
        Pcapng::BlockBuilder isb(buffer, Pcapng::kInterfaceStatistics);
        isb.u32(static_cast<uint32_t>(i));
        isb.timestamp(now < lastTimestamp ? lastTimestamp : now);
        // Counts from the start of the recording, so the numbers in a later file include the
        // records of earlier ones.
        isb.optionU64(Pcapng::kIsbIfRecv, sideRecords[side]);
        isb.optionU64(Pcapng::kIsbIfDrop, (*sideDrops)[side].load());
        isb.endOptions();
        isb.finish();
    }
}

// The statistics go in last, when the counts for this file are settled. After fail() the file is
// already closed, and nothing is added.
void Writer::closeFile()
{
    if (!file.isOpen())
        return;
    appendStatistics();
    flushBuffer();
    file.close();
}

// Leaves the buffer empty whatever the result: after a failure the unwritten blocks are gone and
// are not tried again.
bool Writer::flushBuffer()
{
    if (buffer.empty())
        return true;
    if (!file.isOpen()) {
        buffer.clear();
        return false;
    }
    // A short write (the disk filled up under it) is followed by one that
    // fails with the reason.
    const char* data = reinterpret_cast<const char*>(buffer.data());
    qint64 n = 0;
    while (n < qint64(buffer.size())) {
        const qint64 w = file.write(data + n, qint64(buffer.size()) - n);
        if (w <= 0)
            break;
        n += w;
    }
    if (n != qint64(buffer.size())) {
        buffer.clear();
        fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    fileBytes += n;
    bytes.fetch_add(quint64(n), std::memory_order_relaxed);
    buffer.clear();
    return true;
}

// Switches recording off for the link threads and warns only the first time. It must not take the
// control lock: start() holds that while opening the first file, and stopLocked() is called with
// it held while it waits for the writer thread.
void Writer::fail(const QString& reason)
{
    Recorder& rec = recorder();
    rec.on.store(false, std::memory_order_release);
    if (!failed.exchange(true))
        qCWarning(lcCapture).noquote() << "capture stopped:" << reason << "- the links go on unrecorded";
    if (file.isOpen())
        file.close();
}

// A record is read in place, so its slot goes back to the queue only after appendRecord() is done
// with it. Flushing above 48 KB stops the buffer from growing with the backlog, and the last flush
// leaves nothing in memory while the writer sleeps.
void Writer::drain()
{
    while (!failed.load()) {
        const CaptureQueue::Record* r = queue->front();
        if (!r)
            break;
        appendRecord(*r);
        queue->release();
        if (buffer.size() > 48 * 1024 && !flushBuffer())
            break;
    }
    if (!failed.load())
        flushBuffer();
}

void Writer::run()
{
    Recorder& rec = recorder();
    uint64_t droppedSeen = 0;  // start() cleared the count
    // Two seconds in the past, so the first loss is reported at once. Later reports come at least
    // a second apart, except for the one made when stopping.
    auto lastReport = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    for (;;) {
        bool stopping;
        {
            // A batch: what comes within one drain period is written at once.
            std::unique_lock<std::mutex> lock(rec.wakeMutex);
            // Only a stop request ends this wait early; newly queued records let the period run
            // out.
            rec.wake.wait_for(lock, std::chrono::milliseconds(options.drainPeriodMs),
                              [this] { return stopRequested; });
            // Read before the drain, so a stop still lets the records already queued reach the
            // file before it is closed.
            stopping = stopRequested;
        }
        if (failed.load()) {
            // Nothing more can be written, so the thread just waits for stopLocked() to ask for
            // its end and join it.
            std::unique_lock<std::mutex> lock(rec.wakeMutex);
            rec.wake.wait(lock, [this] { return stopRequested; });
            return;
        }
        drain();
        const uint64_t dropped = rec.dropped.load();
        const auto now = std::chrono::steady_clock::now();
        if (dropped != droppedSeen && (stopping || now - lastReport >= std::chrono::seconds(1))) {
            qCWarning(lcCapture) << "capture queue full:" << (dropped - droppedSeen) << "records dropped,"
                                 << dropped << "in all";
            droppedSeen = dropped;
            lastReport = now;
        }
        if (stopping) {
            closeFile();
            return;
        }
        // Nothing queued: sleep until a record comes (a notify lost to the
        // race between the check and the wait costs at most a second).
        rec.writerIdle.store(true);
        if (!queue->front()) {
            std::unique_lock<std::mutex> lock(rec.wakeMutex);
            rec.wake.wait_for(lock, std::chrono::seconds(1),
                              [this, &rec] { return stopRequested || !rec.writerIdle.load(); });
        }
        rec.writerIdle.store(false);
    }
}

void Writer::requestStop()
{
    Recorder& rec = recorder();
    {
        std::lock_guard<std::mutex> lock(rec.wakeMutex);
        // Set under the mutex so that it cannot fall between the writer's test of the flag and its
        // sleep, where the notify would be missed.
        stopRequested = true;
    }
    rec.wake.notify_all();
}

// With the control lock held.
void stopLocked(Recorder& rec)
{
    if (!rec.writer)
        return;
    rec.on.store(false, std::memory_order_release);
    rec.writer->requestStop();
    // The thread uses the writer through a plain pointer, so it must have ended before the writer
    // is deleted. Joining first also makes the writer's counters and file names final for the
    // copies below.
    if (rec.thread.joinable())
        rec.thread.join();
    Stats s;
    s.recorded = rec.writer->recorded.load();
    s.dropped = rec.dropped.load();
    s.bytes = rec.writer->bytes.load();
    s.files = rec.writer->fileCount.load();
    s.failed = rec.writer->failed.load();
    rec.last = s;
    rec.lastFiles = rec.writer->names();
    rec.writer.reset();
    qCInfo(lcCapture).noquote() << QStringLiteral(
                                       "capture closed: %1 records, %2 bytes in %3 file(s), %4 dropped%5")
                                       .arg(s.recorded)
                                       .arg(s.bytes)
                                       .arg(s.files)
                                       .arg(s.dropped)
                                       .arg(s.failed ? QStringLiteral(", stopped by a write failure")
                                                     : QString());
}

}  // namespace

bool start(const Options& options)
{
    Recorder& rec = recorder();
    std::lock_guard<std::mutex> lock(rec.control);
    // Joining the old writer leaves this thread as the queue's only reader, so the leftovers can
    // be released below without two threads taking the same record.
    stopLocked(rec);

    CaptureQueue* q = rec.queue.load();
    const size_t wanted = size_t(options.queueRecords > 16 ? options.queueRecords : 16);
    // A queue is reused if its capacity is at least the wanted size and less than twice that. For
    // 1000 wanted records, 1024 is kept, while 512 or 2048 is replaced.
    if (!q || q->capacity() < wanted || q->capacity() >= 2 * wanted) {
        rec.queues.emplace_back(new CaptureQueue(wanted));
        q = rec.queues.back().get();
        rec.queue.store(q, std::memory_order_release);
    }
    // What a previous recording left behind belongs to it.
    while (q->front())
        q->release();
    rec.dropped.store(0);
    for (auto& d : rec.sideDrops)
        d.store(0);

    rec.writer.reset(new Writer(options, q, &rec.sideDrops, &rec.sides));
    if (!rec.writer->openFirst()) {
        rec.last = Stats{};
        // A folder that cannot be created does not go through fail(), so the flag is set here for
        // either cause.
        rec.last.failed = true;
        rec.lastFiles = rec.writer->names();
        rec.writer.reset();
        return false;
    }
    qCInfo(lcCapture) << "recording the links to" << rec.writer->names().value(0);
    Writer* w = rec.writer.get();
    rec.thread = std::thread([w] { w->run(); });
    // Comes last, so that the file, the cleared counters and the thread exist before a link thread
    // queues anything. The release pairs with the acquire in record().
    rec.on.store(true, std::memory_order_release);
    return true;
}

void stop()
{
    Recorder& rec = recorder();
    std::lock_guard<std::mutex> lock(rec.control);
    stopLocked(rec);
}

// Also turns false after a write failure, before anyone has called stop().
bool isRecording()
{
    return recorder().on.load(std::memory_order_acquire);
}

// The counters of a running recording are read one after another, so they can be a few records
// apart. After a stop the saved totals are returned until the next start.
Stats stats()
{
    Recorder& rec = recorder();
    std::lock_guard<std::mutex> lock(rec.control);
    if (!rec.writer)
        return rec.last;
    Stats s;
    s.recorded = rec.writer->recorded.load();
    s.dropped = rec.dropped.load();
    s.bytes = rec.writer->bytes.load();
    s.files = rec.writer->fileCount.load();
    s.failed = rec.writer->failed.load();
    return s;
}

// During a recording the list includes the file still being written.
QStringList files()
{
    Recorder& rec = recorder();
    std::lock_guard<std::mutex> lock(rec.control);
    return rec.writer ? rec.writer->names() : rec.lastFiles;
}

// Takes none of the Recorder's locks, so a link thread does not wait here for start(), stop() or a
// disk write. Data longer than kPayload is split: 2 * kPayload + 1 bytes become three records with
// the same time stamp, and each is queued or counted as dropped by itself.
void record(int side, Direction direction, const void* data, int length)
{
    Recorder& rec = recorder();
    if (!rec.on.load(std::memory_order_acquire))
        return;
    if (!validSide(side) || length <= 0 || !data)
        return;
    CaptureQueue* q = rec.queue.load(std::memory_order_acquire);
    const uint64_t now = steadyUs();
    const uint32_t ports = rec.ports[side].load(std::memory_order_relaxed);
    const uint32_t ip = rec.remoteIp[side].load(std::memory_order_relaxed);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const int n = length > int(CaptureQueue::kPayload) ? int(CaptureQueue::kPayload) : length;
        const bool queued = q->push([&](CaptureQueue::Record& r) {
            r.steadyUs = now;
            r.remoteIpv4 = ip;
            r.localPort = static_cast<uint16_t>(ports >> 16);
            r.remotePort = static_cast<uint16_t>(ports);
            r.side = static_cast<uint8_t>(side);
            r.direction = direction;
            r.length = static_cast<uint16_t>(n);
            std::memcpy(r.data, bytes, size_t(n));
        });
        if (!queued) {
            rec.dropped.fetch_add(1, std::memory_order_relaxed);
            rec.sideDrops[side].fetch_add(1, std::memory_order_relaxed);
        } else if (rec.writerIdle.load() && rec.writerIdle.exchange(false)) {
            // The load before the exchange spares the usual case a write to the shared flag; the
            // exchange lets just one thread send the notify.
            rec.wake.notify_one();
        }
        bytes += n;
        length -= n;
    }
}

// The description lives in the Recorder, so it can be set before start() and carries over to later
// recordings.
void setSerialPort(int side, const QString& portName, int baudRate)
{
    if (!validSide(side))
        return;
    SideInfo& info = recorder().sides[side];
    std::lock_guard<std::mutex> lock(info.mutex);
    info.description = QStringLiteral("%1 link, serial port %2 at %3 baud")
                           .arg(QLatin1String(linkName(side)), portName)
                           .arg(baudRate)
                           .toStdString();
    // Raised while the mutex is held, so the writer cannot copy the new text together with the old
    // number and then describe the side twice.
    info.generation.fetch_add(1);
}

void setUdpEndpoint(int side, quint16 localPort, quint32 remoteIpv4, quint16 remotePort)
{
    if (!validSide(side))
        return;
    Recorder& rec = recorder();
    // Applies to records queued from now on; those already in the queue keep the endpoint copied
    // into them.
    rec.ports[side].store(uint32_t(localPort) << 16 | remotePort, std::memory_order_relaxed);
    rec.remoteIp[side].store(remoteIpv4, std::memory_order_relaxed);
    SideInfo& info = rec.sides[side];
    std::lock_guard<std::mutex> lock(info.mutex);
    info.description = QStringLiteral("%1 link, UDP port %2, peer %3:%4")
                           .arg(QLatin1String(linkName(side)))
                           .arg(localPort)
                           .arg(dotted(remoteIpv4 ? remoteIpv4 : Pcapng::kLoopback))
                           .arg(remotePort)
                           .toStdString();
    info.generation.fetch_add(1);
}

}  // namespace Capture
