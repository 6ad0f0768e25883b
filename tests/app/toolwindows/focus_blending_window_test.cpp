// The focus-based image blending window offscreen: a stack built by hand
// from image files, the Process tab's computation and its enabling rules,
// the build modes, the measurement's abort, ".SEQ" files, stepping and
// playback, and the automatic build on the stepper controller's simulator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/messages.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "motion/stepper_ctl.h"
#include "nxr/files.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "support/briskctl_peer.h"
#include "toolwindows/focus_blending.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Drives the blending window by commands and by controls looked up by id, and compares what it
// shows with images whose content is known in advance. Two half-sharp pictures go through file
// dialogs into the stack, and the fused result must match both a direct library run and the sharp
// halves. The second fixture adds a controller simulator and a grab that notes the axis position,
// so an automatic build runs without hardware. Stack, settings and current image outlive the
// window, so the fixtures clear them, and the automatic one stops the build before the controller.
constexpr int kDeadlineMs = 60000;
constexpr int kW = 64, kH = 48;

// A picture whose left (or right) half is a checkerboard of 2-pixel squares and whose
// other half is flat grey: sharp on one side only.
std::vector<unsigned char> HalfSharp(bool left, int w = kW, int h = kH) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // One comparison serves both pictures: with width 64, left = true makes columns 0 to 31
      // sharp and left = false columns 32 to 63.
      const bool sharp = (x < w / 2) == left;
      // Halving both coordinates gives the 2-pixel squares: (0, 0) has sum 0 and is 25, (2, 0) has
      // sum 1 and is 230. The flat 128 has no contrast, so a focus measure has a clear winner in
      // each half.
      const unsigned char v = sharp ? ((((x / 2) + (y / 2)) & 1) ? 230 : 25) : 128;
      for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = v;
    }
  return rgb;
}

// Takes the size from the image itself, so comparing two results also catches a difference in
// dimensions.
std::vector<unsigned char> Pixels(ImageBuffer* image) {
  int s = 0;
  const int w = NXR_GetImageWidth(image, &s), h = NXR_GetImageHeight(image, &s);
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, out.data(), w, h);
  return out;
}

// The ASSERT macros leave only this function, not its caller, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop there as well.
void WriteBmp(const fs::path& path, const std::vector<unsigned char>& rgb, int w = kW, int h = kH) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(NXR_SetImageData(image, rgb.data(), w, h), 0);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, path.string().c_str()), 0);
  NXR_DestroyImageBuffer(image);
}

// Gives each test an open window in manual mode with an empty stack, and two pictures of equal
// size on disk.
class FocusBlendingWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    // The library is initialised once per process, and another suite in the same program may have
    // done it already.
    if (!NXR_IsLibraryInitialized()) NXR_Initialize();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qn_fb_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
    // Positions are typed in millimetres under this setting, while the stack keeps them in metres;
    // the later checks expect that factor of 1000.
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_SetDefaultStageModel();
    ASSERT_NO_FATAL_FAILURE(WriteBmp(root / "left.bmp", HalfSharp(true)));
    ASSERT_NO_FATAL_FAILURE(WriteBmp(root / "right.bmp", HalfSharp(false)));
    FocusBlending_ToggleWindow();
    w = FocusBlending_GetWindow();
    ASSERT_NE(w, nullptr);
  }
  // The blending window goes first, while the status box and the current image it uses still
  // exist. The queue is pumped before the responder is switched off, so late messages are still
  // handled under it.
  void TearDown() override {
    FocusBlending_Shutdown();
    FocusBlending_SetSettings({});
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
    t::Pump();
    t::DisableResponder();
    MotionControl_SetDefaultStageModel();
    fs::remove_all(root);
  }

  // Sends what a button or menu choice would send and returns when the window has handled it, so
  // effects can be checked on the next line.
  void Command(int id) { plat::SendMessage(w, plat::kWmCommand, static_cast<plat::WParam>(id), 0); }
  // Null when the control belongs to the tab that is not shown, which the tests use to see which
  // page exists.
  plat::Window* Item(int id) { return t::Control(w, id); }
  // False for a missing control as well as for a greyed one; where the difference matters, a test
  // checks Item first.
  bool Enabled(int id) { return Item(id) && t::IsEnabled(Item(id)); }
  void AddFile(const fs::path& path) {
    // The answer has to wait in the queue before the command, because the open dialog runs inside
    // it.
    t::Answer("open", {1, {path.string()}, {}});
    Command(kFbAdd);
  }
  void Tab(int index) { t::Select(t::Control(w, kFbTabs), index); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.text);
    return out;
  }
  bool SaveAsEnabled() {
    return !(plat::GetMenuState(plat::GetMenu(w), kFbSaveAs, plat::kMfByCommand) & plat::kMfGrayed);
  }

  fs::path root;
  plat::Window* w = nullptr;
};

