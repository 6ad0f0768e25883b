// The image view: where the current image sits in the client area, the two
// scroll bars that pan it, and the mapping of mouse positions to pixels.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "buttons/buttons.h"
#include "common/messages.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr int kHorizontalBarId = 195;
constexpr int kVerticalBarId = 196;

struct ViewState {
  std::mutex lock;  // every field below but the bars' handles and the flags
  ImageView view;
  // No image is -1 wide, so the first layout can't be mistaken for a repeat.
  int lastWidth = -1, lastHeight = -1, lastMode = 0;
  // Carries the layout's reset wish to CreateBar, which a worker's layout reaches through a
  // message without parameters.
  int resetRequest = 0;
  int imageWidth = 0, imageHeight = 0;  // of the last layout's image
  std::atomic<plat::Window*> horizontalBar{nullptr}, verticalBar{nullptr};
  std::atomic<int> verticalBarWidth{0}, horizontalBarHeight{0};
  // One flag per kind of request. RequestOnGuiThread raises it, and the function that serves the
  // request on the GUI thread lowers it.
  std::atomic<int> removeBusy{0}, createHorizontalBusy{0}, createVerticalBusy{0};
};

ViewState& View() {
  static ViewState state;
  return state;
}

// Waits until another request of the same kind has been served, bounded:
// the GUI thread serves each within one message.
void WaitIdle(std::atomic<int>& busy) {
  // After 5000 sleeps of at least a millisecond each, the caller goes on even if the flag is still
  // up.
  for (int i = 0; i < 5000 && busy.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Asks the GUI thread (a worker's layout) and returns when it has done it.
void RequestOnGuiThread(std::atomic<int>& busy, unsigned message) {
  plat::Window* main = App_MainWindow();
  if (!main) return;
  // The first wait lets another worker's request finish. Clearing the flag at the end keeps an
  // unanswered request from delaying the next one. Never call this with the view's lock held: the
  // GUI thread needs that lock to serve the message.
  WaitIdle(busy);
  busy.store(1);
  plat::SendMessage(main, message, 0, 0);
  WaitIdle(busy);
  busy.store(0);
}

void RedrawMain() {
  if (plat::Window* main = App_MainWindow())
    plat::RedrawWindow(main, nullptr, nullptr,
                       plat::kRdwInvalidate | plat::kRdwErase | plat::kRdwInternalPaint | plat::kRdwAllChildren |
                           plat::kRdwUpdateNow | plat::kRdwFrame);
}

// Decided by the run state, not by the calling thread: a paused program also sends its layouts
// through messages.
bool WorkerLayout() { return Session_RunState() != kRunStopped; }

// Offset of a new bar: kept when it still leaves the bar's room, else 0.
int KeptOffset(int reset, int offset, int shown, int full) { return reset == 1 || offset + shown >= full ? 0 : offset; }

// Works out place and position under the lock, then creates the window without it, because
// creating a child can send messages whose handlers ask for the view.
void CreateBar(bool horizontal) {
  ViewState& s = View();
  plat::Window* main = App_MainWindow();
  int x, y, w, h, pos;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    ImageView& v = s.view;
    if (horizontal) {
      // At full size with an image 1600 wide, dw 800 and ox 300, the offset is kept since 1100 <
      // 1600, and the position is 300 / 800 * 100, cut to 37. The test for zero avoids a division
      // by zero when the image is exactly as wide as the view.
      v.ox = KeptOffset(s.resetRequest, v.ox, v.dw, s.imageWidth);
      pos = s.imageWidth - v.dw != 0 ? static_cast<int>(static_cast<float>(v.ox) / static_cast<float>(s.imageWidth - v.dw) * 100.0f) : 0;
      v.px = pos;
      // The bar starts one pixel past the image. The layout took the bar's thickness plus 3 off
      // the client size, so the bar ends just inside the area.
      x = 0, y = v.dh + 1, w = v.dw, h = s.horizontalBarHeight.load();
    } else {
      v.oy = KeptOffset(s.resetRequest, v.oy, v.dh, s.imageHeight);
      pos = s.imageHeight - v.dh != 0 ? static_cast<int>(static_cast<float>(v.oy) / static_cast<float>(s.imageHeight - v.dh) * 100.0f) : 0;
      v.py = pos;
      x = v.dw + 1, y = 0, w = s.verticalBarWidth.load(), h = v.dh;
    }
  }
  if (main) {
    plat::Window* bar = plat::CreateWindowEx(0, plat::kScrollBarClass, "",
                                             plat::kWsChild | plat::kWsVisible | (horizontal ? plat::kSbsHorz : plat::kSbsVert),
                                             x, y, w, h, main, horizontal ? kHorizontalBarId : kVerticalBarId,
                                             App_Instance(), nullptr);
    if (bar) {
      // The range is a percentage whatever the image size, which is why Scroll converts it to
      // pixels.
      plat::SetScrollRange(bar, plat::kSbCtl, 0, 100, false);
      plat::SetScrollPos(bar, plat::kSbCtl, pos, true);
    }
    (horizontal ? s.horizontalBar : s.verticalBar).store(bar);
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    (horizontal ? s.view.horizontalBar : s.view.verticalBar) = true;
  }
  (horizontal ? s.createHorizontalBusy : s.createVerticalBusy).store(0);
}

void DestroyBars() {
  ViewState& s = View();
  for (auto* handle : {&s.horizontalBar, &s.verticalBar}) {
    // Exchanging the handle first means that one caller alone destroys each bar. IsWindow covers a
    // bar that went away together with its parent window.
    plat::Window* bar = handle->exchange(nullptr);
    if (bar && plat::IsWindow(bar)) plat::DestroyWindow(bar);
  }
  std::lock_guard<std::mutex> hold(s.lock);
  s.view.horizontalBar = s.view.verticalBar = false;
}

void Scroll(bool horizontal, int code, int position) {
  ViewState& s = View();
  const float f = Display_GetReductionFactor();
  const int fi = static_cast<int>(f);
  plat::Window* bar;
  int pos;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    ImageView& v = s.view;
    int& p = horizontal ? v.px : v.py;
    // Codes 0 to 3 step by 1 or 10 and stop at the ends, 4 and 5 take `position` as given, 6 and 7
    // jump to an end. Other codes leave the position as it is.
    switch (code) {
      case 0: p = std::max(0, p - 1); break;
      case 1: p = std::min(100, p + 1); break;
      case 2: p = std::max(0, p - 10); break;
      case 3: p = std::min(100, p + 10); break;
      case 4:
      case 5: p = position; break;
      case 6: p = 0; break;
      case 7: p = 100; break;
      default: break;
    }
    pos = p;
    const int full = horizontal ? s.imageWidth : s.imageHeight;
    const int shown = horizontal ? v.dw : v.dh;
    // The hidden part in image pixels, times the percentage, divided by f to give shown pixels. An
    // image 2000 wide in mode 1 with dw 600 and p 50 gives (2000 - 1200) * 0.5 / 2 = 200, so the
    // blit starts at column 400.
    int offset = static_cast<int>((static_cast<float>(full) - static_cast<float>(shown) * f) *
                                  (static_cast<float>(p) / 100.0f / f));
    if (offset > full - fi * shown - 1) offset = full - fi * shown - 1;
    // An image that fits entirely makes the limit above negative, which ends here as offset 0.
    if (offset < 0) offset = 0;
    (horizontal ? v.ox : v.oy) = offset;
    bar = horizontal ? s.horizontalBar.load() : s.verticalBar.load();
  }
  if (bar) plat::SetScrollPos(bar, plat::kSbCtl, pos, true);
  // The lock must be free by now, because the refresh takes it again to copy the view. With live
  // video on, the refreshes of its worker pick up the new offset.
  if (!Session_IsLiveVideoOn()) Display_RefreshImage();
}

}  // namespace

