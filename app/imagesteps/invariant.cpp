// The Invariant-Based Pattern Matching step's run: the largest object of
// the registered search area against the taught one, by area.
#include "imagesteps/invariant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "imagesteps/run_hooks.h"
#include "measstep/points.h"
#include "nxr/blob.h"
#include "nxr/drawing.h"
#include "settings/units.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

// Runs the step in one pass: the search rectangle is registered, the blob analysis finds the
// largest object in it, and the object's area is scored against the taught area. That score
// decides the result line, the drawing, the data-group entry, the output signals and the datum.
// The small accessors at the top give the record's generically named members a meaning. The
// settings dialog writes through the same accessors, so each getter and its setter must keep to
// the same members.
InvariantTaught InvariantMatch_Taught(const StepInvariantMatchSettings& s) {
  return {s.invariantBasedSetting4, s.invariantBasedSetting5, {s.blobAgreementParameter1, s.blobAgreementParameter2},
          s.blobAgreementParameter3, s.blobAgreementParameter4, s.blobAgreementParameter5};
}

// The exact inverse of InvariantMatch_Taught. A member changed in one must change in the other, or
// stored programs read back mixed values.
void InvariantMatch_SetTaught(StepInvariantMatchSettings& s, const InvariantTaught& t) {
  s.invariantBasedSetting4 = t.analysed, s.invariantBasedSetting5 = t.object;
  s.blobAgreementParameter1 = t.centroid.x, s.blobAgreementParameter2 = t.centroid.y;
  s.blobAgreementParameter3 = t.major, s.blobAgreementParameter4 = t.minor, s.blobAgreementParameter5 = t.area;
}

// The match threshold sits in the sixth agreement parameter, directly after the five that hold the
// taught measures.
float InvariantMatch_Threshold(const StepInvariantMatchSettings& s) { return s.blobAgreementParameter6; }
void InvariantMatch_SetThreshold(StepInvariantMatchSettings& s, float threshold) { s.blobAgreementParameter6 = threshold; }

namespace {

using S = StepInvariantMatchSettings;
// One table of member pointers serves both the reader and the writer below, so the two cannot
// disagree about where an output setting is kept.
const KindOutputMembers<S> kOutputs{&S::passOutputAction,      &S::passOutputChannel,     &S::passOutputDurationMs,
                                    &S::failOutputAction,      &S::failOutputChannel,     &S::failOutputDurationMs,
                                    &S::invariantBasedSetting1, &S::invariantBasedSetting2, &S::invariantBasedSetting3};

}  // namespace

OutputTriggerSettings InvariantMatch_Outputs(const StepKindSettings& k) {
  return ProgTbxStep_ReadOutputs(k.shared.resultTriggers, k.invariantMatch, kOutputs);
}

void InvariantMatch_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  ProgTbxStep_WriteOutputs(o, k.shared.resultTriggers, k.invariantMatch, kOutputs);
}

// Takes the larger magnitude less the difference, over the larger magnitude. Areas 8 and 10 give
// (10 - 2) / 10 = 0.8 in either order, and a taught area of 0 against any larger one gives 0.
float InvariantMatch_Coefficient(float found, float taught) {
  const double a = std::fabs(double{found}), t = std::fabs(double{taught});
  const double m = std::max(a, t);
  // Keeps the division below away from a zero or vanishing divisor.
  if (m <= 1e-10) return 0;
  return static_cast<float>((m - std::fabs(double{found} - double{taught})) / m);
}

