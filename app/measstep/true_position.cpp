// Code 47: true position, judged between datums. A cylindrical feature's
// measured centre against its nominal point (the diametral distance), or a
// non-circular feature's measured points against its nominal line (the
// largest distance, against half the tolerance). The datums are taken where
// they lie now, after the stage travel since they were saved.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/session.h"
#include "measstep/frame.h"
#include "measstep/points.h"
#include "measstep/tools.h"
#include "measstep/true_position.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr const char* kResultName = "True Position";

bool Usable(float scale) { return std::fabs(scale) > 1e-10f; }
// A stored length along an axis of `scale` (base units per pixel) in pixels.
float Pixels(float length, float scale) { return Usable(scale) ? length / scale : 0.0f; }

// What both kinds share: the frame, the settings and the stage travel.
struct TruePositionRun {
  MeasFrame frame;
  MeasTruePosition t;
  MeasStageTravel travel;
};
TruePositionRun Open(int index, float k) {
  TruePositionRun run{ProgTbxMeas_OpenFrame(index, k), {}, ProgTbxMeas_StageTravel()};
  run.t = ProgTbxMeas_TruePositionSettings(run.frame.step->settings.meas);
  return run;
}

// The whole main image is the rectangle the data group keeps.
void WholeImageRoi(MeasFrame& frame) {
  int status = 0;
  const int w = NXR_GetImageWidth(frame.main, &status), h = NXR_GetImageHeight(frame.main, &status);
  frame.lastRoi = PixelRoi{0, h - 1, w - 1, 0};
}

// A cylindrical feature passes within the whole tolerance, a non-circular
// one within half of it (its band's half-width).
int Report(TruePositionRun& run, float value, bool half) {
  MeasFrame& frame = run.frame;
  WholeImageRoi(frame);
  std::string verdict;
  const int pass =
      !half ? ProgTbxMeas_FormatPassFailAtMost(App_MainWindow(), frame.program, value, kMeasLength, run.t.tolerance,
                                             &verdict)
          : ProgTbxMeas_FormatPassFailAtMostHalf(App_MainWindow(), frame.program, value, kMeasLength,
                                                 run.t.tolerance, &verdict);
  return ProgTbxMeas_ReportVerdict(frame, kResultName, value, kMeasLength, pass,
                                   MeasGroupLimits{0, 0, run.t.tolerance * (half ? 0.5f : 1.0f) * frame.k});
}

// The drawing that leaves the verdict alone.
void DrawLine(MeasFrame& frame, NormalFormLine line) {
  ProgTbxMeas_ReportStatus(NXR_MeasurementDrawLineAcrossEntireImage(frame.main, line), "Error drawing line.");
}
void DrawSegment(MeasFrame& frame, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, a, b),
                           "Error drawing line between the two points for the Measurement operation.");
}

}  // namespace

int ProgTbxMeas_TruePosition(int index, float k) {
  const int kind = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.meas.truePositionSetting1;
  return kind == 0 ? ProgTbxMeas_TruePositionCylindrical(index, k) : ProgTbxMeas_TruePositionNonCircular(index, k);
}

int ProgTbxMeas_TruePositionCylindrical(int index, float k) {
  TruePositionRun run = Open(index, k);
  MeasFrame& frame = run.frame;
  const MeasTruePosition& t = run.t;
  const float sx = run.travel.scaleX, sy = run.travel.scaleY, d = (sx + sy) / 2;
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());

  int nominalDefined = 0, actualDefined = 0;
  NXR_POINT_2Df n;
  if (t.coordinates == 0) {
    const NXR_POINT_2Df o = ProgTbxMeas_DatumPoint(run.travel, t.originDatum, &nominalDefined);
    n = {o.x + Pixels(t.basicX, sx), o.y + Pixels(t.basicY, sy)};
  } else {
    const NXR_POINT_2Df c = ProgTbxMeas_DatumPoint(run.travel, t.centreDatum, &nominalDefined);
    const float r = Pixels(t.radius, d);
    n = {c.x + Pixels(t.centreOffsetX, sx) + std::cos(t.angle) * r,
         c.y + Pixels(t.centreOffsetY, sy) + std::sin(t.angle) * r};
  }
  const NXR_POINT_2Df a = ProgTbxMeas_DatumPoint(run.travel, t.actualDatum, &actualDefined);

  float value;
  if (nominalDefined && actualDefined) {
    const float ex = f * sx * (a.x - n.x), ey = f * sy * (a.y - n.y);
    value = 2 * std::sqrt(ex * ex + ey * ey);
  } else {
    frame.failed = 1;
    value = ProgTbxMeas_UndefinedValue();
  }

  if (frame.display) {
    ProgTbxMeas_ReportStatus(NXR_CopyImage(frame.main, frame.program), "Error copying image data.");
    ProgTbxMeas_DrawPoint(frame, n);
    ProgTbxMeas_DrawPoint(frame, a);
    if (Usable(d))
      ProgTbxMeas_ReportStatus(NXR_DrawCircle(frame.main, n, t.tolerance * 0.5f / d), "Error drawing the circle.");
    ProgTbxMeas_ShowMainImage();
  }
  // The nominal point is kept for later steps whether or not it could be judged.
  if (t.saveAsDatum == 1) ProgTbxMeas_SaveDatum(t.datumToSave, n);
  return Report(run, value, false);
}

