// The main frame window and the simple view in the edition this executable
// links, with the real detailed view behind them.
#include "SeekBar.h"
#include "SimpleViewSupport.h"
#include "UdpPeer.h"
#include "VkShellInstance.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using uitest::child;
using uitest::kFullEdition;
using uitest::StartedConsole;

// Looks a key up in the simple view's translation context, so expected texts follow whichever
// translator is installed. When there is no entry the key itself comes back, which the advice test
// uses to find gaps in a language.
QString formText(const char* key)
{
    return QCoreApplication::translate("VkSimulationSimplyForm", key);
}

// A press on the widget under `at` (window coordinates), passed up the parents as Qt does.
void pressAt(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // childAt() is null where no child lies, and the press then goes to the window itself. mapFrom
    // turns the window point into the target's own coordinates, which QTest expects.
    QWidget* target = window.childAt(at);
    if (!target)
        target = &window;
    QTest::mousePress(target, button, Qt::NoModifier, target->mapFrom(&window, at));
    QTest::mouseRelease(target, button, Qt::NoModifier, target->mapFrom(&window, at));
}

// Sends a move straight to the window, with no button as its cause and the left button held, the
// way Qt reports a drag. The local point is worked out from the global one at the time of the
// call, so it suits a window that has already been moved.
void moveMouse(QWidget& window, QPoint globalTo)
{
    QMouseEvent move(QEvent::MouseMove, window.mapFromGlobal(globalTo), globalTo, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

TEST(SimpleView, LookOfTheEdition)
{
    // Nothing is pressed in this test: it reads the state start-up leaves, with the fault panel
    // and version label hidden and the detailed view built but not shown.
    StartedConsole console;
    ASSERT_TRUE(console.detectionOver);
    VkSimulationSimplyWindow& window = *console.window;
    // Shown, the window grows to its layout's minimum (271 high) until the
    // fault panel button fixes its size.
    EXPECT_EQ(console.sizeAtConstruction, QSize(453, 270));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.dragRect(), QRect(0, 0, 453, 50));
    EXPECT_EQ(console.form->currentBodyColor(), kFullEdition ? QColor(Qt::white) : QColor(41, 44, 49));
    EXPECT_EQ(child<QPushButton>(*console.form, "btnShowTarget")->isVisible(), kFullEdition);
    EXPECT_EQ(child<QPushButton>(*console.form, "btnShowTarget")->text(), QStringLiteral("显示\n目标"));
    EXPECT_EQ(child<QPushButton>(*console.form, "btnOpenXplane")->text(),
              formText("BtnSoftware") + "\n" + formText("BtnDynamics"));
    EXPECT_FALSE(child<QWidget>(*console.form, "fraStateSetting")->isVisible());
    EXPECT_FALSE(child<QWidget>(*console.form, "labVersion")->isVisible());
    for (const char* name : {"sbEngine", "sbRudder", "sbGps", "sbMotor"})
        EXPECT_EQ(child<SeekBar>(*console.form, name)->size(), QSize(75, 30)) << name;
    EXPECT_FALSE(console.detailed->isVisible());

    // The body from y = 35 down is painted in the edition's body colour.
    const QImage image = console.form->grab().toImage();
    // One probe near the bottom left corner stands for the body, and one at y = 5 for the strip
    // above it.
    const QColor body = image.pixelColor(2, image.height() - 3);
    EXPECT_TRUE(uitest::near(body, console.form->currentBodyColor())) << body.name().toStdString();
    const QColor strip = image.pixelColor(image.width() / 2, 5);
    EXPECT_TRUE(uitest::near(strip, uitest::accent())) << strip.name().toStdString();
}

TEST(SimpleView, FaultPanelFixesTheWindowSizeAndNotTheDragArea)
{
    StartedConsole console;
    auto* button = child<QPushButton>(*console.form, "btnDetail");
    auto* panel = child<QWidget>(*console.form, "fraStateSetting");
    // Out, in and out again: the third step shows that a size fixed once can still be changed.
    // Closing the panel gives 255 px and not the 270 the window was built with, so the button sets
    // a height of its own rather than restoring the first one.
    const struct
    {
        bool panelOut;
        QSize size;
    } steps[] = {{true, {453, 378}}, {false, {453, 255}}, {true, {453, 378}}};
    for (const auto& step : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(panel->isVisible(), step.panelOut);
        EXPECT_EQ(child<QWidget>(*console.form, "labVersion")->isVisible(), step.panelOut);
        EXPECT_EQ(console.window->size(), step.size);
        // The drag area keeps its 50 px height while the window changes between 378 and 255.
        EXPECT_EQ(console.window->dragRect(), QRect(0, 0, 453, 50));
    }
    QTest::qWait(50);
    uitest::saveScreenshot(*console.window, QStringLiteral("simple-fault-panel"));
}

// One press on the main window: where it lands, with which button, and whether the window has to
// follow the mouse. The points sit on both sides of the strip's edge, with y = 49 inside and y =
// 50 outside.
struct DragCase
{
    const char* name;
    QPoint press;
    Qt::MouseButton button;
    bool moves;
};

class WindowDrag : public ::testing::TestWithParam<DragCase>
{};

TEST_P(WindowDrag, OnlyALeftPressInTheTopFiftyPixelsDrags)
{
    const DragCase& c = GetParam();
    StartedConsole console;
    VkSimulationSimplyWindow& window = *console.window;
    window.move(100, 100);
    // Read back rather than taken as (100, 100), since the platform may place the window
    // elsewhere.
    const QPoint before = window.pos();
    // The press goes to the child under the point, so it also shows that the event travels up to
    // the window. A null child would leave nothing to press.
    QWidget* target = window.childAt(c.press);
    ASSERT_NE(target, nullptr);
    QTest::mousePress(target, c.button, Qt::NoModifier, target->mapFrom(&window, c.press));
    EXPECT_EQ(window.isDragging(), c.moves);
    // The mouse ends 30 px right of and 20 px below the press, and a dragged window has to shift
    // by just that: from (100, 100) to (130, 120).
    moveMouse(window, window.mapToGlobal(c.press) + QPoint(30, 20));
    // The child has moved along with the window, so mapFrom yields the same child point as for the
    // press.
    QTest::mouseRelease(target, c.button, Qt::NoModifier, target->mapFrom(&window, c.press));
    EXPECT_FALSE(window.isDragging());
    EXPECT_EQ(window.pos(), c.moves ? before + QPoint(30, 20) : before);
}

// The last argument names each test after its case. gtest accepts only letters, digits and
// underscores there, so a new case name must not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Presses, WindowDrag,
                         ::testing::Values(DragCase{"LeftAtY49", {200, 49}, Qt::LeftButton, true},
                                           DragCase{"LeftAtY0", {3, 0}, Qt::LeftButton, true},
                                           DragCase{"LeftAtY50", {200, 50}, Qt::LeftButton, false},
                                           DragCase{"RightAtY10", {200, 10}, Qt::RightButton, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimpleView, SwitchingViewsBothWaysKeepsEachWindowsGeometry)
{
    StartedConsole console;
    VkSimulationSimplyWindow& window = *console.window;
    // Opening the fault panel gives the window a fixed size other than its initial one, so the
    // geometry checks below also show that the panel's size survives the switch.
    QTest::mouseClick(child<QPushButton>(*console.form, "btnDetail"), Qt::LeftButton);
    window.move(120, 90);
    const QRect simpleGeometry = window.geometry();
    const QPoint logo = child<QLabel>(*console.form, "labLogo")->geometry().center();

    // Five quick presses on the logo are what swaps the simple view for the detailed one.
    auto openDetailed = [&] {
        for (int i = 0; i < 5; ++i)
            pressAt(*console.form, logo);
    };
    openDetailed();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(console.detailed->isVisible());
    EXPECT_TRUE(console.detailed->isDebugMode());
    // Moved away from where it opened, so the second visit can prove that this place is
    // remembered.
    console.detailed->move(300, 210);
    const QRect detailedGeometry = console.detailed->geometry();

    QTest::mouseClick(child<QPushButton>(*console.detailed, "btnLogo"), Qt::LeftButton);
    EXPECT_FALSE(console.detailed->isVisible());
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), simpleGeometry);

    // The second round is the real check for the detailed window: it has to reopen where it was
    // left. The first round could only show this for the simple one.
    openDetailed();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(console.detailed->isVisible());
    EXPECT_EQ(console.detailed->geometry(), detailedGeometry);

    QTest::mouseClick(child<QPushButton>(*console.detailed, "btnLogo"), Qt::LeftButton);
    EXPECT_EQ(window.geometry(), simpleGeometry);
}

