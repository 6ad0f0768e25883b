// The stage auto-focus: one axis sweeps its search range with continuous
// motion while live images are scored with the image library's focus
// metric; a parabola through the best sample and its neighbours gives the
// position of best focus, where the axis then goes. The run works on a
// worker thread of its own and shows a small notification window.
//
// `MotionControl_IsAutoFocusRunning`, `_AbortAutoFocus` and the
// notification class's registration are declared in motion_control.h,
// where the rest of the program has always found them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "motion/motion_control.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

// Ignored while a run is in progress. The work image must carry an
// auto-focus structure; roi is left, top, right, bottom in image pixels
// (top the larger y) and is kept for later runs unless roiAtRuntime is 1,
// in which case the user picks the region on the main image. Positions are
// in the current units of the axis.
void MotionControl_StartAutoFocus(plat::Window* owner, int axis, ImageBuffer* workImage, ImageBuffer* displayImage,
                                  const int32_t roi[4], int roiAtRuntime, float startPosition, float endPosition,
                                  int showImages, int resumeLiveVideo);
// The abort flag stays set after an abort until a caller clears it; callers
// clear it before every start.
void MotionControl_ClearAutoFocusAbort();
// Serves the calling thread's sent messages until the run has ended.
void MotionControl_WaitForAutoFocusEnd();
// The region becomes the whole camera image (start-up).
void MotionControl_ResetAutoFocusRoi();
// The region the next run uses unless it picks one.
std::array<int32_t, 4> MotionControl_GetAutoFocusRoi();
// The notification window's own texts again (the pick mode's end).
void MotionControl_ShowAutoFocusBusyText();
// One image for the auto-focus: outside a program run the latest live
// frame; during a run into the program's working image as its capture mode
// says, reporting a failure as a step error. 0 on success.
int MotionControl_CaptureAutoFocusImage(ImageBuffer* image);

// The notification window is made on the GUI thread: a start from another
// thread asks the main window (its private message) to call this.
void MotionControl_OpenAutoFocusNotificationWindow();
// The open notification window, or null.
plat::Window* MotionControl_AutoFocusNotificationWindow();

// Test seam: the camera as the worker sees it (the frame event the sweep
// waits on and the grab), so a test can count the handles obtained and
// released and make a chosen grab fail. An empty member keeps the
// program's own.
struct AutoFocusCameraForTest {
  std::function<void*(int* status)> obtainEvent;
  std::function<int(void* event)> releaseEvent;
  std::function<int(ImageBuffer* image)> capture;
};
void MotionControl_SetAutoFocusCameraForTest(AutoFocusCameraForTest camera);

}  // namespace app
