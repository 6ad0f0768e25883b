// The image view and the display hub: layout sizes and scroll bars, the
// stretched blit, offsets and the mouse mapping, scroll bars made on the
// GUI thread for a worker, and which overlay row composes a pass.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/testdriver.h"

namespace app {
namespace {

std::atomic<std::thread::id> gBarThread;
std::atomic<int> gBarRequests{0};

plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case 9000: Display_DestroyScrollBars(); return 0;
    case 9001:
    case 9002:
      gBarThread = std::this_thread::get_id();
      ++gBarRequests;
      if (m == 9001) Display_CreateHorizontalScrollBar();
      else Display_CreateVerticalScrollBar();
      return 0;
    case kMsgMessageBox: return App_ShowRequestedMessageBox(lp);
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// Left half red, right half blue.
ImageBuffer* TwoColourImage(int w, int h) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
    }
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

plat::LParam Mouse(unsigned x, unsigned y) { return static_cast<plat::LParam>((y << 16) | (x & 0xFFFF)); }

class View : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "DisplayTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "DisplayTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1300, 1000,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Display_ReadScrollBarMetrics();
    Display_ForgetLayout();
    ForgetRows();
  }
  // The hub's rows belong to the tests alone.
  static void ForgetRows() {
    for (int row = 0; row <= static_cast<int>(OverlayOrder::kLast); ++row)
      Display_UnregisterOverlayRow(static_cast<OverlayOrder>(row));
  }
  void TearDown() override {
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    Display_SetImageDisplayMode(0);
    Display_DestroyScrollBars();
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyDisplayBuffer();
    ForgetRows();
    Display_SetFocusMeterHooks(nullptr, nullptr);
    Display_SetStepErrorReporter(nullptr);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  void Show(ImageBuffer* image, int cw = 1200, int ch = 900) {
    App_ReplaceCurrentImage(image);
    Display_LayoutImageViewIn(cw, ch, 0, 1);
  }
  // A pixel of the main window's back buffer as 0x00BBGGRR.
  plat::Color Pixel(int x, int y) {
    plat::Dc* dc = plat::GetDc(main);
    plat::Color c = plat::GetPixel(dc, x, y);
    plat::ReleaseDc(main, dc);
    return c;
  }
  plat::Window* main = nullptr;
};

const plat::Color kRed = plat::Rgb(255, 0, 0), kBlue = plat::Rgb(0, 0, 255);

TEST_F(View, FitsWithoutBarsOrReducesAndTheBlitStretches) {
  struct Case {
    int mode, dw, dh;
    plat::Color at490;  // column 490 of the window
  };
  // Full size, column 490 is in the red half; halved, it shows source
  // column 980, in the blue half.
  for (const Case& c : {Case{0, 1000, 800, kRed}, Case{1, 500, 400, kBlue}}) {
    Display_SetImageDisplayMode(c.mode);
    Display_ForgetLayout();
    Show(TwoColourImage(1000, 800));
    ImageView v = Display_GetImageView();
    EXPECT_EQ(v.dw, c.dw) << c.mode;
    EXPECT_EQ(v.dh, c.dh) << c.mode;
    EXPECT_EQ(v.ox, 0);
    EXPECT_EQ(v.oy, 0);
    EXPECT_FALSE(v.horizontalBar || v.verticalBar);
    EXPECT_EQ(plat::GetDlgItem(main, 195), nullptr);
    Display_RefreshImage();
    EXPECT_EQ(Pixel(10, 10), kRed) << c.mode;
    EXPECT_EQ(Pixel(490, 10), c.at490) << c.mode;
  }
}

TEST_F(View, AWideImageGetsABarAndItsOffsetStaysInsideTheImage) {
  Show(TwoColourImage(2000, 600));
  ImageView v = Display_GetImageView();
  ASSERT_TRUE(v.horizontalBar);
  EXPECT_FALSE(v.verticalBar);
  EXPECT_NE(plat::GetDlgItem(main, 195), nullptr);
  EXPECT_EQ(v.dw, 1200 - Display_GetVerticalScrollBarWidth() - 3);
  Display_OnHorizontalScroll(7, 0);  // to the end
  v = Display_GetImageView();
  EXPECT_EQ(v.px, 100);
  EXPECT_EQ(v.ox, 2000 - v.dw - 1);
  // The right part is shown: the last shown column is blue.
  EXPECT_EQ(Pixel(v.dw - 1, 10), kBlue);
  Display_OnHorizontalScroll(6, 0);
  EXPECT_EQ(Display_GetImageView().ox, 0);
  // A smaller image removes the bar.
  Show(TwoColourImage(400, 300));
  EXPECT_FALSE(Display_GetImageView().horizontalBar);
  EXPECT_EQ(plat::GetDlgItem(main, 195), nullptr);
}

