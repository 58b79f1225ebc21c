#pragma once

#include "Block.h"
#include "HandlerThread.h"
#include "Parselistener.h"
#include "QueueRef.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcSerial)

class ConnectHelper;
class FrameQueue;
class QNProtocolBase;
class QSerialPort;
class QThread;
class QTimer;

// Serial half of a relay. Lives on a thread of its own (moved there at
// construction), owns the serial port, cuts the incoming stream into frames
// and forwards each valid frame as one block to the UDP side (fromSerial);
// every 5 ms it writes one block from the UDP side (toSerial) to the port.
class PortHandler : public QObject, public Parselistener
{
    Q_OBJECT

public:
    static constexpr int kReadChunk = 256;
    static constexpr int kReadBufferSize = 512;
    static constexpr int kWritePeriodMs = 5;
    static constexpr int kWriteWaitMs = 2;

    PortHandler();
    ~PortHandler() override;

    // User-interface thread. Reports false (openPortResult) when the handler
    // is already open or opening; otherwise starts the thread, which opens
    // the port and reports the result.
    void open(const QString &portName, int baudRate, ConnectHelper *connector);

    // Any thread. Returns once no push or pop on the previous queues is in
    // progress on this handler's thread.
    void setQueues(FrameQueue *toSerial, FrameQueue *fromSerial);

    // Frames forwarded since the previous call (one atomic exchange).
    int takeFrameCount();

    QString portName() const;
    int baudRate() const;
    bool isOpen() const;
    bool foreignItemsSeen() const;

    // The handler's thread; it ends when the port fails to open or is closed.
    QThread *workerThread() const;

    // Waits until the thread has ended and takes over what it used; call it
    // before deleting the handler (a subclass's destructor runs first).
    bool waitStopped(unsigned long ms);

    // Parser delivery, on the handler's thread.
    void onFrame(bool valid, uchar *frame, int frameLen) override;

signals:
    void openPortResult(bool result);

public slots:
    virtual void readData();
    void writeData();
    void onClosePort();

protected slots:
    // Thread body, run when the thread starts: opens and sets up the port.
    virtual void run();

protected:
    // For subclasses, on the handler's thread.
    QSerialPort *serialPort() const { return port; }
    QNProtocolBase *frameParser() const { return parser; }
    int pushFromSerial(const void *data, int length) { return fromSerial.push(data, length); }
    bool isLinked() const { return fromSerial.isSet(); }
    void countForwardedFrame() { frameCount.fetch_add(1, std::memory_order_relaxed); }

    uchar readBuffer[kReadBufferSize] = {};

private:
    bool itemsFitFrame(const uchar *frame, int frameLen);

    std::atomic<int> frameCount{0};
    QSerialPort *port = nullptr;
    QNProtocolBase *parser = nullptr;
    QueueRef toSerial;
    QueueRef fromSerial;
    std::atomic<bool> portOpen{false};
    QTimer *writeTimer = nullptr;
    Block *writeBlock = nullptr;
    QString name;
    int baud = 0;
    std::atomic<bool> foreignSeen{false};
    quint64 refusedWrites = 0;
    HandlerThread workThread;
};
