// Pattern Matching Manual Assist: when a pattern-matching step with
// "Manual assist on FAIL" fails, the run thread asks the main window for
// the "Pattern Matching: Manual Assist" window and waits while the
// operator clicks where the pattern really lies. The window and the click
// hook live on the GUI thread (below); the open query and the destroy
// routine are in run_hooks.h.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Run thread. 1 when the operator pressed OK: *pass, *position and
// *coefficient then hold the window's choice, the clicked place (image
// pixels, the pattern's centre) and its correlation coefficient. 0 when a
// request is already pending, the window was closed or cancelled, or the
// program paused, stopped or aborted; the values are then unchanged.
int ProgTbxStep_RunManualAssist(int index, int* pass, NXR_POINT_2Df* position, float* coefficient, int correlationKind,
                                ImageBuffer* pattern);

// GUI thread: the main window's answer to the run thread's request.
void ProgTbxStep_CreateManualAssistWindow();
// The main window's mouse hook while a request waits: the cursor follows
// the mouse, a click picks the place. 1 when consumed.
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned, plat::WParam, plat::LParam);

}  // namespace app
