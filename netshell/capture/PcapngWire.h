#pragma once

// Layout of the console's capture files: pcapng blocks (section header,
// interface description, enhanced packet, interface statistics), the IPv4 and
// UDP headers put in front of each datagram, and the six link sides. Plain
// C++ (no Qt): the console's writer and the capture tool's reader share it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pcapng {

// Block types.
constexpr uint32_t kSectionHeader = 0x0A0D0D0A;
constexpr uint32_t kInterfaceDescription = 0x00000001;
constexpr uint32_t kEnhancedPacket = 0x00000006;
constexpr uint32_t kInterfaceStatistics = 0x00000005;
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorVersion = 0;

// Every block: type, total length, body, total length again; 32-bit aligned.
constexpr size_t kBlockHeaderSize = 8;
constexpr size_t kBlockTrailerSize = 4;
constexpr size_t kMinBlockSize = kBlockHeaderSize + kBlockTrailerSize;
// Our reader refuses larger blocks: nothing the console writes comes near.
constexpr size_t kMaxBlockSize = 1 << 20;

// Section header body.
constexpr size_t kShbMagicOffset = 8;
constexpr size_t kShbMajorOffset = 12;
constexpr size_t kShbMinorOffset = 14;
constexpr size_t kShbSectionLengthOffset = 16;
constexpr size_t kShbOptionsOffset = 24;

// Interface description body.
constexpr size_t kIdbLinkTypeOffset = 8;
constexpr size_t kIdbSnapLenOffset = 12;
constexpr size_t kIdbOptionsOffset = 16;

// Enhanced packet body.
constexpr size_t kEpbInterfaceOffset = 8;
constexpr size_t kEpbTimeHighOffset = 12;
constexpr size_t kEpbTimeLowOffset = 16;
constexpr size_t kEpbCapturedOffset = 20;
constexpr size_t kEpbOriginalOffset = 24;
constexpr size_t kEpbDataOffset = 28;

// Interface statistics body.
constexpr size_t kIsbInterfaceOffset = 8;
constexpr size_t kIsbTimeHighOffset = 12;
constexpr size_t kIsbTimeLowOffset = 16;
constexpr size_t kIsbOptionsOffset = 20;

// Option codes.
constexpr uint16_t kOptEnd = 0;
constexpr uint16_t kOptComment = 1;
constexpr uint16_t kShbHardware = 2;
constexpr uint16_t kShbOs = 3;
constexpr uint16_t kShbUserAppl = 4;
constexpr uint16_t kIfName = 2;
constexpr uint16_t kIfDescription = 3;
constexpr uint16_t kIfTsResol = 9;
constexpr uint16_t kEpbFlags = 2;
constexpr uint16_t kIsbStartTime = 2;
constexpr uint16_t kIsbEndTime = 3;
constexpr uint16_t kIsbIfRecv = 4;
constexpr uint16_t kIsbIfDrop = 5;

// epb_flags bits 0-1: the packet's direction.
constexpr uint32_t kFlagInbound = 1;
constexpr uint32_t kFlagOutbound = 2;
constexpr uint32_t kFlagDirectionMask = 3;

// if_tsresol 6: time stamps in microseconds.
constexpr uint8_t kTsResolMicro = 6;

// Link types: datagrams as raw IPv4 packets; the serial lines as two user
// types, one for the streams of link frames (flight, gimbal line), one for
// the tracker board's own bytes.
constexpr uint16_t kLinkTypeIpv4 = 228;
constexpr uint16_t kLinkTypeFrames = 147;      // LINKTYPE_USER0
constexpr uint16_t kLinkTypeBoardBytes = 148;  // LINKTYPE_USER1

constexpr uint32_t kSnapLen = 65535;

// The IPv4 and UDP headers in front of each datagram.
constexpr size_t kIpv4HeaderSize = 20;
constexpr size_t kUdpHeaderSize = 8;
constexpr size_t kDatagramHeaders = kIpv4HeaderSize + kUdpHeaderSize;
constexpr uint8_t kIpv4VersionIhl = 0x45;
constexpr uint8_t kIpv4Ttl = 64;
constexpr uint8_t kIpProtoUdp = 17;
constexpr size_t kIpv4TotalLengthOffset = 2;
constexpr size_t kIpv4ProtocolOffset = 9;
constexpr size_t kIpv4ChecksumOffset = 10;
constexpr size_t kIpv4SourceOffset = 12;
constexpr size_t kIpv4DestinationOffset = 16;
constexpr size_t kUdpSourcePortOffset = 0;
constexpr size_t kUdpDestinationPortOffset = 2;
constexpr size_t kUdpLengthOffset = 4;
constexpr size_t kUdpChecksumOffset = 6;
constexpr uint32_t kLoopback = 0x7F000001;

// The console's link sides, numbered as its link-state map: flight serial,
// flight UDP, gimbal serial, gimbal UDP, tracker serial, tracker UDP.
enum class Link { Flight = 0, Gimbal = 1, Tracker = 2 };
constexpr int kSideCount = 6;
constexpr int sideOf(Link link, bool udp)
{
    return static_cast<int>(link) * 2 + (udp ? 1 : 0);
}
constexpr bool sideIsUdp(int side)
{
    return side % 2 == 1;
}
constexpr Link linkOfSide(int side)
{
    return static_cast<Link>(side / 2);
}
// Interface names: "flight-serial", "flight-udp", ...
const char* sideName(int side);
// Link type of a side.
uint16_t linkTypeOf(int side);

// Little-endian block building (host byte order of the section is little
// endian: the reader also accepts a big-endian section).
class BlockBuilder
{
public:
    explicit BlockBuilder(std::vector<uint8_t>& out, uint32_t type);
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void bytes(const void* data, size_t n);
    void pad();  // to 32 bits
    void option(uint16_t code, const void* data, uint16_t n);
    void option(uint16_t code, const std::string& text);
    void optionU32(uint16_t code, uint32_t v);
    void optionU64(uint16_t code, uint64_t v);
    void timestamp(uint64_t us);  // high word, low word
    void endOptions();
    // Writes the two length fields; returns the block's size.
    size_t finish();

private:
    std::vector<uint8_t>& out;
    size_t start;
};

// IPv4 header checksum (ones' complement sum of 16-bit words).
uint16_t ipv4Checksum(const uint8_t* header, size_t n);
// UDP checksum over the IPv4 pseudo-header, the UDP header and the payload.
uint16_t udpChecksum(uint32_t source, uint32_t destination, const uint8_t* udp, size_t udpLength);
// Writes the 28 header bytes of a UDP/IPv4 packet holding payloadLength bytes
// (the checksums need the payload, which follows at out + 28).
void writeDatagramHeaders(uint8_t* out, uint32_t source, uint16_t sourcePort, uint32_t destination,
                          uint16_t destinationPort, size_t payloadLength, uint16_t ipId);

}  // namespace Pcapng
