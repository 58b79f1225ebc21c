/*
 * Identifies devices by opening one port per timer tick and judging the bytes that arrive before
 * the next. start() collects the candidates and arms the timer; no port opens until the first
 * onTimeout(). A tick first scans what the previously opened port sent, closes it, and then
 * finishes or moves on to the next port, or to a baud rate step once the ports run out. Matches go
 * out through announce(), and finish() reports the whole set.
 */
#include "AutoOpenSerialPort.h"

#include "wire/FlightItems.h"
#include "wire/Frame.h"
#include "wire/TrackerBoard.h"
#include "SerialPortCatalogue.h"
#include "VkShellInstance.h"

#include <QMetaType>
#include <QSerialPort>
#include <QTimer>

Q_LOGGING_CATEGORY(lcAutoOpen, "tolvo.link.autoopen")

namespace {

// The FCS's frames are long and start with its command item; the gimbal
// line's are short; the tracker board sends 8-byte frames with a byte sum.
constexpr int kGimbalLineMaxLength = 60;
constexpr uchar kFcsFirstItem = vkflight::wire::kCommandItemId;
constexpr uchar kTrackerStart = TrackerBoardWire::kStatusHeader1;
constexpr int kTrackerFrameSize = TrackerBoardWire::kStatusFrameSize;

}  // namespace

AutoOpenSerialPort::AutoOpenSerialPort(QObject* parent)
    : AutoOpenSerialPort(&SystemSerialPortCatalogue::instance(), VkShellInstance::instance().gimbalSupport,
                         static_cast<int>(VkShellInstance::instance().requiredDevices.load()), parent)
{
}

AutoOpenSerialPort::AutoOpenSerialPort(const SerialPortCatalogue* c, bool gimbal, int required,
                                       QObject* parent)
    : QObject(parent)
    , gimbalSupport(gimbal)
    , requiredDevices(required)
    , catalogue(c)
{
    // Queued connections look the argument type up by its name in the signal, here the typedef.
    qRegisterMetaType<tdu4>("tdu4");
}

AutoOpenSerialPort::~AutoOpenSerialPort()
{
    if (port && port->isOpen())
        port->close();
}

