/*
 * Reads a pcapng capture held in memory into lists of interfaces and packets, and takes UDP
 * datagrams out of raw IPv4 packets. parse walks the file block by block: it settles the byte
 * order at each section header, checks the block's length at both ends, then handles the body by
 * type. Interfaces have to be declared before the packets that refer to them, and their numbers
 * start again in each section. Damage ends the parse with a message and a file offset, while
 * unknown blocks and interfaces lead to warnings. Packets record offsets into the kept bytes,
 * which udpPayload can later be pointed at.
 */
#include "PcapngReader.h"

#include "PcapngWire.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace CaptureFile {

namespace {

// Reads integers of one block in the section's byte order, with swap meaning most significant byte
// first. Working byte by byte, it needs no alignment and does not depend on the host. It has no
// bounds checks, so callers test the block length first.
class Cursor
{
public:
    Cursor(const uint8_t* b, bool big)
        : base(b)
        , swap(big)
    {
    }
    uint16_t u16(size_t at) const
    {
        const uint8_t* p = base + at;
        // Bytes 12 34 (hex) read as 0x1234 with swap set and as 0x3412 without.
        return swap ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    uint32_t u32(size_t at) const
    {
        const uint32_t a = u16(at), b = u16(at + 2);
        return swap ? (a << 16 | b) : (b << 16 | a);
    }
    uint64_t u64(size_t at) const
    {
        const uint64_t a = u32(at), b = u32(at + 4);
        return swap ? (a << 32 | b) : (b << 32 | a);
    }

private:
    const uint8_t* base;
    bool swap;
};

// Suffix for error messages that gives the position in the file; 48 characters hold the longest
// 64-bit number.
std::string at(uint64_t offset)
{
    char text[48];
    std::snprintf(text, sizeof text, " (offset %llu)", static_cast<unsigned long long>(offset));
    return text;
}

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// Exact match against the names of the link sides; -1 marks an interface this reader does not
// decode.
int sideFromName(const std::string& name)
{
    for (int side = 0; side < Pcapng::kSideCount; ++side)
        if (name == Pcapng::sideName(side))
            return side;
    return -1;
}

// Walks the options from begin to end; fn(code, offset, length) for each.
template <typename Fn>
bool walkOptions(const Cursor& c, size_t begin, size_t end, uint64_t blockOffset, std::string& error, Fn fn)
{
    // Positions are relative to the block, as the Cursor expects; blockOffset serves the error
    // text alone. When fn returns false the walk stops, and fn has to have set error itself.
    size_t p = begin;
    while (p + 4 <= end) {
        const uint16_t code = c.u16(p);
        const uint16_t length = c.u16(p + 2);
        if (code == Pcapng::kOptEnd)
            return true;
        // Values are padded to a multiple of four: a length of 5 takes 8 bytes, one of 8 stays 8.
        // fn is given the unpadded length, and the padded one moves the walk on.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        if (p + 4 + padded > end) {
            error = "corrupted option " + std::to_string(code) + " runs past its block" + at(blockOffset + p);
            return false;
        }
        if (!fn(code, p + 4, length))
            return false;
        p += 4 + padded;
    }
    return true;  // options may end without an end marker
}

// The high bit of resolution picks the unit: set, the low seven bits are a power of two; clear,
// the value is a power of ten. Fractions of a microsecond are cut off.
uint64_t toMicroseconds(uint64_t ts, uint8_t resolution)
{
    if (resolution & 0x80) {
        const int shift = resolution & 0x7F;
        if (shift >= 64)
            return 0;
        // ts / 2^shift seconds
        const unsigned __int128 us = (unsigned __int128)ts * 1000000u;
        // The product with 1000000 can exceed 64 bits, hence the wider type. For resolution 0x8A
        // the shift is 10, and a ts of 2048 gives 2000000 us, or 2 s.
        return uint64_t(us >> shift);
    }
    uint64_t scaled = ts;
    int n = resolution;
    // Coarser than a microsecond, so it is scaled up: resolution 3 turns 5 into 5000.
    if (n < 6) {
        for (; n < 6; ++n)
            scaled *= 10;
        return scaled;
    }
    // Finer than a microsecond, so it is scaled down: resolution 9 turns 1234567 into 1234. The
    // loop ends early once nothing is left to divide.
    for (; n > 6 && scaled; --n)
        scaled /= 10;
    return scaled;
}

}  // namespace

