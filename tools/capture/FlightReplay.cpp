/*
 * Plays the console's recorded datagrams back to plug-ins hosted by simhost, and measures how far
 * the resulting sensor stream departs from the recorded one. replay first collects the outbound
 * datagrams and binds their source ports, then starts the host and steps it once per recorded
 * sensor frame. In each step it sends what was due before that frame, lets the host run, and
 * drains the replies, stamping decoded samples with the recorded frame's time. Because of that
 * stamp, compare can set the two streams against each other on one time axis.
 */
#include "FlightReplay.h"

#include "LinkKeyFile.h"
#include "PcapngWire.h"

#include <simhost/SimHost.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace CaptureReplay {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kF8 = 119;     // XPLM_VK_F8
constexpr int kKeyDown = 8;  // xplm_DownFlag
// Wall-clock wait after sending, so that receive threads can pick up the datagrams before the
// frame is stepped; a quarter of it is allowed for the replies.
constexpr int kDeliveryUs = 800;
// A datagram sent this little before a recorded sensor frame reached the
// plug-in after that frame had taken its commands: the relay's time both
// ways plus the frame's own work.
constexpr uint64_t kApplyMarginUs = 300;

// One datagram to send again. Address and ports are in host byte order, and payload points into
// the buffer capture.data() gave, so the capture must outlive the list.
struct Outgoing
{
    uint64_t timeUs;
    uint16_t sourcePort;
    uint32_t destination;
    uint16_t destinationPort;
    const uint8_t* payload;
    size_t length;
};

// Owns one UDP socket per local port and closes them all when it goes out of scope. A copy would
// close the same descriptors twice, so keep a single instance. replay() also walks byPort directly
// to send and to drain.
class Sockets
{
public:
    ~Sockets()
    {
        for (auto& s : byPort)
            ::close(s.second);
    }
    // A socket bound to port on every IPv4 address, non-blocking.
    int bind(uint16_t port, std::string& error)
    {
        auto it = byPort.find(port);
        // Many datagrams share a source port. Handing back the socket already open matters, as
        // binding the same port a second time would fail.
        if (it != byPort.end())
            return it->second;
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) {
            error = std::string("cannot open a UDP socket: ") + std::strerror(errno);
            return -1;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            // The text is put together before close(), which may change errno.
            error = "cannot bind UDP port " + std::to_string(port) + " (" + std::strerror(errno) +
                    "): is the console still running?";
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        byPort[port] = fd;
        return fd;
    }
    std::map<uint16_t, int> byPort;
};

double lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

// Shortest signed turn from b to a, within -180..180. fmod keeps the sign of its first argument,
// hence a correction on both sides: 10 and 350 give -340, then 20; 350 and 10 give 340, then -20.
double angleDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

}  // namespace

