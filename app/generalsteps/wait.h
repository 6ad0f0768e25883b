// What the Wait / Operator Input step's record fields mean, for the
// executor, the run-time dialogs and the settings dialog alike, and how
// an operator's text answer is cleaned.
#pragma once

#include <string>
#include <string_view>

#include "runtime/step_settings.h"

namespace app {

enum WaitMode { kWaitForDelay = 0, kWaitForUser = 1, kWaitForInput = 2, kWaitForVariable = 3 };

struct WaitStepMeaning {
  static int SendToGroup(const StepWaitSettings& s) { return s.waitSetting1; }
  static int Group(const StepWaitSettings& s) { return s.waitSetting2; }
  static int GroupSelection(const StepWaitSettings& s) { return s.waitSetting3; }
};

// The answer field gives at most this many characters.
inline constexpr size_t kWaitAnswerChars = 49;

// The typed text as the step's options make it: cut to 49 characters,
// letters and digits only, blanks trimmed, upper case, in that order.
// False when blank answers are refused and nothing is left.
bool Wait_CleanAnswer(const StepWaitSettings& s, std::string_view typed, std::string* answer);

}  // namespace app
