// FlashPoint: the overlay over a window's client area, the readback of its
// 32-bit pixels into images, grabs from off-screen memory, the display stop
// and its failure, the format and the video signal.
#include <gtest/gtest.h>

#include "grabber32_fixture.h"
#include "platform/window.h"
#include "sim/flashpoint/flashpoint_sim.h"

namespace {

using namespace g32test;
namespace g32 = nxr::grabber32;

constexpr int kFlashPoint = 3;

// Fixture that reaches the simulator twice: the tests drive it through the public calls, and steer
// and inspect it through hooks taken from the same library. The hooks stay usable as long as
// library_ is held, which is until the end of TearDown.
class FlashPoint : public Grabber32 {
 protected:
  // Runs once before the first test of the suite. The window class has to exist before MakeWindow
  // names it.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "FlashPointTestClass";
    cls.proc = &plat::DefWindowProc;
    plat::RegisterClass(cls);
  }

  // An ASSERT that fails directly in here skips the test body but not TearDown, which is why
  // TearDown checks the hook, the window and the library before using them.
  void SetUp() override {
    Grabber32::SetUp();
    library_ = plat::LoadLibrary("FP3D32.DLL");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    BindFp("FpSimReset", &reset_);
    BindFp("FpSimNextFrame", &nextFrame_);
    BindFp("FpSimFrameNumber", &frameNumber_);
    BindFp("FpSimRefuse", &refuse_);
    BindFp("FpSimSetSignal", &setSignal_);
    BindFp("FpSimCallLog", &callLog_);
    BindFp("FpSimScreenPixel", &screenPixel_);
    BindFp("FpSimOverlay", &overlay_);
    reset_();
  }

  // The order matters. A refusal left by a test is lifted first, as it could make the stop or the
  // shutdown fail; live video ends before the family is shut down, and the window and the test's
  // own library handle go last.
  void TearDown() override {
    if (refuse_) refuse_("", 0);
    if (g32::State(kFlashPoint).live.load() == 1) {
      // The stop reads a last frame into its image and keeps the live flag if that fails, so the
      // image must have exactly the native size.
      nxrtest::Image image = nxrtest::MakeImage(NativeWidth(), NativeHeight());
      EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(image.get(), kFlashPoint), 0);
    }
    // Shutting down an unbound family answers 101, so tests that never bound it or already shut it
    // down are left out.
    if (g32::IsInitialized(kFlashPoint)) { EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kFlashPoint), 0); }
    if (window_) plat::DestroyWindow(window_);
    if (library_) plat::FreeLibrary(library_);
    Grabber32::TearDown();
  }

  // The procedure type is deduced from the member that receives the address, so each hook is cast
  // to its own declared type. The function must return void because ASSERT_NE returns from it.
  template <class Proc>
  void BindFp(const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(plat::GetProcAddress(library_, name));
    ASSERT_NE(*proc, nullptr) << name;
  }

  // Brings the family to the point where grabs and the display can start. Standard 0 gives 640 x
  // 480 and standard 1 gives 760 x 570.
  void ReadyFp(int standard) {
    ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kFlashPoint, 0, nullptr), 0);
    ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kFlashPoint, standard, 0, 0), 0);
  }

  static int NativeWidth() { return NXR_AcquisitionGetFramegrabberNativeImageWidth(kFlashPoint, nullptr); }
  static int NativeHeight() { return NXR_AcquisitionGetFramegrabberNativeImageHeight(kFlashPoint, nullptr); }

  // A top-level window whose client area is width x height.
  plat::Window* MakeWindow(int width, int height) {
    // The popup style adds no border or caption, so the size passed is the client size. TearDown
    // destroys only the window held in window_, so a test should call this once.
    window_ = plat::CreateWindowEx(0, "FlashPointTestClass", "Overlay", plat::kWsPopup | plat::kWsVisible, 30, 40,
                                   width, height, nullptr, 0, nullptr, nullptr);
    return window_;
  }

  std::string FpLog() { return callLog_(); }

  // Picture pixel (x, y) from the top holds frame n's pixel (fx, fy).
  static bool ShowsFrame(ImageBuffer* image, long n, int x, int y, int fx, int fy) {
    const std::vector<unsigned char> rgb = nxrtest::Pixels(image);
    // The pixels are packed three bytes each with the bottom row first, so y is turned round. In a
    // 640 x 480 picture (17, 250) lies at ((479 - 250) * 640 + 17) * 3 = 439731.
    const unsigned char* p = rgb.data() + (static_cast<size_t>(image->height - 1 - y) * image->width + x) * 3;
    return p[0] == fpsim::Red(n, fx, fy) && p[1] == fpsim::Green(n, fx, fy) && p[2] == fpsim::Blue(n, fx, fy);
  }

  plat::Library* library_ = nullptr;
  plat::Window* window_ = nullptr;
  FpSimResetProc reset_ = nullptr;
  FpSimNextFrameProc nextFrame_ = nullptr;
  FpSimFrameNumberProc frameNumber_ = nullptr;
  FpSimRefuseProc refuse_ = nullptr;
  FpSimSetSignalProc setSignal_ = nullptr;
  FpSimCallLogProc callLog_ = nullptr;
  FpSimScreenPixelProc screenPixel_ = nullptr;
  FpSimOverlayProc overlay_ = nullptr;
};

