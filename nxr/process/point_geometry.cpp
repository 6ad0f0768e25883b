// Point rotation about another point, ellipse eccentricity, and the point of
// a circular or elliptical arc crossed by a line nearest to a given point.
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/numerics.h"
#include "nxr/presence.h"
#include "nxr/process/remap.h"

// Callers rely on this exact formula, which mirrors x before turning; the
// transform array below is a plain rotation by -angle.
int NXR_2DRotationAboutAnArbitraryPoint(NXR_POINT_2Df point, NXR_POINT_2Df centre, float angle,
                                        NXR_POINT_2Df* result) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!result) return NXR_NULL_RESULT;
  const float dx = point.x - centre.x, dy = point.y - centre.y;
  const float c = std::cos(angle), s = std::sin(angle);
  *result = NXR_POINT_2Df{centre.x - dx * c - dy * s, centre.y - dx * s + dy * c};
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_2DCoordinateTransform_PopulateTransformArrayForRotationAboutAnArbitraryPoint(
    float** array, float angle, NXR_POINT_2Df centre) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!array || !array[0] || !array[1] || !array[2]) return NXR_INVALID_PARAMETER;
  const float c = std::cos(angle), s = std::sin(angle);
  const float cx = centre.x, cy = centre.y;
  array[0][0] = c, array[0][1] = s, array[0][2] = cx * (1.0f - c) - cy * s;
  array[1][0] = -s, array[1][1] = c, array[1][2] = cy * (1.0f - c) + cx * s;
  array[2][0] = 0.0f, array[2][1] = 0.0f, array[2][2] = 1.0f;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_2DCoordinateTransform_ApplyTransformForRotationAboutAnArbitraryPoint(
    float** array, NXR_POINT_2Df point, NXR_POINT_2Df* result) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!array || !result) return NXR_INVALID_PARAMETER;
  const float v[3] = {point.x, point.y, 1.0f};
  float w[3] = {0.0f, 0.0f, 0.0f};
  const int s = NXR_MultiplyFloatArrayByVector(array, v, w, 3, 3);
  if (s != 0) return s;
  *result = NXR_POINT_2Df{w[0], w[1]};
  return 0;
} NXR_CATCH_AS_STATUS

float NXR_ComputeEccentricity(float minorAxis, float majorAxis, int* status) try {
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), 0.0f;
  if (minorAxis > majorAxis || std::fabs(majorAxis) < 1e-10f)
    return nxr::SetStatus(status, NXR_INVALID_PARAMETER), 0.0f;
  nxr::SetStatus(status, 0);
  return std::sqrt(majorAxis * majorAxis - minorAxis * minorAxis) / majorAxis;
} NXR_CATCH_INTO(status)

