/*
 * Drives a Windows serial port with overlapped I/O from the thread that owns the object. open()
 * sets up the handle, the line and the timeouts, then starts a wait for received characters; each
 * completion moves the driver's bytes into readBuffer, from which readData() serves the caller.
 * Written data queues in writeBuffer and leaves in chunks, each completion starting the next. Both
 * completions arrive through event notifiers, or through the waitFor functions, which call the
 * same handlers. stopIo() undoes all of it and also cleans up after an open that failed halfway.
 */
#include "qserialport.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWinEventNotifier>

#include <windows.h>

// Reads: a WaitCommEvent(EV_RXCHAR) stays pending; when it completes, what
// the driver holds is read (the read timeouts make ReadFile return at once)
// and readyRead() is emitted. A driver that cannot wait for events (Wine's
// on a pseudo-terminal aborts its waits) is polled every kPollMs instead. Writes: one overlapped WriteFile at a time,
// the next chunk started when it completes.
struct QSerialPort::Io
{
    // Windows keeps using the OVERLAPPED structures, eventMask and writeChunk after the starting
    // call has returned, so this block must stay allocated until nothing is pending.
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED commOv{};
    OVERLAPPED readOv{};
    OVERLAPPED writeOv{};
    DWORD eventMask = 0;
    bool commPending = false;
    bool writePending = false;
    // The bytes being written are held apart from writeBuffer, because appending to that may move
    // its memory while the driver still reads from it.
    QByteArray writeChunk;
};

namespace {

constexpr DWORD kReadChunk = 4096;
constexpr int kWriteChunk = 65536;
constexpr int kPollMs = 2;

QString systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER Windows stores a pointer to its own buffer in text, hence the cast and
    // the LocalFree() below. System messages end in a line break, which trimmed() removes.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = n ? QString::fromWCharArray(text, static_cast<int>(n)).trimmed()
                        : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return message;
}

// Errors that mean the device is gone or the handle no longer works.
bool isResourceLoss(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_GEN_FAILURE:
    case ERROR_INVALID_HANDLE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
        return true;
    default:
        return false;
    }
}

}  // namespace

QSerialPort::QSerialPort(QObject* parent)
    : QIODevice(parent)
{
}

QSerialPort::~QSerialPort()
{
    // The base destructor cannot reach this override, so the handle and pending operations are
    // ended here.
    close();
}

void QSerialPort::setPortName(const QString& portName)
{
    name = portName;
}

bool QSerialPort::open(OpenMode mode)
{
    if (isOpen() || io) {
        setError(OpenError, QStringLiteral("The port is already open"));
        return false;
    }
    if (!(mode & ReadWrite)) {
        setError(UnsupportedOperationError, QStringLiteral("Unsupported open mode"));
        return false;
    }
    // The prefix is needed for COM10 and above, which do not open by their bare names; a name that
    // already starts with two backslashes is used as it is.
    const QString path = name.startsWith(QLatin1String("\\\\")) ? name : QStringLiteral("\\\\.\\") + name;
    DWORD access = 0;
    if (mode & ReadOnly)
        access |= GENERIC_READ;
    if (mode & WriteOnly)
        access |= GENERIC_WRITE;
    // Share mode 0 takes the port exclusively, so a port in use elsewhere fails with access denied
    // and is reported as PermissionError.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), access, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const SerialPortError error = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                                          ? DeviceNotFoundError
                                      : code == ERROR_ACCESS_DENIED ? PermissionError
                                                                    : OpenError;
        setError(error, systemMessage(code));
        return false;
    }
    io = new Io;
    io->handle = handle;
    // The events are manual-reset: they stay signalled until reset, so both a notifier and a
    // waitFor function can see a completion.
    for (OVERLAPPED* ov : {&io->commOv, &io->readOv, &io->writeOv})
        ov->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    // The zeroed write timeouts set no limit, so a write held up by flow control stays pending
    // instead of failing.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // a read returns at once with what is there
    if (!applyLine() || !SetCommTimeouts(handle, &timeouts) || !SetCommMask(handle, EV_RXCHAR)) {
        if (lastError == NoError)
            setError(OpenError, systemMessage(GetLastError()));
        stopIo();
        return false;
    }
    // Bytes left in the driver from before this open are dropped ahead of the first wait.
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);

    commNotifier = new QWinEventNotifier(io->commOv.hEvent, this);
    connect(commNotifier, &QWinEventNotifier::activated, this, [this] { onCommEvent(); });
    writeNotifier = new QWinEventNotifier(io->writeOv.hEvent, this);
    connect(writeNotifier, &QWinEventNotifier::activated, this, [this] { onWriteDone(); });
    // Unbuffered stops QIODevice from keeping a second read buffer, so readBuffer is the one place
    // where received bytes wait.
    QIODevice::open(mode | Unbuffered);
    clearError();
    startWaitEvent();
    return true;
}

