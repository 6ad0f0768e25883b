// Acquisition with a device: start-up and shut-down of simulated capture
// devices, live video and grabs, the camera and crossbar menus, and the
// hardware information dialog.
#include <cstdlib>
#include <memory>
#include <mutex>

#include "acquisition_fixture.h"
#include "nxr/lifecycle.h"
#include "support/hostile_files.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

using acqtest::Acquisition;
using acqtest::Camera;
using acqtest::GreyFrame;
namespace fs = std::filesystem;

// Type -1 stands for no device. Initialising still succeeds, and since there are no camera formats
// to keep, the shut-down leaves no .dxs file behind.
TEST_F(Acquisition, NoDeviceInitialisesAndShutsDownQuietly) {
  Acquisition_State().deviceType = -1;
  EXPECT_EQ(Acquisition_InitializeDevice(), 1);
  EXPECT_EQ(Acquisition_IsDeviceInitialized(), 1);
  ShutDown();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.dxs"));
}

TEST_F(Acquisition, DirectShowOpensRecordedCamerasAndWritesBothFilesAtShutDown) {
  videosim::Install({Camera("Left"), Camera("Right")});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.cameraCount = 2;
  // With configRead at 1 the slots' device numbers are taken as recorded, so the cameras are
  // opened by number and no choosing dialog comes up.
  s.configRead = 1;
  s.slots[0].deviceNumber = 0;
  s.slots[1].deviceNumber = 1;
  // Slot 1's stored format has a zero width: opened without restoring.
  std::string dxs = App_FileHeader("\n");
  // The file holds a block for each of the kMaxCameras slots, not just for the two in use. A block
  // is width, height, bit depth and frame interval, then one line per property, so a missing line
  // would shift all the blocks after it.
  for (int slot = 0; slot < kMaxCameras; ++slot) {
    dxs += slot == 1 ? "0\n480\n24\n333333\n" : "640\n480\n24\n333333\n";
    for (int p = 0; p < kPropertyCount; ++p) dxs += "-1\n";
  }
  // The file has to be in place before the device is initialised, because the stored formats are
  // read during that call.
  ASSERT_TRUE(plat::WriteFile((root / "qnZoZuza.dxs").string(), dxs));

  // The environment of the live image stream is not asked for this type,
  // so a working camera ends initialised.
  EXPECT_EQ(Acquisition_InitializeDevice(), 1);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
  // The restore flag follows the stored width: slot 0 has 640 and is restored, slot 1 has 0 and is
  // opened with the format the camera comes with.
  EXPECT_EQ(s.slots[0].restore, 1);
  EXPECT_EQ(s.slots[1].restore, 0);
  int status = 0;
  EXPECT_EQ(NXR_AcquisitionIsDirectXCaptureDeviceInitialized(&status, 1), 1);

  ShutDown();
  EXPECT_TRUE(Boxes().empty());
  // Parsing into a fresh state makes the checks below rest on what was written to the file, not on
  // the values this test put into the live state.
  AcquisitionState cfg;
  ASSERT_TRUE(Acquisition_ParseVideoConfig(Read("qnZozuza.cfg"), cfg));
  EXPECT_EQ(cfg.deviceType, 6);
  EXPECT_EQ(cfg.slots[1].deviceNumber, 1);
  const std::vector<std::string> lines = plat::SplitTextLines(Read("qnZoZuza.dxs"));
  // Five header lines come first, then 324 lines for the blocks of all slots. Index 5 is therefore
  // the first line after the header, the width of slot 0, and index 6 its height.
  ASSERT_EQ(lines.size(), 5u + 324u);
  EXPECT_EQ(lines[5], "640");
  EXPECT_EQ(lines[6], "480");
  EXPECT_EQ(NXR_AcquisitionIsFramegrabberInitialized(6, &status), 0) << "the capture environment was shut down";
}

