// The automatic build: a thread steps the chosen axis through the slices
// between the bottom and top positions, grabs an image at each and loads it
// into the stack. It opens no window: it posts its end (and the reason of
// a failure) to the blending window, which reports it. Stop, Close and
// shut-down ask it to stop and wait for it, which happens after the current
// slice.
#include <atomic>
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/threads.h"
#include "settings/units.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/register.h"

namespace app {
namespace {

FocusBlendingState& S() { return FocusBlending_State(); }

std::atomic<int (*)(ImageBuffer*)> gGrab{nullptr};

plat::Thread& BuildThread() {
  static plat::Thread thread;
  return thread;
}

// What the thread tells the window when it ends (wParam).
enum BuildEnd : int { kBuildDone = 0, kBuildGrabFailed = 1, kBuildLoadFailed = 2, kBuildNoImage = 3 };

bool Aborted() { return S().abortBuild.load() == 1 || MotionControl_IsMotionAborted() == 1; }

int Grab(ImageBuffer* image) {
  int (*grab)(ImageBuffer*) = gGrab.load();
  return grab ? grab(image) : Acquisition_GrabSingleFrame(image);
}

struct BuildRequest {
  plat::Window* window = nullptr;
  int axis = 2;
  int slices = 2;
  float bottom = 0.0f, top = 0.0f;  // current unit
  float unitPerMetre = 1.0f;
  int width = 0, height = 0;  // the camera's
};

BuildEnd Build(const BuildRequest& r) {
  const float step = (r.top - r.bottom) / static_cast<float>(r.slices - 1);
  for (int k = 0; k < r.slices && !Aborted(); ++k) {
    float target = r.bottom + step * static_cast<float>(k);
    if (MotionControl_Settings().incrementalTargets == 1) target -= MotionControl_GetAxisPosition(r.axis);
    MotionControl_StartSingleAxisGoTo(nullptr, r.axis, 0, target, 1);
    MotionControl_WaitForGoToPositionEnd();
    if (Aborted()) break;
    MotionControl_ReadAxisPosition(nullptr, r.axis);
    const float position = MotionControl_GetAxisPosition(r.axis);
    int status = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(r.width, r.height, &status);
    if (!image) return kBuildNoImage;
    if (Grab(image) != 0) {
      NXR_DestroyImageBuffer(image);
      return kBuildGrabFailed;
    }
    status = FocusBlending_Stack().Add(image, position / r.unitPerMetre, "");
    NXR_DestroyImageBuffer(image);
    if (status != 0) return kBuildLoadFailed;
  }
  return kBuildDone;
}

}  // namespace

int FocusBlending_StartAutoBuild(plat::Window* w) {
  FocusBlendingState& s = S();
  if (s.slices < 2) {
    App_MessageBox(w, "The number of slices must be at least 2.", "ERROR!", 0);
    return 0;
  }
  int s1 = 0, s2 = 0;
  const long long width = Acquisition_GetImageWidth(&s1), height = Acquisition_GetImageHeight(&s2);
  int s3 = 0;
  const long long limit = NXR_GetImageMemoryLimit(&s3);
  // Each slice is held as 3 bytes a pixel; the sum is taken in 64 bits and
  // compared before anything moves.
  const long long bytes = width > 0 && height > 0 ? width * height * 3 : 0;
  if (s1 != 0 || s2 != 0 || bytes <= 0) {
    App_MessageBox(w, "Error reading the camera's image size.", "ERROR!", 0);
    return 0;
  }
  if (s3 == 0 && limit > 0 && static_cast<long long>(s.slices) > limit / bytes) {
    App_MessageBox(w,
                   plat::FormatC("%d slices of %lld x %lld pixels need more memory than the image library may use "
                                 "(%lld MB).\nChoose fewer slices.",
                                 s.slices, width, height, limit >> 20)
                       .c_str(),
                   "ERROR!", 0);
    return 0;
  }
  if (s.settings.axis < 0 || s.settings.axis >= MotionControl_ConfiguredAxisCount()) {
    App_MessageBox(w, "Cannot perform the Image Blending operation on the selected axis.", "ERROR!", 0);
    return 0;
  }
  FocusBlending_Stack().Destroy();
  FocusBlending_ClearList(w);
  BuildRequest r;
  r.window = w;
  r.axis = s.settings.axis;
  r.slices = s.slices;
  r.width = static_cast<int>(width);
  r.height = static_cast<int>(height);
  r.unitPerMetre = Units_GetLinearFactor(Units_GetLinearUnit());
  r.bottom = s.bottom * r.unitPerMetre;
  r.top = s.top * r.unitPerMetre;
  s.abortBuild.store(0);
  MotionControl_ClearAbortFlag();
  s.acquiring.store(1);
  const plat::Outcome started = BuildThread().Start([r] {
    const BuildEnd end = Build(r);
    S().acquiring.store(0);
    plat::PostMessage(r.window, kMsgFocusBuildEnded, static_cast<plat::WParam>(end), 0);
  });
  if (!started) {
    s.acquiring.store(0);
    App_MessageBox(w, ("Error starting the image sequence build.\n" + started.error()).c_str(), "ERROR!", 0);
    return 0;
  }
  return 1;
}

void FocusBlending_WaitForAutoBuild() {
  if (!BuildThread().started()) return;
  // The thread's moves wait at most the stage's own limit; messages sent to
  // this thread are served meanwhile.
  const uint64_t deadline = plat::GetTickCount64() + MotionControl_StageWaitLimitMs() + 10000;
  while (!BuildThread().Join(20) && plat::GetTickCount64() < deadline) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  }
}

void FocusBlend_AbortSliceCapture() { S().abortBuild.store(1); }

int FocusBlending_IsAcquiring() { return S().acquiring.load(); }

void FocusBlending_SetGrabForTest(int (*grab)(ImageBuffer* image)) { gGrab.store(grab); }

// The window's side of the end: the messages the thread could not show.
void FocusBlending_ReportBuildEnd(plat::Window* w, int end) {
  switch (end) {
    case kBuildGrabFailed: App_MessageBox(w, "Error grabbing single image.", "ERROR!", 0); break;
    case kBuildLoadFailed: App_MessageBox(w, "Error loading image into Varazoz Arodu Structure.", "ERROR!", 0); break;
    case kBuildNoImage: App_MessageBox(w, "Error creating image buffer.", "ERROR!", 0); break;
    default: break;
  }
}

void FocusBlending_RegisterSliceCaptureAbort() {
  MotionControl_SetSliceCaptureAbort(&FocusBlend_AbortSliceCapture);
}

}  // namespace app
