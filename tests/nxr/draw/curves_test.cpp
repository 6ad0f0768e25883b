/*
 * Checks the arc, elliptical arc, NURBS and Bezier calls, both those that draw and those that only
 * measure. Drawing tests work on the fixture's black 64 by 48 image and read the result back as
 * lit (column, memory row) pairs. Measuring tests compare returned numbers with values worked out
 * by hand, except for the arc bounding box, which is compared bit for bit with a sampling loop
 * kept here. Plain arcs take their angles in degrees, elliptical arcs in radians.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "draw_fixture.h"

namespace {

using Curves = DrawingTest;

TEST_F(Curves, ArcSweepAngles) {
  int status = -1;
  // 350 to 10 gives 10 - 350 = -340, and one added turn makes it 20, so the sweep runs on through
  // 0 degrees. Equal angles mean no sweep rather than a whole turn, which is why the arc from 30
  // to 30 below succeeds but lights nothing.
  EXPECT_DOUBLE_EQ(NXR_GetArcSweepAngle(350, 10, &status), 20.0);
  EXPECT_DOUBLE_EQ(NXR_GetArcSweepAngle(10, 350, &status), 340.0);
  EXPECT_DOUBLE_EQ(NXR_GetArcSweepAngle(30, 30, &status), 0.0);
  EXPECT_EQ(status, NXR_OK);
  const NXR_POINT_2Dd center{30, 24};
  ASSERT_EQ(NXR_DrawArc(image_, &center, 10, 30, 30), NXR_OK);
  EXPECT_TRUE(Lit().empty());
}

// The box comes from samples a 360th of the sweep apart, here 0.25 degrees. The last sample can
// fall one step past the end, at 90.25 degrees, where the cosine is -0.00436; an exact quarter
// would give 0 for lo.x.
TEST_F(Curves, QuarterArcBoundingBoxOvershootsByOneStep) {
  const NXR_POINT_2Dd center{0, 0};
  NXR_POINT_2Dd lo{9, 9}, hi{9, 9};
  ASSERT_EQ(NXR_GetArcBoundingBox(&center, 1, 0, 90, &lo, &hi), NXR_OK);
  EXPECT_NEAR(lo.x, -0.00436, 1e-4);
  EXPECT_NEAR(lo.y, 0.0, 1e-12);
  EXPECT_NEAR(hi.x, 1.0, 1e-12);
  EXPECT_NEAR(hi.y, 1.0, 1e-9);
}

// The box every sample of the arc gives, as the routine has always found it.
void SampledArcBox(NXR_POINT_2Dd c, double r, double start, double end, NXR_POINT_2Dd* lo, NXR_POINT_2Dd* hi) {
  const double sweep = NXR_GetArcSweepAngle(start, end, nullptr);
  const double t0 = start * 6.28318530717958 / 360.0, t1 = (start + sweep) * 6.28318530717958 / 360.0;
  const double step = (t1 - t0) / 360.0;
  // A zero, negative or very small sweep leaves the corners as the caller set them.
  if (!(step > 1e-10)) return;
  bool first = true;
  // The end test comes after the sample is taken, so the first point at or past t1 still widens
  // the box. Adding step repeatedly, rather than computing t0 + i * step, is part of the expected
  // result, since the rounding decides whether an extra sample is taken. The t + step == t test
  // ends the loop when the step is too small to change t.
  for (double t = t0;; t += step) {
    const double x = std::cos(t) * r + c.x, y = std::sin(t) * r + c.y;
    if (first) *lo = *hi = {x, y}, first = false;
    lo->x = std::min(lo->x, x), lo->y = std::min(lo->y, y);
    hi->x = std::max(hi->x, x), hi->y = std::max(hi->y, y);
    if (!(t < t1) || t + step == t) break;
  }
}

// Compares raw bytes, so even 0.0 and -0.0 count as different. The zero radius case depends on
// this: min and max keep the value already held when two are equal, so the sign of a zero depends
// on which sample came first.
TEST_F(Curves, ArcBoundingBoxIsThatOfEverySampleToTheBit) {
  struct Arc {
    const char* name;
    NXR_POINT_2Dd centre;
    double radius, start, end;
  };
  std::vector<Arc> arcs = {
      {"quarter", {0, 0}, 1, 0, 90},
      {"whole turn", {5, -3}, 2, 0, 360},
      {"through 0 degrees", {1, 1}, 1.5, 350, 10},
      {"ends on multiples of 90", {0, 0}, 1, 90, 270},
      {"negative radius", {2, 2}, -3, 10, 200},
      {"bench arc", {1001, 797}, 1.5, 10, 200},
      {"far centre", {1e9, -1e9}, 0.25, 45, 46},
      {"tiny sweep (all samples)", {0, 0}, 1, 30, 30.0001},
      {"huge radius", {0, 0}, 1e200, 0, 300},
      {"tiny radius (all samples)", {0, 0}, 1e-300, 0, 300},
      {"zero radius", {-0.0, -0.0}, 0, 0, 180},
      {"angles past a turn", {0, 0}, 1, 725, 1090},
      {"sweep of many turns", {0, 0}, 1, 0, 1e5},
      {"start far out (all samples)", {0, 0}, 1, 1e9, 1e9 + 90},
      {"negative angles", {3, 4}, 5, -400, -10},
  };
  // A fixed seed gives the same arcs on every run with the same standard library. Negative radii
  // are in range on purpose.
  std::mt19937_64 random(57);
  std::uniform_real_distribution<double> angle(-720, 720), coordinate(-1e4, 1e4), radius(-50, 50);
  for (int i = 0; i < 2000; ++i)
    arcs.push_back({"random", {coordinate(random), coordinate(random)}, radius(random), angle(random), angle(random)});
  // Whole degrees can put an end exactly on a multiple of 90, where a coordinate peaks, and can
  // make start and end equal.
  std::uniform_int_distribution<int> degrees(-360, 720);
  for (int i = 0; i < 2000; ++i)
    arcs.push_back({"whole degrees", {coordinate(random), 0}, radius(random), double(degrees(random)),
                    double(degrees(random))});
  for (const Arc& a : arcs) {
    // Both boxes start from the same values, so an arc that writes no box still compares equal,
    // while a call that wrote one where the sampler did not would fail.
    NXR_POINT_2Dd lo{7, 7}, hi{7, 7}, wantLo{7, 7}, wantHi{7, 7};
    ASSERT_EQ(NXR_GetArcBoundingBox(&a.centre, a.radius, a.start, a.end, &lo, &hi), NXR_OK) << a.name;
    SampledArcBox(a.centre, a.radius, a.start, a.end, &wantLo, &wantHi);
    EXPECT_EQ(std::memcmp(&lo, &wantLo, sizeof lo), 0) << a.name << " " << a.start << ".." << a.end;
    EXPECT_EQ(std::memcmp(&hi, &wantHi, sizeof hi), 0) << a.name << " " << a.start << ".." << a.end;
  }
}

TEST_F(Curves, ArcIsDrawnAtItsRadius) {
  const NXR_POINT_2Dd center{30, 24};
  ASSERT_EQ(NXR_DrawArc(image_, &center, 12, 0, 180), NXR_OK);
  const auto lit = Lit();
  ASSERT_FALSE(lit.empty());
  for (const auto& [x, r] : lit) {
    // Rounding to a pixel moves a point by at most half a pixel on each axis, about 0.71 in all,
    // so a tolerance of 1 is enough.
    EXPECT_NEAR(std::hypot(x - 30.0, r - 24.0), 12.0, 1.0);
    EXPECT_GE(r, 24);  // upper half in a y-up image
  }
  EXPECT_TRUE(lit.count({42, 24}) && lit.count({18, 24}));  // both ends drawn
}

// A step derived from a signed radius would be negative and the walk would never reach its end
// angle. Only the return is checked, not the pixels.
TEST_F(Curves, NegativeRadiusAndAxesStillEnd) {
  const NXR_POINT_2Dd center{30, 24};
  EXPECT_EQ(NXR_DrawArc(image_, &center, -5, 0, 90), NXR_OK);
  EXPECT_EQ(NXR_DrawEllipticalArc(image_, &center, -8, 0, -4, 0, 1), NXR_OK);
}

TEST_F(Curves, EllipticalArcMeasures) {
  const NXR_POINT_2Dd center{0, 0};
  double length = 0;
  ASSERT_EQ(NXR_GetEllipticalArcLength(&center, 4, 0, 2, 0, 6.28318530717958, &length), NXR_OK);
  EXPECT_NEAR(length, 3 * 6.28318530717958, 1e-9);

  NXR_POINT_2Dd points[5];
  float orientations[5];
  EXPECT_EQ(NXR_GetPointsAndOrientationsAlongEllipticalArc(&center, 4, 0, 4, 0, 1, 1, points, orientations),
            NXR_TOO_FEW_ARC_POINTS);
  // A circle: the normals point away from the centre.
  ASSERT_EQ(NXR_GetPointsAndOrientationsAlongEllipticalArc(&center, 4, 0, 4, 0.5, 5.5, 5, points, orientations),
            NXR_OK);
  for (int i = 0; i < 5; ++i) {
    // atan2 answers between -pi and pi while the orientations run from 0 to 2 pi, so negative
    // angles are moved up by a turn before comparing. On a circle the outward normal has the same
    // angle as the point itself.
    float position = static_cast<float>(std::atan2(points[i].y, points[i].x));
    if (position < 0) position += 6.2831855f;
    EXPECT_NEAR(orientations[i], position, 1e-4f) << i;
    EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 2.0, 1e-9);
  }

  // The box grows from the caller's corners.
  NXR_POINT_2Dd lo{0, 0}, hi{0, 0};
  const NXR_POINT_2Dd away{10, 10};
  // The ellipse covers x from 8 to 12 and y from 9 to 11, as width and height are full axes. lo.x
  // stays 0 because the given corners are kept in the box; a box started afresh would give 8.
  ASSERT_EQ(NXR_GetEllipticalArcBoundingBox(&away, 4, 0, 2, 0, 6.2831, &lo, &hi), NXR_OK);
  EXPECT_EQ(lo.x, 0.0);
  EXPECT_NEAR(hi.x, 12.0, 1e-3);
  EXPECT_NEAR(hi.y, 11.0, 1e-3);

  const NXR_POINT_2Dd query{5, 0.1};
  NXR_POINT_2Dd closest{};
  float normal = -1;
  double distance = -1;
  ASSERT_EQ(NXR_GetClosestPointOnEllipticalArc(&center, 40, 4, 0, 20, 2, 0, 6.28, &query, &closest, &normal,
                                               &distance),
            NXR_OK);
  EXPECT_NEAR(closest.x, 2.0, 0.01);
  EXPECT_NEAR(distance, 3.0, 0.01);
}

// A clamped degree-1 curve through (0, 0) and (10, 0).
struct Segment {
  // The repeated end knots make the curve start and end on its control points, so parameter u from
  // 0 to 1 gives the point (10u, 0).
  NXR_POINT_2Dd points[2] = {{0, 0}, {10, 0}};
  double weights[2] = {1, 1};
  double knots[4] = {0, 0, 1, 1};
};

TEST_F(Curves, StraightNurbsSegment) {
  Segment s;
  double length = 0, box[4] = {};
  ASSERT_EQ(NXR_GetNURBSCurveLength(1, 2, s.points, s.weights, 4, s.knots, &length), NXR_OK);
  EXPECT_DOUBLE_EQ(length, 10.0);
  ASSERT_EQ(NXR_GetNURBSCurveBoundingBox(1, 2, s.points, s.weights, 4, s.knots, box), NXR_OK);
  EXPECT_DOUBLE_EQ(box[0], 0.0);
  EXPECT_DOUBLE_EQ(box[1], 0.0);
  EXPECT_DOUBLE_EQ(box[2], 10.0);
  EXPECT_DOUBLE_EQ(box[3], 0.0);

  NXR_POINT_2Dd points[3];
  float orientations[3];
  ASSERT_EQ(NXR_GetPointsAndOrientationsAlongNURBSCurve(1, 2, s.points, s.weights, 4, s.knots, 3, points,
                                                         orientations),
            NXR_OK);
  // Three points are spread over the whole curve, so the middle one is at u = 0.5.
  EXPECT_DOUBLE_EQ(points[1].x, 5.0);
  for (float o : orientations) EXPECT_NEAR(o, 4.712389f, 1e-5f);  // right-hand normal: -y

  const NXR_POINT_2Dd query{3, 4};
  NXR_POINT_2Dd closest{};
  double normal = 0, distance = 0;
  ASSERT_EQ(NXR_GetClosestPointOnNURBSCurve(1, 2, s.points, s.points, s.weights, 4, s.knots, &query, &closest,
                                            &normal, &distance),
            NXR_OK);
  // The exact foot is (3, 0) at distance 4. The tolerances allow for a coarse search: a point one
  // unit off along x is only hypot(4, 1) = 4.12 away.
  EXPECT_NEAR(closest.x, 3.0, 1.0);
  EXPECT_NEAR(distance, 4.0, 0.2);
}

TEST_F(Curves, NurbsDefinitionsThatWouldReadOutsideTheArraysAreRefused) {
  Segment s;
  const double descending[4] = {0, 0, 1, 0.5};
  double box[4];
  EXPECT_EQ(NXR_GetNURBSCurveBoundingBox(1, 2, s.points, s.weights, 4, descending, box), NXR_INVALID_PARAMETER);
  // Knot count that does not match n + degree + 1.
  EXPECT_EQ(NXR_GetNURBSCurveBoundingBox(2, 2, s.points, s.weights, 4, s.knots, box), NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_DrawNURBSCurve(image_, 1, 2, nullptr, s.weights, 4, s.knots), NXR_INVALID_PARAMETER);
  // Unclamped knots: parameters before the first full span use it.
  const double uniform[5] = {0, 1, 2, 3, 4};
  // Five knots match three points of degree 1, as 3 + 1 + 1 = 5. The full spans run from knot 1 to
  // knot 3.
  const NXR_POINT_2Dd three[3] = {{0, 0}, {5, 5}, {10, 0}};
  const double weights[3] = {1, 1, 1};
  EXPECT_EQ(NXR_GetNURBSCurveBoundingBox(1, 3, three, weights, 5, uniform, box), NXR_OK);
}

TEST_F(Curves, ShortNurbsIsDrawnAsTwoSegments) {
  NXR_POINT_2Dd points[2] = {{10, 10}, {14, 10}};
  double weights[2] = {1, 1}, knots[4] = {0, 0, 1, 1};
  ASSERT_EQ(NXR_DrawNURBSCurve(image_, 1, 2, points, weights, 4, knots), NXR_OK);
  std::set<std::pair<int, int>> row;
  // The joint between the segments is lit as the start of the second one, so only column 14 is
  // missing.
  for (int x = 10; x < 14; ++x) row.insert({x, 10});  // end pixel left out
  EXPECT_EQ(Lit(), row);
}

TEST_F(Curves, PerpendicularFootOnASampledNurbs) {
  Segment s;
  int found = -1, status = -1;
  float distance = -1;
  NXR_POINT_2Df foot = NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
      {4, 3}, 0, 1, 2, s.points, s.weights, 4, s.knots, 1.0f, &found, &distance, 1.0f, &status);
  EXPECT_EQ(status, NXR_OK);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(foot.x, 4.0f, 1e-3f);
  EXPECT_NEAR(foot.y, 0.0f, 1e-3f);
  EXPECT_NEAR(distance, 3.0f, 1e-3f);

  // Reset so that the check below can show a miss leaves the distance unwritten. The perpendicular
  // from (20, 3) meets the axis at x = 20, beyond the segment's end at 10.
  distance = -1;
  foot = NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
      {20, 3}, 0, 1, 2, s.points, s.weights, 4, s.knots, 1.0f, &found, &distance, 1.0f, &status);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(foot.x, 0.0f);
  EXPECT_EQ(distance, -1.0f);
  NXR_MeasurementComputePointOfIntersectionOfLineAndNURBSCurveClosestToAPoint(
      {4, 3}, 0, 1, 2, s.points, s.weights, 4, s.knots, 1.0f, &found, &distance, 0.05f, &status);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

TEST_F(Curves, BezierFlipsTheCallersRowsOnAFlagZeroImage) {
  NXR_POINT_2Di points[4] = {{5, 5}, {10, 5}, {15, 5}, {20, 5}};
  ASSERT_EQ(NXR_DrawPolyBezierSplines(image_, points, 4), NXR_OK);
  // The caller's array is changed in place: 48 - 1 - 5 = 42. The curve itself still appears in
  // memory row 5, so reusing the array for a second call would draw it elsewhere.
  for (const auto& p : points) EXPECT_EQ(p.y, 42);
  EXPECT_TRUE(Lit().count({10, 5}));
  // A chain of cubic pieces needs 3n + 1 points; four make one piece, two make none.
  NXR_POINT_2Di bad[2] = {{0, 0}, {1, 1}};
  EXPECT_EQ(NXR_DrawPolyBezierSplines(image_, bad, 2), NXR_BEZIER_FAILED);
}

}  // namespace
