#pragma once

#include "wire/Frame.h"
#include "OpenListener.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

// Runs the event loop until pred holds or timeoutMs passed; returns pred().
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for ms milliseconds.
inline void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

// A frame of the link protocol built from items given as (id, data).
inline QByteArray makeFrame(const std::vector<std::pair<uchar, QByteArray>>& items)
{
    QByteArray f;
    f.append(char(FrameWire::kSync1)).append(char(FrameWire::kSync2)).append(char(0));
    for (const auto& item : items)
        f.append(char(item.first)).append(char(item.second.size())).append(item.second);
    f[FrameWire::kLengthOffset] = char(f.size() - FrameWire::kHeaderSize + FrameWire::kCrcSize);
    const uint16_t crc = crc16(reinterpret_cast<const uchar*>(f.constData()), static_cast<uchar>(f.size()));
    char crcBytes[FrameWire::kCrcSize];
    le::writeU16(crcBytes, crc);
    f.append(crcBytes, FrameWire::kCrcSize);
    return f;
}

// A frame with its CRC set again after editing.
inline QByteArray withCrc(QByteArray f)
{
    const uint16_t crc = crc16(reinterpret_cast<const uchar*>(f.constData()), uchar(f.size() - 2));
    le::writeU16(f.data() + f.size() - FrameWire::kCrcSize, crc);
    return f;
}

// One item with `size` data bytes, starting with `seq`.
inline QByteArray makeFrameOfSize(uchar id, int dataSize, uchar seq = 0)
{
    QByteArray data(dataSize, char(0x5A));
    if (dataSize > 0)
        data[0] = char(seq);
    return makeFrame({{id, data}});
}

// Records the open results the connector reports.
struct OpenRecorder : OpenListener
{
    std::vector<std::pair<ConnectHelper*, bool>> ports;
    std::vector<std::pair<ConnectHelper*, bool>> udps;
    std::vector<ConnectHelper*> lost;

    void portOpened(ConnectHelper* c, bool ok) override { ports.emplace_back(c, ok); }
    void udpOpened(ConnectHelper* c, bool ok) override { udps.emplace_back(c, ok); }
    void serialLost(ConnectHelper* c) override { lost.push_back(c); }
};

// Collects debug output while alive (to check the console's diagnostics).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    bool contains(const QString& text) const;
    QStringList lines() const;

private:
    QtMessageHandler previous;
};
