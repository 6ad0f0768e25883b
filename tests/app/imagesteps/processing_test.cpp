// The Image Processing step: its dialog's refusals, the reference and
// matte images a run reads at its start, and what the current image and
// later steps see.
#include "image_step_fixture.h"
#include "imagecmds/undo.h"
#include "imagesteps/processing.h"
#include "imagesteps/step_hooks.h"
#include "platform/testdriver.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// The kind given to the step placed after the processing steps. Probe(kProbe) hooks that kind, so
// Seen() gains one picture per run: the image a later step finds.
constexpr int kProbe = kStepTimer;

class ImageProcessingTest : public ImageStepTest {
 protected:
  // Returns the live settings in the program record, so writing through the reference configures
  // the step directly. Each call also sets the step's kind, so it must come after MakeProgram or
  // Program and must not be given the probe's index, which would turn the probe into a processing
  // step.
  static StepImageProcessingSettings& Step(int index) {
    ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(index)];
    r.kind = kStepImageProcessing;
    return r.settings.imageProcessing;
  }
  // Steps of Image Processing, then a probe.
  void Program(int processingSteps) {
    // One step more than asked for, and the last is then changed to the probe: Program(2) gives
    // processing steps at 0 and 1 and the probe at 2.
    MakeProgram(processingSteps + 1, kStepImageProcessing);
    ProgTbx_Program().steps[static_cast<size_t>(processingSteps)].kind = kProbe;
    Probe(kProbe);
  }
};

TEST_F(ImageProcessingTest, TheDialogRefusesABrightnessOutsideItsRangeAndStoresOnlyTheChosenValue) {
  MakeProgram(1, kStepImageProcessing);
  StepImageProcessingSettings& s = Step(0);
  // A marker in the contrast's parameter. The -1 typed into the contrast field below must not
  // replace it.
  s.imageProcessingParameter2 = 2.5f;
  // One answer for each expected refusal, 128.5 and -128.5. The third OK must raise no box.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kImageProcessingDialog, [](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kIpBrightnessValue)));
    Click(Control(d, kIpBrightness));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kIpBrightnessValue)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kIpContrastValue)));
    Type(Control(d, kIpContrastValue), "-1");  // not the chosen operation's: not checked
    // Half a unit beyond each limit is refused, and the dialog has to stay open after each refusal
    // for the next value to be typed.
    Type(Control(d, kIpBrightnessValue), "128.5");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kIpBrightnessValue), "-128.5");
    Click(Control(d, plat::kIdOk));
    // The limit itself belongs to the range, so this OK closes the dialog and 128 is stored.
    Type(Control(d, kIpBrightnessValue), "128");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowImageProcessingSettings(App_Instance(), main), 1);
  EXPECT_THAT(BoxTexts(), ElementsAre("The brightness coefficient must be less than or equal to 128",
                                      "The brightness coefficient must be greater or equal to -128"));
  EXPECT_EQ(s.imageProcessingOperationSelector, kIpOpBrightness);
  EXPECT_EQ(s.imageProcessingParameter1, 128.0f);
  EXPECT_EQ(s.imageProcessingParameter2, 2.5f) << "another operation's value stays";
}

TEST_F(ImageProcessingTest, TheHalfWidthSpinsStopAtOneAndAContrastOfZeroIsTaken) {
  MakeProgram(1, kStepImageProcessing);
  StepImageProcessingSettings& s = Step(0);
  s.filterHalfWidth = 2;
  plat::test::OnDialog(kImageProcessingDialog, [](plat::Window* d) {
    Click(Control(d, kIpNoise));
    // From 2, the first step down reaches 1 and the other two must leave it there.
    for (int i = 0; i < 3; ++i) plat::test::UpDown(Control(d, kIpFilterSpin), false);
    EXPECT_EQ(plat::test::Text(Control(d, kIpFilterHalfWidth)), "1");
    plat::test::UpDown(Control(d, kIpFilterSpin), true);
    Click(Control(d, kIpContrast));
    Type(Control(d, kIpContrastValue), "0");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowImageProcessingSettings(App_Instance(), main), 1);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(s.imageProcessingOperationSelector, kIpOpContrast);
  EXPECT_EQ(s.imageProcessingParameter2, 0.0f);
  EXPECT_EQ(s.filterHalfWidth, 2) << "the noise value was not the chosen operation's";
}

// "Browse" shows the chosen file and opens it as the current image, the
// image before it kept for undo.
TEST_F(ImageProcessingTest, BrowseOpensTheChosenReferenceAsTheCurrentImage) {
  MakeProgram(1, kStepImageProcessing);
  // Size and grey level both differ from the chosen file's, so a mix-up of the current image and
  // the undo image cannot pass.
  const Picture before = Grey(64, 48, 7);
  Show(before);
  const std::string path = WriteBitmap("chosen.bmp", Grey(32, 24, 90));
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {path};
  // Scripts the file selection that the Browse click raises, so it has to be queued before the
  // dialog is shown.
  plat::test::Answer("open", chosen);
  plat::test::OnDialog(kImageProcessingDialog, [&](plat::Window* d) {
    Click(Control(d, kIpDifference));
    Click(Control(d, kIpReferenceBrowse));
    EXPECT_EQ(plat::test::Text(Control(d, kIpReferenceFile)), path);
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowImageProcessingSettings(App_Instance(), main), 1);
  EXPECT_EQ(Read(App_CurrentImage()), Grey(32, 24, 90));
  // An assertion that ends the test, because the next line reads through this pointer.
  ASSERT_NE(Undo_Image(), nullptr);
  EXPECT_EQ(Read(Undo_Image()), before);
  EXPECT_EQ(Step(0).referenceImageFile, path);
  EXPECT_EQ(Step(0).imageProcessingOperationSelector, kIpOpDifference);
  // The undo image is held outside the fixture, so it is released here rather than carried into
  // the next test.
  Undo_FreeImage();
}

// Each step differs with its own reference, read once at the start; the
// path keeps its case.
TEST_F(ImageProcessingTest, EachStepDiffersWithItsOwnReference) {
  Show(Grey(64, 48, 100));
  Program(2);
  Step(0).imageProcessingOperationSelector = kIpOpDifference;
  // The spaces around the path are deliberate: the file must still be found, and the record must
  // hold the trimmed path after the run.
  Step(0).referenceImageFile = "  " + WriteBitmap("first.bmp", Grey(64, 48, 30)) + " ";
  Step(1).imageProcessingOperationSelector = kIpOpDifference;
  Step(1).referenceImageFile = WriteBitmap("Second.bmp", Grey(64, 48, 10));
  Run();
  // The streamed text is evaluated only when the check fails, so indexing the first box is valid
  // there.
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  ASSERT_EQ(Seen().size(), 1u);
  // 100 - 30 = 70 after the first step, then 70 - 10 = 60. Using the first reference twice would
  // give 40, the second twice 80.
  EXPECT_EQ(Seen()[0], Grey(64, 48, 60));
  EXPECT_EQ(Step(0).referenceImageFile, (folder / "first.bmp").string()) << "trimmed in the record";
}

TEST_F(ImageProcessingTest, AReferenceOfAnotherSizeLeavesTheImageAlone) {
  const Picture picture = Coded(64, 48);
  Show(picture);
  Program(1);
  Step(0).imageProcessingOperationSelector = kIpOpDifference;
  Step(0).referenceImageFile = WriteBitmap("small.bmp", Grey(32, 24, 10));
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("An error occured when carrying out the image difference operation:\n"
                                      "the current image and the reference image are not of the same size."));
  // The refusal does not end the run: the probe after the failed step still executes and finds the
  // picture unchanged.
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0], picture);
  EXPECT_EQ(Read(App_CurrentImage()), picture);
}

