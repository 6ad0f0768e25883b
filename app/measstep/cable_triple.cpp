// Codes 21-27: a cable cut across with three layers around its strands: the
// conductor shield and the insulation shield between the step's limits, the
// primary insulation between them brighter than the upper limit. The
// largest object is the insulation shield, the next the conductor shield
// (one object alone serves as both). One place per strand on the conductor
// shield's thinnest wall; four tools cast a ray outward through each place
// and read where it crosses the layers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "measstep/cable_sections.h"
#include "measstep/fields.h"
#include "measstep/tools.h"
#include "nxr/blob.h"
#include "nxr/grayscale.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Used for both shields, so the message does not tell which of the two lacked its second
// perimeter.
constexpr const char* kRingMissing = "Error getting the cable insulator's inner and outer perimeters.\nPerimeters not found.";
constexpr const char* kCentroidText = "Error drawing the centroid position of the cable insulator.";
constexpr const char* kMinimumLineText = "Error drawing minimum thickness line.";
// Also the conversion error text for the diameters of codes 25 to 27, not just for thicknesses.
constexpr const char* kThicknessText = "Error computing insulator thickness.";

// These codes also need the insulation shield's perimeters. The other three work on the conductor
// shield alone, so a missing ring in the insulation shield does not end their run.
bool Rays(int code) { return code == 21 || code == 22 || code == 24 || code == 25; }

struct Shields {
  // Both start at object 0, which is what makes a single object serve as both shields.
  int insulation = 0, conductor = 0;
};

// The largest object and the next, by strictly larger areas; a single
// object is both.
Shields TwoLargest(MeasFrame& frame, int objects) {
  Shields s;
  // Needs at least one object. Because second starts at 0, an object whose area is 0, also after a
  // failed read, is not taken as the conductor shield.
  float largest = ProgTbxMeas_CableObjectArea(frame, 0), second = 0;
  for (int i = 1; i < objects; ++i) {
    const float a = ProgTbxMeas_CableObjectArea(frame, i);
    if (a > largest) {
      // The displaced object moves down before it is overwritten. Areas 500, 900, 700 first give
      // insulation 1 and conductor 0, then 700 beats 500 and conductor becomes 2. With two equal
      // areas, object 0 stays the insulation shield and object 1 becomes the conductor shield.
      s.conductor = s.insulation, second = largest;
      s.insulation = i, largest = a;
    } else if (a > second) {
      s.conductor = i, second = a;
    }
  }
  return s;
}

// The insulation shield's lists a code reads.
struct InsulationShield {
  CableRingPerimeters perimeters;
  CablePixels inner, outer;
  // Starts true and is cleared by a failed read. A list that the code does not need stays empty
  // without making the shield invalid.
  bool valid = true;
};

// The perimeters must have been chosen before this call. Code 21 measures across the shield and
// needs both lists, codes 22 and 25 need the inner one and code 24 the outer one.
void ReadInsulationShield(MeasFrame& frame, int code, int object, InsulationShield& shield) {
  const char* innerPixels = code == 25 ? "Error getting the inner perimeter's list of pixels."
                                       : "Error getting the pixels on the insulation shield's inner perimeter.";
  if (code == 21 || code == 22 || code == 25)
    shield.valid = ProgTbxMeas_CablePerimeterPixels(
        frame, object, shield.perimeters.inner,
        {"Error getting the number of pixels on the insulation shield inner perimeter.", innerPixels}, &shield.inner);
  // After a failed inner list the outer one is not tried, so one failure is not followed by a
  // second report.
  if (shield.valid && (code == 21 || code == 24))
    shield.valid = ProgTbxMeas_CablePerimeterPixels(
        frame, object, shield.perimeters.outer,
        {"Error getting the number of pixels on the insulation shield's outer perimeter.",
         "Error getting the pixels on the insulation shield's outer perimeter."},
        &shield.outer);
}