TEST_F(View, MousePositionsMapToPixelsInsideTheImage) {
  Display_SetImageDisplayMode(1);
  Show(TwoColourImage(1000, 800));
  ImageBuffer* image = App_CurrentImage();
  struct Case {
    unsigned mx, my;
    float x, y;
  };
  const Case cases[] = {
      {100, 0, 200, 799},    // factor 2; the top window row is the top image row
      {65535, 10, 0, 779},   // left of the window
      {900, 65535, 999, 799},  // past the right edge, above the window
      {10, 600, 20, 0},      // below the picture
  };
  for (const Case& c : cases) {
    float x = -1, y = -1;
    Display_MouseToImagePoint(image, Mouse(c.mx, c.my), &x, &y);
    EXPECT_EQ(x, c.x) << c.mx << "," << c.my;
    EXPECT_EQ(y, c.y) << c.mx << "," << c.my;
  }
  EXPECT_EQ(Display_IsPointInImageArea(Mouse(1, 1)), 1);
  EXPECT_EQ(Display_IsPointInImageArea(Mouse(0, 1)), 0);
  EXPECT_EQ(Display_IsPointInImageArea(Mouse(500, 1)), 0);
}

TEST_F(View, AWorkersLayoutHasTheBarsMadeOnTheGuiThread) {
  ImageBuffer* image = TwoColourImage(2000, 1500);
  App_ReplaceCurrentImage(image);
  Session_SetRunState(kRunRunning);
  gBarRequests = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    Display_LayoutImageViewIn(1200, 900, 0, 1);
    done = true;
  });
  plat::test::WaitFor([&] { return done.load(); }, 5000, "the worker's layout");
  worker.join();
  EXPECT_EQ(gBarRequests.load(), 2);
  EXPECT_EQ(gBarThread.load(), std::this_thread::get_id());
  ImageView v = Display_GetImageView();
  EXPECT_TRUE(v.horizontalBar && v.verticalBar);
  EXPECT_NE(plat::GetDlgItem(main, 195), nullptr);
  EXPECT_NE(plat::GetDlgItem(main, 196), nullptr);
}

// ---- the hub -----------------------------------------------------------------

std::vector<OverlayOrder> gDrawn;
int gFocusUpdates = 0;

OverlayRow Row(OverlayOrder place, bool holds, bool second = true, bool withSecond = false) {
  OverlayRow row;
  row.holds = [holds] { return holds ? 1 : 0; };
  if (withSecond) row.alsoHolds = [second] { return second ? 1 : 0; };
  row.draw = [place](ImageBuffer*) { gDrawn.push_back(place); };
  return row;
}

TEST_F(View, TheFirstHoldingRowComposesAndTwoPartTestsFallThrough) {
  Show(TwoColourImage(200, 100));
  // The first three hold on their first test only; the last two that hold
  // are asked in the table's order, not in the order they came.
  for (OverlayOrder place :
       {OverlayOrder::kRadialCalibrationPicks, OverlayOrder::kFocusMeterRoiPick, OverlayOrder::kCutoutPreview})
    Display_RegisterOverlayRow(place, Row(place, true, false, true));
  Display_RegisterOverlayRow(OverlayOrder::kVerticalProfile, Row(OverlayOrder::kVerticalProfile, true));
  Display_RegisterOverlayRow(OverlayOrder::kInvariantPatternPreview, Row(OverlayOrder::kInvariantPatternPreview, true));
  Display_RegisterOverlayRow(OverlayOrder::kParcentralityCorrection, Row(OverlayOrder::kParcentralityCorrection, false));
  gDrawn.clear();
  Display_RefreshImage();
  EXPECT_EQ(gDrawn, std::vector<OverlayOrder>{OverlayOrder::kInvariantPatternPreview});

  // A running program or live video: a plain copy, no row is even asked.
  for (int state : {0, 1}) {
    Session_SetRunState(state ? kRunStopped : kRunRunning);
    Session_SetLiveVideoOn(state == 1);
    gDrawn.clear();
    Display_RefreshImage();
    EXPECT_TRUE(gDrawn.empty()) << state;
  }
}

