// The Counting & Sizing step: its judged result lines, what border
// removal and adaptive thresholds do to a run, the datums and data-group
// values it leaves, the object list file, and its dialog's defaults,
// refusals and "Current" column.
#include <cmath>
#include <fstream>
#include <sstream>

#include "datagroups/data_group.h"
#include "datums/datum_table.h"
#include "runtime/last_move_target.h"
#include "image_step_fixture.h"
#include "imagesteps/counting.h"
#include "imagesteps/counting_dialog.h"
#include "imagesteps/counting_fields.h"
#include "imagesteps/ids_counting.h"
#include "imagesteps/step_hooks.h"
#include "nxr/blob.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "runtime/result_variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// The painted pictures and the step's region both use this size, and expected values rest on it:
// 80 white pixels of 200 x 100 give the 0.400 % checked below.
constexpr int kWidth = 200, kHeight = 100;
constexpr RgbColor kWhite{255, 255, 255}, kBlack{0, 0, 0};

// White squares of 10, 20 and 30 pixels on black, bottom-left corners at
// x 10, 40, 80 and y 10.
Picture Squares() {
  return Paint(kWidth, kHeight, [](int x, int y) {
    // Each pair is the left x and the side length; the bottom y of 10 is shared and written into
    // the test below. The ranges are half open, so the 30 pixel square covers x 80 to 109 and its
    // centroid is at x 94.5.
    const int corners[3][2] = {{10, 10}, {40, 20}, {80, 30}};
    for (const auto& c : corners)
      if (x >= c[0] && x < c[0] + c[1] && y >= 10 && y < 10 + c[1]) return kWhite;
    return kBlack;
  });
}

// `n` white 4 x 4 squares in a row.
Picture Dots(int n) {
  // The row is cut into cells 20 pixels wide with a dot in columns 4 to 7 of each, so `x / 20 < n`
  // keeps the first n cells. The 200 pixel width has room for ten.
  return Paint(kWidth, kHeight, [n](int x, int y) {
    return y >= 40 && y < 44 && x % 20 >= 4 && x % 20 < 8 && x / 20 < n ? kWhite : kBlack;
  });
}

// Units, decimals, the scale source, axis positions and the last move target live outside the
// fixture and shape both the result lines and the datums. SetUp therefore gives each test the same
// known values before it runs.
class CountingTest : public ImageStepTest {
 protected:
  void SetUp() override {
    ImageStepTest::SetUp();
    // The previous units and decimals must be read before the setters below overwrite them,
    // because TearDown puts these values back.
    linearBefore = Units_GetLinearUnit(), angleBefore = Units_GetAngleUnit();
    fixedBefore = Units_GetFixedDecimals(), decimalsBefore = Units_GetNumberOfDecimals();
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    Units_SetDecimals(1, 3);
    // A scale of 1 by 1 makes lengths and areas come out as plain pixel counts, so a 10 x 10
    // square reads 100.000 with the three decimals set above.
    Units_SetCurrentScaleSource([] { return CalibrationCoefficients{1, 1}; });
    // With positions and target both zero there is no stage offset, and a centroid is not shifted
    // unless a test sets one.
    ProgTbx_ProgramAxisPositions().fill(0);
    ProgTbxLastMoveTarget().fill(0);
  }
  void TearDown() override {
    ProgTbx_ProgramAxisPositions().fill(0);
    ProgTbxLastMoveTarget().fill(0);
    Units_SetUnits(linearBefore, angleBefore);
    Units_SetDecimals(fixedBefore, decimalsBefore);
    ImageStepTest::TearDown();
  }
  // `count` Counting & Sizing steps named "Holes" on the whole picture,
  // thresholds 200-255, no row enabled.
  static StepCountingSettings& Steps(int count = 1) {
    MakeProgram(count, kStepCountingAndSizing);
    for (int i = 0; i < count; ++i) {
      ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(i)];
      r.kind = kStepCountingAndSizing;
      std::snprintf(r.name.data(), r.name.size(), "Holes");
      StepCountingSettings& s = r.settings.counting;
      // The top is the larger y because y counts up from the bottom row. The bounds are inclusive:
      // 0 to 199 by 0 to 99 is the whole picture.
      s.regionLeft = 0, s.regionTop = kHeight - 1, s.regionRight = kWidth - 1, s.regionBottom = 0;
      s.lowerThreshold = 200, s.upperThreshold = 255;
      // Row 0 is enabled in a fresh step, as the dialog's defaults show, so it has to be switched
      // off here to leave no row enabled.
      CountingAndSizing_SetTolerance(s, 0, {0, 1, 1});
    }
    // The reference points into the program itself, so what a test writes through it is what the
    // next run uses.
    return Step(0);
  }
  static StepCountingSettings& Step(int i) { return ProgTbx_Program().steps[static_cast<size_t>(i)].settings.counting; }
  // The tolerance triple is the enabled flag, the lower limit and the upper limit.
  static void Enable(StepCountingSettings& s, int row, double lower, double upper) {
    CountingAndSizing_SetTolerance(s, row, {1, lower, upper});
  }
  // Index 1 holds the later of the two lines: when two rows are written, row 0 is found at index 0
  // and row 1 at index 1.
  static std::string Newest() { return StatusLines()[1]; }
  // Each row's line for the squares, one row enabled at a time.
  std::string LineOf(int row, double lower = 0, double upper = 1e6) {
    // The program is built anew for each call, so a row enabled by an earlier call does not add a
    // line of its own.
    StepCountingSettings& s = Steps();
    Enable(s, row, lower, upper);
    Show(Squares());
    Run();
    return Newest();
  }

  int linearBefore = 0, angleBefore = 0, fixedBefore = 0, decimalsBefore = 0;
};

