/*
 * Checks how the library turns pixels into physical lengths and areas, by calling its C functions
 * on small images. Two values stored in the image drive the results: the linear unit code and the
 * per-pixel coefficients. Each test makes a fresh image, so settings from one test cannot reach
 * another.
 */
#include "nxr/nxr_test_support.h"

namespace {

using nxrtest::Image;
using Calibration = nxrtest::Library;

TEST_F(Calibration, UnitsCodesAndCoefficients) {
  Image image = nxrtest::MakeImage(4, 4);
  int status = -1;
  struct Case { int code; float coefficient; };
  for (Case c : {Case{0, 1.0f}, Case{1, 39.37008f}, Case{2, 39370.08f}, Case{3, 1000.0f},
                 Case{4, 1000000.0f}}) {
    ASSERT_EQ(NXR_SetLinearUnits(image.get(), c.code), 0);
    EXPECT_EQ(NXR_GetLinearUnits(image.get(), &status), c.code);
    EXPECT_EQ(NXR_GetLinearUnitsCoefficient(image.get(), &status), c.coefficient) << c.code;
  }
  // Codes outside 0 to 4 are refused and leave the stored unit alone, so the 4 from the loop's
  // last pass is still read back.
  EXPECT_EQ(NXR_SetLinearUnits(image.get(), 5), 15);
  EXPECT_EQ(NXR_SetLinearUnits(image.get(), -1), 15);
  EXPECT_EQ(NXR_GetLinearUnits(image.get(), &status), 4);

  EXPECT_EQ(NXR_GetLinearUnitsCoefficient(nullptr, &status), 1.0f);
  EXPECT_EQ(status, 20);
  CalibrationCoefficients none = NXR_GetCalibrationCoefficients(nullptr, &status);
  EXPECT_EQ(status, 20);
  EXPECT_EQ(none.X, 1.0f);
  EXPECT_EQ(none.Y, 1.0f);
}

TEST_F(Calibration, TwoPointCalibration) {
  Image image = nxrtest::MakeImage(20, 20);
  int status = -1;
  ASSERT_EQ(NXR_SetLinearUnits(image.get(), 3), 0);
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image.get(), {0.5f, 0.25f}), 0);
  // These points are about 12.7 pixels apart, yet refused, while 10 pixels along x pass below: the
  // minimum is not a plain straight-line distance of 10.
  EXPECT_EQ(NXR_Calibrate(image.get(), {0, 0}, {9, 9}, {1, 0}), 15);  // points too close
  EXPECT_EQ(NXR_Calibrate(image.get(), {0, 0}, {10, 0}, {0, 0}), 15);  // no known length
  CalibrationCoefficients kept = NXR_GetCalibrationCoefficients(image.get(), &status);
  EXPECT_EQ(kept.X, 0.5f);
  EXPECT_EQ(kept.Y, 0.25f);

  // 1 mm over 10 pixels is 0.1 mm per pixel; divided by the unit's 1000 this stores 0.0001 for
  // both axes.
  ASSERT_EQ(NXR_Calibrate(image.get(), {0, 0}, {10, 0}, {1, 0}), 0);
  CalibrationCoefficients c = NXR_GetCalibrationCoefficients(image.get(), &status);
  EXPECT_FLOAT_EQ(c.X, 0.0001f);
  EXPECT_FLOAT_EQ(c.Y, 0.0001f);

  // Only the lengths count: 15 pixels along y for a known 3 mm.
  ASSERT_EQ(NXR_Calibrate(image.get(), {3, 2}, {3, 17}, {0, -3}), 0);
  EXPECT_FLOAT_EQ(NXR_GetCalibrationCoefficients(image.get(), &status).X, 0.0002f);
}

TEST_F(Calibration, AreaFromPixelCount) {
  Image image = nxrtest::MakeImage(4, 4);
  int status = -1;
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image.get(), {0.0001f, 0.0001f}), 0);
  EXPECT_EQ(NXR_GetAreaFromNumberOfPixels(image.get(), 250.0f, &status), 250.0f);  // pixels
  ASSERT_EQ(NXR_SetLinearUnits(image.get(), 3), 0);
  // Each pixel side is 0.0001 * 1000 = 0.1 mm, so 250 pixels cover 250 * 0.1 * 0.1 = 2.5. Under
  // unit 0 the coefficients were ignored.
  EXPECT_NEAR(NXR_GetAreaFromNumberOfPixels(image.get(), 250.0f, &status), 2.5f, 1e-5);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_GetAreaFromNumberOfPixels(nullptr, 250.0f, &status), 0.0f);
  EXPECT_EQ(status, 20);
}

}  // namespace
