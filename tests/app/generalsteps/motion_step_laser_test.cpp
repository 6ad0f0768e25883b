// The Motion Control step's LASER auto-focus: a program run whose camera
// (the capture simulator's still scene) sees a bright spot, on a stage of
// type "None" whose go-tos a recording driver takes; then the settings
// dialog, whose preview finds the spot in the main image, and the
// simulator's still-scene reader.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "app/motion/recording_driver.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "display/display.h"
#include "display/image_view.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_laser.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/step_hooks.h"
#include "motion/move_workers.h"
#include "nxr/acquisition.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_reset.h"
#include "videosim.h"

namespace app {
namespace {

namespace t = plat::test;
// WaitFor polls for an event, so this bound costs time only when something has gone wrong. The
// delays of 600000 ms armed further down are ten times as long, so a step that honoured one would
// overrun it.
constexpr int kDeadlineMs = 60000;
constexpr float kPixel = 5e-6f;     // metres per pixel
// 12 pixels x 5e-6 m x 1000 = 0.06 mm, the shift that each case of the movement test commands with
// one sign or the other.
constexpr float kTwelvePixelsMm = 12 * kPixel * 1000.0f;
constexpr const char* kNotFound = "LASER Auto-Focus error: LASER pattern not found.";

// A 24-bit BMP of w x h, black but for a white disc of radius 6 centred on
// (cx, cy) (y up from the bottom row); no disc when cx is negative.
std::vector<std::uint8_t> SpotBitmap(int w, int h, int cx, int cy) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 640 gives 1920 and a width of 20
  // gives 60, both without padding.
  const int stride = (w * 3 + 3) & ~3;
  // The zero fill does real work: it makes the picture black and leaves every header field not
  // written below at 0, which for the compression field means plain pixels.
  std::vector<std::uint8_t> b(54 + static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
  auto put32 = [&](size_t at, std::uint32_t v) {
    // Low byte first, as BMP headers require, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header, 54 bytes in all.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  b[26] = 1, b[28] = 24;
  // The height written above is positive, so row 0 of the file is the bottom row and y needs no
  // flipping. 36 is the radius squared; a disc near an edge is clipped because only pixels inside
  // the picture are visited.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (cx >= 0 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 36)
        std::fill_n(b.begin() + 54 + y * stride + 3 * x, 3, 255);
  return b;
}

// Written aside and renamed over, as the simulator asks.
void WriteBitmap(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string aside = path + ".new";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the rename. A named stream could still hold unwritten bytes when the new file
  // takes the old one's place.
  std::ofstream(aside, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  std::filesystem::rename(aside, path);
}

// Fixture for a one-step program whose step is the LASER auto-focus on axis 3. SetUp saves the
// global units and calibration, writes the scene and only then starts the camera; TearDown puts
// the globals back. Tests change the step through Laser() and Store() and the scene through
// Show().
class LaserAutoFocus : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    calibration = Calibration_GetCoefficients();
    Calibration_SetCoefficients({kPixel, kPixel});
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    // Axes 0, 1 and 2 stand at 1, 2 and 3 mm, so a target computed from the wrong axis shows in
    // its value.
    for (int a = 0; a < 3; ++a) MotionControl_StoreAxisPosition(a, 1.0f + static_cast<float>(a));
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    // Starting the camera writes its settings files into the program folder.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, folder), 1);
    scene = In("scene.bmp");
    // The file has to exist before StartCamera names it as the still scene. With no device running
    // yet, Show writes it and returns without waiting for frames.
    Show(300, 200);
    MakeProgram(1, kStepMotionControl);
    ProgTbx_ResetStepRecord(&Step(), 0);
    Step().kind = kStepMotionControl;
    StepMotionSettings& s = Step().settings.motion;
    s.motionSetting3 = kMotionLaserAutoFocus;
    s.motionSetting2 = 0;
    // The record is read, changed and written back whole, so the fields not named here, such as
    // the grayscale band, keep what the reset gave them.
    LaserAutoFocusSettings laser = ProgTbxStep_LaserSettings(s);
    // Axis numbers in the settings count from 1: 3 is index 2 in the driver's arrays and in the
    // position calls.
    laser.axisNumber = 3;
    // Left, top, right, bottom with y upwards, so the top is 479 and the bottom 0: the whole 640 x
    // 480 picture.
    laser.roi = {0, 479, 639, 0};
    laser.referenceFound = 1;
    laser.referenceCentroid = {288.0f, 200.0f};  // the spot 12 pixels right of it
    laser.captureDelayMs = 0;
    ProgTbxStep_WriteLaserSettings(laser, s);
    // A fatal assertion inside a helper leaves only that helper; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(StartCamera());
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed half way, when there may be no device to stop.
    if (Acquisition_IsDeviceInitialized()) {
      Acquisition_StopDeviceLiveVideo();
      Acquisition_ShutdownDevice(main);
    }
    for (int type : {6, 7, -1}) NXR_AcquisitionShutdownFramegrabber(type);
    Acquisition_State().initialised = 0;
    Acquisition_State().deviceType = 0;
    // A move still running calls into the driver, which is a member of this fixture. It must end
    // before the driver is detached and destroyed.
    plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, kDeadlineMs, "the move to end");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    Calibration_SetCoefficients(calibration);
    Units_SetUnits(linearUnit, angleUnit);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    GeneralStepTest::TearDown();
  }