// Returns false for a capture without outbound datagrams, a port that cannot be bound, or a host
// that has no plug-in or does not start. Failed sends do not end the replay, they are counted in
// result. Without keys the sensor datagrams are counted but not decoded.
bool replay(const CaptureFile::Capture& capture, const vkflight::LinkKeys* keys, const Options& options,
            Result& result, std::string& error)
{
    result = Result{};
    const int flightUdp = Pcapng::sideOf(Pcapng::Link::Flight, true);
    std::vector<Outgoing> outgoing;
    uint64_t firstUs = UINT64_MAX;
    uint16_t flightPort = 0;
    for (const CaptureFile::Packet& p : capture.packets) {
        // Taken over every packet, before any filter, so time zero is the start of the capture and
        // not the first datagram sent again.
        firstUs = std::min(firstUs, p.timeUs);
        const int side = capture.interfaces[p.interfaceIndex].side;
        if (side < 0 || !Pcapng::sideIsUdp(side))
            continue;
        CaptureFile::Datagram d;
        if (!CaptureFile::udpPayload(capture.data(p), p.dataLength, d))
            continue;
        // Keeps what the console sent. Packets flagged otherwise, or without a direction, are left
        // out.
        const bool outbound = (p.flags & Pcapng::kFlagDirectionMask) == Pcapng::kFlagOutbound;
        if (!outbound)
            continue;
        // The port the console used on the flight side is where the sensor frames will come back
        // to. If it changed during the capture, the last one counts.
        if (side == flightUdp)
            flightPort = d.sourcePort;
        outgoing.push_back({p.timeUs, d.sourcePort, d.destination, d.destinationPort, d.payload, d.length});
    }
    if (outgoing.empty()) {
        error = "the capture holds no datagram the console sent to a plug-in";
        return false;
    }
    // Puts the datagrams of all sides on one time line, which the sending loop relies on. The
    // stable sort keeps capture order for equal time stamps.
    std::stable_sort(outgoing.begin(), outgoing.end(),
                     [](const Outgoing& a, const Outgoing& b) { return a.timeUs < b.timeUs; });
    Sockets sockets;
    // All ports are bound before the host starts, so a port in use ends the replay early and no
    // reply finds its socket missing.
    for (const Outgoing& o : outgoing)
        if (sockets.bind(o.sourcePort, error) < 0)
            return false;
    // The entry exists, because a flight port is set along with an outgoing datagram whose port
    // was just bound. -1 matches no descriptor, so no reply is then taken for a sensor frame.
    const int sensorSocket = flightPort ? sockets.byPort[flightPort] : -1;

    simhost::SimHost host;
    host.SetSimulatorFolder(options.folder);
    host.SetAircraftFolder(options.aircraft.empty() ? options.folder + "/Aircraft/Vaskel" : options.aircraft);
    host.SetAircraftKind(simhost::AircraftKind::Multirotor);
    host.SetFrameTime(options.frameTime);
    host.SetRealTime(false);
    host.SetRendering(false);
    for (const std::string& plugin : options.plugins)
        host.AddPlugin(plugin);
    // Plug-ins named in the options replace the folder: the search runs just when none is named.
    if (options.plugins.empty() && host.AddPluginsFromFolder() <= 0) {
        error = "no plug-in in " + options.folder + "/Resources/plugins";
        return false;
    }
    if (!host.Start()) {
        error = "simhost: " + host.LastError();
        return false;
    }

    // Frame by frame, as the recorded simulator ran: each recorded sensor
    // frame marks the end of one simulator frame, and the datagrams the
    // console sent before it reached the plug-ins within that frame. So the
    // plug-ins see the same datagrams in the same frames, and the replay is
    // paced to the recorded frame times (divided by the speed).
    std::vector<uint64_t> frames;
    for (const CaptureFile::Packet& p : capture.packets) {
        const int side = capture.interfaces[p.interfaceIndex].side;
        if (side == flightUdp && (p.flags & Pcapng::kFlagDirectionMask) != Pcapng::kFlagOutbound)
            frames.push_back(p.timeUs);
    }
    std::sort(frames.begin(), frames.end());
    // No sensor frame was recorded, so frames are made up at the configured frame time, 10000 us
    // apart for 0.01 s, running until past the last datagram.
    if (frames.empty()) {
        const uint64_t step = uint64_t(options.frameTime * 1e6);
        for (uint64_t t = outgoing.front().timeUs; t <= outgoing.back().timeUs + step; t += step)
            frames.push_back(t);
    }
    const double speed = options.speed > 0 ? options.speed : 1;
    const Clock::time_point start = Clock::now();
    // True means nothing is left to press, so a negative f8AfterS turns the key press off from the
    // start.
    bool f8 = options.f8AfterS < 0;
    uint8_t buffer[2048];
    // Carries over from frame to frame, so no datagram is sent twice. Those later than the last
    // frame's cut-off stay unsent.
    size_t next = 0;
    for (const uint64_t frameUs : frames) {
        // Each deadline is counted from the common start, so a slow frame does not push back the
        // later ones. At speed 2, a frame recorded 1 s after the first is due after 0.5 s.
        std::this_thread::sleep_until(start +
                                      std::chrono::microseconds(int64_t((frameUs - frames.front()) / speed)));
        bool sentSome = false;
        // For a frame at 10000 us, a datagram of 9699 goes out now (9999 < 10000), while one of
        // 9700 waits for the next frame.
        for (; next < outgoing.size() && outgoing[next].timeUs + kApplyMarginUs < frameUs; ++next) {
            const Outgoing& o = outgoing[next];
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(o.destination ? o.destination : Pcapng::kLoopback);
            to.sin_port = htons(o.destinationPort);
            const ssize_t n = ::sendto(sockets.byPort.at(o.sourcePort), o.payload, o.length, 0,
                                       reinterpret_cast<sockaddr*>(&to), sizeof to);
            if (n == ssize_t(o.length))
                ++result.sent;
            else
                ++result.sendFailures;
            sentSome = true;
        }
        // The plug-ins' receive threads take the datagrams before the frame.
        if (sentSome)
            std::this_thread::sleep_for(std::chrono::microseconds(kDeliveryUs));
        // Measured on the host's clock and not the wall clock, so the press falls in the same
        // frame at any speed. The flag makes it happen once.
        if (!f8 && host.ElapsedTime() >= options.f8AfterS) {
            f8 = true;
            host.PressHotKey(kF8, kKeyDown);
        }
        host.Step(1);
        // The frame's own datagrams back: the sensor frame is sent at its end.
        std::this_thread::sleep_for(std::chrono::microseconds(kDeliveryUs / 4));
        // Every socket is emptied, not just the sensor one, so unread replies do not pile up;
        // those from other links are thrown away.
        for (auto& s : sockets.byPort) {
            for (;;) {
                const ssize_t n = ::recv(s.second, buffer, sizeof buffer, 0);
                // The sockets are non-blocking, so an empty queue gives -1 and ends the drain. A
                // blocking socket would hang the replay at this point.
                if (n <= 0)
                    break;
                if (s.second != sensorSocket)
                    continue;
                ++result.sensorDatagrams;
                CaptureDecode::SensorSample sample;
                if (keys && CaptureDecode::decodeSensorFrame(buffer, size_t(n), *keys, sample)) {
                    // Stamped with the recorded frame's time instead of the arrival time, which
                    // takes the replay's own delays out: a frame 2500000 us after the first packet
                    // gets t = 2.5.
                    sample.t = (frameUs - firstUs) / 1e6;
                    result.sensors.push_back(sample);
                }
            }
        }
    }
    host.Stop();
    result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}

