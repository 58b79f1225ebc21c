/*
 * Carries datagrams between a UDP socket and the serial side's queues, with most of the work on
 * one link thread. open checks the texts, stores the endpoint and posts run, which binds the
 * socket and starts the sender. From then on readData takes a datagram through the peer filter,
 * the layout check and the spacing gate to passToSerial, and one that comes too early goes the
 * same way later from releaseHeld. The atomic state ties open, requestClose, run and onCloseUdp
 * together: each moves it only from the values it expects, so a close and a new open may overlap.
 */
#include "udphandler.h"

#include "Capture.h"
#include "datagramsocket.h"
#include "DueTimer.h"
#include "FrameQueue.h"
#include "wire/DatagramChecks.h"
#include "dottedaddress.h"

#include <QThread>

Q_LOGGING_CATEGORY(lcUdp, "tolvo.link.udp")

UdpHandler::UdpHandler() = default;

UdpHandler::~UdpHandler()
{
    // The close comes first, while the thread that owns the socket and the timer can still delete
    // them; the lines below then find null pointers and an idle sender.
    shutDown();
    sender.stop();
    sender.setQueue(nullptr);
    setQueues(nullptr, nullptr);
    delete holdTimer;
    delete socket;
}

void UdpHandler::shutDown()
{
    if (ownThread) {
        ownThread->post([this] { onCloseUdp(); });
        ownThread.reset();  // ends after the close
        // Cleared so that a later open sees no thread and makes a new one.
        linkThread = nullptr;
    } else if (linkThread && linkThread->isCurrent() && socket) {
        onCloseUdp();
    }
}

void UdpHandler::attach(LinkThread* thread)
{
    // The first thread stays: a second attach changes nothing.
    if (linkThread || !thread)
        return;
    linkThread = thread;
    moveToThread(thread);
}

void UdpHandler::open(const QString& ip, const QString& localText, const QString& remoteText, QObject* c)
{
    if (c) {
        // Unique, so opening again with the same connector does not deliver each result twice.
        const auto unique = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(this, SIGNAL(openUdpResult(bool)), c, SLOT(onOpenUdpResult(bool)), unique);
        // On the connector's thread: the close is taken at once and done on ours.
        connect(c, SIGNAL(closeUdp()), this, SLOT(requestClose()),
                static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection));
    }
    const int s = state;
    // Closing is let through as well as Idle and Unbound: an open right after a close request is
    // queued behind that close.
    if (s == Bound || s == Starting) {
        qCDebug(lcUdp) << "open refused, handler already open";
        emit openUdpResult(false);
        return;
    }
    QHostAddress address;
    if (!DottedAddress::parse(ip, &address)) {
        qCWarning(lcUdp) << "IP is error!!!!" << ip;
        emit openUdpResult(false);
        return;
    }
    quint16 local = 0;
    quint16 remote = 0;
    if (!DottedAddress::parsePort(localText, true, &local) ||
        !DottedAddress::parsePort(remoteText, false, &remote)) {
        qCWarning(lcUdp) << "Port is error!!!!" << localText << remoteText;
        emit openUdpResult(false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(endpointMutex);
        remoteIp = ip;
        localPort = local;
        remotePort = remote;
        remoteAddress = address;
    }
    if (!linkThread) {
        ownThread = std::make_unique<LinkThread>(QStringLiteral("UdpHandler"));
        attach(ownThread.get());
    }
    // Set before the post, since run gives up unless it finds Starting.
    state = Starting;
    // After a close still to be done on the thread, and before anything
    // asked later: nobody waits.
    linkThread->post([this] { run(); });
}

void UdpHandler::requestClose()
{
    const int s = state;
    // Nothing is open or on its way, so no close is queued.
    if (s == Idle)
        return;
    state = Closing;
    if (linkThread)
        QMetaObject::invokeMethod(this, "onCloseUdp", Qt::QueuedConnection);
}

void UdpHandler::run()
{
    if (state != Starting)
        return;  // closed again before the thread came to it
    QString ip;
    quint16 local;
    quint16 remote;
    quint32 remoteIpv4;
    {
        // Copied under the lock because open writes these on another thread; the bind and the
        // signals below then run without it.
        std::lock_guard<std::mutex> lock(endpointMutex);
        ip = remoteIp;
        remoteIpv4 = remoteAddress.toIPv4Address();
        local = localPort;
        remote = remotePort;
        peerFilter.setPeer(remoteAddress, remote);
    }
    socket = new DatagramSocket([this] { readData(); });
    if (!socket->bind(local)) {
        qCDebug(lcUdp) << "cannot bind port" << local << socket->errorString();
        delete socket;
        socket = nullptr;
        int starting = Starting;
        // Exchanged rather than assigned: if requestClose has set Closing meanwhile, that value
        // must survive for onCloseUdp.
        state.compare_exchange_strong(starting, Unbound);
        emit openUdpResult(false);
        return;
    }
    boundLocalPort = socket->localPort();
    // A close asked for meanwhile stays asked for; it follows on this thread.
    int starting = Starting;
    state.compare_exchange_strong(starting, Bound);
    qCDebug(lcUdp) << "bound port" << boundLocalPort.load() << "peer" << ip << remote;
    Capture::setUdpEndpoint(recordedSide(), boundLocalPort, remoteIpv4, remote);
    emit openUdpResult(true);
    if (!holdTimer)
        holdTimer = new DueTimer([this] { releaseHeld(); });

    // start goes last because it sends what already waits in the queue, and without a socket and a
    // remote the sender would drop those blocks.
    sender.setSocket(socket);
    sender.setRemote(ip, remote);
    sender.start();
}

