/*
 * Sends control commands as single datagrams from a worker thread. enqueue copies a command into a
 * locked list from whichever thread calls it, and send, once woken, empties that list in order.
 * The destination has a lock of its own, so open can redirect a running channel without stopping
 * it. The socket is made by run and deleted by onCloseUdp, which also ends the thread.
 */
#include "udphandlercontrolxplane.h"

#include "controlxplanehelper.h"
#include "dottedaddress.h"

#include <QThread>
#include <QUdpSocket>

#include <cstring>

Q_LOGGING_CATEGORY(lcControl, "tolvo.link.control")

UdpHandlerControlXplane::UdpHandlerControlXplane()
    : workThread(this, QStringLiteral("ControlSender"))
{
}

UdpHandlerControlXplane::~UdpHandlerControlXplane()
{
    workThread.join(3000);
    delete socket;
}

bool UdpHandlerControlXplane::open(const QString& ip, const QString& portText, ControlXplaneHelper* o)
{
    // Both texts are parsed into locals first, so a bad port does not leave a new address paired
    // with the old port.
    QHostAddress parsed;
    if (!DottedAddress::parse(ip, &parsed)) {
        qCWarning(lcControl) << "IP is error!!!!" << ip;
        return false;
    }
    quint16 parsedPort = 0;
    if (!DottedAddress::parsePort(portText, false, &parsedPort)) {
        qCWarning(lcControl) << "Port is error!!!!" << portText;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(destinationMutex);
        address = parsed;
        port = parsedPort;
    }
    // A running channel needs only the new destination; its socket is not tied to one.
    if (workThread->isRunning())
        return true;
    if (o)
        connect(o, SIGNAL(closeUdp()), this, SLOT(onCloseUdp()), Qt::UniqueConnection);
    workThread.start();
    return true;
}

void UdpHandlerControlXplane::run()
{
    // Unbound: the system picks the source port at the first send.
    socket = new QUdpSocket;
}

void UdpHandlerControlXplane::enqueue(const uchar* bytes, int size)
{
    Pending p{};
    // A negative size becomes 0 and a larger one is cut to kMaxSize, which keeps the copy inside
    // the array.
    p.size = qBound(0, size, ControlDatagram::kMaxSize);
    std::memcpy(p.bytes, bytes, static_cast<size_t>(p.size));
    std::lock_guard<std::mutex> lock(pendingMutex);
    pending.push_back(p);
}

void UdpHandlerControlXplane::send()
{
    for (;;) {
        Pending p;
        {
            // Held only to take one command, so enqueue does not wait for the network.
            std::lock_guard<std::mutex> lock(pendingMutex);
            if (pending.empty())
                return;
            p = pending.front();
            pending.pop_front();
        }
        QHostAddress to;
        quint16 toPort;
        {
            // Read afresh for each command: after an open in mid-backlog, the commands still
            // waiting go to the new destination.
            std::lock_guard<std::mutex> lock(destinationMutex);
            to = address;
            toPort = port;
        }
        // No socket exists before run or after a close; the command is counted as dropped and the
        // loop still empties the list.
        if (!socket) {
            dropped.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        if (socket->writeDatagram(reinterpret_cast<const char*>(p.bytes), p.size, to, toPort) != p.size) {
            // No retry: the command is dropped.
            dropped.fetch_add(1, std::memory_order_relaxed);
            qCWarning(lcControl) << "send refused to" << to.toString() << toPort << socket->errorString();
            continue;
        }
        socket->waitForBytesWritten(kWriteWaitMs);
        sent.fetch_add(1, std::memory_order_relaxed);
    }
}

void UdpHandlerControlXplane::onCloseUdp()
{
    {
        std::lock_guard<std::mutex> lock(destinationMutex);
        address.clear();
    }
    if (socket) {
        socket->close();
        delete socket;
        socket = nullptr;
    }
    workThread.finish();
}

bool UdpHandlerControlXplane::waitClosed(unsigned long ms)
{
    return workThread.wait(ms);
}
