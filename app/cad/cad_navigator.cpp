// The CAD Navigator's state, its window (opening, closing, painting), the
// refresh timer on the main window, the thumbnail refresh and the click
// that brings a point of the drawing to the image centre.
#include "cad/cad_navigator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "acquisition/acquisition.h"
#include "cad/cad_layout.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "common/desktop_font.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/output_conditions.h"
#include "motion/encoder_readout.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "nxr/display.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr unsigned kRefreshPeriodMs = 1000;  // one thumbnail a second
// Closing waits this long for a thumbnail being drawn.
constexpr std::uint64_t kCloseWaitMs = 5000;
// The thumbnail's side in average character widths of the desktop font.
constexpr int kThumbnailChars = 80;

// The navigator's state. Enabled, open, closing and drawing are atomics
// (the live-video thread reads the drawing flag, other windows the rest);
// everything else belongs to the GUI thread.
struct NavigatorState {
  std::atomic<int> enabled{0};
  std::atomic<int> open{0};
  std::atomic<int> closing{0};
  std::atomic<int> drawing{0};
  int timerGuard = 1;
  int timerRunning = 0;
  int firstOpen = 1;
  int thumbWidth = 0, thumbHeight = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int target = kNavTargetOverlay;
  ImageBuffer* thumbnail = nullptr;
  plat::Window* window = nullptr;
  plat::Window* timerWindow = nullptr;
  CadNavigatorLineSettings line;
  CadNavigatorMotion motion;
};
NavigatorState& S() {
  static NavigatorState state;
  return state;
}

// ---- the motion layer the "Part" click uses --------------------------------------------

int RealHardwarePresent() { return MotionControl_Config().hardwarePresent == 1 ? 1 : 0; }
int RealStageBusy() {
  return MotionControl_IsAutoFocusRunning() != 0 || MotionControl_IsHoming() != 0 || MotionControl_IsMoving() != 0 ||
                 MotionControl_IsGoToPositionRunning() != 0 || MotionControl_IsButtonJogActive() != 0 ||
                 Joystick_IsJogActive() != 0 || MotionControl_CheckMovementConditions(-1) != 0
             ? 1
             : 0;
}
void RealGoTo(plat::Window* owner, const float targets[20]) {
  MotionControl_StartGoToPosition(owner, 0, targets, 1, 1);
}
CadNavigatorMotion RealMotion() {
  CadNavigatorMotion m;
  m.hardwarePresent = &RealHardwarePresent;
  m.stageBusy = &RealStageBusy;
  m.stopMotionActive = &InputMonitoring_IsStopMotionActive;
  m.positions = &MotionControl_GetAxisPositions;
  m.directionSign = &MotionControl_GetAxisDirectionSign;
  m.goTo = &RealGoTo;
  return m;
}
const CadNavigatorMotion& Motion() {
  if (S().motion.goTo == nullptr) S().motion = RealMotion();
  return S().motion;
}

// ---- the window -------------------------------------------------------------------------

const CadDrawing* ShownDrawing() {
  return DXFOverlay_GetPlacement().mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal)
                                               : DXFOverlay_GetDrawing(kSetNominal);
}

// Closing by the system menu, "Close" or the menu's exit switches the
// navigator off; it opens again only when the user enables it.
void CloseByUser() { DXFOverlay_SetCadNavigatorEnabled(0); }

void ShowThumbnail(plat::Window* w) {
  if (S().thumbnail != nullptr) NXR_DisplayImage(w, S().thumbnail, NXR_POINT_2Di{0, 0});
}

