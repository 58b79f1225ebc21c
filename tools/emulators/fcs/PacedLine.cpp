/*
 * Paces an emulator's sending on a serial line and reads in the gaps. canStart is the check to
 * make before run, which relies on an open line and a usable rate. run calls send and receive on
 * the calling thread, so a slow callback delays both.
 */
#include "PacedLine.h"

#include <chrono>
#include <vector>

namespace PacedLine {

bool canStart(bool running, const SerialLine& line, double rateHz, std::string& error)
{
    if (running) {
        error = "already running";
        return false;
    }
    if (!line.isOpen()) {
        error = "the serial line is not open";
        return false;
    }
    // Written as a negation so that a NaN rate is refused too.
    if (!(rateHz > 0 && rateHz <= 1000)) {
        error = "the rate must be above 0 and at most 1000 Hz";
        return false;
    }
    return true;
}

void run(SerialLine& line, double rateHz, const std::atomic<bool>& stop, size_t readSize,
         const std::function<void(double)>& send, const std::function<void(const uint8_t*, int)>& receive)
{
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rateHz));
    const auto started = Clock::now();
    // The first send is due at once.
    auto next = started;
    std::vector<uint8_t> buf(readSize);
    while (!stop) {
        const auto now = Clock::now();
        if (now >= next) {
            send(std::chrono::duration<double>(now - started).count());
            next += period;
            if (next < now)
                next = now + period;  // fell behind: do not send a burst
        }
        const int waitMs =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count());
        // A slow rate is waited out in pieces: at 1 Hz the gap is some fifty reads of up to 20 ms.
        const int n = line.read(buf.data(), buf.size(), waitMs < 0 ? 0 : waitMs > 20 ? 20 : waitMs);
        if (n > 0)
            receive(buf.data(), n);
    }
}

}  // namespace PacedLine
