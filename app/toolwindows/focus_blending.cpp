// Focus-based image blending as the program sees it: menu 8700, shut-down,
// the main-window hook and the display hub's row of the two-point
// measurement on the blended image, and the registrations with the
// subsystems below (Stop All's abort is focus_blending_build.cpp's).
#include <cmath>

#include "acquisition/acquisition.h"
#include "common/session.h"
#include "display/display.h"
#include "motion/ids.h"
#include "nxr/drawing.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "toolwindows/ids.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/register.h"

namespace app {
namespace {

FocusBlendingState& S() { return FocusBlending_State(); }

constexpr unsigned kWmNcRButtonDblClk = 0x00A6;

void Redraw() { Display_RefreshImage(); }

// The status line of two picked points: their distance in the image plane
// and the difference of their heights on the surface map, in the current
// unit.
void PostResult() {
  FocusBlendingState& s = S();
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const double dx = static_cast<double>(s.p2x - s.p1x) * scale.X, dy = static_cast<double>(s.p2y - s.p1y) * scale.Y;
  int s1 = 0, s2 = 0;
  const float z1 = FocusBlending_Stack().HeightAt(s.p1x, s.p1y, &s1);
  const float z2 = FocusBlending_Stack().HeightAt(s.p2x, s.p2y, &s2);
  const int decimals = FocusBlending_Decimals();
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  std::string line = "Distance: " + Units_FormatNumber(std::hypot(dx, dy), decimals) + " " + unit;
  if (s1 == 0 && s2 == 0)
    line += ", Height difference: " +
            Units_FormatNumber(static_cast<double>(z2 - z1) * Units_GetLinearFactor(Units_GetLinearUnit()), decimals) +
            " " + unit;
  StatusBox_PostMessage(line.c_str());
}

// The main-window messages that end a measurement being picked. While the
// window is open the hook takes the input ones (the window works like a
// modal one over the main window); the destroy, size and close messages
// and the commands of the Motion Control window and of this window's own
// menu item go on, so the program can still close and the window be closed.
enum class Abort { kNone, kPass, kTake };
Abort MeasureAbort(unsigned m, plat::WParam wp) {
  switch (m) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose: return Abort::kPass;
    case plat::kWmNcLButtonDown:
    case plat::kWmNcLButtonDblClk:
    case plat::kWmNcRButtonDown:
    case kWmNcRButtonDblClk:
    case plat::kWmKeyDown:
    case plat::kWmMenuSelect:
    case plat::kWmRButtonDown: return Abort::kTake;
    case plat::kWmCommand:
      return plat::LoWord(wp) == kCmdMotionControl || plat::LoWord(wp) == kCmdFocusBlending ? Abort::kPass
                                                                                             : Abort::kTake;
    default: return Abort::kNone;
  }
}

void RescaleListener(float linearRatio, float) { FocusBlending_RescalePlotSettings(linearRatio); }
const UnitsListener kUnitsListener{&RescaleListener, nullptr};

}  // namespace

void FocusBlending_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = &FocusBlending_IsPointMeasuring;
  row.draw = &FocusBlending_DrawPointMeasurement;
  Display_RegisterOverlayRow(OverlayOrder::kFocusBlendingPoint, row);
  Units_RegisterListener(&kUnitsListener);
  Acquisition_SetKeepLiveVideoQuery(&FocusBlending_IsAcquiring);
}

void FocusBlending_ToggleWindow() {
  if (S().open) FocusBlending_CloseWindow();
  else FocusBlending_OpenWindow(App_MainWindow());
}

void FocusBlending_Shutdown() {
  FocusBlending_CloseWindow();
  FocusBlending_Stack().Destroy();
}

int FocusBlending_IsMeasuring() { return S().measuring; }
int FocusBlending_IsPointMeasuring() { return S().measuring; }

void FocusBlending_ToggleMeasure() {
  FocusBlendingState& s = S();
  if (s.measuring) {
    s.measuring = 0;
    Redraw();
    return;
  }
  s.measuring = 1;
  s.measurePoints = 0;
  StatusBox_PostMessage("");
}

void FocusBlending_AbortMeasure() {
  StatusBox_PostMessage("Measurement aborted.");
  if (!S().measuring) return;
  S().measuring = 0;
  Redraw();
}

void FocusBlending_DrawPointMeasurement(ImageBuffer* image) {
  const FocusBlendingState& s = S();
  if (!s.measuring || s.measurePoints == 0) return;
  const DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &d.primary);
  NXR_DrawPlusMarker(image, NXR_POINT_2Df{s.p1x, s.p1y});
  NXR_DrawingSetLineParameters(image, &d.secondary);
  NXR_DrawPlusMarker(image, NXR_POINT_2Df{s.p2x, s.p2y});
  NXR_DrawLine(image, NXR_POINT_2Df{s.p1x, s.p1y}, NXR_POINT_2Df{s.p2x, s.p2y});
}

int FocusBlending_MessageHandler(plat::Window*, unsigned m, plat::WParam wp, plat::LParam lp) {
  FocusBlendingState& s = S();
  if (!s.open) return 0;
  if (const Abort a = MeasureAbort(m, wp); a != Abort::kNone) {
    if (s.measuring) FocusBlending_AbortMeasure();
    return a == Abort::kTake ? 1 : 0;
  }
  if (!s.measuring || !App_CurrentImage()) return 0;
  if (m == plat::kWmMouseMove) {
    if (s.measurePoints != 1) return 0;
    Display_MouseToImagePoint(App_CurrentImage(), lp, &s.p2x, &s.p2y);
    Redraw();
    return 1;
  }
  if (m == plat::kWmLButtonDown) {
    if (!Display_IsPointInImageArea(lp)) {
      s.measuring = 0;
      Redraw();
      return 0;
    }
    float x = 0, y = 0;
    Display_MouseToImagePoint(App_CurrentImage(), lp, &x, &y);
    if (s.measurePoints != 1) {
      s.p1x = s.p2x = x, s.p1y = s.p2y = y;
      s.measurePoints = 1;
    } else {
      s.p2x = x, s.p2y = y;
      s.measurePoints = 2;
      PostResult();
    }
    Redraw();
    return 1;
  }
  return 0;
}

}  // namespace app
