// What the cable cross-section tools (single layer, codes 8-12, and triple
// layer, codes 21-27) share on one run: the thresholding of ROI #1 with the
// blob analysis, the objects' areas and perimeters, the thinnest places of
// a ring's wall, circles, the marks they draw, and their per-strand report.
// Run thread only.
#pragma once

#include <vector>

#include "measstep/cable_geometry.h"
#include "measstep/frame.h"
#include "nxr/measurement.h"

namespace app {

// Thresholds the program image in ROI #1 of the step, as stored, between its
// cable limits (the ROI drawn first when the step displays its result). The
// number of objects; 0 after reporting that none was found.
int ProgTbxMeas_CableThreshold(MeasFrame& frame);
// The object's area in the image's area unit (0 after a reported failure).
float ProgTbxMeas_CableObjectArea(MeasFrame& frame, int object);

// A ring's two perimeters chosen by their spread: the outer one is the
// widest, the inner one the next.
struct CableRingPerimeters {
  int count = 0;  // perimeters of the object (fewer than 2: no ring)
  int outer = 0, inner = 0;
};
// Separates the object's perimeters and chooses; `outerOnly` looks for the
// widest alone (later ones winning ties).
CableRingPerimeters ProgTbxMeas_CableRingPerimeters(MeasFrame& frame, int object, bool outerOnly);

// The pixels of one perimeter; false (reported) when they could not be read.
struct CablePerimeterTexts {
  const char* count;
  const char* pixels;
};
bool ProgTbxMeas_CablePerimeterPixels(MeasFrame& frame, int object, int perimeter, CablePerimeterTexts texts,
                                      CablePixels* pixels);
// The texts of the insulator's (or conductor shield's) two lists.
inline constexpr CablePerimeterTexts kCableInnerTexts{
    "Error getting the number of pixels on the cable insulator's inner perimeter.",
    "Error getting the inner perimeter's list of pixels."};
inline constexpr CablePerimeterTexts kCableOuterTexts{
    "Error getting the number of pixels on the cable insulator's outer perimeter.",
    "Error getting the outer perimeter's list of pixels."};

// A ring's wall: both lists, the nearest outer pixel of each inner one and
// the object's centroid. `valid` is false after a reported failure that
// leaves nothing to measure on.
struct CableWall {
  int object = 0;
  CableRingPerimeters perimeters;
  CablePixels inner, outer;
  CableNearest nearest;
  NXR_POINT_2Df centroid{};
  bool valid = false;
};
// Reads both lists of `object` (whose perimeters are chosen) and finds the
// nearest outer pixels; the centroid is read separately, where the tool's
// marks want it.
void ProgTbxMeas_ReadCableWall(MeasFrame& frame, CableWall& wall);
void ProgTbxMeas_ReadCableCentroid(MeasFrame& frame, CableWall& wall);

// One place per strand on a wall: entry 0 at the global minimum, entry j of
// sector j around the direction `theta0`; an inner-pixel index, -1 where a
// sector held none (reported).
std::vector<int> ProgTbxMeas_CableStrandPixels(MeasFrame& frame, const CableWall& wall, float theta0, int strands);
// The direction of a point seen from the wall's centroid.
float ProgTbxMeas_CableDirection(const CableWall& wall, NXR_POINT_2Df point);

// The least-squares circle through the points; false (reported, the frame
// failed) with fewer than 3 points or when the fit fails.
bool ProgTbxMeas_CableFitCircle(MeasFrame& frame, const CablePixels& points, CircleRecord* circle);
// Pixels into the current length unit; false (reported with `text`, the
// frame failed) when the conversion fails.
bool ProgTbxMeas_CableToUnits(MeasFrame& frame, float pixels, const char* text, float* value);

// Marks on the main image; failures are reported, the verdict stands.
void ProgTbxMeas_CableDrawPerimeter(MeasFrame& frame, int object, int perimeter, const char* text);
void ProgTbxMeas_CableDrawLine(MeasFrame& frame, NXR_POINT_2Df from, NXR_POINT_2Df to, const char* text);
void ProgTbxMeas_CableDrawPlus(MeasFrame& frame, NXR_POINT_2Df at, const char* text);
void ProgTbxMeas_CableDrawCircle(MeasFrame& frame, const CircleRecord& circle);

// One value per strand, judged on its own. A strand without a value
// reports the value for undefined measurements and FAIL. `chained`: every
// data-group value from the first failure on carries a fail. The line
// "<name> - Number of outer strands = N" goes to the data file first. The
// AND of the verdicts.
struct CableStrandValue {
  float value = 0;
  bool defined = false;
};
int ProgTbxMeas_ReportCableStrands(MeasFrame& frame, const char* resultName,
                                   const std::vector<CableStrandValue>& values, bool chained);

}  // namespace app
