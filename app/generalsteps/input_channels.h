// The Read Analog Input Channel step: its outputs and its readings, which
// tests replace.
#pragma once

#include "runtime/kind_outputs.h"
#include "runtime/step_settings.h"

namespace app {

// The Read Analog Input Channel step's outputs; the record keeps the data
// group's switch, number and filter in analogSetting1-3.
inline constexpr KindOutputMembers<StepAnalogInputSettings> kAnalogInputOutputs{
    &StepAnalogInputSettings::passOutputAction, &StepAnalogInputSettings::passOutputChannel,
    &StepAnalogInputSettings::passOutputDurationMs, &StepAnalogInputSettings::failOutputAction,
    &StepAnalogInputSettings::failOutputChannel, &StepAnalogInputSettings::failOutputDurationMs,
    &StepAnalogInputSettings::analogSetting1, &StepAnalogInputSettings::analogSetting2,
    &StepAnalogInputSettings::analogSetting3};

// Reads one analog channel into raw: 1 read, 0 failed (raw unchanged).
using AnalogChannelReader = int (*)(int channel, int* raw);
// Null restores the configured board's reader.
void InputSteps_SetAnalogReaderForTest(AnalogChannelReader reader);

}  // namespace app
