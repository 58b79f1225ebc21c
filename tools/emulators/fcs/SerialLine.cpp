/*
 * Carries bytes over a serial device or the master side of a new pseudo-terminal, with the same
 * read and write for both. Opening either one first closes what was open, and close also removes
 * the link. The descriptors are non-blocking, so read waits in poll for its timeout and write does
 * not wait for a slow peer.
 */
#include "SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
void makeRaw(int fd)
{
    termios t{};
    // A path that is not a terminal is left as it is.
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    tcsetattr(fd, TCSANOW, &t);
}
}  // namespace

SerialLine::~SerialLine()
{
    close();
}

bool SerialLine::openDevice(const std::string& path, std::string& error)
{
    close();
    // O_NOCTTY keeps the device from becoming the program's controlling terminal.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    makeRaw(fd_);
    return true;
}

bool SerialLine::openPty(const std::string& linkPath, std::string& error)
{
    close();
    int master = -1, slave = -1;
    char name[256] = "";
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    makeRaw(master);
    makeRaw(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fd_ = master;
    // Holding the slave open too keeps the master from reporting a hang-up while no other program
    // has the terminal open.
    slaveFd_ = slave;
    slaveName_ = name;
    if (!linkPath.empty()) {
        // Made beside and renamed over the old link, so the name never
        // goes missing while a restarted emulator takes it over.
        const std::string fresh = linkPath + ".new." + std::to_string(::getpid());
        ::unlink(fresh.c_str());
        // The rename replaces an old link in one step. The error text is made before the clean-up
        // calls, which may change errno.
        if (::symlink(name, fresh.c_str()) != 0 || ::rename(fresh.c_str(), linkPath.c_str()) != 0) {
            error = "cannot link " + linkPath + ": " + std::strerror(errno);
            ::unlink(fresh.c_str());
            // linkPath_ is not set yet, so this leaves a link made by another program alone.
            close();
            return false;
        }
        linkPath_ = linkPath;
    }
    return true;
}

void SerialLine::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
    fd_ = slaveFd_ = -1;
    // Only a link that still names this line: another emulator may have taken it over.
    if (!linkPath_.empty() && !slaveName_.empty()) {
        char target[256] = "";
        // readlink adds no terminator, so the string is built from the returned length.
        const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == slaveName_)
            ::unlink(linkPath_.c_str());
    }
    linkPath_.clear();
    slaveName_.clear();
}

int SerialLine::read(uint8_t* out, size_t capacity, int timeoutMs)
{
    if (fd_ < 0)
        return -1;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    // A timeout or an interrupting signal counts as no data; -1 is kept for real failures.
    if (r <= 0)
        return r < 0 && errno != EINTR ? -1 : 0;
    const ssize_t n = ::read(fd_, out, capacity);
    // EIO is what a master gives when no slave is open, so it is treated as a quiet line that may
    // come back.
    if (n < 0)
        return (errno == EAGAIN || errno == EINTR || errno == EIO) ? 0 : -1;
    return int(n);
}

bool SerialLine::write(const uint8_t* data, size_t len)
{
    if (fd_ < 0)
        return false;
    size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd_, data + done, len - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN;  // peer not reading: this frame is lost, the line stays up
        }
        // The system may take just part of the data; the loop goes on with the rest.
        done += size_t(n);
    }
    return true;
}