void RememberPlace(plat::Window* w) {
  plat::Rect r;
  if (!plat::GetWindowRect(w, &r) || r.right <= r.left) return;
  NavigatorState& s = S();
  s.x = r.left, s.y = r.top, s.width = r.right - r.left, s.height = r.bottom - r.top;
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      ShowThumbnail(w);
      return 0;
    }
    case plat::kWmLButtonDown:
      DXFOverlay_NavigatorClick(w, static_cast<int>(plat::LoWord(static_cast<plat::WParam>(lp))),
                                static_cast<int>(plat::HiWord(static_cast<plat::WParam>(lp))));
      return 0;
    case plat::kWmClose:
      CloseByUser();
      return 0;
    case plat::kWmDestroy:
      RememberPlace(w);
      return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kNavClose:
        case kCmdNavExit:
          CloseByUser();
          return 0;
        case kNavOverlay:
          S().target = kNavTargetOverlay;
          return 0;
        case kNavPart:
          S().target = kNavTargetPart;
          return 0;
        case kCmdNavFileInfo:
          DXFOverlay_ShowNavigatorEntityInfo(w);
          return 0;
        case kCmdNavSettings:
          DXFOverlay_ShowNavigatorSettings(w);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void CreateControls(plat::Window* w, int cw, int ch) {
  struct Place {
    const char* className;
    int id;
    const char* text;
    std::uint32_t style;
    double x, y, cx, cy;  // x beyond the thumbnail, in character widths and heights
  };
  const Place places[] = {
      {plat::kButtonClass, kNavClose, "Close", plat::kBsPushButton | plat::kWsTabStop, 4, 1, 8, 1.6},
      {plat::kStaticClass, kNavClickLabel, "Click to Move:", plat::kSsLeft, 1, 4, 14, 1.4},
      {plat::kButtonClass, kNavOverlay, "Overlay", plat::kBsAutoRadioButton | plat::kWsTabStop | plat::kWsGroup, 2,
       5.6, 10, 1.4},
      {plat::kButtonClass, kNavPart, "Part", plat::kBsAutoRadioButton | plat::kWsTabStop, 2, 7.1, 10, 1.4},
  };
  const int left = S().thumbWidth;
  for (const Place& p : places)
    plat::CreateWindowEx(0, p.className, p.text, plat::kWsChild | plat::kWsVisible | p.style,
                         left + static_cast<int>(p.x * cw), static_cast<int>(p.y * ch), static_cast<int>(p.cx * cw),
                         static_cast<int>(p.cy * ch), w, static_cast<unsigned>(p.id), nullptr, nullptr);
  plat::CheckRadioButton(w, kNavOverlay, kNavPart, S().target == kNavTargetPart ? kNavPart : kNavOverlay);
}

// Centred the first time, later where it was; always on the desktop.
void Place(plat::Window* w) {
  NavigatorState& s = S();
  plat::Rect r;
  plat::GetWindowRect(w, &r);
  int x = s.x, y = s.y;
  if (s.firstOpen == 1) {
    x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
    y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
    s.firstOpen = 0;
  }
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder | plat::kSwpNoActivate);
  RememberPlace(w);
}

void OnRefreshTimer(plat::Window*, unsigned, std::uintptr_t, std::uint32_t) {
  NavigatorState& s = S();
  if (s.timerGuard != 1) return;
  s.timerGuard = 0;
  DXFOverlay_RefreshNavigator();
  s.timerGuard = 1;
}

// The drawing flag is cleared however a refresh ends.
struct DrawingFlag {
  DrawingFlag() = default;
  DrawingFlag(const DrawingFlag&) = delete;
  DrawingFlag& operator=(const DrawingFlag&) = delete;
  ~DrawingFlag() { S().drawing.store(0); }
};

}  // namespace

// ---- state ---------------------------------------------------------------------------------

void DXFOverlay_InitNavigatorDefaults() { S().line = CadNavigatorLineSettings{}; }

CadNavigatorLineSettings DXFOverlay_GetNavigatorLineSettings() { return S().line; }

void DXFOverlay_SetNavigatorLineSettings(const CadNavigatorLineSettings& settings) {
  S().line = settings;
  S().line.width = std::max(1, settings.width);
}

int DXFOverlay_GetNavigatorClickTarget() { return S().target; }

void DXFOverlay_SetNavigatorClickTarget(int target) {
  S().target = target == kNavTargetPart ? kNavTargetPart : kNavTargetOverlay;
  if (plat::Window* w = S().window)
    plat::CheckRadioButton(w, kNavOverlay, kNavPart, S().target == kNavTargetPart ? kNavPart : kNavOverlay);
}

int DXFOverlay_ParseNavigatorWidth(const char* text) {
  // Only the first character counts: "12" is 1.
  const int digit = text != nullptr && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : 0;
  return std::max(1, digit);
}

