// Circular and elliptical arcs: drawing, bounding boxes, length, sample
// points with their normals and the closest point to a given point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"
#include "nxr/lifecycle.h"
#include "nxr/utilities.h"

namespace {

using nxr::CheckImage;

constexpr double kTwoPi = 6.28318530717958;

bool Initialized() { return NXR_IsLibraryInitialized() == 1; }

// The walks run from the start while t < end in steps of a positive size;
// the step is taken as a magnitude so that a negative radius or axis cannot
// walk away from the end forever, and a walk stops where the step no longer
// changes t.
double PositiveStep(double step) { return std::fabs(step); }

// Draws a walked polyline with both ends per segment, laid in dashes for a
// pen style other than 0.
class DashedWalk {
 public:
  DashedWalk(nxr::SegmentRun* run, int penStyle)
      : run_(run), style_(penStyle), limit_(penStyle == 1 ? 10 : 3), counter_(penStyle) {}

  void To(int x, int y) {
    if (started_) Segment(x, y);
    started_ = true;
    x_ = x;
    y_ = y;
  }

  // Continues from (x, y) as if `segments` segments that touch nothing had
  // been walked to it: no line is drawn, the dash pattern moves on.
  void JumpTo(int x, int y, long long segments) {
    if (style_ != 0) {
      // The pattern repeats every limit + 5 segments once a first period
      // has brought it into its cycle.
      const long long period = limit_ + 5;
      if (segments > 2 * period) segments = period + (segments - period) % period;
      for (long long i = 0; i < segments; ++i) Tick();
    }
    started_ = true;
    x_ = x;
    y_ = y;
  }

 private:
  void Segment(int x, int y) {
    if (style_ == 0 || down_) run_->Add(x_, y_, x, y, true);
    if (style_ != 0) Tick();
  }

  // One segment's move through the pattern: limit + 1 segments down, 4 up.
  void Tick() {
    if (down_) {
      if (counter_ == limit_) {
        counter_ = 0;
        down_ = false;
      } else {
        ++counter_;
      }
    } else if (counter_ == 3) {
      counter_ = 0;
      down_ = true;
    } else {
      ++counter_;
    }
  }

  nxr::SegmentRun* run_;
  int style_, limit_, counter_;
  bool down_ = true, started_ = false;
  int x_ = 0, y_ = 0;
};

struct DevicePoint {
  double x, y;
};

// A walk of more steps than this (a radius like 1e12 from a circle fitted
// to nearly collinear points, or an end angle far past the start) is
// bounded by the pixels it can touch: it covers at most one turn, and
// stretches far from the image are jumped over.
constexpr double kLongestPlainWalk = 1 << 22;

// Steps that can be jumped from p without any of the walked segments
// touching the image: p's distance beyond the image grown by the pen, over
// the most a step can move.
long long StepsClearOfImage(const ImageBuffer* image, int penWidth, DevicePoint p, double move) {
  const double margin = penWidth + 3.0;
  const double dx = std::max(-margin - p.x, p.x - (image->width - 1 + margin));
  const double dy = std::max(-margin - p.y, p.y - (image->height - 1 + margin));
  const double clear = (std::max(dx, dy) - 1.0) / std::max(move, 1e-9);
  if (!(clear >= 2.0)) return 0;
  return clear > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(clear);
}

// Walks t from t0 while t < t1 in steps of `step` (stopping where the step
// no longer changes t), joining the rounded device points with the image's
// pen. `move` bounds how far one step moves the point.
template <class PointAt>
void WalkArc(ImageBuffer* image, double t0, double t1, double step, double move, PointAt at) {
  const bool bounded = (t1 - t0) / step > kLongestPlainWalk;
  if (bounded) t1 = std::min(t1, t0 + kTwoPi);
  nxr::SegmentRun run(image);
  const nxr::LineParameters& pen = image->settings.line;
  DashedWalk walk(&run, pen.penStyle);
  double t = t0;
  DevicePoint p = at(t);
  walk.To(nxr::draw::Round(p.x), nxr::draw::Round(p.y));
  while (t < t1 && t + step != t) {
    const long long skip = bounded ? StepsClearOfImage(image, pen.width, p, move) : 0;
    if (skip > 1) {
      t += static_cast<double>(skip) * step;
      if (!(t < t1)) break;  // the rest of the walk stays clear of the image
      p = at(t);
      walk.JumpTo(nxr::draw::Round(p.x), nxr::draw::Round(p.y), skip);
      continue;
    }
    t += step;
    p = at(t);
    walk.To(nxr::draw::Round(p.x), nxr::draw::Round(p.y));
  }
}

// The points of a circular walk, cos(t) r + cx and cy - sin(t) r, with the
// pixels the library's sine and cosine give them. Each step of a walk turns
// the last point by the step instead of calling both: a turn stays within
// 1e-8 pixels of the called value for the sixteen steps before the next
// call, for the radii, angles and centres below, and a point that close to
// a half pixel, where rounding could go either way, is taken from the
// calls. The rounded points are the same.
class CirclePoints {
 public:
  CirclePoints(double cx, double cy, double radius, double step, double t0, double t1)
      : cx_(cx), cy_(cy), radius_(radius), step_(step) {
    turning_ = std::fabs(radius) <= 1e4 && std::fabs(cx) <= 1e6 && std::fabs(cy) <= 1e6 && std::fabs(t0) <= 1e3 &&
               std::fabs(t1) <= 1e3 && step > 0 && (t1 - t0) / step <= kLongestPlainWalk;
    if (turning_) cosStep_ = std::cos(step), sinStep_ = std::sin(step);
  }

