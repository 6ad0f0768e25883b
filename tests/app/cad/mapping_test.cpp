// Drawing-to-image mapping: scale and origin modes against a plain
// double-precision oracle, rotation, the stage-follow offset, and forward
// then inverse returning the point; many points mapped at once as each
// alone.
#include <cmath>
#include <thread>

#include "cad_fixture.h"
#include "nxr/image.h"

namespace app::cadtest {
namespace {

// Holds a 640 by 480 image and a nominal and mirrored drawing pair without entities, so extents
// and centre stand in for a whole drawing. A test stores its settings, then runs
// DXFOverlay_SetupImageMapping, which turns them into the scales and offsets the point calls use;
// each Settings call here is followed by a fresh set-up before points are mapped.
class Mapping : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    int status = 0;
    image = NXR_CreateImageBuffer(640, 480, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    drawing = DXFOverlay_GetDrawing(0);
    SetExtents(drawing, 0, 0, 100, 50);
    SetExtents(DXFOverlay_GetMirroredDrawing(0), 0, 0, 100, 50);
  }
  void TearDown() override {
    NXR_DestroyImageBuffer(image);
    CadTest::TearDown();
  }
  // The centre has to be kept in step with the extents, because Fit and matched centres subtract
  // it: 0 .. 100 by 0 .. 50 gives (50, 25).
  static void SetExtents(CadDrawing* d, float minX, float minY, float maxX, float maxY) {
    d->minX = minX, d->minY = minY, d->maxX = maxX, d->maxY = maxY;
    d->centreX = (minX + maxX) * 0.5f, d->centreY = (minY + maxY) * 0.5f;
  }
  // Fills a new settings object on each call, so nothing carries over from the mode tested before;
  // arguments left out mean a factor of 1 and no user offset.
  void Settings(int scale, int origin, float factor = 1, float offX = 0, float offY = 0) {
    CadMappingSettings s;
    s.scaleMode = scale, s.originMode = origin, s.userScale = factor, s.userOffsetX = offX, s.userOffsetY = offY;
    DXFOverlay_SetMappingSettings(s);
  }
  ImageBuffer* image = nullptr;
  // Borrowed from nominal slot 0; TearDown here releases the image but not this.
  CadDrawing* drawing = nullptr;
};

TEST_F(Mapping, ScaleAndOriginModesPlaceTheDrawing) {
  // Fit ignores origin mode and user offset: the 100-wide drawing spans the
  // pixel centres 0 .. 639, its centre on the middle of the image.
  Settings(kScaleFit, kOriginBottomLeft, 3, 1, 1);
  // The width limits the scale: 639 / 100 = 6.39 against 479 / 50 = 9.58. Drawing y 0 then lands
  // on 239.5 - 25 * 6.39 = 79.75, which leaves equal bands on both sides of the drawing.
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  EXPECT_DOUBLE_EQ(DXFOverlay_GetImageMapping().scaleX, 6.39);
  EXPECT_DOUBLE_EQ(DXFOverlay_GetImageMapping().scaleY, 6.39);
  for (auto [x, y, imageX, imageY] : {std::tuple{50.0, 25.0, 319.5, 239.5}, std::tuple{0.0, 0.0, 0.0, 79.75},
                                      std::tuple{100.0, 50.0, 639.0, 399.25}}) {
    double point[2] = {x, y};
    DXFOverlay_CadPointToImage(drawing, point, nullptr);
    EXPECT_NEAR(point[0], imageX, 1e-9) << x;
    EXPECT_NEAR(point[1], imageY, 1e-9) << y;
  }

  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Units_SetStretchingCoefficients(nullptr, 1e-5f, 1e-5f);
  // A pixel of 1e-5 is 0.01 mm, so a point 1 mm right of the drawing's centre lands 100 pixels
  // from 320. This mode centres on 320, 240 and not on Fit's 319.5, 239.5. The y of 25 lies on the
  // centre, where the scale drops out, hence its tighter tolerance.
  Settings(kScaleCalibrated, kOriginMatchCentres);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  double right[2] = {51, 25};
  DXFOverlay_CadPointToImage(drawing, right, nullptr);
  EXPECT_NEAR(right[0], 420, 1e-3);
  EXPECT_NEAR(right[1], 240, 1e-9);

  // Mapping the drawing's zero cancels the scale and leaves the origin alone, so the comparison
  // can be exact.
  for (auto [origin, x, y] : {std::tuple{kOriginBottomLeft, 0.0, 0.0}, std::tuple{kOriginCentre, 320.0, 240.0}}) {
    Settings(kScaleFactor, origin, 2);
    ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
    double zero[2] = {0, 0};
    DXFOverlay_CadPointToImage(drawing, zero, nullptr);
    EXPECT_EQ(zero[0], x) << origin;
    EXPECT_EQ(zero[1], y) << origin;
  }
  double scale[2];
  DXFOverlay_GetDrawingScale(scale);
  // The user factor over the pixel size in millimetres: 2 / 0.01 = 200.
  EXPECT_NEAR(scale[0], 2 / (1e-5 * 1000), 1e-2);
}

// With no pixel size, lengths cannot be turned into pixels: the translation and user offset come
// to 0 pixels, while the centre origin, half of 640, needs no calibration and stays 320.
TEST_F(Mapping, APixelSizeOfZeroShiftsNothingAndDividesByNothing) {
  Units_SetStretchingCoefficients(nullptr, 0, 0);
  CadOverlayPlacement p;
  p.translationX = 0.5f;
  DXFOverlay_SetPlacement(p);
  Settings(kScaleCalibrated, kOriginCentre, 1, 0.25f, 0.25f);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  const CadImageMapping m = DXFOverlay_GetImageMapping();
  EXPECT_EQ(m.userOffsetPixelsX, 0);
  EXPECT_EQ(m.centreOriginOffsetX, 320);
  double point[2] = {7, 8};
  DXFOverlay_CadPointToImage(drawing, point, nullptr);
  EXPECT_EQ(point[0], 7);  // a scale of 0 leaves the coordinate
  EXPECT_TRUE(std::isfinite(point[1]));
  double scale[2];
  // Falls back to 1 where the quotient would have a zero divisor.
  EXPECT_EQ(DXFOverlay_GetDrawingScale(scale)[0], 1);
  EXPECT_EQ(DXFOverlay_SetupImageMapping(nullptr, drawing), 100);
}

// Rotation works on drawing coordinates, so no image set-up is needed. A quarter turn about (50,
// 25) takes (51, 25) to (50, 26), which shows that positive angles turn x towards y.
TEST_F(Mapping, RotationTurnsAboutTheChosenCentre) {
  CadOverlayPlacement p;
  p.rotation = 90;
  p.centreMode = kRotateAboutCentre;
  DXFOverlay_SetPlacement(p);
  double point[2] = {51, 25};
  DXFOverlay_RotatePoint(point);
  EXPECT_NEAR(point[0], 50, 1e-12);
  EXPECT_NEAR(point[1], 26, 1e-12);
  DXFOverlay_UnrotatePoint(point);
  EXPECT_NEAR(point[0], 51, 1e-12);
  EXPECT_NEAR(point[1], 25, 1e-12);
  p.centreMode = kRotateAboutUserPoint;
  p.userCentreX = 10, p.userCentreY = 0;
  // With mirror set, the mirrored centre must be the one used: (91, 0) turns about (90, 0) to (90,
  // 1), while the nominal centre (10, 0) would give (10, 81). The sense of the turn is not
  // reversed.
  p.mirror = 1;
  p.mirroredUserCentreX = 90, p.mirroredUserCentreY = 0;
  DXFOverlay_SetPlacement(p);
  double mirrored[2] = {91, 0};
  DXFOverlay_RotatePoint(mirrored);
  EXPECT_NEAR(mirrored[0], 90, 1e-12);
  EXPECT_NEAR(mirrored[1], 1, 1e-12);
}

TEST_F(Mapping, StageFollowUsesTheTrackedAxesOnlyWhenFollowing) {
  float axes[kAxisCount] = {};
  // Axes 0 and 1 are the ones followed at first; the 100 on axis 5 would show up in the sums if
  // another axis were read. With the offsets, x is 2 + 0.5 and y is 3 - 1.
  axes[0] = 2, axes[1] = 3, axes[5] = 100;
  DXFOverlay_SetStageOffset(0.5f, -1);
  double point[2] = {0, 0};
  DXFOverlay_ApplyStageFollowOffset(point, axes);
  EXPECT_EQ(point[0], 2.5);
  EXPECT_EQ(point[1], 2);
  DXFOverlay_RemoveStageFollowOffset(point, axes);
  EXPECT_EQ(point[0], 0);
  EXPECT_EQ(point[1], 0);
  // An axis of -1 means none is tracked, and then the fixed offset of 0.5 is left out as well.
  DXFOverlay_SetStageAxisX(-1);
  DXFOverlay_SetStageAxisY(-1);
  DXFOverlay_ApplyStageFollowOffset(point, axes);
  EXPECT_EQ(point[0], 0);
  // Puts the x axis back so that the last check rests on followStage alone; with following on, x
  // would move by the axis value plus the offset.
  DXFOverlay_SetStageAxisX(0);
  // The offset is in the current unit and follows a switch of units.
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Units_Switch(nullptr, kUnitMicron, kAngleDegrees, 0);
  float x = 0, y = 0;
  DXFOverlay_GetStageOffset(&x, &y);
  EXPECT_FLOAT_EQ(x, 500);
  EXPECT_FLOAT_EQ(y, -1000);
  CadOverlaySettings off;
  off.followStage = 0;
  DXFOverlay_SetOverlaySettings(off);
  DXFOverlay_ApplyStageFollowOffset(point, axes);
  EXPECT_EQ(point[0], 0);
}

// The oracle: the forward transform written out plainly in double precision.
struct Oracle {
  double scaleX, scaleY, offX, offY, cx, cy;
  int scaleMode, originMode;
  // Expects a point already rotated and shifted by the stage, and works in place. The scales must
  // not be 0 in calibrated mode.
  void Forward(double p[2]) const {
    double bx = p[0], by = p[1];
    if (scaleMode == kScaleFit || originMode == kOriginMatchCentres) bx -= cx, by -= cy;
    // The calibrated scale is drawing units per pixel and divides; the other modes hold pixels per
    // drawing unit and multiply.
    if (scaleMode == kScaleCalibrated) {
      p[0] = bx / scaleX + offX, p[1] = by / scaleY + offY;
    } else {
      p[0] = bx * scaleX + offX, p[1] = by * scaleY + offY;
    }
  }
};

// The oracle borrows scales and offsets from the mapping under test, so this checks how they are
// applied and in which order, not their values. The two pixel sizes differ, so exchanged axes
// would be noticed in calibrated mode.
TEST_F(Mapping, ForwardAgreesWithTheOracleAndInverseReturnsThePoint) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Units_SetStretchingCoefficients(nullptr, 2e-5f, 3e-5f);
  float axes[kAxisCount] = {};
  axes[0] = 1.25f, axes[1] = -0.75f;
  CadOverlayPlacement p;
  // The centre mode stays at its default, which the expected values below take to be the drawing's
  // centre, (50, 25).
  p.rotation = 33;
  p.translationX = 0.001f, p.translationY = -0.002f;
  p.stageOffsetX = 0.5f, p.stageOffsetY = 0.25f;
  DXFOverlay_SetPlacement(p);
  const double size = 100;  // the drawing's larger side
  for (int scale : {kScaleCalibrated, kScaleFit, kScaleFactor}) {
    for (int origin : {kOriginMatchCentres, kOriginBottomLeft, kOriginCentre}) {
      Settings(scale, origin, 1.5f, 0.0004f, -0.0003f);
      ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
      const CadImageMapping m = DXFOverlay_GetImageMapping();
      Oracle oracle{m.scaleX, m.scaleY, 0, 0, drawing->centreX, drawing->centreY, scale, origin};
      // Fit is tested first because it overrides the origin mode. The last branch serves both
      // centred modes: they share an offset and differ in whether Forward subtracts the drawing's
      // centre.
      if (scale == kScaleFit)
        oracle.offX = m.fitOffsetX, oracle.offY = m.fitOffsetY;
      else if (origin == kOriginBottomLeft)
        oracle.offX = m.cornerOffsetX, oracle.offY = m.cornerOffsetY;
      else
        oracle.offX = m.matchOffsetX, oracle.offY = m.matchOffsetY;
      for (double x : {-20.0, 0.0, 37.5, 100.0}) {
        for (double y : {-5.0, 12.0, 50.0}) {
          double point[2] = {x, y};
          DXFOverlay_CadPointToImage(drawing, point, axes);
          // Oracle: rotate about the centre, follow the stage, then map.
          const double a = 33 * M_PI / 180, dx = x - 50, dy = y - 25;
          // The last two terms are the stage axis and the stage offset, a shift of 1.75 in x and
          // -0.5 in y. They are added after the turn, so the shift itself is not rotated.
          double expected[2] = {50 + dx * std::cos(a) - dy * std::sin(a) + 1.25 + 0.5,
                                25 + dx * std::sin(a) + dy * std::cos(a) - 0.75 + 0.25};
          oracle.Forward(expected);
          EXPECT_NEAR(point[0], expected[0], 1e-6) << scale << "/" << origin;
          EXPECT_NEAR(point[1], expected[1], 1e-6) << scale << "/" << origin;
          // Undoes the steps in reverse on the mapped point itself. It needs the same axes as the
          // forward call, or the stage shift would remain in the result.
          DXFOverlay_ImagePointToCad(drawing, point, axes);
          EXPECT_NEAR(point[0], x, 1e-9 * size) << scale << "/" << origin;
          EXPECT_NEAR(point[1], y, 1e-9 * size) << scale << "/" << origin;
        }
      }
      // Many points at once map as each does alone, bit for bit.
      double many[12][2], one[12][2];
      for (int i = 0; i < 12; ++i) {
        // The points run from (-20, -5) to (101, 44.5), so some lie outside the extents.
        many[i][0] = one[i][0] = -20.0 + 11.0 * i, many[i][1] = one[i][1] = -5.0 + 4.5 * i;
        DXFOverlay_CadPointToImage(drawing, one[i], axes);
      }
      ASSERT_EQ(DXFOverlay_CadPointsToImage(drawing, many, 12, axes), 0);
      for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(many[i][0], one[i][0]) << scale << "/" << origin << " point " << i;
        EXPECT_EQ(many[i][1], one[i][1]) << scale << "/" << origin << " point " << i;
      }
    }
  }
}

// The mapping is kept per thread: the set-up for a 64-pixel image must not reach this thread,
// which still reads 640. The join comes first so that the other set-up has finished before the
// check.
TEST_F(Mapping, EachThreadMapsWithItsOwnSetup) {
  Settings(kScaleFit, kOriginMatchCentres);
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  std::thread other([&] {
    int status = 0;
    ImageBuffer* small = NXR_CreateImageBuffer(64, 48, &status);
    DXFOverlay_SetupImageMapping(small, drawing);
    NXR_DestroyImageBuffer(small);
  });
  other.join();
  EXPECT_EQ(DXFOverlay_GetImageMapping().imageWidth, 640);
}

}  // namespace
}  // namespace app::cadtest
