// Lines and arcs keep the exact pixels of drawing every segment through a
// device context of its own: a reference drawer does that here, step by
// step with MoveToEx and LineTo, and every pen, coordinate flag and
// acceleration setting of a table of lines and arcs must match it byte for
// byte. Walks too long for the reference are held to checksums of their
// pixels as they were drawn that way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw_fixture.h"
#include "platform/gdi.h"

namespace {

struct PenCase {
  int width, style;
};
// Solid, every dash style, the null and inside-frame pens, a style and a
// width the platform refuses, wide pens of odd and even width.
const PenCase kPens[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6},
                         {1, 9}, {0, 0}, {3, 0}, {4, 2}, {2, 1}};

// The image's pen in a memory context of its own, as every drawing call
// used to set it up.
class ContextReference {
 public:
  explicit ContextReference(ImageBuffer* image) {
    const auto& line = image->settings.line;
    dc_ = plat::CreateCompatibleDc(nullptr);
    oldBitmap_ = plat::SelectObject(dc_, image->bitmap);
    pen_ = plat::CreatePen(line.penStyle, line.width, plat::Rgb(line.color.R, line.color.G, line.color.B));
    if (pen_) oldPen_ = plat::SelectObject(dc_, pen_);
    plat::SetBkMode(dc_, plat::kTransparent);
  }
  ~ContextReference() {
    if (oldPen_) plat::SelectObject(dc_, oldPen_);
    plat::SelectObject(dc_, oldBitmap_);
    plat::DeleteDc(dc_);
    if (pen_) plat::DeleteObject(pen_);
  }

  // Both end pixels unless accelerations are on.
  void Segment(int x1, int y1, int x2, int y2) {
    plat::MoveToEx(dc_, x1, y1, nullptr);
    plat::LineTo(dc_, x2, y2);
    if (accelerations_ != 1) plat::LineTo(dc_, x1, y1);
  }
  // The end pixel left out, whatever the accelerations.
  void Side(int x1, int y1, int x2, int y2) {
    plat::MoveToEx(dc_, x1, y1, nullptr);
    plat::LineTo(dc_, x2, y2);
  }

  int accelerations_ = 0;

 private:
  plat::Dc* dc_ = nullptr;
  plat::GdiObject* oldBitmap_ = nullptr;
  plat::Pen* pen_ = nullptr;
  plat::GdiObject* oldPen_ = nullptr;
};

int Round(double v) {
  const double limit = 1 << 28;
  v = std::floor(v + 0.5);
  return static_cast<int>(v < -limit ? -limit : v > limit ? limit : v);
}
int RoundF(float v) {
  const double limit = 1 << 28;
  const double r = std::floor(v + 0.5f);
  return static_cast<int>(r < -limit ? -limit : r > limit ? limit : r);
}

void ReferenceLine(ImageBuffer* image, int accelerations, NXR_POINT_2Df from, NXR_POINT_2Df to) {
  ContextReference ref(image);
  ref.accelerations_ = accelerations;
  const auto row = [&](float y) {
    const float grid = image->coordinateSystemFlag == 1 ? static_cast<float>(image->height - 1) - y : y;
    return image->height - 1 - RoundF(grid);
  };
  ref.Segment(RoundF(from.x), row(from.y), RoundF(to.x), row(to.y));
}

// The walk from t0 while t < t1, every segment drawn, or laid in dashes of
// limit + 1 segments down and 4 up for a pen style other than 0.
template <class At>
void ReferenceWalk(ImageBuffer* image, int accelerations, double t0, double t1, double step, At at) {
  ContextReference ref(image);
  ref.accelerations_ = accelerations;
  const int style = image->settings.line.penStyle, limit = style == 1 ? 10 : 3;
  int counter = style;
  bool down = true;
  double t = t0;
  double p[2];
  at(t, p);
  int x = Round(p[0]), y = Round(p[1]);
  while (t < t1 && t + step != t) {
    t += step;
    at(t, p);
    const int nx = Round(p[0]), ny = Round(p[1]);
    if (style == 0 || down) ref.Segment(x, y, nx, ny);
    if (style != 0) {
      if (down) {
        if (counter == limit) counter = 0, down = false;
        else ++counter;
      } else if (counter == 3) {
        counter = 0, down = true;
      } else {
        ++counter;
      }
    }
    x = nx, y = ny;
  }
}

