/*
 * Splits the tracker link between two moments: a received command only prepares lockFrame and
 * commandState, and the timer tick later pushes the prepared frames to the serial side. The
 * constructor builds the release frame once, while the lock frame is rebuilt per lock command and
 * the status frame is refilled before each send. The timer is created in run() and deleted in
 * closed() or the destructor, with timerMutex held for both. Every writer of a frame must finish
 * with setChecksum, or the sum no longer matches the bytes.
 */
#include "TrackerUdpHandler.h"

#include "GpsTime.h"
#include "wire/DatagramChecks.h"
#include "VkShellInstance.h"

#include <QThread>
#include <QTimer>

#include <cstring>

using namespace TrackerBoardWire;
using namespace GimbalRecords;

namespace {

// Zeroes the whole frame first, so nothing of an earlier command survives and fields that are not
// set afterwards go out as 0.
void setHeader(uchar* frame)
{
    std::memset(frame, 0, kBoardFrameSize);
    frame[0] = kBoardHeader1;
    frame[1] = kBoardHeader2;
    frame[2] = kBoardHeader3;
}

// The sum covers only the bytes in front of kBfChecksum, so this has to be the last step of
// filling a frame.
void setChecksum(uchar* frame)
{
    frame[kBfChecksum] = byteSum(frame, kBfChecksum);
}

}  // namespace

TrackerUdpHandler::TrackerUdpHandler(int periodMs)
    : sendPeriodMs(periodMs)
{
    setHeader(releaseFrame);
    releaseFrame[kBfKind] = kKindRelease;
    setChecksum(releaseFrame);
    resetLockFrame();
    setHeader(statusFrame);
    statusFrame[kBfKind] = kKindStatus;
    statusFrame[kScMarker] = kStatusMarker;
    setChecksum(statusFrame);
}

TrackerUdpHandler::~TrackerUdpHandler()
{
    // Closed on the handler's thread first, which takes the timer down there.
    shutDown();
    stopTimer();
}

// The timer belongs to the handler's thread: it goes with every close.
void TrackerUdpHandler::closed()
{
    stopTimer();
}

void TrackerUdpHandler::stopTimer()
{
    std::lock_guard<std::mutex> lock(timerMutex);
    delete sendTimer;
    sendTimer = nullptr;
}

void TrackerUdpHandler::run()
{
    {
        // A rebind after a failed bind runs this again on the same thread.
        std::lock_guard<std::mutex> lock(timerMutex);
        // Without this check a second run would leak the first timer and leave both ticking.
        if (!sendTimer) {
            sendTimer = new QTimer;
            sendTimer->setTimerType(Qt::PreciseTimer);
            sendTimer->setInterval(sendPeriodMs);
            connect(sendTimer, SIGNAL(timeout()), this, SLOT(onSendTimeout()));
            sendTimer->start();
        }
    }
    UdpHandler::run();
}

void TrackerUdpHandler::resetLockFrame()
{
    setHeader(lockFrame);
    setChecksum(lockFrame);
}

void TrackerUdpHandler::onFrame(bool, uchar* t, int length)
{
    // The command byte is read only after admit has accepted the datagram.
    if (!admit(isTrackerCommand(t, length), length))
        return;
    countDatagram();
    switch (t[kTcCommand]) {
    case kTrackerNone:
        // The plug-in sends "none" with every gimbal command it takes, so a
        // lock asked for just before must stay prepared for the next tick.
        break;
    case kTrackerRelease:
        // There is one state for all commands, so a release that arrives before the tick replaces
        // a lock still waiting.
        commandState = SendRelease;
        break;
    case kTrackerLockAtPosition:
    case kTrackerLockCentre:
        resetLockFrame();
        lockFrame[kBfKind] = kKindLock;
        lockFrame[kLkMarker] = kLockMarker;
        lockFrame[kLkFlag1] = 1;
        lockFrame[kLkFlag2] = 1;
        lockFrame[kLkWindow] = kLockWindow;
        // A centre lock skips this and keeps the zero X and Y left by resetLockFrame.
        if (t[kTcCommand] == kTrackerLockAtPosition) {
            le::writeU16(lockFrame + kLkX, le::readU16(t + kTcX));
            // Y changes sign and wraps to 16 bits: 100 becomes 65436, which is -100 when read as a
            // signed value.
            le::writeU16(lockFrame + kLkY, static_cast<uint16_t>(-le::readU16(t + kTcY)));
        }
        setChecksum(lockFrame);
        commandState = SendReleaseAndLock;
        break;
    default:
        resetLockFrame();
        break;
    }
}

void TrackerUdpHandler::fillStatusFrame()
{
    VkShellInstance& shell = VkShellInstance::instance();
    const GpsTime t = GpsTime::unpack(shell.gpsTime);
    boardTime.year = static_cast<uint16_t>(t.year);
    boardTime.month = static_cast<uint8_t>(t.month);
    boardTime.day = static_cast<uint8_t>(t.day);
    boardTime.hour = static_cast<uint8_t>(t.hour);
    boardTime.minute = static_cast<uint8_t>(t.minute);
    boardTime.second = static_cast<uint8_t>(t.second);

    le::writeU16(statusFrame + kScYear, boardTime.year);
    statusFrame[kScMonth] = boardTime.month;
    statusFrame[kScDay] = boardTime.day;
    statusFrame[kScHour] = boardTime.hour;
    statusFrame[kScMinute] = boardTime.minute;
    statusFrame[kScSecond] = boardTime.second;
    le::writeF32(statusFrame + kScYaw, shell.gimbalAngle2);
    le::writeF32(statusFrame + kScPitch, shell.gimbalAngle1);
    le::writeF64(statusFrame + kScLatitude, shell.latitude);
    le::writeF64(statusFrame + kScLongitude, shell.longitude);
    le::writeF32(statusFrame + kScAltitude, shell.altitude);
    setChecksum(statusFrame);
}

// A command that arrives while the link is down stays in commandState and goes out on the first
// linked tick.
void TrackerUdpHandler::onSendTimeout()
{
    ++tickCount;
    if (!isLinked())
        return;
    if (commandState == SendReleaseAndLock) {
        pushToSerial(releaseFrame, kBoardFrameSize);
        pushToSerial(lockFrame, kBoardFrameSize);
        // No branch matches this state, so the lock is sent once and not repeated on later ticks.
        commandState = ReleaseAndLockSent;
    } else if (commandState == SendRelease) {
        pushToSerial(releaseFrame, kBoardFrameSize);
        commandState = NothingToSend;
    }
    // With the default period this is every 10 x 50 ms = 500 ms.
    if (tickCount % kStatusEveryTicks == 0) {
        fillStatusFrame();
        pushToSerial(statusFrame, kBoardFrameSize);
    }
}