TEST_F(FocusBlendingWindowTest, HandBuiltStackComputesTheLibrarysFocusedImage) {
  EXPECT_EQ(t::Text(w), "Focus-Based Image Blending");
  EXPECT_FALSE(SaveAsEnabled());
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  EXPECT_EQ(t::Items(Item(kFbList)).size(), 2u);
  EXPECT_TRUE(SaveAsEnabled());

  // An image of another size: the message, nothing added.
  ASSERT_NO_FATAL_FAILURE(WriteBmp(root / "small.bmp", HalfSharp(true, 32, 32), 32, 32));
  // The box opens while the file is being added, so its answer is queued ahead of that.
  t::Answer("messagebox", 1);
  AddFile(root / "small.bmp");
  EXPECT_EQ(Boxes().back(),
            "Varazoz Arodu requires all images have the same dimensions.\nThis image will not be added to the sequence.");
  EXPECT_EQ(t::Items(Item(kFbList)).size(), 2u);
  EXPECT_EQ(FocusBlending_Stack().Count(), 2);

  Tab(1);
  ASSERT_NE(Item(kFbCompute), nullptr);
  // Changing tabs replaces the controls, so the list is gone and not just hidden.
  EXPECT_EQ(Item(kFbList), nullptr);
  EXPECT_TRUE(Enabled(kFbCompute));
  EXPECT_FALSE(Enabled(kFbMeasure));
  EXPECT_FALSE(Enabled(kFbSurfacePlot));
  Command(kFbCompute);
  EXPECT_TRUE(Enabled(kFbMeasure));
  EXPECT_TRUE(Enabled(kFbSurfacePlot));

  // The library's own fusion of the same two images, algorithm 1.
  int status = 0;
  // A second, independent run of the fusion with the same images in the same order, both at height
  // 0, so that any difference must come from the window's handling. Each image is destroyed once
  // it is loaded.
  PerfectFocusHandle* h = NXR_PerfectFocusCreateStructure(kW, kH, &status);
  for (const char* name : {"left.bmp", "right.bmp"}) {
    ImageBuffer* image = NXR_ReadWindowsBitmapFile((root / name).string().c_str(), &status);
    NXR_PerfectFocusLoadComponentImage(h, image, 0.0f, &status);
    NXR_DestroyImageBuffer(image);
  }
  NXR_PerfectFocusSetAlgorithm(h, 1);
  ImageBuffer* expected = NXR_PerfectFocusGetFullyFocusedImage(h, 0, 0, &status);
  ASSERT_NE(expected, nullptr);
  const std::vector<unsigned char> shown = Pixels(App_CurrentImage());
  EXPECT_EQ(shown, Pixels(expected));
  NXR_DestroyImageBuffer(expected);
  NXR_PerfectFocusDestroyStructure(h);
  // And, plainly, the inner pixels of each half are those of the image sharp there.
  const std::vector<unsigned char> left = HalfSharp(true), right = HalfSharp(false);
  size_t wrong = 0;
  for (int y = 2; y < kH - 2; ++y)
    for (int x = 2; x < kW - 2; ++x) {
      // Skips columns 29 to 34 around the seam, and the loops leave out two pixels at each border,
      // because there the neighbourhood of a pixel mixes both halves or leaves the picture. One
      // channel is enough, as the pictures are grey.
      if (std::abs(x - kW / 2) < 3) continue;
      const size_t at = (static_cast<size_t>(y) * kW + x) * 3;
      wrong += shown[at] != (x < kW / 2 ? left[at] : right[at]);
    }
  EXPECT_EQ(wrong, 0u);

  // A change to the stack disables the results until the next computation.
  Tab(0);
  AddFile(root / "left.bmp");
  Tab(1);
  EXPECT_FALSE(Enabled(kFbMeasure));
  EXPECT_FALSE(Enabled(kFbSurfacePlot));
  Command(kFbCompute);
  EXPECT_TRUE(Enabled(kFbMeasure));
  Command(kFbSurfacePlot);
  ASSERT_EQ(FocusBlending_IsSurfacePlotOpen(), 1);
  // A flat stack (every image at height 0) draws its grid in the low colour.
  plat::Window* plot = FocusBlending_GetSurfacePlotWindow();
  // Paints at once, so that the grab below sees the drawn grid.
  plat::UpdateWindow(plot);
  int pw = 0, ph = 0;
  const std::vector<std::uint32_t> drawn = t::Grab(plot, &pw, &ph);
  EXPECT_GT(std::count(drawn.begin(), drawn.end(), 0x0000FFu), 100) << pw << " x " << ph;
  // The same command that opened the plot closes it.
  Command(kFbSurfacePlot);
  EXPECT_EQ(FocusBlending_IsSurfacePlotOpen(), 0);
}

