// The control sections' drawing and the overall PASS/FAIL: the corner
// table, no verdict without anything counted, a series of three buffers
// that fails on its second, hidden sections, the verdict's display switched
// off, and the outputs with and without a running program.
#include <any>
#include <vector>

#include "apf/program_hooks.h"
#include "sections_fixture.h"
#include "common/session.h"
#include "measure/measure.h"
#include "nxr/pixels.h"

namespace app::apftest {
namespace {

// What the running program's step did with the overall result.
struct StepRecord {
  // Verdicts in call order, 1 for pass and 0 for fail. The tests read the sizes as the number of
  // outputs and the entries as what went out.
  std::vector<int> sent, fired;
};
// The hooks' lambdas capture nothing and reach the record through this static. It outlives a test,
// so SetUp empties it.
StepRecord& Step() {
  static StepRecord record;
  return record;
}
// The capture hook reads this at each call, so a test can change the step's kind between two
// frames without installing the hooks again.
int gStepKind = 1;

class OverallResult : public SectionsTest {
 protected:
  void SetUp() override {
    SectionsTest::SetUp();
    Step() = {};
    gStepKind = 1;
    // Both sets of hooks are kept before they are replaced, so that TearDown can put them back for
    // the tests that follow.
    saved = APF_GetProgramHooks();
    savedCapture = APF_GetCaptureStepHooks();
    // The index 4, group 9 and outputs 17 given here are the ones the program hooks below expect,
    // which shows that the step's values arrive unchanged.
    APF_SetCaptureStepHooks({[](ApfCaptureStep* step) {
      step->index = 4, step->kind = gStepKind, step->sendToDataGroup = 1, step->dataGroup = 9;
      step->outputs = 17;
      return 1;
    }});
    ApfProgramHooks hooks;
    hooks.sendVerdict = [](int step, int group, int verdict, int) {
      EXPECT_EQ(step, 4);
      EXPECT_EQ(group, 9);
      Step().sent.push_back(verdict);
      return 0;
    };
    hooks.fireOutputs = [](int passed, const std::any& outputs) {
      // any_cast throws unless the value still holds an int, so the type is checked along with the
      // number.
      EXPECT_EQ(std::any_cast<int>(outputs), 17);
      Step().fired.push_back(passed);
    };
    APF_SetProgramHooks(hooks);
  }
  void TearDown() override {
    // Some tests end with the program still running, so the run state is reset here and not in
    // each test.
    Session_SetRunState(kRunStopped);
    APF_SetMultiBufferMode(0);
    APF_SetProgramHooks(saved);
    APF_SetCaptureStepHooks(savedCapture);
    SectionsTest::TearDown();
  }
  // One section at the image's middle; the edge decides its verdict.
  void PassingScene() { VerticalEdge(Px(3.21)); }
  // At 100 pixels per mm this edge lies at pixel 328, 0.08 mm from a section at 3.2 mm and beyond
  // its 0.05 tolerance. The passing edge at 321 is only 0.01 mm off.
  void FailingScene() { VerticalEdge(Px(3.28)); }
  // The verdict text in the top-right corner, by its colour.
  std::string Shown() {
    // With y up, this box is the image's top-right corner. Finding both colours gives "both", so a
    // verdict painted over another one matches neither expected text.
    const int pass = CountColour(image, kPassColour, 560, 400, 639, 479);
    const int fail = CountColour(image, kFailColour, 560, 400, 639, 479);
    if (pass > 0 && fail == 0) return "PASS";
    if (fail > 0 && pass == 0) return "FAIL";
    return pass == 0 && fail == 0 ? "" : "both";
  }

