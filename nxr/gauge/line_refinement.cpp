// Iterative refinement of a straight line: probes across the line find the
// edge on either side, and the line is turned and shifted by their mean
// displacement until both changes settle.
#include <cmath>
#include <utility>

#include "nxr/core/boundary.h"
#include "nxr/drawing.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/utilities.h"

namespace {

// Each pass clips the current line to the region, sets about three probes per pixel of its length
// and searches every usable probe from both ends, keeping the edge nearer the line. The
// displacements are averaged into a turn and a shift, which are applied to a working copy. The
// caller's line is written only at the end, so an error return leaves it untouched, while the
// region's bounds may already have been put in order. Settling, running out of usable probes and
// reaching the last pass all count as success.
constexpr float kProbeHalfLength = 25.0f;
constexpr int kMaxPasses = 50;
constexpr float kSettled = 0.001f;

// A probe across the line: its base on the line and its two ends.
struct Probe {
  NXR_POINT_2Df base, toward1, toward2;
};

bool StrictlyInside(const ROI& roi, NXR_POINT_2Df p) {
  return static_cast<float>(roi.left) < p.x && p.x < static_cast<float>(roi.right) &&
         static_cast<float>(roi.bottom) < p.y && p.y < static_cast<float>(roi.top);
}

}  // namespace

int NXR_Line_IterativeRefinement(ImageBuffer* image, ROI* roi, float fraction,
                                 NormalFormLine* line) try {
  if (const int check = nxr::CheckImage(image)) return check;
  if (!roi || !line) return NXR_NULL_IMAGE;
  if (roi->right < roi->left) std::swap(roi->left, roi->right);
  if (roi->top < roi->bottom) std::swap(roi->top, roi->bottom);
  if (roi->right - roi->left < 10) return NXR_ROI_TOO_NARROW;
  if (roi->top - roi->bottom < 10) return NXR_ROI_TOO_LOW;
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return NXR_INVALID_PARAMETER;
  // The fraction is taken of the 8-bit range: 0.5 becomes 127.5.
  const float threshold = fraction * 255.0f;

  NormalFormLine current = *line;
  float previousDelta = 0.0f, previousShift = 0.0f;
  bool angleSettled = false, distanceSettled = false;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    NXR_POINT_2Df p1{}, p2{};
    int found = 0;
    if (int st = NXR_GetExtremePointsOfLineBoundedByROI(image, current, roi, &p1, &p2, &found)) return st;
    if (found == 0) return NXR_LINE_MISSES_ROI;
    const float length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    if (length < 5.0f) return NXR_LINE_TOO_SHORT_IN_ROI;
    // The length is at least 5 here, so n is at least 15 and the division by n - 1 is sound; the
    // last probe lands on p2.
    const int n = static_cast<int>(3.0f * length);
    const NXR_POINT_2Df step{(p2.x - p1.x) / (n - 1), (p2.y - p1.y) / (n - 1)};
    const float phi = std::atan2(p2.y - p1.y, p2.x - p1.x) + nxr::gauge::kHalfPi;
    const NXR_POINT_2Df o1{kProbeHalfLength * std::cos(phi), kProbeHalfLength * std::sin(phi)};
    const NXR_POINT_2Df o2{kProbeHalfLength * std::cos(phi + nxr::gauge::kPi),
                           kProbeHalfLength * std::sin(phi + nxr::gauge::kPi)};

    double scw = 0, ssw = 0, sc = 0, ss = 0, sd = 0;
    int accepted = 0;
    for (int k = 0; k < n; ++k) {
      Probe probe;
      probe.base = NXR_POINT_2Df{p1.x + k * step.x, p1.y + k * step.y};
      probe.toward1 = NXR_POINT_2Df{probe.base.x + o1.x, probe.base.y + o1.y};
      probe.toward2 = NXR_POINT_2Df{probe.base.x + o2.x, probe.base.y + o2.y};
      // Both ends must be inside, so a level line needs a region more than 50 pixels high before
      // any probe counts.
      if (!StrictlyInside(*roi, probe.toward1) || !StrictlyInside(*roi, probe.toward2)) continue;
      float ta = 0.0f, tb = 0.0f;
      const bool haveA = nxr::gauge::FindEdgeAlongSegment(image, probe.toward2, probe.toward1, 0,
                                                          threshold, 1, 0, 0.5f, &ta) == NXR_OK;
      const bool haveB = nxr::gauge::FindEdgeAlongSegment(image, probe.toward1, probe.toward2, 0,
                                                          threshold, 1, 0, 0.5f, &tb) == NXR_OK;
      if (!haveA && !haveB) continue;
      // The middle of a probe, 0.5, is its base on the line. With ta = 0.6 and tb = 0.45 the
      // second search wins, being 0.05 away against 0.1; a tie keeps the first.
      const bool takeB = haveB && (!haveA || std::fabs(ta - 0.5f) > std::fabs(tb - 0.5f));
      const NXR_POINT_2Df from = takeB ? probe.toward1 : probe.toward2;
      const NXR_POINT_2Df to = takeB ? probe.toward2 : probe.toward1;
      const float t = takeB ? tb : ta;
      // A position of 0.45 on the 50 pixel probe puts the edge 2.5 pixels from the base, on the
      // side the search started from.
      const NXR_POINT_2Df edge{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
      const NXR_POINT_2Df v{edge.x - probe.base.x, edge.y - probe.base.y};
      const float psi = std::atan2(v.y, v.x);
      // Each component is weighted by how far the displacement points along its axis, so probes
      // running along y add almost nothing to the mean in x.
      scw += std::fabs(std::cos(psi)) * v.x;
      ssw += std::fabs(std::sin(psi)) * v.y;
      sc += std::fabs(std::cos(psi));
      ss += std::fabs(std::sin(psi));
      // The turn is the change in the base point's direction as seen from the origin. atan2 jumps
      // at pi, so a step from 3.1 to -3.1 reads as -6.2 until it is wrapped to about 0.08.
      float delta = std::atan2(probe.base.y + v.y, probe.base.x + v.x) - std::atan2(probe.base.y, probe.base.x);
      sd += NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(&delta);
      ++accepted;
    }
    if (accepted == 0) break;
    const float mvx = std::fabs(sc) <= 1e-10 ? 0.0f : static_cast<float>(scw / sc);
    const float mvy = std::fabs(ss) <= 1e-10 ? 0.0f : static_cast<float>(ssw / ss);
    const float meanDelta = static_cast<float>(sd / accepted);
    current.angle += meanDelta;
    // The mean displacement is projected on the line's normal at the angle just updated, so the
    // turn has to be applied first. At angle 0 a displacement of (2, 0.5) shifts the line by 2.
    const float shift = std::cos(current.angle) * mvx + std::sin(current.angle) * mvy;
    current.distance += shift;
    if (pass > 3) {
      // What is compared is the change in the correction from one pass to the next. Each flag
      // stays set once reached, so angle and distance may settle in different passes.
      if (std::fabs(meanDelta - previousDelta) < kSettled) angleSettled = true;
      if (std::fabs(shift - previousShift) < kSettled) distanceSettled = true;
    }
    previousDelta = meanDelta;
    previousShift = shift;
    if (angleSettled && distanceSettled) break;
  }
  *line = current;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
