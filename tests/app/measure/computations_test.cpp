// The mode computations against plain double-precision evaluations of their
// geometry: distances, angles by quadrant and direction, parallelism,
// circles fitted through points, thresholded objects, region growth and
// widths.
#include <algorithm>
#include <array>
#include <queue>
#include <random>
#include <set>

#include "fixture.h"
#include "nxr/blob.h"
#include "nxr/measurement.h"

namespace app::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Test points stay in double precision so that the expected values carry more digits than the
// float clicks they are compared with.
struct P {
  double x, y;
};

// ---- oracles -------------------------------------------------------------------

double Dist(P a, P b) { return std::hypot(b.x - a.x, b.y - a.y); }
// Distance of c from the line through a and b.
double LineDist(P a, P b, P c) {
  // The numerator is twice the area of the triangle abc, and dividing by the base ab leaves its
  // height. For a (0, 0), b (10, 0), c (3, 4) that is 40 / 10 = 4. a and b must differ, or the
  // division is by zero.
  return std::fabs((b.x - a.x) * (a.y - c.y) - (a.x - c.x) * (b.y - a.y)) / Dist(a, b);
}
// Counter-clockwise from ray v-a to ray v-c, in [0, 2 pi).
double ThreePoint(P a, P v, P c) {
  // Each atan2 lies within half a turn of 0, so the difference can be negative but by no more than
  // one full turn. From (0, 1) to (1, 0) around the origin it is 0 - 90 = -90 degrees, which the
  // loop lifts to 270.
  double t = std::atan2(c.y - v.y, c.x - v.x) - std::atan2(a.y - v.y, a.x - v.x);
  while (t < 0) t += 2 * kPi;
  return t;
}
// Acute angle between two directions.
double Acute(P a, P b, P c, P d) {
  double t = std::fabs(std::atan2(b.y - a.y, b.x - a.x) - std::atan2(d.y - c.y, d.x - c.x));
  // Taking the remainder by half a turn makes the order of the points on a line irrelevant, and
  // the minimum folds the rest into 0 to 90 degrees. A difference of 350 degrees becomes 170 and
  // then 10.
  t = std::fmod(t, kPi);
  return std::min(t, kPi - t);
}

// Region growth by breadth-first search over 8 neighbours through the
// pixels where inside(x, y) holds.
int GrowReferenceIf(const std::function<bool(int, int)>& inside, int w, int h, int sx, int sy) {
  // A seed off the image grows nothing, and it has to be turned away before it is used as an index
  // into seen.
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return 0;
  std::vector<char> seen(static_cast<size_t>(w) * h, 0);
  std::queue<std::pair<int, int>> q;
  q.push({sx, sy});
  // Pixels are marked when they are queued, not when they are taken out. Otherwise one reached
  // from several neighbours would be queued and counted more than once.
  seen[static_cast<size_t>(sy) * w + sx] = 1;
  int count = 0;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop();
    // A pixel that fails the test is neither counted nor grown from. This covers the seed too, so
    // a seed out of range gives 0.
    if (!inside(x, y)) continue;
    ++count;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        // The bounds are tested before the lookup because the index is only valid inside the
        // image. The centre pixel, dx = dy = 0, needs no case of its own since it is already
        // marked.
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny) * w + nx]) continue;
        seen[static_cast<size_t>(ny) * w + nx] = 1;
        q.push({nx, ny});
      }
  }
  return count;
}
// The grey-level form of the search, with both bounds belonging to the range.
int GrowReference(const std::function<int(int, int)>& grey, int w, int h, int sx, int sy, int lo, int hi) {
  return GrowReferenceIf([&](int x, int y) { return grey(x, y) >= lo && grey(x, y) <= hi; }, w, h, sx, sy);
}