// Linear search by name. The pointer refers into fields, so it lasts as long as this Comparison
// and its unchanged list; an unknown name gives nullptr.
const FieldDifference* Comparison::field(const std::string& name) const
{
    for (const FieldDifference& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Both streams must be in time order: the position in recorded moves forwards only, so one pass
// over each is enough.
Comparison compare(const std::vector<CaptureDecode::SensorSample>& recorded,
                   const std::vector<CaptureDecode::SensorSample>& replayed)
{
    using CaptureDecode::SensorSample;
    struct Field
    {
        const char* name;
        const char* unit;
        double (*get)(const SensorSample&);
        bool angle;
    };
    // c.fields is filled from this table in the same order, and the loop below uses one index for
    // both. An entry marked as angle is compared across the 0/360 wrap.
    static const Field fields[] = {
        {"altitude", "m", [](const SensorSample& s) { return s.altitude; }, false},
        {"pitch", "deg", [](const SensorSample& s) { return s.pitch; }, false},
        {"roll", "deg", [](const SensorSample& s) { return s.roll; }, false},
        {"heading", "deg", [](const SensorSample& s) { return s.heading; }, true},
        {"p", "deg/s", [](const SensorSample& s) { return s.p; }, false},
        {"q", "deg/s", [](const SensorSample& s) { return s.q; }, false},
        {"r", "deg/s", [](const SensorSample& s) { return s.r; }, false},
        {"vel_north", "m/s", [](const SensorSample& s) { return s.velNorth; }, false},
        {"vel_east", "m/s", [](const SensorSample& s) { return s.velEast; }, false},
        {"vel_down", "m/s", [](const SensorSample& s) { return s.velDown; }, false},
        {"latitude", "deg", [](const SensorSample& s) { return s.latitude; }, false},
        {"longitude", "deg", [](const SensorSample& s) { return s.longitude; }, false},
    };
    Comparison c;
    for (const Field& f : fields)
        c.fields.push_back({f.name, f.unit, 0, 0});
    // Interpolation needs two recorded samples. With fewer, the result lists every field with
    // zeros and samples stays 0, which tells it from a perfect match.
    if (recorded.size() < 2)
        return c;
    c.fromS = 1e300;
    size_t j = 0;
    for (const SensorSample& r : replayed) {
        if (r.t < recorded.front().t || r.t > recorded.back().t)
            continue;
        // Stops with r.t between recorded[j] and recorded[j + 1], so the fraction below lies in
        // 0..1.
        while (j + 1 < recorded.size() && recorded[j + 1].t < r.t)
            ++j;
        const SensorSample& a = recorded[j];
        const SensorSample& b = recorded[std::min(j + 1, recorded.size() - 1)];
        const double span = b.t - a.t;
        // Two recorded samples with the same time give a span of 0; the first is then used as it
        // is, without a division by zero.
        const double frac = span > 0 ? (r.t - a.t) / span : 0;
        ++c.samples;
        c.fromS = std::min(c.fromS, r.t);
        c.toS = std::max(c.toS, r.t);
        for (size_t k = 0; k < c.fields.size(); ++k) {
            const Field& f = fields[k];
            double d;
            if (f.angle) {
                // Interpolates along the shorter way round: from 350 to 10 the turn is 20, so
                // halfway is 360. A replayed heading of 1 then differs by 1, not by 359.
                const double expected = f.get(a) + angleDifference(f.get(b), f.get(a)) * frac;
                d = std::fabs(angleDifference(f.get(r), expected));
            } else {
                d = std::fabs(f.get(r) - lerp(f.get(a), f.get(b), frac));
            }
            // Strictly larger, so atS keeps the first moment at which the largest difference
            // occurred.
            if (d > c.fields[k].largest) {
                c.fields[k].largest = d;
                c.fields[k].atS = r.t;
            }
        }
    }
    // No replayed sample fell inside the recorded span, so the starting value of 1e300 must not
    // leak out as a time.
    if (c.samples == 0)
        c.fromS = 0;
    return c;
}

}  // namespace CaptureReplay
