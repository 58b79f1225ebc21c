/*
 * Gives a command-line program its flag parsing, line opening and timed waiting. A main calls
 * stopOnSignals, walks the arguments with Flags, offers each flag to LineFlags::take, passes the
 * result to openLine and then waits in everySecond. The signal flag is shared by stopRequested and
 * everySecond, so a program with its own loop can stop the same way.
 */
#include "EmulatorProgram.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace EmulatorProgram {

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}
}  // namespace

void stopOnSignals()
{
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

bool stopRequested()
{
    return g_stop != 0;
}

bool parseNumber(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    // The first test refuses text with no number in it, the second refuses leftovers such as
    // "12ms".
    return end != text && *end == '\0';
}

bool Flags::next()
{
    // at_ starts on the program's name, so the first call lands on argv[1].
    if (++at_ >= argc_)
        return false;
    flag_ = argv_[at_];
    return true;
}

const char* Flags::value()
{
    if (at_ + 1 >= argc_)
        fail(flag_ + " needs a value");
    // Moves past the value, so the following next() finds a flag again.
    return argv_[++at_];
}

double Flags::number(double lo, double hi)
{
    double v = 0;
    const char* text = value();
    if (!parseNumber(text, v) || v < lo || v > hi)
        fail(flag_ + ": '" + text + "' is not a number in range");
    return v;
}

void Flags::eachLine(const char* path, const std::function<void(const std::string&)>& take)
{
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        // A carriage return counts as blank, so empty lines of a CRLF file are skipped too.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        take(line);
    }
}

void Flags::fail(const std::string& why) const
{
    std::fprintf(stderr, "%s: %s\n", program_, why.c_str());
    std::exit(2);
}

bool LineFlags::take(Flags& flags)
{
    const std::string& a = flags.flag();
    if (a == "--port")
        port = flags.value();
    else if (a == "--link" || a == "--pty-link")
        ptyLink = flags.value();
    else if (a == "--duration")
        duration = flags.number(0, 1e9);
    else if (a == "--quiet")
        quiet = true;
    else
        return false;
    return true;
}

bool openLine(SerialLine& line, const std::string& port, const std::string& ptyLink, const char* program,
              const char* what)
{
    std::string error;
    if (!(port.empty() ? line.openPty(ptyLink, error) : line.openDevice(port, error))) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    if (!ptyLink.empty())
        std::printf("%s at %s (%s)\n", what, ptyLink.c_str(), line.slaveName().c_str());
    return true;
}

void everySecond(double duration, const std::function<void()>& report)
{
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double lastPrint = 0;
    while (!g_stop && (duration <= 0 || elapsed() < duration)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (elapsed() - lastPrint < 1.0)
            continue;
        // Adding 1.0 instead of storing the time keeps the schedule: a report at 1.04 s is still
        // followed by one at about 2 s.
        lastPrint += 1.0;
        report();
    }
}

}  // namespace EmulatorProgram
