// Codes 8-12: a cable cut across with one layer of insulation around its
// strands. The insulator is the largest object between the step's limits in
// ROI #1; its inner perimeter presses on the strands, and the N thinnest
// places of its wall, one per strand, give the inside diameter and the
// thicknesses; samples of its outer perimeter give the outside diameter.
#include <vector>

#include "common/session.h"
#include "measstep/cable_sections.h"
#include "measstep/tools.h"
#include "nxr/blob.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr const char* kRingMissing = "Error getting the cable insulator's inner and outer perimeters.\nPerimeters not found.";
constexpr const char* kOuterMissing =
    "Error getting the cable insulator's outer perimeter\n(i.e. the outer perimeter of the largest Counting & Sizing "
    "object).\nNo perimeter found.";
constexpr const char* kTransformText =
    "Error transforming a linear distance expressed in pixels into the current measurement units";
constexpr const char* kThicknessText = "Error computing insulator thickness.";
constexpr const char* kMinimumLineText = "Error drawing minimum thickness line.";
constexpr const char* kCentroidText = "Error drawing the centroid position of the cable insulator.";
constexpr const char* kInnerDrawText = "Error drawing the cable insulator's inner perimeter.";
constexpr const char* kOuterDrawText =
    "Error drawing the cable insulator's outer perimeter\n(i.e. the outer perimeter of the largest Counting & Sizing "
    "object).";

// The insulator after thresholding: the object of largest area, the
// lowest-numbered of equal ones; -1 when the run ends (reported).
int FindInsulator(MeasFrame& frame, float* area) {
  const int objects = ProgTbxMeas_CableThreshold(frame);
  if (objects < 1) return -1;
  int insulator = 0;
  *area = ProgTbxMeas_CableObjectArea(frame, 0);
  for (int i = 1; i < objects; ++i) {
    const float a = ProgTbxMeas_CableObjectArea(frame, i);
    if (a > *area) insulator = i, *area = a;
  }
  return insulator;
}

// The insulator's wall with one place per strand: index into the inner
// perimeter, -1 for a strand whose sector held no pixel.
struct Insulator {
  CableWall wall;
  std::vector<int> strands;
};

// Perimeters, nearest pixels, centroid and strand places of codes 8, 10 and
// 11, with the marks that come with them: the inner perimeter (and the outer
// one for code 10), the global-minimum line, the centroid (not for code 10,
// which marks its circle's centre instead) and the line of every strand. A
// ring without two perimeters ends the run (false); a wall whose lists could
// not be read leaves `wall.valid` false.
bool MeasureWall(MeasFrame& frame, int object, int code, Insulator& in) {
  CableWall& wall = in.wall;
  wall.object = object;
  wall.perimeters = ProgTbxMeas_CableRingPerimeters(frame, object, false);
  if (wall.perimeters.count < 2) {
    ProgTbxMeas_Fail(frame, kRingMissing);
    return false;
  }
  ProgTbxMeas_ReadCableWall(frame, wall);
  if (frame.display) {
    ProgTbxMeas_CableDrawPerimeter(frame, object, wall.perimeters.inner, kInnerDrawText);
    if (code == 10) ProgTbxMeas_CableDrawPerimeter(frame, object, wall.perimeters.outer, kOuterDrawText);
  }
  if (!wall.valid) return true;
  const auto at = [&](const CablePixels& list, int i) { return list[static_cast<size_t>(i)]; };
  if (frame.display)
    ProgTbxMeas_CableDrawLine(frame, at(wall.inner, wall.nearest.minInner), at(wall.outer, wall.nearest.minOuter),
                              kMinimumLineText);
  ProgTbxMeas_ReadCableCentroid(frame, wall);
  if (frame.display && code != 10) ProgTbxMeas_CableDrawPlus(frame, wall.centroid, kCentroidText);
  const int strands = ProgTbxMeas_CableStrandCount(frame.step->settings.meas.numberOuterStrands);
  in.strands = ProgTbxMeas_CableStrandPixels(
      frame, wall, ProgTbxMeas_CableDirection(wall, at(wall.inner, wall.nearest.minInner)), strands);
  if (frame.display)
    for (size_t j = 1; j < in.strands.size(); ++j)
      if (const int i = in.strands[j]; i >= 0)
        ProgTbxMeas_CableDrawLine(frame, at(wall.inner, i), at(wall.outer, wall.nearest.outer[static_cast<size_t>(i)]),
                                  kMinimumLineText);
  return true;
}

