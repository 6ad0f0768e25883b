// The Image Capture step in running programs: files, numbered sequences,
// AVI files, the camera sources and their triggers, and its settings
// dialog's refusals.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/runtime/fixture.h"
#include "datagroups/data_file.h"
#include "imagecmds/image_buffers.h"
#include "imagesteps/capture.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/run_hooks.h"
#include "imagesteps/step_hooks.h"
#include "nxr/avi/avi_writer.h"
#include "nxr/files.h"
#include "platform/controls.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using plat::test::Control;

// Values seen by a step after the capture, in order.
class Samples {
 public:
  // The executors in the fixture add values during a run while the test's own thread may be
  // reading them, so both sides take the lock.
  void Add(int v) {
    std::lock_guard<std::mutex> hold(lock_);
    values_.push_back(v);
  }
  // Returns a copy, so the caller can compare it after the lock is released.
  std::vector<int> Values() {
    std::lock_guard<std::mutex> hold(lock_);
    return values_;
  }

 private:
  std::mutex lock_;
  std::vector<int> values_;
};

// Runs one- or two-step capture programs and records what came of them. The test builds a program
// with CaptureThenSample or OneCapture, fills in the returned settings and calls Run. Passes and
// runs add to the same lists, so expected values cover the whole test so far.
class CaptureTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep test processes that run at the same time out of each
    // other's files.
    folder_ = std::filesystem::temp_directory_path() / ("qn_capture_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::create_directories(folder_);
    // The numbered buffers outlive a single test. Emptied here, a buffer found in use was filled
    // by the test itself.
    ImageBuffer_FreeAll();
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
  }
  void TearDown() override {
    // The data file may lie in the test's folder, so it is closed before the folder is removed at
    // the end.
    DataFile_Close();
    ImageBuffer_FreeAll();
    RuntimeTest::TearDown();
    std::filesystem::remove_all(folder_);
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A w x h bitmap whose every byte is `grey`.
  std::string WriteBitmap(const std::string& name, int grey, int w = 32, int h = 24) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    // Three bytes a pixel, so the default 32 x 24 takes 2304. With every byte equal, neither row
    // order nor colour order matters, and one byte is enough to recognise the file.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, static_cast<unsigned char>(grey));
    NXR_SetImageData(image, rgb.data(), w, h);
    EXPECT_EQ(NXR_WriteWindowsBitmapFile(image, Path(name).c_str()), 0);
    NXR_DestroyImageBuffer(image);
    return Path(name);
  }

  // An uncompressed 24-bit AVI whose frame n is grey level greys[n].
  std::string WriteAvi(const std::string& name, const std::vector<int>& greys) {
    avitest::AviSpec spec;
    spec.width = 8, spec.height = 6;
    std::vector<std::vector<uint8_t>> frames;
    // A row of 8 pixels takes 24 bytes, already a multiple of four, so a frame is 24 * 6 = 144
    // bytes with no row padding.
    for (int g : greys) frames.emplace_back(static_cast<size_t>(8 * 3) * 6, static_cast<uint8_t>(g));
    avitest::WriteFile(Path(name), avitest::MakeAvi(spec, frames));
    return Path(name);
  }

  // A program of the capture step and a step after it that samples the
  // program image's first byte; `iterations` passes.
  StepCaptureSettings& CaptureThenSample(int iterations) {
    MakeProgram(2, kStepImageCapture);
    // The second step is made a Wait only to have a place for the sampling: its executor is
    // replaced below.
    ProgTbx_Program().steps[1].kind = kStepWait;
    ProgTbx_Options().iterationCount = iterations;
    // The executor holds `this`, so a run must have ended before the fixture goes; Run waits for
    // that.
    ProgTbx_SetExecutorForTest(kStepWait, [this](int, int*) {
      ImageBuffer* image = ProgTbx_ProgramImage();
      // A value of -1 stands for "no program image", which no byte can be.
      samples.Add(image ? qntest::Pixels(image)[0] : -1);
      // Packs both sides into one number: 640 x 480 becomes 6400480.
      sizes.Add(image ? qntest::Width(image) * 10000 + qntest::Height(image) : -1);
      return 1;
    });
    return ProgTbx_Program().steps[0].settings.capture;
  }
  // A one-step capture program whose executor's result is kept.
  StepCaptureSettings& OneCapture() {
    MakeProgram(1, kStepImageCapture);
    ProgTbx_SetExecutorForTest(kStepImageCapture, [this](int index, int*) {
      // The capture's own result is kept for the test while the executor reports 1. A program that
      // ends early after a failed or cancelled capture was therefore not ended by the executor's
      // return value.
      results.Add(ProgTbxStep_ExecuteCapture(index));
      return 1;
    });
    return ProgTbx_Program().steps[0].settings.capture;
  }
  void Run() {
    ProgTbx_RunProgram(main);
    // A failed ASSERT leaves only this function, not the test that called it, so the checks after
    // Run still take place.
    ASSERT_TRUE(AwaitEnd());
  }
  // The texts come in the order the boxes were shown, from all runs of the test so far.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : Boxes()) texts.push_back(b.text);
    return texts;
  }
  // Serves this thread's messages until the running step has read its
  // trigger input twice since the call (so it waits for the level), or 30 s
  // have passed.
  static bool AwaitTriggerWait() {
    const int before = app::DigitalIO_InputReadsForTest();
    // A steady clock keeps the limit right if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app::DigitalIO_InputReadsForTest() < before + 2) {
      if (std::chrono::steady_clock::now() >= until) return false;
      // The messages have to be served here because the test's thread would otherwise only sleep
      // while the program runs.
      plat::test::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::filesystem::path folder_;
  // `samples` holds first bytes, `sizes` packed widths and heights, and `results` what the capture
  // step returned.
  Samples samples, sizes, results;
};

