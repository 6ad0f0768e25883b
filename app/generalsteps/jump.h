// What each of the Jump step's record fields means, for the executor and
// the dialog alike, and the counted loops of a run.
#pragma once

#include "runtime/step_settings.h"

namespace app {

// The record holds this many result-variable numbers; the count is bounded by it.
inline constexpr int kJumpConditionCapacity = 100;

inline int JumpIsConditional(const StepJumpSettings& s) { return s.jumpModeSelector != 0; }
inline int JumpCountsIterations(const StepJumpSettings& s) {
  return s.jumpModeSelector == 0 && s.iterationCountJumpEnabled == 1;
}
inline int JumpIsAbsolute(const StepJumpSettings& s) { return s.jumpStepNumberEnabled == 1; }
// 0 AND, 1 OR.
inline int JumpCombinesWithOr(const StepJumpSettings& s) { return s.combineConditionsAnd != 0; }
inline int JumpOnFalse(const StepJumpSettings& s) { return s.combineJumpTrue != 0; }

// The offset from step `index` to its target into *offset (0: the Jump
// step again); false when the target lies outside a program of
// `stepCount` steps.
bool Jump_Distance(const StepJumpSettings& s, int index, int stepCount, int* offset);
// Whether the listed result variables (1 counts as TRUE) meet the condition.
int Jump_ConditionHolds(const StepJumpSettings& s);

}  // namespace app