int ProgTbxMeas_TruePositionNonCircular(int index, float k) {
  TruePositionRun run = Open(index, k);
  MeasFrame& frame = run.frame;
  const MeasTruePosition& t = run.t;
  const float sx = run.travel.scaleX, sy = run.travel.scaleY;
  int allDefined = 1;
  // A datum the line or a point rests on; an undefined one fails the step.
  auto datum = [&](int number, bool reported) {
    int defined = 0;
    const NXR_POINT_2Df p = ProgTbxMeas_DatumPoint(run.travel, number, &defined);
    if (!defined) {
      allDefined = 0;
      if (reported) ProgTbxMeas_Fail(frame, "Datum is not defined.");
      else frame.failed = 1;
    }
    return p;
  };
  auto line = [&](NormalFormLine l, int status) {
    ProgTbxMeas_Check(frame, status, "Error computing line passing through points.");
    return l;
  };

  if (frame.display) ProgTbxMeas_CopyProgramImage(frame);
  // The nominal line and its construction point.
  NXR_POINT_2Df c;
  NormalFormLine nominal{};
  int status = 0;
  if (t.coordinates == 0) {
    const NXR_POINT_2Df a1 = datum(t.lineDatum1, true), a2 = datum(t.lineDatum2, true);
    const NormalFormLine reference =
        line(NXR_MeasurementComputeParamsOfLineThroughTwoPoints(frame.program, a1, a2, &status), status);
    // The offset turns away from smaller x; off a horizontal line it goes up.
    const float phi = std::atan2(a2.y - a1.y, a2.x - a1.x);
    const double psi = phi > 0 ? phi - std::numbers::pi / 2 : phi + std::numbers::pi / 2;
    c = {a1.x + static_cast<float>(std::cos(psi) * Pixels(t.lineOffset, sx)),
         a1.y + static_cast<float>(std::sin(psi) * Pixels(t.lineOffset, sy))};
    status = 0;
    nominal = line(NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(frame.program, c,
                                                                                           reference, &status),
                   status);
  } else {
    const NXR_POINT_2Df centre = datum(t.lineCentreDatum, false);
    c = {centre.x + Pixels(t.lineOffsetX, sx), centre.y + Pixels(t.lineOffsetY, sy)};
    nominal = line(NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(frame.program, c, t.lineAngle, &status),
                   status);
  }

  // The tolerance band is only shown.
  if (frame.display) {
    const double half = t.tolerance * 0.5;
    const double theta = nominal.angle;
    const float bx = static_cast<float>(std::cos(theta) * Pixels(static_cast<float>(half), sx));
    const float by = static_cast<float>(std::sin(theta) * Pixels(static_cast<float>(half), sy));
    for (const NXR_POINT_2Df p : {NXR_POINT_2Df{c.x + bx, c.y + by}, NXR_POINT_2Df{c.x - bx, c.y - by}}) {
      status = 0;
      const NormalFormLine band =
          NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(frame.program, p, nominal, &status);
      if (status != 0) ProgTbxMeas_ReportStatus(status, "Error computing line passing through points.");
      else DrawLine(frame, band);
    }
  }

  // The actual points: one, two, or the midpoints of two pairs of four.
  const int count = std::max(1, ProgTbxMeas_TruePositionPointCount(t.actualDefinition));
  NXR_POINT_2Df q[4]{};
  for (int i = 0; i < count; ++i) q[i] = datum(t.pointDatums[static_cast<size_t>(i)], true);
  NXR_POINT_2Df judged[2] = {q[0], q[1]};
  int judgedCount = count == 1 ? 1 : 2;
  if (count == 4) {
    judged[0] = {(q[0].x + q[1].x) / 2, (q[0].y + q[1].y) / 2};
    judged[1] = {(q[2].x + q[3].x) / 2, (q[2].y + q[3].y) / 2};
  }
  float distance = 0;
  for (int i = 0; i < judgedCount; ++i) {
    status = 0;
    const float di = NXR_MeasurementComputeShortestLineToPointDistance(frame.program, nominal, judged[i], &status);
    ProgTbxMeas_Check(frame, status, "Error computing the closest point on the line.");
    distance = i == 0 ? di : std::max(distance, di);
  }

  if (frame.display) {
    for (int i = 0; i < count; ++i) ProgTbxMeas_DrawPoint(frame, q[i]);
    if (count == 4) {
      ProgTbxMeas_DrawPoint(frame, judged[0]);
      ProgTbxMeas_DrawPoint(frame, judged[1]);
    }
    if (count > 1) DrawSegment(frame, judged[0], judged[1]);
    ProgTbxMeas_ShowMainImage();
  }
  return Report(run, allDefined ? distance : ProgTbxMeas_UndefinedValue(), true);
}

}  // namespace app