// The luminance of the program image inside the blob ROI, 0 elsewhere; one
// value per pixel, row y at y x width. Empty (reported) when it could not be
// made.
std::vector<float> LuminancePlane(MeasFrame& frame) {
  ImageBuffer* image = frame.program;
  int status = 0;
  // Held in 64 bits so that the product w * h below is not computed in int, where a large image
  // could overflow.
  const std::int64_t w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
  std::vector<float> plane;
  try {
    // An unusable size takes the same path as a failed allocation: one report and an empty plane.
    if (w < 1 || h < 1) throw std::bad_alloc();
    plane.assign(static_cast<size_t>(w * h), 0.0f);
  } catch (const std::bad_alloc&) {
    ProgTbxMeas_Fail(frame, "Memory Allocation Error.");
    return {};
  }
  // This is the ROI that ProgTbxMeas_CableThreshold set, so thresholding must have run before. If
  // it cannot be read, the vector is not computed.
  ROI r = NXR_BlobAnalysisGetROI(image, &status);
  if (status != 0 || NXR_ComputeGrayscaleVariableVectorRef(image, 3, plane.data(), &r) != 0) {
    ProgTbxMeas_Fail(frame, "Error computing grayscale variable vector.");
    return {};
  }
  return plane;
}

const char* ResultName(int code) {
  switch (code) {
    case 21: return "Insulation shield thickness";
    case 22: return "Primary insulation thickness";
    case 23: return "Conductor shield thickness";
    case 24: return "Overall OD";
    case 25: return "Primary insulation OD";
    case 26: return "Conductor shield OD";
    default: return "Conductor shield ID";
  }
}

// The strand places on the conductor shield: inner pixels (codes 23, 27) or
// their nearest outer pixels, the sectors placed around the direction of
// the global minimum's inner pixel (codes 23, 26, 27) or outer pixel.
struct Strands {
  // Entry j of both lists belongs to strand j. Where chosen holds -1 the point is only the filler
  // {0, 0}, so Placed must be asked before a point is used.
  std::vector<int> chosen;  // inner-pixel index per strand, -1 where none
  std::vector<NXR_POINT_2Df> points;
};

Strands PlaceStrands(MeasFrame& frame, int code, const CableWall& wall, int strands) {
  Strands s;
  // Both lists get their full length before the wall is tested. An invalid wall thus yields
  // strands that are all unplaced, and later loops over j stay within range.
  s.points.assign(static_cast<size_t>(strands), NXR_POINT_2Df{});
  s.chosen.assign(static_cast<size_t>(strands), -1);
  if (!wall.valid) return s;
  const bool innerPoints = code == 23 || code == 27;
  // Code 26 is the mixed case: its sectors are placed by the inner pixel of the global minimum,
  // but its points are taken from the outer perimeter.
  const NXR_POINT_2Df reference = code == 26 || innerPoints
                                      ? wall.inner[static_cast<size_t>(wall.nearest.minInner)]
                                      : wall.outer[static_cast<size_t>(wall.nearest.minOuter)];
  s.chosen = ProgTbxMeas_CableStrandPixels(frame, wall, ProgTbxMeas_CableDirection(wall, reference), strands);
  for (size_t j = 0; j < s.chosen.size(); ++j) {
    const int i = s.chosen[j];
    if (i < 0) continue;
    // The chosen number stays an inner-pixel index even when the point is an outer pixel, so
    // NearestOuter can be used with it for every code.
    s.points[j] = innerPoints ? wall.inner[static_cast<size_t>(i)]
                              : wall.outer[static_cast<size_t>(wall.nearest.outer[static_cast<size_t>(i)])];
  }
  return s;
}

// The strand lists, values, rayPoints and hit are parallel, indexed by strand. TripleLayer sizes
// them before a measuring function writes to them by index.
struct TripleRun {
  MeasFrame frame;
  int code = 0;
  CableWall wall;               // the conductor shield
  InsulationShield insulation;  // the lists the code reads
  int insulationObject = 0;
  Strands strands;
  std::vector<CableStrandValue> values;
  std::vector<NXR_POINT_2Df> rayPoints;  // P of codes 24 and 25
  // 1 where the ray gave a point; elsewhere rayPoints holds {0, 0}, which must stay out of the
  // circle.
  std::vector<char> hit;
};

bool Placed(const TripleRun& r, size_t j) { return r.strands.chosen[j] >= 0; }
// Needs the inner-pixel index of a placed strand; -1 converted to size_t would index far outside
// the list.
NXR_POINT_2Df NearestOuter(const CableWall& wall, int i) {
  return wall.outer[static_cast<size_t>(wall.nearest.outer[static_cast<size_t>(i)])];
}