// The areas are 100, 400 and 900, giving a total of 1400, a mean of 466.667 and a median of 400.
// An equivalent diameter is that of the circle of equal area, sqrt(4A/pi), so 900 gives 33.851.
// The average diameter is taken from the mean area: 466.667 gives 24.376, whereas averaging the
// three diameters would give 22.568.
TEST_F(CountingTest, EachRowOfTheSquaresIsJudgedAndWrittenInItsOwnFormat) {
  const struct {
    int row;
    const char* line;
  } cases[] = {
      {0, "Holes - Number of objects = 3   PASS"},
      {2, "Holes - Total object area = 1400.000 pixel^2  PASS"},
      {3, "Holes - Minimum object area = 100.000 pixel^2  PASS"},
      {4, "Holes - Maximum object area = 900.000 pixel^2  PASS"},
      {5, "Holes - Average object area = 466.667 pixel^2  PASS"},
      {6, "Holes - Average object equivalent diameter = 24.376 pixel  PASS"},
      {7, "Holes - Median object area = 400.000 pixel^2  PASS"},
      {9, "Holes - Largest object equivalent diameter = 33.851 pixel  PASS"},
      {10, "Holes - Largest object equivalent radius = 16.926 pixel  PASS"},
      {12, "Holes - Largest object x-axis projection = 30.000 pixel  PASS"},
      {20, "Holes - Smallest object equivalent diameter = 11.284 pixel  PASS"},
  };
  // The default limits of 0 to 1e6 contain every expected value, so this loop checks the numbers,
  // units and spacing rather than the judging.
  for (const auto& c : cases) EXPECT_EQ(LineOf(c.row), c.line) << "row " << c.row;
  // Three objects lie outside 4 to 6, which turns the same line into a FAIL.
  EXPECT_EQ(LineOf(0, 4, 6), "Holes - Number of objects = 3   FAIL");
}

// Two enabled rows write two lines in row order, the count first and the percentage second.
TEST_F(CountingTest, FiveObjectsPassFourToSixAndTheAreaPercentageHasThreeDecimals) {
  StepCountingSettings& s = Steps();
  Enable(s, 0, 4, 6);
  Enable(s, 1, 0, 50);
  Show(Dots(5));
  Run();
  // 5 x 16 of 200 x 100 pixels.
  EXPECT_EQ(StatusLines()[0], "Holes - Number of objects = 5   PASS");
  EXPECT_EQ(StatusLines()[1], "Holes - Area percentage = 0.400 %  PASS");
}

// The limits are chosen to tell the two readings apart: the total becomes 2 x 1400 = 2800 and
// fails against 2000, but would pass if the limit were doubled to 4000 as well.
TEST_F(CountingTest, KDoublesOnlyTheRowsThatApplyItAndNotTheirTolerances) {
  StepCountingSettings& s = Steps();
  // This field holds the factor K. It multiplies the total area here, although its name speaks of
  // the smallest object.
  s.smallestObjectEquivalentCoefficient = 2;
  CountingAndSizing_SetApplyK(s, 2, 1);
  Enable(s, 2, 0, 2000);
  // Row 3 has no K applied, so the minimum area stays 100 instead of 200.
  Enable(s, 3, 0, 2000);
  Show(Squares());
  Run();
  EXPECT_THAT(StatusLines(), ElementsAre("Holes - Total object area = 2800.000 pixel^2  FAIL",
                                         "Holes - Minimum object area = 100.000 pixel^2  PASS"));
}

