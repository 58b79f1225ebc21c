#include "PortHandler.h"

#include "Capture.h"
#include "ConnectHelper.h"
#include "DueTimer.h"
#include "FdWatch.h"
#include "wire/Frame.h"
#include "FrameQueue.h"
#include "QNProtocolBase.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcSerial, "tolvo.link.serial")

namespace {

// Item ids of the gimbal line; a port carrying them is not the FCS link.
bool isGimbalLineItem(uchar id)
{
    return id == 0x01 || id == 0x40 || id == 0x60;
}

qint64 nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PortHandler::PortHandler() = default;

PortHandler::~PortHandler()
{
    shutDown();
    setQueues(nullptr, nullptr);
    delete writeTimer;
    delete parser;
    delete writeBlock;
    delete port;
}

void PortHandler::shutDown()
{
    if (ownThread) {
        ownThread->post([this] { closePort(); });
        ownThread.reset();  // ends after the close
        linkThread = nullptr;
    } else if (linkThread && linkThread->isCurrent() && port) {
        closePort();
    }
}

void PortHandler::attach(LinkThread* thread)
{
    if (linkThread || !thread)
        return;
    linkThread = thread;
    moveToThread(thread);
}

void PortHandler::open(const QString& portName, int baudRate, ConnectHelper* c)
{
    if (c) {
        const auto unique = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(this, SIGNAL(openPortResult(bool)), static_cast<QObject*>(c), SLOT(onOpenPortResult(bool)),
                unique);
        // Connected here rather than on the thread, so a close requested
        // before the thread has started is not lost.
        connect(static_cast<QObject*>(c), SIGNAL(closePortConnect()), this, SLOT(onClosePort()),
                Qt::UniqueConnection);
        connect(this, SIGNAL(portLost()), static_cast<QObject*>(c), SLOT(onPortLost()), unique);
    }
    if (opening || portOpen) {
        qCDebug(lcSerial) << "open refused, handler already open on" << name;
        emit openPortResult(false);
        return;
    }
    name = portName;
    baud = baudRate;
    if (!linkThread) {
        ownThread = std::make_unique<LinkThread>(QStringLiteral("PortHandler"));
        attach(ownThread.get());
    }
    opening = true;
    // After a close still to be done on the thread: nobody waits.
    linkThread->post([this] { run(); });
}

void PortHandler::run()
{
    if (!opening)
        return;  // closed before the thread came to it
    port = new QSerialPort;
    port->setPortName(name);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        qCDebug(lcSerial) << "cannot open" << name << port->errorString();
        delete port;
        port = nullptr;
        portOpen = false;
        opening = false;
        emit openPortResult(false);
        return;
    }
    port->setBaudRate(baud, QSerialPort::AllDirections);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);

    parser = new QNProtocolBase;
    parser->setListener(this);
    writeBlock = new Block{};
    blockWaiting = false;
    wroteOnce = false;
    writeTimer = new DueTimer([this] { writeData(); });
    connect(port, SIGNAL(readyRead()), this, SLOT(readData()));
    errorsInARow = 0;
    connect(port, &QSerialPort::readyRead, this, [this] { errorsInARow = 0; });
    connect(port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onPortError(e); });

#ifdef Q_OS_UNIX
    portFd = int(port->handle());
#endif
    portBuffered = false;
    takeOverReading();
    portOpen = true;
    opening = false;
    qCDebug(lcSerial) << "opened" << name << "at" << baud;
    Capture::setSerialPort(recordedSide(), name, baud);
    emit openPortResult(true);
    // Blocks queued before the port opened.
    wakeWriter();
}

void PortHandler::readData()
{
    if (!port)
        return;
    // Read on in 256-byte steps: the port reports new bytes only once, so
    // whatever is left behind would wait for the device's next bytes.
    while (port && port->bytesAvailable() > 0) {
        const qint64 n = port->read(reinterpret_cast<char*>(readBuffer), kReadChunk);
        if (n <= 0)
            break;
        takeBytes(readBuffer, int(n));
    }
}

void PortHandler::takeBytes(const uchar* data, int length)
{
    Capture::record(recordedSide(), Capture::In, data, length);
    if (parser)
        parser->feed(data, static_cast<unsigned>(length));
}