// The marks that come before the values: the centroid (codes 21, 22, 24),
// the conductor shield with its thinnest places (23), the strand places (26, 27).
void DrawPlaces(TripleRun& r) {
  MeasFrame& f = r.frame;
  const CableWall& w = r.wall;
  // The global-minimum indexes below can be used only with a valid wall, so this test has to come
  // first.
  if (!f.display || !w.valid) return;
  const NXR_POINT_2Df minInner = w.inner[static_cast<size_t>(w.nearest.minInner)];
  const NXR_POINT_2Df minOuter = w.outer[static_cast<size_t>(w.nearest.minOuter)];
  switch (r.code) {
    // Code 25 has no case here: TripleLayer marks its centroid after drawing the circle.
    case 21: case 22: case 24: ProgTbxMeas_CableDrawPlus(f, w.centroid, kCentroidText); return;
    case 23:
      ProgTbxMeas_CableDrawPerimeter(f, w.object, w.perimeters.outer,
                                     "Error drawing the cable conductor shield's outer perimeter.");
      ProgTbxMeas_CableDrawPerimeter(f, w.object, w.perimeters.inner, "Error drawing the cable insulator's inner perimeter.");
      ProgTbxMeas_CableDrawLine(f, minInner, minOuter, kMinimumLineText);
      ProgTbxMeas_CableDrawPlus(f, w.centroid, kCentroidText);
      // Starts at 1 because the line for the global minimum, drawn above, already marks strand 0.
      for (size_t j = 1; j < r.strands.chosen.size(); ++j)
        if (Placed(r, j)) ProgTbxMeas_CableDrawLine(f, r.strands.points[j], NearestOuter(w, r.strands.chosen[j]), kMinimumLineText);
      return;
    case 26: case 27:
      if (r.code == 26 && Placed(r, 0))
        ProgTbxMeas_CableDrawPlus(f, r.strands.points[0],
                                  "Error drawing the position on the cable's conductor shield outer diameter.");
      if (r.code == 27) ProgTbxMeas_CableDrawLine(f, minInner, minOuter, kMinimumLineText);
      ProgTbxMeas_CableDrawPlus(f, w.centroid, kCentroidText);
      for (size_t j = 1; j < r.strands.chosen.size(); ++j)
        if (Placed(r, j))
          ProgTbxMeas_CableDrawPlus(f, r.strands.points[j],
                                    r.code == 26 ? "Error drawing the position on the cable's insulator shield outer diameter."
                                                 : "Error drawing the position on the cable's insulator shield inner diameter.");
      return;
    default: return;
  }
}

// One ray per placed strand (codes 21, 22, 24, 25): the thicknesses of
// codes 21 and 22, the points P of codes 24 and 25, with their marks.
void CastRays(TripleRun& r) {
  MeasFrame& f = r.frame;
  const std::vector<float> plane = LuminancePlane(f);
  // The failure is already reported. Values stay undefined, so the strands of codes 21 and 22
  // report a fail; codes 24 and 25 reach Diameters without points, and their fit fails too.
  if (plane.empty()) return;
  int status = 0;
  const StepMeasSettings& m = f.step->settings.meas;
  const PixelRoi roi = ProgTbxMeas_Roi(m, 0);
  // The scene borrows the plane and the perimeter lists by pointer, so they must outlive the loop
  // and keep their storage while it runs.
  CableRayScene scene;
  scene.code = r.code;
  scene.plane = plane.data();
  scene.width = NXR_GetImageWidth(f.program, &status);
  scene.height = NXR_GetImageHeight(f.program, &status);
  scene.roi = ROI{roi.left, roi.top, roi.right, roi.bottom};
  scene.upper = static_cast<float>(m.cableUpperThreshold);
  scene.centre = r.wall.centroid;
  // A null pointer stands for a list that this code did not read: the outer one for codes 22 and
  // 25, the inner one for code 24.
  scene.shieldInner = r.insulation.inner.empty() ? nullptr : &r.insulation.inner;
  scene.shieldOuter = r.insulation.outer.empty() ? nullptr : &r.insulation.outer;
  const bool display = f.display == 1;
  for (size_t j = 0; j < r.strands.chosen.size(); ++j) {
    if (!Placed(r, j)) continue;
    const CableRayPoints ray = ProgTbxMeas_CableCastRay(scene, r.strands.points[j]);
    if (r.code == 21 || r.code == 22) {
      // Drawn ahead of this strand's line, so the line lands on top of the perimeters. They appear
      // even when the ray yields no thickness.
      if (display && r.code == 21) {
        ProgTbxMeas_CableDrawPerimeter(f, r.insulationObject, r.insulation.perimeters.outer,
                                       "Error drawing the insulator shield outer perimeter.");
        ProgTbxMeas_CableDrawPerimeter(f, r.insulationObject, r.insulation.perimeters.inner,
                                       "Error drawing the insulator shield inner perimeter.");
      }
      if (!ray.a || !ray.b) continue;  // a layer the ray did not cross: no value
      if (display)
        ProgTbxMeas_CableDrawLine(f, ray.A, ray.B,
                                  r.code == 21 ? "Error drawing the line from the cable's insulator shield outer diameter to inner diameter."
                                               : "Error drawing the line from the cable's primary insulator inner diameter to outer diameter.");
      // A failed conversion leaves the strand undefined, so it is reported as a fail and the
      // remaining strands are still measured.
      r.values[j].defined =
          ProgTbxMeas_CableToUnits(f, ProgTbxMeas_CableThicknessPixels(ray.A, ray.B), kThicknessText, &r.values[j].value);
    } else if (ray.a) {
      // Codes 24 and 25 just collect the point here. The diameter has to wait for Diameters, since
      // the circle's centre depends on the points of all strands.
      r.hit[j] = 1;
      r.rayPoints[j] = ray.A;
      if (display)
        ProgTbxMeas_CableDrawPlus(f, ray.A,
                                  r.code == 24 ? "Error drawing the position on the cable's insulator shield outer diameter."
                                               : "Error drawing the position on the cable's primary insulator outer diameter.");
    }
  }
  // Unlike those of code 21, these perimeters are drawn once, after the lines, and also when no
  // ray gave a value.
  if (display && r.code == 22) {
    ProgTbxMeas_CableDrawPerimeter(f, r.wall.object, r.wall.perimeters.outer, "Error drawing the cable insulator's outer perimeter.");
    ProgTbxMeas_CableDrawPerimeter(f, r.insulationObject, r.insulation.perimeters.inner,
                                   "Error drawing the insulator shield inner perimeter.");
  }
}

