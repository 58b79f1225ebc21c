#pragma once
#include <functional>
#include <string>

#include "SerialLine.h"

// What the emulator programs' mains share: stopping on a signal, walking the
// flags, opening the line and the once-a-second report loop.
namespace EmulatorProgram {

// SIGINT and SIGTERM from now on ask the program to stop.
void stopOnSignals();
bool stopRequested();

// The whole text as a number.
bool parseNumber(const char* text, double& out);

// Walks argv flag by flag. A missing or bad value ends the program with
// exit code 2 and "<program>: <reason>" on stderr.
class Flags
{
public:
    Flags(const char* program, int argc, char** argv)
        : program_(program)
        , argc_(argc)
        , argv_(argv)
    {
    }

    // Moves to the next flag; false when there is none.
    bool next();
    const std::string& flag() const { return flag_; }
    const char* value();
    double number(double lo, double hi);
    // The lines of a file, without '#' comments, blank ones skipped.
    void eachLine(const char* path, const std::function<void(const std::string&)>& take);
    [[noreturn]] void fail(const std::string& why) const;

private:
    const char* program_;
    int argc_;
    char** argv_;
    int at_ = 0;
    std::string flag_;
};

// The flags of a program that speaks on one line.
struct LineFlags
{
    std::string port, ptyLink;
    double duration = 0;  // seconds; 0 runs until a signal
    bool quiet = false;

    // Takes the current flag when it is --port, --link (or its older name
    // --pty-link), --duration or --quiet.
    bool take(Flags& flags);
    // Exactly one of --port and --link.
    bool oneLine() const { return port.empty() != ptyLink.empty(); }
};

// Opens the device at port, or else a pseudo-terminal linked at ptyLink, and
// then says "<what> at <ptyLink> (<slave>)" on stdout; on failure says why
// as "<program>: <error>" on stderr.
bool openLine(SerialLine& line, const std::string& port, const std::string& ptyLink, const char* program,
              const char* what);

// Calls report once a second on the start's schedule until a signal or,
// when duration is above 0, until duration seconds have passed.
void everySecond(double duration, const std::function<void()>& report);

}  // namespace EmulatorProgram