// ---- sequences and AVI files --------------------------------------------------------

TEST_F(CaptureTest, AFiniteSequenceStartsAgainAtItsFirstNumberAndEveryRunStartsAtIt) {
  WriteBitmap("IMG0001.BMP", 10);
  WriteBitmap("IMG0002.BMP", 20);
  WriteBitmap("IMG0003.bmp", 30);  // saved elsewhere with a lower-case extension
  WriteBitmap("IMG0004.BMP", 40);
  StepCaptureSettings& c = CaptureThenSample(4);
  // Mode 0 captures from a file; option 0 is a single file, 1 a numbered sequence and 2 an AVI
  // file.
  c.captureMode = 0, c.captureOption = 1;
  // The blanks around the path must be trimmed, or no file of the sequence would be found.
  c.imageSequencePath = " " + Path("IMG") + " ";
  c.firstNumberImageSequence = 1, c.finiteImageSequence = 1, c.lastNumberImageSequence = 3;
  // Four digits and extension code 3 turn number 1 into IMG0001.BMP. The same rule asks for
  // IMG0003.BMP, which has to find the file saved as IMG0003.bmp.
  c.forceLengthNumberString = 1, c.lengthNumberStringCharacters = 4, c.imageSequenceFileExtension = 3;

  Run();
  ProgTbx_Options().iterationCount = 1;
  Run();
  // Four passes give 10, 20, 30 and then 10 again, as 3 is the last number. The final 10 is the
  // second run, which starts at the first file instead of going on to 20.
  EXPECT_THAT(samples.Values(), ElementsAre(10, 20, 30, 10, 10));
  EXPECT_TRUE(Boxes().empty());

  // Without "Finite sequence" the fourth pass reads the fourth file.
  ProgTbx_Program().steps[0].settings.capture.finiteImageSequence = 0;
  ProgTbx_Options().iterationCount = 4;
  Run();
  // The fourth file was there all along, so only the last number kept the earlier runs from
  // reading it.
  EXPECT_EQ(samples.Values().back(), 40);
}

TEST_F(CaptureTest, ANumberLongerThanTheForcedLengthIsKeptWhole) {
  WriteBitmap("IMG123.BMP", 123);
  StepCaptureSettings& c = CaptureThenSample(1);
  c.captureMode = 0, c.captureOption = 1, c.imageSequencePath = Path("IMG");
  // The forced length of 2 is shorter than the three digits of 123. Cutting the number would ask
  // for a file that does not exist.
  c.firstNumberImageSequence = 123, c.forceLengthNumberString = 1, c.lengthNumberStringCharacters = 2;
  c.imageSequenceFileExtension = 3;
  Run();
  EXPECT_THAT(samples.Values(), ElementsAre(123));

  using Case = std::tuple<int, int, int, int, const char*>;  // number, force, length, code, name
  // Length 4 pads 7 to 0007, with force off the length is ignored, and 12345 is longer than its
  // length of 3 and stays whole. The extension code picks the ending; code 4 has none and gives an
  // empty name.
  for (const auto& [number, force, length, code, name] :
       {Case{7, 1, 4, 1, "P0007.TIF"}, Case{7, 0, 4, 2, "P7.JPG"}, Case{12345, 1, 3, 3, "P12345.BMP"},
        Case{5, 1, 2, 22, "P05.JPEG"}, Case{5, 1, 2, 4, ""}})
    EXPECT_EQ(ProgTbxStep_SequenceFileName("P", number, force, length, code), name) << number << " " << code;
  // A length from a damaged file pads no further than a file name can reach.
  EXPECT_EQ(ProgTbxStep_SequenceFileName("P", 1, 1, 2000000000, 3), "P" + std::string(254, '0') + "1.BMP");
}