int AutoOpenSerialPort::start()
{
    candidates.clear();
    const QList<SerialPortEntry> ports = catalogue ? catalogue->availablePorts() : QList<SerialPortEntry>();
    for (const SerialPortEntry& p : ports) {
        // A port lacking either identifier is never opened.
        if (p.hasVendorIdentifier && p.hasProductIdentifier) {
            qCDebug(lcAutoOpen) << p.portName;
            candidates.append(p.portName);
        }
    }
    if (candidates.isEmpty()) {
        qCDebug(lcAutoOpen) << "未检测到可用串口";
        portIndex = -1;
        return 1;
    }

    tickCount = 0;
    portIndex = 0;
    received.clear();
    baudIndex = 0;
    foundMask = 0;
    baudRate = baudRates.first();
    claimed.clear();

    if (!port) {
        port = new QSerialPort(this);
        port->setFlowControl(QSerialPort::NoFlowControl);
        port->setParity(QSerialPort::NoParity);
        port->setDataBits(QSerialPort::Data8);
        port->setStopBits(QSerialPort::OneStop);
        connect(port, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
    }
    if (port->isOpen())
        port->close();
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    currentPort = candidates.first();

    if (!timer) {
        timer = new QTimer(this);
        connect(timer, SIGNAL(timeout()), this, SLOT(onTimeout()));
    }
    timer->start(kTickMs);
    return 0;
}

void AutoOpenSerialPort::onReadyRead()
{
    // Takes at most kReadChunk bytes per signal; the rest of a longer burst waits in the port's
    // buffer for the next readyRead.
    const qint64 n = port->read(readBuffer, kReadChunk);
    if (n > 0)
        received.append(readBuffer, static_cast<int>(n));
}

void AutoOpenSerialPort::onTimeout()
{
    ++tickCount;
    timer->stop();
    scan();
    // Restarted after the scan, so time spent in slots that announce() calls directly does not
    // shorten the next interval.
    timer->start(kTickMs);
    // Bytes from this port must not be judged as the next one's.
    received.clear();
    if (port->isOpen())
        port->close();
    emit autoOpenProgress(static_cast<float>(tickCount / double(kMaxTicks)), kTickMs);

    // The sets must match exactly: with 0xE required, 0x6 keeps the scan going. Otherwise tick 34
    // is the last.
    if (foundMask == static_cast<tdu4>(requiredDevices) || tickCount > kMaxTicks) {
        finish();
        return;
    }
    if (portIndex < candidates.size()) {
        currentPort = candidates.at(portIndex);
        ++portIndex;
        // A matched port uses up its tick but stays closed, since a receiver of openSerialPort may
        // have it open by now.
        if (claimed.contains(currentPort))
            return;
        port->setPortName(currentPort);
        if (!port->open(QIODevice::ReadOnly))
            qCDebug(lcAutoOpen) << "cannot open" << currentPort << port->errorString();
        return;
    }
    // This tick only sets the rate; the next one opens the first candidate with it.
    if (baudIndex < baudRates.size()) {
        baudRate = baudRates.at(baudIndex);
        port->setBaudRate(baudRate, QSerialPort::AllDirections);
        ++baudIndex;
        portIndex = 0;
        currentPort = candidates.first();
        return;
    }
    finish();
}

void AutoOpenSerialPort::scan()
{
    const int type =
        recognise(reinterpret_cast<const uchar*>(received.constData()), received.size(), gimbalSupport);
    if (type)
        announce(type);
}

int AutoOpenSerialPort::recognise(const uchar* b, int n, bool gimbalSupport)
{
    using namespace FrameWire;
    for (int i = 0; i + 1 < n; ++i) {
        if (b[i] == kSync1 && b[i + 1] == kSync2 && i + 2 < n) {
            // The length is checked before the CRC so that only received bytes are read. A failed
            // check advances by one byte, so a chance sync pair cannot hide a later frame.
            const int length = b[i + kLengthOffset];
            // A length above the largest frame cannot carry a valid CRC.
            if (length > kMaxLength || length < kCrcSize || i + frameSize(length) > n ||
                !frameCrcValid(b + i, frameSize(length)))
                continue;
            // Length 60 counts as the gimbal line, while 61 goes on to the item test. A valid
            // frame settles the answer: even a 0 here ends the search.
            if (length <= kGimbalLineMaxLength)
                return gimbalSupport ? DeviceType::kGimbalLine : 0;
            return b[i + kItemsOffset] == kFcsFirstItem ? DeviceType::kFcs : 0;
        }
        if (gimbalSupport && b[i] == kTrackerStart && i + kTrackerFrameSize <= n) {
            if (TrackerBoardWire::byteSum(b + i, kTrackerFrameSize - 1) == b[i + kTrackerFrameSize - 1])
                return DeviceType::kTracker;
        }
    }
    return 0;
}

void AutoOpenSerialPort::announce(int type)
{
    // Closed before the signal so that a directly connected slot can open the port itself.
    if (port->isOpen())
        port->close();
    qCDebug(lcAutoOpen) << "device" << type << "on" << currentPort << "at" << baudRate;
    emit openSerialPort(type, currentPort, baudRate);
    foundMask |= DeviceType::bitOf(type);
    claimed.append(currentPort);
}

void AutoOpenSerialPort::finish()
{
    if (port->isOpen())
        port->close();
    timer->stop();
    // The first run reports 10000 ms; finishFactor then stays at 1, so later runs of this object
    // report 0.
    emit autoOpenProgress(1.0f, static_cast<int>((1.0f - finishFactor) * kFirstFinishAnimationMs));
    finishFactor = 1.0f;
    emit openSerialPort(foundMask);
}
