// Which fields of the Min / Max Tool's record block hold what, for the
// executor and the settings dialog alike (runtime/step_settings.h gives the
// reasons for the choice).
#pragma once

#include "runtime/kind_outputs.h"
#include "runtime/step_settings.h"

namespace app {

struct MinMaxStep {
  const StepMinMaxSettings& s;
  int dataGroup() const { return s.dataGroupNumber; }
  int findMaximum() const { return s.minMaxOperationSelector == 1 ? 1 : 0; }
  int disregardEnds() const { return s.disregardFirstAndLastDataPoints == 1 ? 1 : 0; }
  int moveAxis() const { return s.minMaxValueSelector == 1 ? 1 : 0; }
  int axis() const { return s.disregardFirstAndLastAxisNumber; }  // 1-based
};

using MinMaxFields = StepMinMaxSettings;
inline constexpr KindOutputMembers<MinMaxFields> kMinMaxOutputs{
    &MinMaxFields::passOutputAction,     &MinMaxFields::passOutputChannel,    &MinMaxFields::passOutputDurationMs,
    &MinMaxFields::failOutputAction,     &MinMaxFields::failOutputChannel,    &MinMaxFields::failOutputDurationMs,
    &MinMaxFields::minMaxOutputSetting1, &MinMaxFields::minMaxOutputSetting2, &MinMaxFields::minMaxOutputSetting3};

}  // namespace app
