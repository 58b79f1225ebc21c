/*
 * Registers a serial and a UDP handler factory for both the gimbal and the tracker link; a handler
 * is created only when its factory is called, and each call returns a new one.
 */
#include "RelayHandlers.h"

#include "ConnectHelper.h"
#include "GimbalPortHandler.h"
#include "GimbalUdpHandler.h"
#include "TrackerPortHandler.h"
#include "TrackerUdpHandler.h"

void registerRelayHandlers()
{
    ConnectHelper::setPortHandlerFactory(LinkKind::Gimbal, [] { return new GimbalPortHandler; });
    ConnectHelper::setUdpHandlerFactory(LinkKind::Gimbal, [] { return new GimbalUdpHandler; });
    ConnectHelper::setPortHandlerFactory(LinkKind::Tracker, [] { return new TrackerPortHandler; });
    ConnectHelper::setUdpHandlerFactory(LinkKind::Tracker, [] { return new TrackerUdpHandler; });
}
