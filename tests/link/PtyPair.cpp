/*
 * Opens a pseudo-terminal pair and gives tests timed access to its master end, while the code
 * under test opens the slave by path. The master is non-blocking, and writing, timed reading and
 * draining are built around that. After hangUp() both descriptors are -1 and the pair cannot be
 * used again.
 */
#include "PtyPair.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[128] = {};
    termios raw;
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        master = slave = -1;
        return;
    }
    path = QString::fromLocal8Bit(name);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

void PtyPair::hangUp()
{
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    master = slave = -1;
}

bool PtyPair::write(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    int left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(master, p, static_cast<size_t>(left));
        // EAGAIN means the terminal's buffer is full, so wait up to 10 ms for room and retry; a
        // long burst therefore goes out only as fast as the port reads it.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd pfd{master, POLLOUT, 0};
            ::poll(&pfd, 1, 10);
            continue;
        }
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<int>(n);
    }
    return true;
}

std::vector<PtyPair::Chunk> PtyPair::readChunks(int want, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    std::vector<Chunk> chunks;
    int got = 0;
    const auto end = clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got < want) {
        // Worked out anew each pass, so a poll cut short by a signal or by early bytes does not
        // extend the total time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0)
            break;
        pollfd pfd{master, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[1024];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            chunks.push_back(Chunk{clock::now(), QByteArray(buf, static_cast<int>(n))});
            // A read may bring more than was still wanted, and the surplus is kept. Callers ask
            // for extra bytes when they want to catch unexpected output.
            got += static_cast<int>(n);
        }
    }
    return chunks;
}

QByteArray PtyPair::read(int want, int timeoutMs)
{
    QByteArray all;
    for (const Chunk& c : readChunks(want, timeoutMs))
        all += c.bytes;
    return all;
}

void PtyPair::drain()
{
    char buf[1024];
    // Ends because an empty non-blocking master returns -1 instead of waiting.
    while (::read(master, buf, sizeof buf) > 0) {
    }
}
