/*
 * Rebuilds the message streams of a flight from captured packets and merges them into one CSV
 * table. decode() gives the capture to a Decoder, whose run() first settles the time origin and
 * which flight streams exist as datagrams, then walks the packets in order. Flight frames, whether
 * whole datagrams or cut from serial bytes, end in sensorFrame() or commandFrame(), which decipher
 * them, count the attempt and keep only plausible blocks. Gimbal and tracker records are read
 * directly. The counts decide at the end whether the keys fit, and writeCsv() works on the
 * finished result.
 */
#include "FlightDecoder.h"

#include "Aes128.h"
#include "CommandCodec.h"
#include "wire/FlightItems.h"
#include "wire/GimbalRecords.h"
#include "LinkKeyFile.h"
#include "Parselistener.h"
#include "PcapngWire.h"
#include "QNProtocolBase.h"
#include "SensorCodec.h"
#include "SensorReadout.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace CaptureDecode {

namespace wire = vkflight::wire;
namespace gr = GimbalRecords;

namespace {

// A decoded block is the right one when the fields the plug-in always fills
// hold their fixed values and the enciphered position (bytes 1..16) matches
// its second, only masked copy: the mask alone comes off without the key.
bool plausibleSensorBlock(const uint8_t* b)
{
    // The two copies are compared as raw integers, so they must agree to the last bit. A fix byte
    // of 0 is accepted too, but a month or day of 0 is not.
    return le::readI32(b + wire::sen::kLatitude) == le::readI32(b + wire::sen::kLatitude2) &&
           le::readI32(b + wire::sen::kLongitude) == le::readI32(b + wire::sen::kLongitude2) &&
           le::readI32(b + wire::sen::kElevation) == le::readI32(b + wire::sen::kElevation2) &&
           b[wire::sen::kFixed116] == wire::sen::kFixed116Value &&
           (b[wire::sen::kGpsFix] == wire::sen::kFixCode || b[wire::sen::kGpsFix] == 0) &&
           b[wire::sen::kMonth] >= 1 && b[wire::sen::kMonth] <= 12 && b[wire::sen::kDay] >= 1 &&
           b[wire::sen::kDay] <= 31;
}

// A weak test on its own: of the 256 values a byte can have, 6 pass, so a wrong key gets through
// about once in 43 blocks. KeyCheck therefore judges over many frames.
bool plausibleCommandBlock(const uint8_t* b)
{
    return b[wire::cmd::kType] >= 1 && b[wire::cmd::kType] <= 6;
}

std::string at(uint64_t offset)
{
    return " (packet at offset " + std::to_string(offset) + ")";
}

// Frames cut from a serial stream, handed on with the packet they ended in.
class StreamFrames : public Parselistener
{
public:
    // Must be set before the parser is fed; until then frames are dropped. The frame pointer is
    // passed straight through without a copy, so the receiver has to use it during the call.
    std::function<void(const uchar*, int)> take;
    void onFrame(bool valid, uchar* frame, int frameLen) override
    {
        if (valid && take)
            take(frame, frameLen);
    }
};

// Tally of how often one key gave a plausible block. At least half must be good: 3 of 6 fits, 2 of
// 5 does not. With no frames tried there is no evidence against the key, so it fits.
struct KeyCheck
{
    int tried = 0;
    int good = 0;
    uint64_t firstOffset = 0;
    // A wrong key still yields a plausible block now and then.
    bool fits() const { return tried == 0 || good * 2 >= tried; }
};

// Holds the state of one decode() call. It keeps references to the capture and the result and a
// plain pointer to the keys, so all of them must outlive it.
class Decoder
{
public:
    Decoder(const CaptureFile::Capture& c, const vkflight::LinkKeys* k, Decoded& o)
        : capture(c)
        , keys(k)
        , out(o)
    {
        // Without keys both ciphers stay null; sensorFrame() and commandFrame() return before they
        // would use them.
        if (keys) {
            commandKey.reset(new vkflight::Aes128(keys->command));
            sensorKey.reset(new vkflight::Aes128(keys->sensor));
        }
    }

    bool run(std::string& error);

private:
    // The subtraction is unsigned, so startUs must be the smallest time stamp of the capture. An
    // earlier packet would wrap round to a huge number of seconds.
    double seconds(uint64_t us) const { return (us - out.startUs) / 1e6; }
    void sensorFrame(const uint8_t* frame, size_t length, const CaptureFile::Packet& p);
    void commandFrame(const uint8_t* frame, size_t length, const CaptureFile::Packet& p);
    void countRate(const CaptureFile::Packet& p);

