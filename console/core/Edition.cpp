/*
 * Turns the build macro into run-time answers; an undefined macro stops the build, so neither
 * edition is chosen by accident.
 */
#include "Edition.h"

#include "DeviceBits.h"

#ifndef TOLVO_EDITION_FULL
#error "TOLVO_EDITION_FULL must be 0 (flight-only edition) or 1 (full edition)"
#endif

namespace Edition {

bool gimbalSupport()
{
    return TOLVO_EDITION_FULL != 0;
}

uint32_t requiredDevices()
{
#if TOLVO_EDITION_FULL
    return DeviceBits::kFcs | DeviceBits::kGimbalLine | DeviceBits::kTracker;
#else
    return DeviceBits::kFcs;
#endif
}

}  // namespace Edition