// The one place a datagram is received: one read into the largest buffer.
int UdpHandler::receiveDatagram()
{
    if (!socket)
        return -1;
    quint32 from = 0;
    quint16 fromPort = 0;
    const int64_t n = socket->receive(receiveBuffer, kReadCapacity, &from, &fromPort);
    if (n < 0)
        return -1;
    // 0 tells the caller that a datagram was consumed but dropped, unlike -1, which means that
    // none was read.
    if (n == 0 || n > kReceiveCapacity)
        return 0;
    // Only the configured peer may reach the serial port.
    if (!peerFilter.accept(from, fromPort))
        return 0;
    return static_cast<int>(n);
}

// One datagram per notification: the socket reports again while more wait.
void UdpHandler::readData()
{
    const int n = receiveDatagram();
    if (n > 0) {
        Capture::record(recordedSide(), Capture::In, receiveBuffer, n);
        onFrame(true, receiveBuffer, n);
    }
}

void UdpHandler::onFrame(bool valid, uchar* data, int length)
{
    // An invalid frame leaves before admit and is not counted as malformed; only a failed layout
    // check is.
    if (!valid || !admit(isWholeFrame(data, length), length))
        return;
    const int64_t now = DueTimer::nowUs();
    std::lock_guard<std::mutex> lock(toSerialMutex);
    // The gate counts a replacement whether the newer block passes or is held in its turn, so
    // comparing before and after covers both. The total is kept outside the gate because a close
    // replaces the gate, and because other threads may read it without the mutex.
    const uint64_t supersededBefore = gate.supersededCount();
    if (gate.offer(now, data, length))
        passToSerial(data, length);
    else
        armHoldTimer();
    if (gate.supersededCount() != supersededBefore)
        superseded.fetch_add(1, std::memory_order_relaxed);
}

// With toSerialMutex held: the timer fires when the held datagram is due.
void UdpHandler::armHoldTimer()
{
    if (!holdTimer || !gate.hasHeld())
        return;
    // A newer held block keeps the old due time, which depends only on blocks already passed, so a
    // timer set for that time is left running.
    if (!holdTimer->isActive() || holdTimer->dueUs() != gate.dueUs())
        holdTimer->startAt(gate.dueUs());
}

void UdpHandler::releaseHeld()
{
    Block block;
    std::lock_guard<std::mutex> lock(toSerialMutex);
    // Nothing is taken when the timer fires early or the held block was superseded by one that
    // passed; arming again below covers a block still waiting.
    if (gate.takeDue(DueTimer::nowUs(), &block))
        passToSerial(block.data, block.length);
    armHoldTimer();
}

// With toSerialMutex held.
void UdpHandler::passToSerial(const void* data, int length)
{
    // Counted even with no queue linked, so the rate shows what arrives from the peer.
    datagramCount.fetch_add(1, std::memory_order_relaxed);
    if (toSerial)
        toSerial->push(data, length);
}

int UdpHandler::pushToSerial(const void* data, int length)
{
    std::lock_guard<std::mutex> lock(toSerialMutex);
    return toSerial ? toSerial->push(data, length) : -1;
}

bool UdpHandler::isLinked() const
{
    std::lock_guard<std::mutex> lock(toSerialMutex);
    return toSerial != nullptr;
}

void UdpHandler::onCloseUdp()
{
    int open = Bound;
    // Handles a close with no request before it, as from shutDown. If an open came after the
    // request, the state is Starting: both exchanges fail, as does the one to Idle at the end, and
    // the run posted by that open still finds Starting.
    if (!state.compare_exchange_strong(open, Closing)) {
        open = Unbound;
        state.compare_exchange_strong(open, Closing);
    }
    sender.stop();
    setQueues(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(toSerialMutex);
        // A fresh gate forgets the held datagram and the old schedule, so the first datagram after
        // a reopen passes at once.
        gate = SpacingGate(kAcceptSpacingUs);
    }
    // Both watch descriptors of this thread's loop: deleted on it.
    delete holdTimer;
    holdTimer = nullptr;
    if (socket) {
        delete socket;
        socket = nullptr;
        // The sender keeps a bare pointer to the socket, so it must be cleared along with it; stop
        // above already keeps the sender from using it in between.
        sender.setSocket(nullptr);
        qCDebug(lcUdp) << "closed port" << boundLocalPort.load() << "-" << superseded.load()
                       << "held datagrams superseded by newer ones";
    }
    closed();
    // An open asked for after this close (Starting) runs next.
    int closing = Closing;
    state.compare_exchange_strong(closing, Idle);
}

void UdpHandler::setQueues(std::shared_ptr<FrameQueue> to, std::shared_ptr<FrameQueue> from)
{
    // The sender is its thread's alone.
    if (linkThread && !linkThread->isCurrent() && linkThread->isRunning()) {
        // The lambda's copies keep both queues alive until the thread runs it; there the call is
        // current and falls through to the assignments.
        linkThread->post([this, to, from] { setQueues(to, from); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(toSerialMutex);
        toSerial = std::move(to);
    }
    sender.setQueue(std::move(from));
}

void UdpHandler::setCaptureSide(int side)
{
    captureSide.store(side, std::memory_order_relaxed);
    sender.setCaptureSide(side);
}

int UdpHandler::takeDatagramCount()
{
    // Read and reset in one step, so a datagram counted at the same moment lands in this result or
    // the next, not in neither.
    return datagramCount.exchange(0);
}

bool UdpHandler::isOpen() const
{
    // False while starting, after a failed bind and from the moment a close is requested.
    return state == Bound;
}

quint16 UdpHandler::boundPort() const
{
    return boundLocalPort;
}

QThread* UdpHandler::workerThread() const
{
    return linkThread;
}