  DevicePoint operator()(double t) {
    if (turning_ && turns_ < kTurnsPerCall && t == t_ + step_) {
      const double c = cos_ * cosStep_ - sin_ * sinStep_, s = sin_ * cosStep_ + cos_ * sinStep_;
      const DevicePoint p{c * radius_ + cx_, cy_ - s * radius_};
      if (!NearHalf(p.x) && !NearHalf(p.y)) {
        cos_ = c, sin_ = s, t_ = t;
        ++turns_;
        return p;
      }
    }
    cos_ = std::cos(t), sin_ = std::sin(t), t_ = t;
    turns_ = 0;
    return DevicePoint{cos_ * radius_ + cx_, cy_ - sin_ * radius_};
  }

 private:
  static constexpr int kTurnsPerCall = 16;
  static bool NearHalf(double v) { return std::fabs(v - std::floor(v) - 0.5) < 1e-6; }

  double cx_, cy_, radius_, step_;
  bool turning_ = false;
  double cosStep_ = 1, sinStep_ = 0;
  double t_ = 0, cos_ = 1, sin_ = 0;
  int turns_ = kTurnsPerCall;
};

double DeviceCenterRow(const ImageBuffer* image, double y) {
  const double last = image->height - 1;
  if (image->coordinateSystemFlag == 1) y = last - y;
  return last - y;
}

double EllipticalSweep(double start, double end) {
  const double sweep = end - start;
  return sweep < 0.0 ? sweep + kTwoPi : sweep;
}

// Point of the rotated ellipse at parameter t, y up.
struct EllipsePoint {
  double x, y;
};
EllipsePoint PointAt(double a, double b, double rotation, double t) {
  const double u = a * std::cos(t), v = b * std::sin(t);
  const double rho = std::sqrt(u * u + v * v);
  const double phi = std::atan2(v, u) + rotation;
  return {rho * std::cos(phi), rho * std::sin(phi)};
}
double NormalAt(double a, double b, double rotation, double t) {
  return std::atan2(a * std::sin(t), b * std::cos(t)) + rotation;
}
float NormalizedFloatAngle(double angle) {
  float f = static_cast<float>(angle);
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi(&f);
  return f;
}

// The box of an arc as the points at 361 equal steps of its sweep give it
// (the steps summed one by one, the last point at or past the end).
class ArcSamples {
 public:
  ArcSamples(NXR_POINT_2Dd center, double radius, NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum)
      : center_(center), radius_(radius), minimum_(minimum), maximum_(maximum) {}

  void WidenByAll(double t0, double t1, double step) {
    for (double t = t0;; t += step) {
      Widen(t);
      if (!(t < t1) || t + step == t) break;
    }
  }