void QSerialPort::close()
{
    if (isOpen())
        QIODevice::close();
    stopIo();
}

void QSerialPort::stopIo()
{
    delete pollTimer;
    pollTimer = nullptr;
    waitWorks = false;
    // The notifiers go before the event handles they watch are closed.
    delete commNotifier;
    commNotifier = nullptr;
    delete writeNotifier;
    writeNotifier = nullptr;
    if (io) {
        // Cancelling only asks for an end. The waits below hold until the driver has let go of the
        // structures and the chunk; freeing io sooner would let it write into released memory.
        // Reads need no wait here, as readQueued() finishes its own.
        CancelIoEx(io->handle, nullptr);
        DWORD n = 0;
        if (io->commPending)
            GetOverlappedResult(io->handle, &io->commOv, &n, TRUE);
        if (io->writePending)
            GetOverlappedResult(io->handle, &io->writeOv, &n, TRUE);
        CloseHandle(io->handle);
        for (OVERLAPPED* ov : {&io->commOv, &io->readOv, &io->writeOv})
            CloseHandle(ov->hEvent);
        delete io;
        io = nullptr;
    }
    readBuffer.clear();
    writeBuffer.clear();
}

bool QSerialPort::applyLine()
{
    // On a closed port the setters only store their value; open() applies it later.
    if (!io)
        return true;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Starting from the driver's current settings keeps the fields not set below as they were.
    if (!GetCommState(io->handle, &dcb)) {
        setError(UnsupportedOperationError, systemMessage(GetLastError()));
        return false;
    }
    dcb.BaudRate = static_cast<DWORD>(lineBaud);
    dcb.ByteSize = static_cast<BYTE>(lineDataBits);
    dcb.fBinary = TRUE;
    dcb.fParity = lineParity != NoParity;
    switch (lineParity) {
    case NoParity:
        dcb.Parity = NOPARITY;
        break;
    case EvenParity:
        dcb.Parity = EVENPARITY;
        break;
    case OddParity:
        dcb.Parity = ODDPARITY;
        break;
    case SpaceParity:
        dcb.Parity = SPACEPARITY;
        break;
    case MarkParity:
        dcb.Parity = MARKPARITY;
        break;
    }
    dcb.StopBits = lineStopBits == TwoStop          ? TWOSTOPBITS
                   : lineStopBits == OneAndHalfStop ? ONE5STOPBITS
                                                    : ONESTOPBIT;
    const bool hardware = lineFlow == HardwareControl;
    const bool software = lineFlow == SoftwareControl;
    dcb.fOutxCtsFlow = hardware;
    // Without hardware flow control RTS is simply held on.
    dcb.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = software;
    dcb.fInX = software;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // With this on, a line error would stop further reads and writes until ClearCommError() is
    // called.
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(io->handle, &dcb)) {
        setError(UnsupportedOperationError, systemMessage(GetLastError()));
        return false;
    }
    return true;
}

bool QSerialPort::setBaudRate(qint32 baudRate, Directions directions)
{
    // The DCB has a single rate for both directions, so a rate for one direction is refused. Rates
    // outside the enum are passed on for the driver to judge.
    if (directions != AllDirections || baudRate <= 0) {
        setError(UnsupportedOperationError, QStringLiteral("Unsupported baud rate"));
        return false;
    }
    lineBaud = baudRate;
    return applyLine();
}

qint32 QSerialPort::baudRate(Directions) const
{
    return lineBaud;
}

bool QSerialPort::setDataBits(DataBits dataBits)
{
    lineDataBits = dataBits;
    return applyLine();
}

bool QSerialPort::setParity(Parity parity)
{
    lineParity = parity;
    return applyLine();
}

bool QSerialPort::setStopBits(StopBits stopBits)
{
    lineStopBits = stopBits;
    return applyLine();
}

bool QSerialPort::setFlowControl(FlowControl flowControl)
{
    lineFlow = flowControl;
    return applyLine();
}

