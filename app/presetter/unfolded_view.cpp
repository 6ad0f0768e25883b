// The unfolded view's window, colours and drawing: axes with the angle and
// height labels, the colour bar of the tolerance band (255 slices each
// way, the colours past either end above and below), and the 100 x 360
// cells of the map. The bar and the cells are filled straight into one
// white pixel buffer that becomes the view image; lines and texts are
// drawn on it afterwards (they lie outside every filled box). GUI thread
// only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/display.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "presetter/check_toolset.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/toolset_record.h"
#include "presetter/unfolded_view.h"
#include "presetter/view_window.h"
#include "settings/units.h"

namespace app {
namespace {

// kNeutral is what QNPS_DeviationColour returns when a limit is too close to zero to divide by.
constexpr RgbColor kAbove{255, 0, 0}, kBelow{213, 3, 255}, kNeutral{255, 255, 255};
constexpr RgbColor kBlack{0, 0, 0};
// Limits smaller than this count as zero, both in the colour divisions and in
// QNPS_DrawUnfoldedView's test for a usable band.
constexpr float kZero = 1e-10f;
constexpr int kSlices = 255;

struct UnfoldedView {
  ToolView view{kUnfoldedViewClass, "Unfolded View", kUvClose};
  // Kept between draws, so a redraw at the same size needs no new allocation.
  std::vector<unsigned char> pixels;  // packed R, G, B, bottom row first
  std::vector<unsigned char> bandRow;
};

UnfoldedView& S() {
  static UnfoldedView state;
  return state;
}

ToolView& View() { return S().view; }

// The full width of the tolerance band, which QNPS_DrawUnfoldedView halves. An index outside the
// tool array gives 0, and with that nothing is drawn.
float ProfileVariation() {
  const int index = QNPS_CurrentToolIndex();
  return index >= 0 && index < kMaxTools ? QNPS_Toolset().tools[static_cast<std::size_t>(index)].maximumProfileVariation
                                         : 0.0f;
}

// The packed picture the bar and the cells are filled into.
struct Canvas {
  // Borrowed from a vector, so a Canvas must not outlive the next resize or assign of that vector.
  unsigned char* bits;
  int width, height;
  // Both corners included, as a filled rectangle outlined in its own colour.
  void Fill(float ax, float ay, float bx, float by, RgbColor c) const {
    // Coordinates are cut to whole pixels before the corners are ordered and clamped: x from 10.9
    // to 12.2 fills columns 10, 11 and 12. Neighbouring boxes therefore share an edge pixel, and
    // the later fill wins it.
    int left = static_cast<int>(ax), right = static_cast<int>(bx);
    int bottom = static_cast<int>(ay), top = static_cast<int>(by);
    if (left > right) std::swap(left, right);
    if (bottom > top) std::swap(bottom, top);
    left = std::max(left, 0), bottom = std::max(bottom, 0);
    right = std::min(right, width - 1), top = std::min(top, height - 1);
    for (int y = bottom; y <= top; ++y) {
      // Rows follow each other without padding, so pixel (x, y) starts at byte (y * width + x) *
      // 3.
      unsigned char* p = bits + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + left) * 3;
      for (int x = left; x <= right; ++x, p += 3) p[0] = c.R, p[1] = c.G, p[2] = c.B;
    }
  }
};

struct Layout {
  float y0, y1, span, yTop, yBottom, yMid, x0, x1, xL, xR;
};

// With H = 1000 the axes run from 100 to 920, and the tolerance part of the bar from 264 to 756
// around 510. With W = 1000 the map spans 200 to 970 and the bar 60 to 120.
Layout ComputeLayout(float W, float H) {
  Layout l;
  l.y0 = 0.1f * H;
  l.y1 = 0.92f * H;
  l.span = l.y1 - l.y0;
  l.yTop = l.y0 + 0.8f * l.span;
  l.yBottom = l.y0 + 0.2f * l.span;
  l.yMid = (l.yBottom + l.yTop) * 0.5f;
  l.x0 = 0.2f * W;
  l.x1 = 0.97f * W;
  l.xL = 0.06f * W;
  l.xR = 0.12f * W;
  return l;
}

// The fill order decides the shared rows: the last upper slice takes yTop back from the red box,
// and the violet box filled last takes yBottom. On a 1000 pixel high view 255 slices share 246
// pixels, so some slices fall on the same row and the later one shows.
void FillBar(const Canvas& canvas, const Layout& l, float half) {
  canvas.Fill(l.xL, l.yTop, l.xR, l.y1, kAbove);
  for (int i = 0; i < kSlices; ++i)
    canvas.Fill(l.xL, l.yMid + (i * (l.yTop - l.yMid) / kSlices), l.xR, l.yMid + ((i + 1) * (l.yTop - l.yMid) / kSlices),
                QNPS_DeviationColour(half * i / kSlices, half, -half));
  // These slices run downwards from the middle, so their corners arrive upside down and Fill swaps
  // them.
  for (int i = 0; i < kSlices; ++i)
    canvas.Fill(l.xL, l.yMid + (i * (l.yBottom - l.yMid) / kSlices), l.xR,
                l.yMid + ((i + 1) * (l.yBottom - l.yMid) / kSlices), QNPS_DeviationColour(-half * i / kSlices, half, -half));
  canvas.Fill(l.xL, l.yBottom, l.xR, l.y0, kBelow);
}

// Every cell of a band covers the same pixel rows, so one row of the band
// is painted and copied to the others.
void FillCells(const Canvas& canvas, const Layout& l, float halfMetres, std::vector<unsigned char>& scratch) {
  const UnfoldedDeviationMap& map = QNPS_UnfoldedMap();
  const float rh = l.span / kUnfoldedBands, cw = (l.x1 - l.x0) / kUnfoldedColumns;
  const auto stride = static_cast<std::size_t>(canvas.width) * 3;
  scratch.resize(stride);
  // A canvas one row high over the scratch row, so cells are painted by Fill with y = 0 and get
  // the same rounding and clamping as the bar.
  const Canvas band{scratch.data(), canvas.width, 1};
  for (int r = 0; r < kUnfoldedBands; ++r) {
    const float y = l.y0 + 1 + r * rh;
    // The same truncation as in Fill, with the top row included. For H = 1000 a band is 8.2 high:
    // band 0 covers rows 101 to 109, and band 1 starts at 109 and overwrites that row.
    const int bottom = std::max(static_cast<int>(y), 0), top = std::min(static_cast<int>(y + rh), canvas.height - 1);
    if (bottom > top) continue;
    std::copy_n(canvas.bits + static_cast<std::size_t>(bottom) * stride, stride, scratch.data());
    // An empty range to start with, which the first cell replaces on both sides.
    int left = canvas.width, right = -1;
    for (int c = 0; c < kUnfoldedColumns; ++c) {
      const float x = l.x0 + 1 + c * cw;
      const float value = map.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      band.Fill(x, 0, x + cw, 0, QNPS_DeviationColour(value, halfMetres, -halfMetres));
      // Repeats Fill's truncation and clamping, so left and right bound exactly the pixels painted
      // in the scratch row.
      left = std::min(left, std::max(static_cast<int>(x), 0));
      right = std::max(right, std::min(static_cast<int>(x + cw), canvas.width - 1));
    }
    if (left > right) continue;
    // Only the painted columns go back. The scratch row also holds the bar's colours from row
    // `bottom`, and copying it whole would smear them over the band's other rows.
    const std::size_t from = static_cast<std::size_t>(left) * 3, bytes = static_cast<std::size_t>(right - left + 1) * 3;
    for (int row = bottom; row <= top; ++row)
      std::copy_n(scratch.data() + from, bytes, canvas.bits + static_cast<std::size_t>(row) * stride + from);
  }
}

// Truncates as Fill does, so lines and texts fall on the same pixel grid as the boxes.
NXR_POINT_2Di At(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

void Line(ImageBuffer* image, float ax, float ay, float bx, float by) {
  const NXR_POINT_2Di a = At(ax, ay), b = At(bx, by);
  NXR_DrawLine(image, NXR_POINT_2Df{static_cast<float>(a.x), static_cast<float>(a.y)},
               NXR_POINT_2Df{static_cast<float>(b.x), static_cast<float>(b.y)});
}

void Text(ImageBuffer* image, float x, float y, const std::string& text) { NXR_DrawText(image, At(x, y), text.c_str()); }

// The angle labels rely on the centred, top-aligned font that QNPS_DrawUnfoldedView has set; the
// height and deviation labels need the right-aligned one set halfway through.
void DrawAxesAndLabels(const ToolView& v, const Layout& l, float half) {
  ImageBuffer* image = v.image;
  Line(image, l.x0, l.y1, l.x0, l.y0);
  Line(image, l.x1, l.y0, l.x0, l.y0);
  static constexpr const char* kAngles[] = {"0", "45", "90", "135", "180", "225", "270", "315", "360"};
  // Each step is an eighth of the axis: with W = 1000, "90" stands at 200 + 2 * 770 / 8 = 392.5,
  // drawn at 392. The last label takes x1 itself.
  for (int k = 0; k <= 8; ++k) Text(image, k == 8 ? l.x1 : l.x0 + k * (l.x1 - l.x0) / 8, l.y0, kAngles[k]);
  QNPS_SetToolViewFont(v, plat::kTaRight | plat::kTaBaseline);
  Text(image, l.x0, l.y1, "100%");
  const auto value = [&](float number) {
    return Units_FormatValue(v.window, App_CurrentImage(), -1, 0, number);
  };
  Text(image, l.xL - 5, l.yBottom, value(-half));
  Text(image, l.xL - 5, l.yTop, value(half));
  Text(image, l.xL - 5, l.yMid, value(0));
}

// The map with its scale, into the view image.
void DrawMap(ToolView& v, float half, float halfMetres) {
  const Layout l = ComputeLayout(static_cast<float>(v.viewWidth), static_cast<float>(v.viewHeight));
  std::vector<unsigned char>& pixels = S().pixels;
  try {
    // Refilled with white on every draw, because the buffer still holds the previous picture.
    pixels.assign(static_cast<std::size_t>(v.viewWidth) * static_cast<std::size_t>(v.viewHeight) * 3, 255);
  } catch (const std::bad_alloc&) {
    // A blank image replaces the map when memory runs out, and the caller still displays it.
    NXR_WhiteOutImage(v.image);
    return;
  }
  const Canvas canvas{pixels.data(), v.viewWidth, v.viewHeight};
  FillBar(canvas, l, half);
  FillCells(canvas, l, halfMetres, S().bandRow);
  // The buffer must go in before the axes and labels are drawn, or it would cover them.
  NXR_SetImageData(v.image, pixels.data(), v.viewWidth, v.viewHeight);
  DrawAxesAndLabels(v, l, half);
}

void Close() { QNPS_CloseUnfoldedView(); }

}  // namespace

plat::LResult QNPS_UnfoldedViewWndProc(plat::Window* window, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam) {
  ToolView& v = View();
  switch (message) {
    case plat::kWmCreate: QNPS_OnToolViewCreate(v, window); return 0;
    case plat::kWmDestroy: QNPS_OnToolViewDestroy(v, window); return 0;
    case plat::kWmSize:
      // This replaces the image with a blank one of the new size, so the draw has to follow. While
      // QNPS_OpenUnfoldedView is still creating the window, `open` is 0 and that draw returns at
      // once.
      QNPS_OnToolViewSize(v, lParam);
      QNPS_DrawUnfoldedView();
      QNPS_MoveToolViewCloseButton(v);
      return 0;
    case plat::kWmPaint: {
      // BeginPaint validates the window; without it Windows would keep sending paint messages. The
      // drawing itself goes to the window through NXR_DisplayImage, not through `ps`.
      plat::PaintStruct ps;
      plat::BeginPaint(window, &ps);
      QNPS_DrawUnfoldedView();
      plat::EndPaint(window, &ps);
      return 0;
    }
    // Not left to DefWindowProc, which would destroy the window but leave `open` set and the image
    // allocated.
    case plat::kWmClose: Close(); return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == kUvClose) {
        Close();
        return 0;
      }
      break;
    case plat::kWmLButtonDown: return 0;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void QNPS_RegisterUnfoldedViewClass() { QNPS_RegisterToolViewClass(View(), &QNPS_UnfoldedViewWndProc); }

void QNPS_UnregisterUnfoldedViewClass() {
  // A window class cannot be unregistered while a window of it exists.
  QNPS_CloseUnfoldedView();
  QNPS_UnregisterToolViewClass(View());
}

void QNPS_ShowUnfoldedView(plat::Window*) { QNPS_OpenUnfoldedView(); }

void QNPS_OpenUnfoldedView() {
  ToolView& v = View();
  if (v.open == 1) return;
  QNPS_PrepareToolViewSize(v, 180);
  // A failure is reported but does not stop the opening, since QNPS_OnToolViewSize tries again
  // with the real client size.
  if (!QNPS_CreateToolViewImage(v))
    App_MessageBox(App_MainWindow(), "An error occurred allocating memory for the Unfolded View image buffer.",
                   "ERROR!", plat::kMbOk);
  if (!QNPS_CreateToolViewWindow(v, plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu)) {
    // Also frees the image made just before.
    QNPS_DestroyToolView(v);
    return;
  }
  // Set only once the window exists; QNPS_DrawUnfoldedView refuses to work before that, so the
  // first picture comes from the call below.
  v.open = 1;
  QNPS_ComputeUnfoldedMap();
  QNPS_DrawUnfoldedView();
}

void QNPS_RefreshUnfoldedView() {
  ToolView& v = View();
  if (v.open != 1) return;
  // The title carries the tool number, so it must follow a change of the current tool just as the
  // map does.
  plat::SetWindowText(v.window, QNPS_ToolViewTitle(v));
  QNPS_ComputeUnfoldedMap();
  QNPS_DrawUnfoldedView();
}

void QNPS_RepaintUnfoldedView() { QNPS_RepaintToolView(View()); }

void QNPS_CloseUnfoldedView() {
  if (View().open == 1) QNPS_DestroyToolView(View());
}

int QNPS_IsUnfoldedViewOpen() { return View().open; }
plat::Window* QNPS_UnfoldedViewWindow() { return View().window; }
ImageBuffer* QNPS_UnfoldedViewImage() { return View().image; }
int QNPS_UnfoldedViewWidth() { return View().viewWidth; }
int QNPS_UnfoldedViewHeight() { return View().viewHeight; }

void QNPS_ForgetUnfoldedViewPlaceForTest() {
  View().firstOpen = 1;
  View().placement = WindowPlacement{};
}

RgbColor QNPS_DeviationColour(float value, float upper, float lower) {
  if (value > kZero) {
    if (value > upper) return kAbove;
    // Tested after the red case, so with a zero band a clearly positive deviation still shows red;
    // it also keeps the division below from a zero limit.
    if (upper < kZero) return kNeutral;
    const auto e = static_cast<unsigned char>(static_cast<int>((1 - value / upper) * 255));
    return {e, 255, e};
  }
  // Zero comes here too and ends up white. Both value and lower are negative otherwise, so their
  // quotient is positive: -0.5 against -1 gives {127, 127, 255}.
  if (value < lower) return kBelow;
  if (std::abs(lower) < kZero) return kNeutral;
  const auto e = static_cast<unsigned char>(static_cast<int>((1 - value / lower) * 255));
  return {e, e, 255};
}

void QNPS_DrawUnfoldedView() {
  ToolView& v = View();
  // The `drawing` flag turns away a paint message that arrives while a draw is under way.
  if (v.open != 1 || v.drawing == 1) return;
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float p = ProfileVariation();
  // In the display unit: a variation of 0.00002 m with a factor of 1000 gives half = 0.01.
  const float half = f * 0.5f * p;
  if (half < kZero) return;
  v.drawing = 1;
  // Without a view image the image library refuses every step and nothing
  // is shown.
  if (v.image) {
    // Set for every draw, because a resize makes a new image and DrawAxesAndLabels leaves another
    // alignment behind.
    QNPS_SetToolViewLine(v, kBlack, 0);
    QNPS_SetToolViewFont(v, plat::kTaCenter | plat::kTaTop);
    if (QNPS_IsUnfoldedDataAvailable() == 1 && QNPS_UnfoldedMap().ready == 1) {
      // The first half band is for the bar and its labels, the second in metres like the map's
      // cells. Both describe the same band, so cells and bar agree in colour.
      DrawMap(v, half, 0.5f * p);
    } else {
      NXR_WhiteOutImage(v.image);
      Text(v.image, v.viewWidth / 2.0f, v.viewHeight / 2.0f, "The tool's calculation results are not available.");
    }
    NXR_DisplayImage(v.window, v.image, NXR_POINT_2Di{0, 0});
  }
  // Every path from where the flag was set must reach this line, or the view would never draw
  // again.
  v.drawing = 0;
}

}  // namespace app
