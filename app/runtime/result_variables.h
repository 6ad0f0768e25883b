// The program's 500 result variables (numbered 1-500), which steps set when
// they pass or fail and later steps test, and the output triggers that set
// them and drive a digital output on pass or fail.
//
// Threads: the run thread (steps, step errors) and the GUI thread read and
// write the variables; each is an atomic int. They are all 0 at start-up and
// survive runs and programs.
#pragma once

#include "runtime/output_triggers.h"

namespace app {

inline constexpr int kResultVariableCount = 500;

int ProgTbx_GetResultVariable(int n);  // 0 outside 1-500
// Stores value in variable n when enable is 1 and n is 1-500; else nothing.
void ProgTbx_SetResultVariable(int enable, int n, int value);
void ProgTbx_ClearResultVariables();
void ResultVariables_ClearAll();  // the start-up chain's name for the same

// One side (pass or fail) of a step's triggers: the variable, then the
// output. Action 1 drives the channel Low, 2 High, for durationMs: a pulse
// back to the other level, or with keepOutputLevel a hold.
void ProgTbx_ExecuteOutputTriggers(int setVariable, int n, int value, int action, int channel, int durationMs);
void ProgTbx_ExecuteOutputTriggerAction(const OutputTriggerAction& side);
// The output half alone (the Output Digital Signal step).
void ProgTbx_SetDigitalOutputForAction(int action, int channel, int durationMs);

// What the output settings dialog refuses on OK, in the order it checks:
// the first refusal's text, or null when the settings are acceptable.
const char* ProgTbx_CheckOutputTriggerSettings(const OutputTriggerSettings& settings);

}  // namespace app
