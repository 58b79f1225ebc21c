// The progress ring through a real start-up auto-detection: emulated devices
// on pseudo-terminals offered to the console as USB ports.
#include "LinkTestSupport.h"
#include "PtyPair.h"
#include "SerialPortCatalogue.h"
#include "SimpleViewSupport.h"
#include "VkShellInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using uitest::child;
using uitest::kFullEdition;

// A device that keeps sending its pattern once started, as the real ones do.
class Talker
{
public:
    Talker(int masterFd, QByteArray pattern)
        : fd(masterFd)
        , bytes(std::move(pattern))
    {
    }
    ~Talker()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
    void start()
    {
        worker = std::thread([this] {
            while (!stop) {
                // A full buffer (nobody reading) just skips this round.
                if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0 && errno != EAGAIN)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }

private:
    int fd;
    QByteArray bytes;
    std::atomic<bool> stop{false};
    std::thread worker;
};

struct RingSample
{
    int state;
    float progress;
};

// The ring's state and progress, sampled on every event-loop turn.
class RingRecorder
{
public:
    explicit RingRecorder(VkCircleProgressForm* ring)
        : ring(ring)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { take(); });
        timer.start();
    }
    void take()
    {
        const RingSample s{this->ring->currentState(), this->ring->progressValue()};
        if (samples.empty() || samples.back().state != s.state || samples.back().progress != s.progress)
            samples.push_back(s);
    }
    bool sawRunningBetween(float low, float high) const
    {
        for (const RingSample& s : samples)
            if (s.state == 1 && s.progress > low && s.progress < high)
                return true;
        return false;
    }
    std::vector<RingSample> samples;

private:
    VkCircleProgressForm* ring;
    QTimer timer;
};

// FCS, gimbal line and tracker board as the detector recognises them.
std::vector<QByteArray> devicePatterns()
{
    std::vector<QByteArray> patterns{makeFrameOfSize(0xC0, 100)};
    if (kFullEdition) {
        patterns.push_back(makeFrameOfSize(0x20, 36));
        patterns.push_back(QByteArray("\xBB\x01\x02\x03\x04\x05\x06\xD0", 8));
    }
    return patterns;
}

TEST(AutoOpenRing, RunsFailsToIdleAndRetriesToDoneFromTheCentre)
{
    // The devices are connected but silent during the start-up run.
    std::vector<std::unique_ptr<PtyPair>> ptys;
    std::vector<std::unique_ptr<Talker>> talkers;
    QStringList ports;
    for (const QByteArray& pattern : devicePatterns()) {
        ptys.emplace_back(new PtyPair);
        ASSERT_TRUE(ptys.back()->isValid());
        talkers.emplace_back(new Talker(ptys.back()->masterFd(), pattern));
        ports << ptys.back()->slavePath();
    }
    ::setenv(SystemSerialPortCatalogue::kExtraPortsVariable,
             ports.join(QLatin1Char(',')).toLocal8Bit().constData(), 1);

    VkSimulationSimplyWindow window;
    VkSimulationSimplyForm* form = window.simpleView();
    MainWindow* detailed = form->detailedView();
    auto* ring = child<VkCircleProgressForm>(*form, "wgtProgress");
    auto* advice = child<QLabel>(*form, "labFaultReport");
    QSignalSpy result(detailed, &MainWindow::notifyAutoOpenResult);
    // Running from the start, before the first tick.
    EXPECT_EQ(ring->currentState(), 1);
    EXPECT_EQ(ring->currentText(), QStringLiteral("0%"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(uitest::saveScreenshot(window, QStringLiteral("simple-ring-running-start")));

    RingRecorder recorder(ring);
    bool shotRunning = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!shotRunning && ring->currentState() == 1 && ring->progressValue() > 0.05f)
                shotRunning = uitest::saveScreenshot(window, QStringLiteral("simple-ring-running"));
            return result.count() > 0;
        },
        20000));
    EXPECT_TRUE(shotRunning);
    EXPECT_TRUE(recorder.sawRunningBetween(0.0f, 1.0f));
    EXPECT_EQ(result.takeFirst().at(0).value<tdu4>(), 0u);
    EXPECT_EQ(advice->text(), form->autoOpenFailureText(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ring->currentState() == 0; }));
    EXPECT_EQ(ring->currentText(), VkCircleProgressForm::tr("BtnAutoOpen"));
    QTest::qWait(30);
    EXPECT_TRUE(uitest::saveScreenshot(window, QStringLiteral("simple-ring-idle")));

    // The operator connects the devices and clicks the ring's centre.
    for (auto& talker : talkers)
        talker->start();
    recorder.samples.clear();
    // Link-state ticks follow once a second and may re-word the advice, so
    // what the result itself did is taken as it happens.
    QString adviceAtResult = QStringLiteral("<none>");
    QObject::connect(detailed, &MainWindow::notifyAutoOpenResult, form,
                     [&] { adviceAtResult = advice->text(); });
    QTest::mouseClick(ring, Qt::LeftButton, Qt::NoModifier, ring->currentInnerRect().center());
    EXPECT_EQ(ring->currentState(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.count() > 0; }, 20000));
    EXPECT_EQ(result.takeFirst().at(0).value<tdu4>(), tdu4(VkShellInstance::instance().requiredDevices));
    EXPECT_TRUE(form->isAutoOpenSucceeded());
    EXPECT_EQ(adviceAtResult, QString());
    bool shotDone = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (ring->currentState() == 2 && ring->currentText() == QStringLiteral("100%"))
            shotDone = uitest::saveScreenshot(window, QStringLiteral("simple-ring-done"));
        return shotDone;
    }));
    EXPECT_TRUE(recorder.sawRunningBetween(0.0f, 1.01f));
    // Every device found opened its link's serial side at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return detailed->isSerialOpen(MainWindow::Flight); }));
    if (kFullEdition) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return detailed->isSerialOpen(MainWindow::Gimbal); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return detailed->isSerialOpen(MainWindow::Tracker); }));
    }
    ::unsetenv(SystemSerialPortCatalogue::kExtraPortsVariable);
}

}  // namespace
