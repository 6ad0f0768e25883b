// The Read Digital Input Channel and Read Analog Input Channel steps as a
// run executes them: a digital input chooses which of two output settings
// fire; an analog input's average, scaled by the gain, is judged against
// the step's limits and goes to the data file, a data group and the outputs.
#include <atomic>
#include <cstdio>
#include <string>

#include "generalsteps/input_channels.h"
#include "generalsteps/run_hooks.h"
#include "runtime/whole_image.h"
#include "io/analog_input.h"
#include "io/digital_io.h"
#include "runtime/kind_outputs.h"
#include "runtime/result_variables.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

std::atomic<AnalogChannelReader> gReader{nullptr};

// Value kind "other" for the data group: a reading has no unit.
constexpr int kOtherValue = 3;

// The average of the readings that succeeded, in single precision (volts
// when the board converts); 0 when none did. Each failure is a step error.
// A stop or an emergency stop ends the readings early.
float AverageReading(const StepAnalogInputSettings& s) {
  const AnalogChannelReader read = gReader.load() ? gReader.load() : &AnalogInput_ReadChannel;
  const bool volts = AnalogInput_GetConfig().convert == 1;
  float sum = 0.0f;
  int counted = 0;
  for (int k = 0; k < s.numberReadingsAverage && !ProgTbx_IsAbortRequested(); ++k) {
    int raw = 0;
    if (read(s.analogInputChannel, &raw) == 1) {
      float value = static_cast<float>(raw);
      if (volts) AnalogInput_ToVoltage(raw, &value);
      sum += value;
      ++counted;
    } else {
      ProgTbx_ReportStepError(("Error reading analog channel #" + std::to_string(s.analogInputChannel)).c_str());
    }
    if (k + 1 < s.numberReadingsAverage) ProgTbxStep_WaitMilliseconds(s.intervalBetweenReadingsMs);
  }
  return counted ? sum / static_cast<float>(counted) : 0.0f;
}

}  // namespace

void InputSteps_SetAnalogReaderForTest(AnalogChannelReader reader) { gReader.store(reader); }

void ProgTbxStep_ExecuteReadDigitalInput(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  // The record keeps the TRUE/FALSE values set on low and on high in
  // highLowValue and highHighValue.
  const StepDigitalInputSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.digitalInput;
  if (DigitalIO_IsInputAtLevel(s.readChannelNumber, 1) == 1)
    ProgTbx_ExecuteOutputTriggers(s.highSetResultVariable, s.highVariableNumber, s.highHighValue, s.highOutputAction,
                                  s.highOutputChannel, s.highOutputDurationMs);
  else
    ProgTbx_ExecuteOutputTriggers(s.lowSetResultVariable, s.lowVariableNumber, s.highLowValue, s.lowOutputAction,
                                  s.lowOutputChannel, s.lowOutputDurationMs);
}

void ProgTbxStep_ExecuteReadAnalogInput(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepAnalogInputSettings& s = step.settings.analogInput;
  // No reading, no average: the dialog refuses such a count, a file may not.
  if (s.numberReadingsAverage < 1) {
    ProgTbx_ReportStepError("Invalid number of readings for average.");
    return;
  }
  const float value = AverageReading(s) * s.gainCoefficient;
  const float minimum = s.intervalBetweenMinimumValue, maximum = s.intervalBetweenMaximumValue;
  const int passed = minimum <= value && value <= maximum ? 1 : 0;
  const OutputTriggerSettings outputs = ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, s, kAnalogInputOutputs);
  const bool filtered = (outputs.whichResults == kAddPassesOnly && !passed) ||
                        (outputs.whichResults == kAddFailsOnly && passed);
  if (outputs.sendToDataGroup == 1 && !filtered)
    ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, value, kOtherValue, s.nominalValueFloat3f, minimum, maximum,
                                passed, 3, "", ProgTbxStep_WholeCurrentImage());
  char text[96];
  std::snprintf(text, sizeof text, "Analog signal = %.3f (Channel #%d)", static_cast<double>(value),
                s.analogInputChannel);
  ProgTbxStep_PostResultLine(index, text, passed);
  ProgTbxStep_FireOutputs(passed, outputs);
}

}  // namespace app