    const CaptureFile::Capture& capture;
    const vkflight::LinkKeys* keys;
    Decoded& out;
    std::unique_ptr<vkflight::Aes128> commandKey, sensorKey;
    KeyCheck sensorCheck, commandCheck;
};

void Decoder::countRate(const CaptureFile::Packet& p)
{
    const CaptureFile::Interface& i = capture.interfaces[p.interfaceIndex];
    // Whatever is not marked outbound counts as inbound, including packets that carry no direction
    // at all.
    const char* dir = (p.flags & Pcapng::kFlagDirectionMask) == Pcapng::kFlagOutbound ? " out" : " in";
    std::vector<int>& bins = out.ratesPerSecond[(i.name.empty() ? "interface" : i.name) + dir];
    // Truncation gives the whole second: a packet at 2.4 s goes to bin 2, and the list grows to 3
    // entries. Seconds without packets in between stay 0.
    const size_t second = size_t(seconds(p.timeUs));
    if (bins.size() <= second)
        bins.resize(second + 1, 0);
    ++bins[second];
}

void Decoder::sensorFrame(const uint8_t* frame, size_t length, const CaptureFile::Packet& p)
{
    // Tested before the frame is parsed, so without keys whatever arrives here as sensor data sets
    // the flag.
    if (!keys) {
        out.flightEnciphered = true;
        return;
    }
    const uint8_t *sensor = nullptr, *rotor = nullptr, *constant = nullptr;
    if (vkflight::SensorCodec::parseFrame(frame, length, &sensor, &rotor, &constant) !=
        vkflight::SensorCodec::ParseResult::Ok)
        return;
    uint8_t plain[wire::kSensorBlockSize];
    if (!vkflight::SensorCodec::decodeBlock(*sensorKey, sensor, plain))
        return;
    // Counted only once the frame has parsed and decoded, so malformed frames do not speak against
    // the key. The old value is 0 just for the first attempt, whose offset goes into the error
    // message.
    if (sensorCheck.tried++ == 0)
        sensorCheck.firstOffset = p.offset;
    if (!plausibleSensorBlock(plain))
        return;
    ++sensorCheck.good;
    // The rotor part comes from the frame itself, next to the deciphered sensor block.
    const SensorReadout r = SensorReadout::decode(plain, rotor);
    SensorSample s;
    s.t = seconds(p.timeUs);
    s.offset = p.offset;
    s.altitude = r.elevation;
    s.pitch = r.pitch;
    s.roll = r.roll;
    s.heading = r.heading;
    s.p = r.p;
    s.q = r.q;
    s.r = r.r;
    s.velNorth = r.velNorth;
    s.velEast = r.velEast;
    s.velDown = r.velDown;
    s.latitude = r.latitude;
    s.longitude = r.longitude;
    s.gpsFix = r.gpsFix;
    out.sensors.push_back(s);
}

void Decoder::commandFrame(const uint8_t* frame, size_t length, const CaptureFile::Packet& p)
{
    // The length is compared first, which keeps the two header reads inside the frame. Frames of
    // another shape are ignored and do not set flightEnciphered.
    if (length != wire::kCommandFrameSize || frame[wire::kFrameHeaderSize] != wire::kCommandItemId ||
        frame[wire::kFrameHeaderSize + 1] != wire::kCommandBlockSize)
        return;
    if (!keys) {
        out.flightEnciphered = true;
        return;
    }
    uint8_t plain[wire::kCommandBlockSize];
    if (!vkflight::CommandCodec::decode(*commandKey, frame + wire::kFrameHeaderSize + wire::kItemHeaderSize,
                                        plain))
        return;
    if (commandCheck.tried++ == 0)
        commandCheck.firstOffset = p.offset;
    if (!plausibleCommandBlock(plain))
        return;
    ++commandCheck.good;
    CommandSample c;
    c.t = seconds(p.timeUs);
    c.offset = p.offset;
    c.type = plain[wire::cmd::kType];
    // The offsets are listed one by one, so the loop does not depend on the channels lying next to
    // each other in the block.
    const size_t channels[6] = {wire::cmd::kChannel1, wire::cmd::kChannel2, wire::cmd::kChannel3,
                                wire::cmd::kChannel4, wire::cmd::kChannel5, wire::cmd::kChannel6};
    // Index 4 is channel 5 with its coarser step: a raw 50 gives 1.0 there, while a raw 500 gives
    // 0.5 on the other channels.
    for (int i = 0; i < 6; ++i)
        c.channel[i] = le::readI16(plain + channels[i]) * (i == 4 ? 0.02 : 0.001);
    for (size_t i = 0; i < wire::cmd::kMotorCount; ++i)
        c.motor[i] = le::readU16(plain + wire::cmd::kMotorPulse + 2 * i);
    out.commands.push_back(c);
}

bool Decoder::run(std::string& error)
{
    // Takes the minimum over all packets, since the first one stored need not be the earliest. The
    // search starts from a real time stamp because the default of 0 would always win.
    if (!capture.packets.empty()) {
        out.startUs = capture.packets.front().timeUs;
        for (const CaptureFile::Packet& p : capture.packets)
            out.startUs = std::min(out.startUs, p.timeUs);
    }
    // Which copy of each flight stream to read: the datagrams, or the serial
    // bytes when the UDP side was not open.
    bool udpCommands = false, udpSensors = false;
    for (const CaptureFile::Packet& p : capture.packets) {
        const int side = capture.interfaces[p.interfaceIndex].side;
        const bool outbound = (p.flags & Pcapng::kFlagDirectionMask) == Pcapng::kFlagOutbound;
        // On the UDP side outbound datagrams carry commands and inbound ones carry sensor frames.
        // Each stream is noted separately, so one can come from UDP and the other from serial.
        if (side == Pcapng::sideOf(Pcapng::Link::Flight, true)) {
            udpCommands |= outbound;
            udpSensors |= !outbound;
        }
    }

    // One parser per interface and direction, kept for the whole run so that a frame can span
    // packets and the two directions never mix. Interface 3 uses slot 6 inbound and slot 7
    // outbound.
    std::vector<std::unique_ptr<QNProtocolBase>> parsers(capture.interfaces.size() * 2);
    std::vector<std::unique_ptr<StreamFrames>> listeners(parsers.size());
    const CaptureFile::Packet* current = nullptr;

    for (const CaptureFile::Packet& p : capture.packets) {
        const CaptureFile::Interface& iface = capture.interfaces[p.interfaceIndex];
        countRate(p);
        out.durationS = std::max(out.durationS, seconds(p.timeUs));
        // Such an interface still counts in the rates and the duration, but its packets are not
        // decoded.
        if (iface.side < 0)
            continue;
        const bool outbound = (p.flags & Pcapng::kFlagDirectionMask) == Pcapng::kFlagOutbound;
        const uint8_t* data = capture.data(p);
        const Pcapng::Link link = Pcapng::linkOfSide(iface.side);
        if (Pcapng::sideIsUdp(iface.side)) {
            CaptureFile::Datagram d;
            if (!CaptureFile::udpPayload(data, p.dataLength, d)) {
                out.warnings.push_back("not a UDP/IPv4 packet on " + iface.name + at(p.offset));
                continue;
            }
            if (link == Pcapng::Link::Flight) {
                if (outbound)
                    commandFrame(d.payload, d.length, p);
                else
                    sensorFrame(d.payload, d.length, p);
            } else if (link == Pcapng::Link::Gimbal) {
                // A status record is recognised by direction and size alone, while a command must
                // also start with its type word. The size is compared before that word is read.
                if (!outbound && d.length == gr::kStatusSize) {
                    GimbalStatusSample g;
                    g.t = seconds(p.timeUs);
                    // Angles travel in tenths of a degree: a raw -123 is -12.3.
                    g.yaw = le::readI16(d.payload + gr::kStYaw) / 10.0;
                    g.pitch = le::readI16(d.payload + gr::kStPitch) / 10.0;
                    g.tracking = d.payload[gr::kStFlag] == gr::kTrackingFlag;
                    out.gimbalStatus.push_back(g);
                } else if (outbound && d.length == gr::kCommandSize &&
                           le::readU32(d.payload) == gr::kTypeCommand) {
                    GimbalCommandSample g;
                    g.t = seconds(p.timeUs);
                    g.a = le::readI16(d.payload + gr::kCommandA);
                    g.b = le::readI16(d.payload + gr::kCommandB);
                    g.mode = d.payload[gr::kCommandMode];
                    g.zoom = d.payload[gr::kCommandZoom];
                    out.gimbalCommands.push_back(g);
                }
            } else if (outbound && d.length == gr::kTrackerReportSize &&
                       le::readU32(d.payload) == gr::kTypeTrackerReport) {
                TrackerSample s;
                s.t = seconds(p.timeUs);
                s.state = d.payload[gr::kReportState];
                s.x = le::readI16(d.payload + gr::kReportX);
                s.y = le::readI16(d.payload + gr::kReportY);
                out.tracker.push_back(s);
            }
            continue;
        }
        // Serial bytes of the flight link: cut into frames when the UDP
        // side holds no copy.
        if (link != Pcapng::Link::Flight || (!outbound && udpCommands) || (outbound && udpSensors))
            continue;
        const size_t slot = p.interfaceIndex * 2 + (outbound ? 1 : 0);
        if (!parsers[slot]) {
            parsers[slot].reset(new QNProtocolBase);
            listeners[slot].reset(new StreamFrames);
            // The directions are the reverse of the UDP side: outbound serial bytes hold sensor
            // frames, inbound ones commands. current is captured by reference, so a frame is
            // stamped with the packet being fed when it completes, not with the one that created
            // the parser.
            listeners[slot]->take = [this, outbound, &current](const uchar* f, int n) {
                if (outbound)
                    sensorFrame(f, size_t(n), *current);
                else
                    commandFrame(f, size_t(n), *current);
            };
            parsers[slot]->setListener(listeners[slot].get());
        }
        // Has to be set before feed(), because the listener reads it when a frame completes.
        current = &p;
        // Feeds at most 512 bytes at a time: 1200 bytes go in as 512, 512 and 176.
        for (uint32_t done = 0; done < p.dataLength;) {
            const uint32_t n = std::min<uint32_t>(p.dataLength - done, 512);
            parsers[slot]->feed(data + done, n);
            done += n;
        }
    }
    // Judged only after the last packet, when the tally is complete. On failure the streams
    // gathered so far stay in out, and a sensor key that does not fit is reported before the
    // command key is looked at.
    if (!sensorCheck.fits()) {
        error = "the sensor key of the key file does not decipher the flight link: " +
                std::to_string(sensorCheck.good) + " of " + std::to_string(sensorCheck.tried) +
                " sensor frames decode, the first tried" + at(sensorCheck.firstOffset);
        return false;
    }
    if (!commandCheck.fits()) {
        error = "the command key of the key file does not decipher the flight link: " +
                std::to_string(commandCheck.good) + " of " + std::to_string(commandCheck.tried) +
                " command frames decode, the first tried" + at(commandCheck.firstOffset);
        return false;
    }
    return true;
}

}  // namespace

