// The Color Verification step (kind 8): the average, minimum and maximum of
// one channel over its ROI, each judged against its own allowed range.
#pragma once

#include "runtime/output_triggers.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

// Template name and control ids of its settings dialog.
inline constexpr const char* kColorDialog = "ProgramToolboxColorMatchingSettingsDialogBox";
inline constexpr int kCvRoiField = 2280;  // plus the side (left, right, top, bottom)
inline constexpr int kCvRoiSpin = 2284;   // plus the side
enum ColorDialogId : int {
  kCvSet = 2288,
  kCvDisplayResult = 2289,
  kCvRegistration = 2290,
  kCvChannelFirst = 2291,  // Luminance, Red, Green, Blue, Intensity, Hue, Saturation
  kCvChannelLast = 2297,
  kCvAverage = 2300,  // each test's controls: +0 on/off, +2 current value, +3 low, +4 high,
  kCvMinimum = 2310,  // +5 low's arrow, +6 high's arrow
  kCvMaximum = 2320,
  kCvOutput = 2327,
};
inline constexpr int kCvCurrent = 2, kCvLow = 3, kCvHigh = 4, kCvLowSpin = 5, kCvHighSpin = 6;

// A test's switch and limits in the record: average, minimum, maximum.
struct ColorTest {
  std::int32_t StepColorSettings::*enabled;
  std::int32_t StepColorSettings::*low;
  std::int32_t StepColorSettings::*high;
};
inline constexpr ColorTest kColorTests[3] = {
    {&StepColorSettings::averageTestEnabled, &StepColorSettings::averageLowLimit, &StepColorSettings::averageHighLimit},
    {&StepColorSettings::minimumTestEnabled, &StepColorSettings::minimumLowLimit, &StepColorSettings::minimumHighLimit},
    {&StepColorSettings::maximumTestEnabled, &StepColorSettings::maximumLowLimit, &StepColorSettings::maximumHighLimit}};

// The step's outputs: signals, data-group number and filter in its own
// trigger record, the send flag and the result variables step-wide.
OutputTriggerSettings ColorVerification_Outputs(const StepKindSettings& k);
void ColorVerification_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k);

int ProgTbxStep_IsColorVerificationDialogOpen();
StepPreview ProgTbxStep_ColorVerificationPreview();

}  // namespace app