class Computations : public MeasureTest {
 protected:
  // The result after clicking the points in pixel units.
  float Result(int mode, std::initializer_list<P> clicks) {
    // Only the mode is set here, so whatever else a test has put in the settings stays in force
    // for the run.
    Settings().mode = mode;
    Measure_Start();
    for (P p : clicks) Click(static_cast<float>(p.x), static_cast<float>(p.y));
    // The last click must have finished the measurement. With too few clicks for the mode this
    // check fails, where the value alone might come from an earlier run.
    EXPECT_EQ(Measure_IsMeasuring(), 0) << mode;
    return Measure_GetResultValue();
  }
};

TEST_F(Computations, DistancesAgreeWithTheGeometry) {
  const P a{12.5, 30.25}, b{140.75, 95.5}, c{60, 170};
  // Modes 0 to 2 are the full, horizontal and vertical distance, here about 143.89, 128.25 and
  // 65.25 pixels. Mode 3 takes a third click and measures its distance from the line through the
  // first two.
  EXPECT_NEAR(Result(0, {a, b}), Dist(a, b), 1e-4);
  EXPECT_NEAR(Result(1, {a, b}), std::fabs(b.x - a.x), 1e-4);
  EXPECT_NEAR(Result(2, {a, b}), std::fabs(b.y - a.y), 1e-4);
  EXPECT_NEAR(Result(3, {a, b, c}), LineDist(a, b, c), 1e-3);
  // Straight above or beside: the other axis gives 0.
  EXPECT_NEAR(Result(1, {{5, 5}, {5, 80}}), 0, 1e-6);
  EXPECT_NEAR(Result(2, {{5, 5}, {80, 5}}), 0, 1e-6);
}

TEST_F(Computations, DistancesFollowTheCalibrationAndUnits) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  // The coefficients are metres per pixel: 2e-5 m is 0.02 mm, so the 50 pixels of the 30-40-50
  // triangle come out as 1 mm.
  Units_SetStretchingCoefficients(nullptr, 2e-5f, 2e-5f);
  EXPECT_NEAR(Result(0, {{0, 0}, {30, 40}}), 50 * 0.02, 1e-5);
}

TEST_F(Computations, ThreePointAngleRunsCounterClockwise) {
  // The clicks are first ray, vertex, second ray. Exchanging the outer two must turn 90 into 270,
  // which shows that the result is not folded to the smaller angle.
  EXPECT_NEAR(Result(6, {{1, 0}, {0, 0}, {0, 1}}), 90, 1e-4);
  EXPECT_NEAR(Result(6, {{0, 1}, {0, 0}, {1, 0}}), 270, 1e-4);
  const P a{100, 20}, v{50, 50}, c{10, 130};
  EXPECT_NEAR(Result(6, {a, v, c}), ThreePoint(a, v, c) * 180 / kPi, 1e-3);
  // The same clicks again in radians, so only the output unit changes.
  Units_SetUnits(kUnitPixel, kAngleRadians);
  EXPECT_NEAR(Result(6, {a, v, c}), ThreePoint(a, v, c), 1e-5);
}

TEST_F(Computations, FourPointAngleByQuadrant) {
  // Lines 30 degrees apart.
  const double t = 30 * kPi / 180;
  // Both lines start at the origin, ab along the x axis and cd at 30 degrees to it, so the four
  // angles around the crossing are known.
  const P a{0, 0}, b{100, 0}, c{0, 0}, d{100 * std::cos(t), 100 * std::sin(t)};
  // By quadrant these are t, 180 - t, 180 + t and 360 - t for t = 30.
  const double expected[] = {30, 150, 210, 330};
  for (int q = 0; q < 4; ++q) {
    Settings().angleQuadrant = q;
    EXPECT_NEAR(Result(7, {a, b, c, d}), expected[q], 1e-3) << q;
  }
  // Two lines in general position, at about 54.8 and -20 degrees: quadrant 0 must give the acute
  // angle between them, about 74.8.
  const P e{10, 5}, f{70, 90}, g{20, 80}, h{130, 40};
  Settings().angleQuadrant = 0;
  EXPECT_NEAR(Result(7, {e, f, g, h}), Acute(e, f, g, h) * 180 / kPi, 1e-3);
}