double DeviceCentreRow(const ImageBuffer* image, double y) {
  const double last = image->height - 1;
  return last - (image->coordinateSystemFlag == 1 ? last - y : y);
}

void ReferenceArc(ImageBuffer* image, int accelerations, NXR_POINT_2Dd c, double r, double start, double end) {
  constexpr double kTwoPi = 6.28318530717958;
  double sweep = end - start;
  if (sweep < 0) sweep += 360;
  const double t0 = start * kTwoPi / 360.0, t1 = (start + sweep) * kTwoPi / 360.0;
  if (!(t1 > t0)) return;
  const double span = (t1 - t0) * r;
  const double step = std::fabs(span) <= 1e-10 ? 0.01 : std::fabs((t1 - t0) / span);
  ASSERT_LE((t1 - t0) / step, double(1 << 22)) << "a walk the reference does not bound";
  const double cy = DeviceCentreRow(image, c.y);
  ReferenceWalk(image, accelerations, t0, t1, step, [&](double t, double p[2]) {
    p[0] = std::cos(t) * r + c.x, p[1] = cy - std::sin(t) * r;
  });
}

void ReferenceEllipticalArc(ImageBuffer* image, int accelerations, NXR_POINT_2Dd c, double width, double rotation,
                            double height, double start, double end) {
  constexpr double kTwoPi = 6.28318530717958;
  double sweep = end - start;
  if (sweep < 0) sweep += kTwoPi;
  if (!(sweep > 0)) return;
  const double span = (width + height) * 0.5 * sweep;
  const double step = span <= 1e-10 && span >= -1e-10 ? 0.01 : std::fabs(sweep / span);
  const double a = width * 0.5, b = height * 0.5, cy = DeviceCentreRow(image, c.y);
  ReferenceWalk(image, accelerations, start, start + sweep, step, [&](double t, double p[2]) {
    const double u = a * std::cos(t), v = b * std::sin(t);
    const double rho = std::sqrt(u * u + v * v), phi = std::atan2(v, u) + rotation;
    p[0] = rho * std::cos(phi) + c.x, p[1] = cy - rho * std::sin(phi);
  });
}

struct ArcCase {
  NXR_POINT_2Dd centre;
  double radius, start, end;
};
const ArcCase kArcs[] = {
    {{32, 24}, 10, 0, 90},      {{32, 24}, 10, 90, 0},       // a quarter, and three quarters back round
    {{32, 24}, 15, 350, 10},    {{32, 24}, 15, 10, 350},     // across 0 both ways
    {{32, 24}, 20, -45, 45},    {{32, 24}, 8, 0, 360},       // negative start, a whole turn
    {{31.5, 23.5}, 9.5, 30, 31}, {{32, 24}, 12, 720, 30},    // ties in rounding, a sweep still negative
    {{5, 5}, 12, 0, 270},       {{60, 44}, 25.5, 100, 300},  // across the corners
    {{32, -10}, 30, 0, 180},    {{-20, 24}, 30, 0, 359.5},   // centres outside
    {{32, 24}, 0.3, 0, 180},    {{32, 24}, -6, 30, 300},     // below a pixel, negative radius
    {{32, 24}, 1e-12, 0, 90},   {{32, 24}, 40, 0, 720},      // no span, past a whole turn
};

struct EllipseCase {
  NXR_POINT_2Dd centre;
  double width, rotation, height, start, end;
};
const EllipseCase kEllipses[] = {
    {{32, 24}, 40, 0, 20, 0, 6.28318},  {{32, 24}, 40, 0.7, 20, 1, 4}, {{32, 24}, 30, -0.3, 50, 5, 1},
    {{2, 2}, 60, 0, 30, 0, 3.2},        {{32, 24}, -8, 0, -4, 0, 1},   {{32, 24}, 0, 0, 0, 0, 1},
    {{70, 24}, 30, 2, 12, 2, 6},
};

// The closed outline of a rectangle, one side per context call from each
// corner to the next.
void ReferenceRectangle(ImageBuffer* image, NXR_POINT_2Di corner, NXR_POINT_2Di opposite) {
  ContextReference ref(image);
  const auto row = [&](int y) {
    const long long grid = image->coordinateSystemFlag == 1 ? image->height - 1LL - y : y;
    return static_cast<int>(std::clamp(image->height - 1 - grid, -(1LL << 28), 1LL << 28));
  };
  const auto column = [](int x) { return std::clamp(x, -(1 << 28), 1 << 28); };
  const int x1 = column(corner.x), x2 = column(opposite.x), y1 = row(corner.y), y2 = row(opposite.y);
  ref.Side(x1, y1, x2, y1);
  ref.Side(x2, y1, x2, y2);
  ref.Side(x2, y2, x1, y2);
  ref.Side(x1, y2, x1, y1);
}