TEST_F(CaptureTest, AnAviFileIsReadFrameAfterFrameAndLaterPassesStartAtItsSecondFrame) {
  StepCaptureSettings& c = CaptureThenSample(6);
  c.captureMode = 0, c.captureOption = 2, c.aviFile = WriteAvi("clip.avi", {50, 100, 150});
  Run();
  // Three frames over six passes: after the last frame reading goes on at the second, so 50 is
  // seen only once in the run.
  EXPECT_THAT(samples.Values(), ElementsAre(50, 100, 150, 100, 150, 100));
  // 80006 is 8 x 6 in the packing of the sampling step.
  EXPECT_THAT(sizes.Values(), ::testing::Each(80006));

  // A new run opens the file again from its first frame.
  ProgTbx_Options().iterationCount = 2;
  Run();
  // The first six values are the earlier run's; the new run adds 50 and 100, so it did not go on
  // from where the last one stopped.
  EXPECT_THAT(samples.Values(), ElementsAre(50, 100, 150, 100, 150, 100, 50, 100));
  EXPECT_TRUE(Boxes().empty());
}

// There is no second frame to go back to here, so the restart has to settle for the first one.
TEST_F(CaptureTest, AnAviFileOfOneFrameReadsItsOnlyFrameOnEveryPass) {
  StepCaptureSettings& c = CaptureThenSample(3);
  c.captureMode = 0, c.captureOption = 2, c.aviFile = WriteAvi("one.avi", {77});
  Run();
  EXPECT_THAT(samples.Values(), ElementsAre(77, 77, 77));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CaptureTest, AnAviFileThatCannotBeOpenedIsAStepError) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // step opens it. It begins like an AVI file but holds no valid one.
  std::ofstream(Path("bad.avi")) << "RIFF not a video";
  StepCaptureSettings& c = OneCapture();
  c.captureMode = 0, c.captureOption = 2, c.aviFile = Path("bad.avi");
  // Queued before the run, because the box opens while Run is waiting for the program to end.
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(results.Values(), ElementsAre(0));
  EXPECT_THAT(BoxTexts(), ElementsAre("Error opening AVI file: " + Path("bad.avi")));
}

// ---- one file ---------------------------------------------------------------------------

TEST_F(CaptureTest, AFileOfAnotherSizeMakesANewProgramImageAndOneOfTheSameSizeIsCopiedIntoIt) {
  // The three files differ in grey level and the first also in size, so each run's sample shows
  // which file it read and its size shows whether the image was made anew.
  WriteBitmap("small.BMP", 60, 40, 30);
  WriteBitmap("large.BMP", 90, 640, 480);
  StepCaptureSettings& c = CaptureThenSample(1);
  c.captureMode = 0, c.captureOption = 0, c.imageFile = Path("small.BMP");
  Run();
  c.imageFile = Path("large.BMP");
  Run();
  WriteBitmap("same.BMP", 120, 640, 480);
  c.imageFile = Path("same.BMP");
  Run();
  EXPECT_THAT(samples.Values(), ElementsAre(60, 90, 120));
  // 40 x 30 packs to 400030 and 640 x 480 to 6400480.
  EXPECT_THAT(sizes.Values(), ElementsAre(400030, 6400480, 6400480));
  // The application's current image has to show the last file too, not only the program's own
  // image.
  EXPECT_EQ(qntest::Width(App_CurrentImage()), 640);
  EXPECT_EQ(qntest::Pixels(App_CurrentImage())[0], 120);
}

