// Codes 19 and 20: the form deviation of a feature (points 3 and 4) against
// a reference line (points 1 and 2), all four taken from datums saved by
// earlier steps. Each datum is placed by the stage position stored with it,
// in a frame of its own: neither the axis signs nor the program's stage
// position enter.
#include <cmath>

#include "datums/datum_table.h"
#include "measstep/frame.h"
#include "measstep/misc_fields.h"
#include "measstep/tools.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// One term of a datum's place: the stage position in pixels.
float StagePixels(float stage, float scale) { return std::fabs(scale) <= 1e-10f ? 0.0f : stage / scale; }

struct FeaturePoints {
  NXR_POINT_2Df p[4] = {};
  NXR_POINT_2Df unprojected4{};
  bool allDefined = true;
};

FeaturePoints ReadDatums(const MeasMiscSettings& misc) {
  FeaturePoints f;
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const int walk = ProgTbxMeas_MiscSlots(misc.datumCount, 4);
  for (int i = 0; i < 4; ++i) {
    const DatumRecord* d = i < walk ? ProgTbx_DefinedDatum(misc.datums[static_cast<size_t>(i)]) : nullptr;
    if (!d) {
      f.allDefined = false;
      continue;
    }
    f.p[i] = {d->currentX + StagePixels(d->currentStage[0], scale.X),
              d->currentY + StagePixels(d->currentStage[1], scale.Y)};
  }
  f.unprojected4 = f.p[3];
  return f;
}

// With the projected-point method point 4 moves to the given distance from
// point 3 towards it, so the deviation is read over a fixed length.
void Project(MeasFrame& frame, const MeasMiscSettings& misc, FeaturePoints& f) {
  if (misc.projectPoint != 1) return;
  int status = 0;
  const float d = NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(
      frame.main, misc.projectDistance * Units_GetLinearFactor(Units_GetLinearUnit()), &status);
  const double dx = static_cast<double>(f.p[3].x) - f.p[2].x, dy = static_cast<double>(f.p[3].y) - f.p[2].y;
  if (std::fabs(dx) <= 1e-10 && std::fabs(dy) <= 1e-10) return;
  const double t = std::atan2(dy, dx);
  f.p[3] = {static_cast<float>(f.p[2].x + d * std::cos(t)), static_cast<float>(f.p[2].y + d * std::sin(t))};
}

NXR_POINT_2Df Foot(MeasFrame& frame, NormalFormLine line, NXR_POINT_2Df p) {
  int status = 0;
  const NXR_POINT_2Df foot =
      NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(frame.program, line, p, &status);
  ProgTbxMeas_Check(frame, status, "Error computing the closest point on the line.");
  return foot;
}

// The distance of a point from its foot in the current unit.
double Length(NXR_POINT_2Df p, NXR_POINT_2Df foot) {
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const double f = Units_GetLinearFactor(Units_GetLinearUnit());
  const double dx = (static_cast<double>(foot.x) - p.x) * scale.X * f;
  const double dy = (static_cast<double>(foot.y) - p.y) * scale.Y * f;
  return std::sqrt(dx * dx + dy * dy);
}

int MeasureDeviation(int index, float k, bool parallelism) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const MeasMiscSettings misc = ProgTbxMeas_MiscSettings(frame.step->settings.meas);
  FeaturePoints f = ReadDatums(misc);
  int status = 0;
  const NormalFormLine reference =
      NXR_MeasurementComputeParamsOfLineThroughTwoPoints(frame.program, f.p[0], f.p[1], &status);
  ProgTbxMeas_Check(frame, status, "Error computing line passing through points.");
  NormalFormLine drawn = reference;
  double value = 0;
  if (parallelism) {
    const NXR_POINT_2Df foot3 = Foot(frame, reference, f.p[2]);
    Project(frame, misc, f);
    const NXR_POINT_2Df foot4 = Foot(frame, reference, f.p[3]);
    value = std::fabs(Length(f.p[2], foot3) - Length(f.p[3], foot4));
  } else {
    drawn = NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(frame.program, f.p[2],
                                                                                       reference, &status);
    ProgTbxMeas_Check(frame, status, "Error computing line passing through points.");
    Project(frame, misc, f);
    value = Length(f.p[3], Foot(frame, drawn, f.p[3]));
  }
  if (frame.display) {
    ProgTbxMeas_ReportStatus(NXR_CopyImage(frame.main, frame.program), "Error copying image data.");
    ProgTbxMeas_DrawPoint(frame, f.p[2]);
    ProgTbxMeas_DrawPoint(frame, f.p[3]);
    if (misc.projectPoint == 1) ProgTbxMeas_DrawPoint(frame, f.unprojected4);
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(frame.main, drawn),
                             "Error drawing line between the two points for the Measurement operation.");
    ProgTbxMeas_ShowMainImage();
  }
  float reported = ProgTbxMeas_ApplyK(frame, static_cast<float>(value));
  // A missing datum leaves nothing to measure: the step reports the
  // program's undefined value and fails.
  if (!f.allDefined) {
    reported = ProgTbxMeas_UndefinedValue();
    frame.failed = 1;
  }
  frame.lastRoi = ProgTbxMeas_WholeImageRoi(frame.main);
  return ProgTbxMeas_ReportResult(frame, parallelism ? "Parallelism" : "Perpendicularity", reported, kMeasLength);
}

}  // namespace

int ProgTbxMeas_Parallelism(int index, float k) { return MeasureDeviation(index, k, true); }
int ProgTbxMeas_Perpendicularity(int index, float k) { return MeasureDeviation(index, k, false); }

}  // namespace app
