// libFuzzer entry for the capture reader: any bytes are parsed, and every
// packet it accepts is looked into as a datagram.
#include "PcapngReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CaptureFile::Capture capture;
    std::string error;
    CaptureFile::parse(std::vector<uint8_t>(data, data + size), capture, error);
    for (const CaptureFile::Packet& p : capture.packets) {
        CaptureFile::Datagram d;
        if (CaptureFile::udpPayload(capture.data(p), p.dataLength, d) && d.length > 0)
            (void)d.payload[d.length - 1];
    }
    return 0;
}