bool QSerialPort::clear(Directions directions)
{
    if (!io) {
        setError(NotOpenError, QStringLiteral("The port is not open"));
        return false;
    }
    DWORD flags = 0;
    if (directions & Input) {
        flags |= PURGE_RXABORT | PURGE_RXCLEAR;
        readBuffer.clear();
    }
    if (directions & Output) {
        // This also aborts the chunk in flight; onWriteDone() then sees ERROR_OPERATION_ABORTED
        // and does not report it as an error.
        flags |= PURGE_TXABORT | PURGE_TXCLEAR;
        writeBuffer.clear();
    }
    return PurgeComm(io->handle, flags) != 0;
}

bool QSerialPort::flush()
{
    if (!io)
        return false;
    // The result tells whether bytes were still queued; a chunk already in flight does not count.
    const bool had = !writeBuffer.isEmpty();
    startWrite();
    return had;
}

void QSerialPort::clearError()
{
    lastError = NoError;
}

void QSerialPort::setError(SerialPortError error, const QString& text)
{
    // Code and text are stored before the signal, so a slot can read them. A slot may also close
    // the port, so callers must check io again before using it.
    lastError = error;
    setErrorString(text);
    emit errorOccurred(error);
}

void QSerialPort::failWith(unsigned long code, SerialPortError error)
{
    setError(isResourceLoss(code) ? ResourceError : error, systemMessage(code));
}

qint64 QSerialPort::bytesAvailable() const
{
    return readBuffer.size() + QIODevice::bytesAvailable();
}

qint64 QSerialPort::bytesToWrite() const
{
    // A chunk in flight counts in full until it completes. After a write of 150000 bytes, 65536
    // are in flight and 84464 queued, still 150000 together.
    return writeBuffer.size() + (io && io->writePending ? io->writeChunk.size() : 0) +
           QIODevice::bytesToWrite();
}

qint64 QSerialPort::readData(char* data, qint64 maxSize)
{
    // An empty buffer gives 0, which QIODevice takes as nothing yet rather than as an error.
    const int n = static_cast<int>(qMin<qint64>(maxSize, readBuffer.size()));
    memcpy(data, readBuffer.constData(), static_cast<size_t>(n));
    readBuffer.remove(0, n);
    return n;
}

qint64 QSerialPort::writeData(const char* data, qint64 maxSize)
{
    if (!io) {
        setError(NotOpenError, QStringLiteral("The port is not open"));
        return -1;
    }
    // The whole block is accepted at once, however much is already queued, so the caller never
    // sees a partial write.
    writeBuffer.append(data, static_cast<int>(maxSize));
    startWrite();
    return maxSize;
}

void QSerialPort::startWaitEvent()
{
    if (!io)
        return;
    if (!WaitCommEvent(io->handle, &io->eventMask, &io->commOv)) {
        const DWORD code = GetLastError();
        if (code != ERROR_IO_PENDING) {
            waitFailed(code);
            return;
        }
    }
    io->commPending = true;  // done or not, the event is signalled on completion
}

// A wait that never worked on this port, or one aborted though nothing here
// cancelled it, means a driver without events: poll from then on.
void QSerialPort::waitFailed(unsigned long code)
{
    // Before the first successful wait, any failure switches to polling. After it only an abort
    // does; ERROR_GEN_FAILURE, for example, is then reported as ResourceError.
    if (waitWorks && code != ERROR_OPERATION_ABORTED) {
        failWith(code, ReadError);
        return;
    }
    if (!pollTimer) {
        pollTimer = new QTimer(this);
        pollTimer->setTimerType(Qt::PreciseTimer);
        connect(pollTimer, &QTimer::timeout, this, [this] { poll(); });
    }
    pollTimer->start(kPollMs);
}

void QSerialPort::poll()
{
    if (io && readQueued())
        emit readyRead();
}

void QSerialPort::onCommEvent()
{
    // waitForReadyRead() may have handled this completion before the notifier fires. The late call
    // then finds no wait pending, or a new one that is still incomplete, and leaves.
    if (!io || !io->commPending)
        return;
    DWORD n = 0;
    if (!GetOverlappedResult(io->handle, &io->commOv, &n, FALSE)) {
        const DWORD code = GetLastError();
        if (code == ERROR_IO_INCOMPLETE)
            return;
        io->commPending = false;
        // A manual-reset event left signalled would activate the notifier again.
        ResetEvent(io->commOv.hEvent);
        waitFailed(code);
        return;
    }
    io->commPending = false;
    waitWorks = true;
    const bool got = readQueued();
    // The next wait starts before readyRead() is emitted, so a slot that calls waitForReadyRead()
    // has a pending wait to block on. If an error slot closed the port during the read, this call
    // does nothing.
    startWaitEvent();
    if (got)
        emit readyRead();
}

