/*
 * Serialises pcapng blocks and the IPv4/UDP headers that wrap each datagram. A BlockBuilder
 * appends one block to a vector the caller owns: the constructor writes the type and a blank
 * length, the field and option calls fill the body in order, and finish() pads it and sets both
 * lengths. The datagram functions work on a raw buffer and share no state with the builder. Their
 * fields and checksums are big-endian, while block fields are little-endian.
 */
#include "PcapngWire.h"

#include <cstring>

namespace Pcapng {

const char* sideName(int side)
{
    // Indexed by sideOf(): gimbal over UDP is 1 * 2 + 1 = 3, "gimbal-udp".
    static const char* const names[kSideCount] = {"flight-serial", "flight-udp",     "gimbal-serial",
                                                  "gimbal-udp",    "tracker-serial", "tracker-udp"};
    return side >= 0 && side < kSideCount ? names[side] : "unknown";
}

uint16_t linkTypeOf(int side)
{
    // Tested first, so tracker UDP gets the IPv4 type too, not the board-byte one.
    if (sideIsUdp(side))
        return kLinkTypeIpv4;
    return linkOfSide(side) == Link::Tracker ? kLinkTypeBoardBytes : kLinkTypeFrames;
}

// Positions are taken relative to start, so out may already hold earlier blocks.
BlockBuilder::BlockBuilder(std::vector<uint8_t>& o, uint32_t type)
    : out(o)
    , start(o.size())
{
    u32(type);
    u32(0);  // total length, set by finish
}

void BlockBuilder::u8(uint8_t v)
{
    out.push_back(v);
}

void BlockBuilder::u16(uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void BlockBuilder::u32(uint32_t v)
{
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
}

void BlockBuilder::u64(uint64_t v)
{
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
}

void BlockBuilder::bytes(const void* data, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(data);
    out.insert(out.end(), b, b + n);
}

void BlockBuilder::pad()
{
    while ((out.size() - start) % 4 != 0)
        out.push_back(0);
}

// The length field leaves out the padding: a 5-byte value stores 5 but takes 4 + 5 + 3 = 12 bytes.
void BlockBuilder::option(uint16_t code, const void* data, uint16_t n)
{
    u16(code);
    u16(n);
    bytes(data, n);
    pad();
}

void BlockBuilder::option(uint16_t code, const std::string& text)
{
    // Cut so that the length fits its 16-bit field.
    const size_t n = text.size() > 0xFFF0 ? 0xFFF0 : text.size();
    option(code, text.data(), static_cast<uint16_t>(n));
}

void BlockBuilder::optionU32(uint16_t code, uint32_t v)
{
    u16(code);
    u16(4);
    u32(v);
}

void BlockBuilder::optionU64(uint16_t code, uint64_t v)
{
    u16(code);
    u16(8);
    u64(v);
}

// High word first, unlike u64().
void BlockBuilder::timestamp(uint64_t us)
{
    u32(static_cast<uint32_t>(us >> 32));
    u32(static_cast<uint32_t>(us));
}

void BlockBuilder::endOptions()
{
    u16(kOptEnd);
    u16(0);
}

size_t BlockBuilder::finish()
{
    pad();
    // A 13-byte block is padded to 16, so 20 goes into both length fields.
    const size_t total = out.size() - start + kBlockTrailerSize;
    u32(static_cast<uint32_t>(total));
    const uint32_t t = static_cast<uint32_t>(total);
    for (int i = 0; i < 4; ++i)
        out[start + 4 + i] = static_cast<uint8_t>(t >> (8 * i));
    return total;
}

namespace {

uint32_t sumWords(const uint8_t* p, size_t n, uint32_t sum)
{
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
    // An odd last byte counts as the high half of a word, so in a chained sum just the last run
    // may have an odd length.
    if (n % 2)
        sum += static_cast<uint32_t>(p[n - 1] << 8);
    return sum;
}

uint16_t fold(uint32_t sum)
{
    // Adding the carry can carry again: 0x1FFFF becomes 0x10000, then 1, and the result is 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void putBe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void putBe32(uint8_t* p, uint32_t v)
{
    putBe16(p, static_cast<uint16_t>(v >> 16));
    putBe16(p + 2, static_cast<uint16_t>(v));
}

}  // namespace

uint16_t ipv4Checksum(const uint8_t* header, size_t n)
{
    return fold(sumWords(header, n, 0));
}

uint16_t udpChecksum(uint32_t source, uint32_t destination, const uint8_t* udp, size_t udpLength)
{
    uint8_t pseudo[12];
    putBe32(pseudo, source);
    putBe32(pseudo + 4, destination);
    pseudo[8] = 0;
    pseudo[9] = kIpProtoUdp;
    putBe16(pseudo + 10, static_cast<uint16_t>(udpLength));
    const uint16_t c = fold(sumWords(udp, udpLength, sumWords(pseudo, sizeof pseudo, 0)));
    return c == 0 ? 0xFFFF : c;  // 0 means "no checksum"
}

void writeDatagramHeaders(uint8_t* out, uint32_t source, uint16_t sourcePort, uint32_t destination,
                          uint16_t destinationPort, size_t payloadLength, uint16_t ipId)
{
    uint8_t* ip = out;
    // Both checksum fields must be zero while they are summed, so each checksum is written after
    // the other fields of its header.
    std::memset(ip, 0, kDatagramHeaders);
    ip[0] = kIpv4VersionIhl;
    putBe16(ip + kIpv4TotalLengthOffset, static_cast<uint16_t>(kDatagramHeaders + payloadLength));
    putBe16(ip + 4, ipId);
    ip[6] = 0x40;  // don't fragment
    ip[8] = kIpv4Ttl;
    ip[kIpv4ProtocolOffset] = kIpProtoUdp;
    putBe32(ip + kIpv4SourceOffset, source);
    putBe32(ip + kIpv4DestinationOffset, destination);
    putBe16(ip + kIpv4ChecksumOffset, ipv4Checksum(ip, kIpv4HeaderSize));

    uint8_t* udp = out + kIpv4HeaderSize;
    const size_t udpLength = kUdpHeaderSize + payloadLength;
    putBe16(udp + kUdpSourcePortOffset, sourcePort);
    putBe16(udp + kUdpDestinationPortOffset, destinationPort);
    putBe16(udp + kUdpLengthOffset, static_cast<uint16_t>(udpLength));
    putBe16(udp + kUdpChecksumOffset, udpChecksum(source, destination, udp, udpLength));
}

}  // namespace Pcapng
