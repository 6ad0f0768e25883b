// The settings record: its defaults, whole copies, the terminated texts and
// the unit each mode's value is shown in.
#include <cstring>

#include "correction/distortion_calibration.h"
#include "fixture.h"
#include "measure/measure_settings.h"

namespace app::test {
namespace {

TEST(SettingsRecord, DefaultsMeasurePointToPointWithOutputsOff) {
  MeasurementSettings r;
  std::memset(&r, 0x5A, sizeof r);
  Measure_SetDefaultSettings(&r);
  EXPECT_EQ(r.mode, kModePointToPoint);
  EXPECT_EQ(r.applyTolerances, 0);
  EXPECT_FLOAT_EQ(r.toleranceMinimum, 0.001f);
  EXPECT_FLOAT_EQ(r.toleranceMaximum, 0.004f);
  EXPECT_FLOAT_EQ(r.nominal, 0.0025f);
  EXPECT_EQ(r.sendToDataGroup, 0);
  EXPECT_EQ(r.allowUserToConfirm, 0);
  EXPECT_EQ(r.primaryMeasurement, 2);
  EXPECT_EQ(r.numberOfPoints, 3);
  EXPECT_EQ(r.marker2DatumNumber, 2);
  for (int i : {0, 1, 2, 499}) {
    EXPECT_EQ(r.generalDatums[i], i + 1);
    EXPECT_EQ(r.miscDatums[i], i + 1);
    EXPECT_EQ(r.marker1Datums[i], i + 1);
    EXPECT_EQ(r.marker2Datums[i], i + 1);
  }
  EXPECT_EQ(r.miscLines[3], 4);
  EXPECT_EQ(r.generalLines[1], 2);
  EXPECT_STREQ(r.m2mUserCoordinateX, "0.0");
  EXPECT_FLOAT_EQ(r.rollPinRadius, 0.00254f);
  EXPECT_FLOAT_EQ(r.lineMinimumEdgeMagnitude, 0.6f);
  for (const ThreadResultOutput& t : r.threadResults) {
    EXPECT_EQ(t.report, 0);
    EXPECT_FLOAT_EQ(t.nominal, 0.0025f);
    EXPECT_EQ(t.dataGroupNumber, 1);
  }
  EXPECT_EQ(r.threadDatums[5].datumNumber, 1);
  EXPECT_EQ(r.threadsOrientation, 0);
  // The last field ends the record: nothing follows it.
  EXPECT_EQ(offsetof(MeasurementSettings, threadsOrientation) + 4, sizeof(MeasurementSettings));
}

TEST(SettingsRecord, CopiesAreWholeAndTextsStayTerminated) {
  MeasurementSettings a, b;
  Measure_SetDefaultSettings(&a);
  a.mode = 46;
  a.generalDatums[317] = 9;
  std::memset(a.m2mUserCoordinateY, 'x', sizeof a.m2mUserCoordinateY);  // as a bad setup file may leave it
  b = a;
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  Measure_TerminateTexts(&b);
  EXPECT_EQ(std::strlen(b.m2mUserCoordinateY), 79u);
  EXPECT_STREQ(b.m2mUserCoordinateX, "0.0");
}

class UnitsOfModes : public MeasureTest {};

TEST_F(UnitsOfModes, KindAndFactorFollowTheMode) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  const struct {
    int mode, kind;
    double factor;
  } cases[] = {{0, kKindLength, 1000}, {8, kKindLength, 1000}, {6, kKindAngle, 57.29578},
               {7, kKindAngle, 57.29578}, {9, kKindAngle, 57.29578}, {65, kKindArea, 1e6}, {70, kKindLength, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(MeasureSettings_GetUnitKind(c.mode), c.kind) << c.mode;
    EXPECT_NEAR(MeasureSettings_GetUnitFactor(c.mode), c.factor, c.factor * 1e-6) << c.mode;
  }
  // An area minimum of 1e-6 square metres shows as 1 square millimetre.
  EXPECT_NEAR(1e-6f * MeasureSettings_GetUnitFactor(kModeArea), 1.0, 1e-6);
  Units_SetUnits(kUnitPixel, kAngleRadians);
  EXPECT_EQ(MeasureSettings_GetUnitFactor(kModeThreePointAngle), 1.0f);
  EXPECT_EQ(MeasureSettings_GetUnitFactor(kModePointToPoint), 1.0f);
}

// The non-uniform distortion calibration measures only marker-to-marker
// between two light-to-dark edge markers, and gives the settings back as
// they were when it took its copy.
TEST(SettingsRecord, DistortionCalibrationChecksTheModeAndRestoresItsCopy) {
  MeasurementSettings& s = Measure_Settings();
  const MeasurementSettings before = s;
  const DistortionMeasurementHooks& hooks = DistortionCorrection_MeasurementHooks();
  ASSERT_TRUE(hooks.isMarkerToMarkerLightToDark && hooks.saveSettings);
  struct Case { int mode, kind1, kind2, right; } cases[] = {
      {kModeMarkerToMarker, 7, 7, 1}, {kModeMarkerToMarker, 7, 6, 0}, {kModePointToPoint, 7, 7, 0}};
  for (const Case& c : cases) {
    s.mode = c.mode, s.marker1Kind = c.kind1, s.marker2Kind = c.kind2;
    EXPECT_EQ(hooks.isMarkerToMarkerLightToDark(), c.right) << c.mode << " " << c.kind1 << " " << c.kind2;
  }
  s.mode = kModeMarkerToMarker;
  const auto restore = hooks.saveSettings();
  s.mode = kModePointToPoint;
  restore();
  EXPECT_EQ(s.mode, kModeMarkerToMarker);
  s = before;
}

}  // namespace
}  // namespace app::test
