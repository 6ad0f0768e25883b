// The Invariant-Based Pattern Matching step: the area rule, the line, the
// datum and the data-group value of a run, and its dialog's refusals.
#include "datagroups/data_group.h"
#include "datums/datum_table.h"
#include "image_step_fixture.h"
#include "imagesteps/invariant.h"
#include "imagesteps/step_hooks.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "runtime/result_variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// The last valid pixel is 299 on both axes, so a search region over the whole image ends at kWidth
// - 1 and kHeight - 1.
constexpr int kWidth = 300, kHeight = 300;
// The dark level 20 lies inside a threshold band such as 10 to 90 and the white 255 outside it,
// which is what makes the square stand out as an object.
constexpr RgbColor kWhite{255, 255, 255}, kDark{20, 20, 20};

// A dark square of `side` pixels with its bottom-left corner at (x, y).
Picture Square(int x0, int y0, int side) {
  return Paint(kWidth, kHeight, [=](int x, int y) {
    // The upper bounds are exclusive: Square(100, 120, 20) covers x 100 to 119 and y 120 to 139,
    // so it has 20 * 20 = 400 pixels and its centroid is at (109.5, 129.5).
    return x >= x0 && x < x0 + side && y >= y0 && y < y0 + side ? kDark : kWhite;
  });
}

// Fixes pixel units and a 1:1 scale for each test, so that areas and centroids can be compared
// with plain pixel counts. The units are global state, hence the save in SetUp and the restore in
// TearDown.
class InvariantTest : public ImageStepTest {
 protected:
  void SetUp() override {
    ImageStepTest::SetUp();
    // Must come before Units_SetUnits, or TearDown would put back the test's own units.
    linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    Units_SetCurrentScaleSource([] { return CalibrationCoefficients{1, 1}; });
  }
  void TearDown() override {
    Units_SetUnits(linear, angle);
    ImageStepTest::TearDown();
  }
  // One step named "Part" searching the whole image; datum 4.
  static StepInvariantMatchSettings& OneStep(float taughtArea) {
    // The program has to exist first, because the references below point into its step 0. The one
    // returned does too, so a caller can go on changing the step after this returns.
    MakeProgram(1, kStepInvariantPatternMatching);
    ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
    std::snprintf(r.name.data(), r.name.size(), "Part");
    StepInvariantMatchSettings& s = r.settings.invariantMatch;
    s.searchRegionLeft = 0, s.searchRegionBottom = 0, s.searchRegionRight = kWidth - 1, s.searchRegionTop = kHeight - 1;
    s.savePatternLocationDatumNumber = 4;
    InvariantTaught t;
    // The taught centroid and angle become the datum's reference position. They differ from the
    // centroid of the squares shown, so mixing up reference and current values would fail a test.
    t.analysed = 1, t.centroid = {30, 40}, t.major = 0.25f, t.area = taughtArea;
    InvariantMatch_SetTaught(s, t);
    return s;
  }
  int linear = 0, angle = 0;
};

TEST_F(InvariantTest, TheCoefficientIsTheSmallerAreaOverTheLarger) {
  EXPECT_FLOAT_EQ(InvariantMatch_Coefficient(2e-6f, 1e-6f), 0.5f);
  EXPECT_FLOAT_EQ(InvariantMatch_Coefficient(1e-6f, 2e-6f), 0.5f);
  // A zero area gives 0 / 1e-6 = 0; the larger area is the divisor, so one empty side does no
  // harm.
  EXPECT_FLOAT_EQ(InvariantMatch_Coefficient(1e-6f, 0), 0);
  // Equal areas would otherwise give 1; two areas this small count as no match.
  EXPECT_FLOAT_EQ(InvariantMatch_Coefficient(1e-11f, 1e-11f), 0) << "both at most 1e-10";
}

