/*
 * Replays an input as chunk-size bytes with payload between them, and feeds the payload to a
 * parser whose listener checks each delivered frame. The loop and the listener share the record of
 * fed bytes, so a frame can be looked up in what was really sent. The listener keeps the first
 * error, which also ends the loop.
 */
#include "ParserFuzzCheck.h"

#include "QNProtocolBase.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace FrameWire;

class CheckingListener : public Parselistener
{
public:
    void onFrame(bool valid, uchar* frame, int frameLen) override
    {
        if (!error.empty())
            return;
        // The size comes first, because the checks below index into the header.
        if (frameLen < kHeaderSize || frameLen > kMaxFrameSize) {
            error = "frame length out of range: " + std::to_string(frameLen);
            return;
        }
        if (frame[0] != kSync1 || frame[1] != kSync2) {
            error = "frame does not start with the sync word";
            return;
        }
        if (frame[kLengthOffset] > kMaxLength || frameSize(frame[kLengthOffset]) != frameLen) {
            error = "length byte and frame length disagree";
            return;
        }
        const bool crcOk = frameLen >= kCrcSize && crc16(frame, static_cast<uchar>(frameLen - kCrcSize)) ==
                                                       le::readU16(frame + frameLen - kCrcSize);
        // This works both ways: reporting a good frame as invalid is as much an error as passing a
        // bad one.
        if (crcOk != valid) {
            error = valid ? "valid frame with a wrong CRC" : "frame with a correct CRC reported invalid";
            return;
        }
        // Once the parser may have had to discard bytes, a frame could join parts that aren't
        // adjacent in fed, so the lookup is skipped from then on.
        if (valid && !truncated &&
            std::search(fed->begin(), fed->end(), frame, frame + frameLen) == fed->end()) {
            error = "valid frame not found in the input";
            return;
        }
        if (valid)
            walkItems(frame, frameLen);
    }

    // On an exact-size heap copy, so a sanitizer sees any read past the frame.
    void walkItems(const uchar* frame, int frameLen)
    {
        std::unique_ptr<uchar[]> copy(new uchar[frameLen]);
        std::copy(frame, frame + frameLen, copy.get());
        const int count = countItems(copy.get());
        if (count < 1 || count > kMaxItemArea) {
            error = "item count out of range";
            return;
        }
        for (int i = 0; i < count; ++i) {
            uchar len = 0;
            const uchar* item = getItem(copy.get(), static_cast<uchar>(i), &len);
            // A null item is accepted, but any other pointer must start between the first item and
            // the end of the frame.
            if (item && (item < copy.get() + kItemsOffset || item >= copy.get() + frameLen)) {
                error = "item pointer outside the frame";
                return;
            }
        }
    }

    const std::vector<uchar>* fed = nullptr;
    bool truncated = false;
    std::string error;
};

}  // namespace

std::string checkParserOnInput(const uint8_t* data, size_t size)
{
    QNProtocolBase parser;
    CheckingListener listener;
    std::vector<uchar> fed;
    listener.fed = &fed;
    parser.setListener(&listener);

    size_t at = 0;
    while (at < size && listener.error.empty()) {
        // Control byte: small chunks mostly, up to 509 bytes when the top bit is set.
        const uint8_t c = data[at++];
        // For example 0x05 gives 6 bytes, 0x81 gives 5 and 0xFF gives 127 * 4 + 1 = 509.
        size_t chunk = (c & 0x80) ? (c & 0x7F) * 4u + 1u : (c & 0x0F) + 1u;
        chunk = std::min(chunk, size - at);
        // A control byte at the very end of the input has no payload to go with it.
        if (chunk == 0)
            break;
        // This has to be worked out before feed, which changes heldBytes.
        if (parser.heldBytes() + chunk > QNProtocolBase::kBufferSize)
            listener.truncated = true;
        // Recorded before feed, as the listener searches these bytes while the parser is
        // delivering.
        fed.insert(fed.end(), data + at, data + at + chunk);
        parser.feed(data + at, static_cast<unsigned>(chunk));
        at += chunk;
        if (parser.heldBytes() > QNProtocolBase::kBufferSize)
            return "more than 512 bytes held";
    }
    return listener.error;
}
