#pragma once

#include "Block.h"
#include "LinkThread.h"
#include "Parselistener.h"

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcSerial)

class ConnectHelper;
class DueTimer;
class FdWatch;
class FrameQueue;
class QNProtocolBase;
class QSerialPort;
class QThread;
class QTimer;

// Serial half of a relay. Lives on its link's thread (LinkThread, shared with
// the UDP half; a handler used alone makes a thread of its own), owns the
// serial port, cuts the incoming stream into frames and forwards each valid
// frame as one block to the UDP side (fromSerial), which sends it in the same
// pass. A block from the UDP side (toSerial) is written in the pass that
// queues it when 5 ms have passed since the previous write, else when they
// are up (a single-shot timer, armed only while a block waits); with nothing
// pending at the port it is written in one call. A port that fails under it
// (device gone) is closed as a close does and reported with portLost().
//
// Where frames are received and sent: onFrame (every valid frame, from the
// parser) and writeToPort.
class PortHandler : public QObject, public Parselistener
{
    Q_OBJECT

public:
    static constexpr int kReadChunk = 256;
    static constexpr int kReadBufferSize = 512;
    static constexpr int kWritePeriodMs = 5;
    static constexpr qint64 kWritePeriodUs = kWritePeriodMs * 1000;
    static constexpr int kWriteWaitMs = 2;
    // Port errors in a row, with no data between them, that mean the device
    // is gone even where its node stays (a hung-up line reports one on every
    // notification).
    static constexpr int kErrorsLost = 100;

    PortHandler();
    ~PortHandler() override;

    // User-interface thread. Reports false (openPortResult) when the handler
    // is already open or opening; otherwise its thread opens the port (after
    // whatever was asked of it before) and reports the result.
    void open(const QString& portName, int baudRate, ConnectHelper* connector);

    // Any thread. The handler holds the queues until it is given others (or
    // none) or is closed.
    void setQueues(std::shared_ptr<FrameQueue> toSerial, std::shared_ptr<FrameQueue> fromSerial);

    // Frames forwarded since the previous call (one atomic exchange).
    int takeFrameCount();

    QString portName() const;
    int baudRate() const;
    bool isOpen() const;
    bool foreignItemsSeen() const;

    // The handler's thread.
    QThread* workerThread() const;
    // Owner's thread, before the first open: the link's thread to live on.
    // Without one, open makes a thread of the handler's own.
    void attach(LinkThread* thread);

    // What a relay's serial side keeps from one connection of its link to
    // the next. The link holds it and gives it to each new handler before its
    // first open; it is used on the link's thread only.
    struct LinkMemory
    {
        virtual ~LinkMemory() = default;
    };
    // A subclass that keeps something takes its memory here (making it when
    // memory is empty or of another kind).
    virtual void useLinkMemory(std::shared_ptr<LinkMemory>& memory) { (void)memory; }

    // The link side the handler records as (Capture); -1: none. Set before open.
    void setCaptureSide(int side) { captureSide.store(side, std::memory_order_relaxed); }
    int recordedSide() const { return captureSide.load(std::memory_order_relaxed); }

    // Parser delivery, on the handler's thread.
    void onFrame(bool valid, uchar* frame, int frameLen) override;

signals:
    void openPortResult(bool result);
    // The open port failed under the handler (device unplugged, pty closed):
    // it has been closed as onClosePort does.
    void portLost();

public slots:
    virtual void readData();
    void writeData();
    void onClosePort();

protected slots:
    // Thread body, run when the thread starts: opens and sets up the port.
    virtual void run();

protected:
    // For subclasses, on the handler's thread.
    QSerialPort* serialPort() const { return port; }
    QNProtocolBase* frameParser() const { return parser; }
    // Every chunk of bytes read from the port, in order (recorded, then
    // cut into frames).
    virtual void takeBytes(const uchar* data, int length);
    int pushFromSerial(const void* data, int length);
    bool isLinked() const;
    void countForwardedFrame() { frameCount.fetch_add(1, std::memory_order_relaxed); }
    // For the destructors: closes the port on the handler's thread (a thread
    // of its own then ends). A subclass's destructor calls it first.
    void shutDown();

    uchar readBuffer[kReadBufferSize] = {};

private:
    bool itemsFitFrame(const uchar* frame, int frameLen);
    void wakeWriter();
    void writeToPort(const char* data, int length);
    void onPortError(int error);
    bool deviceGone(int error) const;
    void closePort();
    void takeOverReading();
    void readDirect();

    std::atomic<int> frameCount{0};
    QSerialPort* port = nullptr;
    QNProtocolBase* parser = nullptr;
    mutable std::mutex queueMutex;  // guards the two queue pointers
    std::shared_ptr<FrameQueue> toSerial;
    std::shared_ptr<FrameQueue> fromSerial;
    std::atomic<bool> portOpen{false};
    std::atomic<bool> opening{false};
    std::atomic<bool> writeWakePending{false};
    DueTimer* writeTimer = nullptr;
    FdWatch* directRead = nullptr;
    int portFd = -1;
    bool portBuffered = false;  // bytes went through the port's own write buffer
    QString directReadError;
    Block* writeBlock = nullptr;
    bool blockWaiting = false;  // writeBlock holds a block not yet written
    bool wroteOnce = false;
    qint64 lastWriteUs = 0;
    int errorsInARow = 0;
    QString name;
    int baud = 0;
    std::atomic<bool> foreignSeen{false};
    quint64 refusedWrites = 0;
    std::atomic<int> captureSide{-1};
    LinkThread* linkThread = nullptr;
    std::unique_ptr<LinkThread> ownThread;
};
