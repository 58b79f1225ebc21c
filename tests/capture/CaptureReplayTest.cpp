// A recorded hover re-flown: the closed flight loop (FCS emulator, the
// console's flight link, VK_Flight in simhost) recorded by the console's
// recorder, then the recorded commands replayed into a fresh simhost without
// the FCS; the replay's sensor stream follows the recorded one.
#include "Capture.h"
#include "FlightDecoder.h"
#include "FlightLoopRig.h"
#include "FlightReplay.h"
#include "LinkKeyFile.h"
#include "ModelTypeMarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

int argc = 1;
char arg0[] = "capture_replay_test";
char* argv[] = {arg0, nullptr};

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Tolerances of the re-flown hover against the recorded one.
// The replay is open loop: a command the recorded simulator took one frame
// later than the replay does (a relay delay under load) changes the rotor
// filters' steps, and the altitude drifts a little over the 20 s.
constexpr double kAltitudeTolerance = 1.0;  // m
constexpr double kAttitudeTolerance = 2.0;  // degrees

TEST(CaptureReplay, TheReplayReFliesTheRecordedHover)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir captureDir, replayDir;
    Capture::Options o;
    o.directory = captureDir.path();
    o.baseName = QStringLiteral("hover");
    ASSERT_TRUE(Capture::start(o));

    FlightLoopRig rig;
    FlightLoopRig::Options options;
    options.pluginPath = VK_FLIGHT_PLUGIN;
    options.altitude = 10;
    std::string error;
    ASSERT_TRUE(rig.start(options, error)) << error;
    pump(20000);  // climb to 10 m and hover
    const double recordedAltitude = rig.aircraft().elevation;
    EXPECT_NEAR(recordedAltitude, 10, 1.0);

    // The replay's simulator folder: the same key file and aircraft type.
    const std::string folder = replayDir.path().toStdString();
    QDir(replayDir.path()).mkpath(QStringLiteral("Aircraft/Quad"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(rig.keyFile()),
                            replayDir.filePath(QString::fromLatin1(vkflight::LinkKeyFile::kFileName))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(rig.folder() + "/Aircraft/Quad/") +
                                QString::fromLatin1(vkflight::ModelTypeMarker::kFileName),
                            replayDir.filePath(QStringLiteral("Aircraft/Quad/")) +
                                QString::fromLatin1(vkflight::ModelTypeMarker::kFileName)));
    rig.stop();
    Capture::stop();
    ASSERT_EQ(Capture::stats().dropped, 0u);
    ASSERT_EQ(Capture::files().size(), 1);

    CaptureFile::Capture capture;
    ASSERT_TRUE(CaptureFile::readFile(Capture::files().front().toStdString(), capture, error)) << error;
    vkflight::LinkKeys keys;
    ASSERT_TRUE(vkflight::LinkKeyFile::load(folder + "/" + vkflight::LinkKeyFile::kFileName, keys, error))
        << error;
    CaptureDecode::Decoded recorded;
    ASSERT_TRUE(CaptureDecode::decode(capture, &keys, recorded, error)) << error;
    ASSERT_GT(recorded.sensors.size(), 1500u);
    ASSERT_GT(recorded.commands.size(), 1500u);

    CaptureReplay::Options replay;
    replay.folder = folder;
    replay.aircraft = folder + "/Aircraft/Quad";
    replay.plugins = {VK_FLIGHT_PLUGIN};
    CaptureReplay::Result result;
    ASSERT_TRUE(CaptureReplay::replay(capture, &keys, replay, result, error)) << error;
    keys.wipe();
    EXPECT_EQ(result.sendFailures, 0u);
    EXPECT_GT(result.sensors.size(), recorded.sensors.size() * 8 / 10);

    const CaptureReplay::Comparison c = CaptureReplay::compare(recorded.sensors, result.sensors);
    for (const CaptureReplay::FieldDifference& f : c.fields)
        std::printf("  %-10s largest difference %8.4f %s at %.2f s\n", f.name.c_str(), f.largest,
                    f.unit.c_str(), f.atS);
    EXPECT_GT(c.samples, recorded.sensors.size() * 8 / 10);
    EXPECT_LT(c.field("altitude")->largest, kAltitudeTolerance);
    EXPECT_LT(c.field("pitch")->largest, kAttitudeTolerance);
    EXPECT_LT(c.field("roll")->largest, kAttitudeTolerance);
    EXPECT_LT(c.field("heading")->largest, kAttitudeTolerance);
    // The replay ends where the recording did: hovering at 10 m.
    ASSERT_FALSE(result.sensors.empty());
    EXPECT_NEAR(result.sensors.back().altitude, recordedAltitude, kAltitudeTolerance);
}

}  // namespace