TEST_F(FocusBlendingWindowTest, StepsStopAtEitherEndAndTheHelpButtonKeepsTheList) {
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  // The image added last is the one shown, so stepping starts at the upper end: direction 1 has
  // nowhere to go and returns 0, and direction 2 goes down once before it stops as well.
  EXPECT_EQ(FocusBlending_State().currentImage, 1);
  EXPECT_FALSE(Enabled(kFbNext));
  EXPECT_TRUE(Enabled(kFbPrevious));
  EXPECT_EQ(FocusBlending_StepImage(w, 1), 0);
  EXPECT_EQ(FocusBlending_StepImage(w, 2), 1);
  EXPECT_EQ(FocusBlending_StepImage(w, 2), 0);
  EXPECT_EQ(FocusBlending_State().currentImage, 0);
  EXPECT_EQ(Pixels(App_CurrentImage()), HalfSharp(true));

  t::Answer("messagebox", 1);  // no help page in the test folder
  Command(kFbHelpButton);
  EXPECT_EQ(t::Items(Item(kFbList)), (std::vector<std::string>{(root / "left.bmp").string(), (root / "right.bmp").string()}));
}

TEST_F(FocusBlendingWindowTest, BuildSequenceNeedsMotionControlAndTopAboveBottom) {
  Command(kFbAutomatic);
  // Cleared by hand so that the check below can show that Build Sequence sets it, even when no
  // motion control is there and nothing is built.
  FocusBlending_State().changedSinceComputing = 0;
  Command(kFbBuildSequence);
  EXPECT_EQ(FocusBlending_State().changedSinceComputing, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(FocusBlending_IsAcquiring(), 0);

  // The positions are checked even without motion control: this attempt brings a message where the
  // one before stayed silent.
  t::Type(Item(kFbTop), "1");
  t::Type(Item(kFbBottom), "2");
  t::Answer("messagebox", 1);
  Command(kFbBuildSequence);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Top position must be greater than bottom position.");
  EXPECT_EQ(std::stod(t::Text(Item(kFbTop))), 0.0) << "the edits show the kept values again";
  EXPECT_EQ(FocusBlending_IsAcquiring(), 0);
}

TEST_F(FocusBlendingWindowTest, ChoosingTheAutomaticModeEmptiesTheList) {
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  Command(kFbManual);  // already manual: nothing changes
  EXPECT_EQ(t::Items(Item(kFbList)).size(), 2u);
  EXPECT_EQ(FocusBlending_Stack().Count(), 2);
  Command(kFbAutomatic);
  EXPECT_TRUE(t::Items(Item(kFbList)).empty());
  // List and stack are separate stores, so both are checked; if only one were emptied, rows and
  // images would no longer match.
  EXPECT_EQ(FocusBlending_Stack().Count(), 0);
  EXPECT_FALSE(SaveAsEnabled());
  EXPECT_FALSE(Enabled(kFbAdd));
  EXPECT_TRUE(Enabled(kFbBuildSequence));
  EXPECT_FALSE(Enabled(kFbStop));
}

TEST_F(FocusBlendingWindowTest, LeavingTheProcessTabEndsTheMeasurement) {
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  Tab(1);
  Command(kFbCompute);
  Command(kFbMeasure);
  EXPECT_EQ(FocusBlending_IsPointMeasuring(), 1);
  // The pick belongs to the Process tab, so leaving it must end the pick and say so in the status
  // line.
  Tab(0);
  EXPECT_EQ(FocusBlending_IsPointMeasuring(), 0);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Measurement aborted.");
}

TEST_F(FocusBlendingWindowTest, SequenceFilesRoundTripAndOpenReturnsToBuild) {
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  // The typed 2 mm must come back from the file as 0.002 in the stack, for index 1 only.
  t::Type(Item(kFbPosition), "2");  // mm, for the image shown (the second)
  // The name is given without an extension; saving has to add ".SEQ".
  const fs::path seq = root / "SEQImages" / "s";
  t::Answer("save", {1, {seq.string()}, {}});
  Command(kFbSaveAs);
  ASSERT_TRUE(fs::exists(root / "SEQImages" / "s.SEQ"));

  // Leaves the Build tab on purpose, so that opening a file has to bring it and its list back.
  Tab(1);
  t::Answer("open", {1, {(root / "SEQImages" / "s.SEQ").string()}, {}});
  Command(kFbOpen);
  EXPECT_EQ(FocusBlending_State().currentTab, 0);
  EXPECT_EQ(t::Selection(Item(kFbTabs)), 0);
  ASSERT_NE(Item(kFbList), nullptr);
  EXPECT_EQ(t::Items(Item(kFbList)).size(), 2u);
  ASSERT_EQ(FocusBlending_Stack().Count(), 2);
  EXPECT_FLOAT_EQ(FocusBlending_Stack().Position(1), 0.002f);
  float z = 0;
  ImageBuffer* second = FocusBlending_Stack().Image(1, &z);
  EXPECT_EQ(Pixels(second), HalfSharp(false));
  // The stack hands out an image that the caller has to destroy.
  NXR_DestroyImageBuffer(second);
  EXPECT_TRUE(Boxes().empty());

  // A file naming a missing image and a folder: a message each, the rest loaded.
  fs::create_directories(root / "folder.bmp");
  // After five header lines each image takes two: its name and its height. The header announces
  // three images, but only one can be read. "folder.bmp" exists yet is a directory, so a test for
  // existence alone would not be enough.
  std::ofstream(root / "bad.SEQ", std::ios::binary)
      << "Image Sequence\r\nAxis: 2\r\nSeq. Interval: 1.0\r\nAlgorithm: 1\r\nImages: 3\r\nmissing.bmp\r\n0\r\n"
         "folder.bmp\r\n0.001\r\nleft.bmp\r\n0.002\r\n";
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  t::Answer("open", {1, {(root / "bad.SEQ").string()}, {}});
  Command(kFbOpen);
  EXPECT_EQ(Boxes().size(), 2u);
  // One and not three: opening replaces the stack of the earlier file and does not add to it.
  EXPECT_EQ(FocusBlending_Stack().Count(), 1);
  // The bare name was looked up beside the ".SEQ" file, and the list shows the full path.
  EXPECT_EQ(t::Items(Item(kFbList)), (std::vector<std::string>{(root / "left.bmp").string()}));
}

// The period is the interval in seconds times 1000, held between 50 ms and one day (86400000 ms).
// NaN and negative values end at the lower limit, and 1e30 at the upper one, before it could
// overflow an integer.
TEST_F(FocusBlendingWindowTest, PlaybackStepsOnItsTimerAtTheIntervalNeverBelow50Ms) {
  EXPECT_EQ(FocusBlending_PlaybackPeriodMs(1.0f), 1000u);
  EXPECT_EQ(FocusBlending_PlaybackPeriodMs(0.0f), 50u);
  EXPECT_EQ(FocusBlending_PlaybackPeriodMs(-3.0f), 50u);
  EXPECT_EQ(FocusBlending_PlaybackPeriodMs(std::nanf("")), 50u);
  EXPECT_EQ(FocusBlending_PlaybackPeriodMs(1e30f), 86400000u);

  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  FocusBlendingSettings s = FocusBlending_GetSettings();
  // An hour per step keeps the real timer out of the test, so each change of image comes from a
  // timer message sent by hand.
  s.sequenceInterval = 3600.0f;  // the test's own ticks drive it
  FocusBlending_SetSettings(s);
  Command(kFbPlay);
  EXPECT_EQ(t::Text(Item(kFbPlay)), "Stop Playback");
  EXPECT_FALSE(Enabled(kFbNext));
  // Playback begins at the first image although the second was shown.
  EXPECT_EQ(FocusBlending_State().currentImage, 0);
  plat::SendMessage(w, plat::kWmTimer, kFocusPlaybackTimer, 0);
  EXPECT_EQ(FocusBlending_State().currentImage, 1);
  EXPECT_EQ(Pixels(App_CurrentImage()), HalfSharp(false));
  plat::SendMessage(w, plat::kWmTimer, kFocusPlaybackTimer, 0);
  // After the last image the next tick goes back to the first; unlike the step buttons, playback
  // runs in a circle.
  EXPECT_EQ(FocusBlending_State().currentImage, 0);
  Command(kFbPlay);
  EXPECT_EQ(t::Text(Item(kFbPlay)), "Play Sequence");
  EXPECT_EQ(FocusBlending_State().playing, 0);
}

// ---- the automatic build on the stepper controller's simulator ----------------------

constexpr int kComPort = 8;
constexpr int kAxis = 2;  // Z

// Guards gGrabbedAt, which the build fills through the grab function while the test's own thread
// may read it.
std::mutex gGrabLock;
std::vector<float> gGrabbedAt;
// A switch rather than a counter: while it is 1, every grab stops all motion.
std::atomic<int> gStopAfter{0};

// Stands in for the camera. It notes where the axis is at the moment of the grab, fills the image
// and reports success with 0, so the positions show whether the stage had arrived before the
// picture was taken.
int RecordingGrab(ImageBuffer* image) {
  {
    // Held for the note only and released before the motion is stopped, so that call never runs
    // under this lock.
    std::lock_guard hold(gGrabLock);
    gGrabbedAt.push_back(MotionControl_GetAxisPosition(kAxis));
  }
  const std::vector<unsigned char> rgb = HalfSharp(true);
  NXR_SetImageData(image, rgb.data(), kW, kH);
  if (gStopAfter.load() == 1) MotionControl_StopAllMotion(nullptr);
  return 0;
}

// Adds a simulated three-axis stepper controller and a recorded grab to the window fixture, and
// leaves the window in automatic mode, ready to build.
class FocusBlendingAutoBuild : public FocusBlendingWindowTest {
 protected:
  void SetUp() override {
    FocusBlendingWindowTest::SetUp();
    // The simulator must be listening before StepperCtl_Initialize opens the port. An empty string
    // means that it started; otherwise the text goes into the failure.
    ASSERT_EQ(peer.Start(kComPort, {"--axes", "XYZ"}), "");
    MotionControlConfig& c = MotionControl_Config();
    c.hardwarePresent = 1;
    c.motorControllerPresent = 1;
    c.controllerType = kControllerBuiltInStepper;
    c.comPort = kComPort;
    c.encoderBoardPresent = 0;
    c.axisCount = 3;
    // Names the axes X, Y and Z by index, which makes index 2 the one that kAxis reads.
    for (int i = 0; i < 3; ++i) {
      StageAxisRecord& r = MotionControl_AxisRecord(i);
      r.name = static_cast<char>('X' + i);
      r.motorized = 1;
      r.threadsPerInch = 10.0f;
      r.hasEncoder = 0;
    }
    StepperCtl_Initialize(nullptr);
    int status = 0;
    // A build takes its image size from the current image, so one of the size that RecordingGrab
    // fills has to be there first.
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(kW, kH, &status));  // the camera's size without a camera
    gGrabbedAt.clear();
    gStopAfter = 0;
    FocusBlending_SetGrabForTest(&RecordingGrab);
    Command(kFbAutomatic);
  }
  void TearDown() override {
    // The order matters: the build ends first, so nothing calls the grab or the controller any
    // more. Then the grab is taken out, the controller closes its port, and only then does the
    // simulator behind it stop. The base class shuts the window down once more, which has to be
    // harmless.
    FocusBlending_Shutdown();
    FocusBlending_SetGrabForTest(nullptr);
    StepperCtl_Shutdown();
    peer.Stop();
    FocusBlendingWindowTest::TearDown();
  }
  // Returns while the build may still be running, so a test that needs the outcome calls
  // WaitForTheEnd. Bottom 0 and top 2 are millimetres.
  void Build(const char* slices) {
    t::Type(Item(kFbBottom), "0");
    t::Type(Item(kFbTop), "2");
    t::Type(Item(kFbSlices), slices);
    Command(kFbBuildSequence);
  }
  void WaitForTheEnd() {
    ASSERT_TRUE(t::WaitFor([] { return FocusBlending_IsAcquiring() == 0; }, kDeadlineMs, "the build's end"));
    // The window learns of the end through its message queue, so the controls and the list are up
    // to date only after this.
    t::Pump();
  }
  std::vector<float> Grabs() {
    // The copy is made under the lock, so the result stays fixed whatever is grabbed later.
    std::lock_guard hold(gGrabLock);
    return gGrabbedAt;
  }

  qntest::BriskctlPeer peer;
};