bool decode(const CaptureFile::Capture& capture, const vkflight::LinkKeys* keys, Decoded& out,
            std::string& error)
{
    // Clears results of an earlier call, since the decoder only appends to the lists.
    out = Decoded{};
    Decoder d(capture, keys, out);
    return d.run(error);
}

// With a single frame there is no tally, so the plausibility test alone decides. The cipher is set
// up anew on each call. out is written only on success, and its t and offset are left to the
// caller.
bool decodeSensorFrame(const uint8_t* frame, size_t length, const vkflight::LinkKeys& keys, SensorSample& out)
{
    const uint8_t *sensor = nullptr, *rotor = nullptr, *constant = nullptr;
    if (vkflight::SensorCodec::parseFrame(frame, length, &sensor, &rotor, &constant) !=
        vkflight::SensorCodec::ParseResult::Ok)
        return false;
    vkflight::Aes128 key(keys.sensor);
    uint8_t plain[wire::kSensorBlockSize];
    if (!vkflight::SensorCodec::decodeBlock(key, sensor, plain) || !plausibleSensorBlock(plain))
        return false;
    const SensorReadout r = SensorReadout::decode(plain, rotor);
    out.altitude = r.elevation;
    out.pitch = r.pitch;
    out.roll = r.roll;
    out.heading = r.heading;
    out.p = r.p;
    out.q = r.q;
    out.r = r.r;
    out.velNorth = r.velNorth;
    out.velEast = r.velEast;
    out.velDown = r.velDown;
    out.latitude = r.latitude;
    out.longitude = r.longitude;
    out.gpsFix = r.gpsFix;
    return true;
}