struct RectangleCase {
  NXR_POINT_2Di corner, opposite;
};
// Inside, reversed corners, across every edge, thin and single-pixel ones,
// wholly outside and far outside.
const RectangleCase kRectangles[] = {
    {{5, 4}, {40, 30}},    {{40, 30}, {5, 4}},      {{-10, 10}, {20, 60}},  {{50, -5}, {80, 40}},
    {{0, 0}, {63, 47}},    {{10, 20}, {50, 20}},    {{30, 3}, {30, 44}},    {{12, 12}, {12, 12}},
    {{70, 50}, {90, 60}},  {{-2000000000, 5}, {2000000000, 40}},            {{13, 9}, {14, 10}},
};

struct LineCase {
  NXR_POINT_2Df from, to;
};
const LineCase kLines[] = {
    {{3.5f, 4.5f}, {50.2f, 30.7f}}, {{50.2f, 30.7f}, {3.5f, 4.5f}}, {{-10, -5}, {70, 60}},
    {{63, 0}, {63, 47}},            {{0, 47}, {63, 47}},            {{10, 10}, {10, 10}},
    {{1e9f, 5}, {-1e9f, 40}},       {{32, -1e9f}, {33, 1e9f}},      {{5.5f, 5.5f}, {6.5f, 40.5f}},
    {{62.6f, 20}, {70, 21}},        {{40, 2}, {41, 46}},
};

class StrokePixels : public DrawingTest {
 protected:
  // Every pen, both coordinate flags, accelerations off and on: the
  // library's drawing into one image, the reference's into another.
  template <class Draw, class Reference>
  void ExpectSamePixels(const char* what, Draw draw, Reference reference) {
    ImageBuffer* ours = MakeImage(64, 48);
    ImageBuffer* theirs = MakeImage(64, 48);
    for (const PenCase& pen : kPens)
      for (int flag = 0; flag <= 1; ++flag)
        for (int accelerations = 0; accelerations <= 1; ++accelerations) {
          const LineParameters line{pen.width, pen.style, {200, 100, 50}};
          for (ImageBuffer* image : {ours, theirs}) {
            std::memset(image->bits, 0, Bytes(image));
            NXR_DrawingSetLineParameters(image, &line);
            NXR_SetImageCoordinateSystemFlag(image, flag);
          }
          NXR_ApplyDrawingAccelerations(accelerations);
          ASSERT_EQ(draw(ours), NXR_OK);
          reference(theirs, accelerations);
          ASSERT_EQ(std::memcmp(ours->bits, theirs->bits, Bytes(ours)), 0)
              << what << ": pen " << pen.width << "/" << pen.style << ", flag " << flag << ", accelerations "
              << accelerations;
        }
  }
  static std::size_t Bytes(const ImageBuffer* image) {
    return static_cast<std::size_t>(plat::BitmapStride(image->width, 24)) * image->height;
  }
};

TEST_F(StrokePixels, LinesAreThoseOfAContextPerLine) {
  for (const LineCase& c : kLines)
    ExpectSamePixels(
        "line", [&](ImageBuffer* image) { return NXR_DrawLine(image, c.from, c.to); },
        [&](ImageBuffer* image, int accelerations) { ReferenceLine(image, accelerations, c.from, c.to); });
}

TEST_F(StrokePixels, ArcsAreThoseOfAContextPerStep) {
  for (const ArcCase& c : kArcs)
    ExpectSamePixels(
        "arc", [&](ImageBuffer* image) { return NXR_DrawArc(image, &c.centre, c.radius, c.start, c.end); },
        [&](ImageBuffer* image, int accelerations) {
          ReferenceArc(image, accelerations, c.centre, c.radius, c.start, c.end);
        });
}