TEST_F(FocusBlendingAutoBuild, GrabsAtEachSliceBetweenBottomAndTop) {
  Build("3");
  // Checked before the wait, while the build still holds the button grey.
  EXPECT_FALSE(Enabled(kFbBuildSequence));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  const std::vector<float> at = Grabs();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 0.0f, 0.01f);
  // Both ends are included, so three slices leave two gaps: (2 - 0) / (3 - 1) = 1 mm, giving 0, 1
  // and 2.
  EXPECT_NEAR(at[1], 1.0f, 0.01f);
  EXPECT_NEAR(at[2], 2.0f, 0.01f);
  EXPECT_EQ(FocusBlending_Stack().Count(), 3);
  // The same top slice as at[2], in metres here and in millimetres there.
  EXPECT_NEAR(FocusBlending_Stack().Position(2), 0.002f, 1e-5f);
  EXPECT_EQ(t::Items(Item(kFbList)).size(), 3u);
  EXPECT_TRUE(Enabled(kFbBuildSequence));
  EXPECT_FALSE(Enabled(kFbStop));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FocusBlendingAutoBuild, FewerThanTwoSlicesAreRefusedBeforeAnythingMoves) {
  // With one slice there is no gap between bottom and top to divide, so 2 is the least that makes
  // sense; 0 is refused by the same rule.
  for (const char* slices : {"1", "0"}) {
    t::Answer("messagebox", 1);
    Build(slices);
    EXPECT_EQ(FocusBlending_IsAcquiring(), 0) << slices;
  }
  EXPECT_EQ(Boxes(), (std::vector<std::string>(2, "The number of slices must be at least 2.")));
  EXPECT_TRUE(Grabs().empty());
  // The simulator keeps all it was sent, so the absence of a Z move there is firmer proof than an
  // unchanged position.
  EXPECT_EQ(peer.Transcript().find("ZM"), std::string::npos) << peer.Transcript();
  EXPECT_TRUE(Enabled(kFbBuildSequence));
}

