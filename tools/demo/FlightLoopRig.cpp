/*
 * Builds a closed flight loop in a temporary simulator folder and takes it down again. start()
 * writes the aircraft type and a random key file there, brings up the simulator on its own thread,
 * then the emulator on a pseudo-terminal, and last the link between terminal and UDP. The
 * simulator object lives only in hostThread(); other threads get a copy of its state or hand it
 * work through members guarded by lock_. stop() closes the link first and deletes the folder last.
 */
#include "FlightLoopRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <simhost/DataRefNames.h>
#include <simhost/SimHost.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ConnectHelper.h"
#include "LinkKeyFile.h"
#include "ModelTypeMarker.h"

namespace names = simhost::DataRefNames;

namespace {
constexpr int kMultirotorType = 2;
constexpr int kBaudRate = 115200;

void removeTree(const std::string& path)
{
    // stop() clears folder_, so a second call, such as the destructor's after an explicit stop(),
    // arrives here with an empty path.
    if (path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec)
        std::fprintf(stderr, "could not remove %s: %s\n", path.c_str(), ec.message().c_str());
}
}  // namespace

FlightLoopRig::FlightLoopRig() = default;

FlightLoopRig::~FlightLoopRig()
{
    stop();
}

bool FlightLoopRig::start(const Options& options, std::string& error, int timeoutMs)
{
    char dir[] = "/tmp/tolvo-flight-XXXXXX";
    if (!mkdtemp(dir)) {
        error = "cannot create a simulator folder";
        return false;
    }
    folder_ = dir;
    const std::string aircraft = folder_ + "/Aircraft/Quad";
    ::mkdir((folder_ + "/Aircraft").c_str(), 0755);
    ::mkdir(aircraft.c_str(), 0755);
    if (FILE* f = std::fopen((aircraft + "/" + vkflight::ModelTypeMarker::kFileName).c_str(), "w")) {
        std::fprintf(f, "%d\n", kMultirotorType);
        std::fclose(f);
    }
    if (!vkflight::LinkKeyFile::writeRandom(keyFile(), error))
        return false;

    // Set before the thread exists: hostThread() loops while it is true and could otherwise leave
    // right after starting the host.
    hostRunning_ = true;
    host_ = std::thread(&FlightLoopRig::hostThread, this, options.pluginPath, options.frameTime);
    // 0 means the host has not answered yet. This wait has no time limit; timeoutMs covers only
    // the opening of the link below.
    while (hostStarted_ == 0)
        QThread::msleep(5);
    if (hostStarted_ < 0) {
        std::lock_guard<std::mutex> g(lock_);
        error = "simhost: " + hostError_;
        return false;
    }

    if (!line_.openPty(folder_ + "/fcs-line", error))
        return false;
    FcsEmulator::Options e;
    e.keyFile = keyFile();
    e.aircraftType = kMultirotorType;
    e.mode = options.mode;
    e.altitude = options.altitude;
    e.pulse = options.pulse;
    e.rateHz = options.commandRateHz;
    if (!emulator_.start(line_, e, error))
        return false;

    link_.reset(new ConnectHelper(this));
    link_->openUdp("127.0.0.1", "10000", "56000");
    link_->openSerial(QString::fromStdString(line_.slaveName()), kBaudRate);
    QElapsedTimer t;
    t.start();
    // The loop ends as soon as both sides have answered, even with a failure (-1). A side still at
    // 0 when the time is up is reported as failed too.
    while ((portOk_ == 0 || udpOk_ == 0) && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (portOk_ != 1 || udpOk_ != 1) {
        error = std::string("the flight link did not open (serial ") + (portOk_ == 1 ? "ok" : "failed") +
                ", UDP " + (udpOk_ == 1 ? "ok" : "failed") + ")";
        return false;
    }
    return true;
}

void FlightLoopRig::stop()
{
    if (link_) {
        link_->disconnectSerial();
        link_->disconnectUdp();
        link_.reset();
    }
    emulator_.stop();
    line_.close();
    // The loop sees the flag after its current frame. Joining before the removal keeps the folder
    // in place while the host still runs in it.
    hostRunning_ = false;
    if (host_.joinable())
        host_.join();
    removeTree(folder_);
    folder_.clear();
}

void FlightLoopRig::hostThread(std::string pluginPath, double frameTime)
{
    simhost::SimHost host;
    host.SetSimulatorFolder(folder_);
    host.SetAircraftFolder(folder_ + "/Aircraft/Quad");
    host.SetAircraftKind(simhost::AircraftKind::Multirotor);
    host.SetFrameTime(frameTime);
    host.SetRealTime(true);
    host.SetRendering(false);
    host.AddPlugin(pluginPath);
    if (!host.Start()) {
        // The text is stored before the flag changes, so start() finds it complete once it sees
        // -1.
        std::lock_guard<std::mutex> g(lock_);
        hostError_ = host.LastError();
        hostStarted_ = -1;
        return;
    }
    hostStarted_ = 1;
    while (hostRunning_) {
        // Hooks are copied under the lock and called without it, so a hook may itself call
        // aircraft() or setStepHooks() without deadlock. A change takes effect at the next frame.
        StepHook before, after;
        {
            std::lock_guard<std::mutex> g(lock_);
            before = beforeStep_;
            after = afterStep_;
        }
        if (before)
            before(host, FcsEmulator::nowNs());
        host.Step(1);
        if (after)
            after(host, FcsEmulator::nowNs());
        {
            std::lock_guard<std::mutex> g(lock_);
            state_.elapsed = host.ElapsedTime();
            state_.elevation = host.Get(names::kElevation);
            state_.pitch = host.Get(names::kTheta);
            state_.roll = host.Get(names::kPhi);
            state_.heading = host.Get(names::kPsi);
            const std::vector<float> r = host.GetArray(names::kRotorSpeed);
            // An array shorter than 8 leaves the remaining rotors as they were: with 4 values only
            // rotors 0 to 3 are written.
            for (size_t i = 0; i < 8 && i < r.size(); ++i)
                state_.rotors[i] = r[i];
            state_.frames = host.Frames();
        }
        // Taking the whole queue out lets the tasks run without the lock; one queued meanwhile
        // waits for the next frame.
        std::deque<std::function<void(simhost::SimHost&)>> tasks;
        {
            std::lock_guard<std::mutex> g(lock_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task(host);
        if (!tasks.empty()) {
            std::lock_guard<std::mutex> g(lock_);
            tasksRun_ += tasks.size();
            tasksDone_.notify_all();
        }
    }
    host.Stop();
}

// Does nothing when the host is not up. Must not be called from a hook or a task: the calling
// thread would wait for a count that only it can raise.
void FlightLoopRig::onHost(const std::function<void(simhost::SimHost&)>& fn)
{
    std::unique_lock<std::mutex> g(lock_);
    if (!hostRunning_ || hostStarted_ != 1)
        return;
    tasks_.push_back(fn);
    const uint64_t target = tasksRun_ + tasks_.size();
    tasksDone_.wait(g, [&] { return tasksRun_ >= target || !hostRunning_; });
}

void FlightLoopRig::setStepHooks(StepHook before, StepHook after)
{
    std::lock_guard<std::mutex> g(lock_);
    beforeStep_ = std::move(before);
    afterStep_ = std::move(after);
}

std::string FlightLoopRig::keyFile() const
{
    return folder_ + "/" + vkflight::LinkKeyFile::kFileName;
}

// The copy is made under the lock that hostThread() holds while it writes all the fields, so they
// belong to one frame.
FlightLoopRig::AircraftState FlightLoopRig::aircraft() const
{
    std::lock_guard<std::mutex> g(lock_);
    return state_;
}

FlightLoopRig::LinkRates FlightLoopRig::takeRates()
{
    LinkRates r;
    if (link_) {
        r.serialFrames = link_->serialFrameCount();
        r.udpDatagrams = link_->udpDatagramCount();
    }
    r.emulatorFrames = emulator_.takeFrameCount();
    r.emulatorCommands = emulator_.takeCommandCount();
    return r;
}
