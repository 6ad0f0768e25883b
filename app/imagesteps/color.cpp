// The Color Verification step's run: one colour analysis of the registered
// ROI on the program image, then a status line, data-file line and
// data-group value per test that is on.
#include "imagesteps/color.h"

#include <algorithm>
#include <cstdio>

#include "common/session.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "imagesteps/run_hooks.h"
#include "nxr/color.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

// Measures colour in a step's region and judges the average, minimum and maximum against their
// limits. The region and channel are set on the program image before the analysis runs, and a
// failure in any of these calls fails each enabled test while the step carries on. Each enabled
// test posts its own line and may send its value to a data group; the combined result fires the
// outputs once at the end. Output settings are stored in two places, so a pair of functions joins
// and splits them.
OutputTriggerSettings ColorVerification_Outputs(const StepKindSettings& k) {
  OutputTriggerSettings o = ProgTbxStep_MergeOutputs(k.shared.resultTriggers, k.color.triggers);
  o.sendToDataGroup = k.shared.dataGroupOutputColourVerification;
  return o;
}

// The inverse of ColorVerification_Outputs. The data-group switch has its own shared member, so it
// is copied separately in both directions.
void ColorVerification_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  ProgTbxStep_SplitOutputs(o, k.shared.resultTriggers, k.color.triggers);
  k.shared.dataGroupOutputColourVerification = o.sendToDataGroup;
}

namespace {

using Getter = float (*)(ImageBuffer*, int*);
struct TestText {
  Getter get;
  const char* name;
  const char* failure;
};
// Indexed together with kColorTests in the loop below, so both tables need the same order.
constexpr TestText kTexts[3] = {
    {NXR_ColorAnalysisGetAverage, "Average = ", "Error getting Color Verification average value."},
    {NXR_ColorAnalysisGetMin, "Minimum = ", "Error getting Color Verification minimum value."},
    {NXR_ColorAnalysisGetMax, "Maximum = ", "Error getting Color Verification maximum value."}};

// Reports a failure and lets the caller go on, so one run can report several errors.
bool Check(int status, const char* text) {
  if (status != 0) ProgTbx_ReportStepError(text);
  return status == 0;
}

}  // namespace

void ProgTbxStep_ExecuteColorVerification(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepColorSettings& s = step.settings.color;
  ImageBuffer* p = ProgTbx_ProgramImage();
  // A reset step keeps its top and bottom the other way round.
  int rois[1][4] = {{std::min(s.regionLeft, s.regionRight), std::max(s.regionTop, s.regionBottom),
                     std::max(s.regionLeft, s.regionRight), std::min(s.regionTop, s.regionBottom)}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  const ROI roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
  // Values left from an earlier analysis must not be judged as this one's.
  bool analysed = Check(NXR_ColorAnalysisSetROI(p, &roi), "Error setting the Color Verification Region Of Interest.");
  // The call stands to the left of &&, so it runs even after an earlier failure; swapped,
  // short-circuiting would skip it.
  analysed = Check(NXR_ColorAnalysisSetGrayscaleVar(p, s.displayChannel), "Error setting the Color Verification channel.") &&
             analysed;
  analysed = Check(NXR_ColorAnalysis(p), "Error carrying out Color Verification calculations.") && analysed;
  if (s.displayResult) {
    // A drawing error is reported but does not affect the verdict.
    Check(NXR_ColorAnalysisDrawROIIndirect(p, App_CurrentImage(), 1),
          "Error drawing the Color Verification Region Of Interest.");
    Display_LayoutImageView(0, 0);
    Display_RefreshImage();
  }
  const OutputTriggerSettings outputs = ColorVerification_Outputs(step.settings);
  // With no test enabled this stays 1, and the step fires its pass outputs.
  int passed = 1;
  for (int t = 0; t < 3; ++t) {
    if (!(s.*kColorTests[t].enabled)) continue;
    int st = 0;
    const float value = kTexts[t].get(p, &st);
    const bool fetched = Check(st, kTexts[t].failure);
    // Both limits are inclusive: with 10 and 20, a value of 20 passes and 20.5 fails. The data
    // group receives their midpoint, 15.
    const auto low = static_cast<float>(s.*kColorTests[t].low), high = static_cast<float>(s.*kColorTests[t].high);
    const int ok = analysed && fetched && low <= value && value <= high ? 1 : 0;
    passed = passed && ok;
    char text[160];
    std::snprintf(text, sizeof text, "Color Matching Result: %s%.3f", kTexts[t].name, static_cast<double>(value));
    ProgTbxStep_PostResultLine(index, text, ok);
    // Filters only the data-group value; the result line above is posted either way.
    const bool wanted = outputs.whichResults == kAddPassesOnly ? ok : outputs.whichResults == kAddFailsOnly ? !ok : true;
    if (outputs.sendToDataGroup == 1 && wanted)
      ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, value, 3, (low + high) * 0.5f, low, high, ok, 0, text,
                                  PixelRoi{roi.left, roi.top, roi.right, roi.bottom});
  }
  ProgTbxStep_FireOutputs(passed, outputs);
}

}  // namespace app
