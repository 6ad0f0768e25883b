// Codes 43 and 48: the strongest straight edge of ROI #1 saved as Line n,
// and the edge break along it saved as datum d. Both run for their effect:
// no value, no status line, no outputs.
#include <string>

#include "display/display.h"
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/points.h"
#include "measstep/tools.h"
#include "measure/line_tool.h"
#include "nxr/drawing.h"
#include "nxr/hough.h"
#include "nxr/measurement.h"
#include "settings/general_preferences.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;
constexpr int kGaussianDerivative = 1;
constexpr const char* kNoLine = "Error carrying out Line Finder operation.";

ROI AsRoi(const PixelRoi& r) { return ROI{r.left, r.top, r.right, r.bottom}; }

// What both tools start with: ROI #1 moved by the step's registration and
// Line n of the step, emptied and undefined until a new line is stored.
// False when the registration could not be computed or n lies outside the
// table (both reported): the tool then changes nothing.
bool Begin(MeasFrame& frame, PixelRoi* roi, MeasLineSlot* slot) {
  *roi = ProgTbxMeas_Roi(frame.step->settings.meas, 0);
  ProgTbxMeas_RegisterRois(frame, roi, 1);
  if (frame.failed) return false;
  const int number = frame.step->settings.meas.saveLineNumber;
  *slot = ProgTbxMeas_LineForWriting(number);
  if (slot->record == nullptr) {
    ProgTbx_ReportStepError(("Line #" + std::to_string(number) + " not defined.").c_str());
    return false;
  }
  *slot->defined = 0;
  slot->record->distance = slot->record->angle = 0;
  return true;
}

void StoreLine(const MeasLineSlot& slot, NormalFormLine line) {
  slot.record->distance = line.distance;
  slot.record->angle = line.angle;
  *slot.defined = 1;
  ProgTbxMeas_AxesForSaving(slot.record->stage);
}

// The ROI in the primary line over a fresh copy of the program image, the
// line across it in the secondary line, shown. The secondary line stays set.
void DrawLineInRoi(const MeasFrame& frame, const PixelRoi& roi, NormalFormLine line) {
  const DrawingDefaults pens = GeneralPreferences_Get();
  const ROI r = AsRoi(roi);
  NXR_DrawingSetLineParameters(frame.main, &pens.primary);
  ProgTbxMeas_ReportStatus(NXR_DrawROIIndirect(frame.program, frame.main, 1, &r),
                           "Error drawing the Region Of Interest.");
  NXR_DrawingSetLineParameters(frame.main, &pens.secondary);
  ProgTbxMeas_ReportStatus(NXR_DrawLineBoundedByROIIndirect(frame.program, frame.main, line, 0, &r),
                           "Error drawing the Line in the Region Of Interest.");
  ProgTbxMeas_ShowMainImage();
}

// The break point into the step's datum: defined, no reference point, the
// step's stored axis positions beside where the stage stands now.
bool SaveBreakPoint(const MeasFrame& frame, NXR_POINT_2Df point) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(frame.step->settings.meas.saveDatumNumber);
  if (slot.record == nullptr) {
    ProgTbx_ReportStepError("Datum is not defined.");
    return false;
  }
  DatumRecord& d = *slot.record;
  d.referenceX = d.referenceY = 0;
  d.currentX = point.x;
  d.currentY = point.y;
  const int axes = ProgTbxMeas_AxesForSaving(d.currentStage);
  const std::array<float, 20>& taught = frame.step->settings.counting.perPointValueSharedImageKinds;
  for (int i = 0; i < axes; ++i) d.referenceStage[static_cast<size_t>(i)] = taught[static_cast<size_t>(i)];
  d.referenceAngle = d.currentAngle = 0;
  *slot.defined = 1;
  return true;
}

}  // namespace

int ProgTbxMeas_LineFinder(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  PixelRoi roi{};
  MeasLineSlot slot;
  if (!Begin(frame, &roi, &slot)) return 0;
  const StepMeasSettings& m = frame.step->settings.meas;
  ROI search = AsRoi(roi);
  NormalFormLine line{0, 0};
  if (NXR_HoughTransform_FindLine(frame.program, &search, kLuminance, kGaussianDerivative, m.edgeCoefficient0010,
                                  &line) != 0) {
    ProgTbx_ReportStepError(kNoLine);
    return 0;
  }
  if (m.applyIterativeSubPixelRefinement == 1) {
    // A refinement that fails leaves the line as the Hough transform found it.
    NormalFormLine refined = line;
    ROI around = AsRoi(roi);
    if (NXR_Line_IterativeRefinement(frame.program, &around, m.edgeCoefficient0010, &refined) == 0) line = refined;
  }
  StoreLine(slot, line);
  if (frame.display) DrawLineInRoi(frame, roi, line);
  return 1;
}

int ProgTbxMeas_EdgeBreak(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  PixelRoi roi{};
  MeasLineSlot slot;
  if (!Begin(frame, &roi, &slot)) return 0;
  const StepMeasSettings& m = frame.step->settings.meas;
  int lineFound = 0, breakFound = 0;
  NormalFormLine line{0, 0};
  NXR_POINT_2Df point{0, 0};
  Measure_FindLineAndEdgeBreak(frame.program, AsRoi(roi), &lineFound, &breakFound, &line, &point,
                               m.edgeCoefficient0010, m.edgeBreakThreshold, k);
  if (!lineFound) {
    ProgTbx_ReportStepError(kNoLine);  // the search reported it too
    return 0;
  }
  StoreLine(slot, line);
  if (frame.display) DrawLineInRoi(frame, roi, line);
  if (!breakFound) {
    ProgTbx_ReportStepError("Edge break not found");
    return 0;
  }
  if (!SaveBreakPoint(frame, point)) return 0;
  if (frame.display) {
    NXR_DrawPlusMarker(frame.main, point);
    Display_RefreshImage();
  }
  return 1;
}

}  // namespace app