TEST_F(CountingTest, WithoutEnabledRowsNothingIsWrittenAndThePassOutputsFire) {
  Steps();
  // The first three numbers switch the variable output on, choose result variable 7 and give it
  // the value 1.
  ProgTbx_Program().steps[0].settings.shared.resultTriggers.onPass = {1, 7, 1, 0, 0, 0};
  Show(Squares());
  // This message is a marker: if the run wrote any result line, the marker would no longer be the
  // newest one.
  StatusBox_PostMessage("before the run");
  Run();
  EXPECT_EQ(ProgTbx_GetResultVariable(7), 1);
  EXPECT_EQ(Newest(), "before the run");
}

// Grey 10 lies below the lower threshold of 200, so no object is found. The zero is still judged
// against inclusive limits: 0 to 0 passes and 1 to 2 fails.
TEST_F(CountingTest, WithoutObjectsTheLargestAreaIsZeroAndJudgedSo) {
  for (auto [lower, upper, verdict] : {std::tuple{0.0, 0.0, "PASS"}, std::tuple{1.0, 2.0, "FAIL"}}) {
    StepCountingSettings& s = Steps();
    Enable(s, 8, lower, upper);
    Show(Grey(kWidth, kHeight, 10));
    Run();
    EXPECT_EQ(Newest(), std::string("Holes - Largest object area = 0.000 pixel^2  ") + verdict);
  }
}

TEST_F(CountingTest, TheBottomFlagRemovesAnObjectTouchingTheBottomEdgeAndTheTopFlagKeepsIt) {
  // One square standing on the bottom row, one in the middle.
  const Picture p = Paint(kWidth, kHeight, [](int x, int y) {
    // The first square covers y 0 to 9 and touches the bottom edge; the second covers y 40 to 49
    // and touches none.
    return (x >= 10 && x < 20 && y < 10) || (x >= 50 && x < 60 && y >= 40 && y < 50) ? kWhite : kBlack;
  });
  // Each case sets one flag. The bottom flag leaves one object and the top flag leaves both, so
  // swapped flags or an upside-down y axis would show up as exchanged counts.
  for (auto [bottom, top, count] : {std::tuple{1, 0, "1"}, std::tuple{0, 1, "2"}}) {
    StepCountingSettings& s = Steps();
    s.removeObjectsTouchingBottomBorder = bottom, s.removeObjectsTouchingTopBorder = top;
    Enable(s, 0, 0, 10);
    Show(p);
    Run();
    EXPECT_EQ(Newest(), std::string("Holes - Number of objects = ") + count + "   PASS");
  }
}

TEST_F(CountingTest, AdaptiveThresholdsFollowThePercentileAndTheLimits) {
  int st = 0;
  // A single grey level makes every percentile 80, so a different result in the flat cases comes
  // from the limit alone.
  ImageBuffer* flat = MakeImage(Grey(10, 10, 80));
  // 0..99, one value per pixel.
  ImageBuffer* ramp = MakeImage(Paint(10, 10, [](int x, int y) {
    const auto v = static_cast<unsigned char>(10 * y + x);
    return RgbColor{v, v, v};
  }));
  // Left, top, right and bottom, all inclusive, cover the full 10 x 10 pixels, with the top again
  // the larger y.
  const int roi[4] = {0, 9, 9, 0};
  const struct {
    ImageBuffer* image;
    float percentile;
    // With the flag on, side 0 makes the limit a floor, raising 80 to 100, and side 1 makes it a
    // ceiling, lowering 80 to 50. With the flag off the limit is ignored.
    int limitFlag, side;
    float limit, expected;
  } cases[] = {
      {flat, 95, 0, 0, 0, 80},   {flat, 95, 1, 0, 100, 100}, {flat, 5, 1, 1, 50, 50},
      {ramp, 95, 0, 0, 0, 95},   {ramp, 94.4f, 0, 0, 0, 94}, {ramp, 0, 0, 0, 0, 0},
      {ramp, 100, 0, 0, 0, 99},  {ramp, 150, 0, 0, 0, 99},
  };
  // On the ramp the percentile equals the grey level up to the largest value present: 95 gives 95,
  // while 100 and even 150 give 99.
  for (const auto& c : cases)
    EXPECT_NEAR(ProgTbxStep_CnsComputeAdaptiveThresholds(main, c.image, roi, 3, c.percentile, c.limitFlag, c.side, c.limit),
                c.expected, 1e-3)
        << c.percentile << " " << c.limit;
  // A percentile beyond 100 is limited quietly, without a message box.
  EXPECT_TRUE(Boxes().empty());
  plat::test::Answer("messagebox", 1);
  // A limit of 300 is beyond the grey range of 0 to 255, so the calculation reports an error and
  // returns 0.
  EXPECT_EQ(ProgTbxStep_CnsComputeAdaptiveThresholds(main, flat, roi, 3, 50, 1, 0, 300), 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("Error carrying out the blob analysis adaptive thresholding calculations."));
  (void)st;
  // Both images are used by several calls above, and this test has to release them once the last
  // call is done.
  NXR_DestroyImageBuffer(flat);
  NXR_DestroyImageBuffer(ramp);
}

