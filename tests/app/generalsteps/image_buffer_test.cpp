// The Image Buffer step: a numbered buffer becomes the program image and the
// current image, and its settings dialog.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "imagecmds/image_buffers.h"
#include "platform/dialogs.h"
#include "support/image_fixtures.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Control;

// Recalls numbered image buffers through short program runs and through the step's settings
// dialog. The record counts buffers from 0, while the error message and the dialog show one more.
// A test edits step 0 through Settings(), runs the program or opens the dialog, then compares the
// message boxes, the executor's recorded results and the pixels. The buffers are freed before and
// after each test, so a recall finds only what that test stored.
class ImageBufferTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    ImageBuffer_FreeAll();
    // Settings() reaches into step 0 of the program, so it is written only after MakeProgram has
    // set that step up.
    MakeProgram(1, kStepImageBuffer);
    Settings() = StepImageBufferSettings{0, 1};
  }
  void TearDown() override {
    ImageBuffer_FreeAll();
    GeneralStepTest::TearDown();
    // RecordResults replaces the kind's entry for the whole process; registering the kinds again
    // keeps the replacement from reaching later tests.
    GeneralSteps_RegisterKinds();
  }
  static StepImageBufferSettings& Settings() { return ProgTbx_Program().steps[0].settings.imageBuffer; }
  // The executor's result, as the kind's entry runs it.
  void RecordResults() {
    StepKindEntry entry;
    entry.execute = [this](int index, int*) {
      std::lock_guard<std::mutex> hold(lock);
      results.push_back(ProgTbxStep_ExecuteImageBuffer(index));
      // The entry answers 1 whatever the executor returned, so a failed recall shows in results
      // and not in what the run is told.
      return 1;
    };
    ProgTbx_RegisterStepKind(kStepImageBuffer, entry);
  }
  // Held while the run appends to results. The tests read results without it, once Run() has
  // waited for the end.
  std::mutex lock;
  std::vector<int> results;
};

TEST_F(ImageBufferTest, ABufferNeverFilledIsReported) {
  RecordResults();
  // 9 is the last valid number, shown as 10; the buffer is empty because SetUp freed them all.
  Settings().imageBufferNumber = 9;
  // A copy taken before the run: a failed recall must leave the current image as it was.
  const std::vector<unsigned char> before = qntest::Pixels(App_CurrentImage());
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Image Buffer # 10 does not exist."));
  EXPECT_THAT(results, ElementsAre(0));
  EXPECT_EQ(qntest::Pixels(App_CurrentImage()), before);
}

TEST_F(ImageBufferTest, ANumberOutsideTheBuffersFromAFileIsReported) {
  RecordResults();
  // Valid numbers end at 9, so 57 names no buffer at all; it gets the same message, with 57 + 1 =
  // 58.
  Settings().imageBufferNumber = 57;
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("Image Buffer # 58 does not exist."));
  EXPECT_THAT(results, ElementsAre(0));
}

TEST_F(ImageBufferTest, ABufferOfTheSameSizeBecomesBothImages) {
  ImageBuffer* stored = qntest::Pattern(640, 480, 4);
  // Storing does not hand the image over: the test still compares against it and destroys it at
  // the end.
  ASSERT_EQ(ImageBuffer_Store(stored, 3), 0);
  Settings().imageBufferNumber = 3;
  RecordResults();
  Run();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_THAT(results, ElementsAre(1));
  EXPECT_EQ(qntest::Pixels(App_CurrentImage()), qntest::Pixels(stored));
  NXR_DestroyImageBuffer(stored);
}

