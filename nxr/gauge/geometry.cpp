// Lines in normal form, their intersections, distances and angles, the
// best-fit circle and the circle's size, and pixel/unit conversions.
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/gauge/scale.h"
#include "nxr/gauge/structure.h"
#include "nxr/numerics.h"
#include "nxr/utilities.h"

using nxr::SetStatus;

namespace {

// Divisors and determinants no larger than this count as zero.
constexpr double kTiny = 1e-10;

// The result describes the points with x cos(angle) + y sin(angle) = distance, the angle being
// that of the line's normal, within -pi/2 to pi/2. The distance is signed: (0, 5) and (10, 5) give
// an angle of about -pi/2 and a distance of about -5, while (2, 0) and (2, 10) give 0 and 2.
NormalFormLine LineThroughTwoPoints(NXR_POINT_2Df a, NXR_POINT_2Df b) {
  float dy = b.y - a.y;
  // A horizontal line would divide by zero below; the tiny divisor drives the arctangent to a
  // quarter turn instead. Two coincident points give 0 / kTiny, hence angle 0, the vertical line
  // through them.
  if (std::fabs(dy) <= kTiny) dy = static_cast<float>(kTiny);
  const float angle = static_cast<float>(std::atan(static_cast<double>(a.x - b.x) / dy));
  const float c = std::cos(angle), s = std::sin(angle);
  // Both points project to the same distance but for rounding, so the mean favours neither.
  return NormalFormLine{((b.x * c + b.y * s) + (a.x * c + a.y * s)) / 2.0f, angle};
}

// The direction angle is expected in [0, pi).
NormalFormLine LineFromPointAndAngle(NXR_POINT_2Df p, float direction) {
  // This equals x sin(direction) - y cos(direction), the projection of p on the normal at
  // direction - pi/2. For p (3, 1) and direction pi/4 the distance is 1.414 and the angle -pi/4.
  // The arctangent below folds the angle by half a turn but the distance would not change sign
  // with it, which is why the direction must lie in [0, pi).
  const float distance = -(p.y - p.x * std::tan(direction)) * std::cos(direction);
  const double s = std::sin(direction);
  const double c = std::cos(direction);
  // Direction 0 has no sine to divide by; kTiny then gives an angle of about -pi/2, the normal of
  // a horizontal line.
  const float angle = static_cast<float>(std::atan(-c / (std::fabs(s) <= kTiny ? kTiny : s)));
  return NormalFormLine{distance, angle};
}

// Drops a perpendicular from p to the line: k is the signed distance from the line, and p is moved
// back by k along the normal. For the line with angle 0 and distance 5, p (8, 3) has k = 3 and its
// foot is (5, 3).
NXR_POINT_2Df Foot(NormalFormLine line, NXR_POINT_2Df p) {
  const float c = std::cos(line.angle), s = std::sin(line.angle);
  float n = std::sqrt(s * s + c * c);
  if (n <= kTiny) n = static_cast<float>(kTiny);
  const float k = (s * p.y + c * p.x - line.distance) / n;
  return NXR_POINT_2Df{p.x - k * c, p.y - k * s};
}

// Exports that build a line from an image and points pass the points through here, so their lines
// are in internal rows. The variants ending in 1 have no image and use the points as given.
NXR_POINT_2Df ToInternal(const ImageBuffer* image, NXR_POINT_2Df p) {
  return NXR_POINT_2Df{p.x, nxr::gauge::GridRow(image, p.y)};
}

// The normalizing call takes a pointer; a is a copy, so the caller's angle stays as it was.
float ZeroToPi(float a) { return NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(&a); }

// The image's scale for the exports that report in current units; false,
// with the status of the failing read (1 or 20), when it cannot be read.
bool ScaleOf(ImageBuffer* image, nxr::gauge::Scale* scale, int* status) {
  const int st = nxr::gauge::ReadScale(image, scale);
  // The status is written on success too, so callers need not set it again.
  SetStatus(status, st);
  return st == NXR_OK;
}

// Value of a line-angle export: checks, then the angle from the two angles.
template <typename F>
float LineAngle(const ImageBuffer* image, NormalFormLine a, NormalFormLine b, int* status, F f) {
  if (!nxr::ReadableImage(image, status)) return 0.0f;
  // f works on the raw angles of the two lines, and its result is folded once more here because a
  // difference of them can fall outside the range.
  return ZeroToPi(f(a.angle, b.angle));
}

// Circle size exports: k r^p times a constant.
template <typename F>
float CircleSize(ImageBuffer* image, const CircleRecord* circle, int* status, F f) {
  if (!nxr::ReadableImage(image, status)) return 0.0f;
  // A null circle shares the status of a null image and gives size 0.
  if (!circle) {
    SetStatus(status, NXR_NULL_IMAGE);
    return 0.0f;
  }
  nxr::gauge::Scale scale;
  nxr::gauge::ReadScale(image, &scale);  // unreadable only for a null image
  // A radius has no direction, so one factor for the image is used here, where ScaledDistance
  // applies the x and y scales separately.
  return f(scale.Mean(), circle->radius);
}

}  // namespace