  // The same box from the points that can hold its extremes: both ends and
  // the few around each multiple of 90 degrees. Between those multiples sine
  // and cosine are monotonic, and a point three steps or more inside such a
  // stretch lies below its end by at least 4.5 step squared, far more than
  // the last-place rounding of either. False, with nothing widened, for
  // arcs outside what that argument covers.
  bool WidenByExtremes(double t0, double t1, double step) {
    if (!(step >= 1e-6) || !(std::fabs(t0) <= 1e6) || !(std::fabs(t1) <= 1e6) || !std::isfinite(radius_) ||
        !(std::fabs(radius_) >= 1e-290) || !std::isfinite(center_.x) || !std::isfinite(center_.y))
      return false;
    constexpr int kMaxSamples = 400;
    double t[kMaxSamples];
    int n = 0;
    for (double u = t0;; u += step) {
      if (n == kMaxSamples) return false;
      t[n++] = u;
      if (!(u < t1) || u + step == u) break;
    }
    bool near[kMaxSamples] = {};
    near[0] = near[n - 1] = true;
    // Each multiple of 90 degrees lies within a twentieth of a step of where
    // the plain sum puts it, so four points either side hold its extremes.
    constexpr double kQuarter = 1.5707963267948966;
    const double first = std::floor(t[0] / kQuarter), last = std::floor(t[n - 1] / kQuarter);
    if (last - first >= n) return false;
    for (double q = first + 1; q <= last; ++q) {
      const int k = static_cast<int>(std::ceil((q * kQuarter - t0) / step));
      for (int j = std::max(0, k - 4); j <= std::min(n - 1, k + 3); ++j) near[j] = true;
    }
    for (int k = 0; k < n; ++k)
      if (near[k]) Widen(t[k]);
    return true;
  }

 private:
  void Widen(double t) {
    const double x = std::cos(t) * radius_ + center_.x, y = std::sin(t) * radius_ + center_.y;
    if (first_) {
      *minimum_ = *maximum_ = {x, y};
      first_ = false;
    }
    minimum_->x = std::min(minimum_->x, x);
    minimum_->y = std::min(minimum_->y, y);
    maximum_->x = std::max(maximum_->x, x);
    maximum_->y = std::max(maximum_->y, y);
  }

  NXR_POINT_2Dd center_;
  double radius_;
  NXR_POINT_2Dd* minimum_;
  NXR_POINT_2Dd* maximum_;
  bool first_ = true;
};

}  // namespace

