// The Timer step as a run executes it: a stopwatch turned on, turned off
// (each stop adds the elapsed seconds to the Timer tool) or reset, on the
// monotonic high-resolution counter. The run thread alone touches it.
#include "generalsteps/timer.h"

#include "generalsteps/run_hooks.h"
#include "io/timer_tool.h"
#include "platform/clock.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum TimerAction { kTurnOn = 0, kTurnOff = 1, kReset = 2 };

bool (*gCounter)(int64_t*) = &plat::QueryPerformanceCounter;
bool (*gFrequency)(int64_t*) = &plat::QueryPerformanceFrequency;

int gTimerOn = 0;
int64_t gStart = 0;
int64_t gPerSecond = 0;

constexpr const char* kCounterError =
    "Error getting the current value of the system's high-frequency performance counter.";

void TurnOff() {
  int64_t stop = 0;
  if (!gCounter(&stop)) {
    ProgTbx_ReportStepError(kCounterError);
    return;
  }
  if (gTimerOn == 0) {
    ProgTbx_ReportStepError("Error turning the Timer Off: the Timer is not On.");
    return;
  }
  gTimerOn = 0;
  // A frequency that could not be read gives no sample rather than a division by 0.
  if (gPerSecond <= 0) return;
  const double seconds = static_cast<double>(stop - gStart) / static_cast<double>(gPerSecond);
  TimerTool_AddSample(static_cast<float>(seconds));
  TimerTool_RefreshWindow();
}

}  // namespace

void TimerStep_SetCounterForTest(bool (*counter)(int64_t*), bool (*frequency)(int64_t*)) {
  gCounter = counter ? counter : &plat::QueryPerformanceCounter;
  gFrequency = frequency ? frequency : &plat::QueryPerformanceFrequency;
}

void ProgTbxStep_ExecuteTimer(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  switch (ProgTbx_Program().steps[static_cast<size_t>(index)].settings.timer.timerOperationSelector) {
    case kTurnOn:
      if (gTimerOn == 1) {
        ProgTbx_ReportStepError("Error turning the Timer On: the Timer is already On.");
        return;
      }
      gTimerOn = 1;
      if (!gCounter(&gStart)) ProgTbx_ReportStepError(kCounterError);
      return;
    case kTurnOff: TurnOff(); return;
    case kReset:
      if (gTimerOn == 1) {
        ProgTbx_ReportStepError("Error resetting the Timer: you must first stop the Timer to be able to reset it.");
        return;
      }
      TimerTool_Reset();
      TimerTool_RefreshWindow();
      return;
    default: return;
  }
}

void ProgTbxStep_ReadTimerFrequency() {
  if (!gFrequency(&gPerSecond))
    ProgTbx_ReportStepError("Error getting the frequency of the system's high-frequency performance counter.");
}

void ProgTbxStep_ResetTimerRunningFlag() { gTimerOn = 0; }

}  // namespace app
