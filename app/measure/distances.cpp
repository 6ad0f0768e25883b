// Point, distance and angle measurements and the parallelism kinds: each
// computes one value in the current units from the clicked points (stage-
// referenced) or from listed datums and saved lines.
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "motion/motion_control.h"
#include "nxr/measurement.h"
#include "settings/units.h"

namespace app {
namespace {

const MeasurementSettings& S() { return Measure_Settings(); }

constexpr float kPi = 3.1415927f, kTwoPi = 6.2831855f;

// The i-th listed datum (0-based in the list) as stored, in image pixels;
// an entry out of range or undefined reads as (0, 0).
NXR_POINT_2Df StoredDatum(const std::int32_t* list, int i) {
  // List entries are datum numbers counted from 1, whereas Measure_SaveDatum takes an index
  // counted from 0, so the datum saved at index 0 is listed as number 1.
  const DatumRecord* r = ProgTbx_DefinedDatum(list[i]);
  return r ? NXR_POINT_2Df{r->referenceX, r->referenceY} : NXR_POINT_2Df{0, 0};
}

// The General page's i-th point: the listed datum moved into the stage
// frame, or the i-th click.
NXR_POINT_2Df GeneralPoint(int i) {
  const MeasurementSettings& s = S();
  if (!s.generalDefineUsingDatums) return Measure_Point(i);
  NXR_POINT_2Df p = StoredDatum(s.generalDatums, i);
  // The stage correction takes the zero-based index, hence the minus one. It is applied to the (0,
  // 0) fallback as well.
  Measure_DatumToStage(&p, s.generalDatums[i] - 1);
  return p;
}

// Modes 60-63 use their datums as stored: no stage correction.
NXR_POINT_2Df MiscPoint(int i) {
  const MeasurementSettings& s = S();
  return s.miscDefineUsingDatums ? StoredDatum(s.miscDatums, i) : Measure_Point(i);
}

// The i-th listed saved line in the stage frame. Line numbers count from 1 like datum numbers, and
// an undefined line starts as distance 0, angle 0 before the stage correction.
NormalFormLine SavedLine(int i) {
  const int number = S().generalLines[i];
  const LineRecord* r = Measure_DefinedLine(number);
  NormalFormLine line = r ? NormalFormLine{r->distance, r->angle} : NormalFormLine{0, 0};
  Measure_LineToStage(&line, number - 1);
  return line;
}

NormalFormLine Through(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  return NXR_MeasurementComputeParamsOfLineThroughTwoPoints(App_CurrentImage(), a, b, &st);
}

float Distance(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  int st = 0;
  return NXR_MeasurementPointToPointDistance(App_CurrentImage(), a, b, &st);
}

float LineToPoint(NormalFormLine line, NXR_POINT_2Df p) {
  int st = 0;
  return NXR_MeasurementComputeShortestLineToPointDistance(App_CurrentImage(), line, p, &st);
}

// Multiplies radians into the current angle unit. Apply it last, because the half-turn and
// full-turn arithmetic in AngleRule is in radians.
float AngleFactor() { return Units_GetAngleFactor(Units_GetAngleUnit()); }

// The angle from the first line to the second as the angle settings choose.
float AngleRule(NormalFormLine first, NormalFormLine second) {
  const MeasurementSettings& s = S();
  ImageBuffer* image = App_CurrentImage();
  int st = 0;
  float a = 0;
  if (s.useAngleDirection == 1) {
    a = s.angleDirection ? NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(image, first, second, &st)
                         : NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(image, first, second, &st);
    // Adding half a turn measures to the opposite half of the line.
    if (s.angleHalfAxis == 1) a += kPi;
  } else {
    const float a0 = NXR_MeasurementComputeAngleBetweenTwoLines(image, first, second, &st);
    // Picks one of the four angles two crossing lines form, counted round the full turn. With a0 =
    // 0.5 rad, case 1 gives about 2.64, case 2 about 3.64, case 3 about 5.78, and any other
    // setting keeps 0.5.
    switch (s.angleQuadrant) {
      case 1: a = kPi - a0; break;
      case 2: a = a0 + kPi; break;
      case 3: a = kTwoPi - a0; break;
      default: a = a0; break;
    }
  }
  return a * AngleFactor();
}

// The line through p that is parallel or perpendicular to the given line; its callers then measure
// how far another point lies from it.
NormalFormLine Related(bool parallel, NormalFormLine line, NXR_POINT_2Df p) {
  int st = 0;
  return parallel ? NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(App_CurrentImage(), p,
                                                                                           line, &st)
                  : NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(App_CurrentImage(),
                                                                                                p, line, &st);
}

// Points a and b set the reference direction, c anchors the related line and d is measured against
// it. With a (0,0), b (10,0), c (0,5) and d (20,8), the parallel line is y = 5 and d is 3 pixels
// off; the perpendicular is x = 0 and d is 20 pixels off.
void RelatedDistance(float* value, bool parallel) {
  const NXR_POINT_2Df a = MiscPoint(0), b = MiscPoint(1), c = MiscPoint(2), d = MiscPoint(3);
  const NormalFormLine r = Related(parallel, Through(a, b), c);
  NXR_POINT_2Df q = d;
  // Replaces d by a point at a set distance from c along the direction from c to d, so the result
  // does not depend on how far away d was picked. With c (0,0), d (30,40) and a distance of 100
  // pixels, q becomes (60,80).
  if (S().useProjectedPointMethod == 1) {
    int st = 0;
    // The linear factor brings the setting into current units, which this call expects; the points
    // are in pixels, so the distance must be too.
    const float dist = NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(
        App_CurrentImage(), S().projectedPointDistance * Units_GetLinearFactor(Units_GetLinearUnit()), &st);
    if (std::fabs(d.x - c.x) > 1e-10f || std::fabs(d.y - c.y) > 1e-10f) {
      const float phi = std::atan2(d.y - c.y, d.x - c.x);
      q = {c.x + dist * std::cos(phi), c.y + dist * std::sin(phi)};
    } else {
      // Coinciding points give no direction to project along. Using c, which lies on the related
      // line, yields a distance of zero.
      q = c;
    }
  }
  *value = LineToPoint(r, q);
}

// Like RelatedDistance, but the anchor and the measured point are the midpoints of points 2-3 and
// 4-5; the projected-point setting is not applied.
void MidlineDistance(float* value, bool parallel) {
  NXR_POINT_2Df p[6];
  for (int i = 0; i < 6; ++i) p[i] = MiscPoint(i);
  const NXR_POINT_2Df m1{(p[2].x + p[3].x) * 0.5f, (p[2].y + p[3].y) * 0.5f};
  const NXR_POINT_2Df m2{(p[4].x + p[5].x) * 0.5f, (p[4].y + p[5].y) * 0.5f};
  *value = LineToPoint(Related(parallel, Through(p[0], p[1]), m1), m2);
}

}  // namespace

// Succeeds if the image already has the structure or it can be created; a failed presence query
// also leads to creation. The user is told only when creation fails.
bool Measure_EnsureStructure(ImageBuffer* image) {
  int st = 0;
  if (NXR_MeasurementIsStructurePresent(image, &st) == 1 && st == 0) return true;
  if (NXR_MeasurementCreateStructure(image) == 0) return true;
  App_MessageBox(App_MainWindow(), "Error creating measurement structure.", "ERROR!", 0);
  return false;
}

void Measure_PointToPointDistance(float* value) { *value = Distance(GeneralPoint(0), GeneralPoint(1)); }

// Gives b the y of a, so only the x offset counts: (2,3) and (12,9) are measured as (2,3) to
// (12,3).
void Measure_HorizontalDistance(float* value) {
  const NXR_POINT_2Df a = GeneralPoint(0), b = GeneralPoint(1);
  *value = Distance(a, {b.x, a.y});
}

void Measure_VerticalDistance(float* value) {
  const NXR_POINT_2Df a = GeneralPoint(0), b = GeneralPoint(1);
  *value = Distance(a, {a.x, b.y});
}

// The third point stands for the second line, which is taken to be parallel to the line through
// the first two.
void Measure_ParallelLinesDistance(float* value) {
  *value = LineToPoint(Through(GeneralPoint(0), GeneralPoint(1)), GeneralPoint(2));
}

// Bypasses AngleRule, so the direction and quadrant settings have no effect here.
void Measure_ThreePointAngle(float* value) {
  int st = 0;
  const float a = NXR_MeasurementComputeAngleDefinedByThreePoints(App_CurrentImage(), GeneralPoint(0),
                                                                  GeneralPoint(1), GeneralPoint(2), &st);
  *value = a * AngleFactor();
}

void Measure_FourPointAngle(float* value) {
  const MeasurementSettings& s = S();
  NormalFormLine first, second;
  // Datums take precedence: saved lines are used only when the datum option is off.
  if (!s.generalDefineUsingDatums && s.generalDefineUsingLines) {
    first = SavedLine(0);
    second = SavedLine(1);
  } else {
    first = Through(GeneralPoint(0), GeneralPoint(1));
    second = Through(GeneralPoint(2), GeneralPoint(3));
  }
  *value = AngleRule(first, second);
}

void Measure_TwoPointAngle(float* value) {
  const MeasurementSettings& s = S();
  const NormalFormLine measured = !s.generalDefineUsingDatums && s.generalDefineUsingLines
                                      ? SavedLine(0)
                                      : Through(GeneralPoint(0), GeneralPoint(1));
  // The base is the horizontal axis for type 0, otherwise the vertical one; the length 10 only
  // fixes a direction. It goes first into AngleRule, so directed angles run from the axis to the
  // measured line.
  const NormalFormLine base =
      s.twoPointAngleType == 0 ? Through({0, 0}, {10, 0}) : Through({0, 0}, {0, 10});
  *value = AngleRule(base, measured);
}

// This and the three kinds below report a distance, not an angle.
void Measure_Parallelism(float* value) { RelatedDistance(value, true); }
void Measure_Perpendicularity(float* value) { RelatedDistance(value, false); }
void Measure_MidlineParallelism(float* value) { MidlineDistance(value, true); }
void Measure_MidlinePerpendicularity(float* value) { MidlineDistance(value, false); }

// Stores a stage-frame point under a zero-based index, overwriting what was there. Returns 0 and
// changes nothing if the index is out of range, otherwise 1.
int Measure_SaveDatum(int index, NXR_POINT_2Df point) {
  if (index < 0 || index >= kDatumCount) return 0;
  // Records hold image pixels, and GeneralPoint applies the stage correction on reading; storing
  // the stage-frame point would correct it twice.
  Measure_StagePointToImage(&point);
  DatumTable& table = ProgTbx_Datums();
  DatumRecord& r = table.records[index];
  r = DatumRecord{};
  r.referenceX = r.currentX = point.x;
  r.referenceY = r.currentY = point.y;
  const float k = Units_GetLinearFactor(Units_GetLinearUnit());
  const float* axes = MotionControl_GetAxisPositions();
  // Dividing by the linear factor takes the current unit out of the axis positions, so a later
  // change of unit does not alter what the record means.
  for (int i = 0; i < kStageAxisCount; ++i) r.referenceStage[i] = r.currentStage[i] = axes[i] / k;
  table.defined[index] = 1;
  return 1;
}

}  // namespace app