TEST_F(Acquisition, FirstStartChoosesCamerasByNameAndTheNextOpensThemByNumber) {
  // Both cameras carry the same name, so the name alone cannot tell them apart. The numbers
  // recorded for the slots must come from the position picked in the list.
  videosim::Install({Camera("Cam"), Camera("Cam")});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.cameraCount = 2;
  int dialogs = 0;
  // The two handlers are used up in order: the first opening of the dialog picks entry 0 for slot
  // 0, the second picks entry 1 for slot 1. The pick is captured by value because the loop
  // variable is gone by the time a handler runs.
  for (int pick : {0, 1}) {
    plat::test::OnDialog("CHOOSEDEVICEDIALOGBOX", [&dialogs, pick](plat::Window* dialog) {
      ++dialogs;
      plat::test::Select(plat::test::Control(dialog, 500), pick);
      plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    });
  }
  EXPECT_EQ(Acquisition_InitializeDevice(), 1);
  EXPECT_EQ(dialogs, 2);
  AcquisitionState written;
  ASSERT_TRUE(Acquisition_ParseVideoConfig(Read("qnZozuza.cfg"), written));
  EXPECT_EQ(written.configRead, 1);
  EXPECT_EQ(written.slots[0].deviceNumber, 0);
  EXPECT_EQ(written.slots[1].deviceNumber, 1);
  ShutDown();

  // The next start reads the file and asks nothing.
  ResetState();
  ASSERT_EQ(Acquisition_ReadVideoConfig(), 1);
  EXPECT_EQ(Acquisition_InitializeDevice(), 1);
  // The counter still stands at the two dialogs of the first start.
  EXPECT_EQ(dialogs, 2);
}

TEST_F(Acquisition, NoCaptureDeviceIsReportedAndTheRunGoesOn) {
  videosim::Install({});
  Acquisition_State().deviceType = 6;
  // The answer has to be queued before the call, since the message box opens and must be closed
  // inside it.
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(Acquisition_InitializeDevice(), 0);
  std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "DirectX error: no device found.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  // Without a device grabs leave the image alone and live video only says so.
  Acquisition_GrabSingleImage(main, 1);
  Acquisition_StartLiveVideo();
  // The flag says that live video was switched on, not that frames arrive, so it reads 1 even with
  // no device.
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);
  Acquisition_StopLiveVideo();
  // Still the one box from the failed start-up: neither the grab nor live video added another.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(Acquisition, LiveVideoFillsTheCurrentImageWithFramesAndStopsCleanly) {
  // The second argument makes the simulated camera deliver frames by itself. Without it, frames
  // come only from videosim::PushFrame.
  videosim::Install({Camera("Cam", 60)});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);

  Acquisition_StartLiveVideo();
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Live video ON");
  int status = 0;
  // The size is checked before any frame is waited for, so the image must already have been
  // re-made by the time the start returns.
  EXPECT_EQ(NXR_GetImageWidth(App_CurrentImage(), &status), 640) << "made the camera's size";
  const int first = GreyAt(10, 10);
  EXPECT_TRUE(plat::test::WaitFor([&] { return GreyAt(10, 10) != first; }, 3000, "a new frame"));

  Acquisition_StopLiveVideo();
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Live video OFF");
  // Read after the stop, so a worker that was still running would change the pixel during the
  // pause below, as the camera itself keeps producing differing frames.
  const int kept = GreyAt(10, 10);
  plat::Sleep(100);
  EXPECT_EQ(GreyAt(10, 10), kept) << "no worker writes after the stop";
  EXPECT_TRUE(Boxes().empty());
}

