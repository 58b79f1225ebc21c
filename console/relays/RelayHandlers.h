#pragma once

// Makes every ConnectHelper create the gimbal and tracker handler classes for
// the gimbal and tracker links. The console calls it once at start, before
// any link opens; calling it again changes nothing.
void registerRelayHandlers();