// Merges the five lists by time, one message per row. Only the head of each list is compared, so
// the rows are in time order as long as each list is. With sensors at 0.00 and 0.10 and a command
// at 0.05, the rows are sensor, command, sensor, and the last one repeats the command's values.
bool writeCsv(const Decoded& d, const std::string& path, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    std::fprintf(f, "time_s,source,altitude_m,pitch_deg,roll_deg,heading_deg,p_dps,q_dps,r_dps,"
                    "vel_north_mps,vel_east_mps,vel_down_mps,latitude_deg,longitude_deg,"
                    "cmd_ch1,cmd_ch2,cmd_ch3,cmd_ch4,cmd_ch5,cmd_ch6,motor1,motor2,motor3,motor4,"
                    "gimbal_yaw_deg,gimbal_pitch_deg,gimbal_cmd_a,gimbal_cmd_b,gimbal_zoom,"
                    "tracker_state,tracker_x,tracker_y\n");
    size_t is = 0, ic = 0, ig = 0, igc = 0, it = 0;
    // The latest message of each stream, null until its first one. They point into the vectors of
    // d, which do not change here.
    const SensorSample* s = nullptr;
    const CommandSample* c = nullptr;
    const GimbalStatusSample* g = nullptr;
    const GimbalCommandSample* gc = nullptr;
    const TrackerSample* tr = nullptr;
    // Stands in for the time of a list that is used up. The minimum equals it only when all five
    // are, which ends the loop.
    const double never = 1e300;
    for (;;) {
        const double ts = is < d.sensors.size() ? d.sensors[is].t : never;
        const double tc = ic < d.commands.size() ? d.commands[ic].t : never;
        const double tg = ig < d.gimbalStatus.size() ? d.gimbalStatus[ig].t : never;
        const double tgc = igc < d.gimbalCommands.size() ? d.gimbalCommands[igc].t : never;
        const double tt = it < d.tracker.size() ? d.tracker[it].t : never;
        const double t = std::min({ts, tc, tg, tgc, tt});
        if (t == never)
            break;
        const char* source;
        // Exact comparison works because t is a copy of one of the five values. On a tie the
        // earlier branch goes first and the other message gets its own row on the next turn.
        if (t == ts) {
            s = &d.sensors[is++];
            source = "sensor";
        } else if (t == tc) {
            c = &d.commands[ic++];
            source = "command";
        } else if (t == tg) {
            g = &d.gimbalStatus[ig++];
            source = "gimbal_status";
        } else if (t == tgc) {
            gc = &d.gimbalCommands[igc++];
            source = "gimbal_command";
        } else {
            tr = &d.tracker[it++];
            source = "tracker";
        }
        std::fprintf(f, "%.6f,%s", t, source);
        // A stream without a message yet must still fill its columns: 12 commas here match the 12
        // values above. The same holds for the groups below, so a new column has to change the
        // header, the values and the commas together.
        if (s)
            std::fprintf(f, ",%.3f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.3f,%.3f,%.3f,%.7f,%.7f", s->altitude,
                         s->pitch, s->roll, s->heading, s->p, s->q, s->r, s->velNorth, s->velEast, s->velDown,
                         s->latitude, s->longitude);
        else
            std::fprintf(f, ",,,,,,,,,,,,");
        if (c)
            std::fprintf(f, ",%.3f,%.3f,%.3f,%.3f,%.2f,%.3f,%d,%d,%d,%d", c->channel[0], c->channel[1],
                         c->channel[2], c->channel[3], c->channel[4], c->channel[5], c->motor[0], c->motor[1],
                         c->motor[2], c->motor[3]);
        else
            std::fprintf(f, ",,,,,,,,,,");
        if (g)
            std::fprintf(f, ",%.1f,%.1f", g->yaw, g->pitch);
        else
            std::fprintf(f, ",,");
        if (gc)
            std::fprintf(f, ",%d,%d,%d", gc->a, gc->b, gc->zoom);
        else
            std::fprintf(f, ",,,");
        // This group closes the row in both branches. A state other than tracking is written as
        // IDLE.
        if (tr)
            std::fprintf(f, ",%s,%d,%d\n", tr->state == gr::kTrackerTracking ? "LOCK" : "IDLE", tr->x, tr->y);
        else
            std::fprintf(f, ",,,\n");
    }
    // Output is buffered, so a full disk may show up only when it is flushed.
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    // fclose() stands first so that the file is closed even when the flush has failed. A partly
    // written file stays at path.
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace CaptureDecode