// A process that ends with live video on, its stop skipped (an exit taken
// from deep in the toolkit when the display goes), ends without an abort.
TEST_F(Acquisition, AProcessEndingWithLiveVideoOnEndsWithoutAnAbort) {
  // In the threadsafe style the child process runs the test binary afresh up to this statement
  // instead of going on from a bare fork, which would be unreliable in a process that may have
  // other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child leaves with 3 if the device does not initialise and with 4 if live video does not
  // start, so neither can pass for the expected 0. std::_Exit skips the clean-up at exit, while
  // std::exit runs the static destructors and exit handlers with live video still on, which is the
  // situation under test.
  EXPECT_EXIT(
      {
        videosim::Install({Camera("Cam", 60)});
        Acquisition_State().deviceType = 6;
        Acquisition_State().configRead = 1;
        if (Acquisition_InitializeDevice() != 1) std::_Exit(3);
        Acquisition_StartLiveVideo();
        if (Acquisition_IsLiveVideoOn() != 1) std::_Exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Acquisition, AveragingShowsTheMeanOfTheNewestFrames) {
  videosim::Install({Camera("Cam")});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.averagingOn = 1;
  // With a count of 2 the mean covers the newest two frames, which gives a single value between
  // two steady pictures: (100 + 200) / 2 = 150.
  c.averagingCount = 2;
  c.refreshPeriod = 0.1f;
  // Every image the worker shows, as its grey at (5, 5), repeats collapsed:
  // the mean of the old frame and the new one lasts a single pass, which a
  // look at the screen from a busy machine can miss.
  struct Shown {
    // The observer writes the list from the live video worker while the test thread polls it, so
    // both take this lock.
    std::mutex lock;
    std::vector<int> greys;
    int Last() {
      std::lock_guard<std::mutex> hold(lock);
      // -1 stands for nothing shown yet and can't be mistaken for a grey value, which is 0 or
      // more.
      return greys.empty() ? -1 : greys.back();
    }
  };
  // The observer holds its own share of the record, so the record outlives this function if an
  // ASSERT returns early while the observer is still set.
  auto shown = std::make_shared<Shown>();
  Acquisition_SetShownFrameObserverForTest([shown](ImageBuffer* image) {
    int status = 0;
    const RgbColor c = NXR_GetPixelColor(image, NXR_POINT_2Di{5, 5}, &status);
    std::lock_guard<std::mutex> hold(shown->lock);
    const int grey = status == 0 ? c.R : -1;
    // Only changes are recorded: passes showing 100, 100, 150, 200, 200 leave 100, 150, 200 in the
    // list.
    if (shown->greys.empty() || shown->greys.back() != grey) shown->greys.push_back(grey);
  });
  Acquisition_StartLiveVideo();
  // Frames held long enough for several passes: the ring fills with the
  // newest one, so the mean settles on it, and right after a change it is the
  // mean of the old and the new, once.
  ASSERT_TRUE(videosim::PushFrame(0, GreyFrame(100)));
  // The second frame may be pushed only once the first has been shown. Otherwise 200 could replace
  // 100 before the worker took it, and there would be no step from one to the other.
  ASSERT_TRUE(plat::test::WaitFor([&] { return shown->Last() == 100; }, 60000, "the first frame"));
  ASSERT_TRUE(videosim::PushFrame(0, GreyFrame(200)));
  EXPECT_TRUE(plat::test::WaitFor([&] { return shown->Last() == 200; }, 60000, "the second frame"));
  Acquisition_StopLiveVideo();
  Acquisition_SetShownFrameObserverForTest(nullptr);
  // No lock is needed any more: live video has been stopped and the observer removed, so nothing
  // else writes the list.
  const std::vector<int>& greys = shown->greys;
  // The worker may have shown other images before the first pushed frame arrived, so the
  // comparison starts at the first 100.
  const auto first = std::find(greys.begin(), greys.end(), 100);
  ASSERT_NE(first, greys.end());
  EXPECT_EQ(std::vector<int>(first, greys.end()), (std::vector<int>{100, 150, 200}))
      << "the mean of the two newest frames between the first and the second";
  EXPECT_EQ(GreyAt(5, 5), 200) << "the image shown at the stop";
}

TEST_F(Acquisition, TheGuardStopsLiveVideoForUserMessagesOnly) {
  struct Case {
    unsigned message;
    unsigned command;
    bool pageOpen, allowOutside;
    bool stops;
  };
  // Clicks, closing and ordinary commands stop live video, but command 9109 does not. Losing the
  // application's activation stops it unless outside use is allowed or the property page is open,
  // and being disabled stops it unless the page is open. Plain activation, focus changes and mouse
  // moves leave it running.
  const Case cases[] = {
      {plat::kWmLButtonDown, 0, false, false, true}, {plat::kWmClose, 0, false, false, true},
      {plat::kWmCommand, 9109, false, false, false}, {plat::kWmCommand, 405, false, false, true},
      {plat::kWmActivateApp, 0, false, false, true}, {plat::kWmActivateApp, 0, false, true, false},
      {plat::kWmActivateApp, 0, true, false, false}, {plat::kWmEnable, 0, true, false, false},
      {plat::kWmEnable, 0, false, false, true},      {plat::kWmActivate, 0, false, false, false},
      {plat::kWmKillFocus, 0, false, false, false},  {plat::kWmMouseMove, 0, false, false, false},
  };
  // Live video can be switched on without a device, so the guard is tested here with no camera
  // involved.
  Acquisition_State().deviceType = -1;
  for (const Case& c : cases) {
    Acquisition_StartLiveVideo();
    ASSERT_EQ(Acquisition_IsLiveVideoOn(), 1);
    Acquisition_State().propertyPageOpen = c.pageOpen ? 1 : 0;
    Acquisition_CaptureSettings().allowOutside = c.allowOutside ? 1 : 0;
    // The result is 0 even in the cases that stop live video: the message itself still goes on to
    // its usual handling.
    EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(c.message, c.command), 0);
    EXPECT_EQ(Acquisition_IsLiveVideoOn(), c.stops ? 0 : 1) << c.message << " " << c.command;
    Acquisition_State().propertyPageOpen = 0;
    // Called whether or not the guard has already stopped it, so that each case begins with live
    // video off.
    Acquisition_StopLiveVideo();
  }
  // The hold keeps it on whatever the message.
  Acquisition_StartLiveVideo();
  Acquisition_HoldLiveVideo();
  // The same click stopped live video in the first case of the table, so only the hold can account
  // for it staying on here.
  Acquisition_StopLiveVideoOnMessage(plat::kWmLButtonDown, 0);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);
  Acquisition_StopLiveVideo();
}

