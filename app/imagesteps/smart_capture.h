// Image Capture's "Smart" Capture source: the step grabs again and again
// until every one of its tests accepts the image. A test judges a colour
// channel's average, minimum and maximum in an ROI, the focus metric of an
// ROI against a threshold, or how far an edge along a line segment has
// receded since the furthest position seen in this execution.
//
// Threads: the executor and the run hooks run on the run thread and own
// the two working images and the per-step edge positions; the settings
// dialog, its mouse hook and its preview run on the GUI thread.
#pragma once

#include <array>
#include <functional>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct StepPreview;

struct StepCaptureSettings;

inline constexpr int kSmartCaptureMaxTests = 100;
enum SmartCaptureTestType : int { kSmartColourTest = 0, kSmartFocusTest = 1, kSmartRecedingEdgeTest = 2 };

// The number of tests a step runs: its record's count within 1-100 (a
// damaged program file may hold any number).
int SmartCapture_TestCount(const StepCaptureSettings& c);

// One pass of a step's tests over `image`, which carries the colour-analysis
// and autofocus structures. `shown` (null: nothing is drawn) receives the
// tests' ROIs and lines, refreshed from `image` before the first. `furthest`
// holds each receding-edge test's furthest edge position (fractions of its
// segment); `carryOn` is asked after each test whether the series goes on.
// Library failures go to the step-error report. True when every test passed.
bool SmartCapture_RunTests(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c,
                           std::array<float, kSmartCaptureMaxTests>& furthest, const std::function<bool()>& carryOn);

// The settings dialog, opened by "Settings" of the Image Capture settings
// for the current step; 1 on OK.
int ProgTbxStep_ShowSmartCaptureSettings(plat::Instance instance, plat::Window* owner);
// 1 while that dialog exists (the display hub and the focus meter ask).
int ProgTbxStep_IsSmartCaptureDialogOpen();
// The dialog's working ROI or line on the display image.
void ProgTbxStep_DrawSmartCaptureRoi(ImageBuffer* display);
// The dialog's preview row.
StepPreview ProgTbxStep_SmartCapturePreview();
// Start-up: the dialog's open query for the focus meter.
void ProgTbxStep_RegisterSmartCapture();

// Test seam: a frame source that stands in for the camera grab of each
// attempt (it fills the program image); empty gives back the camera.
void ProgTbxStep_SetSmartCaptureGrabForTest(std::function<void(int index)> grab);

}  // namespace app