void DXFOverlay_SetCadNavigatorMotionForTest(const CadNavigatorMotion* motion) {
  CadNavigatorMotion m = RealMotion();
  if (motion != nullptr) {
    if (motion->hardwarePresent) m.hardwarePresent = motion->hardwarePresent;
    if (motion->stageBusy) m.stageBusy = motion->stageBusy;
    if (motion->stopMotionActive) m.stopMotionActive = motion->stopMotionActive;
    if (motion->positions) m.positions = motion->positions;
    if (motion->directionSign) m.directionSign = motion->directionSign;
    if (motion->goTo) m.goTo = motion->goTo;
  }
  S().motion = m;
}

// ---- start-up and shut-down -------------------------------------------------------------

void DXFOverlay_RegisterCadNavigatorClass() {
  plat::WindowClass cls;
  cls.name = kCadNavigatorClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kCadNavigatorMenu;
  plat::RegisterClass(cls);
  DXFOverlay_InitNavigatorDefaults();
}

void DXFOverlay_UnregisterCadNavigatorClass() { plat::UnregisterClass(kCadNavigatorClass); }

// ---- enabling, opening and closing ----------------------------------------------------------

int DXFOverlay_IsCadNavigatorEnabled() { return S().enabled.load(); }

void DXFOverlay_SetCadNavigatorEnabled(int on) {
  const int value = on == 1 ? 1 : 0;
  if (S().enabled.exchange(value) == value) return;
  DXFOverlayToolbox_RefreshCadNavigatorCheck();
  if (value == 1)
    DXFOverlay_OpenCadNavigator(1);
  else
    DXFOverlay_CloseCadNavigator();
}

int DXFOverlay_CanOpenCadNavigator(int liveOnly) {
  const NavigatorState& s = S();
  return s.open.load() == 0 && s.enabled.load() == 1 && LiveImageOverlay_GetKind() == kOverlayCad &&
                 (liveOnly != 1 || Acquisition_IsLiveVideoOn() == 1)
             ? 1
             : 0;
}