TEST_F(CaptureTest, AFileOfAnUnknownKindReadsNothingAndAMissingFileKeepsBothImages) {
  WriteBitmap("X.PNG", 200);  // a bitmap by its content, but not by its name
  int st = 0;
  ImageBuffer* before = NXR_CreateImageBuffer(640, 480, &st);
  // 33 appears in neither file of this test, so a changed first byte would show that the image was
  // written to.
  std::vector<unsigned char> rgb(640 * 480 * 3, 33);
  NXR_SetImageData(before, rgb.data(), 640, 480);
  App_ReplaceCurrentImage(before);

  StepCaptureSettings& c = OneCapture();
  c.captureMode = 0, c.captureOption = 0, c.imageFile = Path("X.PNG");
  Run();
  // The same pointer shows that the image was not replaced, and the byte after it that it was not
  // overwritten.
  EXPECT_EQ(App_CurrentImage(), before);
  EXPECT_EQ(qntest::Pixels(before)[0], 33);

  c.imageFile = Path("missing.BMP");
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_EQ(App_CurrentImage(), before);
  EXPECT_EQ(qntest::Pixels(before)[0], 33);
  // An unknown extension counts as success and shows no box; a missing file returns 0 with one
  // box. That is why only one answer is queued.
  EXPECT_THAT(results.Values(), ElementsAre(1, 0));
  EXPECT_THAT(BoxTexts(), ElementsAre("Error reading file: " + Path("missing.BMP")));
}

// ---- camera sources ----------------------------------------------------------------

TEST_F(CaptureTest, AnImageBufferNumberFromAFileIsCheckedAtUse) {
  StepCaptureSettings& c = OneCapture();
  // Mode 1 takes the camera's image. The first buffer option turns saving on and the second is the
  // buffer number; 10 is refused only when the step runs.
  c.captureMode = 1, c.imageBufferOption1 = 1, c.imageBufferOption2 = 10;
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(results.Values(), ElementsAre(0));
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid Image Buffer #"));

  c.imageBufferOption2 = 9;
  Run();
  EXPECT_THAT(results.Values(), ElementsAre(0, 1));
  // The step succeeds with 9, and the buffer in use proves that an image was really stored.
  EXPECT_TRUE(ImageBuffer_InUse(9));
}

TEST_F(CaptureTest, AnRs232OrAnalogTriggerCapturesNothing) {
  StepCaptureSettings& c = OneCapture();
  c.captureMode = 3, c.imageBufferOption1 = 1, c.imageBufferOption2 = 2;
  // Signals 1 and 2 both return 1, so the step counts as done although buffer 2 stays empty.
  for (int signal : {1, 2}) {
    c.triggerSignal = signal;
    Run();
  }
  EXPECT_THAT(results.Values(), ElementsAre(1, 1));
  EXPECT_FALSE(ImageBuffer_InUse(2));
}

TEST_F(CaptureTest, ADigitalTriggerCapturesWhenItsInputReachesTheLevelAndStopEndsTheWait) {
  StepCaptureSettings& c = OneCapture();
  // Signal 3 is the digital input. The step waits until channel 2 reads the trigger level, here 1.
  c.captureMode = 3, c.triggerSignal = 3, c.triggerInputChannel = 2, c.triggerTriggerLevel = 1;
  c.imageBufferOption1 = 1, c.imageBufferOption2 = 4;
  // Set low before the run starts; a high input would let the step capture at once and there would
  // be no wait to observe.
  DigitalIO_SetInputForTest(2, 0);
  ProgTbx_RunProgram(main);
  // Waiting for two reads of the input makes sure the step is in its waiting loop; without it the
  // next checks could pass merely because the step had not begun.
  ASSERT_TRUE(AwaitTriggerWait());
  EXPECT_TRUE(ProgTbx_IsRunThreadAlive());
  EXPECT_FALSE(ImageBuffer_InUse(4));
  // Only the input changes here, so the capture that follows is the trigger's doing.
  DigitalIO_SetInputForTest(2, 1);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(results.Values(), ElementsAre(1));
  EXPECT_TRUE(ImageBuffer_InUse(4));

  // Low trigger on the same, now high, input: only Stop ends the wait.
  c.triggerTriggerLevel = 0;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitTriggerWait());
  EXPECT_TRUE(ProgTbx_IsRunThreadAlive());
  // The input stays at 1 while the step waits for 0, so without the stop the run would not end.
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  // Only the number of results is checked: the step came back from its wait, whatever it returned.
  EXPECT_EQ(results.Values().size(), 2u);
}

