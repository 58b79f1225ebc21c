#include "TrackerPortHandler.h"

#include "BoardFrameParser.h"
#include "Capture.h"

#include <QSerialPort>

#include <mutex>

using namespace TrackerBoardWire;
using namespace GimbalRecords;

namespace {

// The board-frame parser's state lives for the process, so a frame cut by
// closing and reopening the port is completed by the next bytes; the lock
// keeps two tracker handlers (never more than one in the console) apart.
struct SharedParser
{
    std::mutex mutex;
    BoardFrameParser parser;
};

SharedParser& sharedParser()
{
    static SharedParser shared;
    return shared;
}

}  // namespace

void TrackerPortHandler::readData()
{
    QSerialPort* port = serialPort();
    if (!port)
        return;
    // Read on in 256-byte steps until the port is empty: the port reports new
    // bytes only once, and clearing its input would drop frames that arrived
    // in the normal way.
    while (port->bytesAvailable() > 0) {
        const qint64 n = port->read(reinterpret_cast<char*>(readBuffer), kReadChunk);
        if (n <= 0)
            break;
        Capture::record(recordedSide(), Capture::In, readBuffer, int(n));
        SharedParser& shared = sharedParser();
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (qint64 i = 0; i < n; ++i) {
            if (shared.parser.feed(readBuffer[i]))
                takeBoardFrame(shared.parser.frame(), shared.parser.checksumValid());
        }
    }
}

void TrackerPortHandler::takeBoardFrame(const uchar* frame, bool checksumValid)
{
    countForwardedFrame();
    if (!checksumValid)
        return;
    uchar record[kTrackerReportSize] = {};
    le::writeU32(record, kTypeTrackerReport);
    record[kReportState] = (frame[kBsStatus] & kBoardTracking) ? kTrackerTracking : kTrackerNoLock;
    le::writeI16(record + kReportX, le::readI16(frame + kBsX));
    le::writeI16(record + kReportY, static_cast<int16_t>(-le::readI16(frame + kBsY)));
    pushFromSerial(record, kTrackerReportSize);
}
