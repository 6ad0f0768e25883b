// Presence along a segment, point rotation, eccentricity and arc points.
#include <cmath>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;
// As a float this is not exactly pi, so the cosine of kPi / 2 is a tiny number and not zero; the
// rotation results are therefore compared with a tolerance.
constexpr float kPi = 3.14159265f;

// The image is 20 left of column 10 and 220 from there on, a step of 200 that a segment either
// crosses or misses.
TEST_F(ProcessTest, PresenceAlongASegment) {
  ImageBuffer* image = Make(20, 10, Grey(20));
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) Set(image, x, y, Grey(220));
  float first = -1, last = -1;
  int present = -1;
  for (int mode : {0, 1}) {
    // From column 2 to 17 the segment crosses the step, and 200 exceeds the threshold of 150. Both
    // modes must agree, and the two values returned are the dark and the bright level.
    ASSERT_EQ(NXR_PresenceVerificationAlongLineSegment(image, {2, 5}, {17, 5}, 150.0f, mode, &first,
                                                       &last, &present),
              0);
    EXPECT_EQ(present, 1) << mode;
    EXPECT_NEAR(first, 20.0f, 0.01f);
    EXPECT_NEAR(last, 220.0f, 0.01f);
    // This segment stays within the dark half, where nothing varies, so even a threshold of 1 is
    // not reached.
    ASSERT_EQ(NXR_PresenceVerificationAlongLineSegment(image, {2, 2}, {8, 7}, 1.0f, mode, &first,
                                                       &last, &present),
              0);
    EXPECT_EQ(present, 0) << mode;
  }
  // Threshold 0: present on any segment.
  ASSERT_EQ(NXR_PresenceVerificationAlongLineSegment(image, {2, 2}, {8, 7}, 0.0f, 0, &first, &last,
                                                     &present),
            0);
  EXPECT_EQ(present, 1);
  // A segment just outside the image reads the clamped border.
  ASSERT_EQ(NXR_PresenceVerificationAlongLineSegment(image, {-5, -5}, {30, 30}, 100.0f, 1, &first,
                                                     &last, &present),
            0);
  EXPECT_EQ(present, 1);

  struct Bad {
    NXR_POINT_2Df a, b;
    float threshold;
    int mode;
  };
  // Each row breaks one rule: a segment of length 2, a threshold below 0, one above 255, and a
  // mode other than 0 and 1. The other rows use length 5, so that length is not what refuses them.
  const Bad bad[] = {{{0, 0}, {2, 0}, 10, 0},
                     {{0, 0}, {5, 0}, -1, 0},
                     {{0, 0}, {5, 0}, 255.5f, 0},
                     {{0, 0}, {5, 0}, 10, 2}};
  for (const Bad& b : bad) {
    // Set to -1 so that the 0 expected below proves that a refused call still writes the flag.
    present = -1;
    EXPECT_EQ(NXR_PresenceVerificationAlongLineSegment(image, b.a, b.b, b.threshold, b.mode, &first,
                                                       &last, &present),
              15);
    EXPECT_EQ(present, 0);
  }
}

TEST_F(ProcessTest, PointRotationKeepsItsOwnConvention) {
  const NXR_POINT_2Df c{3, 4};
  NXR_POINT_2Df r{};
  // Even at angle 0 the point does not come back as itself: the offset (1, 0) from the centre
  // becomes (-1, 0), so (4, 4) about (3, 4) gives (2, 4).
  ASSERT_EQ(NXR_2DRotationAboutAnArbitraryPoint({4, 4}, c, 0.0f, &r), 0);
  EXPECT_NEAR(r.x, 2.0f, 1e-6f);
  EXPECT_NEAR(r.y, 4.0f, 1e-6f);
  // At a quarter turn the offset (0, 1) becomes (-1, 0), again (2, 4).
  ASSERT_EQ(NXR_2DRotationAboutAnArbitraryPoint({3, 5}, c, kPi / 2, &r), 0);
  EXPECT_NEAR(r.x, 2.0f, 1e-6f);
  EXPECT_NEAR(r.y, 4.0f, 1e-6f);
  // A missing result pointer gives 4 here, while a missing array in the calls below gives 15.
  EXPECT_EQ(NXR_2DRotationAboutAnArbitraryPoint({3, 5}, c, 0.0f, nullptr), 4);

  int status = -1;
  // The transform is filled by one call and applied by another, so the array must be populated
  // before each change of angle or centre takes effect.
  float** array = NXR_CreateFloatArray(3, 3, &status);
  ASSERT_EQ(NXR_2DCoordinateTransform_PopulateTransformArrayForRotationAboutAnArbitraryPoint(
                array, kPi / 2, {0, 0}),
            0);
  ASSERT_EQ(
      NXR_2DCoordinateTransform_ApplyTransformForRotationAboutAnArbitraryPoint(array, {1, 0}, &r),
      0);
  // The array form has no such reversal: it turns by -angle, so (1, 0) goes to (0, -1).
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, -1.0f, 1e-6f);
  // About another centre the array turns by -angle as well.
  ASSERT_EQ(NXR_2DCoordinateTransform_PopulateTransformArrayForRotationAboutAnArbitraryPoint(
                array, kPi / 2, c),
            0);
  ASSERT_EQ(
      NXR_2DCoordinateTransform_ApplyTransformForRotationAboutAnArbitraryPoint(array, {4, 4}, &r),
      0);
  // The offset (1, 0) becomes (0, -1), and adding the centre (3, 4) gives (3, 3).
  EXPECT_NEAR(r.x, 3.0f, 1e-5f);
  EXPECT_NEAR(r.y, 3.0f, 1e-5f);
  EXPECT_EQ(
      NXR_2DCoordinateTransform_ApplyTransformForRotationAboutAnArbitraryPoint(nullptr, {4, 4}, &r),
      15);
  EXPECT_EQ(NXR_2DCoordinateTransform_PopulateTransformArrayForRotationAboutAnArbitraryPoint(
                nullptr, 0.0f, c),
            15);
  NXR_DestroyFloatArray(array, 3, &status);
}

