// The camera grab a running step makes: a new frame into the program image
// and the current image. The Image Capture step grabs through it, and so do
// the Motion Control step's scans and LASER auto-focus and the Manual Assist
// window.
//
// Threads: the run thread grabs while a program runs; the Manual Assist
// window grabs on the GUI thread while no program runs.
#pragma once

#include "nxr/types.h"

namespace app {

// One camera grab into the program image and the current image: 1, or 0
// after a reported step error. `redraw` refreshes the display afterwards;
// `addOverlay` draws the live image overlays into the current image and
// asks the CAD overlay for its auto pass/fail result.
int ProgTbxStep_CaptureCameraImage(int redraw, int addOverlay, int index);
// While a program runs, remembers step `index` as the one whose outputs the
// CAD auto pass/fail result fires; then draws the live image overlays.
void ProgTbxStep_DrawCaptureOverlays(ImageBuffer* image, int index);
// The 0-based step that last drew the overlays while a program ran.
int ProgTbxStep_GetCaptureStepNumber();

}  // namespace app
