// The capture reader on bad input: each fault is one message naming the file
// offset of the block at fault; a well-formed capture of another writer
// (big-endian, nanosecond stamps, unknown blocks) still reads.
#include "PcapngReader.h"
#include "PcapngWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds CaptureFile::parse small pcapng files, sound and damaged, and checks the packets, warnings
// and messages that come back. sectionHeader, interface and packet each return one block,
// operator+ joins them in file order, and good is a whole file that many bad cases start from,
// either cut short or patched at a computed offset. parseError expects a failure and returns its
// message. The last two tests do without these builders: one writes a big-endian file by hand, the
// other checks udpPayload on a bare packet.
Bytes sectionHeader(uint16_t major = 1)
{
    Bytes out;
    Pcapng::BlockBuilder b(out, Pcapng::kSectionHeader);
    b.u32(Pcapng::kByteOrderMagic);
    b.u16(major);
    b.u16(0);
    b.u64(~0ull);
    b.endOptions();
    b.finish();
    return out;
}

// resolution is the power of ten of the time stamp unit: 6 stands for microseconds, 9 for
// nanoseconds.
Bytes interface(const std::string& name, uint16_t linkType, uint8_t resolution = 6)
{
    Bytes out;
    Pcapng::BlockBuilder b(out, Pcapng::kInterfaceDescription);
    b.u16(linkType);
    b.u16(0);
    b.u32(65535);
    b.option(Pcapng::kIfName, name);
    b.option(Pcapng::kIfTsResol, &resolution, 1);
    b.endOptions();
    b.finish();
    return out;
}

// iface is the position of the interface block within the section, counted from 0. It is not
// checked here, so a test can name one that does not exist.
Bytes packet(uint32_t iface, uint64_t ts, const Bytes& data)
{
    Bytes out;
    Pcapng::BlockBuilder b(out, Pcapng::kEnhancedPacket);
    b.u32(iface);
    b.timestamp(ts);
    b.u32(uint32_t(data.size()));
    b.u32(uint32_t(data.size()));
    b.bytes(data.data(), data.size());
    b.pad();
    b.optionU32(Pcapng::kEpbFlags, Pcapng::kFlagInbound);
    b.endOptions();
    b.finish();
    return out;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes good()
{
    return sectionHeader() + interface("flight-serial", Pcapng::kLinkTypeFrames) +
           packet(0, 1000000, Bytes{0xAB, 0x0E, 0x02, 0x85, 0x81});
}

// Overwrites four bytes in place, low byte first. The caller must keep at + 4 within the buffer.
void putU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

std::string parseError(Bytes b)
{
    CaptureFile::Capture c;
    std::string error;
    EXPECT_FALSE(CaptureFile::parse(std::move(b), c, error));
    return error;
}

TEST(CaptureReader, ReadsAWellFormedCapture)
{
    CaptureFile::Capture c;
    std::string error;
    ASSERT_TRUE(CaptureFile::parse(good(), c, error)) << error;
    ASSERT_EQ(c.packets.size(), 1u);
    EXPECT_EQ(c.packets[0].timeUs, 1000000u);
    // The block pads these 5 bytes to 8; the padding must not show in the length.
    EXPECT_EQ(c.packets[0].dataLength, 5u);
    EXPECT_EQ(c.interfaces[0].side, 0);
    EXPECT_EQ(c.data(c.packets[0])[0], 0xAB);
}

TEST(CaptureReader, BadInputNamesTheOffset)
{
    const size_t shb = sectionHeader().size();
    const size_t idb = interface("flight-serial", Pcapng::kLinkTypeFrames).size();
    // The packet block of good() starts here. This holds only while the interface name and link
    // type above match those in good().
    const size_t epbAt = shb + idb;
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes{}, "empty file"});
    cases.push_back({"not pcapng", Bytes(64, 0x11), "not a pcapng capture"});
    Bytes cut = good();
    // Takes away the 4-byte closing length and 2 bytes before it, so the block claims more than
    // the file holds.
    cut.resize(cut.size() - 6);
    cases.push_back({"cut in the packet", cut, "truncated block of type 0x00000006"});
    Bytes tiny = good();
    // A block opens with 8 bytes, its type and its length, so 7 are too few to read even that.
    tiny.resize(epbAt + 7);
    cases.push_back({"a few bytes left", tiny, "truncated block: 7 bytes left"});
    Bytes odd = good();
    // The total length is the second 32-bit field of a block, hence + 4.
    putU32(odd, epbAt + 4, 33);
    cases.push_back({"length not a multiple of 4", odd, "corrupted block"});
    Bytes trailer = good();
    // Each block repeats its length in its last 4 bytes; 12 no longer matches the one at its
    // start.
    putU32(trailer, trailer.size() - 4, 12);
    cases.push_back({"lengths differ", trailer, "its two lengths differ"});
    Bytes magic = good();
    // The magic follows the type and length of the first block, at offset 8.
    putU32(magic, 8, 0x11223344);
    cases.push_back({"byte-order magic", magic, "bad byte-order magic"});
    cases.push_back({"another version", sectionHeader(2) + interface("x", 228),
                     "capture of another version: pcapng 2.0"});
    cases.push_back({"undeclared interface", sectionHeader() + packet(3, 0, Bytes{1, 2, 3}),
                     "packet on interface 3, which the section has not declared"});
    Bytes captured = good();
    putU32(captured, epbAt + Pcapng::kEpbCapturedOffset, 4000);
    cases.push_back({"captured length past the block", captured, "4000 captured bytes"});
    Bytes option = sectionHeader() + interface("flight-serial", Pcapng::kLinkTypeFrames);
    // An option opens with a 2-byte code, then its length, hence + 2. The low byte goes from 13,
    // the size of flight-serial, to 240.
    option[shb + Pcapng::kIdbOptionsOffset + 2] = 0xF0;  // if_name runs past the block
    cases.push_back({"option past its block", option, "corrupted option 2"});

    for (const Case& c : cases) {
        const std::string error = parseError(c.bytes);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("offset"), std::string::npos) << c.what << ": " << error;
    }
    // The offset must be that of the cut block's start, not of the point where the file ends.
    EXPECT_NE(parseError(cut).find("(offset " + std::to_string(epbAt) + ")"), std::string::npos);
}

