// Lines in normal form, angles, the best-fit circle, line-circle
// intersections and unit conversions.
#include "gauge_fixture.h"

namespace {

// A float value, so the cosine of kPi / 2 is tiny rather than exactly 0. Checks on angles built
// from it therefore use tolerances, while angle 0 allows exact comparison.
constexpr float kPi = 3.1415927f;

// A line here is a pair (distance, angle) that holds the points with x * cos(angle) + y *
// sin(angle) = distance. The pairs (d, a) and (-d, a + pi) describe the same line, so a test
// either pins the sign the library chooses or compares products that are the same for both. Calls
// that need an image take the coordinate flag, calibration or gauging structure from it, and most
// failures are read from the status argument.
class GeometryTest : public GaugeTest {};

TEST_F(GeometryTest, LinesThroughPoints) {
  int status = -1;
  NormalFormLine l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1({5, 0}, {5, 10}, &status);
  EXPECT_EQ(status, 0);
  // Angle 0 means the normal points along x, so the distance is simply the x of the vertical line.
  EXPECT_FLOAT_EQ(l.distance, 5.0f);
  EXPECT_FLOAT_EQ(l.angle, 0.0f);
  // Horizontal: the sign of the angle follows the order of the points.
  l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1({0, 7}, {10, 7}, &status);
  EXPECT_NEAR(l.angle, -kPi / 2, 1e-6f);
  // With angle -pi/2 the equation reads -y = distance, so y = 7 gives -7. The reversed points
  // below turn both signs and still describe y = 7.
  EXPECT_NEAR(l.distance, -7.0f, 1e-4f);
  l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1({10, 7}, {0, 7}, &status);
  EXPECT_NEAR(l.angle, kPi / 2, 1e-6f);
  EXPECT_NEAR(l.distance, 7.0f, 1e-4f);
  // Equal points still give a line.
  l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1({3, 4}, {3, 4}, &status);
  // The fallback is the vertical line through the point: angle 0 and distance 3, the x of (3, 4).
  EXPECT_EQ(l.angle, 0.0f);
  EXPECT_FLOAT_EQ(l.distance, 3.0f);
  // With the coordinate flag the image form counts rows from the top.
  ImageBuffer* image = MakeImage(20, 11);
  NXR_SetImageCoordinateSystemFlag(image, 1);
  l = NXR_MeasurementComputeParamsOfLineThroughTwoPoints(image, {0, 3}, {10, 3}, &status);
  // The height is 11, so row 3 from the top is internal row 11 - 1 - 3 = 7, which gives the same
  // line as the points at y = 7 above.
  EXPECT_NEAR(l.distance, -7.0f, 1e-4f);
  NXR_MeasurementComputeParamsOfLineThroughTwoPoints(nullptr, {0, 3}, {10, 3}, &status);
  EXPECT_EQ(status, 20);
}

TEST_F(GeometryTest, PointAndAngleParallelPerpendicularAndFeet) {
  ImageBuffer* image = MakeImage(50, 50);
  int status = -1;
  // Horizontal direction through (2, 6): y = 6.
  NormalFormLine l = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo1({2, 6}, 0.0f, &status);
  // The normal is the direction minus pi/2, and the distance is the point projected on it: 2 *
  // cos(-pi/2) + 6 * sin(-pi/2) = -6.
  EXPECT_NEAR(l.angle, -kPi / 2, 1e-6f);
  EXPECT_NEAR(l.distance, -6.0f, 1e-5f);
  // The image form wraps the direction first: 45 degrees and 225 degrees
  // give the same line.
  const NormalFormLine a = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(image, {4, 1}, kPi / 4, &status);
  const NormalFormLine b = NXR_MeasurementComputeParamsOfLineFromPointAndAngleInfo(image, {4, 1}, 5 * kPi / 4, &status);
  // Without the wrap, 225 degrees would give the normal 3pi/4 and a distance of opposite sign.
  // That is the same line geometrically but a different pair, and these comparisons would fail.
  EXPECT_NEAR(a.angle, b.angle, 1e-5f);
  EXPECT_NEAR(a.distance, b.distance, 1e-4f);
  EXPECT_NEAR(a.angle, -kPi / 4, 1e-5f);

  const NormalFormLine vertical{5.0f, 0.0f};
  const NormalFormLine par = NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(image, {9, 3}, vertical, &status);
  EXPECT_EQ(status, 0);
  // The product is 9 for both (9, 0) and (-9, pi), so the check accepts either way of writing x =
  // 9.
  EXPECT_NEAR(par.distance * std::cos(par.angle), 9.0f, 1e-4f);
  EXPECT_NEAR(std::sin(par.angle), 0.0f, 1e-5f);
  const NormalFormLine perp = NXR_MeasurementComputeParamsOfLinePerpendicularToLineAndPassingThroughPoint(image, {9, 3}, vertical, &status);
  // The perpendicular is y = 3. The absolute angle and the product below leave open whether it
  // comes back as (3, pi/2) or (-3, -pi/2).
  EXPECT_NEAR(std::fabs(perp.angle), kPi / 2, 1e-5f);
  EXPECT_NEAR(perp.distance * std::sin(perp.angle), 3.0f, 1e-4f);
  // Failure returns the given line.
  const NormalFormLine same = NXR_MeasurementComputeParamsOfLineParallelToLineAndPassingThroughPoint(nullptr, {9, 3}, vertical, &status);
  EXPECT_EQ(status, 20);
  EXPECT_EQ(same.distance, 5.0f);

  // The foot is the projection of (9, 3) on x = 5, that is (5, 3), and the shortest distance is 9
  // - 5 = 4.
  const NXR_POINT_2Df foot = NXR_MeasurementComputePointOfIntersectionForShortestLineToPointDistance1(vertical, {9, 3}, &status);
  EXPECT_FLOAT_EQ(foot.x, 5.0f);
  EXPECT_FLOAT_EQ(foot.y, 3.0f);
  EXPECT_FLOAT_EQ(NXR_MeasurementComputeShortestLineToPointDistance(image, vertical, {9, 3}, &status), 4.0f);

  // The second line is y = 6 written with a negative distance, so this also covers the sign
  // handling of the solution.
  NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfTwoLines(vertical, {-6.0f, -kPi / 2}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(p.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.y, 6.0f, 1e-4f);
  p = NXR_MeasurementComputePointOfIntersectionOfTwoLines(vertical, {9.0f, 0.0f}, &status);
  // Parallel lines have no single crossing. The status is 8 and the returned x is 0, so a caller
  // must read the status before using the point.
  EXPECT_EQ(status, 8);
  EXPECT_EQ(p.x, 0.0f);
}

TEST_F(GeometryTest, GeneralAndSlopeInterceptForms) {
  float a, b, c, slope, intercept;
  // The general form is a * x + b * y + c = 0 with a = cos(angle), b = sin(angle) and c =
  // -distance, here x - 5 = 0.
  ASSERT_EQ(NXR_MeasurementTranformNormalRepresentationOfLineToGeneralForm({5, 0}, &a, &b, &c), 0);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, -5.0f);
  // y = x + 2: normal angle 3pi/4, distance sqrt(2).
  ASSERT_EQ(NXR_MeasurementTranformNormalRepresentationOfLineToSlopeInterceptForm(
                {std::sqrt(2.0f), 3 * kPi / 4}, &slope, &intercept), 0);
  // The slope is -cos / sin = 1 and the intercept is distance / sin = 1.41421 / 0.70711 = 2.
  EXPECT_NEAR(slope, 1.0f, 1e-5f);
  EXPECT_NEAR(intercept, 2.0f, 1e-5f);
  // Vertical line: a huge slope and intercept instead of a division by 0.
  NXR_MeasurementTranformNormalRepresentationOfLineToSlopeInterceptForm({5, 0}, &slope, &intercept);
  EXPECT_EQ(slope, 1e10f);
  EXPECT_EQ(intercept, 1e10f);
}

TEST_F(GeometryTest, Angles) {
  ImageBuffer* image = MakeImage(8, 8);
  int status = -1;
  const float deg = kPi / 180;
  const NormalFormLine l1{0, 10 * deg}, l2{0, 110 * deg};
  // The normals are 100 degrees apart. This function returns the smaller angle between the lines,
  // 180 - 100 = 80 degrees.
  EXPECT_NEAR(NXR_MeasurementComputeAngleBetweenTwoLines(image, l1, l2, &status), 80 * deg, 1e-5f);
  const float cw = NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(image, l1, l2, &status);
  const float ccw = NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(image, l1, l2, &status);
  EXPECT_NEAR(ccw, 100 * deg, 1e-5f);
  // Lines have no direction, so the two turns from one to the other add up to half a circle: 80 +
  // 100 degrees.
  EXPECT_NEAR(cw + ccw, kPi, 1e-5f);
  // Identical lines are the exception to that sum: both turns are 0, not 0 and pi.
  EXPECT_EQ(NXR_MeasurementComputeClockwiseAngleBetweenTwoLines(image, l1, l1, &status), 0.0f);
  EXPECT_EQ(NXR_MeasurementComputeCounterClockwiseAngleBetweenTwoLines(image, l1, l1, &status), 0.0f);
  NXR_MeasurementComputeAngleBetweenTwoLines(nullptr, l1, l2, &status);
  EXPECT_EQ(status, 20);

  // The middle point is the vertex, and the angle runs counter-clockwise from the first point to
  // the third. Swapping the outer points gives the rest of the full turn, 270 instead of 90
  // degrees.
  const float ccw3 = NXR_MeasurementComputeAngleDefinedByThreePoints(image, {1, 0}, {0, 0}, {0, 1}, &status);
  EXPECT_NEAR(ccw3, kPi / 2, 1e-6f);
  EXPECT_NEAR(NXR_MeasurementComputeAngleDefinedByThreePoints(image, {0, 1}, {0, 0}, {1, 0}, &status),
              2 * kPi - ccw3, 1e-5f);

  struct Range { float angle, start, stop; int inside; };
  // A start greater than the stop means that the range passes through 0: 5.5..0.5 holds 6.0 and
  // 0.2 but not 3.0.
  for (const Range& r : {Range{6.0f, 5.5f, 0.5f, 1}, Range{0.2f, 5.5f, 0.5f, 1},
                         Range{3.0f, 5.5f, 0.5f, 0}, Range{1.0f, 0.5f, 1.5f, 1},
                         Range{2.0f, 0.5f, 1.5f, 0}}) {
    EXPECT_EQ(NXR_MeasurementIsAngleBetweenStartAngleAndStopAngle(r.angle, r.start, r.stop, &status), r.inside)
        << r.angle << " in " << r.start << ".." << r.stop;
    EXPECT_EQ(status, 0);
  }
}

TEST_F(GeometryTest, BestFitCircle) {
  ImageBuffer* image = MakeImage(40, 40);
  int status = -1;
  const NXR_POINT_2Df three[] = {{15, 20}, {10, 25}, {5, 20}};
  CircleRecord c = NXR_MeasurementComputeBestFitCircleThroughPoints(image, 3, three, &status);
  // The fit needs the gauging structure of the image. Without it the status is 60 and a
  // placeholder circle of radius 1 comes back.
  EXPECT_EQ(status, 60);
  EXPECT_EQ(c.radius, 1.0f);
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  // The three points lie 5 to the right of, above and to the left of (10, 20), so the circle is
  // known exactly.
  c = NXR_MeasurementComputeBestFitCircleThroughPoints(image, 3, three, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(c.centerX, 10.0f, 1e-4f);
  EXPECT_NEAR(c.centerY, 20.0f, 1e-4f);
  EXPECT_NEAR(c.radius, 5.0f, 1e-4f);
  // The centre's row follows the coordinate flag; the points do not.
  NXR_SetImageCoordinateSystemFlag(image, 1);
  c = NXR_MeasurementComputeBestFitCircleThroughPoints(image, 3, three, &status);
  // The image is 40 high, so the centre row 20 is reported as 40 - 1 - 20 = 19.
  EXPECT_NEAR(c.centerY, 19.0f, 1e-4f);
  NXR_SetImageCoordinateSystemFlag(image, 0);

  const NXR_POINT_2Df collinear[] = {{0, 0}, {1, 1}, {2, 2}};
  c = NXR_MeasurementComputeBestFitCircleThroughPoints(image, 3, collinear, &status);
  // No finite circle passes through collinear points. The status tells this apart from a real fit,
  // because a circle with radius 1 is still returned.
  EXPECT_EQ(status, 108);
  EXPECT_EQ(c.centerX, 1.0f);
  EXPECT_EQ(c.centerY, 1.0f);
  EXPECT_EQ(c.radius, 1.0f);
  // A circle needs at least three points. Too few points and a null array share the status 15.
  NXR_MeasurementComputeBestFitCircleThroughPoints(image, 2, three, &status);
  EXPECT_EQ(status, 15);
  NXR_MeasurementComputeBestFitCircleThroughPoints(image, 3, nullptr, &status);
  EXPECT_EQ(status, 15);
}

TEST_F(GeometryTest, LineAndCircle) {
  const CircleRecord circle{10, 20, 5};
  int count = -1, status = -1, found = -1;
  NXR_POINT_2Df a{}, b{};
  // A vertical tangent touches at (distance, cy).
  ASSERT_EQ(NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle({15, 0}, &circle, &count, &a, &b), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a.x, 15.0f);
  EXPECT_EQ(a.y, 20.0f);
  // The horizontal line y = 20 crosses at x = 5 and 15.
  ASSERT_EQ(NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle({20, kPi / 2}, &circle, &count, &a, &b), 0);
  ASSERT_EQ(count, 2);
  // The order of the two crossings is left open, so they are compared through their minimum and
  // maximum.
  EXPECT_NEAR(std::min(a.x, b.x), 5.0f, 1e-3f);
  EXPECT_NEAR(std::max(a.x, b.x), 15.0f, 1e-3f);
  // Seen from (4, 20), the crossings are 1 and 11 away, so the one at x = 5 is chosen.
  const NXR_POINT_2Df near = NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(
      {20, kPi / 2}, &circle, {4, 20}, &found, &status);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(near.x, 5.0f, 1e-3f);
  // A miss.
  ASSERT_EQ(NXR_MeasurementComputePointsOfIntersectionOfLineAndCircle({40, 0}, &circle, &count, &a, &b), 0);
  EXPECT_EQ(count, 0);
  const NXR_POINT_2Df none = NXR_MeasurementComputePointOfIntersectionOfLineAndCircleClosestToAPoint(
      {40, 0}, &circle, {4, 20}, &found, &status);
  // A miss is not an error: the status stays 0 and the point is zero, so only the found flag tells
  // that there is no crossing.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(none.x, 0.0f);

  // The point lies to the right of the centre in the same row. The closest point is therefore at
  // 10 + 5 and the furthest, on the opposite side, at 10 - 5. A null image is accepted here.
  const NXR_POINT_2Df closest = NXR_MeasurementFindClosestPointOnCircle(nullptr, &circle, {30, 20});
  const NXR_POINT_2Df furthest = NXR_MeasurementFindFurthestPointOnCircle(nullptr, &circle, {30, 20});
  EXPECT_NEAR(closest.x, 15.0f, 1e-4f);
  EXPECT_NEAR(furthest.x, 5.0f, 1e-4f);
  EXPECT_NEAR(furthest.y, 20.0f, 1e-4f);
}

TEST_F(GeometryTest, UnitsAndCircleSizes) {
  ImageBuffer* image = MakeImage(8, 8);
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image, {0.0001f, 0.0001f}), 0);
  ASSERT_EQ(NXR_SetLinearUnits(image, 3), 0);
  int status = -1;
  // 100 pixels * 0.0001 = 0.01, and the selected unit scales this by 1000 to 10. The next call is
  // the inverse.
  EXPECT_NEAR(NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(image, 100, &status), 10.0f, 1e-4f);
  EXPECT_NEAR(NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(image, 10, &status), 100.0f, 1e-3f);
  // The pixel distance is sqrt(60 * 60 + 80 * 80) = 100, which converts to 10. The variant below
  // takes no image and so applies no calibration.
  EXPECT_NEAR(NXR_MeasurementPointToPointDistance(image, {0, 0}, {60, 80}, &status), 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(NXR_MeasurementPointToPointDistanceInArbitraryUnits({0, 0}, {3, 4}, &status), 5.0f);
  const CircleRecord c{0, 0, 100};
  EXPECT_NEAR(NXR_MeasurementGetCircleRadius(image, &c, &status), 10.0f, 1e-4f);
  EXPECT_NEAR(NXR_MeasurementGetCircleDiameter(image, &c, &status), 20.0f, 1e-4f);
  EXPECT_NEAR(NXR_MeasurementGetCirclePerimeter(image, &c, &status), 62.831855f, 1e-3f);
  // An area takes the length scale twice: pi * 100 * 100 square pixels become pi * 10 * 10, about
  // 314.16.
  EXPECT_NEAR(NXR_MeasurementGetCircleArea(image, &c, &status), 314.15927f, 1e-2f);
  // A zero calibration has no inverse: 0 rather than infinity.
  NXR_SetCalibrationCoefficients(image, {0.0f, 0.0f});
  EXPECT_EQ(NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(image, 10, &status), 0.0f);
  NXR_MeasurementPointToPointDistance(nullptr, {0, 0}, {1, 1}, &status);
  EXPECT_EQ(status, 20);
}

}  // namespace
