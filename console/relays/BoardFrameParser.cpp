#include "BoardFrameParser.h"

using namespace TrackerBoardWire;

bool BoardFrameParser::feed(uchar b)
{
    if (headerFound) {
        bytes[position++] = b;
        if (position < static_cast<unsigned>(kStatusFrameSize))
            return false;
        position = 0;
        headerFound = false;
        return true;
    }
    if (position == 1) {
        if (b == kStatusHeader2) {
            bytes[position++] = b;
            headerFound = true;
            return false;
        }
        // A repeated first header byte may start the frame itself (noise or
        // the tail of a cut frame ending in BB): keep it as the first byte.
        if (b == kStatusHeader1)
            return false;
        position = 0;
        return false;
    }
    if (b == kStatusHeader1) {
        bytes[0] = b;
        position = 1;
    }
    return false;
}

bool BoardFrameParser::checksumValid() const
{
    return byteSum(bytes, kBsChecksum) == bytes[kBsChecksum];
}
