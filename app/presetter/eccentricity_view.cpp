// The eccentricity view's window and drawing: the nominal radius as a black
// circle with its axis marks, legends and radius marker, and the scanned
// radius as 360 red half-degree dashes of the interpolated curve. The view
// image is drawn whole on every paint and resize. GUI thread only.
#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/display.h"
#include "nxr/drawing.h"
#include "nxr/pixels.h"
#include "nxr/utilities.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "presetter/calculation_records.h"
#include "presetter/eccentricity_view.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/view_window.h"
#include "settings/units.h"

namespace app {
namespace {

// Plots a tool's measured radii against its nominal radius by drawing into an image and then
// showing that image in a popup window. One static state holds the view and the scale in pixels
// per metre. Opening, resizing and refreshing compute the scale anew from the view's size, so the
// size must be settled first; a paint redraws with the stored scale. The interpolated curve is
// built once the window is marked open, and freed on refresh and on closing.
constexpr RgbColor kBlack{0, 0, 0}, kRed{255, 0, 0};
constexpr int kSolid = 0, kDash = 1;
// The largest radius spans this share of the view's smaller side.
constexpr float kPlotShare = 0.45f;
// Where the radius marker meets the circle.
constexpr float kMarkerDegrees = -60.0f;

struct EccentricityView {
  ToolView view{kEccentricityViewClass, "Eccentricity View", kEvClose};
  float scale = 1;
};

EccentricityView& S() {
  static EccentricityView state;
  return state;
}

ToolView& View() { return S().view; }

// Truncates to whole pixels for text positions; lines keep their fractions.
NXR_POINT_2Di At(float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

void Line(ImageBuffer* image, float x0, float y0, float x1, float y1) {
  NXR_DrawLine(image, NXR_POINT_2Df{x0, y0}, NXR_POINT_2Df{x1, y1});
}

// Sets font and alignment before each text, because neighbouring labels differ in alignment.
void Text(const ToolView& v, unsigned alignment, float x, float y, const std::string& text) {
  QNPS_SetToolViewFont(v, alignment);
  NXR_DrawText(v.image, At(x, y), text.c_str());
}

float Radians(float degrees) {
  float radians = 0;
  NXR_ConvertDecimalDegreesToRadians(degrees, &radians);
  return radians;
}

// The nominal circle with its legend, axis marks and radius marker.
void DrawNominal(const ToolView& v, float cx, float cy, float sR, float radius) {
  // The right-aligned form is for the 180 label, which has to grow leftward, away from the circle.
  constexpr unsigned kLeft = plat::kTaLeft | plat::kTaBaseline, kRight = plat::kTaRight | plat::kTaBaseline;
  const float cw = static_cast<float>(v.cw), ch = static_cast<float>(v.ch);
  QNPS_SetToolViewLine(v, kBlack, kSolid);
  NXR_DrawCircle(v.image, NXR_POINT_2Df{cx, cy}, sR);
  Line(v.image, 3 * cw, 2 * ch, 10 * cw, 2 * ch);
  Text(v, kLeft, 10 * cw, 2 * ch, " = Nominal Radius");
  // Image y runs upward, so 90 degrees is at the top.
  Line(v.image, cx + sR - cw, cy, cx + sR + cw, cy);
  Text(v, kLeft, cx + sR + cw, cy, " 0");
  Line(v.image, cx - sR - cw, cy, cx - sR + cw, cy);
  Text(v, kRight, cx - sR - cw, cy, "180 ");
  Line(v.image, cx, cy + sR - ch, cx, cy + sR + ch);
  Text(v, kLeft, cx, cy + sR + ch, " 90");
  Line(v.image, cx, cy - sR - ch, cx, cy - sR + ch);
  Text(v, kLeft, cx, cy - sR - ch, " 270");
  // The marker points down and to the right: with a centre of (200, 200) and sR 100 it ends near
  // (250, 113), as cos(-60) is 0.5 and sin(-60) about -0.87.
  const float a = Radians(kMarkerDegrees);
  const float ex = cx + std::cos(a) * sR, ey = cy + std::sin(a) * sR;
  Line(v.image, cx, cy, ex, ey);
  // The radius is in metres; the factor turns it into the current linear unit before formatting.
  const std::string value =
      Units_FormatValue(v.window, App_CurrentImage(), -1, 0, radius * Units_GetLinearFactor(Units_GetLinearUnit()));
  Text(v, kLeft, ex, ey - 0.5f * ch, " " + value + " (" + Units_GetUnitName(0, 0) + ")");
}

// The scanned radius: a red dash from every whole degree to the half
// degree after it.
void DrawScanned(const ToolView& v, float cx, float cy, float s) {
  const float cw = static_cast<float>(v.cw), ch = static_cast<float>(v.ch);
  QNPS_SetToolViewLine(v, kRed, kDash);
  Line(v.image, 3 * cw, ch, 10 * cw, ch);
  Text(v, plat::kTaLeft | plat::kTaBaseline, 10 * cw, ch, " = Scanned Radius");
  QNPS_SetToolViewLine(v, kRed, kSolid);
  // The legend is already drawn here, so without a curve the plot still shows it beside the
  // nominal circle.
  if (QNPS_EccentricityInterpolator().ready != 1) return;
  // Turns an angle into view pixels: the interpolated radius in metres times the scale, laid off
  // from the centre. With s 20000 and a radius of 0.005 at 90 degrees, the point lies 100 pixels
  // above the centre.
  const auto point = [&](float degrees, float* x, float* y) {
    float r = 0;
    QNPS_InterpolateScannedRadius(degrees, &r);
    const float a = Radians(degrees);
    *x = cx + std::cos(a) * s * r;
    *y = cy + std::sin(a) * s * r;
  };
  // The last dash runs from 359 to 359.5, so the curve is asked only for angles below 360.
  for (int d = 0; d < 360; ++d) {
    float x0, y0, x1, y1;
    point(static_cast<float>(d), &x0, &y0);
    point(d + 0.5f, &x1, &y1);
    Line(v.image, x0, y0, x1, y1);
  }
}

void Close() { QNPS_CloseEccentricityView(); }

plat::LResult EccentricityViewProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ToolView& v = View();
  switch (message) {
    case plat::kWmCreate: QNPS_OnToolViewCreate(v, window); return 0;
    case plat::kWmSize:
      QNPS_OnToolViewSize(v, lParam);
      // The scale reads the view's width and height, so it has to follow the size handler and
      // precede the drawing.
      S().scale = QNPS_ComputeEccentricityViewScale();
      QNPS_DrawEccentricityView();
      QNPS_MoveToolViewCloseButton(v);
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // Nothing is drawn through ps; the begin and end pair marks the window as painted, without
      // which paint messages would keep coming.
      plat::BeginPaint(window, &ps);
      QNPS_DrawEccentricityView();
      plat::EndPaint(window, &ps);
      return 0;
    }
    case plat::kWmClose: Close(); return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == kEvClose) {
        Close();
        return 0;
      }
      break;
    case plat::kWmDestroy: QNPS_OnToolViewDestroy(v, window); return 0;
    case plat::kWmLButtonDown: return 0;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void QNPS_RegisterEccentricityViewClass() { QNPS_RegisterToolViewClass(View(), &EccentricityViewProc); }

void QNPS_UnregisterEccentricityViewClass() {
  // The window has to be gone first, since a class with a living window cannot be unregistered.
  QNPS_CloseEccentricityView();
  QNPS_UnregisterToolViewClass(View());
}

void QNPS_ShowEccentricityView(plat::Window*) {
  if (View().open != 1) QNPS_OpenEccentricityView();
}

void QNPS_OpenEccentricityView() {
  ToolView& v = View();
  if (v.open == 1) return;
  QNPS_PrepareToolViewSize(v, 100);
  S().scale = QNPS_ComputeEccentricityViewScale();
  // A failure here is reported but does not stop the opening: QNPS_DrawEccentricityView returns
  // early while there is no image.
  if (!QNPS_CreateToolViewImage(v))
    App_MessageBox(App_MainWindow(), "An error occurred allocating memory for the Eccentricity View image buffer.",
                   "ERROR!", plat::kMbOk);
  if (!QNPS_CreateToolViewWindow(v, plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame)) {
    QNPS_DestroyToolView(v);
    return;
  }
  // Set only after the window exists. Size and paint messages handled during its creation find
  // open not yet 1, and the drawing returns at once.
  v.open = 1;
  QNPS_BuildEccentricityInterpolator();
  QNPS_DrawEccentricityView();
}

void QNPS_RefreshEccentricityView() {
  ToolView& v = View();
  if (v.open != 1) return;
  // The build returns before its own freeing when the current tool has no results, so without this
  // call the former tool's curve would stay ready.
  QNPS_FreeEccentricityInterpolator();
  plat::SetWindowText(v.window, QNPS_ToolViewTitle(v));
  S().scale = QNPS_ComputeEccentricityViewScale();
  QNPS_BuildEccentricityInterpolator();
  QNPS_DrawEccentricityView();
}

void QNPS_RepaintEccentricityView() { QNPS_RepaintToolView(View()); }

void QNPS_CloseEccentricityView() {
  ToolView& v = View();
  // A call on a closed view does nothing, which lets the unregistering call this without a check.
  if (v.open != 1) return;
  QNPS_DestroyToolView(v);
  QNPS_FreeEccentricityInterpolator();
}

int QNPS_IsEccentricityViewOpen() { return View().open; }
plat::Window* QNPS_EccentricityViewWindow() { return View().window; }
float QNPS_EccentricityViewScale() { return S().scale; }
int QNPS_EccentricityViewWidth() { return View().viewWidth; }
int QNPS_EccentricityViewHeight() { return View().viewHeight; }
ImageBuffer* QNPS_EccentricityViewImage() { return View().image; }

float QNPS_ComputeEccentricityViewScale() {
  if (QNPS_AreToolResultsAvailable() != 1) return 1;
  const ToolCalculationResults& r = *QNPS_CurrentToolResults();
  // Starting from the nominal radius, which the availability check has found above 1e-10, keeps
  // the divisor below from being zero.
  float largest = r.radius;
  // The last image ends the revolution and is not plotted.
  const std::size_t images =
      std::min(r.imageResults.size(), static_cast<std::size_t>(std::max(r.imagesAnalysed - 1, 0)));
  // With 44 analysed images the loop covers indices 0 to 42; with one or none it is skipped.
  for (std::size_t i = 0; i < images; ++i)
    if (r.imageResults[i].minimumRadiusValid == 1) largest = std::max(largest, r.imageResults[i].minimumRadius);
  const ToolView& v = View();
  // For a 400 by 300 view and a largest radius of 0.005 this gives 300 * 0.45 / 0.005 = 27000
  // pixels per metre, a circle with a radius of 135 pixels.
  return static_cast<float>(std::min(v.viewWidth, v.viewHeight)) * kPlotShare / largest;
}

void QNPS_DrawEccentricityView() {
  ToolView& v = View();
  // The drawing flag turns away a nested call while a drawing is under way. It is cleared on the
  // last line, so a return added in between would block later drawings.
  if (v.open != 1 || v.drawing == 1 || !v.image) return;
  v.drawing = 1;
  NXR_WhiteOutImage(v.image);
  const float cx = v.viewWidth * 0.5f, cy = v.viewHeight * 0.5f;
  if (QNPS_AreToolResultsAvailable() != 1) {
    Text(v, plat::kTaCenter | plat::kTaBaseline, cx, cy, "The tool's calculation results are not available.");
  } else {
    const float radius = QNPS_CurrentToolResults()->radius;
    DrawNominal(v, cx, cy, S().scale * radius, radius);
    DrawScanned(v, cx, cy, S().scale);
  }
  NXR_DisplayImage(v.window, v.image, NXR_POINT_2Di{0, 0});
  v.drawing = 0;
}

}  // namespace app