// ---- lines -------------------------------------------------------------------

NormalFormLine NXR_MeasurementComputeParamsOfLineThroughTwoPoints(ImageBuffer* image,
                                                                  NXR_POINT_2Df first,
                                                                  NXR_POINT_2Df second,
                                                                  int* status) try {
  if (!nxr::ReadableImage(image, status)) return NormalFormLine{0.0f, 0.0f};
  // Both points must be converted before the fit: the angle depends on the direction of the rows,
  // so it cannot be corrected by shifting the distance afterwards.
  return LineThroughTwoPoints(ToInternal(image, first), ToInternal(image, second));
} NXR_CATCH_INTO(status)

NormalFormLine NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(NXR_POINT_2Df first,
                                                                   NXR_POINT_2Df second,
                                                                   int* status) try {
  // With no image to check, only the library's initialization is tested.
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return NormalFormLine{0.0f, 0.0f};
  }
  SetStatus(status, NXR_OK);
  return LineThroughTwoPoints(first, second);
} NXR_CATCH_INTO(status)

NormalFormLine NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(ImageBuffer* image,
                                                                       NXR_POINT_2Df point,
                                                                       float directionAngle,
                                                                       int* status) try {
  if (!nxr::ReadableImage(image, status)) return NormalFormLine{0.0f, 0.0f};
  // Folding the angle first meets the range that LineFromPointAndAngle needs.
  return LineFromPointAndAngle(ToInternal(image, point), ZeroToPi(directionAngle));
} NXR_CATCH_INTO(status)

NormalFormLine NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo1(NXR_POINT_2Df point,
                                                                        float directionAngle,
                                                                        int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return NormalFormLine{0.0f, 0.0f};
  }
  SetStatus(status, NXR_OK);
  // The angle is passed on unfolded, so here the caller must supply it within [0, pi).
  return LineFromPointAndAngle(point, directionAngle);
} NXR_CATCH_INTO(status)

NormalFormLine NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(
    ImageBuffer* image, NXR_POINT_2Df point, NormalFormLine line, int* status) try {
  // A local status is kept because the choice of result depends on it; the caller's pointer is
  // only written. The stored angle is that of the normal, so a quarter turn more is the direction
  // of the line itself, which the new line shares. On failure the given line is returned.
  int st = 0;
  const NormalFormLine result = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(
      image, point, line.angle + nxr::gauge::kHalfPi, &st);
  SetStatus(status, st);
  return st == NXR_OK ? result : line;
} NXR_CATCH_INTO(status)