TEST_F(CountingTest, AnAdaptiveLowerThresholdAboveTheUpperKeepsThePreviousThresholds) {
  StepCountingSettings& s = Steps();
  s.countingSetting8 = 1, s.countingLimit1 = 50;  // lower from a grey-128 picture: 128
  // The adaptive lower value of 128 is above this fixed upper value of 100, and a pair in that
  // order cannot be set.
  s.upperThreshold = 100;
  Enable(s, 0, 0, 10);
  Show(Grey(kWidth, kHeight, 128));
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error setting the Counting & Sizing thresholds."));
}

TEST_F(CountingTest, TheLargestObjectDatumIsTheCentroidWithTheRecordsReferences) {
  StepCountingSettings& s = Steps(1);
  s.saveLocationLargestObjectDatum = 1, s.saveLocationLargestDatumNumber = 7;
  // These numbers match nothing measured in the picture, so finding them in the datum shows that
  // the references are copied from the step's record.
  s.coefficientX = 11, s.coefficientY = 12, s.coefficientAngle = 0.5f;
  s.correctDatumLocationsStageConvergenceError = 1;
  // The image was taken 2 units right of and 1 below the stage's target:
  // one pixel is one unit here.
  ProgTbx_ProgramAxisPositions()[0] = 2, ProgTbx_ProgramAxisPositions()[1] = -1;
  Show(Squares());
  Run();
  ASSERT_NE(ProgTbx_DefinedDatum(7), nullptr);
  const DatumRecord& d = *ProgTbx_DefinedDatum(7);
  EXPECT_EQ(d.referenceX, 11);
  EXPECT_EQ(d.referenceY, 12);
  EXPECT_EQ(d.referenceAngle, 0.5f);
  // The largest square spans x 80 to 109 and y 10 to 39, so its centroid is (94.5, 24.5). The
  // stage error of (2, -1) is then added, giving (96.5, 23.5).
  EXPECT_NEAR(d.currentX, 94.5f + 2, 1e-3);
  EXPECT_NEAR(d.currentY, 24.5f - 1, 1e-3);

  // Datum numbers 0 and 501 must not bring up a message box during the run.
  for (int number : {0, 501}) {
    ProgTbx_Program().steps[0].settings.counting.saveLocationLargestDatumNumber = number;
    Run();
    EXPECT_TRUE(Boxes().empty()) << number;
  }
  ProgTbx_Program().steps[0].settings.counting.saveLocationLargestDatumNumber = 7;
  // A black picture has no largest object. The datum defined by the first run must then be gone,
  // not keep its old position.
  Show(Grey(kWidth, kHeight, 0));
  Run();
  EXPECT_EQ(ProgTbx_DefinedDatum(7), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CountingTest, TheCountGoesToDataGroupTwoWithTheMidpointAsNominal) {
  DataGroupTable* table = OnlyAWidthsGroup();
  // This becomes the second group of the table. The step's setting counts groups from 1, so group
  // 2 is `table->groups[1]`.
  ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "counts", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);
  StepCountingSettings& s = Steps();
  // The nominal sent with the value is the middle of the limits: (2 + 6) / 2 = 4.
  Enable(s, 0, 2, 6);
  // The outputs are edited in a separate object, so they have to be written back with the setter
  // before the run can use them.
  OutputTriggerSettings o = CountingAndSizing_Outputs(ProgTbx_Program().steps[0].settings);
  o.sendToDataGroup = 1, o.dataGroup = 2;
  CountingAndSizing_SetOutputs(o, ProgTbx_Program().steps[0].settings);
  Show(Squares());
  Run();
  // The lock is held while the group's arrays are read, so the table cannot be changed by another
  // holder in between.
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *table->groups[1];
  ASSERT_EQ(g.count, 1);
  const auto slot = static_cast<size_t>(g.NewestSlot());
  EXPECT_EQ(g.values[slot], 3);
  EXPECT_EQ(g.nominals[slot], 4);
  EXPECT_EQ(g.lowerLimits[slot], 2);
  EXPECT_EQ(g.upperLimits[slot], 6);
  EXPECT_EQ(table->groups[0]->count, 0);
}