ImageView Display_GetImageView() {
  std::lock_guard<std::mutex> hold(View().lock);
  return View().view;
}

void Display_ForgetLayout() {
  ViewState& s = View();
  std::lock_guard<std::mutex> hold(s.lock);
  // Makes the next layout run in full even for the same image. Existing bar windows stay until
  // that layout removes them.
  s.lastWidth = s.lastHeight = -1;
  s.lastMode = 0;
  s.view = ImageView{};
}

void Display_LayoutImageView(int force, int resetOffsets) {
  Display_LayoutImageViewIn(App_GetButtonColumnLeft(), StatusBox_GetArea().top, force, resetOffsets);
}

void Display_LayoutImageViewIn(int cw, int ch, int force, int resetOffsets) {
  ImageBuffer* current = App_CurrentImage();
  if (!current) return;
  // Both calls come before the view's lock is taken: the abort runs another module's code, and the
  // buffer update takes the hub's lock and may show an error box.
  Display_AbortMeasurementBeforeLayout();
  Display_UpdateDisplayBuffer();
  int s1 = 0, s2 = 0;
  const int W = NXR_GetImageWidth(current, &s1);
  const int H = NXR_GetImageHeight(current, &s2);
  if (s1 || s2 || W < 1 || H < 1) return;
  const int fi = std::max(1, static_cast<int>(Display_GetReductionFactor()));
  const int mode = Display_GetImageDisplayMode();
  ViewState& s = View();
  // Whole division drops the remainder: 1001 columns at half size show as 500.
  const int w = W / fi, h = H / fi;
  bool needH, needV;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    ImageView& v = s.view;
    // With cw 1000 and a bar 17 wide, an image of 997 fits as it is, while one of 1200 is cut to
    // 1000 - 17 - 3 = 980. The same test decides below whether the axis needs its bar.
    v.dw = w <= cw - 3 ? w : cw - s.verticalBarWidth.load() - 3;
    v.dh = h <= ch - 3 ? h : ch - s.horizontalBarHeight.load() - 3;
    s.imageWidth = W;
    s.imageHeight = H;
    // The shown size is already up to date on this way out, while the bars stay where they are. A
    // caller that needs them rebuilt for a new window size passes force 1.
    if (W == s.lastWidth && H == s.lastHeight && mode == s.lastMode && force != 1) return;
    s.lastWidth = W;
    s.lastHeight = H;
    s.lastMode = mode;
    s.resetRequest = resetOffsets;
    needH = w > cw - 3;
    needV = h > ch - 3;
  }
  // Old bars go first, outside the lock, which the removal takes itself.
  Display_RemoveScrollBars();
  // Asked once, so both bars are made by the same route even if the run state changes meanwhile.
  const bool worker = WorkerLayout();
  if (needH) {
    if (worker) RequestOnGuiThread(s.createHorizontalBusy, kMsgCreateHorizontalScrollBar);
    else CreateBar(true);
  } else {
    std::lock_guard<std::mutex> hold(s.lock);
    // Without a bar the user couldn't scroll back, so a leftover offset would hide part of the
    // image for good.
    s.view.ox = 0;
  }
  if (needV) {
    if (worker) RequestOnGuiThread(s.createVerticalBusy, kMsgCreateVerticalScrollBar);
    else CreateBar(false);
  } else {
    std::lock_guard<std::mutex> hold(s.lock);
    s.view.oy = 0;
  }
  RedrawMain();
}