  // The simulated camera is installed before the device is initialised, so that initialisation
  // finds it. The closing wait means that a test's first grab already has a frame of the scene.
  void StartCamera() {
    videosim::Device camera = videosim::MakeDevice("Spot");
    camera.framesPerSecond = 60;
    camera.stillFile = scene;
    videosim::Install({camera});
    AcquisitionState& a = Acquisition_State();
    a.deviceType = 6;
    a.configRead = 1;
    a.cameraCount = 1;
    // The two calls report success differently: 1 for the initialisation, 0 for the start of live
    // video.
    ASSERT_EQ(Acquisition_InitializeDevice(), 1);
    ASSERT_EQ(Acquisition_StartDeviceLiveVideo(), 0);
    FramesOfTheScene();
  }
  // The scene with the spot at (x, y) (none for x < 0), from the next
  // frames on.
  void Show(int x, int y) {
    WriteBitmap(scene, SpotBitmap(640, 480, x, y));
    if (Acquisition_IsDeviceInitialized()) FramesOfTheScene();
  }
  static void FramesOfTheScene() {
    const std::uint64_t seen = videosim::FramesDelivered(0);
    // Three further frames rather than one, as a frame under way during the rename may still show
    // the old scene. With 10 delivered at the call, the wait ends at 13.
    t::WaitFor([&] { return videosim::FramesDelivered(0) >= seen + 3; }, kDeadlineMs, "frames of the new scene");
  }
  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[0]; }
  // Returns a copy: a change to it reaches the step only through Store.
  static LaserAutoFocusSettings Laser() { return ProgTbxStep_LaserSettings(Step().settings.motion); }
  static void Store(const LaserAutoFocusSettings& l) { ProgTbxStep_WriteLaserSettings(l, Step().settings.motion); }

  RecordingDriver driver;
  std::string scene;
  CalibrationCoefficients calibration{};
  int linearUnit = 0, angleUnit = 0;
};