namespace {

// What the search found: the largest object and its measures.
struct Found {
  // Stays -1 until the largest object is known. It can be set while `measured` is still false, so
  // test `measured` before using the measures.
  int object = -1;
  NXR_POINT_2Df centroid{};
  float major = 0, minor = 0;
  float area = 0;
  bool measured = false;  // every measure was obtained
};

// The setup calls only report a failure and carry on. From NXR_BlobAnalysisFindObjects onwards a
// failure ends the search, and the result goes back with `measured` false.
Found Search(ImageBuffer* p, const int roi[4], const StepInvariantMatchSettings& s) {
  auto check = [](int status, const char* text) {
    if (status != 0) ProgTbx_ReportStepError(text);
    return status == 0;
  };
  // ROI takes left, top, right, bottom, the order in which the executor fills its array.
  const ROI r{roi[0], roi[1], roi[2], roi[3]};
  check(NXR_BlobAnalysisSetROI(p, &r), "Error setting the Counting & Sizing Region Of Interest.");
  check(NXR_BlobAnalysisSetThresholds(p, {s.savePatternLocationLowerThreshold, s.savePatternLocationUpperThreshold}),
        "Error setting the Counting & Sizing thresholds.");
  check(NXR_BlobAnalysisSetLimitBinSizeFlag(p, 0), "Error setting the Counting & Sizing bin size flag.");
  const BorderRemovalFlags none{0, 0, 0, 0};
  check(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(p, &none),
        "Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  // Despite its name, this member holds the image channel to be thresholded, not anything about
  // the datum.
  check(NXR_BlobAnalysisSetGrayscaleVar(p, s.savePatternLocationDatumChannel),
        "Error setting the Counting & Sizing grayscale variable.");
  Found f;
  if (!check(NXR_BlobAnalysisFindObjects(p), "Error carrying out the Counting & Sizing calculations.")) return f;
  int st = 0;
  const int count = NXR_BlobAnalysisGetNumberOfObjects(p, &st);
  if (!check(st, "Error getting the number of objects.")) return f;
  // An empty threshold band is reported as a step error, and the step then goes on to a FAIL.
  if (count <= 0) {
    ProgTbx_ReportStepError("Invariant-Based Pattern Matching: No objects found.");
    return f;
  }
  f.object = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(p, &st);
  if (!check(st, "Invariant-Based Pattern Matching: Error attempting to find the largest object.")) return f;
  f.centroid = NXR_BlobAnalysisGetObjectCentroid(p, f.object, &st);
  if (!check(st, "Invariant-Based Pattern Matching: Error attempting to find the centroid of the largest object.")) return f;
  if (!check(NXR_BlobAnalysisPostComputePrincipalAxisAngles(p, f.object, &f.major, &f.minor),
             "Invariant-Based Pattern Matching: Error computing the orientation of the largest object."))
    return f;
  f.area = NXR_BlobAnalysisGetObjectArea(p, f.object, &st);
  // Set last, so that it is true only when centroid, axis angles and area were all obtained.
  f.measured = check(st, "Invariant-Based Pattern Matching: Error computing the area of the largest object.");
  return f;
}

// Reads the analysis that Search left in `p` and draws on `c`. The search rectangle is drawn even
// when nothing was measured.
void Draw(ImageBuffer* p, ImageBuffer* c, const Found& f) {
  if (NXR_BlobAnalysisDrawROIIndirect(p, c, 1) != 0)
    ProgTbx_ReportStepError("Error drawing the Counting & Sizing Region Of Interest.");
  if (!f.measured) return;
  if (NXR_BlobAnalysisDrawObjectIndirect(p, c, f.object, 0) != 0)
    ProgTbx_ReportStepError("Error drawing the Counting & Sizing objects.");
  if (NXR_DrawPlusMarker(c, f.centroid) != 0)
    ProgTbx_ReportStepError("Invariant-Based Pattern Matching: Error drawing the centroid of the largest object.");
  if (NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(p, c, f.object, f.major, 0) != 0)
    ProgTbx_ReportStepError("Invariant-Based Pattern Matching: Error drawing the the largest object's orientation.");
}

// A pass implies `f.measured`, because the executor compares areas only then, so the found values
// copied here are real ones.
void SetDatum(const ProgTbxStepRecord& step, int passed, const Found& f) {
  const StepInvariantMatchSettings& s = step.settings.invariantMatch;
  const int number = s.savePatternLocationDatumNumber;
  // Datum numbers count from 1 and the table from 0: datum 1 is entry 0. A number outside the
  // table leaves every datum alone.
  if (number < 1 || number > kDatumCount) return;
  DatumTable& table = ProgTbx_Datums();
  const auto i = static_cast<size_t>(number - 1);
  if (!passed) {
    // A failed match withdraws the datum, so that a position from an earlier pass is not taken for
    // this one.
    table.defined[i] = 0;
    return;
  }
  DatumRecord& d = table.records[i];
  const InvariantTaught taught = InvariantMatch_Taught(s);
  table.defined[i] = 1;
  // The taught pose becomes the reference and the found pose the current one; the part's shift and
  // turn are the difference between them.
  d.referenceX = taught.centroid.x, d.referenceY = taught.centroid.y;
  d.currentX = f.centroid.x, d.currentY = f.centroid.y;
  d.referenceAngle = taught.major, d.currentAngle = f.major;
  // The returned axis count limits how many reference stage positions are copied.
  const int axes = ProgTbxMeas_AxesForSaving(d.currentStage);
  for (int j = 0; j < axes; ++j)
    d.referenceStage[static_cast<size_t>(j)] = step.settings.counting.perPointValueSharedImageKinds[static_cast<size_t>(j)];
}

}  // namespace

void ProgTbxStep_ExecuteInvariantPatternMatching(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepInvariantMatchSettings& s = step.settings.invariantMatch;
  ImageBuffer* p = ProgTbx_ProgramImage();
  int rois[1][4] = {{s.searchRegionLeft, s.searchRegionTop, s.searchRegionRight, s.searchRegionBottom}};
  // The array is passed before the search, and both the search and the data-group entry read it
  // afterwards, so they work on the same registered rectangle.
  ProgTbxStep_RegisterRois(index, rois, 1);
  const Found f = Search(p, rois[0], s);
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const float threshold = InvariantMatch_Threshold(s);
  float coefficient = 0;
  bool comparable = false;  // one of the areas is above 1e-10 square metres
  if (f.measured) {
    // The measured area is in the current unit squared, the taught one in square metres. With a
    // factor of 1000, an area of 4 becomes 0.000004.
    const float found = factor != 0 ? f.area / (factor * factor) : 0, taught = InvariantMatch_Taught(s).area;
    // Without this test a threshold of 0 would pass two vanishing areas, since their coefficient
    // is 0 too.
    comparable = std::max(std::fabs(found), std::fabs(taught)) > 1e-10f;
    coefficient = InvariantMatch_Coefficient(found, taught);
  }
  // A coefficient equal to the threshold passes.
  const int passed = comparable && coefficient >= threshold ? 1 : 0;
  char text[160];
  std::snprintf(text, sizeof text, "Match coefficient = %.3f %s  %s", coefficient, "%", passed ? "PASS" : "FAIL");
  ProgTbxStep_PostResultLine(index, text, -1);
  if (s.passOutputDisplayResult) {
    Draw(p, App_CurrentImage(), f);
    if (!(s.onlyDisplayResultPass && !passed)) {
      Display_LayoutImageView(0, 0);
      Display_RefreshImage();
    }
  }
  const OutputTriggerSettings outputs = InvariantMatch_Outputs(step.settings);
  // This choice limits only the data-group entry; the output signals below fire for passes and
  // fails alike.
  const bool wanted = outputs.whichResults == kAddPassesOnly ? passed : outputs.whichResults == kAddFailsOnly ? !passed : true;
  if (outputs.sendToDataGroup == 1 && wanted) {
    const PixelRoi roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
    // The value sent ahead of the two limits is midway between them: a threshold of 0.8 gives 0.9,
    // with limits 0.8 and 1.0.
    ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, coefficient, 3, (threshold + 1) * 0.5f, threshold, 1.0f, passed, 3,
                                "", roi);
  }
  ProgTbxStep_FireOutputs(passed, outputs);
  SetDatum(step, passed, f);
}

}  // namespace app