NormalFormLine NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(
    ImageBuffer* image, NXR_POINT_2Df point, NormalFormLine line, int* status) try {
  // The normal's angle is passed unchanged as the direction, since a perpendicular line runs along
  // the normal. A failure hands back the given line, as in the parallel case.
  int st = 0;
  const NormalFormLine result =
      NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(image, point, line.angle, &st);
  SetStatus(status, st);
  return st == NXR_OK ? result : line;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfTwoLines(NormalFormLine first,
                                                                  NormalFormLine second,
                                                                  int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  // Solves the two normal-form equations by Cramer's rule, in double so that nearly parallel lines
  // keep some precision. The lines x = 3 (angle 0, distance 3) and y = 4 (angle pi/2, distance 4)
  // give det = -1 and the point (3, 4).
  const double s1 = std::sin(static_cast<double>(first.angle));
  const double c1 = std::cos(static_cast<double>(first.angle));
  const double s2 = std::sin(static_cast<double>(second.angle));
  const double c2 = std::cos(static_cast<double>(second.angle));
  const double det = s1 * c2 - s2 * c1;
  // det is the sine of the difference of the angles, so this catches parallel lines and coincident
  // ones alike, before the division.
  if (std::fabs(det) <= kTiny) {
    SetStatus(status, NXR_PARALLEL_LINES);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  const double d1 = first.distance, d2 = second.distance;
  SetStatus(status, NXR_OK);
  return NXR_POINT_2Df{static_cast<float>((d2 * s1 - d1 * s2) / det),
                       static_cast<float>((d1 * c2 - d2 * c1) / det)};
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance(
    ImageBuffer* image, NormalFormLine line, NXR_POINT_2Df point, int* status) try {
  if (!nxr::ReadableImage(image, status)) return NXR_POINT_2Df{0.0f, 0.0f};
  // The point is converted because the line is taken to be in internal rows; the foot is returned
  // in those rows as well.
  return Foot(line, ToInternal(image, point));
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance1(
    NormalFormLine line, NXR_POINT_2Df point, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return NXR_POINT_2Df{0.0f, 0.0f};
  }
  SetStatus(status, NXR_OK);
  return Foot(line, point);
} NXR_CATCH_INTO(status)

float NXR_MeasurementComputeShortestLineToPointDistance(ImageBuffer* image, NormalFormLine line,
                                                        NXR_POINT_2Df point, int* status) try {
  if (!nxr::ReadableImage(image, status)) return 0.0f;
  // The same projection as in Foot, but only its magnitude is kept and then scaled to current
  // units. The point goes to internal rows first, to match the line.
  const NXR_POINT_2Df p = ToInternal(image, point);
  const float c = std::cos(line.angle), s = std::sin(line.angle);
  float n = std::sqrt(s * s + c * c);
  if (n <= kTiny) n = static_cast<float>(kTiny);
  nxr::gauge::Scale scale;
  nxr::gauge::ReadScale(image, &scale);
  return std::fabs(s * p.y + c * p.x - line.distance) / n * scale.Mean();
} NXR_CATCH_INTO(status)

int NXR_MeasurementTranformNormalRepresentationOfLineToGeneralForm(NormalFormLine line, float* a,
                                                                   float* b, float* c) try {
  // Writes a x + b y + c = 0 with (a, b) the unit normal, so a x + b y + c is itself the signed
  // distance of a point from the line. Angle 0 and distance 5 give 1, 0, -5. A null output is
  // refused before any of the three is written.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!a || !b || !c) return NXR_NULL_IMAGE;
  *a = std::cos(line.angle);
  *b = std::sin(line.angle);
  *c = -line.distance;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementTranformNormalRepresentationOfLineToGeneralFormD(NormalFormLine line, double* a,
                                                                    double* b, double* c) try {
  // The sine and cosine are taken in double here, so (a, b) is a unit vector to double precision,
  // although the angle itself still has only float precision.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!a || !b || !c) return NXR_NULL_IMAGE;
  *a = std::cos(static_cast<double>(line.angle));
  *b = std::sin(static_cast<double>(line.angle));
  *c = -static_cast<double>(line.distance);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementTranformNormalRepresentationOfLineToSlopeInterceptForm(NormalFormLine line,
                                                                          float* slope,
                                                                          float* intercept) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!slope || !intercept) return NXR_NULL_IMAGE;
  using nxr::gauge::Sign;
  // Solving the normal form for y gives slope -cos / sin and intercept distance / sin. Angle pi/4
  // with distance 1.414 becomes y = -x + 2. A vertical line has no such form, so near-zero
  // divisors are replaced by a fixed magnitude of 1e10 instead of being divided by.
  const float t = std::tan(line.angle);
  *slope = std::fabs(t) <= kTiny ? static_cast<float>(Sign(line.angle) * Sign(t)) * 1e10f : -1.0f / t;
  // The sine has its own test because the intercept divides by it and not by the tangent.
  const float s = std::sin(line.angle);
  *intercept = std::fabs(s) <= kTiny ? static_cast<float>(Sign(s)) * 1e10f : line.distance / s;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

// ---- angles ------------------------------------------------------------------

float NXR_MeasurementComputeAngleBetweenTwoLines(ImageBuffer* image, NormalFormLine first,
                                                 NormalFormLine second, int* status) try {
  return LineAngle(image, first, second, status, [](float a1, float a2) {
    // The smaller of the two angles at the crossing is reported, so the order of the lines does
    // not matter. Angles 0.2 and 2.9 differ by 2.7, which is more than pi/2, so the result is pi -
    // 2.7, about 0.44.
    const float v = ZeroToPi(a2 - a1);
    return v > nxr::gauge::kHalfPi ? nxr::gauge::kPi - v : v;
  });
} NXR_CATCH_INTO(status)

float NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(ImageBuffer* image,
                                                          NormalFormLine first,
                                                          NormalFormLine second, int* status) try {
  return LineAngle(image, first, second, status, [](float a1, float a2) {
    // Lines repeat every half turn, so a difference that is not positive is completed to pi.
    // Angles 0.5 and 2.0 give pi - 1.5, about 1.64.
    return a1 > a2 ? a1 - a2 : nxr::gauge::kPi - a2 + a1;
  });
} NXR_CATCH_INTO(status)

float NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(ImageBuffer* image,
                                                                 NormalFormLine first,
                                                                 NormalFormLine second,
                                                                 int* status) try {
  return LineAngle(image, first, second, status, [](float a1, float a2) {
    // The complement to pi of the clockwise angle: 0.5 and 2.0 give 1.5 here. Equal angles give 0.
    return a1 > a2 ? nxr::gauge::kPi - a1 + a2 : a2 - a1;
  });
} NXR_CATCH_INTO(status)

float NXR_MeasurementComputeAngleDefinedByThreePoints(ImageBuffer* image, NXR_POINT_2Df first,
                                                      NXR_POINT_2Df vertex, NXR_POINT_2Df third,
                                                      int* status) try {
  if (!nxr::ReadableImage(image, status)) return 0.0f;
  // The angle is swept from the arm through first to the arm through third, as the difference of
  // their directions from the vertex. A negative difference gains a full turn, so the result
  // covers a whole circle and swapping first and third changes it. With the vertex at the origin,
  // first (1, 0) and third (0, -1) give -pi/2 and hence 3 pi/2. The points are used in the rows
  // they are given in.
  double a = std::atan2(static_cast<double>(third.y) - vertex.y, static_cast<double>(third.x) - vertex.x) -
             std::atan2(static_cast<double>(first.y) - vertex.y, static_cast<double>(first.x) - vertex.x);
  while (a < 0.0) a += 2.0 * M_PI;
  return static_cast<float>(a);
} NXR_CATCH_INTO(status)

int NXR_MeasurementIsAngleBetweenStartAngleAndStopAngle(float angle, float startAngle,
                                                        float stopAngle, int* status) try {
  SetStatus(status, NXR_OK);
  // Both ends belong to the range. When start exceeds stop the range wraps through zero: from 5.5
  // to 0.5 it holds 6.0 and 0.2 but not 3.0. Nothing is normalized here, so the three angles must
  // already share one range of a full turn.
  if (startAngle <= stopAngle) return startAngle <= angle && angle <= stopAngle ? 1 : 0;
  return angle <= stopAngle || angle >= startAngle ? 1 : 0;
} NXR_CATCH_INTO(status)

// ---- circles -----------------------------------------------------------------

CircleRecord NXR_MeasurementComputeBestFitCircleThroughPoints(ImageBuffer* image, int count,
                                                              const NXR_POINT_2Df* points,
                                                              int* status) try {
  // The unit circle at (1, 1) is returned on failure and looks like a valid record, so callers
  // must look at the status.
  const CircleRecord failed{1.0f, 1.0f, 1.0f};
  nxr::gauge::MeasurementStructure* structure = nullptr;
  if (int st = nxr::gauge::CheckMeasurement(image, &structure)) {
    SetStatus(status, st);
    return failed;
  }
  // A circle has three unknowns, so fewer than three points cannot fix it. The test also keeps the
  // divisions by count below away from zero.
  if (!points || count < 3) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return failed;
  }
  // Sums about the centroid; accumulated in double so that many points far
  // from the origin keep their precision.
  double mx = 0.0, my = 0.0;
  for (int i = 0; i < count; ++i) {
    mx += points[i].x;
    my += points[i].y;
  }
  mx /= count;
  my /= count;
  // Moments of the centred points. About the centroid the sums of u and of v vanish, which removes
  // the radius from the least-squares equations and leaves two linear ones in the centre (uc, vc).
  double suu = 0, suv = 0, svv = 0, suuu = 0, svvv = 0, suvv = 0, suuv = 0;
  for (int i = 0; i < count; ++i) {
    const double u = points[i].x - mx, v = points[i].y - my;
    suu += u * u;
    suv += u * v;
    svv += v * v;
    suuu += u * u * u;
    svvv += v * v * v;
    suvv += u * v * v;
    suuv += u * u * v;
  }
  // The system is suu uc + suv vc = (suuu + suvv) / 2 and suv uc + svv vc = (svvv + suuv) / 2.
  // Points on one straight line make the matrix singular, since no finite circle fits them.
  float row0[2] = {static_cast<float>(suu), static_cast<float>(suv)};
  float row1[2] = {static_cast<float>(suv), static_cast<float>(svv)};
  float* matrix[2] = {row0, row1};
  float rhs[2] = {static_cast<float>((suuu + suvv) / 2.0), static_cast<float>((svvv + suuv) / 2.0)};
  if (int st = NXR_LU_SolveSetOfLinearAlgebraicEquations(matrix, rhs, 2, 0)) {
    SetStatus(status, st);
    return failed;
  }
  // The solver works in place: rhs went in as the right-hand side and now holds the centre
  // relative to the centroid.
  const double uc = rhs[0], vc = rhs[1];
  // The squared radius is the squared offset of the centre from the centroid plus the mean squared
  // distance of the points from the centroid. For (1, 0), (-1, 0), (0, 1), (0, -1) the offset is 0
  // and (2 + 2) / 4 gives radius 1.
  const double r2 = uc * uc + vc * vc + (suu + svv) / count;
  CircleRecord c{static_cast<float>(uc + mx), static_cast<float>(vc + my),
                 r2 > 0.0 && std::isfinite(r2) ? static_cast<float>(std::sqrt(r2)) : 0.0f};
  // The points were fitted in the caller's rows, so the centre's row is converted for the record;
  // NXR_MeasurementGetCircleCenterPoint converts it back.
  c.centerY = nxr::gauge::GridRow(image, c.centerY);
  SetStatus(status, NXR_OK);
  return c;
} NXR_CATCH_INTO(status)

int NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(NormalFormLine line,
                                                              const CircleRecord* circle,
                                                              int* count, NXR_POINT_2Df* first,
                                                              NXR_POINT_2Df* second) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!circle || !count || !first || !second) return NXR_NULL_IMAGE;
  *count = 0;
  // The line is taken as a x + b y + c = 0, in the same rows as the circle's centre; nothing is
  // converted here.
  const double a = std::cos(static_cast<double>(line.angle));
  const double b = std::sin(static_cast<double>(line.angle));
  const double c = -static_cast<double>(line.distance);
  const double cx = circle->centerX, cy = circle->centerY, r = circle->radius;
  // The general solution divides by b, so a nearly vertical line is handled apart as x = distance.
  // For a centre (10, 10), radius 5 and distance 13, h is 4 and the points are (13, 6) and (13,
  // 14), the lower y first.
  if (std::fabs(b) <= 1e-4) {
    const double x = line.distance, rr = std::fabs(r);
    // Touching is an exact comparison and yields one point; second is then left unwritten. A line
    // further out matches neither branch and returns NXR_OK with count 0.
    if (x == cx - rr || x == cx + rr) {
      *first = NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(cy)};
      *count = 1;
    } else if (x > cx - rr && x < cx + rr) {
      const double h = std::sqrt(std::fabs(rr * rr - (x - cx) * (x - cx)));
      *first = NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(cy - h)};
      *second = NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(cy + h)};
      *count = 2;
    }
    return NXR_OK;
  }
  // Putting y = -(a x + c) / b into the circle's equation and multiplying by b squared gives A x^2
  // + B x + C = 0. For the line y = 4 and a circle of radius 5 about the origin, A = 1, B = 0, C =
  // -9 and D = 36, so x is 3 and -3.
  const double A = a * a + b * b;
  const double B = 2 * a * b * cy + 2 * a * c - 2 * b * b * cx;
  const double C = 2 * b * c * cy + c * c - b * b * (r * r - cx * cx - cy * cy);
  const double D = B * B - 4 * A * C;
  // A line that misses the circle is not an error: count stays 0 and neither point is written.
  if (D < 0.0 || std::fabs(2 * A) <= kTiny) return NXR_OK;
  // A is positive, so first receives the intersection with the larger x and second the one with
  // the smaller.
  const double x1 = (std::sqrt(D) - B) / (2 * A);
  *first = NXR_POINT_2Df{static_cast<float>(x1), static_cast<float>(-(x1 * a + c) / b)};
  *count = 1;
  // A zero discriminant means the line touches the circle, and both roots would be the same point.
  if (D == 0.0) return NXR_OK;
  const double x2 = (-B - std::sqrt(D)) / (2 * A);
  *second = NXR_POINT_2Df{static_cast<float>(x2), static_cast<float>(-(x2 * a + c) / b)};
  *count = 2;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(
    NormalFormLine line, const CircleRecord* circle, NXR_POINT_2Df point, int* found,
    int* status) try {
  if (found) *found = 0;
  int count = 0;
  NXR_POINT_2Df a{0.0f, 0.0f}, b{0.0f, 0.0f};
  const int st = NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle(line, circle, &count, &a, &b);
  SetStatus(status, st);
  // A miss gives the origin with status NXR_OK, so only found tells it from a real intersection
  // there.
  if (st != NXR_OK || count == 0) return NXR_POINT_2Df{0.0f, 0.0f};
  if (found) *found = 1;
  // With one intersection b still holds its initial origin, so it must not enter the comparison
  // below.
  if (count == 1) return a;
  const float da = std::hypot(a.x - point.x, a.y - point.y);
  const float db = std::hypot(b.x - point.x, b.y - point.y);
  // At equal distances the first intersection is kept.
  return db < da ? b : a;
} NXR_CATCH_INTO(status)

