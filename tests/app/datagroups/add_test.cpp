// Adding values: the add filter and kind check, the ring with its images
// and time stamps, the context stored per value and the decimals a
// numerical add sets, and the Settings Toolbox button each value keeps.
#include "calibration/calibration.h"
#include "fixture.h"
#include "nxr/image.h"
#include "settings/units.h"
#include "toolwindows/settings_toolbox.h"

namespace app::test {
namespace {

TEST_F(DataGroupsTest, AddFilterAndKindCheck) {
  int i = Make(kKindNumerical, 5);
  float axes[20] = {};
  struct Case {
    int filter, verdict, checkKind, expectedKind, result, countAfter;
  } cases[] = {
      {kAddPassesOnly, 0, 0, -1, kDpOk, 0},        // a fail under "passes only": nothing stored
      {kAddFailsOnly, 1, 0, -1, kDpOk, 0},         // a pass under "fails only"
      {3, 1, 0, -1, kDpBadIndex, 0},               // no such filter
      {kAddEvery, 1, 1, kKindStrings, kDpKindMismatch, 0},
      {kAddPassesOnly, 1, 1, kKindNumerical, kDpOk, 1},
      {kAddFailsOnly, 0, 0, -1, kDpOk, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataPack_AddValue(table, i, 1.0f, 0, 0, 0, 3, c.verdict, "", c.filter, nullptr, axes, {}, c.checkKind,
                                c.expectedKind, "", "", 0),
              c.result)
        << "filter " << c.filter;
    EXPECT_EQ(G(i).count, c.countAfter) << "filter " << c.filter;
  }
  EXPECT_EQ(AddNumber(5, 1.0f), kDpBadIndex);
}

TEST_F(DataGroupsTest, FullRingReplacesTheOldestWithItsImageAndTime) {
  int w = 0;
  ImageBuffer* images[3] = {};
  for (int k = 0; k < 3; ++k) {
    images[k] = NXR_CreateImageBuffer(8 + k, 8, &w);
    ASSERT_NE(images[k], nullptr);
  }
  int i = Make(kKindStrings, 2);
  G(i).collectImages = 1;
  G(i).imageFromDisplay = 0;
  float axes[20] = {};
  const char* texts[] = {"a", "b", "c"};
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(DataPack_AddValue(table, i, 0, 0, 0, 0, 0, 1, texts[k], kAddEvery, images[k], axes, {}, 0, -1, "", "", 3),
              kDpOk);
  EXPECT_EQ(G(i).strings[0], "c");
  EXPECT_EQ(G(i).strings[1], "b");
  EXPECT_EQ(G(i).ringStart, 1);
  ASSERT_EQ(G(i).hasImage[0], 1);
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(G(i).images[0], &status), 10);  // c's image replaced a's
  EXPECT_NE(G(i).timeStamps[0].year, 0);
  // Without collecting, an add into a full ring still frees the old image.
  G(i).collectImages = 0;
  AddString(i, "d");
  EXPECT_EQ(G(i).hasImage[1], 0);
  EXPECT_EQ(G(i).images[1], nullptr);
  for (ImageBuffer* image : images) NXR_DestroyImageBuffer(image);
}

TEST_F(DataGroupsTest, RoiIsStoredInCalibratedLength) {
  Units_SetCurrentScaleSource([] { return CalibrationCoefficients{0.5f, 0.25f}; });
  int i = Make(kKindPassFail, 3);
  float axes[20] = {};
  PixelRoi roi{10, 200, 110, 100};
  ASSERT_EQ(DataPack_AddValue(table, i, 0, 0, 0, 0, 0, 1, "", kAddEvery, nullptr, axes, roi, 0, -1, "", "", 3), kDpOk);
  Units_SetCurrentScaleSource(&Calibration_GetCurrentScaleXY);  // the program's own source, for the tests after
  const auto& r = G(i).rois[0];
  EXPECT_FLOAT_EQ(r[0], 5.0f);
  EXPECT_FLOAT_EQ(r[1], 25.0f);
  EXPECT_FLOAT_EQ(r[2], 55.0f);
  EXPECT_FLOAT_EQ(r[3], 50.0f);
}

// Each value keeps the number of the Settings Toolbox button last applied.
TEST_F(DataGroupsTest, AValueKeepsTheSettingsToolboxButtonLastApplied) {
  SettingsToolboxButton setup;
  setup.holdsSetup = 1;
  setup.calibration = Calibration_GetCoefficients();
  setup.linearUnit = Units_GetLinearUnit();
  setup.angleUnit = Units_GetAngleUnit();
  SettingsToolbox_SetButton(4, setup);
  SettingsToolbox_ApplyButton(nullptr, 4, 0);
  int i = Make(kKindPassFail, 3);
  float axes[20] = {};
  ASSERT_EQ(DataPack_AddValue(table, i, 0, 0, 0, 0, 0, 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "", "", 3), kDpOk);
  EXPECT_EQ(G(i).toolboxButtons[0], 5);
  SettingsToolbox_SetButton(4, {});
}

TEST_F(DataGroupsTest, NumericalAddKeepsLimitsVerdictAndDecimals) {
  int i = Make(kKindNumerical, 4);
  ASSERT_EQ(AddNumber(i, 10.5f, 0, "lbl", 10.0f, 9.0f, 11.0f, 5), kDpOk);
  const DataGroup& g = G(i);
  EXPECT_EQ(g.decimals, 5);
  EXPECT_EQ(g.nominals[0], 10.0f);
  EXPECT_EQ(g.lowerLimits[0], 9.0f);
  EXPECT_EQ(g.upperLimits[0], 11.0f);
  EXPECT_EQ(g.passFail[0], 0);
  EXPECT_EQ(g.labels[0], "lbl");
  EXPECT_EQ(g.unsavedData, 1);
}

}  // namespace
}  // namespace app::test
