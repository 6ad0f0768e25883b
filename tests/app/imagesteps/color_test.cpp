// The Color Verification step: its lines, verdict, data-group values and
// outputs on pictures of known colour, and its dialog's refusals, limits
// and live values.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "image_step_fixture.h"
#include "imagesteps/color.h"
#include "imagesteps/step_hooks.h"
#include "nxr/color.h"
#include "platform/testdriver.h"
#include "runtime/step_module.h"
#include "runtime/result_variables.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// Runs one colour step on small pictures and reads the outcome from the data file, the status
// lines and a result variable. The program has to be built by OneStep before limits or triggers
// are set, as they go into the step it makes.
class ColorTest : public ImageStepTest {
 protected:
  void TearDown() override {
    // Closed before the base class cleans up, since the file lies in the test's folder.
    DataFile_Close();
    ImageStepTest::TearDown();
  }
  // One step named "Patch" over the whole 10x10 picture, defaults otherwise;
  // the data file is open so that its lines can be read.
  StepColorSettings& OneStep() {
    MakeProgram(1, kStepColorVerification);
    ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
    std::snprintf(r.name.data(), r.name.size(), "Patch");
    StepColorSettings& s = r.settings.color;
    // Inclusive limits: rows and columns 0 to 9 take in all 100 pixels, with the top as the larger
    // row number.
    s.regionLeft = 0, s.regionTop = 9, s.regionRight = 9, s.regionBottom = 0;
    DataFile_OpenPath((folder / "data.txt").string(), kDataFileOverwrite);
    return s;
  }
  std::vector<std::string> DataLines() {
    // Closing brings everything written to disk before it is read back. It also ends the logging,
    // so this belongs after the last run whose lines are wanted.
    DataFile_Close();
    std::ifstream in(folder / "data.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // Leaves one test on, so that the step writes a single line and its verdict depends on the
  // average alone.
  static void OnlyAverage(StepColorSettings& s, int low, int high) {
    s.displayChannel = 0;  // red
    s.averageTestEnabled = 1, s.averageLowLimit = low, s.averageHighLimit = high;
    s.minimumTestEnabled = 0, s.maximumTestEnabled = 0;
  }
  static void FailSetsVariable(int variable) {
    // A FAIL stores 1 and a PASS stores 2, so the variable shows which outputs fired and a step
    // that fired neither is not mistaken for a pass.
    ProgTbx_Program().steps[0].settings.shared.resultTriggers.onFail = {1, variable, 1, 0, 0, 0};
    ProgTbx_Program().steps[0].settings.shared.resultTriggers.onPass = {1, variable, 2, 0, 0, 0};
  }
};

// Rows 0-3 (40 pixels) red 131, the other 60 pixels 130: the average is 130.4.
Picture TwoReds() {
  return Paint(10, 10, [](int, int y) { return RgbColor{static_cast<unsigned char>(y < 4 ? 131 : 130), 0, 0}; });
}

TEST_F(ColorTest, DefaultsWriteThreeLinesAndPass) {
  Show(Grey(10, 10, 77));
  OneStep();
  // The reset's ROI: the whole image, its top and bottom the other way round.
  ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
  // The reset works on the whole record, so kind, name and triggers are set after it.
  ProgTbx_ResetStepRecord(&r, 0);
  r.kind = kStepColorVerification;
  std::snprintf(r.name.data(), r.name.size(), "Patch");
  // Top and bottom are swapped compared with OneStep, and the run below must measure the whole
  // picture all the same.
  EXPECT_LT(r.settings.color.regionTop, r.settings.color.regionBottom);
  FailSetsVariable(5);
  Run();
  // On an even grey the average, minimum and maximum are all 77, so the lines differ only in their
  // names and their order.
  EXPECT_THAT(DataLines(), ElementsAre(::testing::HasSubstr("Patch - Color Matching Result: Average = 77.000 - PASS"),
                                       ::testing::HasSubstr("Patch - Color Matching Result: Minimum = 77.000 - PASS"),
                                       ::testing::HasSubstr("Patch - Color Matching Result: Maximum = 77.000 - PASS")));
  EXPECT_EQ(ProgTbx_GetResultVariable(5), 2) << "the PASS outputs";
}

TEST_F(ColorTest, OnlyTheAverageIsJudgedAndSentToItsDataGroup) {
  DataGroupTable* table = OnlyAWidthsGroup();
  StepColorSettings& s = OneStep();
  OnlyAverage(s, 120, 130);
  // Read, changed and written back, so that the step's other outputs keep their values.
  OutputTriggerSettings o = ColorVerification_Outputs(ProgTbx_Program().steps[0].settings);
  o.sendToDataGroup = 1, o.dataGroup = 1;
  ColorVerification_SetOutputs(o, ProgTbx_Program().steps[0].settings);
  Show(Grey(10, 10, 128));
  Run();
  EXPECT_EQ(StatusLines()[1], "Patch - Color Matching Result: Average = 128.000 - PASS");
  EXPECT_EQ(DataLines().size(), 1u);
  // The group is looked at directly, so the lock on the table is held until the test ends.
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *table->groups[0];
  // An ASSERT, because with an empty group the newest slot would be no valid index for the lines
  // below.
  ASSERT_EQ(g.count, 1);
  const auto slot = static_cast<size_t>(g.NewestSlot());
  EXPECT_FLOAT_EQ(g.values[slot], 128.0f);
  // The nominal value is the middle of the limits: (120 + 130) / 2 = 125.
  EXPECT_FLOAT_EQ(g.nominals[slot], 125.0f);
  EXPECT_FLOAT_EQ(g.lowerLimits[slot], 120.0f);
  EXPECT_FLOAT_EQ(g.upperLimits[slot], 130.0f);
  EXPECT_EQ(g.unitTypes[slot], 3);
  EXPECT_EQ(g.passFail[slot], 1);
}

TEST_F(ColorTest, AnAverageJustAboveTheHighLimitFailsAndFiresTheFailOutputs) {
  StepColorSettings& s = OneStep();
  // The average is (40 * 131 + 60 * 130) / 100 = 130.4. Cut or rounded to 130 it would pass the
  // limit of 130, so the judgement must use the fraction.
  OnlyAverage(s, 120, 130);
  FailSetsVariable(5);
  Show(TwoReds());
  Run();
  EXPECT_EQ(StatusLines()[1], "Patch - Color Matching Result: Average = 130.400 - FAIL");
  EXPECT_EQ(ProgTbx_GetResultVariable(5), 1);
}

TEST_F(ColorTest, WithEveryTestOffTheStepPassesSilently) {
  StepColorSettings& s = OneStep();
  s.averageTestEnabled = s.minimumTestEnabled = s.maximumTestEnabled = 0;
  FailSetsVariable(5);
  Show(Grey(10, 10, 128));
  Run();
  // No test on means no lines, but the PASS outputs still fire, as the 2 in the variable shows.
  EXPECT_TRUE(DataLines().empty());
  EXPECT_EQ(ProgTbx_GetResultVariable(5), 2);
}

TEST_F(ColorTest, AFailedAnalysisFailsEveryTestOnInsteadOfJudgingOldValues) {
  StepColorSettings& s = OneStep();
  // Limits of 0 to 255 would accept whatever value a channel can have, so a FAIL can come only
  // from the analysis itself.
  OnlyAverage(s, 0, 255);
  s.displayChannel = 99;  // no such channel
  FailSetsVariable(5);
  // The run must go on after the error for the step to reach its verdict and outputs.
  ProgTbx_Options().stopOnError = 0;
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  Show(Grey(10, 10, 128));
  Run();
  // Only the end of the line is compared, since the number in front of it means nothing after a
  // failed analysis.
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - FAIL"));
  EXPECT_EQ(ProgTbx_GetResultVariable(5), 1);
}

// ---- the dialog ----------------------------------------------------------------------

TEST_F(ColorTest, TheDialogRefusesInItsOrderAndStoresLimitsInOrder) {
  MakeProgram(1, kStepColorVerification);
  StepColorSettings& s = ProgTbx_Program().steps[0].settings.color;
  s.regionLeft = 10, s.regionRight = 14, s.regionBottom = 10, s.regionTop = 30;  // 4 wide
  Show(Grey(100, 100, 50));
  for (int i = 0; i < 3; ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kColorDialog, [](plat::Window* d) {
    // 300 is more than a colour value can be. The first OK still reports the missing test
    // variable, so that check comes before the ranges.
    Type(Control(d, kCvMinimum + kCvLow), "300");  // then its test is turned off
    for (int base : {kCvAverage, kCvMinimum, kCvMaximum}) Click(Control(d, base));  // all off
    Click(Control(d, plat::kIdOk));
    Click(Control(d, kCvAverage));
    // Only the Average is on now, yet the Minimum's range is refused: the limits of a test that is
    // off are checked too.
    Click(Control(d, plat::kIdOk));
    // Turned on for the correction and off again below, so the Minimum ends up stored as off.
    Click(Control(d, kCvMinimum));
    Type(Control(d, kCvMinimum + kCvLow), "0");
    Click(Control(d, kCvMinimum));
    // Low above high is no refusal; the two are put in order when stored, which gives 100 and 200.
    Type(Control(d, kCvAverage + kCvLow), "200");
    Type(Control(d, kCvAverage + kCvHigh), "100");
    Click(Control(d, plat::kIdOk));  // the ROI is 4 wide
    // Moves the right edge from 14 to 15, and 15 - 10 meets the width of 5.
    plat::test::UpDown(Control(d, kCvRoiSpin + kRoiRight), true);  // one column wider
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowColorVerificationSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("There is no test variable selected (i.e. Average, Minimum, Maximum)",
                                      "The values for the allowed range of the Minimum are not valid.",
                                      "The ROI width is too small. 5"));
  EXPECT_EQ(s.regionRight, 15);
  EXPECT_EQ(s.averageTestEnabled, 1);
  EXPECT_EQ(s.minimumTestEnabled, 0);
  EXPECT_EQ(s.averageLowLimit, 100);
  EXPECT_EQ(s.averageHighLimit, 200);
}

TEST_F(ColorTest, TheLiveValuesFollowTheChannelTruncatedAndTheStructureGoesAtCancel) {
  // Half the columns are 100 and half 101, so the red average is 100.5 and shows whether the
  // dialog rounds or truncates.
  Show(Paint(10, 10, [](int x, int) { return RgbColor{static_cast<unsigned char>(x < 5 ? 100 : 101), 200, 0}; }));
  MakeProgram(1, kStepColorVerification);
  // Done before the kind is set, because the reset would overwrite it.
  ProgTbx_ResetStepRecord(&ProgTbx_Program().steps[0], 0);  // the whole image
  ProgTbx_Program().steps[0].kind = kStepColorVerification;
  const StepColorSettings& s = ProgTbx_Program().steps[0].settings.color;
  std::vector<std::string> shown;
  plat::test::OnDialog(kColorDialog, [&shown](plat::Window* d) {
    // Red is the button at offset 1 here, while the record stores red as 0: button order and
    // stored number are not the same.
    Click(Control(d, kCvChannelFirst + 1));  // red: average 100.5
    shown.push_back(plat::test::Text(Control(d, kCvAverage + kCvCurrent)));
    Click(Control(d, kCvChannelFirst + 2));  // green
    shown.push_back(plat::test::Text(Control(d, kCvMaximum + kCvCurrent)));
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowColorVerificationSettings(App_Instance(), main);
  // 100.5 appears as 100, so the live value is truncated; the green maximum of 200 shows that the
  // values were refreshed for the new channel.
  EXPECT_THAT(shown, ElementsAre("100", "200"));
  EXPECT_THAT(BoxTexts(), ElementsAre()) << "a reset step's ROI opens without complaint";
  EXPECT_EQ(s.displayChannel, 3) << "the channel is stored only at OK";
  int st = 0;
  // The dialog's analysis structure on the current image must be gone after Cancel as well, not
  // only after OK.
  EXPECT_EQ(NXR_ColorAnalysisIsStructurePresent(App_CurrentImage(), &st), 0);
}

}  // namespace
}  // namespace app
