#pragma once
// What the target's peers told it, written by the endpoint's receive thread
// and taken once per frame by the draw callback, both under one lock.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "wire/TargetDatagrams.h"

class TargetInbox
{
public:
    enum Mode : int { kModePath = 0, kModeDrive = 16, kModePlaced = 32 };

    // What the datagrams set; copied whole into every snapshot.
    struct State
    {
        int mode = kModePath;
        int8_t speedStep = 0;
        int8_t turnStep = 0;
        bool shown = false;
        bool hasPlacement = false;
        TargetWire::PositionMessage placement;
    };

    struct Snapshot : State
    {
        bool hasPath = false;  // a new path list for the path step
        std::vector<TargetWire::PathPoint> path;
    };

    TargetInbox();

    // Decodes one datagram. Returns false when it was ignored: unknown type,
    // shorter than its type needs, or a path list of more than 99 points.
    bool OnDatagram(const uint8_t* data, int length);

    // Copies the current state out; a pending path list moves into the
    // snapshot in path mode and stays pending in the others.
    void Take(Snapshot& out);

    void Reset();

private:
    std::mutex lock_;
    State state_;
    bool hasPending_ = false;
    uint32_t pendingCount_ = 0;
    std::array<TargetWire::PathPoint, TargetWire::kMaxPathPoints> pending_;
};