// Returns false at the first damaged block. capture then still holds the blocks read before it, so
// callers must look at the result before using it.
bool parse(std::vector<uint8_t> buffer, Capture& capture, std::string& error)
{
    capture = Capture{};
    // The capture takes over the buffer. b is taken after the move and stays valid because bytes
    // is not changed again below.
    capture.bytes = std::move(buffer);
    const uint8_t* b = capture.bytes.data();
    const size_t size = capture.bytes.size();
    if (size == 0) {
        error = "empty file: not a pcapng capture (offset 0)";
        return false;
    }
    size_t offset = 0;
    bool big = false;
    // Index of the current section's first interface. Like big, it holds until the next section
    // header.
    size_t sectionFirstInterface = 0;
    while (offset < size) {
        // Type and both lengths need 12 bytes, so the reads of the first eight below stay inside
        // the buffer.
        if (size - offset < Pcapng::kMinBlockSize) {
            error = "truncated block: " + std::to_string(size - offset) +
                    " bytes left, a block needs at least 12" + at(offset);
            return false;
        }
        Cursor c(b + offset, big);
        // The type of a section header is the same in both byte orders, so it can be recognised
        // before the order is known. Other types are read again below with the right order.
        uint32_t type = Cursor(b + offset, false).u32(0);
        if (type == Pcapng::kSectionHeader) {
            // The byte-order magic lies behind the length field, so it has to be in the buffer
            // before the length can be understood.
            if (size - offset < 28) {
                error = "truncated section header" + at(offset);
                return false;
            }
            // Tried in both orders; the one that yields the magic holds for the whole section, and
            // a later section may differ.
            const uint32_t magicLe = Cursor(b + offset, false).u32(Pcapng::kShbMagicOffset);
            if (magicLe == Pcapng::kByteOrderMagic)
                big = false;
            else if (Cursor(b + offset, true).u32(Pcapng::kShbMagicOffset) == Pcapng::kByteOrderMagic)
                big = true;
            else {
                error = "bad byte-order magic " + hex(magicLe) + " in the section header" + at(offset + 8);
                return false;
            }
            c = Cursor(b + offset, big);
        } else if (capture.sections == 0) {
            error = "not a pcapng capture: the file starts with block type " + hex(type) +
                    ", not a section header" + at(offset);
            return false;
        }
        // Now in the section's order, which may differ from the little-endian read above.
        type = c.u32(0);
        const uint32_t total = c.u32(4);
        // The lower bound also guarantees progress, since offset advances by total: a length of 0
        // would loop for ever.
        if (total < Pcapng::kMinBlockSize || total % 4 != 0 || total > Pcapng::kMaxBlockSize) {
            error = "corrupted block of type " + hex(type) + ": length " + std::to_string(total) + at(offset);
            return false;
        }
        // Compared with what is left instead of adding to offset, so the sum cannot overflow. The
        // read of the second length relies on this check.
        if (total > size - offset) {
            error = "truncated block of type " + hex(type) + ": " + std::to_string(total) + " bytes, " +
                    std::to_string(size - offset) + " left in the file" + at(offset);
            return false;
        }
        // The length is repeated at the end of each block; a mismatch shows that the walk has lost
        // the block boundaries.
        if (c.u32(total - 4) != total) {
            error = "corrupted block of type " + hex(type) + ": its two lengths differ (" +
                    std::to_string(total) + ", " + std::to_string(c.u32(total - 4)) + ")" + at(offset);
            return false;
        }
        // End of the options, relative to the block and without the repeated length.
        const size_t bodyEnd = total - Pcapng::kBlockTrailerSize;

        if (type == Pcapng::kSectionHeader) {
            // The test above looked at the bytes left in the file; this one looks at the block's
            // own length, which may be smaller.
            if (total < 28) {
                error = "corrupted section header: length " + std::to_string(total) + at(offset);
                return false;
            }
            const uint16_t major = c.u16(Pcapng::kShbMajorOffset);
            const uint16_t minor = c.u16(Pcapng::kShbMinorOffset);
            if (major != Pcapng::kMajorVersion) {
                error = "capture of another version: pcapng " + std::to_string(major) + "." +
                        std::to_string(minor) + ", this reader knows 1.x" +
                        at(offset + Pcapng::kShbMajorOffset);
                return false;
            }
            // The section's options are not used, but walking them still rejects a damaged list.
            if (!walkOptions(c, Pcapng::kShbOptionsOffset, bodyEnd, offset, error,
                             [](uint16_t, size_t, uint16_t) { return true; }))
                return false;
            ++capture.sections;
            // With three interfaces already known, number 0 of the new section becomes index 3 in
            // the capture-wide list.
            sectionFirstInterface = capture.interfaces.size();
        } else if (type == Pcapng::kInterfaceDescription) {
            if (total < 20) {
                error = "corrupted interface description: length " + std::to_string(total) + at(offset);
                return false;
            }
            Interface i;
            i.offset = offset;
            i.linkType = c.u16(Pcapng::kIdbLinkTypeOffset);
            bool ok = walkOptions(c, Pcapng::kIdbOptionsOffset, bodyEnd, offset, error,
                                  [&](uint16_t code, size_t p, uint16_t n) {
                                      // Option strings carry no terminating zero, so they are
                                      // copied by length.
                                      const char* text = reinterpret_cast<const char*>(b + offset + p);
                                      if (code == Pcapng::kIfName)
                                          i.name.assign(text, n);
                                      else if (code == Pcapng::kIfDescription)
                                          i.description.assign(text, n);
                                      else if (code == Pcapng::kIfTsResol) {
                                          if (n != 1) {
                                              error = "corrupted if_tsresol option" + at(offset + p);
                                              return false;
                                          }
                                          i.tsResolution = b[offset + p];
                                          // 10^19 is the largest power of ten that fits in 64
                                          // bits, so 19 is the limit. Powers of two are not held
                                          // to it; toMicroseconds deals with large shifts.
                                          if ((i.tsResolution & 0x7F) > 19 && !(i.tsResolution & 0x80)) {
                                              error = "time-stamp resolution 10^-" +
                                                      std::to_string(i.tsResolution) + " out of range" +
                                                      at(offset + p);
                                              return false;
                                          }
                                      }
                                      return true;
                                  });
            if (!ok)
                return false;
            // Has to wait until the options are walked, as the name comes from them.
            i.side = sideFromName(i.name);
            if (i.side >= 0 && i.linkType != Pcapng::linkTypeOf(i.side)) {
                capture.warnings.push_back("interface \"" + i.name + "\" has link type " +
                                           std::to_string(i.linkType) + ", not " +
                                           std::to_string(Pcapng::linkTypeOf(i.side)) +
                                           ": its packets are not decoded" + at(offset));
                // A known name with an unexpected link type is treated like an unknown interface,
                // so its packets are not taken for a format they do not have.
                i.side = -1;
            } else if (i.side < 0) {
                capture.warnings.push_back(
                    "interface " + std::to_string(capture.interfaces.size()) + " (\"" + i.name +
                    "\", link type " + std::to_string(i.linkType) +
                    ") is not one of the console's link sides: its packets are skipped" + at(offset));
            }
            // Stored even when it is not decoded: packets refer to interfaces by position, and a
            // gap would shift all the later ones.
            capture.interfaces.push_back(i);
        } else if (type == Pcapng::kEnhancedPacket) {
            // Makes sure the fixed fields are present, and keeps bodyEnd minus the data offset
            // from wrapping below zero in the check further down.
            if (total < Pcapng::kEpbDataOffset + Pcapng::kBlockTrailerSize) {
                error = "corrupted packet block: length " + std::to_string(total) + at(offset);
                return false;
            }
            Packet p;
            p.offset = offset;
            const uint32_t local = c.u32(Pcapng::kEpbInterfaceOffset);
            // Turns the section's own number into an index in the capture-wide list. A packet
            // before its interface's description fails the test that follows.
            const size_t index = sectionFirstInterface + local;
            if (index >= capture.interfaces.size()) {
                error = "packet on interface " + std::to_string(local) +
                        ", which the section has not declared" + at(offset);
                return false;
            }
            p.interfaceIndex = uint32_t(index);
            // The time stamp is stored as two words, high one first, in either byte order. Its
            // unit depends on the interface, which is why the index is checked beforehand.
            const uint64_t ts =
                uint64_t(c.u32(Pcapng::kEpbTimeHighOffset)) << 32 | c.u32(Pcapng::kEpbTimeLowOffset);
            p.timeUs = toMicroseconds(ts, capture.interfaces[index].tsResolution);
            p.dataLength = c.u32(Pcapng::kEpbCapturedOffset);
            p.originalLength = c.u32(Pcapng::kEpbOriginalOffset);
            // Widened before 3 is added, so a length near the 32-bit limit cannot wrap to a small
            // one. The padding must fit in the block too, since the options start behind it.
            const size_t padded = (size_t(p.dataLength) + 3) & ~size_t(3);
            if (p.dataLength > bodyEnd - Pcapng::kEpbDataOffset ||
                Pcapng::kEpbDataOffset + padded > bodyEnd) {
                error = "corrupted packet block: " + std::to_string(p.dataLength) +
                        " captured bytes in a block of " + std::to_string(total) + at(offset);
                return false;
            }
            // Counted from the start of the file, unlike the block-relative positions used with
            // the Cursor.
            p.dataOffset = offset + Pcapng::kEpbDataOffset;
            const bool ok = walkOptions(c, Pcapng::kEpbDataOffset + padded, bodyEnd, offset, error,
                                        [&](uint16_t code, size_t at_, uint16_t n) {
                                            // Holds the direction bits by which the replay tells
                                            // sent from received packets. Other packet options are
                                            // passed over.
                                            if (code == Pcapng::kEpbFlags) {
                                                if (n != 4) {
                                                    error = "corrupted epb_flags option" + at(offset + at_);
                                                    return false;
                                                }
                                                p.flags = c.u32(at_);
                                            }
                                            return true;
                                        });
            if (!ok)
                return false;
            capture.packets.push_back(p);
        } else if (type == Pcapng::kInterfaceStatistics) {
            if (total < Pcapng::kIsbOptionsOffset + Pcapng::kBlockTrailerSize) {
                error = "corrupted interface statistics: length " + std::to_string(total) + at(offset);
                return false;
            }
            const uint32_t local = c.u32(Pcapng::kIsbInterfaceOffset);
            const size_t index = sectionFirstInterface + local;
            if (index >= capture.interfaces.size()) {
                error = "statistics of interface " + std::to_string(local) +
                        ", which the section has not declared" + at(offset);
                return false;
            }
            // Stays 0 when the block has no drop count, or one that is not 8 bytes long; no
            // warning is then added.
            uint64_t dropped = 0;
            if (!walkOptions(c, Pcapng::kIsbOptionsOffset, bodyEnd, offset, error,
                             [&](uint16_t code, size_t p, uint16_t n) {
                                 if (code == Pcapng::kIsbIfDrop && n == 8)
                                     dropped = c.u64(p);
                                 return true;
                             }))
                return false;
            if (dropped)
                capture.warnings.push_back("interface \"" + capture.interfaces[index].name +
                                           "\": " + std::to_string(dropped) +
                                           " records dropped while recording" + at(offset));
        } else {
            // Block types not handled above are stepped over by their length, so a capture with
            // extra blocks can still be read.
            capture.warnings.push_back("block of type " + hex(type) + " skipped" + at(offset));
        }
        offset += total;
    }
    return true;
}