TEST_F(InvariantTest, AFoundAreaTwiceTheTaughtPassesAndSetsTheDatum) {
  // Taught 200 against 400 found gives 200 / 400 = 0.5, above the threshold of 0.2 that the step
  // has when none is set.
  OneStep(200);
  Show(Square(100, 120, 20));  // 400 pixels, centroid (109.5, 129.5)
  Run();
  EXPECT_EQ(StatusLines()[1], "Part - Match coefficient = 0.500 %  PASS");
  // An assertion rather than an expectation, since the next line dereferences the datum.
  ASSERT_NE(ProgTbx_DefinedDatum(4), nullptr);
  const DatumRecord& d = *ProgTbx_DefinedDatum(4);
  EXPECT_EQ(d.referenceX, 30);
  EXPECT_EQ(d.referenceY, 40);
  EXPECT_EQ(d.referenceAngle, 0.25f);
  EXPECT_NEAR(d.currentX, 109.5f, 1e-3);
  EXPECT_NEAR(d.currentY, 129.5f, 1e-3);
}

TEST_F(InvariantTest, TaughtAreaZeroPassesOnlyAtThresholdZero) {
  // The coefficient is 0 / 400 = 0 in both rounds. It passes at threshold 0 because a coefficient
  // equal to the threshold is enough.
  for (auto [threshold, verdict] : {std::pair{0.0f, "PASS"}, std::pair{0.2f, "FAIL"}}) {
    InvariantMatch_SetThreshold(OneStep(0), threshold);
    Show(Square(100, 120, 20));
    Run();
    EXPECT_EQ(StatusLines()[1], std::string("Part - Match coefficient = 0.000 %  ") + verdict);
  }
}

TEST_F(InvariantTest, AnEmptySearchAreaFailsClearsTheDatumAndFiresTheFailOutputs) {
  OneStep(200);
  // The 9 is the result variable read back at the end, which the failing step sets to 1.
  ProgTbx_Program().steps[0].settings.shared.resultTriggers.onFail = {1, 9, 1, 0, 0, 0};
  // Datum 4 sits at index 3. It is marked as defined beforehand, so the null check after the run
  // shows that the step cleared it.
  ProgTbx_Datums().defined[3] = 1;
  Show(Paint(kWidth, kHeight, [](int, int) { return kWhite; }));
  // The answer must be waiting before Run, because the message box opens during the run.
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Invariant-Based Pattern Matching: No objects found."));
  EXPECT_EQ(StatusLines()[1], "Part - Match coefficient = 0.000 %  FAIL");
  EXPECT_EQ(ProgTbx_DefinedDatum(4), nullptr);
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1);
}

TEST_F(InvariantTest, TheCoefficientGoesToItsDataGroupWithTheThresholdAsLowerLimit) {
  DataGroupTable* table = OnlyAWidthsGroup();
  OneStep(400);
  // This is a copy, so the changes reach the step only through InvariantMatch_SetOutputs. Data
  // group 1 is groups[0] in the table.
  OutputTriggerSettings o = InvariantMatch_Outputs(ProgTbx_Program().steps[0].settings);
  o.sendToDataGroup = 1, o.dataGroup = 1;
  InvariantMatch_SetOutputs(o, ProgTbx_Program().steps[0].settings);
  Show(Square(100, 120, 20));
  Run();
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *table->groups[0];
  ASSERT_EQ(g.count, 1);
  const auto slot = static_cast<size_t>(g.NewestSlot());
  EXPECT_FLOAT_EQ(g.values[slot], 1.0f);
  // The nominal is midway between the limits: (0.2 + 1.0) / 2 = 0.6.
  EXPECT_FLOAT_EQ(g.nominals[slot], 0.6f);
  EXPECT_FLOAT_EQ(g.lowerLimits[slot], 0.2f);
  EXPECT_FLOAT_EQ(g.upperLimits[slot], 1.0f);
}

// ---- the dialog ----------------------------------------------------------------------