// Codes 24-27: the circle through the points that were found and every
// point's diameter about it. False when no circle could be fitted.
bool Diameters(TripleRun& r, const std::vector<NXR_POINT_2Df>& points, const std::vector<char>& found,
               CircleRecord* circle) {
  CablePixels through;
  // Filler points at {0, 0} would pull the circle towards the image corner, so they are left out.
  // With fewer than three left the fit fails and every strand stays undefined.
  for (size_t j = 0; j < points.size(); ++j)
    if (found[j]) through.push_back(points[j]);
  if (!ProgTbxMeas_CableFitCircle(r.frame, through, circle)) return false;
  const char* text = r.code == 24 ? "Error computing insulator shield OD." : kThicknessText;
  const NXR_POINT_2Df centre{circle->centerX, circle->centerY};
  for (size_t j = 0; j < points.size(); ++j) {
    if (!found[j]) continue;
    float half = 0;
    // Each strand gets twice its own distance from the fitted centre, not the circle's diameter,
    // so the values show how far the shape departs from a circle. A distance that converts to 2.5
    // units gives 5.
    if (ProgTbxMeas_CableToUnits(r.frame, ProgTbxMeas_CableThicknessPixels(points[j], centre), text, &half))
      r.values[j] = CableStrandValue{2 * half, true};
  }
  return true;
}

// The conductor shield's thickness at every inner place (code 23).
void Thicknesses(TripleRun& r) {
  // For code 23 the strand points are inner pixels, so each is paired with its nearest outer
  // pixel. With an invalid wall no strand is placed and the loop leaves the values undefined,
  // which is why the caller need not test the wall.
  for (size_t j = 0; j < r.strands.chosen.size(); ++j) {
    if (!Placed(r, j)) continue;
    const float pixels = ProgTbxMeas_CableThicknessPixels(r.strands.points[j], NearestOuter(r.wall, r.strands.chosen[j]));
    r.values[j].defined = ProgTbxMeas_CableToUnits(r.frame, pixels, kThicknessText, &r.values[j].value);
  }
}