TEST(CaptureReader, UnknownLinkTypesAndBlocksAreSkippedWithAWarning)
{
    Bytes unknownBlock;
    {
        Pcapng::BlockBuilder b(unknownBlock, 0x0BAD0BAD);
        b.u32(7);
        b.finish();
    }
    // The first interface has a known name but the wrong link type, the second an unknown name.
    // With the strange block that makes three warnings, in file order. The packet sits on the
    // second interface and is still read.
    const Bytes file = sectionHeader() + interface("flight-udp", 1) + interface("someone-else", 1) +
                       unknownBlock + packet(1, 5, Bytes{9});
    CaptureFile::Capture c;
    std::string error;
    ASSERT_TRUE(CaptureFile::parse(file, c, error)) << error;
    ASSERT_EQ(c.warnings.size(), 3u);
    EXPECT_NE(c.warnings[0].find("has link type 1, not 228"), std::string::npos) << c.warnings[0];
    EXPECT_NE(c.warnings[1].find("not one of the console's link sides"), std::string::npos) << c.warnings[1];
    EXPECT_NE(c.warnings[2].find("block of type 0x0BAD0BAD skipped"), std::string::npos) << c.warnings[2];
    EXPECT_EQ(c.interfaces[0].side, -1);
    EXPECT_EQ(c.packets.size(), 1u);
}

TEST(CaptureReader, BigEndianSectionsAndOtherResolutionsRead)
{
    // A big-endian section with nanosecond time stamps, by hand.
    Bytes be;
    auto u16 = [&](uint16_t v) {
        be.push_back(uint8_t(v >> 8));
        be.push_back(uint8_t(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(uint16_t(v >> 16));
        u16(uint16_t(v));
    };
    // The 28 bytes are type 4, length 4, magic 4, version 2 + 2, section length 8 and closing
    // length 4.
    u32(Pcapng::kSectionHeader), u32(28), u32(Pcapng::kByteOrderMagic), u16(1), u16(0), u32(~0u), u32(~0u),
        u32(28);
    // 32 bytes: 16 up to the snapshot length, 8 for the resolution option with its 3 bytes of
    // padding, 4 for the end of options and 4 for the closing length.
    u32(Pcapng::kInterfaceDescription), u32(32), u16(228), u16(0), u32(65535);
    u16(Pcapng::kIfTsResol), u16(1), be.push_back(9), be.push_back(0), be.push_back(0), be.push_back(0);
    u32(0), u32(32);
    // The stamp is split into a high and a low word, here 0 and 2500000000. In nanoseconds that is
    // 2500000 microseconds, the value expected below.
    u32(Pcapng::kEnhancedPacket), u32(36), u32(0), u32(0), u32(2500000000u), u32(2), u32(2);
    be.push_back(0xCA), be.push_back(0xFE), be.push_back(0), be.push_back(0), u32(36);
    CaptureFile::Capture c;
    std::string error;
    ASSERT_TRUE(CaptureFile::parse(be, c, error)) << error;
    ASSERT_EQ(c.packets.size(), 1u);
    EXPECT_EQ(c.packets[0].timeUs, 2500000u);
    EXPECT_EQ(c.data(c.packets[0])[0], 0xCA);
}

TEST(CaptureReader, DatagramHeadersAreChecked)
{
    uint8_t packet[Pcapng::kDatagramHeaders + 4] = {};
    std::memcpy(packet + Pcapng::kDatagramHeaders, "\x01\x02\x03\x04", 4);
    Pcapng::writeDatagramHeaders(packet, Pcapng::kLoopback, 56000, Pcapng::kLoopback, 10000, 4, 1);
    EXPECT_EQ(Pcapng::ipv4Checksum(packet, Pcapng::kIpv4HeaderSize), 0);  // a valid header sums to 0
    CaptureFile::Datagram d;
    ASSERT_TRUE(CaptureFile::udpPayload(packet, sizeof packet, d));
    EXPECT_EQ(d.sourcePort, 56000);
    EXPECT_EQ(d.destinationPort, 10000);
    EXPECT_EQ(d.length, 4u);
    // The buffer is one byte shorter than the length its IP header states.
    EXPECT_FALSE(CaptureFile::udpPayload(packet, sizeof packet - 1, d));  // IP length past the packet
    // Protocol 6 is TCP; UDP is 17.
    packet[Pcapng::kIpv4ProtocolOffset] = 6;
    EXPECT_FALSE(CaptureFile::udpPayload(packet, sizeof packet, d));
}

}  // namespace