// A series of presses on a made-up clock. pressTimes holds offsets from the start, not gaps, and
// fired is the number of logoClicked signals the whole series has to give.
struct LogoCase
{
    const char* name;
    std::vector<qint64> pressTimes;  // ms
    bool onLogo;
    int fired;
};

class LogoSeries : public ::testing::TestWithParam<LogoCase>
{};

TEST_P(LogoSeries, FiresOnTheFifthPressWithin300MsGaps)
{
    const LogoCase& c = GetParam();
    StartedConsole console;
    qint64 now = 1000000;
    // The form asks this clock instead of the real one, so gaps are exact to the millisecond and
    // the test needs no waiting. The lambda holds a reference, so assigning to now is what moves
    // time on for the form.
    console.form->setClock([&now] { return now; });
    QSignalSpy fired(console.form, &VkSimulationSimplyForm::logoClicked);
    const QRect logo = child<QLabel>(*console.form, "labLogo")->geometry();
    // For the case beside the logo the point stays at the same height but lies 60 px right of the
    // label.
    const QPoint at = c.onLogo ? logo.center() : QPoint(logo.right() + 60, logo.center().y());
    for (size_t i = 0; i < c.pressTimes.size(); ++i) {
        now = 1000000 + c.pressTimes[i];
        // Any button counts.
        pressAt(*console.form, at, i % 2 ? Qt::RightButton : Qt::LeftButton);
    }
    EXPECT_EQ(fired.count(), c.fired);
    // Any signal swaps the windows. In the case with two signals the second must not swap them
    // back.
    EXPECT_EQ(console.detailed->isVisible(), c.fired > 0);
    EXPECT_EQ(console.window->isVisible(), c.fired == 0);
}