// The target is the axis position minus the spot's shift from the reference, and Reverse flips the
// sign. Spot 300 against reference 288 is +12 pixels, so Forward goes to 3 - 0.06 = 2.94 mm and
// Reverse to 3.06. In the vertical case 200 - 212 = -12 pixels, so Forward goes to 3.06.
TEST_F(LaserAutoFocus, TheAxisMovesByTheSpotsShiftFromItsReference) {
  struct Case {
    const char* name;
    int vertical, reverse;
    NXR_POINT_2Df reference;
    float move;  // mm
  } const cases[] = {
      {"spot 12 px right, Forward", 0, 0, {288.0f, 200.0f}, -kTwelvePixelsMm},
      {"spot 12 px right, Reverse", 0, 1, {288.0f, 200.0f}, kTwelvePixelsMm},
      {"spot 12 px below, vertical", 1, 0, {300.0f, 212.0f}, kTwelvePixelsMm},
  };
  for (const Case& c : cases) {
    LaserAutoFocusSettings laser = Laser();
    // All three varied fields are written in each pass, since Laser() returns what the previous
    // case stored.
    laser.useVerticalPosition = c.vertical;
    laser.reversePolarity = c.reverse;
    laser.referenceCentroid = c.reference;
    Store(laser);
    // Recorded moves are dropped and the axis put back at 3 mm, so that each case counts one move
    // and starts from the same place whatever the case before it did.
    driver.Forget();
    MotionControl_StoreAxisPosition(2, 3.0f);
    EXPECT_EQ(RunForBoxes(), std::vector<std::string>{}) << c.name;
    const std::vector<GoToCall> moves = driver.GoTos();
    ASSERT_EQ(moves.size(), 1u) << c.name;
    EXPECT_EQ(moves[0].moveFlags[0], 0) << c.name;
    EXPECT_EQ(moves[0].moveFlags[1], 0) << c.name;
    EXPECT_EQ(moves[0].moveFlags[2], 1) << c.name;
    EXPECT_NEAR(moves[0].targets[2], 3.0f + c.move, 1e-4) << c.name;
    EXPECT_EQ(moves[0].velocities[2], MotionControl_ActiveAxisSettings(2).velocity) << c.name;
  }
}

TEST_F(LaserAutoFocus, NoSpotNoReferenceOrNoSuchAxisMovesNothing) {
  LaserAutoFocusSettings laser = Laser();
  // Were the step to wait and grab again, its run would outlast the test.
  laser.captureDelayMs = 600000;
  // The pause after a move is armed too, at ten minutes, so a step that paused despite having
  // moved nothing would also be noticed.
  Step().settings.motion.motionSetting1 = 1;
  Step().settings.motion.motionSetting2 = 1;
  Step().settings.motion.motionDelayMs = 600000;
  Store(laser);
  Show(-1, 0);
  EXPECT_EQ(RunForBoxes(), std::vector<std::string>{kNotFound});

  // The spot is back, so the missing reference alone must cause the refusal. It is reported with
  // the same text as a missing pattern.
  Show(300, 200);
  laser.referenceFound = 0;
  laser.referenceCentroid = {0.0f, 0.0f};
  Store(laser);
  EXPECT_EQ(RunForBoxes(), std::vector<std::string>{kNotFound}) << "a reference never taken";

  // Only the centroid is restored; referenceFound is still 0. With three axes in use, number 4
  // must be reported as the axis error and not as a missing pattern.
  laser.referenceCentroid = {288.0f, 200.0f};
  laser.axisNumber = 4;
  Store(laser);
  EXPECT_EQ(RunForBoxes(), std::vector<std::string>{"LASER Auto-Focus error: the axis to move is not in use."});
  // The driver was not told to forget between the runs, so this covers all three.
  EXPECT_TRUE(driver.GoTos().empty());
}

// ---- the settings dialog -------------------------------------------------------

std::string Text(plat::Window* d, int id) { return t::Text(t::Control(d, id)); }
void Press(plat::Window* d, int id) { t::Click(t::Control(d, id)); }
void Type(plat::Window* d, int id, const std::string& text) { t::Type(t::Control(d, id), text); }
void Arrow(plat::Window* d, int spin, bool up) { t::UpDown(t::Control(d, spin), up); }

