// The two barcode steps' runs and the settings they hand the library.
#include "imagesteps/barcodes.h"

#include <cstdio>
#include <string>

#include "common/session.h"
#include "datagroups/data_group.h"
#include "datagroups/labels.h"
#include "display/display.h"
#include "imagesteps/run_hooks.h"
#include "statusbox/statusbox.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

using S1 = StepBarcode1dSettings;
// Lists the step's own output fields by position for ProgTbxStep_ReadOutputs and
// ProgTbxStep_WriteOutputs. The last three sit in settings 2 to 4 here but 1 to 3 in the 2D table,
// because the 1D step hands its settings 1 and 5 to the symbology parameters.
const KindOutputMembers<S1> kOutputs1d{&S1::passOutputAction,   &S1::passOutputChannel,  &S1::passOutputDurationMs,
                                       &S1::failOutputAction,   &S1::failOutputChannel,  &S1::failOutputDurationMs,
                                       &S1::n1dBarcodeSetting2, &S1::n1dBarcodeSetting3, &S1::n1dBarcodeSetting4};
using S2 = StepBarcode2dSettings;
const KindOutputMembers<S2> kOutputs2d{&S2::passOutputAction,   &S2::passOutputChannel,  &S2::passOutputDurationMs,
                                       &S2::failOutputAction,   &S2::failOutputChannel,  &S2::failOutputDurationMs,
                                       &S2::n2dBarcodeSetting1, &S2::n2dBarcodeSetting2, &S2::n2dBarcodeSetting3};

// Reports a nonzero library status and returns whether the call succeeded. It stops nothing
// itself: a caller that ignores the result carries on with the next call.
bool Check(int status, const char* text) {
  if (status != 0) ProgTbx_ReportStepError(text);
  return status == 0;
}

// What both kinds do with their outcome: the status line (not the results
// data file), the decoded string to a character-string data group, the outputs.
void Conclude(int index, const char* line, const char* text, int passed, const OutputTriggerSettings& outputs,
              const int roi[4]) {
  StatusBox_PostMessage(line);
  StatusBox_Paint();
  // Group numbers count from 1 in the settings and from 0 in the table, so group 1 is stored at
  // index 0.
  if (outputs.sendToDataGroup == 1 && ProgTbxStep_DataGroupExists(index, outputs.dataGroup)) {
    const std::string label = DataPack_ComposeStepLabel();
    const PixelRoi r{roi[0], roi[1], roi[2], roi[3]};
    // A group that holds no strings takes nothing.
    DataPack_AddValue(DataPack_GetTable(), outputs.dataGroup - 1, 0, 0, 0, 0, 0, passed, text, outputs.whichResults,
                      ProgTbx_ProgramImage(), ProgTbx_ProgramAxisPositions().data(), r, 1, kKindStrings, "",
                      label.c_str(), 3);
  }
  // Runs for a pass and a fail alike, and whether or not the string went to a data group.
  ProgTbxStep_FireOutputs(passed, outputs);
}

void ShowResult() {
  Display_LayoutImageView(0, 0);
  Display_RefreshImage();
}

}  // namespace

// Filled by position, so the order must follow the library's struct; the length pair takes places
// two and three and again five and six.
BarCode1DSymbologyParams Barcode1d_SymbologyParams(const StepBarcode1dSettings& s) {
  return {s.n1dBarcodeSetting1, s.fixedStringLength, s.fixedStringLength2, s.n1dBarcodeSetting5, s.fixedStringLength,
          s.fixedStringLength2};
}

BarCode1DCalculationParams Barcode1d_CalculationParams(const StepBarcode1dSettings& s) {
  return {0, s.carryOutMagnitudeThreshold, 180, 5, 3.0f, 0.8f, 10, 1, 1, 4, 2, 0.2f, 0, 1, 2.0f, 1.9f, 1.5f, 1.2f};
}

// Only the threshold comes from the step; changing another value here changes every 2D step.
BarCode2DCalculationParams Barcode2d_CalculationParams(const StepBarcode2dSettings& s) {
  return {s.n2dBarcodeThreshold, 1, 1, 1, 1, 0, 1, 0.5f, 0.5f};
}

// The outputs are gathered from two places, the triggers shared by the kinds and this kind's own
// fields. Reading and writing must use the same table, or a value set through one comes back wrong
// through the other.
OutputTriggerSettings Barcode1d_Outputs(const StepKindSettings& k) {
  return ProgTbxStep_ReadOutputs(k.shared.resultTriggers, k.barcode1d, kOutputs1d);
}
void Barcode1d_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  ProgTbxStep_WriteOutputs(o, k.shared.resultTriggers, k.barcode1d, kOutputs1d);
}
OutputTriggerSettings Barcode2d_Outputs(const StepKindSettings& k) {
  return ProgTbxStep_ReadOutputs(k.shared.resultTriggers, k.barcode2d, kOutputs2d);
}
void Barcode2d_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  ProgTbxStep_WriteOutputs(o, k.shared.resultTriggers, k.barcode2d, kOutputs2d);
}

// In single precision, as the line's percentage: 7 of 10 lines is 70.0.
bool Barcode1d_Passes(float score, float minimumScore) { return minimumScore <= score * 100.0f; }