TEST_F(FocusBlendingAutoBuild, StopDuringTheFirstSliceKeepsOneImage) {
  // Set before the build starts, so the very first grab already stops the motion. That grab still
  // completes, which is why one image is kept.
  gStopAfter = 1;
  Build("3");
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(Grabs().size(), 1u);
  EXPECT_EQ(FocusBlending_Stack().Count(), 1);
  EXPECT_FALSE(Enabled(kFbStop));
  EXPECT_TRUE(Enabled(kFbBuildSequence));

  // The Stop button while a build runs waits for it and greys itself.
  gStopAfter = 0;
  Build("3");
  Command(kFbStop);
  EXPECT_EQ(FocusBlending_IsAcquiring(), 0);
  EXPECT_FALSE(Enabled(kFbStop));
  // How many slices were finished depends on timing, so only the upper limit can be checked.
  EXPECT_LE(FocusBlending_Stack().Count(), 3);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The main-window hook while the window is open: input ends a measurement
// being picked and is taken; the program's close and the Motion Control
// command go on; with the window closed nothing is taken.
TEST_F(FocusBlendingWindowTest, TheMainWindowHookEndsAMeasurementAndTakesInput) {
  AddFile(root / "left.bmp");
  AddFile(root / "right.bmp");
  Tab(1);
  Command(kFbCompute);
  Command(kFbMeasure);
  ASSERT_EQ(FocusBlending_IsPointMeasuring(), 1);
  // The key that ends the measurement is itself taken, so it has no second effect in the main
  // window.
  EXPECT_EQ(FocusBlending_MessageHandler(nullptr, plat::kWmKeyDown, 'A', 0), 1);
  EXPECT_EQ(FocusBlending_IsPointMeasuring(), 0);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Measurement aborted.");
  EXPECT_EQ(FocusBlending_MessageHandler(nullptr, plat::kWmCommand, 5038, 0), 0);
  EXPECT_EQ(FocusBlending_MessageHandler(nullptr, plat::kWmClose, 0, 0), 0);
  // An ordinary command is still taken with no measurement running: the open window alone is
  // enough.
  EXPECT_EQ(FocusBlending_MessageHandler(nullptr, plat::kWmCommand, 216, 0), 1);
  FocusBlending_ToggleWindow();
  EXPECT_EQ(FocusBlending_GetWindow(), nullptr);
  // The same message as before the window closed, now passed on.
  EXPECT_EQ(FocusBlending_MessageHandler(nullptr, plat::kWmCommand, 216, 0), 0);
}

}  // namespace
}  // namespace app