// Failures end in two ways. Without objects or without a needed ring the run returns 0 and no
// strand is reported. Later failures leave strands undefined, and the run still goes on to report
// one value per strand.
int TripleLayer(int index, float k, int code) {
  TripleRun r;
  r.frame = ProgTbxMeas_OpenFrame(index, k);
  r.code = code;
  MeasFrame& f = r.frame;
  const int objects = ProgTbxMeas_CableThreshold(f);
  if (objects < 1) return 0;
  const Shields shields = TwoLargest(f, objects);
  r.insulationObject = shields.insulation;
  if (Rays(code)) {
    r.insulation.perimeters = ProgTbxMeas_CableRingPerimeters(f, shields.insulation, false);
    if (r.insulation.perimeters.count < 2) {
      ProgTbxMeas_Fail(f, kRingMissing);
      return 0;
    }
    ReadInsulationShield(f, code, shields.insulation, r.insulation);
  }
  r.wall.object = shields.conductor;
  r.wall.perimeters = ProgTbxMeas_CableRingPerimeters(f, shields.conductor, false);
  if (r.wall.perimeters.count < 2) {
    ProgTbxMeas_Fail(f, kRingMissing);
    return 0;
  }
  ProgTbxMeas_ReadCableWall(f, r.wall);
  // Must come before PlaceStrands, which measures its sector directions from this centroid. Rays
  // and several marks use it as well.
  if (r.wall.valid) ProgTbxMeas_ReadCableCentroid(f, r.wall);

  const int strands = ProgTbxMeas_CableStrandCount(f.step->settings.meas.numberOuterStrands);
  r.strands = PlaceStrands(f, code, r.wall, strands);
  // Every strand starts undefined, so one that no later step measures is reported as a fail and
  // not as a zero length.
  r.values.assign(static_cast<size_t>(strands), CableStrandValue{});
  r.rayPoints.assign(static_cast<size_t>(strands), NXR_POINT_2Df{});
  r.hit.assign(static_cast<size_t>(strands), 0);
  DrawPlaces(r);

  CircleRecord circle{};
  bool fitted = false;
  // Rays need both the strand places and the insulation shield's lists. If they are skipped, hit
  // stays 0 throughout and codes 24 and 25 fail in the circle fit below.
  if (Rays(code) && r.wall.valid && r.insulation.valid) CastRays(r);
  if (code == 23) Thicknesses(r);
  if (code == 24 || code == 25) fitted = Diameters(r, r.rayPoints, r.hit, &circle);
  if (code == 26 || code == 27) {
    // Diameters takes char flags, so the placed strands are copied into the same form that hit has
    // for the ray codes.
    std::vector<char> placed(r.strands.chosen.size());
    for (size_t j = 0; j < placed.size(); ++j) placed[j] = Placed(r, j) ? 1 : 0;
    fitted = Diameters(r, r.strands.points, placed, &circle);
  }
  const bool display = f.display == 1;
  // The circle of code 24 is drawn after the report instead, further down. An unfitted circle is
  // not drawn for any code.
  if (display && fitted && code != 24) ProgTbxMeas_CableDrawCircle(f, circle);
  if (display && code == 25 && r.wall.valid) ProgTbxMeas_CableDrawPlus(f, r.wall.centroid, kCentroidText);

  // Not chained: a failing strand does not turn the data-group values of the strands after it into
  // fails, unlike the thickness report of the single-layer tools.
  const int verdict = ProgTbxMeas_ReportCableStrands(f, ResultName(code), r.values, false);
  if (display && fitted && code == 24) ProgTbxMeas_CableDrawCircle(f, circle);
  // Codes 21 and 22 skip this call even though their marks have been drawn on the main image.
  if (display && code >= 23) ProgTbxMeas_ShowMainImage();
  return verdict;
}

}  // namespace

// The seven entry points differ only in the code they pass, which selects the perimeters read, the
// strand points, the marks and the result name. The returned verdict combines all strands and is 0
// when the run ended early.
int ProgTbxMeas_CableInsulationShieldThickness(int index, float k) { return TripleLayer(index, k, 21); }
int ProgTbxMeas_CablePrimaryInsulationThickness(int index, float k) { return TripleLayer(index, k, 22); }
int ProgTbxMeas_CableConductorShieldThickness(int index, float k) { return TripleLayer(index, k, 23); }
int ProgTbxMeas_CableOverallOD(int index, float k) { return TripleLayer(index, k, 24); }
int ProgTbxMeas_CablePrimaryInsulationOD(int index, float k) { return TripleLayer(index, k, 25); }
int ProgTbxMeas_CableConductorShieldOD(int index, float k) { return TripleLayer(index, k, 26); }
int ProgTbxMeas_CableConductorShieldID(int index, float k) { return TripleLayer(index, k, 27); }

}  // namespace app