// Binary mode keeps the \r\n line ends for exact comparison. A file that cannot be opened yields
// an empty string.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(CountingTest, ObjectListsAreNumberedThroughTheRunAndStartAgainWithTheNext) {
  // Both steps share the folder and the file name, so the running number is what keeps their lists
  // apart.
  Steps(2);
  for (int i = 0; i < 2; ++i) {
    StepCountingSettings& s = Step(i);
    s.saveAllObjects = 1, s.saveAllObjectsFolder = folder.string(), s.saveAllObjectsFileName = "Parts";
  }
  // One 10 x 10 square centred on the image centre (100, 50), the stage at
  // (2.5, -1.0).
  Show(Paint(kWidth, kHeight, [](int x, int y) { return x >= 95 && x < 105 && y >= 45 && y < 55 ? kWhite : kBlack; }));
  // Positions in the list are relative to the image centre, minus the stage position: x is 99.5 -
  // 100 - 2.5 = -3.0 and y is 49.5 - 50 + 1.0 = 0.5.
  ProgTbx_ProgramAxisPositions()[0] = 2.5f, ProgTbx_ProgramAxisPositions()[1] = -1.0f;
  Run();
  const std::string one = Slurp(folder / "Parts-1.TXT");
  EXPECT_TRUE(std::filesystem::exists(folder / "Parts-2.TXT"));
  // The search text ends in a space, so it skips the count in the first line, where "  1" is
  // followed by \r, and stops at the first object row.
  EXPECT_EQ(one.substr(0, one.find("  1 ")),
            "Number of objects =   1\r\nUnits =   pixel\r\n  Number  X              Y              Eq. Diam.    \r\n");
  // The centroid is (99.5, 49.5): half a pixel left of and below the centre.
  EXPECT_EQ(one.substr(one.find("  1 ")), "  1         -3.000         0.500          11.284       \r\n");

  // The file from the first run is removed, so finding it later proves that the second run wrote
  // it.
  std::filesystem::remove(folder / "Parts-2.TXT");
  // The first step fails on number 1, and the second still takes number 2. With no objects its
  // list is the count line alone, without units or column headings.
  Step(0).saveAllObjectsFolder = (folder / "missing").string();
  Show(Grey(kWidth, kHeight, 0));
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Cannot write to file " + (folder / "missing" / "Parts-1.TXT").string()));
  EXPECT_EQ(Slurp(folder / "Parts-2.TXT"), "Number of objects =   0\r\n") << "the missing folder used up number 1";
}

TEST_F(CountingTest, AFolderAndNameLongerThanAnyPathIsRefusedWhole) {
  StepCountingSettings& s = Steps();
  s.saveAllObjects = 1, s.saveAllObjectsFolder = std::string(3000, 'a'), s.saveAllObjectsFileName = std::string(3000, 'b');
  Show(Squares());
  plat::test::Answer("messagebox", 1);
  Run();
  ASSERT_EQ(Boxes().size(), 1u);
  // The fixed part of the message is 21 characters long, so 40 characters show it followed by the
  // first 19 of the folder name.
  EXPECT_EQ(Boxes()[0].text.substr(0, 40), "Cannot write to file " + std::string(19, 'a')) << Boxes()[0].text.size();
}

// ---- the dialog ----------------------------------------------------------------------