NXR_API double NXR_GetArcSweepAngle(double start, double end, int* status) try {
  if (!Initialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0;
  }
  nxr::SetStatus(status, NXR_OK);
  const double sweep = end - start;
  return sweep < 0.0 ? sweep + 360.0 : sweep;
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawArc(ImageBuffer* image, const NXR_POINT_2Dd* center, double radius, double start,
                        double end) try {
  if (const int status = CheckImage(image)) return status;
  if (!center) return NXR_NULL_DATA;
  const double cx = center->x, cy = DeviceCenterRow(image, center->y);
  const double sweep = NXR_GetArcSweepAngle(start, end, nullptr);
  const double t0 = start * kTwoPi / 360.0, t1 = (start + sweep) * kTwoPi / 360.0;
  const double span = (t1 - t0) * radius;
  if (!(t1 > t0)) return NXR_OK;  // a sweep of 0 draws nothing
  const double step = std::fabs(span) <= 1e-10 ? 0.01 : PositiveStep((t1 - t0) / span);
  WalkArc(image, t0, t1, step, std::fabs(radius) * step, CirclePoints(cx, cy, radius, step, t0, t1));
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetArcBoundingBox(const NXR_POINT_2Dd* center, double radius, double start, double end,
                                  NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!center || !minimum || !maximum) return NXR_NULL_DATA;
  const double sweep = NXR_GetArcSweepAngle(start, end, nullptr);
  const double t0 = start * kTwoPi / 360.0, t1 = (start + sweep) * kTwoPi / 360.0;
  const double step = (t1 - t0) / 360.0;
  if (!(step > 1e-10)) return NXR_OK;
  ArcSamples samples(*center, radius, minimum, maximum);
  if (!samples.WidenByExtremes(t0, t1, step)) samples.WidenByAll(t0, t1, step);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawEllipticalArc(ImageBuffer* image, const NXR_POINT_2Dd* center, double width,
                                  double rotation, double height, double start, double end) try {
  if (const int status = CheckImage(image)) return status;
  if (!center) return NXR_NULL_DATA;
  const double cx = center->x, cy = DeviceCenterRow(image, center->y);
  const double sweep = EllipticalSweep(start, end);
  if (!(sweep > 0.0)) return NXR_OK;
  const double span = (width + height) * 0.5 * sweep;
  const double step = span <= 1e-10 && span >= -1e-10 ? 0.01 : PositiveStep(sweep / span);
  const double a = width * 0.5, b = height * 0.5;
  WalkArc(image, start, start + sweep, step, std::max(std::fabs(a), std::fabs(b)) * step,
          [&](double t) {
            const EllipsePoint p = PointAt(a, b, rotation, t);
            return DevicePoint{p.x + cx, cy - p.y};
          });
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetEllipticalArcBoundingBox(const NXR_POINT_2Dd* center, double width, double rotation,
                                            double height, double start, double end,
                                            NXR_POINT_2Dd* minimum, NXR_POINT_2Dd* maximum) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!center || !minimum || !maximum) return NXR_NULL_DATA;
  const float sweep = static_cast<float>(EllipticalSweep(start, end));
  const float a = static_cast<float>(width) * 0.5f, b = static_cast<float>(height) * 0.5f;
  const float from = static_cast<float>(start), to = from + sweep;
  const float cx = static_cast<float>(center->x), cy = static_cast<float>(center->y);
  const float rot = static_cast<float>(rotation);
  // Counted steps of 0.05 degree: a float accumulator would stall on a
  // large start value.
  constexpr float kStep = 0.0008726646f;
  for (long i = 0;; ++i) {
    const float t = from + static_cast<float>(i) * kStep;
    if (!(t < to)) break;
    const float u = a * std::cos(t), v = b * std::sin(t);
    const float rho = std::sqrt(u * u + v * v), phi = std::atan2(v, u) + rot;
    const float x = cx + rho * std::cos(phi), y = cy + rho * std::sin(phi);
    minimum->x = std::min<double>(minimum->x, x);
    minimum->y = std::min<double>(minimum->y, y);
    maximum->x = std::max<double>(maximum->x, x);
    maximum->y = std::max<double>(maximum->y, y);
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetEllipticalArcLength(const NXR_POINT_2Dd*, double width, double, double height,
                                       double start, double end, double* length) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!length) return NXR_NULL_DATA;
  *length = std::fabs((width + height) * 0.5 * EllipticalSweep(start, end));
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetPointsAndOrientationsAlongEllipticalArc(const NXR_POINT_2Dd* center, double width,
                                                           double rotation, double height, double start,
                                                           double end, int count, NXR_POINT_2Dd* points,
                                                           float* orientations) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (count < 2) return NXR_TOO_FEW_ARC_POINTS;
  if (!center || !points || !orientations) return NXR_NULL_DATA;
  const double sweep = EllipticalSweep(start, end);
  const double a = width * 0.5, b = height * 0.5;
  for (int i = 0; i < count; ++i) {
    const double t = start + i * sweep / (count - 1);
    const EllipsePoint p = PointAt(a, b, rotation, t);
    points[i] = {center->x + p.x, center->y + p.y};
    orientations[i] = NormalizedFloatAngle(NormalAt(a, b, rotation, t));
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_GetClosestPointOnEllipticalArc(const NXR_POINT_2Dd* center, double samplingWidth,
                                               double width, double rotation, double samplingHeight,
                                               double height, double start, double end,
                                               const NXR_POINT_2Dd* point, NXR_POINT_2Dd* closest,
                                               float* normalAngle, double* distance) try {
  if (!Initialized()) return NXR_NOT_INITIALIZED;
  if (!center || !point || !closest || !normalAngle || !distance) return NXR_NULL_DATA;
  const double sweep = EllipticalSweep(start, end);
  const double sampling = samplingWidth + samplingHeight;
  const double step = std::fabs(sampling) <= 1e-10 ? 0.01 : PositiveStep(2.0 / sampling);
  const double a = width * 0.5, b = height * 0.5;
  double best = std::numeric_limits<double>::infinity();
  for (long long i = 0;; ++i) {
    const double t = start + static_cast<double>(i) * step;
    if (!(t < start + sweep)) break;
    const EllipsePoint p = PointAt(a, b, rotation, t);
    const double x = center->x + p.x, y = center->y + p.y;
    const double d2 = (x - point->x) * (x - point->x) + (y - point->y) * (y - point->y);
    if (d2 <= best) {  // a later point wins ties
      best = d2;
      *closest = {x, y};
      *normalAngle = NormalizedFloatAngle(NormalAt(a, b, rotation, t));
      *distance = std::sqrt(d2);
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
