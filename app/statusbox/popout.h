// The pop-out "Status Box" window: a scrollable view of the history.
#pragma once

namespace app {

void StatusBox_RegisterPopOutClass();
void StatusBox_UnregisterPopOutClass();
void StatusBox_DestroyPopOut();
// From any thread: the history changed; the open window follows its end.
void StatusBox_NotifyPopOut();
// After clearing: the widest line back to 20 characters, bars and paint.
void StatusBox_ResetPopOutWidth();

}  // namespace app