// Adds what the dialog needs: axis letters, a main image for the preview, and Open, which runs a
// script against the dialog and returns the dialog's result.
class LaserAutoFocusDialog : public LaserAutoFocus {
 protected:
  void SetUp() override {
    LaserAutoFocus::SetUp();
    // The string has twenty letters, one per axis; a larger kMaxAxes would need a longer string.
    for (int a = 0; a < kMaxAxes; ++a) MotionControl_AxisRecord(a).name = "XYZABCDEFGHIJKLMNOPQ"[a];
  }
  // The main image: the scene with the spot at (x, y), none for x < 0.
  void MainImage(int x, int y) {
    const std::string path = In("main.bmp");
    WriteBitmap(path, SpotBitmap(640, 480, x, y));
    int status = 0;
    App_ReplaceCurrentImage(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
    ASSERT_EQ(status, 0);
    // The old layout is dropped first, so the view is laid out afresh for the image just put in.
    Display_ForgetLayout();
    Display_LayoutImageViewIn(1300, 1000, 1, 1);  // the display buffer the previews draw into
  }
  int Open(std::function<void(plat::Window*)> script) {
    // The script is registered before the dialog is shown, because the call below returns only
    // once the dialog has closed. A script must therefore end by closing it; OK gives 1.
    t::OnDialog(kLaserAutoFocusDialog, std::move(script));
    return ProgTbxStep_ShowLaserAutoFocusSettings(main);
  }
};

TEST_F(LaserAutoFocusDialog, OkTakesTheSpotThePreviewFoundAsTheReference) {
  // The spot is away from the stored reference of (288, 200), so the values checked below can only
  // come from the preview.
  ASSERT_NO_FATAL_FAILURE(MainImage(320, 100));
  EXPECT_EQ(Open([](plat::Window* d) {
              EXPECT_EQ(ProgTbxStep_IsLaserAutoFocusDialogOpen(), 1);
              NXR_POINT_2Df at{};
              EXPECT_EQ(ProgTbxStep_LaserPreviewFound(&at), 1) << "the preview runs as the dialog opens";
              Press(d, plat::kIdOk);
            }),
            1);
  EXPECT_EQ(ProgTbxStep_IsLaserAutoFocusDialogOpen(), 0);
  EXPECT_EQ(Laser().referenceFound, 1);
  EXPECT_NEAR(Laser().referenceCentroid.x, 320.0f, 0.01f);
  EXPECT_NEAR(Laser().referenceCentroid.y, 100.0f, 0.01f);

  // Nothing found now: OK keeps the centroid the preview last found.
  ASSERT_NO_FATAL_FAILURE(MainImage(-1, 0));
  EXPECT_EQ(Open([](plat::Window* d) { Press(d, plat::kIdOk); }), 1);
  EXPECT_EQ(Laser().referenceFound, 0);
  EXPECT_NEAR(Laser().referenceCentroid.x, 320.0f, 0.01f);
  EXPECT_NEAR(Laser().referenceCentroid.y, 100.0f, 0.01f);
}

TEST_F(LaserAutoFocusDialog, TheGrayscaleBandIsPutInOrderAndRefusedOutOfRange) {
  EXPECT_EQ(Open([](plat::Window* d) {
              EXPECT_EQ(Text(d, kLafMin), "200");
              EXPECT_EQ(Text(d, kLafMax), "255");
              Type(d, kLafMax, "300");
              // The answer is queued before OK is pressed, since the error box appears during the
              // press.
              t::Answer("messagebox", 1);
              Press(d, plat::kIdOk);
              EXPECT_NE(plat::GetDlgItem(d, kLafMin), nullptr) << "the dialog stays open";
              // Both values are in range but reversed. OK accepts them and stores 100 as the
              // minimum and 250 as the maximum.
              Type(d, kLafMin, "250");
              Type(d, kLafMax, "100");
              Press(d, plat::kIdOk);
            }),
            1);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "The grayscale values are out of range.");
  EXPECT_EQ(Boxes().back().caption, "ERROR!");
  EXPECT_FLOAT_EQ(Laser().grayMin, 100.0f);
  EXPECT_FLOAT_EQ(Laser().grayMax, 250.0f);
}