// Command > Live Video stops live video as well as starting it: with a key
// or from the keyboard's menu the guard stops it and ends the command; from
// the menu the mouse opened, the click on the menu bar stopped it and the
// command ends there. Any other input in between, or a click elsewhere on
// the frame, leaves the command to start it.
TEST_F(Acquisition, LiveVideoCommandStopsLiveVideo) {
  struct Input {
    // What low and high mean depends on the message: the hit-test code for a click on the frame,
    // the key code for a key, and for a command its identifier and the high word.
    unsigned message, low, high;
  };
  struct Case {
    const char* name;
    std::vector<Input> before;  // while live video runs
    // As in Win32, the high word is 1 for a command from an accelerator key and 0 for one from a
    // menu.
    unsigned high;              // the command's high word
    int consumed;               // the command ends in the guard
  };
  const Input menuBar{plat::kWmNcLButtonDown, static_cast<unsigned>(plat::kHtMenu), 0};
  const Input caption{plat::kWmNcLButtonDown, 2, 0};
  const Input key{plat::kWmKeyDown, plat::kVkEscape, 0};
  // In the mouse's menu case the click on the menu bar has already stopped live video, and the
  // guard remembers it, so the command with high word 0 is consumed instead of starting it again.
  // An accelerator or a key in between breaks that link, and a title bar click never makes it, so
  // those commands return 0 and go on.
  const Case cases[] = {
      {"key", {}, 1, 1},
      {"keyboard's menu", {}, 0, 1},
      {"mouse's menu", {menuBar}, 0, 1},
      {"menu closed, then the key", {menuBar}, 1, 0},
      {"menu closed, a key, then the menu", {menuBar, key}, 0, 0},
      {"title bar", {caption}, 0, 0},
  };
  Acquisition_State().deviceType = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Acquisition_StartLiveVideo();
    ASSERT_EQ(Acquisition_IsLiveVideoOn(), 1);
    for (const Input& i : c.before) Acquisition_StopLiveVideoOnMessage(i.message, i.low, i.high);
    EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(plat::kWmCommand, kCmdLiveVideo, c.high), c.consumed);
    // Off in every case, including those that return 0: the earlier input stopped it, and the
    // guard only lets the command through. Starting again would be the job of the command's
    // handler, which this test does not call.
    EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  }
  // With live video off, the command goes on to start it.
  EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(plat::kWmCommand, kCmdLiveVideo, 1), 0);
}

TEST_F(Acquisition, StartingWhileAProgramRunsDoesNothing) {
  Acquisition_State().deviceType = -1;
  // A known line in the status box shows that nothing was posted: a start that went through would
  // have replaced it with "Live video ON".
  StatusBox_PostMessage("before");
  Session_SetRunState(kRunRunning);
  Acquisition_StartLiveVideo();
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "before");
}

TEST_F(Acquisition, FailedGrabIsReportedWithItsCode) {
  videosim::Device device = Camera("Cam");
  // Only running the stream fails. The device still opens, so initialising returns 1 and the error
  // first appears at the grab.
  device.runFails = true;
  videosim::Install({device});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  Acquisition_GrabSingleImage(main, 1);
  std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this checks the prefix and
  // leaves the code after it open.
  EXPECT_EQ(boxes[0].text.rfind("Error grabbing single image. code:", 0), 0u) << boxes[0].text;
}