// Modes the family does not offer answer 105 even when it is bound and has a format. The pull
// answers 104 instead, because it looks for running live video.
TEST_F(FlashPoint, OnlyTheDisplayModeRuns) {
  EXPECT_EQ(g32::FindFamily(kFlashPoint)->procedures, 12);
  EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(nullptr, {0, 0}, kFlashPoint), 101);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(nullptr, kFlashPoint), 104);
  ReadyFp(0);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kFlashPoint), 105);
  EXPECT_EQ(NXR_AcquisitionStartCaptureLiveVideo(image.get(), kFlashPoint), 105);
  EXPECT_EQ(NXR_AcquisitionStartCaptureAndDisplayLiveVideo(nullptr, image.get(), {0, 0}, kFlashPoint), 105);
  EXPECT_EQ(NXR_AcquisitionStopCaptureLiveVideo(kFlashPoint), 105);
  EXPECT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kFlashPoint), 104);
  EXPECT_EQ(NXR_AcquisitionLoadCamFile(kFlashPoint, 0), 105);
  // The refusals are made before the vendor is asked: no live call of any kind was logged.
  EXPECT_EQ(FpLog().find("VideoLive"), std::string::npos);
}

TEST_F(FlashPoint, BindingFormatAndSignal) {
  refuse_("Init", 1);
  EXPECT_EQ(NXR_AcquisitionInitializeFramegrabber(kFlashPoint, 0, nullptr), 312);
  refuse_("", 0);
  ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kFlashPoint, 0, nullptr), 0);
  int status = -1;
  EXPECT_EQ(NXR_AcquisitionCreateCompatibleImageBuffer(kFlashPoint, &status), nullptr);
  EXPECT_EQ(status, 103);
  struct Case {
    int standard, input, expected;
  };
  // Standards 0 and 1 and inputs up to 2 are taken. The cases sit just outside: 2 and -1 for the
  // standard, 3 for the input.
  for (Case c : {Case{2, 0, 305}, Case{-1, 0, 305}, Case{0, 3, 306}}) {
    EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kFlashPoint, c.standard, c.input, 0), c.expected);
  }
  EXPECT_EQ(FpLog().find("SetVideoConfig"), std::string::npos);
  // With valid values the call does reach the vendor, whose refusal has a code of its own, 307,
  // apart from the range codes 305 and 306.
  refuse_("SetVideoConfig", 1);
  EXPECT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kFlashPoint, 1, 0, 0), 307);
  refuse_("", 0);
  ASSERT_EQ(NXR_AcquisitionSetVideoInputFormatAndChannel(kFlashPoint, 1, 2, 4), 0);
  EXPECT_EQ(NativeWidth(), 760);
  EXPECT_EQ(NativeHeight(), 570);
  int standard = -1, input = -1, channel = -1;
  EXPECT_EQ(NXR_AcquisitionGetVideoInputFormatAndChannel(kFlashPoint, &standard, &input, &channel), 0);
  // Packs the three values into one comparison: 1 * 100 + 2 * 10 + 4 = 124. A mix-up of standard,
  // input and channel would give another number.
  EXPECT_EQ(standard * 100 + input * 10 + channel, 124);
  int signal = -1;
  // Only the vendor's value 1 counts as a good signal; 3 is a successful query that answers 0.
  for (int value : {1, 3}) {
    setSignal_(value);
    EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kFlashPoint, &signal), 0);
    EXPECT_EQ(signal, value == 1 ? 1 : 0);
  }
  refuse_("GetMiscParm", -1);
  EXPECT_EQ(NXR_AcquisitionIsThereAGoodVideoSignal(kFlashPoint, &signal), 308);
  refuse_("", 0);
  // A refused cleanup keeps the family bound, so the next shutdown succeeds and only the one after
  // it finds nothing to shut down.
  refuse_("Cleanup", 1);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kFlashPoint), 304);
  refuse_("", 0);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kFlashPoint), 0);
  EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kFlashPoint), 101);
}