TEST_F(LaserAutoFocusDialog, ArrowsStayWithinTheAxesAndTheImage) {
  LaserAutoFocusSettings laser = Laser();
  laser.axisNumber = 2;
  Store(laser);
  EXPECT_EQ(Open([](plat::Window* d) {
              EXPECT_EQ(Text(d, kLafAxisLetter), "Y");
              // From axis 2 the first arrow reaches 3 and the second has to leave it there.
              Arrow(d, kLafAxisSpin, true);
              Arrow(d, kLafAxisSpin, true);
              EXPECT_EQ(Text(d, kLafAxis), "3") << "three axes in use";
              EXPECT_EQ(Text(d, kLafAxisLetter), "Z");
              Arrow(d, kLafMaxSpin, true);
              EXPECT_EQ(Text(d, kLafMax), "255");
              // The side controls are not numbered like the stored region: offset 1 is the right
              // side and 2 the bottom, while in roi the right is index 2 and the bottom index 3.
              Arrow(d, kLafSideSpin + 1, true);  // right, at 639 already
              EXPECT_EQ(Text(d, kLafSide + 1), "639");
              Arrow(d, kLafSideSpin + 2, false);  // bottom, at 0 already
              EXPECT_EQ(Text(d, kLafSide + 2), "0");
              Arrow(d, kLafSideSpin + 0, true);
              EXPECT_EQ(Text(d, kLafSide + 0), "1");
              Press(d, kLafReverse);
              // This press switches Display result off, which both disables the delay field and is
              // stored as 0.
              Press(d, kLafDisplayResult);
              EXPECT_FALSE(t::IsEnabled(t::Control(d, kLafDelay))) << "the delay follows Display result";
              Press(d, plat::kIdOk);
            }),
            1);
  EXPECT_EQ(Laser().axisNumber, 3);
  EXPECT_EQ(Laser().roi[0], 1);
  EXPECT_EQ(Laser().reversePolarity, 1);
  EXPECT_EQ(Laser().displayResult, 0);
}

TEST_F(LaserAutoFocusDialog, TheRoiDrawnOnTheImageIsStoredInOrderAndBoundsTheSearch) {
  ASSERT_NO_FATAL_FAILURE(MainImage(320, 100));
  // Hands the mouse hook a message as the main window would. It returns 1 when the drawing used
  // the message and 0 when it did not.
  auto hook = [this](unsigned message, int x, int y) {
    return ProgTbxStep_LaserAutoFocusMouseHook(main, message, 0, plat::PackPoint(x, y));
  };
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The expected corners come from the display's own mapping of the same two clicks, so the test
  // does not depend on the zoom of the view.
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(300, 400), &x1, &y1);
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(100, 100), &x2, &y2);
  // These check the test's own setup. The clicks must arrive in reversed order for the sorting to
  // matter, and the disc, whose left edge is 320 - 6 = 314 and lower edge 100 - 6 = 94, must lie
  // beyond the region's right or top side.
  ASSERT_GT(x1, x2);
  ASSERT_GT(y2, y1) << "the second click is above the first";
  ASSERT_TRUE(x1 < 314 || y2 < 94) << "the region leaves the spot out";
  EXPECT_EQ(Open([&](plat::Window* d) {
              EXPECT_EQ(hook(plat::kWmLButtonDown, 300, 400), 0) << "a click before Set";
              Press(d, kLafSet);
              // While the region is being drawn, OK and the side fields are locked; the second
              // click frees OK again.
              EXPECT_FALSE(t::IsEnabled(t::Control(d, plat::kIdOk)));
              EXPECT_FALSE(t::IsEnabled(t::Control(d, kLafSide + 0)));
              EXPECT_EQ(hook(plat::kWmLButtonDown, 300, 400), 1);
              EXPECT_EQ(hook(plat::kWmMouseMove, 200, 200), 1);
              EXPECT_EQ(hook(plat::kWmLButtonDown, 100, 100), 1);
              EXPECT_TRUE(t::IsEnabled(t::Control(d, plat::kIdOk)));
              EXPECT_EQ(hook(plat::kWmLButtonDown, 50, 50), 0) << "the drawing ended";
              EXPECT_EQ(Text(d, kLafSide + 0), std::to_string(static_cast<int>(x2)));
              // The refresh comes before the question, so the answer is for the new region and not
              // for the one the dialog opened with.
              Display_RefreshImage();
              EXPECT_EQ(ProgTbxStep_LaserPreviewFound(nullptr), 0) << "the spot lies outside the region";
              Press(d, plat::kIdOk);
            }),
            1);
  const std::array<int32_t, 4> roi = Laser().roi;  // left, top, right, bottom
  // The second click was further left and higher, so it supplies left and top, and the first
  // supplies right and bottom. Fractions are cut off, not rounded.
  EXPECT_EQ(roi[0], static_cast<int>(x2));
  EXPECT_EQ(roi[1], static_cast<int>(y2));
  EXPECT_EQ(roi[2], static_cast<int>(x1));
  EXPECT_EQ(roi[3], static_cast<int>(y1));
}

