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

void TrackerPortHandler::takeBytes(const uchar* data, int length)
{
    Capture::record(recordedSide(), Capture::In, data, length);
    SharedParser& shared = sharedParser();
    std::lock_guard<std::mutex> lock(shared.mutex);
    for (int i = 0; i < length; ++i) {
        if (shared.parser.feed(data[i]))
            takeBoardFrame(shared.parser.frame(), shared.parser.checksumValid());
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