class CountingDialogTest : public CountingTest {
 protected:
  // Opens the dialog on step 1 and runs `script` in it.
  void Open(const std::function<void(plat::Window*)>& script) {
    // The current step is counted from 1, so this opens the record at `steps[0]`.
    ProgTbx_Program().currentStep = 1;
    // The script must be registered before the dialog is shown. It has to close the dialog itself,
    // by OK or Cancel, for the call below to return.
    plat::test::OnDialog(kCountingDialog, script);
    ProgTbxStep_ShowCountingAndSizingSettings(App_Instance(), main);
  }
  static std::string Field(plat::Window* d, int id) { return plat::test::Text(Control(d, id)); }
  // The preview as the display hub would run it.
  static void Preview() {
    int st = 0;
    // The preview draws on a copy, which leaves the current image unmarked for the next preview.
    ImageBuffer* display = NXR_DuplicateImageBuffer(App_CurrentImage(), &st);
    ProgTbxStep_DrawCountingAndSizingPreview(display);
    NXR_DestroyImageBuffer(display);
  }
};

TEST_F(CountingDialogTest, ANewStepShowsItsDefaults) {
  // The program is made without Steps(), which would overwrite the defaults checked here.
  MakeProgram(1, kStepCountingAndSizing);
  Open([](plat::Window* d) {
    EXPECT_EQ(Field(d, kCnsLeft), "0");
    EXPECT_EQ(Field(d, kCnsTop), "479");
    EXPECT_EQ(Field(d, kCnsRight), "639");
    EXPECT_EQ(Field(d, kCnsBottom), "0");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kCnsChannelFirst)));
    EXPECT_EQ(Field(d, kCnsLower), "50");
    EXPECT_EQ(Field(d, kCnsUpper), "200");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kCnsDisplayResult)));
    for (int row = 0; row < kCnsResultCount; ++row)
      EXPECT_EQ(plat::test::IsChecked(Control(d, kCnsResults[row].baseControl)), row == 0) << row;
    // A row's two limits sit 2 and 3 control ids after its check box.
    EXPECT_EQ(Field(d, kCnsResults[0].baseControl + 2), "1");
    EXPECT_EQ(Field(d, kCnsResults[0].baseControl + 3), "1");
    EXPECT_EQ(Field(d, kCnsK), "1.00000000");
    Click(Control(d, plat::kIdCancel));
  });
}

TEST_F(CountingDialogTest, InMillimetresStoredMetresShowAsMillimetresAndSquareMillimetres) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Units_SetCurrentScaleSource([] { return CalibrationCoefficients{1e-5f, 1e-5f}; });
  MakeProgram(1, kStepCountingAndSizing);
  Open([](plat::Window* d) {
    // Both rows store 0.000254. As a length in metres that shows as 0.254 mm, and as an area in
    // square metres as 254 square mm, since areas scale by the square.
    EXPECT_NEAR(std::atof(Field(d, kCnsResults[9].baseControl + 2).c_str()), 0.254, 1e-6);
    EXPECT_NEAR(std::atof(Field(d, kCnsResults[8].baseControl + 2).c_str()), 254, 1e-3);
    EXPECT_EQ(Field(d, kCnsLowerAreaLabel), "Lower limit (Sq. millimeter): ");
    Click(Control(d, plat::kIdCancel));
  });
}

TEST_F(CountingDialogTest, OkRefusesBadEntriesInItsOrder) {
  const struct {
    std::function<void(plat::Window*)> edit;
    std::string message;
  } cases[] = {
      {[](plat::Window* d) { Type(Control(d, kCnsLower), "300"); }, "Invalid lower threshold value."},
      {[](plat::Window* d) {
         Type(Control(d, kCnsLower), "120");
         Type(Control(d, kCnsUpper), "100");
       },
       "The upper threshold value must be greater than or equal to the lower threshold value."},
      // Rows 19 and 20 are disabled: their fields show the record's values.
      {[](plat::Window*) {}, "Invalid \"M.C.C. Diameter\" tolerances"},
      {[](plat::Window*) {}, "Invalid \"Smallest Object Equivalent Diameter\" tolerances"},
  };
  // Box texts add up over the whole loop, so the expected list grows along with them instead of
  // starting again for each case.
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    Steps();
    // The row to spoil is found from the message text; 0 means that the case spoils a typed
    // threshold instead.
    const int row = c.message.find("M.C.C.") != std::string::npos ? 19 : c.message.find("Smallest") != std::string::npos ? 20 : 0;
    // The lower limit of 0.002 is above the upper one of 0.001. The row is disabled, but OK checks
    // it all the same.
    if (row != 0) CountingAndSizing_SetTolerance(Step(0), row, {0, 0.002, 0.001});
    plat::test::Answer("messagebox", 1);
    Open([&c](plat::Window* d) {
      c.edit(d);
      Click(Control(d, plat::kIdOk));
      // A refused OK leaves the dialog open, so Cancel is needed to end it.
      Click(Control(d, plat::kIdCancel));
    });
    expected.push_back(c.message);
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(Step(0).lowerThreshold, 200) << "nothing was written";
  }
}