TEST_F(CaptureTest, WaitForUserWritesTheShapedTextToTheDataFileAndCancelEndsTheProgram) {
  const std::string data = Path("data.txt");
  // Opened before the run, as the step writes its text to the data file that is open at that time.
  DataFile_OpenPath(data, kDataFileOverwrite);
  StepCaptureSettings& c = OneCapture();
  // Mode 2 stops for the operator. With both boxes set, "ab-12 c" loses its hyphen and blank and
  // goes to capitals.
  c.captureMode = 2, c.waitUserInputConvertUpperCase = 1, c.keepOnlyAlphanumericCharacters = 1;
  plat::test::OnDialog(kStepCaptureWaitForUserDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::test::Text(d), "Capture Settings: Wait for user");
    plat::test::Type(Control(d, kCapUserInput), "ab-12 c");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  Run();
  std::stringstream text;
  // The data file is still open here, so the text must already have been written out when the run
  // ends.
  text << std::ifstream(data).rdbuf();
  EXPECT_THAT(text.str(), HasSubstr("AB12C"));
  // The typed text must not stand in the file beside the shaped one.
  EXPECT_THAT(text.str(), ::testing::Not(HasSubstr("ab")));

  // Three passes are allowed, so a single new result shows that Cancel ended the program and not
  // just the pass.
  ProgTbx_Options().iterationCount = 3;
  plat::test::OnDialog(kStepCaptureWaitForUserDialog, [](plat::Window* d) { plat::test::Click(Control(d, plat::kIdCancel)); });
  Run();
  EXPECT_THAT(results.Values(), ElementsAre(1, 0));  // the cancelled pass was the program's last

  // A stop (the toolbox's or a peer's) ends the open dialog as its Cancel;
  // the next Run starts.
  ProgTbx_RunProgram(main);
  // No handler is set for this dialog, so it stays open. The program is started without Run, which
  // would wait for an end that comes only with the stop below.
  ASSERT_TRUE(plat::test::WaitFor(
      [] { return plat::test::FindWindow(nullptr, "Capture Settings: Wait for user") != nullptr; }, 10000,
      "the dialog"));
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  // The stopped dialog returns 0, just as the cancelled one did.
  EXPECT_THAT(results.Values(), ElementsAre(1, 0, 0));
  EXPECT_EQ(plat::test::FindWindow(nullptr, "Capture Settings: Wait for user"), nullptr);
  // Back to one pass: with three, the dialog would open twice more with no handler left to close
  // it.
  ProgTbx_Options().iterationCount = 1;
  plat::test::OnDialog(kStepCaptureWaitForUserDialog, [](plat::Window* d) { plat::test::Click(Control(d, plat::kIdOk)); });
  Run();
  EXPECT_THAT(results.Values(), ElementsAre(1, 0, 0, 1));
}

TEST_F(CaptureTest, TheOperatorsTextIsShapedAsTheBoxesSay) {
  // The first flag keeps only letters and digits, the second makes capitals. The four calls try
  // every pairing, so a swap of the two would show.
  EXPECT_EQ(ProgTbxStep_ShapeUserInput("ab-12 c", 1, 1), "AB12C");
  EXPECT_EQ(ProgTbxStep_ShapeUserInput("ab-12 c", 0, 1), "AB-12 C");
  EXPECT_EQ(ProgTbxStep_ShapeUserInput("ab-12 c", 1, 0), "ab12c");
  EXPECT_EQ(ProgTbxStep_ShapeUserInput("ab-12 c", 0, 0), "ab-12 c");
}

// ---- settings dialog ----------------------------------------------------------------