namespace {
// Takes the direction from the centre to p, adds turn, and goes one radius that way. With the
// centre at the origin, radius 5 and p (6, 8), turn 0 gives (3, 4) and turn pi gives (-3, -4). A p
// at the centre has direction 0, so turn 0 then yields the point at centerX + radius.
NXR_POINT_2Df PointOnCircleTowards(const CircleRecord* circle, NXR_POINT_2Df p, double turn) {
  if (!circle) return NXR_POINT_2Df{0.0f, 0.0f};
  const double phi = std::atan2(static_cast<double>(p.y) - circle->centerY,
                                static_cast<double>(p.x) - circle->centerX) + turn;
  return NXR_POINT_2Df{static_cast<float>(circle->centerX + circle->radius * std::cos(phi)),
                       static_cast<float>(circle->centerY + circle->radius * std::sin(phi))};
}
}  // namespace

NXR_POINT_2Df NXR_MeasurementFindClosestPointOnCircle(ImageBuffer*, const CircleRecord* circle,
                                                      NXR_POINT_2Df point) try {
  // The image is not used, so point and circle must already be in the same rows. A null circle
  // gives the origin.
  return PointOnCircleTowards(circle, point, 0.0);
} NXR_CATCH_AS_NOTHING

NXR_POINT_2Df NXR_MeasurementFindFurthestPointOnCircle(ImageBuffer*, const CircleRecord* circle,
                                                       NXR_POINT_2Df point) try {
  // The furthest point lies diametrically opposite the closest one, hence the half turn.
  return PointOnCircleTowards(circle, point, M_PI);
} NXR_CATCH_AS_NOTHING

