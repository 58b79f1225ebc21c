// The fault switches and the target switch: one control datagram per click,
// nothing at start, to the flight plug-in's 65200 and the target plug-in's 7680.
#include "ControlTestSupport.h"
#include "SeekBar.h"
#include "UdpPeer.h"
#include "WindowTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace controltest;

namespace {

// Works the four fault switches and the target switch of a real window and reads what leaves on
// two UDP sockets that stand in the plug-ins' places. A test clicks a SeekBar or calls the
// window's slot, then compares the datagram as hex text. The sockets and the window are shared by
// the steps of one test, so a step has to consume its datagram before the next one acts, which
// only() does.
class Switches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(flightPlugin.isValid() && targetPlugin.isValid()) << "65200 or 7680 taken";
        window.setViewMode(1);
        motor = window.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        ASSERT_NE(motor, nullptr);
    }

    // The one datagram a step sent, after checking no second one follows.
    QByteArray only(UdpPeer& peer)
    {
        // The first wait is generous because a datagram must come; the second is short because
        // silence is expected and each passing step pays for it. If nothing came, the hex is empty
        // and the caller's comparison fails.
        const QByteArray first = peer.receive(2000);
        const QByteArray extra = peer.receive(150);
        EXPECT_TRUE(extra.isNull()) << "a second datagram: " << extra.toHex().toStdString();
        return first.toHex();
    }

    // Clicks the switch and waits for its slide to end.
    void clickSwitch(SeekBar* bar)
    {
        // Read before the click because the helper serves both directions. A failed assertion
        // leaves this helper, not the test that called it.
        const bool was = bar->isChecked();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        ASSERT_TRUE(waitUntil([&] { return bar->isChecked() != was; }));
    }

    // Declared ahead of the window, so the sockets are bound before its constructor runs and
    // outlive it.
    UdpPeer flightPlugin{65200};
    UdpPeer targetPlugin{7680};
    MainWindow window;
    QLineEdit* motor = nullptr;
};

TEST_F(Switches, NothingIsSentAtStart)
{
    spin(300);
    EXPECT_TRUE(flightPlugin.receive(200).isNull());
    EXPECT_TRUE(targetPlugin.receive(50).isNull());
}

TEST_F(Switches, EachClickSendsOneDatagram)
{
    // The motor number is the third byte of the motor row: 7 gives 14 02 07 01.
    motor->setText(QStringLiteral("7"));
    const struct
    {
        const char* bar;
        const char* off;  // the click that turns the switch off: the fault
        const char* on;   // the click back: normal again
    } rows[] = {
        {"sbEngine", "110101", "110100"},
        {"sbRudder", "130101", "130100"},
        {"sbGps", "120101", "120100"},
        {"sbMotor", "14020701", "14020700"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bar);
        auto* bar = window.findChild<SeekBar*>(QLatin1String(r.bar));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isChecked());
        clickSwitch(bar);
        EXPECT_EQ(only(flightPlugin), QByteArray(r.off));
        clickSwitch(bar);
        EXPECT_EQ(only(flightPlugin), QByteArray(r.on));
    }
    EXPECT_TRUE(targetPlugin.receive(50).isNull()) << "faults never reach the target plug-in";
}

TEST_F(Switches, SlotsTheSimpleViewCalls)
{
    // A fault switch is sent inverted, so false ends in 01, while the target switch is not: true
    // ends in 01. Motor 300 is 0x012c, of which the low byte 2c is sent, yet the field shows 300.
    const struct
    {
        const char* name;
        std::function<void()> call;
        UdpPeer* to;
        const char* bytes;
        const char* motorText;  // lineEdit afterwards, or null when untouched
    } rows[] = {
        {"engine off", [&] { window.onSeekbarEngineclicked(false); }, &flightPlugin, "110101", nullptr},
        {"engine on", [&] { window.onSeekbarEngineclicked(true); }, &flightPlugin, "110100", nullptr},
        {"gps off", [&] { window.onSeekbarGpsclicked(false); }, &flightPlugin, "120101", nullptr},
        {"rudder on", [&] { window.onSeekbarRudderclicked(true); }, &flightPlugin, "130100", nullptr},
        {"motor 3 off", [&] { window.onSeekbarMotorClicked(false, 3); }, &flightPlugin, "14020301", "3"},
        {"empty field is motor 0", [&] { window.onSeekbarMotorClicked(true, 0); }, &flightPlugin, "14020000",
         "0"},
        {"motor 300 travels as 44", [&] { window.onSeekbarMotorClicked(false, 300); }, &flightPlugin,
         "14022c01", "300"},
        {"show target", [&] { window.setTargetVisible(true); }, &targetPlugin, "1101", nullptr},
        {"hide target", [&] { window.setTargetVisible(false); }, &targetPlugin, "1100", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.call();
        EXPECT_EQ(only(*r.to), QByteArray(r.bytes));
        if (r.motorText)
            EXPECT_EQ(motor->text(), QLatin1String(r.motorText));
    }
}

TEST_F(Switches, MotorFieldAcceptsOneToHundredAndSendsWhatItHolds)
{
    auto* bar = window.findChild<SeekBar*>(QStringLiteral("sbMotor"));
    ASSERT_NE(bar, nullptr);
    const struct
    {
        const char* typed;
        const char* kept;  // what the field holds after typing
        const char* motorByte;
    } rows[] = {
        {"1", "1", "01"}, {"100", "100", "64"}, {"42", "42", "2a"}, {"101", "10", "0a"},
        {"0", "", "00"},  {"abc", "", "00"},    {"-5", "5", "05"},  {"1000", "100", "64"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        motor->clear();
        // Typed key by key, so the field filters each character: 101 stops at 10 because the last
        // 1 is refused, and -5 loses its minus and keeps 5.
        QTest::keyClicks(motor, QLatin1String(r.typed));
        EXPECT_EQ(motor->text(), QLatin1String(r.kept));
        // The switch keeps its position between rows, so the last byte alternates: from a checked
        // start, row one sends 14020101 and row two 14026400.
        const bool turningOff = bar->isChecked();
        clickSwitch(bar);
        EXPECT_EQ(only(flightPlugin), QByteArray("1402") + r.motorByte + (turningOff ? "01" : "00"));
    }
}

}  // namespace