// The places of the strands that have one.
CablePixels StrandPoints(const Insulator& in) {
  CablePixels points;
  for (int i : in.strands)
    if (i >= 0) points.push_back(in.wall.inner[static_cast<size_t>(i)]);
  return points;
}

// Circle A of codes 8 and 10: through the strand places.
bool InsideCircle(MeasFrame& frame, const Insulator& in, CircleRecord* circle) {
  return in.wall.valid && ProgTbxMeas_CableFitCircle(frame, StrandPoints(in), circle);
}

// Circle B of codes 9 and 10: through samples of the outer perimeter, each
// marked, the circle drawn whether or not the step displays its result.
bool OutsideCircle(MeasFrame& frame, const CablePixels& outer, CircleRecord* circle) {
  bool tooFew = false;
  const std::vector<int> positions = ProgTbxMeas_CableSamplePositions(static_cast<int>(outer.size()), &tooFew);
  if (tooFew) ProgTbx_ReportStepError("Error: there are too few pixels on the insulator's outer perimeter.");
  CablePixels samples;
  for (int p : positions) samples.push_back(outer[static_cast<size_t>(p)]);
  for (const NXR_POINT_2Df& s : samples)
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawPointMarker(frame.main, s), "Error drawing point marker.");
  if (!ProgTbxMeas_CableFitCircle(frame, samples, circle)) return false;
  ProgTbxMeas_CableDrawCircle(frame, *circle);
  return true;
}

int Finish(MeasFrame& frame, const char* resultName, float value, int valueKind) {
  if (frame.display) ProgTbxMeas_ShowMainImage();
  const StepMeasSettings& m = frame.step->settings.meas;
  // Judged as a length, so that an area's limits are those the sheet stored.
  const int pass = ProgTbxMeas_FormatPassFail(App_MainWindow(), frame.program, value, kMeasLength,
                                              MeasLimits{m.minimumValue, m.maximumValue}, nullptr);
  const MeasGroupLimits group{m.nominalValue * frame.k, m.minimumValue * frame.k, m.maximumValue * frame.k};
  return ProgTbxMeas_ReportValue(frame, resultName, MeasReport{value, valueKind, pass, pass, group});
}

int InsideDiameter(MeasFrame& frame, int object) {
  Insulator in;
  if (!MeasureWall(frame, object, 8, in)) return 0;
  float value = ProgTbxMeas_UndefinedValue();
  CircleRecord circle{};
  if (InsideCircle(frame, in, &circle)) {
    float radius = 0;
    if (ProgTbxMeas_CableToUnits(frame, circle.radius - 2, kTransformText, &radius)) value = 2 * radius;
    if (frame.display) ProgTbxMeas_CableDrawCircle(frame, circle);
  }
  return Finish(frame, "Cable inside diameter", value, kKindLength);
}

int OutsideDiameter(MeasFrame& frame, int object) {
  CableRingPerimeters ring = ProgTbxMeas_CableRingPerimeters(frame, object, true);
  if (ring.count < 2) {  // a disc without a hole is no insulator
    ProgTbxMeas_Fail(frame, kOuterMissing);
    return 0;
  }
  if (frame.display) ProgTbxMeas_CableDrawPerimeter(frame, object, ring.outer, kOuterDrawText);
  float value = ProgTbxMeas_UndefinedValue();
  CablePixels outer;
  CircleRecord circle{};
  if (ProgTbxMeas_CablePerimeterPixels(frame, object, ring.outer, kCableOuterTexts, &outer) &&
      OutsideCircle(frame, outer, &circle)) {
    float radius = 0;
    if (ProgTbxMeas_CableToUnits(frame, circle.radius, kTransformText, &radius)) value = 2 * radius;
  }
  return Finish(frame, "Cable outside diameter", value, kKindLength);
}