void Display_RemoveScrollBars() {
  if (WorkerLayout()) {
    RequestOnGuiThread(View().removeBusy, kMsgRemoveScrollBars);
    RedrawMain();
    return;
  }
  DestroyBars();
}

void Display_DestroyScrollBars() {
  DestroyBars();
  // Serves a worker's removal request; lowering the flag after the bars are gone lets that worker
  // go on to make new ones.
  View().removeBusy.store(0);
}

void Display_CreateHorizontalScrollBar() { CreateBar(true); }
void Display_CreateVerticalScrollBar() { CreateBar(false); }
void Display_OnHorizontalScroll(int code, int position) { Scroll(true, code, position); }
void Display_OnVerticalScroll(int code, int position) { Scroll(false, code, position); }

void Display_ReadScrollBarMetrics() {
  // Has to run before the first layout: both sizes start at 0, which would reserve no room and
  // create bars without thickness.
  View().verticalBarWidth.store(plat::GetSystemMetrics(plat::kSmCxVScroll));
  View().horizontalBarHeight.store(plat::GetSystemMetrics(plat::kSmCyHScroll));
}

int Display_GetVerticalScrollBarWidth() { return View().verticalBarWidth.load(); }

void Display_MouseToImagePoint(ImageBuffer* image, plat::LParam mouse, float* outX, float* outY) {
  int s1 = 0, s2 = 0;
  const float W = static_cast<float>(NXR_GetImageWidth(image, &s1));
  const float H = static_cast<float>(NXR_GetImageHeight(image, &s2));
  const float f = Display_GetReductionFactor();
  // A copy, so the offsets belong together even if a scroll comes in during the calculation.
  const ImageView v = Display_GetImageView();
  const float mx = static_cast<float>(plat::LoWord(static_cast<plat::WParam>(mouse)));
  const float my = static_cast<float>(plat::HiWord(static_cast<plat::WParam>(mouse)));
  // A position left of or above the window arrives as a large unsigned value.
  float x = mx * f;
  // Five pixels left of the window arrives as 65531 and becomes column 0.
  if (x > 32768.0f) x = 0;
  x += static_cast<float>(v.ox) * f;
  // Window rows run downwards, image rows upwards from the bottom row.
  float y = (H - 1) - my * f;
  // A position above the window lands far below -32768 and is taken as the top row, H - 1.
  if (y > 32768.0f || y < -32768.0f) y = H - 1;
  y -= static_cast<float>(v.oy) * f;
  if (x < 0) x = 0;
  if (x >= W) x = W - 1;
  if (y < 0) y = 0;
  if (y >= H) y = H - 1;
  if (outX) *outX = x;
  if (outY) *outY = y;
}

