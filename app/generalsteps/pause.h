// What each of the Pause Program step's record fields means, for the
// executor, the measurement count and the dialog alike.
#pragma once

#include "runtime/step_settings.h"

namespace app {

struct PauseStepMeaning {
  static int Ask(const StepPauseSettings& s) { return s.allowUserIndicateWhetherPause; }
  static int ShowMessage(const StepPauseSettings& s) { return s.displayMessage; }
  static int StartMeasurement(const StepPauseSettings& s) { return s.activateCurrentManualMeasurementImmediatelyPause; }
  static int AutoResume(const StepPauseSettings& s) { return s.automaticallyResumeAfterUserDefinedTime; }
  static int MeasurementCount(const StepPauseSettings& s) { return s.pauseSetting1; }
  static int NumberInVariable(const StepPauseSettings& s) { return s.displayMessageBeforePausing; }
  static int Variable(const StepPauseSettings& s) { return s.pauseSetting2; }
};

// Tells measurement mode about the step the program is paused at (start-up).
void PauseStep_RegisterMeasurementHooks();
// The kind's stop hook: the question or message open now ends as No or OK.
void ProgTbxStep_EndPauseQuestions();

}  // namespace app