TEST_F(CaptureTest, TheDialogRefusesInItsOrderAndThenWritesTheRecord) {
  MakeProgram(1, kStepImageCapture);
  // An on-trigger step that once read a finite sequence ending before it starts.
  StepCaptureSettings& start = ProgTbx_Program().steps[0].settings.capture;
  start.captureMode = 3, start.triggerSignal = 3, start.captureOption = 1;
  start.finiteImageSequence = 1, start.firstNumberImageSequence = 5, start.lastNumberImageSequence = 4;
  // One answer for each of the five refusals below.
  for (int i = 0; i < 5; ++i) plat::test::Answer("messagebox", 1);
  const std::string file = " " + Path("Part.bmp") + " ";
  plat::test::OnDialog(kStepCaptureSettingsDialog, [&](plat::Window* d) {
    using plat::test::Type;
    using plat::test::Click;
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCapSmartSettings)));
    // The record has its finite flag set, but the trigger is the source, so the last number cannot
    // be edited yet.
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCapLastNumber)));
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kCapOnTrigger)));
    EXPECT_FALSE(plat::test::IsChecked(Control(d, kCapSmartCapture)));
    Type(Control(d, kCapChannel), "-1");
    Type(Control(d, kCapDelay), "-1");
    // Channel, delay and sequence are all wrong at this OK, and the sequence is reported first
    // although a trigger is the chosen source.
    Click(Control(d, plat::kIdOk));
    Click(Control(d, kCapFromFile));
    // Equal to the first number: a sequence of one file is allowed.
    Type(Control(d, kCapLastNumber), "5");
    // The channel of -1 is refused even though a file is now the source, so unused fields are
    // checked as well.
    Click(Control(d, plat::kIdOk));
    Click(Control(d, kCapOnTrigger));
    Type(Control(d, kCapChannel), "2");
    // The channel is in order, which leaves the delay of -1 as the next refusal.
    Click(Control(d, plat::kIdOk));
    // A delay of 0 is allowed, so the remaining refusals concern file names only.
    Type(Control(d, kCapDelay), "0");
    Click(Control(d, kCapFromFile));
    Click(Control(d, kCapFromAvi));
    Type(Control(d, kCapAviFile), Path("clip.mpg"));
    // The AVI source is selected here, and the name ends in .mpg.
    Click(Control(d, plat::kIdOk));
    Click(Control(d, kCapDirectly));
    Type(Control(d, kCapImageFile), Path("X.PNG"));
    Click(Control(d, plat::kIdOk));
    // The extension is accepted in lower case and with blanks around the name; this OK is the one
    // that closes the dialog.
    Type(Control(d, kCapImageFile), file);
    Click(Control(d, plat::kIdOk));
  });
  // The call returns 1 after an accepted OK and 0 after Cancel.
  EXPECT_EQ(ProgTbxStep_ShowCaptureSettings(nullptr, main), 1);
  EXPECT_THAT(BoxTexts(),
              ElementsAre("The last number in the file sequence is smaller than the first number in the file sequence.",
                          "Invalid I/O channel number.",
                          "Invalid delay between the trigger signal\nand the image capture operation.",
                          "Capture image from AVI file: Unknown file extension.",
                          "Capture image from file directly: Unknown file extension."));
  const StepCaptureSettings& c = ProgTbx_Program().steps[0].settings.capture;
  EXPECT_EQ(c.captureMode, 0);
  EXPECT_EQ(c.captureOption, 0);
  EXPECT_EQ(c.imageFile, Path("Part.bmp"));  // trimmed, its case kept
  // The trigger channel is stored too, although the step now captures from a file.
  EXPECT_EQ(c.triggerInputChannel, 2);
  EXPECT_EQ(c.firstNumberImageSequence, 5);
  EXPECT_EQ(c.lastNumberImageSequence, 5);
  EXPECT_EQ(c.finiteImageSequence, 1);
}

TEST_F(CaptureTest, TheDialogsSpinsKeepTheirRanges) {
  MakeProgram(1, kStepImageCapture);
  ProgTbx_Program().steps[0].settings.capture.imageBufferOption2 = 9;
  plat::test::OnDialog(kStepCaptureSettingsDialog, [](plat::Window* d) {
    using plat::test::Text;
    using plat::test::UpDown;
    plat::test::Click(Control(d, kCapSaveToBuffer));
    UpDown(Control(d, kCapBufferSpin), true);
    EXPECT_EQ(Text(Control(d, kCapBufferNumber)), "10");
    plat::test::Type(Control(d, kCapBufferNumber), "1");
    UpDown(Control(d, kCapBufferSpin), false);
    // A step down from 1 stays at 1, the lowest buffer number.
    EXPECT_EQ(Text(Control(d, kCapBufferNumber)), "1");
    plat::test::Click(Control(d, kCapOnTrigger));
    plat::test::Type(Control(d, kCapDelay), "0");
    UpDown(Control(d, kCapDelaySpin), false);
    // The delay likewise stops at 0, so the spin cannot reach the negative values that OK refuses.
    EXPECT_EQ(Text(Control(d, kCapDelay)), "0");
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbxStep_ShowCaptureSettings(nullptr, main), 0);
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.capture.imageBufferOption2, 9);  // Cancel wrote nothing
}

}  // namespace
}  // namespace app