// ---- the simulator's still scene ---------------------------------------------------

TEST(LaserStillScene, ABitmapBecomesTheFrameAndAnythingElseIsRefused) {
  const std::vector<std::uint8_t> bmp = SpotBitmap(20, 10, 5, 3);
  const std::optional<videosim::StillPicture> picture = videosim::ReadStillBitmap(bmp.data(), bmp.size());
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 20);
  EXPECT_EQ(picture->height, 10);
  // A wider frame keeps the picture at its bottom-left corner, black beyond.
  const std::vector<std::uint8_t> frame = videosim::StillFrame(*picture, 32, 12);
  // 32 pixels x 3 bytes is 96, already a multiple of 4. The spot's centre is then at byte 3 x 96 +
  // 3 x 5 = 303, and column 25 lies beyond the picture's 20 columns.
  const size_t stride = 96;
  EXPECT_EQ(frame.size(), stride * 12);
  EXPECT_EQ(frame[3 * stride + 3 * 5], 255) << "the spot's centre";
  EXPECT_EQ(frame[3 * stride + 3 * 25], 0);
  // Stored top-down, the same picture.
  std::vector<std::uint8_t> topDown = bmp;
  // In a BMP a negative height, here at offset 22, means that the rows are stored from the top
  // down.
  const std::uint32_t minus = static_cast<std::uint32_t>(-10);
  for (int i = 0; i < 4; ++i) topDown[22 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(minus >> (8 * i));
  const size_t rowBytes = 60;
  // Rows are copied in reverse, file row 9 to row 0 and so on, to match the negated height; both
  // readings must then yield identical rows.
  for (size_t r = 0; r < 10; ++r)
    std::copy_n(bmp.begin() + 54 + static_cast<std::ptrdiff_t>((9 - r) * rowBytes), rowBytes,
                topDown.begin() + 54 + static_cast<std::ptrdiff_t>(r * rowBytes));
  const std::optional<videosim::StillPicture> flipped = videosim::ReadStillBitmap(topDown.data(), topDown.size());
  ASSERT_TRUE(flipped.has_value());
  EXPECT_EQ(flipped->rows, picture->rows);

  // Each bad file differs from the accepted bitmap in one respect: a missing last byte, 8 bits per
  // pixel, or an enormous width.
  std::vector<std::uint8_t> shortFile(bmp.begin(), bmp.end() - 1);
  std::vector<std::uint8_t> eightBit = bmp;
  eightBit[28] = 8;
  std::vector<std::uint8_t> huge = bmp;
  // Byte 21 is the highest byte of the width, making it 0x7F000014, or 2130706452. Three bytes for
  // each pixel of such a row no longer fit in 32 bits, so the size check must not wrap round.
  huge[21] = 0x7F;  // a width of billions, declared
  for (const auto* bad : {&shortFile, &eightBit, &huge})
    EXPECT_FALSE(videosim::ReadStillBitmap(bad->data(), bad->size()).has_value());
}

}  // namespace
}  // namespace app