  ApfProgramHooks saved;
  ApfCaptureStepHooks savedCapture;
};

TEST(OverallResultPosition, TheCornerTableCentresTheTextAndTakesTopRightForAnUnknownCorner) {
  struct Case {
    int corner, x, y;
  };
  // For a 40 x 16 text in 640 x 480, x is the text's middle and y its lower edge: left 40 / 2 =
  // 20, right 640 - 20 - 1 = 619, top 480 - 16 - 1 = 463, bottom 0.
  for (const Case c : {Case{0, 20, 463}, Case{1, 619, 463}, Case{2, 20, 0}, Case{3, 619, 0}, Case{4, 619, 463},
                       Case{-1, 619, 463}}) {
    const NXR_POINT_2Di at = APF_OverallResultPosition(c.corner, 640, 480, 40, 16);
    EXPECT_EQ(at.x, c.x) << c.corner;
    EXPECT_EQ(at.y, c.y) << c.corner;
  }
  // Odd sizes pin the rounding: half of 41 is taken as 20, which gives x = 620 and y = 463.
  const NXR_POINT_2Di odd = APF_OverallResultPosition(1, 641, 481, 41, 17);
  EXPECT_EQ(odd.x, 641 - 20 - 1);
  EXPECT_EQ(odd.y, 481 - 17 - 1);
}

TEST_F(OverallResult, NothingCountedShowsAndSendsNothing) {
  const int group = Group(kKindPassFail);
  Settings([](APFSettings& a) { a.outputOverallResult = 1; });
  Settings([](APFSettings& a) { a.overallResultDataGroup = 1; });
  // The location is pixel 2 and the negative tolerance reaches 5 pixels further, to -3, just off
  // the image.
  Sections(1, {0.02f, 2.4f}, 0.05f, 0.05f);  // its negative end is outside: never counted
  const int before = Measure_GetMeasurementCount();
  // The output is asked for here, so the empty group below comes from the missing verdict and not
  // from a missing request.
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(G(group).count, 0);
  EXPECT_EQ(Measure_GetMeasurementCount(), before);
}

TEST_F(OverallResult, WithoutAProgramTheVerdictGoesToItsPassFailGroupAndCountsAMeasurement) {
  const int numbers = Group(kKindNumerical), verdicts = Group(kKindPassFail);
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  PassingScene();
  // The setting counts groups from 1 while Group returns an index from 0, so 2 names the pass/fail
  // group created second.
  Settings([](APFSettings& a) { a.outputOverallResult = 1, a.overallResultDataGroup = 2; });
  const int before = Measure_GetMeasurementCount();
  ASSERT_EQ(DrawNewFrame(), 0);  // no output asked for
  EXPECT_EQ(Shown(), "PASS");
  EXPECT_EQ(G(verdicts).count, 0);
  ASSERT_EQ(DrawNewFrame(1), 0);
  // An ASSERT, because the next line reads the first entry and must not do so in an empty group.
  ASSERT_EQ(G(verdicts).count, 1);
  EXPECT_EQ(G(verdicts).passFail[0], 1);
  EXPECT_EQ(Measure_GetMeasurementCount(), before + 1);
  FailingScene();
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(Shown(), "FAIL");
  ASSERT_EQ(G(verdicts).count, 2);
  EXPECT_EQ(G(verdicts).passFail[1], 0);
  // A numerical group takes no verdict.
  Settings([](APFSettings& a) { a.overallResultDataGroup = 1; });
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(G(numbers).count, 0);
  // The capture hook is installed, yet with no program running the verdict does not go to the
  // step.
  EXPECT_TRUE(Step().sent.empty());
}

TEST_F(OverallResult, ASeriesOfThreeBuffersFailingOnItsSecondShowsFailFromThenOnAndOutputsOnceOnTheLast) {
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  Session_SetRunState(kRunRunning);
  APF_SetBufferSeriesDone(0);
  APF_SetMultiBufferMode(1);
  // One request serves the whole series: it has to outlast the first two draws and be met on the
  // third.
  DXFOverlay_RequestResultOutput();
  std::vector<std::string> shown;
  for (int buffer = 1; buffer <= 3; ++buffer) {
    APF_SetFirstBufferFlag(buffer == 1);
    APF_SetLastBufferFlag(buffer == 3);
    APF_SetCurrentImageBuffer(buffer);
    if (buffer == 2) FailingScene();
    else PassingScene();
    // Drawn directly, because DrawNewFrame would ask for an evaluation each time. The scene calls
    // above have already repainted the image, so no earlier text is left to count.
    ASSERT_EQ(DXFOverlay_DrawOverlay(image), 0);
    shown.push_back(Shown());
    EXPECT_EQ(Step().sent.size(), buffer == 3 ? 1u : 0u) << buffer;
  }
  APF_SetMultiBufferMode(0);
  // The third buffer passes by itself; its FAIL is carried over from the second.
  EXPECT_EQ(shown, (std::vector<std::string>{"PASS", "FAIL", "FAIL"}));
  EXPECT_EQ(Step().sent, std::vector<int>{0});
  EXPECT_EQ(Step().fired, std::vector<int>{0});

  // The next series starts afresh.
  DXFOverlay_RequestResultOutput();
  APF_SetMultiBufferMode(1);
  // A series of one buffer is first and last at once, so it both clears the earlier failure and
  // sends its own output.
  APF_SetFirstBufferFlag(1), APF_SetLastBufferFlag(1);
  PassingScene();
  ASSERT_EQ(DXFOverlay_DrawOverlay(image), 0);
  EXPECT_EQ(Shown(), "PASS");
  EXPECT_EQ(Step().fired, (std::vector<int>{0, 1}));
}

TEST_F(OverallResult, OnlyAnImageCaptureStepOutputsWhileAProgramRuns) {
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  PassingScene();
  Session_SetRunState(kRunRunning);
  gStepKind = 36;  // the Image Overlay step has no outputs of its own yet
  ASSERT_EQ(DrawNewFrame(1), 0);
  gStepKind = 12;
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_TRUE(Step().fired.empty());
  gStepKind = 1;
  ASSERT_EQ(DrawNewFrame(1), 0);
  // Three frames asked for output and a single entry is left, so the two refused requests were not
  // met later either.
  EXPECT_EQ(Step().sent, std::vector<int>{1});
  EXPECT_EQ(Step().fired, std::vector<int>{1});
}

TEST_F(OverallResult, HiddenSectionsAreNotDrawnButStillGiveTheVerdict) {
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  FailingScene();
  Settings([](APFSettings& a) { a.hideAllSections = 1; });
  ASSERT_EQ(DrawNewFrame(), 0);
  // The box surrounds the section but ends far left of the verdict's corner, so the red FAIL text
  // is not counted.
  EXPECT_EQ(CountColour(image, kFailColour, 300, 230, 340, 250), 0);
  EXPECT_EQ(Shown(), "FAIL");
  Settings([](APFSettings& a) { a.hideAllSections = 0; });
  ASSERT_EQ(DrawNewFrame(), 0);
  // The same failing scene now shows red here, which proves that the zero above came from hiding.
  EXPECT_GT(CountColour(image, kFailColour, 300, 230, 340, 250), 0);
}

TEST_F(OverallResult, WithTheVerdictsDisplayOffNothingIsShownSentFiredOrCounted) {
  const int verdicts = Group(kKindPassFail);
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  PassingScene();
  Settings([](APFSettings& a) { a.displayOverallResult = 0, a.outputOverallResult = 1; });
  const int before = Measure_GetMeasurementCount();
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(G(verdicts).count, 0);
  EXPECT_EQ(Measure_GetMeasurementCount(), before);
  // With a program running the output would go through the hooks instead of the data group, so
  // this second path is checked as well.
  Session_SetRunState(kRunRunning);
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_TRUE(Step().sent.empty());
  EXPECT_TRUE(Step().fired.empty());
}

TEST_F(OverallResult, SectionsAreDrawnInTheirVerdictsPenWithTheirDeviationAndEdge) {
  Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  PassingScene();
  Settings([](APFSettings& a) { a.displayEdges = 1; });
  ASSERT_EQ(DrawNewFrame(), 0);
  // The section runs from x 315 to 325 on row 240.
  EXPECT_GT(CountColour(image, kPassColour, 316, 240, 324, 240), 5);
  EXPECT_EQ(CountColour(image, kFailColour, 300, 230, 340, 250), 0);
  // The deviation stands beyond the positive end.
  EXPECT_GT(CountColour(image, kPassColour, 326, 200, 400, 280), 0);
  // Both drawing functions report a null image as 70 and a null set as 71.
  EXPECT_EQ(APF_DrawControlSections(nullptr, drawing, APF_GetControlSections()), 70);
  EXPECT_EQ(APF_DrawControlSections(image, drawing, nullptr), 71);
  EXPECT_EQ(APF_ShowOverallResult(nullptr, drawing, APF_GetControlSections()), 70);
  EXPECT_EQ(APF_ShowOverallResult(image, drawing, nullptr), 71);
}

}  // namespace
}  // namespace app::apftest