// The fourth byte of each read-back pixel is not colour; rows come top
// first.
TEST_F(FlashPoint, GrabReadsOffscreenMemoryBackIntoThePicture) {
  ReadyFp(0);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  // Remembering the log's length lets the comparison below cover the calls of this grab alone,
  // without those of the binding and the format.
  const size_t before = FpLog().size();
  ASSERT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kFlashPoint, 9), 0);
  // Capture is switched off before the copy, so the picture is read from memory that no longer
  // changes. The caller's delay of 9 arrives unchanged in the wait.
  EXPECT_EQ(FpLog().substr(before),
            "FPV_VideoOffscreen 640 480 32 0\nFPV_VideoLive 1 2\nFPV_WaitMS 9\nFPV_VideoLive 0 2\n"
            "FPV_CopyVGARect 0 0 640 480 -1 2\n");
  const long n = frameNumber_();
  // Three corners and an inner point: a flipped or mirrored picture fails at the corners, and
  // reading the four-byte pixels as three-byte ones shifts the columns more the further right they
  // are.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{17, 250}, std::pair{639, 479}}) {
    EXPECT_TRUE(ShowsFrame(image.get(), n, x, y, x, y)) << x << "," << y;
  }
  struct Case {
    const char* procedure;
    int expected;
  };
  // Each vendor step of the grab has its own code. The grab after each refusal still gets as far
  // as the next refused step, so a failed one leaves nothing that blocks another.
  for (Case c : {Case{"VideoOffscreen", 314}, Case{"VideoLive", 310}, Case{"CopyVGARect", 313}}) {
    refuse_(c.procedure, 1);
    EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kFlashPoint, 0), c.expected) << c.procedure;
    refuse_("", 0);
  }
  // The format in force is 640 x 480. An image of the other standard's size answers 21, a missing
  // one 20.
  nxrtest::Image pal = nxrtest::MakeImage(760, 570);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(pal.get(), kFlashPoint, 0), 21);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(nullptr, kFlashPoint, 0), 20);
}

TEST_F(FlashPoint, SmallClientGetsASmallerVideoWindowButPullsReadTheCaptureSize) {
  ReadyFp(1);
  plat::Window* window = MakeWindow(400, 300);
  ASSERT_NE(window, nullptr);
  plat::Point origin{0, 0};
  ASSERT_TRUE(plat::ClientToScreen(window, &origin));
  const int x = 5, y = 7;
  const size_t before = FpLog().size();
  ASSERT_EQ(NXR_AcquisitionStartDisplayLiveVideo(window, {x, y}, kFlashPoint), 0);
  // The vendor works in screen coordinates, so the position is added to the client origin. With
  // the client area at 30, 40 the video window starts at 35, 47. Its size stays the full 400 x 300
  // and is not reduced by the offset.
  const int sx = origin.x + x, sy = origin.y + y;
  EXPECT_EQ(FpLog().substr(before), "FPV_SetInputOffset 0 0\nFPV_SetVideoWindow " + std::to_string(sx) + " " +
                                        std::to_string(sy) + " 400 300 0\nFPV_VideoLive 1 2\nFPV_SetKeyMode 0\n");
  int live = 0, keyMode = -1;
  overlay_(&live, &keyMode);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(keyMode, 0);

  nxrtest::Image image = nxrtest::MakeImage(760, 570);
  EXPECT_EQ(NXR_AcquisitionGrabSingleImage(image.get(), kFlashPoint, 0), 107);
  // Moving on by one frame after the start makes sure that the pull reads what is on the screen
  // now and not an earlier picture.
  nextFrame_();
  const long n = frameNumber_();
  ASSERT_EQ(NXR_AcquisitionGetImageDuringLiveVideo(image.get(), kFlashPoint), 0);
  EXPECT_NE(FpLog().find("FPV_CopyVGARect " + std::to_string(sx) + " " + std::to_string(sy) + " 760 570 -1 1\n"),
            std::string::npos);
  EXPECT_TRUE(ShowsFrame(image.get(), n, 0, 0, 0, 0));
  // The last pixel inside the 400 x 300 video window still equals the frame's pixel at the same
  // place, so the video is cut off and not scaled down.
  EXPECT_TRUE(ShowsFrame(image.get(), n, 399, 299, 399, 299));
  // Beyond the video window the screen shows what it showed before.
  const std::vector<unsigned char> rgb = nxrtest::Pixels(image.get());
  // Picture pixel (600, 450) lies right of and below the video window. Its row from the bottom is
  // 570 - 1 - 450 = 119, so it starts at (119 * 760 + 600) * 3 = 273120.
  const unsigned char* outside = rgb.data() + (static_cast<size_t>(570 - 1 - 450) * 760 + 600) * 3;
  EXPECT_EQ(outside[0], (fpsim::kBackground >> 16) & 0xFF);
  EXPECT_EQ(outside[1], (fpsim::kBackground >> 8) & 0xFF);
  EXPECT_EQ(outside[2], fpsim::kBackground & 0xFF);

  // The stop reads the last frame into its image.
  nextFrame_();
  nxrtest::Image last = nxrtest::MakeImage(760, 570);
  ASSERT_EQ(NXR_AcquisitionStopDisplayLiveVideo(last.get(), kFlashPoint), 0);
  EXPECT_TRUE(ShowsFrame(last.get(), frameNumber_(), 100, 100, 100, 100));
  overlay_(&live, &keyMode);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(keyMode, 1);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(last.get(), kFlashPoint), 104);
}

