#pragma once

// Reads a pcapng capture into its interfaces and packets. Every fault of the
// input (truncated or corrupted block, unknown version, bad option, packet on
// an undeclared interface) is reported as one line naming the file offset of
// the block at fault; nothing is read past the buffer given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CaptureFile {

struct Interface
{
    uint16_t linkType = 0;
    std::string name;
    std::string description;
    // Time stamp units: 10^-n seconds (or 2^-n when binary).
    uint8_t tsResolution = 6;
    uint64_t offset = 0;  // file offset of its block
    int side = -1;        // the console's link side, from the name; -1 unknown
};

struct Packet
{
    uint32_t interfaceIndex = 0;  // into Capture::interfaces
    uint64_t timeUs = 0;
    uint32_t flags = 0;
    uint32_t originalLength = 0;
    uint64_t offset = 0;    // file offset of the block
    size_t dataOffset = 0;  // into Capture::bytes
    uint32_t dataLength = 0;
};

struct Capture
{
    std::vector<uint8_t> bytes;  // the file as read
    std::vector<Interface> interfaces;
    std::vector<Packet> packets;
    std::vector<std::string> warnings;  // skipped blocks and the like
    int sections = 0;
    const uint8_t* data(const Packet& p) const { return bytes.data() + p.dataOffset; }
};

// Parses buffer (taken over into capture.bytes). False with error set on the
// first fault; what was read up to it stays in capture.
bool parse(std::vector<uint8_t> buffer, Capture& capture, std::string& error);
bool readFile(const std::string& path, Capture& capture, std::string& error);

// The payload of a UDP/IPv4 packet (link type IPv4 or raw), with its ports;
// false when the packet is not one.
struct Datagram
{
    const uint8_t* payload = nullptr;
    size_t length = 0;
    uint16_t sourcePort = 0, destinationPort = 0;
    uint32_t source = 0, destination = 0;
};
bool udpPayload(const uint8_t* packet, size_t length, Datagram& out);

}  // namespace CaptureFile
