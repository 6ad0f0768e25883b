// The Motion Control window's tables of the folders above it: filled at
// start-up, read from the window's, the joysticks' and the run thread.
#include "motion/control_window_hooks.h"

#include "common/hook_table.h"
#include "common/registration_points.h"

namespace app {
namespace {

// Set by other files' initialisers as the program loads: constant
// initialisation keeps them ready before any of those runs.
constinit LockedHookTable<MotionWindowOverlayHooks> gOverlay;
constinit LockedHookTable<MotionWindowLiveOverlayHooks> gLiveOverlay;
constinit LockedHookTable<MotionWindowCrossSectionHooks> gCrossSection;
constinit LockedHookTable<MotionWindowDataFileHooks> gDataFile;
constinit LockedHookTable<MotionWindowStepHooks> gStep;

}  // namespace

// The null tests are folded into one flag for App_NoteRegistration. An entry the filler leaves
// alone still holds the header's do-nothing lambda, which is not null, so the flag turns false
// only for an entry explicitly set to null, not for one that was forgotten.
void MotionControl_SetWindowOverlayHooks(const MotionWindowOverlayHooks& hooks) {
  App_NoteRegistration("MotionControl_SetWindowOverlayHooks",
                       hooks.isAutoAlignRunning != nullptr && hooks.addStageOffsetX != nullptr &&
                           hooks.addStageOffsetY != nullptr && hooks.addStageOffset != nullptr);
  gOverlay.Set(hooks);
}
// Returned by value: pointers fetched before a later registration go on calling the earlier
// functions, so a caller that wants the current ones has to fetch again.
MotionWindowOverlayHooks MotionControl_WindowOverlayHooks() { return gOverlay.Get(); }

void MotionControl_SetWindowLiveOverlayHooks(const MotionWindowLiveOverlayHooks& hooks) {
  App_NoteRegistration("MotionControl_SetWindowLiveOverlayHooks",
                       hooks.isCrosshair != nullptr && hooks.switchToCrosshair != nullptr && hooks.offset != nullptr);
  // The table is replaced as one unit. A filler that assigns only some entries puts the defaults
  // into the others, even where an earlier registration had filled them.
  gLiveOverlay.Set(hooks);
}
// One fetched copy can serve a whole sequence: the three entries taken from it come from the same
// registration.
MotionWindowLiveOverlayHooks MotionControl_WindowLiveOverlayHooks() { return gLiveOverlay.Get(); }

void MotionControl_SetWindowCrossSectionHooks(const MotionWindowCrossSectionHooks& hooks) {
  App_NoteRegistration("MotionControl_SetWindowCrossSectionHooks", hooks.closeWindows != nullptr);
  gCrossSection.Set(hooks);
}
MotionWindowCrossSectionHooks MotionControl_WindowCrossSectionHooks() { return gCrossSection.Get(); }

void MotionControl_SetWindowDataFileHooks(const MotionWindowDataFileHooks& hooks) {
  App_NoteRegistration("MotionControl_SetWindowDataFileHooks", hooks.isOpen != nullptr && hooks.appendLine != nullptr);
  gDataFile.Set(hooks);
}
MotionWindowDataFileHooks MotionControl_WindowDataFileHooks() { return gDataFile.Get(); }

void MotionControl_SetWindowStepHooks(const MotionWindowStepHooks& hooks) {
  App_NoteRegistration("MotionControl_SetWindowStepHooks", hooks.clearLastMoveTargets != nullptr &&
                                                               hooks.clearAxisMoveState != nullptr &&
                                                               hooks.endMoveThreads != nullptr);
  gStep.Set(hooks);
}
// endMoveThreads is called through the returned copy, so it runs after Get has finished, not
// inside it.
MotionWindowStepHooks MotionControl_WindowStepHooks() { return gStep.Get(); }

}  // namespace app
