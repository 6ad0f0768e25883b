// Live video as the rest of the program sees it. Until the live-video
// worker is part of the program nothing starts live video, so it is off
// unless a test switches the flag on.
#pragma once

namespace app {

int Acquisition_IsLiveVideoOn();
// Stops live video (clears the flag).
void Acquisition_StopLiveVideo();
// The guard first in the main window's filter chain: consumes the message
// only while a mode that needs it is active (none exists yet): 0.
int Acquisition_StopLiveVideoOnMessage(unsigned message, unsigned commandId);
// Test seam: the state the live-video worker would set.
void Acquisition_SetLiveVideoOnForTest(int on);

}  // namespace app
