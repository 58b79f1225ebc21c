/*
 * Joins the two receivers to the aircraft handlers once per frame. runCycle copies the command and
 * control state, refreshes the sensor and rotor blocks, and applies a command block when the count
 * has grown; buildSensorFrame then encodes what that cycle left behind. Received data is exchanged
 * through the receivers' locked snapshots, while the other members have no lock.
 */
#include "FlightBridge.h"

#include "FixedWingModel.h"
#include "MultirotorModel.h"
#include "QuadPlaneModel.h"
#include "SensorCodec.h"
#include "TiltrotorModel.h"
#include "VtolModel.h"

namespace vkflight {

using namespace wire;

FlightBridge::FlightBridge(SimAccess& sim)
    : sim_(sim)
{
    SensorCodec::fillConstantBlock(constantBlock_);
    // Slot i holds type i + 1, as model() expects. Slot 3 must remain the helicopter, because
    // helicopter() casts it without a check.
    models_[0].reset(new FixedWingModel);
    models_[1].reset(new MultirotorModel);
    models_[2].reset(new QuadPlaneModel);
    models_[3].reset(new HelicopterModel);
    models_[4].reset(new VtolModel);
    models_[5].reset(new TiltrotorModel);
}

FlightBridge::~FlightBridge() = default;

void FlightBridge::bindModels()
{
    overrides_.bind(sim_);
    for (auto& m : models_) {
        m->useOverrides(&overrides_);
        m->bind(sim_);
    }
}

void FlightBridge::releaseModels()
{
    overrides_.releaseAll();
    // Forgets the last driver, so the next handler to apply commands is not treated as a takeover.
    driver_ = nullptr;
    for (auto& m : models_)
        m->release();
}

void FlightBridge::setKeys(const LinkKeys& keys)
{
    commands_.setKey(keys.command);
    sensorAes_.reset(new Aes128(keys.sensor));
}

void FlightBridge::configureDesignMode(int isDesignMode, int type)
{
    // A type outside 1..6 leaves design mode off even when the code matches.
    designMode_ = isDesignMode == kDesignModeCode && type >= 1 && type <= kTypeCount;
    configuredType_ = designMode_ ? type : 0;
}

void FlightBridge::runCycle(float simTime)
{
    commands_.setSimTime(simTime);
    // One snapshot serves the whole cycle, so type, count and block belong together even if a
    // datagram arrives meanwhile.
    const CommandReceiver::Snapshot command = commands_.snapshot();
    const uint64_t count = command.count;
    const ControlSnapshot control = control_.snapshot();

    commandType_ = designMode_ ? configuredType_ : command.block[cmd::kType];
    AircraftModel* handler = model(commandType_);
    if (handler)
        handler->applySwitches(control.switches);
    // The sensor routine is the same for every type, so a block of an unknown
    // type (or one deciphered with the wrong key) must not freeze the sensor data.
    AircraftModel* sensorSource = model(modelType());
    if (!sensorSource)
        sensorSource = handler;
    if (sensorSource) {
        // The command's handler already has the switches. A different sensor source only stores
        // them, so its fault handling does not touch the aircraft.
        if (sensorSource != handler)
            sensorSource->takeSwitches(control.switches);
        sensorSource->fillSensorBlock(sensorBlock_);
    }
    // Repeated each cycle for as long as this id is the last one received.
    if (control.lastControlId == ctl::kSmoothing && handler) {
        handler->applySmoothing(&control.smoothingWindow);
    } else if (control.lastControlId == ctl::kCommand04 && handler) {
        handler->applyCommand04(control.command04);
    }
    if (handler)
        handler->fillRotorBlock(rotorBlock_);
    // If the count goes from 5 to 8 between frames, only the newest block is applied and the two
    // before it are skipped.
    if (count > lastCount_) {
        if (handler && commandType_ == modelType()) {
            // Another handler takes over: the previous one's switches no longer apply.
            if (driver_ && driver_ != handler)
                overrides_.releaseAll();
            driver_ = handler;
            handler->applyCommands(command.block);
        }
        // Counted as used even when the types differ, so a mismatched block is not applied later
        // when the loaded type changes.
        lastCount_ = count;
    }
}

bool FlightBridge::buildSensorFrame(uint8_t out[kSensorFrameSize])
{
    if (!sensorAes_)
        return false;
    uint8_t encoded[kSensorBlockSize];
    if (!SensorCodec::encodeBlock(*sensorAes_, sensorBlock_, encoded))
        return false;
    uint8_t rotor[kRotorBlockSize];
    for (size_t i = 0; i < kRotorWords; ++i)
        le::writeU16(rotor + 2 * i, rotorBlock_[i]);
    SensorCodec::buildFrame(encoded, rotor, constantBlock_, out);
    return true;
}

}  // namespace vkflight
