// The geometry of a cable cut across, on perimeter pixel lists as the blob
// analysis gives them (whole pixels, y up): the nearest outer pixel of every
// inner pixel, the thinnest place of the wall, one place per strand around
// it, samples of a perimeter, and whether a point lies next to a perimeter.
// Pure functions; the cable tools and their tests share them.
#pragma once

#include <vector>

#include "nxr/types.h"

namespace app {

using CablePixels = std::vector<NXR_POINT_2Df>;

// The most strands a run works with: N from a program file is brought
// within 1..kCableMaxStrands before it is used.
inline constexpr int kCableMaxStrands = 1000;
int ProgTbxMeas_CableStrandCount(int stored);

// For every inner pixel, in list order, the outer pixel with the smallest
// squared distance (integer differences, held as a float; a later outer
// pixel at an equal distance replaces an earlier one), and the global
// minimum over all pairs (the last of equal pairs wins).
struct CableNearest {
  std::vector<int> outer;  // per inner pixel: the index of its nearest outer pixel
  std::vector<float> d2;   // per inner pixel: the squared distance to it
  int minInner = 0, minOuter = 0;
};
// False when the lists are empty or the table cannot be allocated.
bool ProgTbxMeas_FindNearestOuterPixels(const CablePixels& inner, const CablePixels& outer, CableNearest* nearest);

// The strand sectors around direction theta0 (radians) seen from `centre`:
// sector j = 1..strands-1 is centred on theta0 + j*2pi/strands. Entry j is
// the inner pixel of the sector nearest to the outer perimeter (the first
// of equal ones), -1 for a sector that holds no inner pixel; entry 0 is -1.
std::vector<int> ProgTbxMeas_CableSectorPixels(const CablePixels& inner, const std::vector<float>& d2,
                                               NXR_POINT_2Df centre, float theta0, int strands);

// List positions of the samples of a perimeter of `count` pixels: a tenth of
// them, at most 100, evenly spaced from position 0. `tooFew` is set when
// fewer than 10 would be taken; every pixel of the first tenth is then used.
std::vector<int> ProgTbxMeas_CableSamplePositions(int count, bool* tooFew);

// 1 when a pixel of the list lies within 2 pixels of the point along both
// axes; 0 otherwise and for no list.
int ProgTbxMeas_IsPointNearPerimeter(NXR_POINT_2Df point, const NXR_POINT_2Df* pixels, int count);

// The wall thickness in pixels reported for a distance: the distance (single
// precision) and 4 pixels added in double precision.
float ProgTbxMeas_CableThicknessPixels(NXR_POINT_2Df a, NXR_POINT_2Df b);

// A ray cast outward from the centre through a strand place q, for the
// tools 21, 22, 24 and 25: samples one pixel apart from one pixel beyond q,
// each read at its nearest pixel of the luminance plane (row y at y x width)
// and classified above the upper limit or not (not above before the first).
// A sample on or beyond a side of the ROI is the last, still read; one whose
// nearest pixel lies outside the image ends the ray unread.
struct CableRayScene {
  int code = 0;
  const float* plane = nullptr;
  int width = 0, height = 0;
  ROI roi{};  // {left, top, right, bottom}, y up
  float upper = 0;
  NXR_POINT_2Df centre{};
  const CablePixels* shieldInner = nullptr;  // the insulation shield's perimeters the code reads
  const CablePixels* shieldOuter = nullptr;
};
// What the ray found: for codes 21 and 22 the entry A and exit B, for codes
// 24 and 25 the point P (in A). Code 21 keeps the last qualifying changes;
// code 22 takes the first rise and ends at a fall next to the shield's
// inner perimeter; code 24 ends at the second or a later rise next to its
// outer perimeter; code 25 at a fall next to its inner perimeter.
struct CableRayPoints {
  bool a = false, b = false;
  NXR_POINT_2Df A{}, B{};
};
CableRayPoints ProgTbxMeas_CableCastRay(const CableRayScene& scene, NXR_POINT_2Df q);

}  // namespace app