// A stop has two parts: the overlay goes off first, then the last frame is read back. If the
// second part fails the live flag stays 1, so the caller can repeat the stop with a proper image.
TEST_F(FlashPoint, FailedStopTakesTheOverlayOffAndKeepsTheFlag) {
  ReadyFp(0);
  plat::Window* window = MakeWindow(800, 600);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(NXR_AcquisitionStartDisplayLiveVideo(window, {0, 0}, kFlashPoint), 0);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(nullptr, kFlashPoint), 20);
  // Both start at the opposite of what is expected, so a hook that wrote nothing would be noticed.
  int live = 1, keyMode = 0;
  overlay_(&live, &keyMode);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(keyMode, 1);
  EXPECT_EQ(g32::State(kFlashPoint).live.load(), 1);
  nxrtest::Image small = nxrtest::MakeImage(320, 240);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(small.get(), kFlashPoint), 21);
  refuse_("CopyVGARect", 2);
  nxrtest::Image image = nxrtest::MakeImage(640, 480);
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(image.get(), kFlashPoint), 313);
  refuse_("", 0);
  // The overlay is long off, yet this call still has the readback to finish, and it succeeds once
  // the image fits and the vendor no longer refuses.
  EXPECT_EQ(NXR_AcquisitionStopDisplayLiveVideo(image.get(), kFlashPoint), 0);
}

TEST_F(FlashPoint, DisplayStartRefusals) {
  ReadyFp(0);
  plat::Window* window = MakeWindow(200, 100);
  ASSERT_NE(window, nullptr);
  // A position the vendor's 16 bits cannot take never reaches it.
  const size_t before = FpLog().size();
  // The code is the one a refused SetVideoWindow gives, but here the log does not grow: the
  // position is rejected before the first vendor call.
  EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(window, {40000, 0}, kFlashPoint), 309);
  EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(window, {0, -5000}, kFlashPoint), 309);
  EXPECT_EQ(FpLog().size(), before);
  struct Case {
    const char* procedure;
    int expected;
  };
  // The cases follow the order of the start's calls. Even when the last one, SetKeyMode, is
  // refused after the video went live, the flag must be 0, or the next start would find live video
  // running.
  for (Case c : {Case{"SetVideoWindow", 309}, Case{"VideoLive", 310}, Case{"SetKeyMode", 311}}) {
    refuse_(c.procedure, 1);
    EXPECT_EQ(NXR_AcquisitionStartDisplayLiveVideo(window, {0, 0}, kFlashPoint), c.expected) << c.procedure;
    EXPECT_EQ(g32::State(kFlashPoint).live.load(), 0);
    refuse_("", 0);
  }
}

}  // namespace
