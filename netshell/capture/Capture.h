#pragma once

#include "PcapngWire.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

// The console's link recorder: every byte a link side relays, with a
// monotonic microsecond time stamp, into pcapng files (one interface per link
// side; datagrams as UDP/IPv4 packets on loopback, serial bytes as the line's
// own link type). record() is called on the link threads; it never blocks:
// one atomic load when recording is off, else one slot claimed in a bounded
// queue, or a dropped-record count when the queue is full (and one notify
// when the writer sleeps). A writer thread empties the queue into the file
// in batches, rotates files by size, and stops the
// recording (one log line, the links go on) when a write fails.
namespace Capture {

enum Direction : uint8_t { In = 0, Out = 1 };  // into the console, out of it

using Pcapng::Link;
constexpr int serialSide(Link link)
{
    return Pcapng::sideOf(link, false);
}
constexpr int udpSide(Link link)
{
    return Pcapng::sideOf(link, true);
}

struct Options
{
    QString directory;
    // Files are named <baseName>-001.pcapng, -002, ...; empty: tolvo-<date-time>.
    QString baseName;
    qint64 maxFileBytes = 64 * 1024 * 1024;
    int queueRecords = 4096;
    // The writer gathers records for this long after the first one of a
    // batch, and sleeps while none come.
    int drainPeriodMs = 50;
};

struct Stats
{
    quint64 recorded = 0;  // records written
    quint64 dropped = 0;   // records lost to a full queue
    quint64 bytes = 0;     // bytes written to files
    int files = 0;
    bool failed = false;  // a write failed and the recording stopped
};

// User-interface thread. Starts a recording (stopping any running one);
// false, with one log line, when the first file cannot be created.
bool start(const Options& options);
// Drains what is queued, closes the file and logs the totals.
void stop();
bool isRecording();
Stats stats();
// The files written by the current or last recording, in order.
QStringList files();

// Any thread, lock-free; nothing at all while not recording.
void record(int side, Direction direction, const void* data, int length);

// The side's endpoint, for the interface description and the packets'
// addresses; called when a side opens (any thread, takes a lock).
void setSerialPort(int side, const QString& portName, int baudRate);
void setUdpEndpoint(int side, quint16 localPort, quint32 remoteIpv4, quint16 remotePort);

}  // namespace Capture