// A gap of 300 ms still counts and one of 301 starts again at one. In {0, 300, 601, 901, 1201,
// 1501} the press at 601 becomes the first and 1501 only the fourth, so nothing fires; adding 1801
// makes the fifth. Firing does not start the count over: with six quick presses the fifth and the
// sixth both fire, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Presses, LogoSeries,
    ::testing::Values(LogoCase{"FiveWith300MsGaps", {0, 300, 600, 900, 1200}, true, 1},
                      LogoCase{"FourAreNotEnough", {0, 300, 600, 900}, true, 0},
                      LogoCase{"A301MsGapRestartsTheCount", {0, 300, 601, 901, 1201, 1501}, true, 0},
                      LogoCase{"FiveAfterTheRestart", {0, 300, 601, 901, 1201, 1501, 1801}, true, 1},
                      LogoCase{"ASixthQuickPressFiresAgain", {0, 10, 20, 30, 40, 50}, true, 2},
                      LogoCase{"BesideTheLogo", {0, 10, 20, 30, 40}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Link states as the detailed view publishes them, and the advice they give.
struct AdviceCase
{
    const char* name;
    // Maps a link's key to its state: 0 silent, 1 strong, 2 weak. Going by the case names, keys 1,
    // 3 and 5 are the UDP sides of flight, gimbal and tracker, while 0, 2 and 4 are serial sides,
    // which alone don't lift the advice. A link may be left out.
    QMap<int, int> states;
    // Empty when no advice may be shown.
    std::vector<const char*> keys;  // the advice text's lines, as translation keys
    // The ring state expected once the link states are published.
    int ring;
};

const char* const kDisconnected = "LabCommunicationDiscnnect";

// The editions judge the same links differently, so each has its own table. The first row has to
// be one with advice, because the test takes it for its screenshot.
std::vector<AdviceCase> adviceCases()
{
    if (!kFullEdition) {
        // One live UDP link is enough here, strong or weak: the advice goes away and the ring
        // shows state 1.
        return {
            {"AllSilent",
             {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
             {kDisconnected, "LabOpenDynamicSoftButton"},
             0},
            {"OnlySerialSidesCount",
             {{0, 1}, {2, 1}, {4, 1}},
             {kDisconnected, "LabOpenDynamicSoftButton"},
             0},
            {"FlightStrong", {{1, 1}}, {}, 1},
            {"FlightWeak", {{1, 2}}, {}, 1},
            {"OnlyTrackerUdp", {{5, 1}}, {}, 1},
            {"OnlyGimbalUdpWeak", {{3, 2}}, {}, 1},
        };
    }
    // Flight and gimbal decide first. If just one of them is alive, the advice is about the other,
    // even with the tracker up, as in FlightWeakGimbalSilent. If both are alive, only a weak
    // flight link brings advice, whatever the gimbal's strength. The tracker helps only when both
    // are silent: {5: 1} alone clears the advice. A missing key acts like state 0, so {1: 1} gets
    // the same advice as {1: 2, 3: 0, 5: 1}.
    return {
        {"AllSilent",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
         {kDisconnected, "LabOpenDynamicSoftButton"},
         0},
        {"EmptyMap", {}, {kDisconnected, "LabOpenDynamicSoftButton"}, 0},
        {"OnlySerialSidesCount", {{0, 1}, {2, 1}, {4, 1}}, {kDisconnected, "LabOpenDynamicSoftButton"}, 0},
        {"FlightWithoutKey3", {{1, 1}}, {kDisconnected, "LabClickF8InDynamicSoft"}, 0},
        {"FlightWeakGimbalSilent", {{1, 2}, {3, 0}, {5, 1}}, {kDisconnected, "LabClickF8InDynamicSoft"}, 0},
        {"GimbalWithoutFlight", {{1, 0}, {3, 1}}, {kDisconnected, "LabClickReopenButton"}, 0},
        {"GimbalWeakWithoutFlight", {{3, 2}}, {kDisconnected, "LabClickReopenButton"}, 0},
        {"FlightWeakGimbalStrong",
         {{1, 2}, {3, 1}},
         {"LabCommunicationUnsmooth", "LabReduceSimulationEffects"},
         2},
        {"FlightWeakGimbalWeak",
         {{1, 2}, {3, 2}},
         {"LabCommunicationUnsmooth", "LabReduceSimulationEffects"},
         2},
        {"BothStrong", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, {}, 2},
        {"FlightStrongGimbalWeak", {{1, 1}, {3, 2}}, {}, 2},
        {"OnlyTrackerUdp", {{5, 1}}, {}, 2},
        {"OnlyTrackerUdpWeak", {{1, 0}, {3, 0}, {5, 2}}, {}, 2},
    };
}

// Builds the expected label text in the language now installed. No keys give an empty string,
// which is what the label holds when there is no advice.
QString adviceOf(const std::vector<const char*>& keys)
{
    QStringList lines;
    for (const char* key : keys)
        lines << formText(key);
    return lines.join(QLatin1Char('\n'));
}

class Advice : public ::testing::TestWithParam<const char*>
{};

TEST_P(Advice, ForEveryCombinationOfLinkStates)
{
    const char* language = GetParam();
    QTranslator translator;
    ASSERT_TRUE(uitest::loadTranslation(translator, language));
    QApplication::installTranslator(&translator);
    {
        // The console is built after the translator is installed and destroyed by this scope
        // before it is removed, so it lives in one language from start to end.
        StartedConsole console;
        // The real start-up detection has to be over, or its own result could arrive later and
        // replace the one emitted below.
        ASSERT_TRUE(console.detectionOver);
        // Plays a complete auto-open by emitting the detailed view's signal with every required
        // device bit set. Without a success, the link states below would be ignored.
        emit console.detailed->notifyAutoOpenResult(VkShellInstance::instance().requiredDevices);
        ASSERT_TRUE(console.form->isAutoOpenSucceeded());
        EXPECT_EQ(console.advice->text(), QString());
        // The ring gets to state 2 some time after the result, so the test waits for it instead of
        // reading it at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return console.ring->currentState() == 2; }));

        // All cases run on the same console, so each also has to replace what the case before it
        // left in the label and the ring.
        for (const AdviceCase& c : adviceCases()) {
            emit console.detailed->notifyLinkState(c.states);
            const QString expected = adviceOf(c.keys);
            EXPECT_EQ(console.advice->text(), expected) << language << " " << c.name;
            // A text equal to its key means the language has no entry. Comparing label and
            // expected text can't show that, since both would hold the same raw key.
            for (const char* key : c.keys)
                EXPECT_NE(formText(key), QLatin1String(key)) << language << " has no text for " << key;
            EXPECT_EQ(console.ring->currentState(), c.ring) << c.name;
            if (c.ring == 1) {
                EXPECT_EQ(console.ring->currentText(), QStringLiteral("100%")) << c.name;
            }
        }
        // Copied, because the vector it comes from is gone at the end of this statement.
        const AdviceCase first = adviceCases().front();
        emit console.detailed->notifyLinkState(first.states);
        QTest::qWait(30);
        uitest::saveScreenshot(*console.window, QStringLiteral("simple-advice-") + QLatin1String(language));
    }
    QApplication::removeTranslator(&translator);
}

INSTANTIATE_TEST_SUITE_P(Languages, Advice, ::testing::Values("zh_CN", "en_US", "zh_TW"));

TEST(SimpleView, AdviceIsWordedAsTheEnglishTranslationSays)
{
    QTranslator translator;
    ASSERT_TRUE(uitest::loadTranslation(translator, "en_US"));
    QApplication::installTranslator(&translator);
    {
        StartedConsole console;
        emit console.detailed->notifyAutoOpenResult(VkShellInstance::instance().requiredDevices);
        // Keys 1, 3 and 5 silent, with the serial keys left out, give the same advice as the
        // all-silent case. The sentences are spelled out here so that a change in the translation
        // itself is noticed, which a lookup by key would not show.
        emit console.detailed->notifyLinkState({{1, 0}, {3, 0}, {5, 0}});
        EXPECT_EQ(console.advice->text(),
                  QStringLiteral("No traffic with the simulator.\nClick Start Sim to open the simulator."));
        // No device found at all: the failure text has to take the place of the link advice.
        emit console.detailed->notifyAutoOpenResult(0);
        EXPECT_EQ(console.advice->text(),
                  QStringLiteral("Not all devices were found.\nRestart the devices, then "
                                 "click Auto open to try again."));
    }
    QApplication::removeTranslator(&translator);
}

// A lost serial device gives advice at once and the ring offers auto-open;
// once every lost device is back the Parts' advice returns.
TEST(SimpleView, LostDeviceGivesAdviceUntilItIsBack)
{
    QTranslator translator;
    ASSERT_TRUE(uitest::loadTranslation(translator, "en_US"));
    QApplication::installTranslator(&translator);
    {
        StartedConsole console;
        emit console.detailed->notifyAutoOpenResult(VkShellInstance::instance().requiredDevices);
        // Good link states give no advice, so any text that appears later can only come from the
        // lost device.
        const QMap<int, int> allStrong{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
        emit console.detailed->notifyLinkState(allStrong);
        EXPECT_EQ(console.advice->text(), QString());
        const QString lost =
            QStringLiteral("A device was disconnected.\nPlug it back in: the console reconnects "
                           "by itself, or click Auto open.");
        // true reports a device as lost and false reports it as back.
        emit console.detailed->notifySerialLost(MainWindow::Flight, true);
        EXPECT_EQ(console.advice->text(), lost);
        EXPECT_EQ(console.ring->currentState(), 0) << "the ring's auto-open stays at hand";
        emit console.detailed->notifySerialLost(MainWindow::Tracker, true);
        // Strong links published during the loss must not clear the text: a lost device outranks
        // what the links say.
        emit console.detailed->notifyLinkState(allStrong);
        EXPECT_EQ(console.advice->text(), lost);
        emit console.detailed->notifySerialLost(MainWindow::Flight, false);
        EXPECT_EQ(console.advice->text(), lost) << "the tracker board is still away";
        // With the last lost device back, the advice from the link states applies again without
        // their being published anew.
        emit console.detailed->notifySerialLost(MainWindow::Tracker, false);
        EXPECT_EQ(console.advice->text(), QString());
        EXPECT_NE(console.ring->currentState(), 0);
    }
    QApplication::removeTranslator(&translator);
}

TEST(SimpleView, LinkStatesOnlyCountAfterASuccessfulAutoOpen)
{
    StartedConsole console;
    // Start-up decides what the label and ring show here, so the test records both and asks only
    // that link states leave them unchanged.
    const QString before = console.advice->text();
    const int ringBefore = console.ring->currentState();
    const QMap<int, int> flightOnly{{1, 1}};
    emit console.detailed->notifyLinkState(flightOnly);
    EXPECT_EQ(console.advice->text(), before);
    EXPECT_EQ(console.ring->currentState(), ringBefore);

    const tdu4 required = VkShellInstance::instance().requiredDevices;
    // Clears a single bit of the required set, so one missing device is enough to make the whole
    // result a failure.
    emit console.detailed->notifyAutoOpenResult(required & ~DeviceBits::kFcs);
    EXPECT_FALSE(console.form->isAutoOpenSucceeded());
    const QString failure =
        formText("LabEquipmentDisconnect") + "\n" + formText("LabRestartEquipmentAndReopen");
    EXPECT_EQ(console.advice->text(), failure);
    // A complete set has no failure text; an empty string is the answer for success.
    EXPECT_EQ(console.form->autoOpenFailureText(required), QString());
    // The ring goes back to idle a moment after a failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.ring->currentState() == 0; }));
    EXPECT_EQ(console.ring->progressValue(), 0.0f);
    // The same states once more, now after a failed auto-open: they still must not replace the
    // failure text or move the ring.
    emit console.detailed->notifyLinkState(flightOnly);
    EXPECT_EQ(console.advice->text(), failure);
    EXPECT_EQ(console.ring->currentState(), 0);
}

TEST(SimpleView, NoSerialPortNoticeResetsTheRing)
{
    StartedConsole console;
    // Sets the ring to 40 percent by hand, so that going back to idle and 0 is a visible change.
    console.ring->setState(1);
    console.ring->setProgressValue(0.4f);
    emit console.detailed->notifyNoAviliableSerialPort();
    EXPECT_EQ(console.ring->currentState(), 0);
    EXPECT_EQ(console.ring->progressValue(), 0.0f);
}

// Clicks a switch and waits for its slide to end.
void flip(SeekBar* bar)
{
    // Waiting for the end is needed by callers that flip twice: a click during the slide is
    // ignored, and the second flip would be lost.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->isAnimating(); }));
}

// Waits up to 3000 ms for one datagram. A timeout gives an empty vector, which differs from every
// expected datagram and so shows up as a mismatch in the caller.
std::vector<uint8_t> next(const UdpPeer& peer)
{
    std::vector<uint8_t> d;
    return peer.Receive(d, 3000) ? d : std::vector<uint8_t>{};
}

using Bytes = std::vector<uint8_t>;

TEST(SimpleViewButtons, FaultSwitchesSendToTheFlightPlugInsControlPort)
{
    // Bound before the console sends anything, as UDP keeps nothing for a port that has no
    // listener.
    UdpPeer flightControl(65200);
    ASSERT_TRUE(flightControl.Bound());
    StartedConsole console;
    // Opens the fault panel first: a switch slides with its repaints, so it has to be on screen.
    QTest::mouseClick(child<QPushButton>(*console.form, "btnDetail"), Qt::LeftButton);

    // A datagram is a command byte, the number of bytes that follow, and those bytes. A switch
    // starts on, so the first flip turns it off and sends 1, and the second turns it on again and
    // sends 0: {0x11, 1, 1}, then {0x11, 1, 0}.
    const struct
    {
        const char* name;
        Bytes first;
        Bytes second;
    } cases[] = {
        {"sbEngine", {0x11, 1, 1}, {0x11, 1, 0}},
        {"sbRudder", {0x13, 1, 1}, {0x13, 1, 0}},
        {"sbGps", {0x12, 1, 1}, {0x12, 1, 0}},
    };
    for (const auto& c : cases) {
        SeekBar* bar = child<SeekBar>(*console.form, c.name);
        flip(bar);
        EXPECT_EQ(next(flightControl), c.first) << c.name;
        flip(bar);
        EXPECT_EQ(next(flightControl), c.second) << c.name;
    }

    // An empty motor number travels as 0 and lands in the detailed view's field.
    SeekBar* motor = child<SeekBar>(*console.form, "sbMotor");
    // The motor's datagram carries two bytes, the motor number and then the flag, so its length
    // byte is 2: {0x14, 2, 0, 1} is motor 0 switched off.
    flip(motor);
    EXPECT_EQ(next(flightControl), (Bytes{0x14, 2, 0, 1}));
    EXPECT_EQ(child<QLineEdit>(*console.detailed, "lineEdit")->text(), QStringLiteral("0"));
    QTest::keyClicks(child<QLineEdit>(*console.form, "leMotorID"), QStringLiteral("7"));
    // The second flip goes back to on, so the flag is 0 this time and the typed 7 comes before it.
    flip(motor);
    EXPECT_EQ(next(flightControl), (Bytes{0x14, 2, 7, 0}));
    EXPECT_EQ(child<QLineEdit>(*console.detailed, "lineEdit")->text(), QStringLiteral("7"));
    // Each flip may send only one datagram; a surplus one would still be waiting here.
    EXPECT_TRUE(flightControl.Drain().empty());
}

TEST(SimpleViewButtons, TargetButtonShowsAndHidesTheTarget)
{
    UdpPeer target(7680);
    ASSERT_TRUE(target.Bound());
    StartedConsole console;
    auto* button = child<QPushButton>(*console.form, "btnShowTarget");
    // This edition hides the button, so the test ends early and passes once that is confirmed.
    if (!kFullEdition) {
        EXPECT_FALSE(button->isVisible());
        return;
    }
    // The caption names what the next press will do, so it reads "hide" while the target is shown.
    // Unlike the control port's datagrams, these have no length byte: only the command and 1 or 0.
    const struct
    {
        Bytes datagram;
        const char* text;
        bool shown;
    } presses[] = {{{0x11, 1}, "隐藏\n目标", true}, {{0x11, 0}, "显示\n目标", false}};
    for (const auto& p : presses) {
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(next(target), p.datagram);
        EXPECT_EQ(button->text(), QString::fromUtf8(p.text));
        EXPECT_EQ(console.form->isTargetShown(), p.shown);
    }
}

TEST(SimpleViewButtons, StartButtonRunsTheSimulatorStart)
{
    // Checked before the console is built, so the test stops before anything could be started.
    ASSERT_FALSE(QFile::exists(MainWindow::simulatorPathFile()))
        << "a saved simulator path would start a program: " << MainWindow::simulatorPathFile().toStdString();
    StartedConsole console;
    QString title;
    uitest::whenModalShown([&title](QWidget* box) {
        title = box->windowTitle();
        // No: no file dialog, nothing saved.
        static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(child<QPushButton>(*console.form, "btnOpenXplane"), Qt::LeftButton);
    EXPECT_EQ(title, MainWindow::tr("MsgNoexeOpenFailTitle"));
    // Answering No must leave no file behind; one would also stop the next run at the first check.
    EXPECT_FALSE(QFile::exists(MainWindow::simulatorPathFile()));
}

TEST(SimpleViewButtons, MinimiseButtonMinimisesTheWindow)
{
    StartedConsole console;
    QTest::mouseClick(child<QPushButton>(*console.form, "btnMin"), Qt::LeftButton);
    EXPECT_TRUE(console.window->isMinimized());
}

TEST(Screenshots, SimpleView)
{
    StartedConsole console;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console.window.get()));
    emit console.detailed->notifyAutoOpenResult(VkShellInstance::instance().requiredDevices);
    // The link states follow only after the ring has arrived at state 2, so the picture shows the
    // settled view with every link strong.
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.ring->currentState() == 2; }));
    emit console.detailed->notifyLinkState({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
    QTest::qWait(30);
    EXPECT_TRUE(uitest::saveScreenshot(*console.window, QStringLiteral("simple")));
}

}  // namespace