float NXR_MeasurementGetCircleRadius(ImageBuffer* image, const CircleRecord* circle,
                                     int* status) try {
  return CircleSize(image, circle, status, [](float k, float r) { return k * r; });
} NXR_CATCH_INTO(status)

float NXR_MeasurementGetCircleDiameter(ImageBuffer* image, const CircleRecord* circle,
                                       int* status) try {
  return CircleSize(image, circle, status, [](float k, float r) { return k * 2.0f * r; });
} NXR_CATCH_INTO(status)

float NXR_MeasurementGetCirclePerimeter(ImageBuffer* image, const CircleRecord* circle,
                                        int* status) try {
  return CircleSize(image, circle, status,
                    [](float k, float r) { return k * nxr::gauge::kTwoPi * r; });
} NXR_CATCH_INTO(status)

float NXR_MeasurementGetCircleArea(ImageBuffer* image, const CircleRecord* circle,
                                   int* status) try {
  // The radius is scaled before squaring, so the unit factor enters twice as an area needs: factor
  // 0.5 and radius 4 give 2 * 2 * pi, about 12.57.
  return CircleSize(image, circle, status,
                    [](float k, float r) { return (k * r) * (k * r) * nxr::gauge::kPi; });
} NXR_CATCH_INTO(status)

// ---- distances and units -------------------------------------------------------