int Concentricity(MeasFrame& frame, int object) {
  Insulator in;
  if (!MeasureWall(frame, object, 10, in)) return 0;
  CircleRecord inside{}, outside{};
  const bool a = InsideCircle(frame, in, &inside);
  if (a && frame.display) {
    ProgTbxMeas_CableDrawCircle(frame, inside);
    ProgTbxMeas_CableDrawPlus(frame, {inside.centerX, inside.centerY}, kCentroidText);
  }
  const bool b = in.wall.valid && OutsideCircle(frame, in.wall.outer, &outside);
  if (b && frame.display)
    ProgTbxMeas_CableDrawPlus(frame, {outside.centerX, outside.centerY},
                              "Error drawing the centroid position of the cable insulator's outer diameter.");
  float value = ProgTbxMeas_UndefinedValue();
  if (a && b) {
    int status = 0;
    const float d = NXR_MeasurementPointToPointDistance(frame.program, {inside.centerX, inside.centerY},
                                                        {outside.centerX, outside.centerY}, &status);
    if (ProgTbxMeas_Check(frame, status, kThicknessText)) value = d;
  }
  return Finish(frame, "Cable insulator ID/OD concentricity", value, kKindLength);
}

int Thicknesses(MeasFrame& frame, int object) {
  Insulator in;
  if (!MeasureWall(frame, object, 11, in)) return 0;
  const int strands = ProgTbxMeas_CableStrandCount(frame.step->settings.meas.numberOuterStrands);
  std::vector<CableStrandValue> values(static_cast<size_t>(strands));
  for (size_t j = 0; j < in.strands.size() && in.wall.valid; ++j) {
    const int i = in.strands[j];
    if (i < 0) continue;
    const NXR_POINT_2Df p = in.wall.inner[static_cast<size_t>(i)];
    const NXR_POINT_2Df o = in.wall.outer[static_cast<size_t>(in.wall.nearest.outer[static_cast<size_t>(i)])];
    values[j].defined = ProgTbxMeas_CableToUnits(frame, ProgTbxMeas_CableThicknessPixels(p, o), kThicknessText,
                                                 &values[j].value);
  }
  if (frame.display) ProgTbxMeas_ShowMainImage();
  return ProgTbxMeas_ReportCableStrands(frame, "Cable insulator thickness", values, true);
}

int Area(MeasFrame& frame, int object, float area) {
  if (frame.display)
    ProgTbxMeas_ReportStatus(NXR_BlobAnalysisDrawObjectIndirect(frame.program, frame.main, object, 0),
                             "Error drawing the cable insulator (i.e. the largest Counting & Sizing object).");
  return Finish(frame, "Insulator area", area, kKindArea);
}

int SingleLayer(int index, float k, int code) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  float area = 0;
  const int insulator = FindInsulator(frame, &area);
  if (insulator < 0) return 0;
  switch (code) {
    case 8: return InsideDiameter(frame, insulator);
    case 9: return OutsideDiameter(frame, insulator);
    case 10: return Concentricity(frame, insulator);
    case 11: return Thicknesses(frame, insulator);
    default: return Area(frame, insulator, area);
  }
}

}  // namespace

int ProgTbxMeas_CableInsideDiameter(int index, float k) { return SingleLayer(index, k, 8); }
int ProgTbxMeas_CableOutsideDiameter(int index, float k) { return SingleLayer(index, k, 9); }
int ProgTbxMeas_CableConcentricity(int index, float k) { return SingleLayer(index, k, 10); }
int ProgTbxMeas_CableInsulatorThicknesses(int index, float k) { return SingleLayer(index, k, 11); }
int ProgTbxMeas_CableInsulatorArea(int index, float k) { return SingleLayer(index, k, 12); }

}  // namespace app