TEST_F(ProcessTest, Eccentricity) {
  int status = -1;
  // The minor axis comes first: sqrt(1 - 9 / 25) = 0.8. Swapped or zero axes are refused with 15.
  EXPECT_NEAR(NXR_ComputeEccentricity(3, 5, &status), 0.8f, 1e-6f);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_ComputeEccentricity(5, 3, &status), 0.0f);
  EXPECT_EQ(status, 15);
  EXPECT_EQ(NXR_ComputeEccentricity(0, 0, &status), 0.0f);
  EXPECT_EQ(status, 15);
  // A circle gives 0, the same value as a refusal, so only the status tells them apart.
  EXPECT_NEAR(NXR_ComputeEccentricity(4, 4, &status), 0.0f, 1e-6f);
}

TEST_F(ProcessTest, ClosestPointOfAnArc) {
  // The vertical line x = 0 crosses the circle of radius 5 at (0, 5) and (0, -5).
  const NormalFormLine line{0.0f, 0.0f};
  int found = -1, status = -1;
  // The arc is almost the full circle, so both crossings are on it; (0, -4) is 1 away from the
  // lower and 9 from the upper.
  NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
      line, {0, 0}, 5.0f, 0.0f, 2 * kPi - 0.001f, {0, -4}, &found, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(p.y, -5.0f, 1e-4f);
  // Only the upper half: the upper crossing whatever the point.
  p = NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
      line, {0, 0}, 5.0f, 0.1f, kPi - 0.1f, {0, -4}, &found, &status);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(p.y, 5.0f, 1e-4f);
  // A line that misses the circle.
  p = NXR_MeasurementComputePointOfIntersectionOfLineAndArcClosestToAPoint(
      {9.0f, 0.0f}, {0, 0}, 5.0f, 0.0f, 6.0f, {0, 0}, &found, &status);
  // No crossing is an ordinary outcome: the flag is 0 while the status still reports success.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(ProcessTest, ClosestPointOfAnEllipticalArc) {
  // The two 20s are whole axis lengths, so the radius is 10. The nearest point to (0, 25) is (0,
  // 10), at a distance of 15.
  const EllipseArc circle{0, 0, 0.0f, 2 * kPi - 0.01f, 20, 20, 0};
  int found = -1, status = -1;
  float distance = -1;
  NXR_POINT_2Df p = NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
      {0, 25}, 0.3f, &circle, &found, &distance, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(p.x, 0.0f, 0.01f);
  EXPECT_NEAR(p.y, 10.0f, 0.01f);
  EXPECT_NEAR(distance, 15.0f, 0.01f);
  // A turned ellipse: major axis along y.
  const EllipseArc turned{5, 5, 0.0f, 2 * kPi - 0.01f, 20, 10, kPi / 2};
  // Half the major axis, 10, now points along y from the centre (5, 5), giving y = 15; without the
  // turn the minor axis would give 10.
  p = NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
      {5, 30}, 0.0f, &turned, &found, &distance, &status);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(p.y, 15.0f, 0.01f);
  // Start and end angle are equal, so the arc has no extent and no point is found, again without
  // an error.
  const EllipseArc empty{0, 0, 1.0f, 1.0f, 20, 10, 0};
  p = NXR_MeasurementComputePointOfIntersectionOfLineAndEllipseClosestToAPoint(
      {0, 25}, 0.0f, &empty, &found, &distance, &status);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