TEST_F(InvariantTest, TheDialogRefusesInItsOrderAndKeepsTheBandInOrder) {
  MakeProgram(1, kStepInvariantPatternMatching);
  App_ReplaceCurrentImage(MakeImage(Paint(kWidth, kHeight, [](int, int) { return kWhite; })));
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kInvariantDialog, [](plat::Window* d) {
    Click(Control(d, plat::kIdOk));  // nothing in the pattern rectangle
    // A refused OK leaves the dialog open, so the script has to close it itself.
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowInvariantPatternMatchingSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("No Pattern found!"));

  // A dark square inside the default pattern rectangle (100-150).
  App_ReplaceCurrentImage(MakeImage(Square(110, 110, 20)));
  for (int i = 0; i < 4; ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kInvariantDialog, [](plat::Window* d) {
    auto preview = [] {
      int st = 0;
    // The preview draws on a duplicate, so the current image that the dialog works from keeps its
    // pixels.
    ImageBuffer* display = NXR_DuplicateImageBuffer(App_CurrentImage(), &st);
      ProgTbxStep_DrawInvariantPatternMatchingPreview(display);
      NXR_DestroyImageBuffer(display);
    };
    preview();
    // One above 255, the highest level of an 8-bit pixel.
    Type(Control(d, kIvUpper), "256");
    Click(Control(d, plat::kIdOk));
    // Each redraw analyses the pattern again: the band stays one that finds it.
    Type(Control(d, kIvUpper), "100");
    preview();
    // Datum numbers start at 1, so 0 is refused.
    Type(Control(d, kIvDatum), "0");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kIvDatum), "3");
    // A coefficient is the smaller area over the larger and cannot exceed 1, so neither may its
    // threshold.
    Type(Control(d, kIvMatchThreshold), "1.5");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kIvMatchThreshold), "0.5");
    Type(Control(d, kIvLower), "10");
    Type(Control(d, kIvUpper), "90");
    preview();
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowInvariantPatternMatchingSettings(App_Instance(), main);
  // The list also holds the box from the first dialog; the other three come from the three refused
  // OKs above.
  EXPECT_THAT(BoxTexts(), ElementsAre("No Pattern found!", "Invalid threshold values.", "Invalid datum number.",
                                      "Invalid Match threshold value."));
  // A reference into the program, so the checks after the next dialog read the newly stored
  // values.
  const StepInvariantMatchSettings& s = ProgTbx_Program().steps[0].settings.invariantMatch;
  EXPECT_EQ(s.savePatternLocationLowerThreshold, 10);
  EXPECT_EQ(s.savePatternLocationUpperThreshold, 90);
  EXPECT_EQ(s.savePatternLocationDatumNumber, 3);
  EXPECT_FLOAT_EQ(InvariantMatch_Threshold(s), 0.5f);
  EXPECT_NEAR(InvariantMatch_Taught(s).area, 400, 1e-3);
  EXPECT_NE(ProgTbx_Program().steps[0].patterns.invariantPattern, nullptr);

  // With the taught pattern in use, an upper limit below the lower one is
  // stored as the band between them.
  plat::test::OnDialog(kInvariantDialog, [](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kIvUseExisting)));
    Type(Control(d, kIvUpper), "40");
    Type(Control(d, kIvLower), "90");
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowInvariantPatternMatchingSettings(App_Instance(), main);
  EXPECT_EQ(s.savePatternLocationLowerThreshold, 40);
  EXPECT_EQ(s.savePatternLocationUpperThreshold, 90);
  EXPECT_NEAR(InvariantMatch_Taught(s).area, 400, 1e-3) << "the taught values stay";
}

TEST_F(InvariantTest, ASearchAreaNarrowerThanThePatternIsRefused) {
  MakeProgram(1, kStepInvariantPatternMatching);
  StepInvariantMatchSettings& s = ProgTbx_Program().steps[0].settings.invariantMatch;
  // From 100 to 140 the area is about 40 pixels wide, less than the pattern's 50.
  s.searchRegionLeft = 100, s.searchRegionRight = 140;  // the pattern is 50 wide
  App_ReplaceCurrentImage(MakeImage(Square(110, 110, 20)));
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kInvariantDialog, [](plat::Window* d) {
    int st = 0;
    ImageBuffer* display = NXR_DuplicateImageBuffer(App_CurrentImage(), &st);
    // The redraw finds the square first, so that OK gets as far as the width check instead of
    // stopping at a missing pattern.
    ProgTbxStep_DrawInvariantPatternMatchingPreview(display);
    NXR_DestroyImageBuffer(display);
    Click(Control(d, plat::kIdOk));
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowInvariantPatternMatchingSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("The Search Area width must be larger than the Pattern width."));
}

}  // namespace
}  // namespace app