TEST_F(ImageProcessingTest, AFileOfAnotherKindOrNoFileLoadsNoReference) {
  struct Case {
    const char* name;
    bool exists;
    int operation;
    // The texts in the order they appear. The .PNG name gives only the operation's own message,
    // while the missing .bmp first gives a reading error.
    std::vector<std::string> boxes;
  } cases[] = {
      {"X.PNG", true, kIpOpDifference,
       {"An error occured when carrying out the image difference operation:\nno reference image is loaded in memory."}},
      {"missing.bmp", false, kIpOpMatte,
       {"Error reading file: ", "An error occured when carrying out the matte operation:\nno matte is loaded in memory."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The responder is restarted for each case because the box texts are compared as a whole list,
    // and the earlier case's texts must not count.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    const std::string path = (folder / c.name).string();
    // The file holds bitmap data even under the .PNG name, so its contents are no reason for it to
    // be left unloaded.
    if (c.exists) WriteBitmap(c.name, Grey(64, 48, 1));
    Show(Grey(64, 48, 100));
    Program(1);
    Step(0).imageProcessingOperationSelector = c.operation;
    (c.operation == kIpOpDifference ? Step(0).referenceImageFile : Step(0).matteImageFile) = path;
    for (size_t i = 0; i < c.boxes.size(); ++i) plat::test::Answer("messagebox", 1);
    Run();
    std::vector<std::string> expected = c.boxes;
    // The reading error ends with the full path, which depends on the test's folder and so cannot
    // stand in the table.
    if (!c.exists) expected[0] += path;
    EXPECT_EQ(BoxTexts(), expected);
  }
}

TEST_F(ImageProcessingTest, TheMatteTakesItsColourWhereTheMatteImageHasIt) {
  Show(Grey(64, 48, 100));
  Program(1);
  StepImageProcessingSettings& s = Step(0);
  s.imageProcessingOperationSelector = kIpOpMatte;
  s.matteColourRed = 200, s.matteColourGreen = 10, s.matteColourBlue = 20;
  // The left half has exactly the matte colour, the right half another one that must not reach the
  // result.
  const auto left = [](int x, int) { return x < 32 ? RgbColor{200, 10, 20} : RgbColor{1, 2, 3}; };
  s.matteImageFile = WriteBitmap("matte.bmp", Paint(64, 48, left));
  Run();
  ASSERT_EQ(Seen().size(), 1u);
  // Columns 0 to 31 take the matte colour; from column 32 on the picture keeps its own grey 100
  // rather than the matte image's 1, 2, 3.
  EXPECT_EQ(Seen()[0], Paint(64, 48, [](int x, int) { return x < 32 ? RgbColor{200, 10, 20} : RgbColor{100, 100, 100}; }));
}

// Without "Display result" the shown image stays as it was; the steps
// after it work on the processed image either way.
TEST_F(ImageProcessingTest, DisplayResultDecidesOnlyWhatIsShown) {
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    // The pictures kept by the probe outlast a pass of this loop, so without clearing them the
    // second pass would count two.
    seen.clear();
    Show(Grey(64, 48, 100));
    Program(1);
    Step(0).imageProcessingOperationSelector = kIpOpBrightness;
    Step(0).imageProcessingParameter1 = 50;
    Step(0).displayResult = display;
    Run();
    ASSERT_EQ(Seen().size(), 1u);
    // 100 + 50 = 150 in both passes; only the current image, checked next, depends on the display
    // setting.
    EXPECT_EQ(Seen()[0], Grey(64, 48, 150));
    EXPECT_EQ(Read(App_CurrentImage()), Grey(64, 48, display ? 150 : 100));
  }
}

}  // namespace
}  // namespace app
