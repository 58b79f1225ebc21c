// The peer filter of the UDP sides: address and port, the counts, and at most
// one debug line a second however many datagrams it turns away.
#include "peerfilter.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QStringList* g_lines = nullptr;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (g_lines && qstrcmp(context.category, "tolvo.link.peer") == 0)
        g_lines->append(text);
}

TEST(PeerFilter, OnlyThePeersAddressAndPortPass)
{
    PeerFilter filter;
    filter.setPeer(QHostAddress(QStringLiteral("127.0.0.1")), 56000);
    struct Case
    {
        const char* from;
        quint16 port;
        bool pass;
    };
    const Case cases[] = {
        {"127.0.0.1", 56000, true},     {"::ffff:127.0.0.1", 56000, true}, {"127.0.0.1", 56001, false},
        {"127.0.0.1", 0, false},        {"127.0.0.2", 56000, false},       {"::1", 56000, false},
        {"192.168.1.10", 56000, false},
    };
    uint64_t foreign = 0;
    for (const Case& c : cases) {
        const QHostAddress from(QString::fromLatin1(c.from));
        EXPECT_EQ(filter.accept(from, c.port), c.pass) << c.from << ":" << c.port;
        foreign += c.pass ? 0 : 1;
        // The same, as the datagram socket reports an IPv4 sender.
        bool v4 = false;
        const quint32 address = from.toIPv4Address(&v4);
        if (v4) {
            EXPECT_EQ(filter.accept(address, c.port), c.pass) << c.from << ":" << c.port << " as IPv4";
            foreign += c.pass ? 0 : 1;
        }
    }
    EXPECT_EQ(filter.foreignCount(), foreign);
    EXPECT_EQ(filter.malformedCount(), 0u);
    EXPECT_TRUE(filter.admit(true, 10));
    EXPECT_FALSE(filter.admit(false, 10));
    EXPECT_EQ(filter.malformedCount(), 1u);

    // A new peer (the detailed view's endpoint): the counts carry on.
    filter.setPeer(QHostAddress(QStringLiteral("127.0.0.1")), 7690);
    EXPECT_TRUE(filter.accept(QHostAddress(QStringLiteral("127.0.0.1")), 7690));
    EXPECT_FALSE(filter.accept(QHostAddress(QStringLiteral("127.0.0.1")), 56000));
    EXPECT_EQ(filter.foreignCount(), foreign + 1);
}

TEST(PeerFilter, AtMostOneDebugLineASecond)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tolvo.link.peer.debug=true"));
    QStringList lines;
    g_lines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    PeerFilter filter;
    filter.setPeer(QHostAddress(QStringLiteral("127.0.0.1")), 7690);
    for (int i = 0; i < 10000; ++i)
        filter.accept(QHostAddress(QStringLiteral("127.0.0.1")), 40000);
    for (int i = 0; i < 500; ++i)
        filter.admit(false, 19);
    EXPECT_EQ(lines.size(), 1);
    QThread::msleep(PeerFilter::kLogIntervalMs + 50);
    filter.admit(false, 7);
    qInstallMessageHandler(previous);
    g_lines = nullptr;
    ASSERT_EQ(lines.size(), 2);
    // The second line sums up what was dropped since the first.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("dropped 10500 datagram(s), the last malformed (7 bytes)")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("foreign 10000, malformed 501"))) << lines[1].toStdString();
    EXPECT_EQ(filter.foreignCount(), 10000u);
    EXPECT_EQ(filter.malformedCount(), 501u);
}

}  // namespace
