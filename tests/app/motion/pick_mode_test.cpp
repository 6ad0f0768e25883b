// The pick mode as the stage auto-focus runs it: a worker waits in
// MotionControl_PickRectangle while the test, as the GUI thread, feeds the
// main window's mouse hook; the marker the display draws; and live video left
// running while the user picks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "motion/movement_conditions.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

namespace t = plat::test;
constexpr int kDeadlineMs = 60000;
constexpr int kImageWidth = 640, kImageHeight = 480;

// Does not call the pick mode's hook. The tests call it directly, so each message reaches it once
// and its result can be checked.
plat::LResult PlainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

// What a finished mode leaves behind, read after the worker has ended. The rectangle is filled in
// even if none was picked, so `picked` has to be looked at first.
struct Pick {
  int picked = 0;
  PickRectangle rectangle;
};

// Converts with the display's own function, so expected values follow the current layout and scale
// instead of assuming them.
NXR_POINT_2Df ImagePointOf(int x, int y) {
  NXR_POINT_2Df p{};
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(x, y), &p.x, &p.y);
  return p;
}

class PickMode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "PickModeTestMain";
    cls.proc = &PlainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Larger than the 1200 by 900 view laid out below, which leaves room beside the image for the
    // clicks that end the mode.
    main = plat::CreateWindowEx(0, "PickModeTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1300,
                                1000, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
    App_ReplaceCurrentImage(qntest::Pattern(kImageWidth, kImageHeight));
    // Comes last because the layout needs both the main window and the current image.
    Display_LayoutImageViewIn(1200, 900, 0, 1);
  }
  void TearDown() override {
    // Comes first, because the worker must have left the mode before the window and the image go.
    // Destroying a std::thread that is still joinable would also end the whole program.
    EndIfActive();
    Session_SetLiveVideoOn(false);
    Session_SetRunState(kRunStopped);
    // Some tests change the pen in the preferences, which are global and would carry over to the
    // next test.
    GeneralPreferences_InitDefaults();
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    t::Pump();
    t::DisableResponder();
  }

  int Hook(unsigned message, int x, int y) {
    return MotionControl_PickModeMouseHandler(main, message, 0, plat::PackPoint(x, y));
  }
  int Click(int x, int y) {
    // Moves before pressing, as a real mouse does. Only the result of the button press is
    // returned.
    Hook(plat::kWmMouseMove, x, y);
    return Hook(plat::kWmLButtonDown, x, y);
  }

  // Starts the mode on a worker, as the auto-focus does, and returns once
  // the mouse hook would take clicks.
  void Start() {
    // The worker blocks inside the call until the mode ends. Each Start needs a Finish before the
    // next one, since assigning to a thread that is still joinable terminates the program.
    worker = std::thread([] { MotionControl_PickRectangle(); });
    // A click sent before the mode is active would not be consumed, and the worker would then wait
    // for it in vain.
    ASSERT_TRUE(t::WaitFor([] { return MotionControl_IsPickModeActive() == 1; }, kDeadlineMs, "the pick mode"));
  }
  // The worker returns once the mode has ended.
  Pick Finish() {
    // Joining first means that the result is read after the worker is done with it. If the clicks
    // have not ended the mode, this waits without limit.
    if (worker.joinable()) worker.join();
    Pick p;
    p.picked = MotionControl_WasRectanglePicked();
    MotionControl_GetPickedRectangle(&p.rectangle);
    return p;
  }
  // Clicks beside the image: the way out of a mode a test left half done.
  void EndIfActive() {
    // The point (1250, 950) lies inside the window but outside the 1200 by 900 view, so it counts
    // as a click beside the image.
    if (MotionControl_IsPickModeActive()) Hook(plat::kWmLButtonDown, 1250, 950);
    if (worker.joinable()) worker.join();
  }
  // Runs one whole pick. The last click given must end the mode, either as the second corner or
  // beside the image, or Finish does not return.
  Pick PickBy(const std::vector<std::pair<int, int>>& clicks) {
    Start();
    for (const auto& [x, y] : clicks) Click(x, y);
    return Finish();
  }

  // A pixel of the display buffer, 0xRRGGBB; image rows counted from the
  // bottom.
  static uint32_t ShownPixel(int x, int y) {
    ImageBuffer* buffer = Display_GetDisplayBuffer();
    const std::vector<unsigned char> rgb = qntest::Pixels(buffer);
    // Uses the buffer's own width, which need not be that of the image. The three bytes are joined
    // with red on top, so (255, 0, 255) becomes 0xFF00FF.
    const size_t i = (static_cast<size_t>(y) * qntest::Width(buffer) + x) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
  }
  static uint32_t ImagePixel(int x, int y) {
    const std::vector<unsigned char> rgb = qntest::Pixels(App_CurrentImage());
    const size_t i = (static_cast<size_t>(y) * kImageWidth + x) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
  }

  plat::Window* main = nullptr;
  std::thread worker;
};

