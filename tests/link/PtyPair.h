#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

// A pseudo-terminal standing in for a serial device: the code under test
// opens slavePath() as its serial port; the test reads and writes the master.
// The fixture keeps its own slave descriptor open (raw, no echo), so the
// master never sees a hang-up while the port is closed and reopened.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return master >= 0; }
    QString slavePath() const { return path; }
    int masterFd() const { return master; }

    // Writes all bytes to the master (the device speaking).
    bool write(const QByteArray& bytes);

    struct Chunk
    {
        std::chrono::steady_clock::time_point at;
        QByteArray bytes;
    };

    // Reads what the port wrote until `want` bytes came or the time is up.
    QByteArray read(int want, int timeoutMs);
    // The same, keeping each read with its arrival time.
    std::vector<Chunk> readChunks(int want, int timeoutMs);

    // Discards whatever the port has written so far.
    void drain();

    // The device goes away (an unplugged adapter): both of the fixture's
    // descriptors close, so the port under test sees the hang-up.
    void hangUp();

private:
    int master = -1;
    int slave = -1;
    QString path;
};