// Reads everything the driver holds; whether anything came.
bool QSerialPort::readQueued()
{
    const int before = readBuffer.size();
    while (io) {
        COMSTAT status{};
        DWORD errors = 0;
        if (!ClearCommError(io->handle, &errors, &status)) {
            failWith(GetLastError(), ReadError);
            break;
        }
        // At least 4096 bytes are asked for, and a short read ends the loop. With 100 bytes
        // waiting, 100 come back and it stops; with 5000, all 5000 come back and another round
        // looks for later arrivals.
        const DWORD want = qMax(status.cbInQue, kReadChunk);
        const int at = readBuffer.size();
        readBuffer.resize(at + static_cast<int>(want));
        DWORD n = 0;
        BOOL ok = ReadFile(io->handle, readBuffer.data() + at, want, nullptr, &io->readOv);
        // Waiting here does not hold up the thread, since the read timeouts complete the read at
        // once, even with no data.
        if (ok || GetLastError() == ERROR_IO_PENDING)
            ok = GetOverlappedResult(io->handle, &io->readOv, &n, TRUE);
        // The code is saved before the resize, as later calls may change the thread's last error.
        const DWORD code = ok ? ERROR_SUCCESS : GetLastError();
        // The buffer was grown so the driver could write straight into it; this cuts it back to
        // what came, or to its old size when nothing did.
        readBuffer.resize(at + static_cast<int>(n));
        if (!ok) {
            failWith(code, ReadError);
            break;
        }
        if (n < want)
            break;
    }
    return readBuffer.size() > before;
}

void QSerialPort::startWrite()
{
    // Just one write may be in flight, because writeOv and writeChunk serve a single operation;
    // this also keeps the bytes in order.
    if (!io || io->writePending || writeBuffer.isEmpty())
        return;
    const int n = qMin(writeBuffer.size(), kWriteChunk);
    io->writeChunk = writeBuffer.left(n);
    writeBuffer.remove(0, n);
    if (!WriteFile(io->handle, io->writeChunk.constData(), static_cast<DWORD>(n), nullptr, &io->writeOv)) {
        const DWORD code = GetLastError();
        if (code != ERROR_IO_PENDING) {
            io->writeChunk.clear();
            failWith(code, WriteError);
            return;
        }
    }
    // A write that finished at once is marked pending too: its event is signalled all the same, so
    // onWriteDone() handles both cases.
    io->writePending = true;
}

void QSerialPort::onWriteDone()
{
    if (!io || !io->writePending)
        return;
    DWORD n = 0;
    const BOOL ok = GetOverlappedResult(io->handle, &io->writeOv, &n, FALSE);
    const DWORD code = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok && code == ERROR_IO_INCOMPLETE)
        return;
    // The flag must be cleared before startWrite(), which does nothing while a write is pending.
    io->writePending = false;
    io->writeChunk.clear();
    ResetEvent(io->writeOv.hEvent);
    if (!ok && code != ERROR_OPERATION_ABORTED) {
        failWith(code, WriteError);
        return;
    }
    // The next chunk starts before bytesWritten() is emitted, so data written by a slot queues
    // behind what was already waiting.
    startWrite();
    if (n > 0)
        emit bytesWritten(n);
}

bool QSerialPort::waitForReadyRead(int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (io) {
        if (!readBuffer.isEmpty())
            return true;
        // A negative msecs waits without limit. Otherwise each round gets what remains: of 30 ms
        // with 12 gone, 18 are left. The loop is needed because a completed wait may bring no
        // bytes.
        const qint64 left = msecs < 0 ? INFINITE : msecs - clock.elapsed();
        if (left < 0 || WaitForSingleObject(io->commOv.hEvent, static_cast<DWORD>(left)) != WAIT_OBJECT_0)
            break;
        onCommEvent();
    }
    // If a slot closed the port meanwhile, io is null and no timeout is reported.
    if (io)
        setError(TimeoutError, QStringLiteral("Timed out"));
    return false;
}

bool QSerialPort::waitForBytesWritten(int msecs)
{
    QElapsedTimer clock;
    clock.start();
    // One finished chunk is enough for true, not an empty queue. With nothing in flight the result
    // is false and no error is set.
    while (io && io->writePending) {
        const qint64 left = msecs < 0 ? INFINITE : msecs - clock.elapsed();
        if (left < 0 || WaitForSingleObject(io->writeOv.hEvent, static_cast<DWORD>(left)) != WAIT_OBJECT_0) {
            setError(TimeoutError, QStringLiteral("Timed out"));
            return false;
        }
        onWriteDone();
        return true;
    }
    return false;
}
