// Codes 4 and 5: the circle that fits three or more points, edge points of
// the step's ROIs or saved datums, and its radius or diameter.
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "measstep/tools.h"
#include "nxr/arrays.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Fills points from the step's datum list. The stage travel is read once ahead of the loop, so all
// the datums are converted with the same value.
void CollectDatumPoints(MeasFrame& frame, NXR_POINT_2Df* points, int count) {
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  for (int i = 0; i < count; ++i) {
    int defined = 0;
    points[i] = ProgTbxMeas_DatumPoint(travel, ProgTbxMeas_DatumNumber(m, i), &defined);
    // An undefined datum fails the step but does not end the loop: the remaining datums are still
    // converted, and the caller still runs the fit on the full count.
    if (!defined) ProgTbxMeas_Fail(frame, "Datum is not defined.");
    if (frame.display) {
      // Done on the first pass only, ahead of the first marker; a copy on later passes could paint
      // over points already drawn.
      if (i == 0) ProgTbxMeas_CopyProgramImage(frame);
      ProgTbxMeas_DrawPoint(frame, points[i]);
    }
  }
}

// Registers the ROIs together as one array and only then searches them, so each edge is looked for
// in the registered ROI. The local array holds kMeasMaxRois entries; count must not exceed that,
// which the clamp in ProgTbxMeas_RoiCount ensures.
void CollectEdgePoints(MeasFrame& frame, NXR_POINT_2Df* points, int count) {
  const StepMeasSettings& m = frame.step->settings.meas;
  PixelRoi rois[kMeasMaxRois];
  for (int i = 0; i < count; ++i) rois[i] = ProgTbxMeas_Roi(m, i);
  ProgTbxMeas_RegisterRois(frame, rois, count);
  for (int i = 0; i < count; ++i) points[i] = ProgTbxMeas_FindEdgePoint(frame, rois[i], 1);
}

// Any measurementSetting other than kMeasByRois takes the datum path. Failures are gathered in the
// frame while the code runs on to a single report at the end; only a failed allocation returns
// early.
int PointBasedCircle(int index, float k, bool diameter) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  const char* resultName = diameter ? "Diameter" : "Radius";
  const bool byDatums = m.measurementSetting != kMeasByRois;
  const int count = byDatums ? ProgTbxMeas_DatumCount(m) : ProgTbxMeas_RoiCount(m);
  int status = 0;
  NXR_POINT_2Df* points = NXR_CreateNXR_POINT_2DfVector(count, &status);
  if (points == nullptr) {
    // Without points there is nothing to fit: the value of an undefined measurement.
    ProgTbxMeas_Fail(frame, "Memory Allocation Error.");
    return ProgTbxMeas_ReportResult(frame, resultName, ProgTbxMeas_UndefinedValue(), kMeasLength);
  }
  if (byDatums)
    CollectDatumPoints(frame, points, count);
  else
    CollectEdgePoints(frame, points, count);

  // Cleared before each call, so an error already reported is not reported again under the next
  // call's message.
  status = 0;
  const CircleRecord circle = NXR_MeasurementComputeBestFitCircleThroughPoints(frame.program, count, points, &status);
  ProgTbxMeas_Check(frame, status, "Error computing best-fit circle for Measurement operation.");
  status = 0;
  const float value = diameter ? NXR_MeasurementGetCircleDiameter(frame.program, &circle, &status)
                               : NXR_MeasurementGetCircleRadius(frame.program, &circle, &status);
  ProgTbxMeas_Check(frame, status,
                    diameter ? "Error computing circle diameter for Measurement operation."
                             : "Error computing circle radius for Measurement operation.");
  if (frame.display) {
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawCircle(frame.main, &circle), "Error drawing the circle.");
    ProgTbxMeas_ShowMainImage();
  }
  // The verdict is fixed before the points are released, so a failed release is reported but does
  // not change the step's result.
  const int pass = ProgTbxMeas_ReportResult(frame, resultName, ProgTbxMeas_ApplyK(frame, value), kMeasLength);
  status = 0;
  NXR_DestroyNXR_POINT_2DfVector(points, &status);
  ProgTbxMeas_ReportStatus(status, "Memory de-allocation error.");
  return pass;
}

}  // namespace

int ProgTbxMeas_PointBasedRadius(int index, float k) { return PointBasedCircle(index, k, false); }
int ProgTbxMeas_PointBasedDiameter(int index, float k) { return PointBasedCircle(index, k, true); }

}  // namespace app