void DXFOverlay_OpenCadNavigator(int liveOnly) {
  if (DXFOverlay_CanOpenCadNavigator(liveOnly) != 1) return;
  NavigatorState& s = S();
  s.closing.store(0);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  const int cw = std::max(1, font.charWidth), ch = std::max(1, font.height);
  if (s.firstOpen == 1) {
    s.thumbWidth = s.thumbHeight = cw * kThumbnailChars;
    s.width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + s.thumbWidth + 16 * cw;
    s.height = 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + s.thumbHeight +
               plat::GetSystemMetrics(plat::kSmCyCaption) + plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  int status = 0;
  s.thumbnail = NXR_CreateImageBuffer(s.thumbWidth, s.thumbHeight, &status);
  if (status != 0 || s.thumbnail == nullptr) {
    s.thumbnail = nullptr;
    return;
  }
  // White until the first refresh, so the window never shows it black.
  NXR_WhiteOutImage(s.thumbnail);
  plat::Window* w = plat::CreateWindowEx(0, kCadNavigatorClass, "CAD Navigator",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, s.x, s.y, s.width,
                                         s.height, App_MainWindow(), 0, App_Instance(), nullptr);
  if (w == nullptr) {
    NXR_DestroyImageBuffer(s.thumbnail);
    s.thumbnail = nullptr;
    return;
  }
  s.window = w;
  Place(w);
  CreateControls(w, cw, ch);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  s.open.store(1);
  DXFOverlay_RefreshNavigator();
  // The timer lives on the main window, so it outlasts no navigator: closing kills it.
  if (plat::Window* main = App_MainWindow();
      main != nullptr && plat::SetTimer(main, kCadNavigatorTimer, kRefreshPeriodMs, &OnRefreshTimer) != 0) {
    s.timerWindow = main;
    s.timerRunning = 1;
  }
}

void DXFOverlay_CloseCadNavigator() {
  NavigatorState& s = S();
  if (s.open.load() != 1) return;
  // A thumbnail being drawn finishes first; a stuck one is not waited for forever.
  const std::uint64_t start = plat::GetTickCount64();
  while (s.drawing.load() == 1 && plat::GetTickCount64() - start < kCloseWaitMs) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
  s.closing.store(1);
  if (s.timerRunning == 1) plat::KillTimer(s.timerWindow, kCadNavigatorTimer);
  s.timerRunning = 0;
  s.timerWindow = nullptr;
  s.timerGuard = 1;
  plat::Window* w = s.window;
  s.window = nullptr;
  if (w != nullptr) plat::DestroyWindow(w);  // its controls with it
  s.open.store(0);
  NXR_DestroyImageBuffer(s.thumbnail);
  s.thumbnail = nullptr;
}

void DXFOverlay_CloseCadNavigatorWithLiveVideo() {
  // The CAD Auto Pass/Fail Settings dialog keeps it open; it closes it itself.
  if (S().open.load() == 1 && DXFOverlay_PassFailWindows().isSettingsDialogOpen() != 1) DXFOverlay_CloseCadNavigator();
}

int DXFOverlay_IsCadNavigatorOpen() { return S().open.load(); }
int DXFOverlay_IsNavigatorDrawing() { return S().drawing.load(); }
plat::Window* DXFOverlay_GetCadNavigatorWindow() { return S().window; }
ImageBuffer* DXFOverlay_GetNavigatorThumbnail() { return S().thumbnail; }

// ---- the thumbnail -----------------------------------------------------------------------------

void DXFOverlay_RefreshNavigator() {
  NavigatorState& s = S();
  if (s.closing.load() == 1 || s.thumbnail == nullptr) return;
  if (s.drawing.exchange(1) == 1) return;
  const DrawingFlag flag;
  // The overlay drawing of the live-video thread waits for this flag; a
  // drawing or preparation already under way keeps the lock, and this tick
  // is skipped rather than wait on the GUI thread.
  const DXFOverlay_DrawingLock lock{std::chrono::milliseconds(0)};
  if (!lock.Held()) return;
  NXR_WhiteOutImage(s.thumbnail);
  // A failing drawer ends the thumbnail; what was drawn is still shown.
  DXFOverlay_DrawNavigatorThumbnail(s.thumbnail);
  if (s.window != nullptr) ShowThumbnail(s.window);
}

// ---- the click ------------------------------------------------------------------------------------

void DXFOverlay_NavigatorClick(plat::Window* window, int x, int y) {
  NavigatorState& s = S();
  const int width = s.thumbWidth, height = s.thumbHeight;
  if (x == 0 || y == 0 || x >= width || y >= height) return;
  if (DXFOverlay_PassFailWindows().isSettingsDialogOpen() == 1 && Acquisition_IsLiveVideoOn() == 0)
    Acquisition_StartLiveVideo();
  // Client positions arrive as unsigned 16-bit: above 32768 they lay left of
  // or above the window. The thumbnail counts y upwards.
  double p[2] = {x > 32768 ? 0.0 : double(std::clamp(x, 0, width - 1)),
                 y > 32768 ? double(height - 1) : double(std::clamp(height - 1 - y, 0, height - 1))};
  const CadDrawing* drawing = ShownDrawing();
  if (drawing == nullptr) return;
  DXFOverlay_ThumbnailPointToNavigator(drawing, p);
  // The view centre from a mapping of the image as it is now.
  DXFOverlay_SetupImageMapping(App_CurrentImage(), drawing);
  float view[4];
  double c[2];
  DXFOverlay_GetCameraViewRect(view, drawing, c);
  const double dx = c[0] - p[0], dy = c[1] - p[1];
  if (s.target == kNavTargetOverlay) {
    const double k = Units_GetLinearFactor(Units_GetLinearUnit());
    if (!(k != 0)) return;
    CadOverlayPlacement placement = DXFOverlay_GetPlacement();
    placement.translationX = static_cast<float>(placement.translationX + dx / k);
    placement.translationY = static_cast<float>(placement.translationY + dy / k);
    DXFOverlay_SetPlacement(placement);
    return;
  }
  const CadNavigatorMotion& motion = Motion();
  if (motion.hardwarePresent() != 1 || DXFOverlay_IsAutoAlignRunning() == 1 || motion.stageBusy() == 1) return;
  if (motion.stopMotionActive() != 0) {
    App_MessageBox(window, "I/O Conditions are currently preventing stage motion.", "ERROR!", 0);
    return;
  }
  MotionControl_ClearAbortFlag();
  if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
  float targets[kAxisCount];
  const float* positions = motion.positions();
  std::copy(positions, positions + kAxisCount, targets);
  targets[0] = static_cast<float>(targets[0] + motion.directionSign(0) * dx);
  targets[1] = static_cast<float>(targets[1] + motion.directionSign(1) * dy);
  motion.goTo(window, targets);
}

}  // namespace app
