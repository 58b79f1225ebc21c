#pragma once

// A serial port on Windows with the part of QtSerialPort's QSerialPort
// interface the console uses: open/close, line settings, non-blocking reads
// signalled by readyRead(), queued writes, errors through errorOccurred().
// It lives in the thread that creates it, which must run an event loop.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QTimer;
class QWinEventNotifier;

class QSerialPort : public QIODevice
{
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2, AllDirections = Input | Output };
    Q_DECLARE_FLAGS(Directions, Direction)

    enum BaudRate {
        Baud1200 = 1200,
        Baud2400 = 2400,
        Baud4800 = 4800,
        Baud9600 = 9600,
        Baud19200 = 19200,
        Baud38400 = 38400,
        Baud57600 = 57600,
        Baud115200 = 115200
    };
    enum DataBits { Data5 = 5, Data6 = 6, Data7 = 7, Data8 = 8 };
    enum Parity { NoParity = 0, EvenParity = 2, OddParity = 3, SpaceParity = 4, MarkParity = 5 };
    enum StopBits { OneStop = 1, OneAndHalfStop = 3, TwoStop = 2 };
    enum FlowControl { NoFlowControl, HardwareControl, SoftwareControl };
    enum SerialPortError {
        NoError,
        DeviceNotFoundError,
        PermissionError,
        OpenError,
        ParityError,
        FramingError,
        BreakConditionError,
        WriteError,
        ReadError,
        ResourceError,
        UnsupportedOperationError,
        UnknownError,
        TimeoutError,
        NotOpenError
    };
    Q_ENUM(SerialPortError)

    explicit QSerialPort(QObject* parent = nullptr);
    ~QSerialPort() override;

    // "COM3" (opened as \\.\COM3) or a full device path.
    void setPortName(const QString& name);
    QString portName() const { return name; }

    bool open(OpenMode mode) override;
    void close() override;

    // Taken at once when the port is open, else at the next open.
    bool setBaudRate(qint32 baudRate, Directions directions = AllDirections);
    qint32 baudRate(Directions directions = AllDirections) const;
    bool setDataBits(DataBits dataBits);
    DataBits dataBits() const { return lineDataBits; }
    bool setParity(Parity parity);
    Parity parity() const { return lineParity; }
    bool setStopBits(StopBits stopBits);
    StopBits stopBits() const { return lineStopBits; }
    bool setFlowControl(FlowControl flowControl);
    FlowControl flowControl() const { return lineFlow; }

    // Drops what is buffered here and in the driver.
    bool clear(Directions directions = AllDirections);
    // Starts writing what is queued; never blocks.
    bool flush();

    SerialPortError error() const { return lastError; }
    void clearError();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool waitForReadyRead(int msecs = 30000) override;
    bool waitForBytesWritten(int msecs = 30000) override;

signals:
    void errorOccurred(QSerialPort::SerialPortError error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Io;

    bool applyLine();
    void setError(SerialPortError error, const QString& text);
    void failWith(unsigned long code, SerialPortError error);
    void startWaitEvent();
    void waitFailed(unsigned long code);
    void poll();
    void onCommEvent();
    bool readQueued();
    void startWrite();
    void onWriteDone();
    void stopIo();

    QString name;
    qint32 lineBaud = Baud9600;
    DataBits lineDataBits = Data8;
    Parity lineParity = NoParity;
    StopBits lineStopBits = OneStop;
    FlowControl lineFlow = NoFlowControl;
    SerialPortError lastError = NoError;

    Io* io = nullptr;
    QWinEventNotifier* commNotifier = nullptr;
    QWinEventNotifier* writeNotifier = nullptr;
    QTimer* pollTimer = nullptr;
    bool waitWorks = false;
    QByteArray readBuffer;
    QByteArray writeBuffer;
    qint64 writeInFlight = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QSerialPort::Directions)