TEST_F(Computations, TwoPointAngleFromEitherBaseline) {
  // A horizontal pair of points tells the baselines apart: it is 90 degrees from the vertical and
  // 0 from the horizontal.
  Settings().twoPointAngleType = 1;  // from vertical
  EXPECT_NEAR(Result(9, {{10, 10}, {90, 10}}), 90, 1e-3);
  Settings().twoPointAngleType = 0;
  EXPECT_NEAR(Result(9, {{10, 10}, {90, 10}}), 0, 1e-3);
  const P a{10, 10}, b{60, 40};
  EXPECT_NEAR(Result(9, {a, b}), Acute({0, 0}, {10, 0}, a, b) * 180 / kPi, 1e-3);
}

TEST_F(Computations, SavedLinesAndDatumsTakePrecedence) {
  // Both sources on: mode 7 takes the datums.
  DefineDatum(1, 0, 0);
  // Datums 1 and 2 lie along x and datums 3 and 4 along y, which makes 90 degrees, while the saved
  // lines below are 30 degrees apart. The result therefore shows which source was used.
  DefineDatum(2, 100, 0);
  DefineDatum(3, 0, 0);
  DefineDatum(4, 0, 100);
  Measure_Lines().defined[0] = Measure_Lines().defined[1] = 1;
  Measure_Lines().records[0].distance = 10;
  Measure_Lines().records[0].angle = 0;
  Measure_Lines().records[1].distance = 10;
  // Line records hold their angle in radians, though the result is expected in degrees.
  Measure_Lines().records[1].angle = static_cast<float>(kPi / 6);
  Settings().generalDefineUsingDatums = 1;
  Settings().generalNumberOfDatums = 4;
  Settings().generalDefineUsingLines = 1;
  Settings().generalNumberOfLines = 2;
  // The single click only triggers the finish; its position plays no part in the expected angle.
  EXPECT_NEAR(Result(7, {{5, 5}}), 90, 1e-3);
  Settings().generalDefineUsingDatums = 0;
  EXPECT_NEAR(Result(7, {{5, 5}}), 30, 1e-3);
}

TEST_F(Computations, ParallelismAndPerpendicularity) {
  const P a{10, 10}, b{200, 30}, c{40, 100}, d{180, 140};
  // The deviation of d from the line through c parallel to ab.
  const P c2{c.x + (b.x - a.x), c.y + (b.y - a.y)};
  // c2 is c moved by the vector ab, (190, 20), so the line through c and c2 is parallel to ab. The
  // expected deviation of d is 4800 / 191.05, about 25.12.
  EXPECT_NEAR(Result(60, {a, b, c, d}), LineDist(c, c2, d), 1e-3);
  // Turning the vector ab by a quarter turn gives (-20, 190), the direction of the perpendicular
  // through c.
  const P cp{c.x - (b.y - a.y), c.y + (b.x - a.x)};
  EXPECT_NEAR(Result(61, {a, b, c, d}), LineDist(c, cp, d), 1e-3);
  // A projected point at D = C measures 0.
  Settings().useProjectedPointMethod = 1;
  // With D equal to C there is no direction to project along, so the case is one where a length of
  // zero could end up as a divisor.
  Settings().projectedPointDistance = 50;
  EXPECT_NEAR(Result(60, {a, b, c, c}), 0, 1e-4);
  Settings().useProjectedPointMethod = 0;
  const P e{30, 160}, f{90, 170};
  // Mode 62 compares midpoints: how far the middle of ef lies from the line through the middle of
  // cd parallel to ab. Here they are (60, 165) and (110, 120), about 49.99 apart across that line.
  const P m1{(c.x + d.x) / 2, (c.y + d.y) / 2}, m2{(e.x + f.x) / 2, (e.y + f.y) / 2};
  const P m1b{m1.x + (b.x - a.x), m1.y + (b.y - a.y)};
  EXPECT_NEAR(Result(62, {a, b, c, d, e, f}), LineDist(m1, m1b, m2), 1e-3);
}