// Later steps work on the buffer's size: a step after the recall sees a
// program image of it.
TEST_F(ImageBufferTest, ABufferOfAnotherSizeResizesBothImages) {
  ImageBuffer* stored = qntest::Pattern(320, 200, 1);
  ASSERT_EQ(ImageBuffer_Store(stored, 2), 0);
  // This replaces the one-step program from SetUp, so step 0 needs its settings written again.
  MakeProgram(2, kStepImageBuffer);
  Settings() = StepImageBufferSettings{2, 1};
  ProgTbx_Program().steps[1].kind = kStepTimer;
  std::atomic<int> width{0}, height{0};
  std::vector<unsigned char> programPixels;
  // Stands in for the timer step to copy the program image's size and pixels while the run is
  // still going, after the recall in step 0.
  ProgTbx_SetExecutorForTest(kStepTimer, [&](int, int*) {
    width = qntest::Width(ProgTbx_ProgramImage());
    height = qntest::Height(ProgTbx_ProgramImage());
    programPixels = qntest::Pixels(ProgTbx_ProgramImage());
    return 1;
  });
  Run();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(width.load(), 320);
  EXPECT_EQ(height.load(), 200);
  EXPECT_EQ(programPixels, qntest::Pixels(stored));
  ASSERT_EQ(qntest::Width(App_CurrentImage()), 320);
  EXPECT_EQ(qntest::Height(App_CurrentImage()), 200);
  EXPECT_EQ(qntest::Pixels(App_CurrentImage()), qntest::Pixels(stored));
  NXR_DestroyImageBuffer(stored);
}

TEST_F(ImageBufferTest, TheDialogsSpinStaysWithinTheTenBuffers) {
  Settings() = StepImageBufferSettings{8, 1};
  plat::test::OnDialog(kImageBufferDialog, [](plat::Window* d) {
    plat::Window* spin = Control(d, kBufferSpin);
    EXPECT_EQ(plat::test::Text(Control(d, kBufferNumber)), "9");
    plat::test::UpDown(spin, true);
    plat::test::UpDown(spin, true);
    EXPECT_EQ(plat::test::Text(Control(d, kBufferNumber)), "10");
    // From 10, nine presses reach 1; the other three must change nothing.
    for (int i = 0; i < 12; ++i) plat::test::UpDown(spin, false);
    EXPECT_EQ(plat::test::Text(Control(d, kBufferNumber)), "1");
    // One press up shows 2, which OK stores as 1. The click below turns displayResult from 1 to 0.
    plat::test::UpDown(spin, true);
    plat::test::Click(Control(d, kBufferDisplayResult));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowImageBufferSettings(App_Instance(), main);
  EXPECT_EQ(Settings().imageBufferNumber, 1);
  EXPECT_EQ(Settings().displayResult, 0);

  // Cancel writes nothing.
  plat::test::OnDialog(kImageBufferDialog, [](plat::Window* d) {
    plat::test::UpDown(Control(d, kBufferSpin), true);
    plat::test::Click(Control(d, kBufferDisplayResult));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowImageBufferSettings(App_Instance(), main);
  EXPECT_EQ(Settings().imageBufferNumber, 1);
  EXPECT_EQ(Settings().displayResult, 0);

  // A number a file brought from outside the buffers: the spin brings it back.
  for (const auto& [stored, shown, after] : {std::tuple{57, "58", "10"}, std::tuple{2147483647, "2147483648", "1"}}) {
    Settings().imageBufferNumber = stored;
    // The init captures copy the structured bindings, which a lambda could not capture by plain
    // name before C++20.
    plat::test::OnDialog(kImageBufferDialog, [shown = shown, after = after](plat::Window* d) {
      EXPECT_EQ(plat::test::Text(Control(d, kBufferNumber)), shown);
      plat::test::UpDown(Control(d, kBufferSpin), false);
      EXPECT_EQ(plat::test::Text(Control(d, kBufferNumber)), after);
      plat::test::Click(Control(d, plat::kIdOk));
    });
    ProgTbxStep_ShowImageBufferSettings(App_Instance(), main);
    // 58 steps down to 10 and is stored as 9. The largest int is shown one higher, beyond the int
    // range, and comes back to 1, stored as 0.
    EXPECT_EQ(Settings().imageBufferNumber, std::atoi(after) - 1);
  }
}

}  // namespace
}  // namespace app