// After an image file was opened (an image of the camera's size that no
// frame looks like), each grab shows a frame of the camera: the single grab
// waits for the first frame of the stream it starts.
TEST_F(Acquisition, GrabSingleImageReplacesAnOpenedImageWithAFrame) {
  videosim::Install({Camera("Cam", 30)});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  // Each round puts a new pattern in place first, so a grab that did nothing would be noticed in
  // the second and third rounds too, and not hidden by the frame of the round before.
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    App_ReplaceCurrentImage(qntest::Pattern(640, 480, attempt));
    Acquisition_GrabSingleImage(main, 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
    int status = 0;
    std::vector<std::uint8_t> pixels(640 * 480 * 3);
    ASSERT_EQ(NXR_GetImageData(App_CurrentImage(), pixels.data(), 640, 480), 0);
    // The simulated frames are one flat grey, so every byte equals the first. The opened pattern
    // varies from pixel to pixel and would fail this.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [&](std::uint8_t v) { return v == pixels[0]; }))
        << "the opened image is still shown, not a frame";
    EXPECT_EQ(NXR_GetImageWidth(App_CurrentImage(), &status), 640);
  }
}

// A camera that delivers no frame: the grab says so instead of keeping the
// image as if it had grabbed.
TEST_F(Acquisition, AGrabWithoutAFrameIsReported) {
  videosim::Install({Camera("Cam")});  // frames only when a test pushes one
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  Acquisition_GrabSingleImage(main, 1);
  std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error grabbing single image. code:810");
  // The grab starts the stream itself, so it must also stop it on the path where no frame came.
  EXPECT_EQ(videosim::Log(0).back(), "stop") << "the camera was left running";
}

// Both steps go by position from the menu bar, so this finds the submenu only while the Camera
// menu still has its select entry. Acquisition_BuildCameraMenu takes that entry out when there is
// one camera.
plat::Menu* SelectCameraMenu(plat::Window* main) {
  return plat::GetSubMenu(plat::GetSubMenu(plat::GetMenu(main), kCameraMenu), kSelectCameraPosition);
}

TEST_F(Acquisition, CameraMenuFollowsTheCameraCount) {
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 7;
  s.cameraCount = 3;
  Acquisition_BuildCameraMenu();
  plat::Menu* cameras = SelectCameraMenu(main);
  ASSERT_NE(cameras, nullptr);
  ASSERT_EQ(plat::GetMenuItemCount(cameras), 3);
  // Identifiers run on from kCmdFirstCamera in camera order, so the camera's index is the
  // identifier less that base. Labels count from 1: index 2 reads "Camera #3".
  for (int i = 0; i < 3; ++i) EXPECT_EQ(plat::GetMenuItemId(cameras, i), kCmdFirstCamera + i);
  EXPECT_EQ(plat::GetMenuString(cameras, kCmdFirstCamera + 2, plat::kMfByCommand), "Camera #3");
  EXPECT_TRUE(plat::GetMenuState(cameras, kCmdFirstCamera, plat::kMfByCommand) & plat::kMfChecked);

  Acquisition_SelectCamera(1);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Camera #2 selected.");
  EXPECT_EQ(Acquisition_GetCurrentCamera(), 1);
  // The check mark moves instead of adding up: the new camera gains it and the first one loses it.
  EXPECT_TRUE(plat::GetMenuState(cameras, kCmdFirstCamera + 1, plat::kMfByCommand) & plat::kMfChecked);
  EXPECT_FALSE(plat::GetMenuState(cameras, kCmdFirstCamera, plat::kMfByCommand) & plat::kMfChecked);

  // PIXCI has no device pages.
  Acquisition_UpdateCaptureDeviceMenus(7);
  plat::Menu* bar = plat::GetMenu(main);
  EXPECT_TRUE(plat::GetMenuState(bar, kCmdDeviceProperties, plat::kMfByCommand) & plat::kMfGrayed);
  EXPECT_TRUE(plat::GetMenuState(bar, kCmdDeviceFormat, plat::kMfByCommand) & plat::kMfGrayed);

  // Another type has no cameras to select.
  s.deviceType = 5;
  // The camera count is still 3, so the refusal with code 105 comes from the device type alone.
  EXPECT_EQ(Acquisition_SelectCamera(0), 105);
}

TEST_F(Acquisition, OneCameraHasNoSelectCameraMenu) {
  Acquisition_State().deviceType = 6;
  plat::Menu* cameraMenu = plat::GetSubMenu(plat::GetMenu(main), kCameraMenu);
  // Counted before the build, because the build is what removes the entry.
  const int before = plat::GetMenuItemCount(cameraMenu);
  Acquisition_BuildCameraMenu();
  EXPECT_EQ(plat::GetMenuItemCount(cameraMenu), before - 1);
  EXPECT_EQ(plat::GetMenuItemId(cameraMenu, 0), kCmdDeviceProperties);
}