// Arcs are walked by turning the last point rather than calling sine and
// cosine at every step: random arcs, and arcs whose points land on half
// pixels (integral and half-integral centres and radii at multiples of 45
// degrees), keep the pixels of the called values.
TEST_F(StrokePixels, ManyArcsAreThoseOfAContextPerStep) {
  ImageBuffer* ours = MakeImage(160, 120);
  ImageBuffer* theirs = MakeImage(160, 120);
  const LineParameters line{1, 0, {200, 100, 50}};
  for (ImageBuffer* image : {ours, theirs}) NXR_DrawingSetLineParameters(image, &line);
  NXR_ApplyDrawingAccelerations(0);
  std::vector<ArcCase> cases;
  unsigned state = 7;
  const auto next = [&](double lo, double hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 400; ++i)
    cases.push_back({{next(-40, 200), next(-40, 160)}, next(0.5, i % 20 == 0 ? 900 : 90), next(-400, 400),
                     next(-400, 400)});
  for (double r : {4.0, 4.5, 10.0, 17.5, 40.0})
    for (double centre : {60.0, 60.5})
      for (double start : {0.0, 45.0, -90.0, 135.0}) cases.push_back({{centre, centre}, r, start, start + 270});
  // A walk through angle 0 at its k-th step, where the called cosine is 1
  // and the point's column a tie at 0.5: a turned point a rounding short of
  // it would fall into column 0.
  for (double r : {10.0, 12.5, 25.0, 40.0})
    for (int k = 1; k <= 20; ++k) {
      const double start = -k * 360.0 / (6.28318530717958 * r);
      cases.push_back({{0.5 - r, 30}, r, start, start + 90});
    }
  for (const ArcCase& c : cases) {
    for (ImageBuffer* image : {ours, theirs}) std::memset(image->bits, 0, Bytes(image));
    ASSERT_EQ(NXR_DrawArc(ours, &c.centre, c.radius, c.start, c.end), NXR_OK);
    ReferenceArc(theirs, 0, c.centre, c.radius, c.start, c.end);
    ASSERT_EQ(std::memcmp(ours->bits, theirs->bits, Bytes(ours)), 0)
        << "centre " << c.centre.x << ", " << c.centre.y << ", radius " << c.radius << ", from " << c.start << " to "
        << c.end;
  }
}

TEST_F(StrokePixels, EllipticalArcsAreThoseOfAContextPerStep) {
  for (const EllipseCase& c : kEllipses)
    ExpectSamePixels(
        "elliptical arc",
        [&](ImageBuffer* image) {
          return NXR_DrawEllipticalArc(image, &c.centre, c.width, c.rotation, c.height, c.start, c.end);
        },
        [&](ImageBuffer* image, int accelerations) {
          ReferenceEllipticalArc(image, accelerations, c.centre, c.width, c.rotation, c.height, c.start, c.end);
        });
}

TEST_F(StrokePixels, RectanglesAreThoseOfAContextPerSide) {
  for (const RectangleCase& c : kRectangles)
    ExpectSamePixels(
        "rectangle", [&](ImageBuffer* image) { return NXR_DrawRectangle(image, c.corner, c.opposite); },
        [&](ImageBuffer* image, int) { ReferenceRectangle(image, c.corner, c.opposite); });
}

// Walks bounded to one turn and jumped where they run far from the image:
// their pixels as drawn segment by segment through a context.
TEST_F(StrokePixels, BoundedWalksKeepTheirPixels) {
  struct Case {
    const char* name;
    int width, style;
    NXR_POINT_2Dd centre;
    double radius, start, end;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {"huge radius, solid", 1, 0, {32, 24 - 1e9}, 1e9, 80, 100, 8614192105532767939u},
      {"huge radius, dashed", 1, 1, {32, 24 - 1e9}, 1e9, 80, 100, 12389342441828101351u},
      {"huge radius, wide", 3, 0, {32, 24 - 1e9}, 1e9, 80, 100, 10537646501371661635u},
      {"end far past the start, dotted", 1, 2, {32, 24}, 20, 0, 1e9, 14714123750143778766u},
  };
  ImageBuffer* image = MakeImage(64, 48);
  for (const Case& c : cases) {
    std::memset(image->bits, 0, Bytes(image));
    const LineParameters line{c.width, c.style, {255, 255, 255}};
    NXR_DrawingSetLineParameters(image, &line);
    ASSERT_EQ(NXR_DrawArc(image, &c.centre, c.radius, c.start, c.end), NXR_OK);
    std::uint64_t h = 1469598103934665603u;  // FNV-1a
    for (std::size_t i = 0; i < Bytes(image); ++i) h = (h ^ image->bits[i]) * 1099511628211u;
    EXPECT_NE(Lit(image).size(), 0u) << c.name;
    EXPECT_EQ(h, c.checksum) << c.name;
  }
}

}  // namespace