// On Linux the link's loop reads the port's descriptor itself, one read(2)
// per wake-up into our buffer, and the port's own read notifier (its child)
// stays off. Where the port has no such notifier nothing changes: the port
// reads and reports readyRead as before.
void PortHandler::takeOverReading()
{
#ifdef Q_OS_LINUX
    QSocketNotifier* own = nullptr;
    for (QSocketNotifier* n : port->findChildren<QSocketNotifier*>()) {
        if (n->type() == QSocketNotifier::Read && n->socket() == portFd) {
            if (own)
                return;
            own = n;
        }
    }
    if (!own || portFd < 0)
        return;
    own->setEnabled(false);
    directRead = new FdWatch(portFd, [this] { readDirect(); });
#endif
}

void PortHandler::readDirect()
{
#ifdef Q_OS_UNIX
    for (;;) {
        const ssize_t n = ::read(portFd, readBuffer, sizeof readBuffer);
        if (n > 0) {
            errorsInARow = 0;
            // The parser takes at most 256 bytes at a time.
            for (ssize_t at = 0; at < n && directRead; at += kReadChunk)
                takeBytes(readBuffer + at, int(std::min<ssize_t>(kReadChunk, n - at)));
            if (!directRead || size_t(n) < sizeof readBuffer)
                return;  // closed meanwhile, or nothing more waits
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of input (a hang-up) or a failing device, named as the port would.
        const bool resource = n < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF);
        directReadError =
            n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("end of input");
        onPortError(resource ? QSerialPort::ResourceError : QSerialPort::ReadError);
        return;
    }
#endif
}

bool PortHandler::itemsFitFrame(const uchar* frame, int frameLen)
{
    const uchar* itemsEnd = frame + frameLen - FrameWire::kCrcSize;
    const int count = countItems(frame);
    for (int index = 0; index < count; ++index) {
        uchar len = 0;
        const uchar* item = getItem(frame, static_cast<uchar>(index), &len);
        if (!item)
            return false;
        // A gimbal-line id marks the port even on an item that overruns.
        if (item < itemsEnd && isGimbalLineItem(item[FrameWire::kItemIdOffset]))
            foreignSeen = true;
        const int size = index == 0 ? len + FrameWire::kItemHeaderSize : len;
        if (item + size > itemsEnd)
            return false;
    }
    return true;
}

void PortHandler::onFrame(bool valid, uchar* frame, int frameLen)
{
    if (!valid || foreignSeen)
        return;
    // An empty frame still has its length byte where item 0 would start;
    // it carries nothing to walk.
    const bool empty = frameLen <= FrameWire::kMinFrameSize;
    if (!empty && !itemsFitFrame(frame, frameLen))
        return;
    if (foreignSeen) {
        qCDebug(lcSerial) << "gimbal-line items on" << name << "- relay stopped for this connection";
        return;
    }
    frameCount.fetch_add(1, std::memory_order_relaxed);
    pushFromSerial(frame, frameLen);
}

int PortHandler::pushFromSerial(const void* data, int length)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return fromSerial ? fromSerial->push(data, length) : -1;
}

bool PortHandler::isLinked() const
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return fromSerial != nullptr;
}

// The UDP side's push: on the link's thread the block is written in the same
// pass; from another thread, one queued call to writeData at a time.
void PortHandler::wakeWriter()
{
    if (linkThread && linkThread->isCurrent()) {
        writeData();
        return;
    }
    if (!writeWakePending.exchange(true))
        QMetaObject::invokeMethod(this, "writeData", Qt::QueuedConnection);
}

void PortHandler::writeData()
{
    writeWakePending = false;
    if (!port || !writeBlock)
        return;
    for (;;) {
        if (!blockWaiting) {
            std::shared_ptr<FrameQueue> q;
            {
                std::lock_guard<std::mutex> lock(queueMutex);
                q = toSerial;
            }
            // Nothing waits: no timer runs until the next push wakes us.
            if (!q || q->pop(writeBlock) != 0)
                return;
            if (writeBlock->length == 0)
                continue;
            blockWaiting = true;
        }
        const qint64 now = nowUs();
        const qint64 early = wroteOnce ? lastWriteUs + kWritePeriodUs - now : 0;
        if (early > 0) {
            if (!writeTimer->isActive())
                writeTimer->startAt(lastWriteUs + kWritePeriodUs);
            return;
        }
        blockWaiting = false;
        wroteOnce = true;
        lastWriteUs = now;
        writeToPort(reinterpret_cast<const char*>(writeBlock->data), writeBlock->length);
        if (!portOpen)
            return;  // the port failed while writing
    }
}