namespace {
// Each axis is scaled before the two are combined, so pixels that are not square are measured
// correctly. Scales 0.5 in x and 0.25 in y with units 1 turn a difference of (6, 16) into 3 and 4,
// a distance of 5.
float ScaledDistance(const nxr::gauge::Scale& scale, NXR_POINT_2Df first, NXR_POINT_2Df second) {
  const float dx = std::fabs(second.x - first.x) * scale.x * scale.units;
  const float dy = std::fabs(second.y - first.y) * scale.y * scale.units;
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

float NXR_MeasurementPointToPointDistance(ImageBuffer* image, NXR_POINT_2Df first,
                                          NXR_POINT_2Df second, int* status) try {
  nxr::gauge::Scale scale;
  if (!ScaleOf(image, &scale, status)) return 0.0f;
  return ScaledDistance(scale, first, second);
} NXR_CATCH_INTO(status)

int NXR_MeasurementPointToPointDistances(ImageBuffer* image, int count, const NXR_POINT_2Df* firsts,
                                         const NXR_POINT_2Df* seconds, float* distances) try {
  nxr::gauge::Scale scale;
  // The scale is read once and serves the whole batch. It is also read before the other arguments
  // are checked, so its failure is the one reported when several things are wrong.
  if (const int st = nxr::gauge::ReadScale(image, &scale)) return st;
  if (count < 0) return NXR_INVALID_PARAMETER;
  // As with the batch of edge searches, null arrays are accepted for a count of 0.
  if (count > 0 && (!firsts || !seconds || !distances)) return NXR_NULL_DATA;
  for (int i = 0; i < count; ++i) distances[i] = ScaledDistance(scale, firsts[i], seconds[i]);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_MeasurementPointToPointDistanceInArbitraryUnits(NXR_POINT_2Df first,
                                                          NXR_POINT_2Df second, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  // No scale is applied, so the result is in whatever units the points have.
  const float dx = second.x - first.x, dy = second.y - first.y;
  return std::sqrt(dx * dx + dy * dy);
} NXR_CATCH_INTO(status)

float NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(ImageBuffer* image,
                                                                    float pixels, int* status) try {
  nxr::gauge::Scale scale;
  if (!ScaleOf(image, &scale, status)) return 0.0f;
  // Only the x scale enters, so the result holds for lengths along x, or in any direction when
  // both scales are equal.
  return pixels * scale.x * scale.units;
} NXR_CATCH_INTO(status)

float NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(ImageBuffer* image,
                                                                    float distance,
                                                                    int* status) try {
  nxr::gauge::Scale scale;
  if (!ScaleOf(image, &scale, status)) return 0.0f;
  const float perPixel = scale.x * scale.units;
  // The inverse of the conversion above: at 0.25 units per pixel, 10 units are 40 pixels. A factor
  // too small to divide by gives 0 pixels, with the status still NXR_OK.
  return std::fabs(perPixel) > kTiny ? distance / perPixel : 0.0f;
} NXR_CATCH_INTO(status)