void Display_MouseToRectPoint(plat::LParam mouse, float* outX, float* outY, int x0, int y0, int w, int h) {
  float mx = static_cast<float>(plat::LoWord(static_cast<plat::WParam>(mouse)));
  float my = static_cast<float>(plat::HiWord(static_cast<plat::WParam>(mouse)));
  if (mx > 32768.0f) mx = 0;
  if (my > 32768.0f) my = 0;
  // Counts from the rectangle's upper left corner with y downwards, without reduction or flip. The
  // inner maximum keeps the upper bound from falling below 0 for an empty rectangle, where
  // std::clamp would be undefined.
  float x = std::clamp(mx - static_cast<float>(x0), 0.0f, static_cast<float>(std::max(0, w - 1)));
  float y = std::clamp(my - static_cast<float>(y0), 0.0f, static_cast<float>(std::max(0, h - 1)));
  if (outX) *outX = x;
  if (outY) *outY = y;
}

int Display_IsPointInImageArea(plat::LParam mouse) {
  const ImageView v = Display_GetImageView();
  const int x = plat::LoWord(static_cast<plat::WParam>(mouse)), y = plat::HiWord(static_cast<plat::WParam>(mouse));
  // Measured against the shown size. Row and column 0 count as outside, and so do positions left
  // of or above the window, which arrive as large values.
  return x > 0 && x < v.dw && y > 0 && y < v.dh ? 1 : 0;
}

int Display_IsPointInRect(plat::LParam mouse, int left, int top, int right, int bottom) {
  const int x = plat::LoWord(static_cast<plat::WParam>(mouse)), y = plat::HiWord(static_cast<plat::WParam>(mouse));
  // The edges themselves are outside: left 10 and right 20 accept 11 to 19.
  return left < x && x < right && top < y && y < bottom ? 1 : 0;
}

}  // namespace app
