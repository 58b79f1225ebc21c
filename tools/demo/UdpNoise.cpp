// tolvo_udp_noise: another local process sending random datagrams to UDP
// ports, as a stress for the console's peer checks. Each datagram goes to one
// of the ports, from one of several sockets (so from changing source ports),
// and is random bytes of a random length, or of the length of a gimbal status
// (19), a tracker command (14) or a frame with the sync word and a fitting
// length byte but a random CRC. Prints what it sent per port at the end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The signal handler may touch little more than an object of this type. The send loop tests it
// once per datagram, so a signal ends the run between two sends and the totals are still printed.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}

void usage()
{
    std::fprintf(stderr, "usage: tolvo_udp_noise --ports P[,P...] [--duration S] [--rate N] [--seed N]\n"
                         "  --ports     UDP ports on 127.0.0.1 to send to\n"
                         "  --duration  seconds (default 20)\n"
                         "  --rate      datagrams per second over all ports (default 2000)\n"
                         "  --seed      random seed (default from the clock)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> ports;
    double duration = 20, rate = 2000;
    // The clock count is cut down to the width of unsigned. Giving --seed repeats the same random
    // sequence, while the number of datagrams still depends on the rate and duration.
    unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag here has to be followed by a value, so one in last place is refused before its
        // name is looked at.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--ports") {
            // strtol moves p past the digits it read: "7001,7002" pushes 7001, steps over the
            // comma and pushes 7002. Another character after a number ends the list. The cast is
            // there because strtol's end pointer is a plain char*; the text is not written to.
            for (char* p = const_cast<char*>(v); *p;) {
                ports.push_back(int(std::strtol(p, &p, 10)));
                if (*p == ',')
                    ++p;
                else if (*p)
                    break;
            }
        } else if (a == "--duration")
            duration = std::atof(v);
        else if (a == "--rate")
            rate = std::atof(v);
        else if (a == "--seed")
            seed = unsigned(std::strtoul(v, nullptr, 10));
        else {
            usage();
            return 2;
        }
    }
    // An empty list would make below() divide by zero further down, and the period is 1 / rate.
    // Text that atof cannot read gives 0, so a bad --rate ends here too.
    if (ports.empty() || rate <= 0) {
        usage();
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    constexpr int kSockets = 16;
    std::vector<int> sockets;
    for (int i = 0; i < kSockets; ++i) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // A socket that cannot be made is skipped and the run goes on with fewer; having none at
        // all is the error.
        if (fd >= 0)
            sockets.push_back(fd);
    }
    if (sockets.empty()) {
        std::perror("tolvo_udp_noise: socket");
        return 1;
    }
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above 0.
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<unsigned long long> sent(ports.size(), 0);
    const auto started = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration<double>(1.0 / rate);
    unsigned long long n = 0;
    unsigned char d[256];
    while (!g_stop) {
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - started).count() >= duration)
            break;
        // Counted from the start rather than from the last send, so delays do not add up: at 2000
        // per second, datagram 2000 is due 1 s in. A late loop skips the sleep until it has caught
        // up.
        const auto due =
            started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period * n);
        if (due > now)
            std::this_thread::sleep_until(due);
        ++n;
        for (unsigned char& b : d)
            b = static_cast<unsigned char>(random());
        int length;
        switch (below(4)) {
        case 0:
            length = 19;
            break;
        case 1:
            length = 14;
            break;
        case 2:
            // Gives 5 to 254, so length - 3 is 2 to 251 and fits the length byte.
            length = 5 + below(250);
            d[0] = 0xAB;
            d[1] = 0x0E;
            d[2] = static_cast<unsigned char>(length - 3);
            break;
        default:
            // Gives 1 to 256: not empty, and at most the whole buffer.
            length = 1 + below(256);
            break;
        }
        const int port = below(int(ports.size()));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(ports[size_t(port)]));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The sockets are not bound, so the system gives each a source port on its first send.
        const int fd = sockets[size_t(below(int(sockets.size())))];
        // Counts what the system accepted whole, which does not show that a receiver got it.
        if (::sendto(fd, d, size_t(length), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == length)
            ++sent[size_t(port)];
    }
    for (int fd : sockets)
        ::close(fd);
    unsigned long long total = 0;
    for (size_t i = 0; i < ports.size(); ++i) {
        std::printf("sent %llu datagrams to port %d\n", sent[i], ports[i]);
        total += sent[i];
    }
    std::printf("sent %llu datagrams in all\n", total);
    return 0;
}