TEST_F(Computations, PointCircleThroughClicksAndDatums) {
  Settings().numberOfPoints = 3;
  // A point at the given angle on the circle of radius 10 around (100, 80).
  const auto on = [](double deg) {
    return P{100 + 10 * std::cos(deg * kPi / 180), 80 + 10 * std::sin(deg * kPi / 180)};
  };
  EXPECT_NEAR(Result(5, {on(10), on(130), on(250)}), 20, 1e-3);
  EXPECT_NEAR(Result(4, {on(10), on(130), on(250)}), 10, 1e-3);
  EXPECT_EQ(Measure_IsCircleFitted(), 1);
  // Datums: every listed one is used, no click needed beyond the trigger.
  for (int i = 0; i < 5; ++i) {
    const P p = on(i * 72.0);
    DefineDatum(i + 1, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  Settings().generalDefineUsingDatums = 1;
  Settings().generalNumberOfDatums = 5;
  // The click at (0, 0) is far off the circle, so taking it into the fit would move the diameter
  // away from 20. numberOfPoints is still 3, yet the five datums are enough.
  EXPECT_NEAR(Result(5, {{0, 0}}), 20, 1e-3);
}

TEST_F(Computations, ThresholdedCircleFindsTheDiscInsideTheBox) {
  // A dark disc of radius 20 around (100, 100) on white.
  SetImage(GreyImage(320, 240, [](int x, int y) { return std::hypot(x - 100, y - 100) <= 20 ? 0 : 255; }));
  const float diameter = Result(45, {{60, 60}, {140, 140}});
  // The disc is made of whole pixels, so its measured diameter is only near 40.
  EXPECT_NEAR(diameter, 40, 2.0);
  EXPECT_EQ(Measure_HasThresholdedCircleError(), 0);
  EXPECT_FLOAT_EQ(Result(46, {{60, 60}, {140, 140}}), diameter / 2);
  // Touching the box: border objects are dropped.
  Settings().mode = 45;
  // The left side of this box, x = 90, cuts the disc, which reaches from 80 to 120. No object is
  // left to measure.
  Measure({{90, 60}, {140, 140}});
  EXPECT_EQ(Previous(), "Error carrying out the Thresholded diameter/radius measurement.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

// The circle destroys the structures it made and no others: during a run
// the image is the program's, whose steps keep theirs until the run ends.
TEST_F(Computations, ThresholdedCircleLeavesTheStructuresItFoundOnTheImage) {
  SetImage(GreyImage(320, 240, [](int x, int y) { return std::hypot(x - 100, y - 100) <= 20 ? 0 : 255; }));
  ImageBuffer* image = App_CurrentImage();
  // A structure counts as present only if the query answers 1 and also reports status 0.
  auto present = [&] {
    int st = 0, bst = 0;
    const bool measurement = NXR_MeasurementIsStructurePresent(image, &st) == 1 && st == 0;
    const bool blob = NXR_BlobAnalysisIsStructurePresent(image, &bst) == 1 && bst == 0;
    return std::pair{measurement, blob};
  };
  struct Case {
    const char* name;
    NXR_POINT_2Df corner;  // the box's first corner; (90, 60) touches the disc
    bool before;
  };
  // The four cases cross a successful and a failed measurement with structures that were or were
  // not there before, since cleaning up must be right on both ways out.
  for (const Case& c : {Case{"found, made", {60, 60}, false}, Case{"found, there", {60, 60}, true},
                        Case{"failed, made", {90, 60}, false}, Case{"failed, there", {90, 60}, true}}) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
      ASSERT_EQ(NXR_BlobAnalysisCreateStructure(image), 0);
    }
    Settings().mode = 45;
    Measure({c.corner, {140, 140}});
    EXPECT_EQ(present(), std::pair(c.before, c.before));
    // Structures made for this case are removed again, so that the next one starts from a bare
    // image. The destroy calls returning 0 also confirm that they were still there.
    if (c.before) {
      EXPECT_EQ(NXR_BlobAnalysisDestroyStructure(image), 0);
      EXPECT_EQ(NXR_MeasurementDestroyStructure(image), 0);
    }
  }
}

TEST_F(Computations, ThresholdedCircleSavesItsCentreAsADatum) {
  SetImage(GreyImage(320, 240, [](int x, int y) { return std::hypot(x - 100, y - 100) <= 20 ? 0 : 255; }));
  Settings().circleSaveAsDatum = 1;
  Settings().circleDatumNumber = 12;
  Result(45, {{60, 60}, {140, 140}});
  const DatumRecord* d = ProgTbx_DefinedDatum(12);
  // Asserted rather than expected, because the lines below read through the pointer.
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->referenceX, 100, 1.0);
  EXPECT_NEAR(d->referenceY, 100, 1.0);
  // Numbers outside the table are refused.
  EXPECT_EQ(Measure_SaveDatum(500, {1, 1}), 0);
  EXPECT_EQ(Measure_SaveDatum(-1, {1, 1}), 0);
  // 499 is the highest number accepted and 500 the first refused.
  EXPECT_EQ(Measure_SaveDatum(499, {1, 1}), 1);
}

TEST_F(Computations, EquivalentDiameterOfAGrownRegion) {
  // A 10 x 10 dark square on white: 100 pixels.
  auto grey = [](int x, int y) { return x >= 50 && x < 60 && y >= 70 && y < 80 ? 20 : 240; };
  SetImage(GreyImage(320, 240, grey));
  // The range 0 to 100 takes in the square's grey of 20 and leaves out the background's 240.
  Settings().thresholdedObjectMinimumGrayscale = 0;
  Settings().thresholdedObjectMaximumGrayscale = 100;
  // The equivalent diameter is that of the circle with the same area: pi d^2 / 4 = 100 gives d of
  // about 11.284.
  const double expected = 2 * std::sqrt(100 / kPi);
  EXPECT_NEAR(Result(50, {{55, 75}}), expected, 1e-3);
  EXPECT_NEAR(expected, 11.28, 0.005);
  EXPECT_NEAR(Result(51, {{55, 75}}), expected / 2, 1e-3);
  // Outside the range: the seed alone is rejected, area 0.
  EXPECT_NEAR(Result(50, {{5, 5}}), 0, 1e-6);
}

TEST_F(Computations, RegionGrowthListsEachPixelOnce) {
  // Rings and a diagonal bridge: 8-connectivity matters.
  auto grey = [](int x, int y) {
    const double r = std::hypot(x - 40, y - 30);
    return (r > 8 && r < 12) || (x == y && x < 20) || (r < 3) ? 50 : 200;
  };
  const int w = 97, h = 61;
  SetImage(GreyImage(w, h, grey));
  // The seeds are on the ring, on the diagonal, in the inner disc, on the light background in the
  // last row, and twice off the image. The 20 diagonal pixels touch only at their corners, so a
  // search over 4 neighbours would find just one.
  for (auto [sx, sy] : {std::pair{40, 20}, {5, 5}, {40, 30}, {0, 60}, {-3, 4}, {200, 5}}) {
    std::vector<int> list(static_cast<size_t>(w) * h, -1);
    NXR_POINT_2Df centroid{};
    float area = -1;
    int count = -1;
    ASSERT_EQ(Measure_GrowThresholdedRegion(App_CurrentImage(), {static_cast<float>(sx), static_cast<float>(sy)}, 0,
                                            100, &centroid, &area, &count, list.data()),
              0);
    EXPECT_EQ(count, GrowReference(grey, w, h, sx, sy, 0, 100)) << sx << "," << sy;
    // A set drops repeats, so its size equals count only if no pixel is listed twice. The max
    // keeps the range valid if count is still at its initial -1.
    std::set<int> unique(list.begin(), list.begin() + std::max(count, 0));
    EXPECT_EQ(static_cast<int>(unique.size()), count);
    EXPECT_NEAR(area, count, 1e-3);
  }
}

TEST_F(Computations, RegionGrowthRangeIsInclusiveOnTheLuminanceFloat) {
  // A few colours scattered at random, the range bounded by the luminance
  // of two of them exactly: a pixel is in when 0.587 G + 0.299 R + 0.114 B,
  // evaluated in float in that order, lies within the bounds.
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    std::array<std::array<unsigned char, 3>, 6> colours{};
    for (auto& c : colours)
      for (auto& channel : c) channel = static_cast<unsigned char>(random() & 0xff);
    // The order of the terms matters because float addition rounds at each step. The bounds equal
    // the luminance of real pixels, so a different last bit would put a whole colour in or out.
    auto luminance = [](const std::array<unsigned char, 3>& c) { return 0.587f * c[1] + 0.299f * c[0] + 0.114f * c[2]; };
    std::array<float, 6> values{};
    for (int i = 0; i < 6; ++i) values[i] = luminance(colours[i]);
    std::array<float, 6> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // The second lowest and second highest luminance: with six different values, four colours are
    // in range and two of those lie exactly on a bound.
    const float lo = sorted[1], hi = sorted[4];
    const int w = 131, h = 77;
    std::vector<int> pick(static_cast<size_t>(w) * h);
    for (int& k : pick) k = static_cast<int>(random() % 6);
    std::vector<unsigned char> rgb(pick.size() * 3);
    for (size_t i = 0; i < pick.size(); ++i)
      for (int k = 0; k < 3; ++k) rgb[3 * i + k] = colours[pick[i]][k];
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    NXR_SetImageData(image, rgb.data(), w, h);
    SetImage(image);
    auto inside = [&](int x, int y) {
      const float v = values[pick[static_cast<size_t>(y) * w + x]];
      return v >= lo && v <= hi;
    };
    // Looks for a seed in range row by row: x wraps at w, and y moves on when x returns to 0.
    // There is no end test, so the loop relies on some pixel being in range.
    int sx = 0, sy = 0;
    while (!inside(sx, sy)) sx = (sx + 1) % w, sy += sx == 0;
    NXR_POINT_2Df centroid{};
    float area = -1;
    int count = -1;
    ASSERT_EQ(Measure_GrowThresholdedRegion(App_CurrentImage(), {static_cast<float>(sx), static_cast<float>(sy)}, lo,
                                            hi, &centroid, &area, &count, nullptr),
              0);
    EXPECT_EQ(count, GrowReferenceIf(inside, w, h, sx, sy)) << round;
  }
}

