#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A raw serial line: an existing device opened by path, or a new
// pseudo-terminal whose other end (the slave) is offered at a link path.
class SerialLine
{
public:
    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    bool openDevice(const std::string& path, std::string& error);
    // Creates a pseudo-terminal; the slave's name is slaveName(), and when
    // linkPath is not empty a symbolic link there points to it.
    bool openPty(const std::string& linkPath, std::string& error);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& slaveName() const { return slaveName_; }

    // Waits up to timeoutMs for bytes; returns the count read, 0 on time-out, -1 on error.
    int read(uint8_t* out, size_t capacity, int timeoutMs);
    // Writes all bytes (a pty buffer that is full drops the rest); false on error.
    bool write(const uint8_t* data, size_t len);

private:
    int fd_ = -1;
    int slaveFd_ = -1;  // held open so the master does not see a hang-up before the peer opens it
    std::string slaveName_;
    std::string linkPath_;
};
