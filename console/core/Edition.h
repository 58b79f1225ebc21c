#pragma once

#include <cstdint>

// The two build-time settings that tell the console's editions apart. Each
// edition library (tolvo_edition_full, tolvo_edition_flight) defines them
// from the same source; an executable or test links exactly one.
namespace Edition {

// True in the full edition: the gimbal line and the tracker board exist.
bool gimbalSupport();

// Devices that auto-detection must find: 0x2 FCS, 0x4 gimbal line, 0x8 tracker board.
uint32_t requiredDevices();

}  // namespace Edition
