#include "PortHandler.h"

#include "ConnectHelper.h"
#include "FrameCodec.h"
#include "QNProtocolBase.h"

#include <QSerialPort>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSerial, "tolvo.link.serial")

namespace {

// Item ids of the gimbal line; a port carrying them is not the FCS link.
bool isGimbalLineItem(uchar id)
{
    return id == 0x01 || id == 0x40 || id == 0x60;
}

} // namespace

PortHandler::PortHandler()
    : workThread(this, QStringLiteral("PortHandler"))
{
}

PortHandler::~PortHandler()
{
    workThread.join(3000);
    delete writeTimer;
    delete parser;
    delete writeBlock;
    delete port;
}

void PortHandler::open(const QString &portName, int baudRate, ConnectHelper *c)
{
    if (c) {
        const auto unique = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(this, SIGNAL(openPortResult(bool)), static_cast<QObject *>(c), SLOT(onOpenPortResult(bool)), unique);
        // Connected here rather than on the thread, so a close requested
        // before the thread has started is not lost.
        connect(static_cast<QObject *>(c), SIGNAL(closePortConnect()), this, SLOT(onClosePort()), Qt::UniqueConnection);
    }
    workThread.acquire();
    if (workThread->isRunning()) {
        qCDebug(lcSerial) << "open refused, handler already open on" << name;
        emit openPortResult(false);
        return;
    }
    name = portName;
    baud = baudRate;
    workThread->start();
}

void PortHandler::run()
{
    port = new QSerialPort;
    port->setPortName(name);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        qCDebug(lcSerial) << "cannot open" << name << port->errorString();
        delete port;
        port = nullptr;
        portOpen = false;
        emit openPortResult(false);
        workThread.finish();
        return;
    }
    port->setBaudRate(baud, QSerialPort::AllDirections);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);

    parser = new QNProtocolBase;
    parser->setListener(this);
    writeBlock = new Block{};
    writeTimer = new QTimer;
    writeTimer->setTimerType(Qt::PreciseTimer);
    connect(writeTimer, SIGNAL(timeout()), this, SLOT(writeData()));
    writeTimer->start(kWritePeriodMs);
    connect(port, SIGNAL(readyRead()), this, SLOT(readData()));

    portOpen = true;
    qCDebug(lcSerial) << "opened" << name << "at" << baud;
    emit openPortResult(true);
}

void PortHandler::readData()
{
    if (!port || !parser)
        return;
    // Read on in 256-byte steps: the port reports new bytes only once, so
    // whatever is left behind would wait for the device's next bytes.
    while (port->bytesAvailable() > 0) {
        const qint64 n = port->read(reinterpret_cast<char *>(readBuffer), kReadChunk);
        if (n <= 0)
            break;
        parser->feed(readBuffer, static_cast<unsigned>(n));
    }
}

bool PortHandler::itemsFitFrame(const uchar *frame, int frameLen)
{
    const uchar *itemsEnd = frame + frameLen - FrameWire::kCrcSize;
    const int count = countItems(frame);
    for (int index = 0; index < count; ++index) {
        uchar len = 0;
        const uchar *item = getItem(frame, static_cast<uchar>(index), &len);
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

void PortHandler::onFrame(bool valid, uchar *frame, int frameLen)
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
    fromSerial.push(frame, frameLen);
}

void PortHandler::writeData()
{
    if (!port || !writeBlock)
        return;
    if (toSerial.pop(writeBlock) != 0 || writeBlock->length == 0)
        return;
    const char *data = reinterpret_cast<const char *>(writeBlock->data);
    qint64 done = 0;
    while (done < writeBlock->length) {
        const qint64 n = port->write(data + done, writeBlock->length - done);
        if (n <= 0) {
            // Dropped once; the next tick takes the next block.
            if (refusedWrites++ % 1000 == 0)
                qCDebug(lcSerial) << "write refused on" << name << port->errorString() << "- block dropped, total"
                                  << refusedWrites;
            return;
        }
        done += n;
    }
    port->waitForBytesWritten(kWriteWaitMs);
}

void PortHandler::onClosePort()
{
    toSerial.set(nullptr);
    fromSerial.set(nullptr);
    portOpen = false;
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
    workThread.finish();
}

void PortHandler::setQueues(FrameQueue *to, FrameQueue *from)
{
    toSerial.set(to);
    fromSerial.set(from);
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

bool PortHandler::waitStopped(unsigned long ms)
{
    return workThread.wait(ms);
}

QThread *PortHandler::workerThread() const
{
    return workThread.get();
}