TEST_F(Acquisition, CrossbarMenuListsAtMostSevenInputs) {
  videosim::Device card = Camera("Card");
  videosim::Crossbar xbar;
  // Nine inputs are two more than the menu lists, so the limit of seven takes effect.
  for (int i = 0; i < 9; ++i) xbar.inputs.push_back({nxrcap::kConnVideoComposite, -1});
  xbar.outputs = {{nxrcap::kConnVideoDecoder, -1}};
  card.crossbars = {xbar};
  card.analogInputCrossbar = 0;
  videosim::Install({card});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  s.slots[0].crossbarInput = 2;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  EXPECT_EQ(videosim::RoutedInput(0, 0, 0), 2) << "the recorded input is selected at start-up";
  Acquisition_UpdateCaptureDeviceMenus(6);
  // The state counts all the card's inputs, while the menu below stops at seven. Code that walks
  // the menu items must not take its bound from this field.
  EXPECT_EQ(s.crossbarInputsListed, 9);
  plat::Menu* crossbar = plat::GetSubMenu(plat::GetSubMenu(plat::GetMenu(main), kCameraMenu), kCrossbarPosition);
  ASSERT_NE(crossbar, nullptr);
  ASSERT_EQ(plat::GetMenuItemCount(crossbar), 7);
  EXPECT_EQ(plat::GetMenuItemId(crossbar, 6), kCmdFirstCrossbarInput + 6);
  EXPECT_TRUE(plat::GetMenuState(crossbar, kCmdFirstCrossbarInput + 2, plat::kMfByCommand) & plat::kMfChecked);

  Acquisition_CheckCrossbarInputMenuItem(4);
  // A successful switch returns 0 and has two effects, checked below: the slot records the input,
  // and the card's routing changes to it.
  EXPECT_EQ(Acquisition_SetCrossbarInput(main, 6, 4), 0);
  EXPECT_EQ(s.slots[0].crossbarInput, 4);
  EXPECT_EQ(videosim::RoutedInput(0, 0, 0), 4);
}

TEST_F(Acquisition, HardwareDialogNamesTheDevice) {
  struct Case {
    int type;
    const char* name;
    const char* device;
  };
  videosim::Install({Camera("Bench camera")});
  for (const Case& c : {Case{-1, "None", " - - - "}, Case{6, "DirectX video capture device", "Bench camera"}}) {
    // Each round starts from a clean state and ends with a shut-down, so nothing of the first
    // device type reaches the second.
    ResetState();
    Acquisition_State().deviceType = c.type;
    Acquisition_State().configRead = 1;
    ASSERT_EQ(Acquisition_InitializeDevice(), 1);
    // Declared inside the loop, so the strings are empty again each round and a dialog that failed
    // to open could not pass on the texts of the round before.
    std::string name, device, clock, instructions;
    plat::test::OnDialog(kHardwareInfoDialog, [&](plat::Window* dialog) {
      name = plat::test::Text(plat::test::Control(dialog, kHardwareName));
      device = plat::test::Text(plat::test::Control(dialog, kHardwareDeviceName));
      clock = plat::test::Text(plat::test::Control(dialog, kHardwarePixelClock));
      instructions = plat::test::Text(plat::test::Control(dialog, kHardwareInstructionSet));
      plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    });
    Acquisition_ShowHardwareInfoDialog();
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(device, c.device);
    EXPECT_EQ(clock, " - - -  (MHz)");
    // The kernels' instruction set, as the image library chose it.
    EXPECT_EQ(instructions, NXR_GetInstructionSetInUse());
    EXPECT_TRUE(instructions == "AVX-512" || instructions == "AVX2" || instructions == "portable") << instructions;
    ShutDown();
  }
}