void ProgTbxStep_Execute1DBarcode(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepBarcode1dSettings& s = step.settings.barcode1d;
  ImageBuffer* p = ProgTbx_ProgramImage();
  // The library's ROI and the one stored with the data group value both come from this array after
  // registration, not straight from the settings.
  int rois[1][4] = {{s.regionLeft, s.regionTop, s.regionRight, s.regionBottom}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  const ROI roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
  // A setup call that fails is reported and the run goes on to the read; here only the score
  // decides the verdict.
  Check(NXR_1DBarCodeSetROI(p, &roi), "Error setting the 1D Barcode ROI.");
  Check(NXR_1DBarCodeSetGrayscaleVar(p, 3), "Error setting the 1D Barcode grayscale variable.");
  const BarCode1DSymbologyParams symbology = Barcode1d_SymbologyParams(s);
  Check(NXR_1DBarCodeSetSymbologyParams(p, &symbology), "Error setting the 1D Barcode symbology parameters.");
  const BarCode1DCalculationParams calculation = Barcode1d_CalculationParams(s);
  Check(NXR_1DBarCodeSetCalculationParams(p, &calculation), "Error setting the 1D Barcode calculation parameters.");
  Check(NXR_1DBarCodePrepareCalculations(p), "1D Barcode tool error: error setting up calculations.");
  // The same flag governs drawing the location below, so a location is drawn only when one was
  // looked for.
  if (s.carryOutLocationCalculations)
    Check(NXR_1DBarCodeLocateBarcode(p), "1D Barcode tool error: error locating the barcode.");
  // A reading that fails before decoding, or a symbology without a decoder,
  // leaves an empty string and score 0.
  char text[1024] = "";
  float score = 0;
  // A failed read clears whatever the call may have left in the text and score, so neither reaches
  // the verdict or the status line.
  if (!Check(NXR_1DBarCodeReadBarcode(p, text, sizeof text, &score), "1D Barcode tool error: error reading the barcode."))
    text[0] = '\0', score = 0;
  // carryOutBarcodeParameter is the minimum score in percent, and reaching it is enough: with a
  // minimum of 70, a score of 0.8 gives 80 and passes, 0.6 gives 60 and fails.
  const int passed = Barcode1d_Passes(score, s.carryOutBarcodeParameter) ? 1 : 0;
  if (s.displayResult) {
    ImageBuffer* c = App_CurrentImage();
    Check(NXR_1DBarCodeSetDrawingParams(p, 1), "Error setting the 1D Barcode drawing parameters.");
    Check(NXR_1DBarCodeDrawROIIndirect(p, c, 1), "Error drawing the 1D Barcode ROI.");
    Check(NXR_1DBarCodeDrawLinesAcrossBarcodeIndirect(p, c, 0), "Error drawing the 1D Barcode scan lines.");
    if (s.carryOutLocationCalculations)
      Check(NXR_1DBarCodeDrawBarcodeLocationIndirect(p, c, 0), "Error drawing the 1D Barcode location.");
    // Comes after the drawing calls so that the refresh includes their marks.
    ShowResult();
  }
  char percent[32];
  // Uses the same single-precision product as the verdict, widened only for printing; a score of
  // 0.5 prints as 50.0.
  std::snprintf(percent, sizeof percent, "%.1f", static_cast<double>(score * 100.0f));
  std::string line = std::string("Barcode = ") + text + " - Score = " + percent + (passed ? " (PASS)" : " (FAIL)");
  Conclude(index, line.c_str(), text, passed, Barcode1d_Outputs(step.settings), rois[0]);
}

// Follows the 1D run's order, but the verdict is whether preparing, locating and reading all
// succeed; there is no score.
void ProgTbxStep_Execute2DBarcode(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepBarcode2dSettings& s = step.settings.barcode2d;
  ImageBuffer* p = ProgTbx_ProgramImage();
  int rois[1][4] = {{s.regionLeft, s.regionTop, s.regionRight, s.regionBottom}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  const ROI roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
  Check(NXR_2DBarCodeSetROI(p, &roi), "Error setting the 2D Barcode ROI.");
  Check(NXR_2DBarCodeSetGrayscaleVar(p, 3), "Error setting the 2D Barcode grayscale variable.");
  Check(NXR_2DBarCodeSetSymbologyParams(p, 0), "Error setting the 2D Barcode symbology parameters.");
  const BarCode2DCalculationParams calculation = Barcode2d_CalculationParams(s);
  Check(NXR_2DBarCodeSetCalculationParams(p, &calculation), "Error setting the 2D Barcode calculation parameters.");
  // A failure here is reported and already settles the verdict as a fail. Locating and reading are
  // still attempted, since the locate call stands before the && that tests this flag.
  bool valid = Check(NXR_2DBarCodePrepareCalculations(p), "2D Barcode tool error: error setting up calculations.");
  // A symbol that cannot be located or read fails silently.
  valid = NXR_2DBarCodeLocateBarcode(p) == 0 && valid;
  char text[1024] = "";
  int corrected = 0;
  // A successful read does not restore valid, so a string read after a failed location is still
  // shown and passed on, marked as a fail.
  if (NXR_2DBarCodeReadBarcode(p, text, sizeof text, &corrected) != 0) valid = false, text[0] = '\0';
  const int passed = valid ? 1 : 0;
  if (s.displayResult) {
    ImageBuffer* c = App_CurrentImage();
    Check(NXR_2DBarCodeDrawROIIndirect(p, c, 1), "Error drawing the 2D Barcode ROI.");
    // These two statuses are ignored, unlike the ROI's, so a symbol that was not found adds no
    // step error here either.
    NXR_2DBarCodeDrawBarcodeAllObjectsIndirect(p, c, 0);
    NXR_2DBarCodeDrawBarcodeParseResultsIndirect(p, c, 0);
    ShowResult();
  }
  // Reading A1 gives "Barcode = A1 (PASS)"; after a failed read the text is empty and the line
  // ends in (FAIL).
  const std::string line = std::string("Barcode = ") + text + (passed ? " (PASS)" : " (FAIL)");
  Conclude(index, line.c_str(), text, passed, Barcode2d_Outputs(step.settings), rois[0]);
}

}  // namespace app