TEST_F(PickMode, TheRectangleIsTheSameFromEitherCornerAndTooSmallIsNone) {
  // One window pixel is one image pixel here; the 4- and 5-pixel cases
  // below rely on it.
  ASSERT_EQ(ImagePointOf(204, 100).x - ImagePointOf(200, 100).x, 4.0f);
  // The operands are the other way round than for x, because image rows grow upwards while window
  // rows grow downwards.
  ASSERT_EQ(ImagePointOf(200, 100).y - ImagePointOf(200, 104).y, 4.0f);
  const NXR_POINT_2Df a = ImagePointOf(100, 80), b = ImagePointOf(300, 250);
  // The fractions are cut off, not rounded. Point a is the upper left corner in the window, so it
  // gives left and top, and b gives right and bottom.
  const PickRectangle expected{static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
                               static_cast<int32_t>(b.y)};
  ASSERT_GT(expected.top, expected.bottom);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> clicks;
    int picked;
    bool theDiagonal;  // of the expected rectangle
  };
  // Two corners need to be more than 4 pixels apart in both directions. From 200 to 204 is refused
  // and from 200 to 205 is taken, while the other direction is a clear 100 so that one limit is
  // tested at a time.
  const Case cases[] = {
      {"top-left, then bottom-right", {{100, 80}, {300, 250}}, 1, true},
      {"bottom-right, then top-left", {{300, 250}, {100, 80}}, 1, true},
      {"top-right, then bottom-left", {{300, 80}, {100, 250}}, 1, true},
      {"bottom-left, then top-right", {{100, 250}, {300, 80}}, 1, true},
      {"4 pixels apart across", {{200, 100}, {204, 200}}, 0, false},
      {"5 pixels apart across", {{200, 100}, {205, 200}}, 1, false},
      {"4 pixels apart down", {{200, 100}, {300, 104}}, 0, false},
      {"5 pixels apart down", {{200, 100}, {300, 105}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pick p = PickBy(c.clicks);
    EXPECT_EQ(p.picked, c.picked);
    // Holds for the refused cases too: the edges are in order even if the corners were too close.
    EXPECT_LE(p.rectangle.left, p.rectangle.right);
    EXPECT_LE(p.rectangle.bottom, p.rectangle.top);
    if (c.theDiagonal) {
      EXPECT_EQ(p.rectangle.left, expected.left);
      EXPECT_EQ(p.rectangle.top, expected.top);
      EXPECT_EQ(p.rectangle.right, expected.right);
      EXPECT_EQ(p.rectangle.bottom, expected.bottom);
    }
  }
}

TEST_F(PickMode, AClickBesideTheImageEndsWithoutARectangleAndGoesOnToTheWindow) {
  EXPECT_EQ(Click(200, 200), 0) << "no mode, nothing consumed";
  // With 0 the click beside the image comes before a first corner, with 1 after it. The mode must
  // end without a rectangle in both cases.
  for (int before : {0, 1}) {
    SCOPED_TRACE(before);
    Start();
    if (before == 1) {
      EXPECT_EQ(Click(200, 200), 1);
    }
    EXPECT_EQ(Hook(plat::kWmMouseMove, 250, 250), 1);
    EXPECT_EQ(Hook(plat::kWmRButtonDown, 250, 250), 0) << "only the left button picks";
    // The result 0 passes the click on to the window, although it is also the click that ends the
    // mode. The worker can then return, so Finish does not hang.
    EXPECT_EQ(Click(kImageWidth + 40, 200), 0);
    const Pick p = Finish();
    EXPECT_EQ(p.picked, 0);
    EXPECT_EQ(MotionControl_IsPickModeActive(), 0);
  }
}

TEST_F(PickMode, TheDisplayDrawsThePointThenTheRectangleWithThePreferencesPen) {
  // The current image draws in green, the preferences in magenta: the
  // marker must take the preferences' pen.
  DrawingDefaults d = GeneralPreferences_Get();
  d.primary = LineParameters{1, 0, {255, 0, 255}};
  GeneralPreferences_Set(d);
  LineParameters green{1, 0, {0, 255, 0}};
  // Both the image and the display buffer get the green pen, so a marker drawn with either one's
  // own settings would come out in the wrong colour.
  NXR_DrawingSetLineParameters(App_CurrentImage(), &green);
  NXR_DrawingSetLineParameters(Display_GetDisplayBuffer(), &green);
  constexpr uint32_t kMagenta = 0xFF00FF;

  Start();
  Click(200, 300);
  const NXR_POINT_2Df corner = ImagePointOf(200, 300);
  const int cx = static_cast<int>(corner.x), cy = static_cast<int>(corner.y);
  // The move alone has to redraw the rectangle, as no refresh is asked for before the pixels are
  // read.
  Hook(plat::kWmMouseMove, 260, 240);
  const NXR_POINT_2Df moving = ImagePointOf(260, 240);
  const int mx = static_cast<int>(moving.x), my = static_cast<int>(moving.y);
  // The sides must be far enough apart that their midpoints, taken below, lie clear of the corners
  // and the centre lies clear of the lines.
  ASSERT_GT(mx - cx, 10);
  ASSERT_GT(my - cy, 10);
  const int midX = (cx + mx) / 2, midY = (cy + my) / 2;
  EXPECT_EQ(ShownPixel(midX, cy), kMagenta) << "the bottom side";
  EXPECT_EQ(ShownPixel(midX, my), kMagenta) << "the top side, at the moving corner";
  EXPECT_EQ(ShownPixel(cx, midY), kMagenta) << "the left side";
  EXPECT_EQ(ShownPixel(mx, midY), kMagenta) << "the right side, at the moving corner";
  // The centre shows the image unchanged, so the rectangle is an outline and not a filled area.
  EXPECT_EQ(ShownPixel(midX, midY), ImagePixel(midX, midY)) << "inside";

  // Live video keeps the marker; a running program shows the plain image.
  Session_SetLiveVideoOn(true);
  // Changing the session state does not redraw by itself, so each state is followed by a refresh
  // before a pixel is read.
  Display_RefreshImage();
  EXPECT_EQ(ShownPixel(midX, cy), kMagenta);
  Session_SetLiveVideoOn(false);
  Session_SetRunState(kRunRunning);
  Display_RefreshImage();
  EXPECT_EQ(ShownPixel(midX, cy), ImagePixel(midX, cy));
  Session_SetRunState(kRunStopped);

  // The second corner ends the mode and lets the worker return. The refresh after it must then
  // give the plain image at a place that was magenta before.
  Click(260, 240);
  EXPECT_EQ(Finish().picked, 1);
  Display_RefreshImage();
  EXPECT_EQ(ShownPixel(midX, cy), ImagePixel(midX, cy)) << "nothing once the mode ended";
}

TEST_F(PickMode, TheFirstPointIsAPlusMarker) {
  DrawingDefaults d = GeneralPreferences_Get();
  d.primary = LineParameters{1, 0, {255, 0, 255}};
  GeneralPreferences_Set(d);
  Start();
  Hook(plat::kWmMouseMove, 200, 300);
  const NXR_POINT_2Df p = ImagePointOf(200, 300);
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  // The centre and one point 2 pixels along each axis are drawn, while the point 2 pixels off in
  // both directions is not. This tells a plus from a filled square.
  EXPECT_EQ(ShownPixel(x, y), 0xFF00FFu);
  EXPECT_EQ(ShownPixel(x + 2, y), 0xFF00FFu);
  EXPECT_EQ(ShownPixel(x, y + 2), 0xFF00FFu);
  EXPECT_EQ(ShownPixel(x + 2, y + 2), ImagePixel(x + 2, y + 2)) << "a plus, not a square";
}

TEST_F(PickMode, LiveVideoKeepsRunningWhileTheUserPicks) {
  Start();
  Session_SetLiveVideoOn(true);
  // A button press normally stops live video. While the mode is active it must not, or the first
  // corner would freeze the picture the user is picking from.
  EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(plat::kWmLButtonDown, 0), 0);
  EXPECT_TRUE(Session_IsLiveVideoOn());
  Click(200, 200);
  Click(300, 100);
  EXPECT_EQ(Finish().picked, 1);
  // Once the mode ended, a click stops it again.
  Acquisition_StopLiveVideoOnMessage(plat::kWmLButtonDown, 0);
  EXPECT_FALSE(Session_IsLiveVideoOn());
}

}  // namespace
}  // namespace app