namespace {

bool OnArc(NXR_POINT_2Df p, NXR_POINT_2Df centre, float start, float stop) {
  double a = std::atan2(static_cast<double>(p.y - centre.y), static_cast<double>(p.x - centre.x));
  if (a < 0.0) a += 2.0 * M_PI;
  if (a >= 2.0 * M_PI) a -= 2.0 * M_PI;
  int s = 0;
  return NXR_MeasurementIsAngleBetweenStartAngleAndStopAngle(static_cast<float>(a), start, stop,
                                                             &s) == 1;
}

}  // namespace

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
    NormalFormLine line, NXR_POINT_2Df centre, float radius, float startAngle, float stopAngle,
    NXR_POINT_2Df point, int* found, int* status) try {
  nxr::SetStatus(found, 0);
  nxr::SetStatus(status, 0);
  const NXR_POINT_2Df none{0.0f, 0.0f};
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), none;
  const CircleRecord circle{centre.x, centre.y, radius};
  int count = 0;
  NXR_POINT_2Df p1{0, 0}, p2{0, 0};
  const int s =
      NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(line, &circle, &count, &p1, &p2);
  if (s != 0) return nxr::SetStatus(status, s), none;
  if (count < 1 || count > 2) return none;
  const bool first = OnArc(p1, centre, startAngle, stopAngle);
  const bool second = count == 2 && OnArc(p2, centre, startAngle, stopAngle);
  NXR_POINT_2Df result = none;
  if (first && second) {
    int s1 = 0, s2 = 0;
    const float d1 = NXR_MeasurementPointToPointDistanceInArbitraryUnits(p1, point, &s1);
    const float d2 = NXR_MeasurementPointToPointDistanceInArbitraryUnits(p2, point, &s2);
    if (s1 != 0 || s2 != 0) return nxr::SetStatus(status, s1 ? s1 : s2), none;
    result = d2 < d1 ? p2 : p1;
  } else if (first) {
    result = p1;
  } else if (second) {
    result = p2;
  } else {
    return none;
  }
  nxr::SetStatus(found, 1);
  return result;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
    NXR_POINT_2Df point, float /*angle*/, const EllipseArc* ellipse, int* found, float* distance,
    int* status) try {
  nxr::SetStatus(found, 0);
  nxr::SetStatus(status, 0);
  NXR_POINT_2Df best{0.0f, 0.0f};
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), best;
  if (!ellipse) return nxr::SetStatus(status, NXR_NULL_IMAGE), best;
  // The parameter advances in single precision; far from zero a step would
  // no longer change it.
  if (!std::isfinite(ellipse->startParameter) || !std::isfinite(ellipse->stopParameter) ||
      std::fabs(ellipse->startParameter) > 1000.0f || std::fabs(ellipse->stopParameter) > 1000.0f)
    return nxr::SetStatus(status, NXR_INVALID_PARAMETER), best;
  const float a = ellipse->majorAxis / 2.0f, b = ellipse->minorAxis / 2.0f;
  float span = ellipse->stopParameter - ellipse->startParameter;
  if (span < 0.0f) span += 6.2831855f;
  const float step = 0.000872664619f;
  // The arc is a polygon of chords a few thousandths of a pixel long. The
  // nearest point of a polygon is the foot on a chord or a corner: from a
  // point a few pixels off a convex arc the foot falls beside every chord
  // near the answer, so the corners (the samples) are candidates as well.
  // Samples and feet are computed in double precision for the same reason.
  struct P2 {
    double x, y;
  };
  auto curve = [&](float t) {
    const double px = a * std::cos(static_cast<double>(t)),
                 py = b * std::sin(static_cast<double>(t));
    const double rr = std::sqrt(px * px + py * py);
    const double phi = std::atan2(py, px) + ellipse->rotation;
    return P2{ellipse->centerX + rr * std::cos(phi), ellipse->centerY + rr * std::sin(phi)};
  };
  auto squared = [](P2 p, P2 q) { return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y); };
  const P2 target{point.x, point.y};
  bool have = false, haveBest = false;
  float bestSquared = 0.0f;
  P2 previous{0.0, 0.0};
  // A tie takes the later candidate.
  auto consider = [&](P2 candidate) {
    const float own = static_cast<float>(squared(candidate, target));
    if (!haveBest || bestSquared >= own) {
      best = NXR_POINT_2Df{static_cast<float>(candidate.x), static_cast<float>(candidate.y)};
      bestSquared = own, haveBest = true;
      nxr::SetStatus(found, 1);
    }
  };
  const float end = ellipse->startParameter + span;
  for (float t = ellipse->startParameter; t < end; t += step) {
    const P2 current = curve(t);
    if (!have) {
      previous = current, have = true;
      continue;
    }
    if (!haveBest) consider(previous);  // the arc's first corner, once a chord exists
    consider(current);
    const double ex = current.x - previous.x, ey = current.y - previous.y;
    const double chordSquared = ex * ex + ey * ey;
    if (chordSquared > 0.0) {
      const double along =
          ((target.x - previous.x) * ex + (target.y - previous.y) * ey) / chordSquared;
      const P2 foot{previous.x + along * ex, previous.y + along * ey};
      // The foot counts only on the chord itself.
      const float chord = static_cast<float>(chordSquared);
      if (chord >= static_cast<float>(squared(foot, previous)) &&
          chord >= static_cast<float>(squared(foot, current))) {
        consider(foot);
      }
    }
    previous = current;
  }
  if (haveBest && distance) *distance = std::sqrt(bestSquared);
  return best;
} NXR_CATCH_INTO(status)