// Loads the whole file before parsing. error comes from here when the file cannot be opened or
// read, otherwise from parse, which also reports an empty file.
bool readFile(const std::string& path, Capture& capture, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first argument keep the line from being taken for a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal and does not set bad(); a failed read does.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return parse(std::move(bytes), capture, error);
}

// Each length is checked against the one around it before it is used. out is written once all
// checks have passed, and its payload points into p, so it lasts no longer than that buffer.
bool udpPayload(const uint8_t* p, size_t length, Datagram& out)
{
    if (length < Pcapng::kDatagramHeaders || (p[0] >> 4) != 4)
        return false;
    // The low half of the first byte counts 32-bit words: 0x45 gives 5, or 20 bytes. Options make
    // the header longer, so the UDP header is found through ihl and not at a fixed place.
    const size_t ihl = size_t(p[0] & 0x0F) * 4;
    if (ihl < Pcapng::kIpv4HeaderSize || length < ihl + Pcapng::kUdpHeaderSize)
        return false;
    if (p[Pcapng::kIpv4ProtocolOffset] != Pcapng::kIpProtoUdp)
        return false;
    // The packet's own length may be below the captured one, and surplus bytes are ignored. If it
    // is larger, the packet was cut short and is refused.
    const size_t total = size_t(p[2]) << 8 | p[3];
    if (total < ihl + Pcapng::kUdpHeaderSize || total > length)
        return false;
    const uint8_t* udp = p + ihl;
    const size_t udpLength = size_t(udp[4]) << 8 | udp[5];
    // The UDP length includes its own 8-byte header and must fit in the IP packet.
    if (udpLength < Pcapng::kUdpHeaderSize || ihl + udpLength > total)
        return false;
    out.source = uint32_t(p[12]) << 24 | uint32_t(p[13]) << 16 | uint32_t(p[14]) << 8 | p[15];
    out.destination = uint32_t(p[16]) << 24 | uint32_t(p[17]) << 16 | uint32_t(p[18]) << 8 | p[19];
    out.sourcePort = uint16_t(udp[0] << 8 | udp[1]);
    out.destinationPort = uint16_t(udp[2] << 8 | udp[3]);
    out.payload = udp + Pcapng::kUdpHeaderSize;
    // Can be 0: a datagram with a header alone is accepted as an empty payload.
    out.length = udpLength - Pcapng::kUdpHeaderSize;
    return true;
}

}  // namespace CaptureFile
