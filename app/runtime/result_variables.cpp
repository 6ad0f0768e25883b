/*
 * Holds the result variables and carries out output triggers, which store a variable and then
 * drive a digital output. One side of a step's settings is unpacked into
 * ProgTbx_ExecuteOutputTriggers, which hands each half to its own function.
 */
#include "runtime/result_variables.h"

#include <array>
#include <atomic>

#include "io/digital_io.h"
#include "runtime/options.h"

namespace app {
namespace {
// Variable n lives at index n - 1, so each access checks InRange first.
std::array<std::atomic<int>, kResultVariableCount> gVariables{};

bool InRange(int n) { return n >= 1 && n <= kResultVariableCount; }
}  // namespace

int ProgTbx_GetResultVariable(int n) { return InRange(n) ? gVariables[static_cast<size_t>(n - 1)].load() : 0; }

void ProgTbx_SetResultVariable(int enable, int n, int value) {
  if (enable == 1 && InRange(n)) gVariables[static_cast<size_t>(n - 1)].store(value);
}

void ProgTbx_ClearResultVariables() {
  // Cleared one by one: another thread may see some variables already 0 and others not yet.
  for (auto& v : gVariables) v.store(0);
}

void ResultVariables_ClearAll() { ProgTbx_ClearResultVariables(); }

void ProgTbx_SetDigitalOutputForAction(int action, int channel, int durationMs) {
  // Any other action leaves the outputs alone.
  if (action != 1 && action != 2) return;
  const int level = action == 2 ? 1 : 0;
  if (ProgTbx_Options().keepOutputLevel) DigitalIO_SetOutputForDuration(channel, level, durationMs);
  else DigitalIO_PulseOutput(channel, level, durationMs);
}

void ProgTbx_ExecuteOutputTriggers(int setVariable, int n, int value, int action, int channel, int durationMs) {
  // The variable is set before the output changes, so whatever reacts to the signal can already
  // read the new value.
  ProgTbx_SetResultVariable(setVariable, n, value);
  ProgTbx_SetDigitalOutputForAction(action, channel, durationMs);
}

void ProgTbx_ExecuteOutputTriggerAction(const OutputTriggerAction& side) {
  ProgTbx_ExecuteOutputTriggers(side.setVariable, side.variable, side.value, side.outputAction, side.channel,
                                side.durationMs);
}

const char* ProgTbx_CheckOutputTriggerSettings(const OutputTriggerSettings& s) {
  const int first = DigitalIO_GetFirstOutputChannel();
  const int last = DigitalIO_GetLastOutputChannel();
  // The channels are checked whatever the action is, so a side that drives no output still needs a
  // channel in range.
  if (s.onFail.channel < first || s.onFail.channel > last) return "Invalid \"On Fail\" channel number.";
  if (s.onPass.channel < first || s.onPass.channel > last) return "Invalid \"On Pass\" channel number.";
  if (s.onFail.durationMs < 0 || s.onPass.durationMs < 0) return "Invalid duration.";
  if (s.dataGroup < 0) return "Invalid Data Group.";
  return nullptr;
}

}  // namespace app