TEST_F(Computations, TraceWidthIsTheSameForEitherClickOrder) {
  // A dark vertical bar from x = 100 to 129 on white.
  SetImage(GreyImage(320, 240, [](int x, int) { return x >= 100 && x < 130 ? 0 : 255; }));
  // The box runs from x = 80 to 150 and so holds both edges of the bar, at 100 and 130.
  const float forward = Result(34, {{80, 60}, {150, 120}});
  EXPECT_EQ(Measure_HasTraceWidthError(), 0);
  EXPECT_NEAR(forward, 30, 1.5);
  EXPECT_FLOAT_EQ(Result(34, {{150, 120}, {80, 60}}), forward);
}

TEST_F(Computations, CalipersAlongXIgnoreTheClickSlope) {
  SetImage(GreyImage(320, 240, [](int x, int) { return x >= 100 && x < 130 ? 0 : 255; }));
  Settings().primaryMeasurement = 0;
  const float level = Result(30, {{60, 100}, {170, 100}});
  EXPECT_EQ(Measure_HasCalipersError(), 0);
  EXPECT_NEAR(level, 30, 1.5);
  // The clicks now rise 25 pixels over 110. A width taken along that slope would be 30 * 1.0255,
  // about 30.8, which is outside the tolerance of 0.5.
  EXPECT_NEAR(Result(30, {{60, 90}, {170, 115}}), level, 0.5);
}

}  // namespace
}  // namespace app::test