TEST_F(Acquisition, CameraCountDialogRefusesOutOfRangeCounts) {
  Acquisition_State().deviceType = 6;
  plat::test::Answer("messagebox", plat::kIdOk);
  // Both dialogs open inside Acquisition_ReadVideoConfig, one after the other, so their handlers
  // are registered before it is called.
  plat::test::OnDialog(kVideoAcquisitionDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, 106));
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(dialog, kStandardNtsc)));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  plat::test::OnDialog(kCameraCountDialog, [](plat::Window* dialog) {
    plat::Window* edit = plat::test::Control(dialog, kCameraCountEdit);
    // 0 is below the range, so OK brings up the message box and leaves the dialog open for another
    // try.
    plat::test::Type(edit, "0");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    EXPECT_TRUE(plat::IsWindow(dialog));
    plat::test::Type(edit, "9");
    // 9 is the upper limit, so the up arrow leaves it alone and the down arrow gives 8, which OK
    // then accepts and stores.
    plat::test::UpDown(plat::test::Control(dialog, kCameraCountSpin), true);
    EXPECT_EQ(plat::test::Text(edit), "9");
    plat::test::UpDown(plat::test::Control(dialog, kCameraCountSpin), false);
    EXPECT_EQ(plat::test::Text(edit), "8");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  EXPECT_EQ(Acquisition_ReadVideoConfig(), 1);
  EXPECT_EQ(Acquisition_State().deviceType, 6);
  EXPECT_EQ(Acquisition_State().cameraCount, 8);
  std::vector<plat::ScriptedRequest> boxes = Boxes();
  // The one box belongs to the typed 0. Stopping at the limit with the arrows is silent.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Invalid number of cameras.\nThe number of cameras must be between 1 and 9, inclusively");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_FALSE(fs::exists(root / "qnZozuza.cfg")) << "DirectShow writes it once its cameras are chosen";
}

// A configuration name that reaches no regular file (a pipe, a folder, a
// link out of the root folder to a device) is refused at once and named
// before the settings are asked again; a configuration written next
// replaces such a link.
TEST_F(Acquisition, AVideoConfigurationThatCannotBeReadIsRefusedAtOnceAndNamed) {
  const fs::path file = root / "qnZozuza.cfg";
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    SCOPED_TRACE(qntest::HostileName(kind));
    ASSERT_TRUE(qntest::MakeHostile(file, kind));
    plat::test::Answer("messagebox", 1);
    bool asked = false;
    plat::test::OnDialog(kVideoAcquisitionDialog, [&](plat::Window* dialog) {
      asked = true;
      plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
    });
    // The requests add up over the rounds, so the check is for exactly one more than before.
    const size_t before = Boxes().size();
    // Set up before the read, because opening a pipe that has no writer can block for good. The
    // guard notices that case, and Blocked() reports it afterwards.
    qntest::PipeBlockGuard guard(file.string());
    EXPECT_EQ(Acquisition_ReadVideoConfig(), 0);
    EXPECT_FALSE(guard.Blocked()) << "waited on the pipe";
    EXPECT_TRUE(asked);
    const std::vector<plat::ScriptedRequest> boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    // The comparison covers just the line that names the file. What follows depends on the kind of
    // obstacle.
    const std::string head = "Error reading video signal format from file \"" + file.string() + "\"\n";
    EXPECT_EQ(boxes.back().text.substr(0, head.size()), head);
    EXPECT_EQ(boxes.back().caption, "ERROR!");
    // The obstacle may be a folder, and the name has to be free before the next kind is made.
    fs::remove_all(file);
  }
  ASSERT_TRUE(qntest::MakeHostile(file, qntest::Hostile::kDevZeroLink));
  const size_t before = Boxes().size();
  Acquisition_WriteVideoConfig(nullptr);
  EXPECT_EQ(Boxes().size(), before);
  // symlink_status looks at the name itself and not at what a link points to, so this passes only
  // if the link was replaced by a real file. Writing through the link would have left it in place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

TEST_F(Acquisition, CancelEndsTheConfiguration) {
  plat::test::OnDialog(kVideoAcquisitionDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  // 0 means that no configuration was obtained, where a completed dialog gives 1.
  EXPECT_EQ(Acquisition_ReadVideoConfig(), 0);
}

TEST_F(Acquisition, SmartCameraDialogKeepsValuesInRangeAndStartsLiveVideo) {
  Acquisition_State().deviceType = kTypeSmartSX1;
  // Default settings give a known start, with a gamma choice that does not use the threshold.
  Acquisition_CaptureSettings().smart[0] = SmartCameraSettings{};
  bool thresholdBefore = true, thresholdAfter = false;
  std::string gainShown;
  plat::test::OnDialog(kSmartSX1Dialog, [&](plat::Window* dialog) {
    const SmartCameraIds& ids = kSmartSX1Ids;
    plat::Window* gain = plat::test::Control(dialog, ids.gain);
    plat::test::Type(gain, "25");  // out of range: ignored
    plat::test::Type(gain, "18");
    // 18 is the highest gain, so the up arrow must leave the text at 18.
    plat::test::UpDown(plat::test::Control(dialog, ids.gainSpin), true);
    gainShown = plat::test::Text(gain);
    thresholdBefore = plat::test::IsEnabled(plat::test::Control(dialog, ids.threshold));
    // Choice 4 is the binarization curve. Selecting it enables the threshold field at once, while
    // the dialog is still open.
    plat::test::Select(plat::test::Control(dialog, ids.gamma), 4);
    thresholdAfter = plat::test::IsEnabled(plat::test::Control(dialog, ids.threshold));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Acquisition_ShowCaptureSettingsDialog(kTypeSmartSX1, nullptr, main);
  EXPECT_EQ(gainShown, "18");
  EXPECT_FALSE(thresholdBefore);
  EXPECT_TRUE(thresholdAfter) << "binarization uses the threshold";
  EXPECT_EQ(Acquisition_CaptureSettings().smart[0].gain, 18);
  EXPECT_EQ(Acquisition_CaptureSettings().smart[0].gamma, 4);
  // The dialog does not start live video itself: it sends the main window the live video command,
  // which then takes the usual path.
  EXPECT_EQ(acqtest::MainCommands(), std::vector<unsigned>{kCmdLiveVideo}) << "live video asked for";
}

TEST_F(Acquisition, CaptureSettingsDialogRefusesAZeroPeriodAndStoresWhatOkReads) {
  Acquisition_State().deviceType = -1;
  Acquisition_CaptureSettings().refreshPeriod = 0.05f;
  plat::test::Answer("messagebox", plat::kIdOk);
  bool stayedOpen = false;
  plat::test::OnDialog(kCaptureSettingsDialog, [&](plat::Window* dialog) {
    // The stored 0.05 is shown with six decimals.
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kCsRefreshPeriod)), "0.050000");
    plat::test::Type(plat::test::Control(dialog, kCsRefreshPeriod), "0");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    // A zero period is refused with a message box, and the dialog must still exist for the second
    // attempt below.
    stayedOpen = plat::IsWindow(dialog);
    plat::test::Type(plat::test::Control(dialog, kCsRefreshPeriod), "0.2");
    plat::test::Click(plat::test::Control(dialog, kCsSharpeningOn));
    plat::test::Type(plat::test::Control(dialog, kCsSharpening), "300");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Acquisition_ShowCaptureSettingsDialog(-1, nullptr, main);
  EXPECT_TRUE(stayedOpen);
  std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Invald Live Video image capture refresh period value.");
  EXPECT_FLOAT_EQ(Acquisition_CaptureSettings().refreshPeriod, 0.2f);
  EXPECT_EQ(Acquisition_CaptureSettings().sharpeningOn, 1);
  // 300 was typed, but the stored value is limited to 255.
  EXPECT_FLOAT_EQ(Acquisition_CaptureSettings().sharpening, 255.0f);
  // Switched off again so that sharpening does not carry over into later frames filtered in this
  // process.
  Acquisition_CaptureSettings().sharpeningOn = 0;
}

TEST_F(Acquisition, PropertyPageRunsWithLiveVideoWhichStaysOnAfterwards) {
  videosim::Install({Camera("Cam", 60)});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  // The values are noted while the modal page is open and checked after it has closed, since the
  // call below returns only then.
  bool liveWhileOpen = false, pageFlag = false, keptOnDisable = false;
  plat::test::OnDialog("NXRDXVIDCAP_PROPERTIES", [&](plat::Window* dialog) {
    // The test never starts live video, so if it is on here, opening the page did it.
    liveWhileOpen = Acquisition_IsLiveVideoOn() == 1;
    pageFlag = Acquisition_IsPropertyPageOpen() == 1;
    // The modal page disables the main window; live video goes on.
    Acquisition_StopLiveVideoOnMessage(plat::kWmEnable, 0);
    keptOnDisable = Acquisition_IsLiveVideoOn() == 1;
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Acquisition_ShowDirectXPropertyPage(6);
  EXPECT_TRUE(liveWhileOpen);
  EXPECT_TRUE(pageFlag);
  EXPECT_TRUE(keptOnDisable);
  // Closing the page clears its flag but leaves live video on. From then on the guard treats a
  // disabled main window as a reason to stop again.
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);
  EXPECT_EQ(Acquisition_IsPropertyPageOpen(), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace app