TEST_F(CountingDialogTest, TwoDatumOutputsOfOneNumberAreRefusedWithTheReferencesStored) {
  StepCountingSettings& s = Steps();
  s.saveLocationLargestObjectDatum = 1, s.saveLocationLargestDatumNumber = 5;
  s.saveLocationCentremostObjectDatum = 1, s.saveLocationCentremostDatumNumber = 5;
  App_ReplaceCurrentImage(MakeImage(Squares()));
  plat::test::Answer("messagebox", 1);
  Open([](plat::Window* d) {
    // The preview measures the squares first, which gives OK a largest object whose centroid it
    // can store before it refuses the equal datum numbers.
    Preview();
    Click(Control(d, plat::kIdOk));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_THAT(BoxTexts(), ElementsAre("The datum numbers cannot be the same."));
  EXPECT_NEAR(Step(0).coefficientX, 94.5f, 1e-3) << "the largest square's centroid";
  EXPECT_NEAR(Step(0).coefficientY, 24.5f, 1e-3);
}

TEST_F(CountingDialogTest, TheCurrentColumnShowsTheSquaresAndKOnlyWhereApplied) {
  Steps();
  App_ReplaceCurrentImage(MakeImage(Squares()));
  Open([](plat::Window* d) {
    Preview();
    const std::pair<int, const char*> expected[] = {{0, "3"},        {2, "1400.000"}, {3, "100.000"},  {4, "900.000"},
                                                    {5, "466.667"},  {6, "24.376"},   {7, "400.000"},  {9, "33.851"},
                                                    {10, "16.926"},  {20, "11.284"}};
    for (auto [row, text] : expected) EXPECT_EQ(Field(d, ProgTbxStep_CnsCurrentField(row)), text) << row;
    Type(Control(d, kCnsK), "2");
    // The first click enables row 2 and the second, 5 ids further on, applies K to it. The shown
    // 1400 becomes 2800 without another preview, while row 3 stays at 100.
    Click(Control(d, kCnsResults[2].baseControl));
    Click(Control(d, kCnsResults[2].baseControl + 5));
    EXPECT_EQ(Field(d, ProgTbxStep_CnsCurrentField(2)), "2800.000");
    EXPECT_EQ(Field(d, ProgTbxStep_CnsCurrentField(3)), "100.000");
    // A band with no grey level of the picture.
    Type(Control(d, kCnsLower), "100");
    // The squares are grey 255 on 0, so nothing lies between 100 and 150 and the rows must fall to
    // zero instead of keeping their earlier values.
    Type(Control(d, kCnsUpper), "150");
    Preview();
    for (int row : {0, 8, 13, 20}) EXPECT_EQ(std::atof(Field(d, ProgTbxStep_CnsCurrentField(row)).c_str()), 0) << row;
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CountingDialogTest, CancelInTheAdaptiveDialogRestoresTheSidesValues) {
  Steps();
  float seen = 0;
  Open([&seen](plat::Window* d) {
    // The inner dialog's script has to be in place before the click below opens that dialog.
    plat::test::OnDialog(kCnsAdaptiveDialog, [](plat::Window* a) {
      Type(Control(a, kCnsAdPercentile), "12.5");
      Click(Control(a, kCnsAdLimitFlag));
      Click(Control(a, plat::kIdCancel));
    });
    Click(Control(d, kCnsLowerAdaptive));
    Click(Control(d, kCnsLowerAdaptiveButton));
    // Two values are packed into one number: 95 means percentile 95 with the limit flag off. A
    // flag left on would give 1095, and a kept entry would give 12.5.
    seen = ProgTbxStep_CnsGetLowerPercentile() + 1000 * ProgTbxStep_CnsGetLowerLimitFlag();
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(seen, 95.0f);
}

}  // namespace
}  // namespace app