TEST_F(View, NothingIsDrawnWithoutAnImageOrBeforeTheLayoutOfANewSize) {
  Display_SetFocusMeterHooks([] { ++gFocusUpdates; }, nullptr);
  Display_RegisterOverlayRow(OverlayOrder::kInvariantPatternPreview, Row(OverlayOrder::kInvariantPatternPreview, true));
  gFocusUpdates = 0;
  gDrawn.clear();
  Display_RefreshImage();  // no current image
  EXPECT_EQ(gFocusUpdates, 1);
  EXPECT_TRUE(gDrawn.empty());

  Show(TwoColourImage(200, 100));
  App_ReplaceCurrentImage(TwoColourImage(300, 100));  // another size, not laid out yet
  Display_RefreshImage();
  EXPECT_EQ(gFocusUpdates, 2);
  EXPECT_TRUE(gDrawn.empty());
  Display_LayoutImageViewIn(1200, 900, 0, 1);
  Display_RefreshImage();
  EXPECT_EQ(gDrawn, std::vector<OverlayOrder>{OverlayOrder::kInvariantPatternPreview});
}

// A row has one owner: the same place registering again replaces its row
// (start-up's registrations may run twice); another place is refused, the
// first owner keeps drawing and the conflict names the row and both places.
TEST_F(View, ARowRegisteredFromASecondPlaceIsRefusedAndReported) {
  Show(TwoColourImage(200, 100));
  const std::size_t before = Display_OverlayRowConflicts().size();
  for (int time = 0; time < 2; ++time)
    Display_RegisterOverlayRow(OverlayOrder::kMagnifier, Row(OverlayOrder::kMagnifier, true));
  EXPECT_EQ(Display_OverlayRowConflicts().size(), before);

  OverlayRow intruder = Row(OverlayOrder::kMagnifier, true);
  intruder.draw = [](ImageBuffer*) { gDrawn.push_back(OverlayOrder::kToolShape); };
  Display_RegisterOverlayRow(OverlayOrder::kMagnifier, intruder);
  const std::vector<std::string> conflicts = Display_OverlayRowConflicts();
  ASSERT_EQ(conflicts.size(), before + 1);
  EXPECT_NE(conflicts.back().find("\"magnifier\""), std::string::npos) << conflicts.back();
  EXPECT_NE(conflicts.back().find("display_test.cpp"), std::string::npos) << conflicts.back();
  gDrawn.clear();
  Display_RefreshImage();
  EXPECT_EQ(gDrawn, std::vector<OverlayOrder>{OverlayOrder::kMagnifier});
}

// The drawings every blit adds go in their named order whatever the order
// they were registered in, and a place registered again (start-up's
// registrations may run twice) draws once.
std::vector<BlitOverlay> gBlits;
void BlitLive(ImageBuffer*) { gBlits.push_back(BlitOverlay::kLiveImageOverlay); }
void BlitCoordinates(ImageBuffer*) { gBlits.push_back(BlitOverlay::kCoordinateToolbox); }

TEST_F(View, BlitDrawingsGoInTheirOrderOnceEach) {
  Show(TwoColourImage(200, 100));
  for (int time = 0; time < 2; ++time) {
    Display_RegisterBlitOverlay(BlitOverlay::kCoordinateToolbox, &BlitCoordinates);
    Display_RegisterBlitOverlay(BlitOverlay::kLiveImageOverlay, &BlitLive);
  }
  gBlits.clear();
  Display_RefreshImage();
  EXPECT_EQ(gBlits, (std::vector<BlitOverlay>{BlitOverlay::kLiveImageOverlay, BlitOverlay::kCoordinateToolbox}));
  for (BlitOverlay place : {BlitOverlay::kLiveImageOverlay, BlitOverlay::kCoordinateToolbox})
    Display_RegisterBlitOverlay(place, nullptr);
}

ImageBuffer* FailingFactory(ImageBuffer*, int* status) {
  *status = 5;
  return nullptr;
}

std::vector<std::string> gStepErrors;
void StepError(const char* text) { gStepErrors.push_back(text); }

TEST_F(View, AFailedBufferCreationIsReportedAsABoxOrWhileRunningAsAStepError) {
  Display_SetStepErrorReporter(&StepError);
  App_ReplaceCurrentImage(TwoColourImage(200, 100));
  plat::test::Answer("messagebox", plat::kIdOk);
  Display_SetBufferFactory(&FailingFactory);
  Display_UpdateDisplayBuffer();
  auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Error creating compatible image buffer.");
  EXPECT_EQ(requests[0].caption, "ERROR!");
  EXPECT_EQ(Display_GetDisplayBuffer(), nullptr);

  Session_SetRunState(kRunRunning);
  gStepErrors.clear();
  Display_UpdateDisplayBuffer();
  Display_SetBufferFactory(nullptr);
  EXPECT_EQ(gStepErrors, std::vector<std::string>{"Error creating compatible image buffer."});
  EXPECT_EQ(plat::test::Requests().size(), 1u);
}

}  // namespace
}  // namespace app
