// The built console program itself, started as a user starts it (offscreen),
// with the FCS emulator on a pseudo-terminal offered as a USB port and a UDP
// socket standing in for the flight plug-in: without any input, the FCS's
// frames reach the plug-in's port.
#include "UdpPeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct ProgramCase
{
    const char* name;
    const char* program;
};

class ConsoleProgram : public ::testing::TestWithParam<ProgramCase>
{
protected:
    void TearDown() override
    {
        for (QProcess* p : {&console, &fcs}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
    }

    // Starts the FCS emulator on a new pseudo-terminal; returns the port the console is to find.
    QString startFcs(const QString& dir)
    {
        const QString keys = dir + QStringLiteral("/VaskelLink.key");
        QFile file(keys);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("command=00112233445566778899aabbccddeeff\nsensor=0f1e2d3c4b5a69788796a5b4c3d2e1f0\n");
        file.close();
        fcs.setProcessChannelMode(QProcess::MergedChannels);
        fcs.start(QStringLiteral(TOLVO_FCS_EMULATOR),
                  {QStringLiteral("--pty-link"), dir + QStringLiteral("/fcs"), QStringLiteral("--keys"), keys,
                   QStringLiteral("--pulse"), QStringLiteral("1100")});
        QString out;
        const QRegularExpression line(QStringLiteral("serial line at \\S+ \\((\\S+)\\)"));
        while (fcs.waitForReadyRead(10000)) {
            out += QString::fromLocal8Bit(fcs.readAll());
            const QRegularExpressionMatch m = line.match(out);
            if (m.hasMatch())
                return m.captured(1);
        }
        ADD_FAILURE() << "FCS emulator: " << out.toStdString();
        return QString();
    }

    QProcess fcs;
    QProcess console;
};

TEST_P(ConsoleProgram, RelaysTheFcsToTheFlightPlugInWithoutInput)
{
    const ProgramCase& c = GetParam();
    UdpPeer flightPlugin(56000);
    ASSERT_TRUE(flightPlugin.Bound());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString port = startFcs(dir.path());
    ASSERT_FALSE(port.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVO_EXTRA_SERIAL_PORTS"), port);
    console.setProcessEnvironment(env);
    console.setWorkingDirectory(QStringLiteral(TOLVO_BIN_DIR));
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QString::fromLocal8Bit(c.program), QStringList());
    ASSERT_TRUE(console.waitForStarted(10000));

    // Auto-detection finds the FCS within its first ticks and opens the link at once.
    std::vector<uint8_t> datagram;
    uint16_t from = 0;
    bool frame = false;
    for (int i = 0; i < 50 && !frame; ++i) {
        if (flightPlugin.Receive(datagram, 200, &from))
            frame = datagram.size() > 3 && datagram[0] == 0xAB && datagram[1] == 0x0E;
        QCoreApplication::processEvents();
        ASSERT_EQ(console.state(), QProcess::Running) << console.readAll().toStdString();
    }
    ASSERT_TRUE(frame) << "no FCS frame at the flight plug-in's port\n" << console.readAll().toStdString();
    EXPECT_EQ(from, 10000);
    EXPECT_EQ(datagram.size(), size_t(datagram[2]) + 3);
    // And it keeps coming.
    EXPECT_TRUE(flightPlugin.Receive(datagram, 2000));
    EXPECT_EQ(console.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Editions, ConsoleProgram,
                         ::testing::Values(ProgramCase{"Full", TOLVO_CONSOLE},
                                           ProgramCase{"FlightOnly", TOLVO_CONSOLE_FLIGHT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
