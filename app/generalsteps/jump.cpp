// The Jump step as a run executes it: a direct jump, always or a counted
// number of times, or a jump on the AND or OR of result variables, to a
// step given relative to this one or by number.
#include "generalsteps/jump.h"

#include <algorithm>
#include <new>
#include <vector>

#include "generalsteps/run_hooks.h"
#include "runtime/result_variables.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// One counter per step, touched only by the run thread, alive while a run
// with a counted jump lasts.
std::vector<int> gCounters;

int StepCount() { return std::clamp(ProgTbx_Program().stepCount, 0, kMaxSteps); }

// The next step's offset: the target, or the next step after reporting a
// target outside the program.
int TargetOffset(const StepJumpSettings& s, int index) {
  int offset = 1;
  if (Jump_Distance(s, index, StepCount(), &offset)) return offset;
  ProgTbx_ReportStepError("Out-of-range \"Jump\" instruction.");
  return 1;
}

}  // namespace

bool Jump_Distance(const StepJumpSettings& s, int index, int stepCount, int* offset) {
  if (JumpIsAbsolute(s)) {
    // Only the upper bound: a target below 1 from a file makes a negative
    // index, which the run takes as the first step.
    if (s.jumpStepStepNumber > stepCount) return false;
    // Held within reach of the first step, so that no offset overflows.
    const long long wanted = static_cast<long long>(s.jumpStepStepNumber) - index - 1;
    *offset = static_cast<int>(std::max<long long>(wanted, -1LL - kMaxSteps));
    return true;
  }
  const long long target = static_cast<long long>(index) + s.combineRelativeJump;
  if (target < 0 || target >= stepCount) return false;
  *offset = s.combineRelativeJump;
  return true;
}

int Jump_ConditionHolds(const StepJumpSettings& s) {
  const int count = std::clamp(s.numberResultVariableConditions, 0, kJumpConditionCapacity);
  int all = 1, any = 0;
  for (int k = 0; k < count; ++k) {
    const int isTrue = ProgTbx_GetResultVariable(s.conditionResultVariableNumber[static_cast<size_t>(k)]) == 1;
    all = all && isTrue;
    any = any || isTrue;
  }
  return JumpCombinesWithOr(s) ? any : all;
}

void ProgTbxStep_ExecuteJump(int index, int* jump) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepJumpSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.jump;
  if (!JumpIsConditional(s)) {
    if (s.iterationCountJumpEnabled != 1) {
      *jump = TargetOffset(s, index);
      return;
    }
    if (static_cast<size_t>(index) >= gCounters.size()) return;  // no counters: the run was not prepared for it
    int& done = gCounters[static_cast<size_t>(index)];
    if (done < s.iterationCountNumberTimes) {
      *jump = TargetOffset(s, index);
      ++done;  // an out-of-range target counts too, so the loop ends
    } else {
      done = 0;
    }
    return;
  }
  *jump = Jump_ConditionHolds(s) != JumpOnFalse(s) ? TargetOffset(s, index) : 1;
}

int ProgTbxStep_CreateJumpCounters() {
  try {
    gCounters.assign(static_cast<size_t>(StepCount()), 0);
  } catch (const std::bad_alloc&) {
    gCounters.clear();
    return 5;
  }
  return 0;
}

void ProgTbxStep_DestroyJumpCounters() { std::vector<int>().swap(gCounters); }

}  // namespace app