// The one place a block is written to the port. With nothing pending there
// it goes in one call; what the device does not take now, and every block
// behind others still pending, waits in the port's own buffer.
void PortHandler::writeToPort(const char* data, int length)
{
    qint64 done = 0;
#ifdef Q_OS_UNIX
    // The port's own buffer is asked only after it was used.
    if (portBuffered && port->bytesToWrite() == 0)
        portBuffered = false;
    if (!portBuffered) {
        const ssize_t n = ::write(portFd, data, size_t(length));
        if (n == length) {
            Capture::record(recordedSide(), Capture::Out, data, length);
            return;
        }
        if (n > 0)
            done = n;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            done = -1;
    }
#endif
    while (done >= 0 && done < length) {
        portBuffered = true;
        const qint64 n = port->write(data + done, length - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done > 0)
        Capture::record(recordedSide(), Capture::Out, data, int(done));
    if (done < length) {
        // Dropped once; the next block goes on.
        if (refusedWrites++ % 1000 == 0)
            qCDebug(lcSerial) << "write refused on" << name << port->errorString() << "- block dropped, total"
                              << refusedWrites;
    }
}

// Whether the open port's device is still there. Unix: its node goes with
// it (an unplugged adapter, a pty whose other side closed). Windows reports
// a removed device as a resource error and has no transient one.
bool PortHandler::deviceGone(int error) const
{
#ifdef Q_OS_WIN
    return error == QSerialPort::ResourceError;
#else
    (void)error;
    const QString path = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    return !QFileInfo::exists(path);
#endif
}

// A port whose device went away reports a resource error, or a read error
// (end of input after a hang-up) on every notification from then on. Both
// also come alone while the device is there (a read or write that would
// block, a notification that found nothing), so the port counts as lost when
// its device is gone, or after an unbroken run of errors with no data in
// between. It is closed once, from the event loop rather than inside the
// port's own notification.
void PortHandler::onPortError(int error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!port || !portOpen)
        return;
    if (!deviceGone(error) && ++errorsInARow < kErrorsLost) {
        // The port stops reading after a resource error: a read with its
        // buffer empty starts it again.
        if (!directRead && error == QSerialPort::ResourceError && port->bytesAvailable() == 0) {
            char none;
            port->read(&none, 1);
        }
        return;
    }
    qCWarning(lcSerial) << "serial port" << name
                        << "lost:" << (directRead ? directReadError : port->errorString()) << "- closed";
    disconnect(port, nullptr, this, nullptr);
    if (directRead)
        directRead->setEnabled(false);
    portOpen = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            closePort();
            emit portLost();
        },
        Qt::QueuedConnection);
}

void PortHandler::onClosePort()
{
    closePort();
}

void PortHandler::closePort()
{
    setQueues(nullptr, nullptr);
    portOpen = false;
    opening = false;
    if (writeTimer) {
        writeTimer->stop();
        delete writeTimer;
        writeTimer = nullptr;
    }
    if (parser) {
        parser->setListener(nullptr);
        delete parser;
        parser = nullptr;
    }
    delete writeBlock;
    writeBlock = nullptr;
    blockWaiting = false;
    delete directRead;
    directRead = nullptr;
    if (port) {
        disconnect(port, nullptr, this, nullptr);
        if (port->isOpen()) {
            port->clear(QSerialPort::AllDirections);
            port->close();
        }
        delete port;
        port = nullptr;
        qCDebug(lcSerial) << "closed" << name;
    }
}

void PortHandler::setQueues(std::shared_ptr<FrameQueue> to, std::shared_ptr<FrameQueue> from)
{
    std::shared_ptr<FrameQueue> previous;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        fromSerial = std::move(from);
        if (to == toSerial)
            return;
        previous = std::move(toSerial);
        toSerial = to;
    }
    // Outside our lock: a push holds the queue's lock while it wakes us.
    if (previous)
        previous->setWaker(nullptr);
    if (to) {
        to->setWaker([this] { wakeWriter(); });
        if (!to->isEmpty())
            wakeWriter();
    }
}

int PortHandler::takeFrameCount()
{
    return frameCount.exchange(0);
}

QString PortHandler::portName() const
{
    return name;
}

int PortHandler::baudRate() const
{
    return baud;
}

bool PortHandler::isOpen() const
{
    return portOpen;
}

bool PortHandler::foreignItemsSeen() const
{
    return foreignSeen;
}

QThread* PortHandler::workerThread() const
{
    return linkThread;
}
