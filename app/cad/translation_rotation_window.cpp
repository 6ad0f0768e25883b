// The Overlay Translation / Rotation window: its class, size, controls and
// their states, the press-and-hold arrows, the commands, the centre-mode
// indicator, the overlay image's controls and the settings dialog.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "cad/translation_rotation.h"
#include "cad/translation_rotation_internal.h"
#include "common/desktop_font.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "common/gdi_draw.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "security/security.h"
#include "settings/units.h"

namespace app {

using namespace translation_rotation;

namespace {

// ---- the controls ----------------------------------------------------------------

enum Rule : unsigned {
  // No bit is set, so RuleAllows passes it whatever the state. The other values are single bits
  // that can be combined: kCadOnly | kDeviationOnly needs a CAD overlay and the deviation display
  // together.
  kAlways = 0,
  kCadOnly = 1,       // enabled only for the CAD overlay
  kNoToolShape = 2,   // disabled while a tool shape is defined
  kDeviationOnly = 4,  // enabled only while deviations from nominal are shown
};

// One row of a control table. Positions count in average characters and character heights, so a
// layout grows with the desktop font. The rule is evaluated when CreateControl makes the control;
// a later change of state reaches the control only through code that enables or disables it
// explicitly.
struct ControlPlace {
  const char* className;
  int id;
  const char* text;
  std::uint32_t style;
  double x, y, w, h;  // in average character widths and character heights
  unsigned rule;
};

constexpr std::uint32_t kPush = plat::kBsPushButton | plat::kWsTabStop;
// Owner-drawn, so that the button's press and release reach OnDrawItem as changes of its selected
// state. A plain push button would report only the finished click, which is too late for
// press-and-hold.
constexpr std::uint32_t kHold = plat::kBsOwnerDraw;
// Not an automatic check box: a click leaves the mark alone, and UpdateButtons sets it from the
// auto-align mode. The four mode buttons therefore show the mode that is really set, even where a
// click was overruled.
constexpr std::uint32_t kCheck = plat::kBsPushLike | plat::kBsCheckBox | plat::kWsTabStop;
constexpr std::uint32_t kRadio = plat::kBsAutoRadioButton | plat::kWsTabStop;
constexpr std::uint32_t kEdit = plat::kWsBorder | plat::kEsAutoHScroll | plat::kWsTabStop;
constexpr std::uint32_t kReadOnly = plat::kWsBorder | plat::kEsAutoHScroll | plat::kEsReadOnly;

// Order matters here. Controls are created in this sequence, which also gives the tab order, and
// Slow carries kWsGroup so that Medium and Fast behind it form one radio group with it.
const ControlPlace kCommon[] = {
    {plat::kButtonClass, kUp, "", kHold, 8, 0.3, 7, 2.2, kAlways},
    {plat::kButtonClass, kLeft, "", kHold, 1, 3, 7, 2.2, kAlways},
    {plat::kButtonClass, kRight, "", kHold, 15, 3, 7, 2.2, kAlways},
    {plat::kButtonClass, kDown, "", kHold, 8, 5.8, 7, 2.2, kAlways},
    {plat::kButtonClass, kTurnPlus, "", kHold, 3, 9.5, 7, 2.2, kNoToolShape},
    {plat::kButtonClass, kTurnMinus, "", kHold, 13, 9.5, 7, 2.2, kNoToolShape},
    {plat::kButtonClass, kSpeedGroup, "Speed", plat::kBsGroupBox, 27, 0.1, 15, 5.6, kAlways},
    {plat::kButtonClass, kSlow, "Slow", kRadio | plat::kWsGroup, 29, 1.1, 10, 1.3, kAlways},
    {plat::kButtonClass, kMedium, "Medium", kRadio, 29, 2.5, 10, 1.3, kAlways},
    {plat::kButtonClass, kFast, "Fast", kRadio, 29, 3.9, 10, 1.3, kAlways},
    {plat::kButtonClass, kReset, "Reset", kPush, 26, 6.1, 8, 1.6, kAlways},
    {plat::kButtonClass, kCentre, "Center", kPush, 26, 7.9, 8, 1.6, kCadOnly},
    {plat::kButtonClass, kOutput, "Output", kPush, 34.5, 7, 8, 1.6, kCadOnly | kDeviationOnly},
    {plat::kButtonClass, kAutoAlign, "Auto-Align", kPush, 22, 10.2, 10, 1.6, kCadOnly},
    {plat::kButtonClass, kFit, "Fit", kPush, 22, 12, 10, 1.6, kCadOnly},
    {plat::kButtonClass, kModeX, "X", kCheck, 32.5, 10.6, 4.5, 1.6, kCadOnly},
    {plat::kButtonClass, kModeY, "Y", kCheck, 32.5, 11.8, 4.5, 1.6, kCadOnly},
    {plat::kButtonClass, kModeXY, "XY", kCheck, 37.5, 10.6, 6, 1.6, kCadOnly},
    {plat::kButtonClass, kModeR, "R", kCheck, 37.5, 11.8, 6, 1.6, kCadOnly | kNoToolShape},
    {plat::kButtonClass, kSetX, "X:", kPush, 1, 14.3, 8, 1.4, kAlways},
    {plat::kButtonClass, kSetY, "Y:", kPush, 1, 15.8, 8, 1.4, kAlways},
    {plat::kButtonClass, kSetAngle, "Angle:", kPush, 1, 17.3, 8, 1.4, kNoToolShape},
    {plat::kEditClass, kReadX, "", kReadOnly, 9.5, 14.3, 14, 1.4, kAlways},
    {plat::kEditClass, kReadY, "", kReadOnly, 9.5, 15.8, 14, 1.4, kAlways},
    {plat::kEditClass, kReadAngle, "", kReadOnly, 9.5, 17.3, 14, 1.4, kNoToolShape},
    {plat::kEditClass, kTargetX, "", kEdit, 24, 14.3, 14, 1.4, kAlways},
    {plat::kEditClass, kTargetY, "", kEdit, 24, 15.8, 14, 1.4, kAlways},
    {plat::kEditClass, kTargetAngle, "", kEdit, 24, 17.3, 14, 1.4, kNoToolShape},
    {plat::kButtonClass, kGoX, "Go", kPush, 38.5, 14.3, 5, 1.4, kAlways},
    {plat::kButtonClass, kGoY, "Go", kPush, 38.5, 15.8, 5, 1.4, kAlways},
    {plat::kButtonClass, kGoAngle, "Go", kPush, 38.5, 17.3, 5, 1.4, kNoToolShape},
    {plat::kButtonClass, kCentreGroup, "Center of Rotation:", plat::kBsGroupBox, 2, 19, 40, 3.7,
     kCadOnly | kNoToolShape},
    {plat::kButtonClass, kCentreMode1, "Center", kPush, 3.5, 20.4, 11.5, 1.4, kCadOnly | kNoToolShape},
    {plat::kButtonClass, kCentreMode2, "User", kPush, 16, 20.4, 11.5, 1.4, kCadOnly | kNoToolShape},
    {plat::kButtonClass, kCentreMode0, "(0,0)", kPush, 28.5, 20.4, 11.5, 1.4, kCadOnly | kNoToolShape},
};

// Created in place of the Disengage and cross-section controls when the overlay is an image. The
// tallest extent is the group box, from 21 to 36 character heights, which WindowSize covers with
// its 37.
const ControlPlace kImageControls[] = {
    {plat::kButtonClass, kImageGroup, "Overlay Image", plat::kBsGroupBox, 2, 21, 40, 15, kAlways},
    {plat::kButtonClass, kImageDifference, "Image Difference", kRadio | plat::kWsGroup, 5, 22.5, 30, 1.4, kAlways},
    {plat::kButtonClass, kSuperimpose, "Superimpose Image", kRadio, 5, 24.5, 30, 1.4, kAlways},
    {plat::kStaticClass, kTransparencyLabel, "Transparency (0 - 1.0):", plat::kSsLeft, 9, 26.2, 22, 1.4, kAlways},
    {plat::kEditClass, kTransparency, "", kEdit, 31, 26, 5, 1.4, kAlways},
    {plat::kUpDownClass, kTransparencySpin, "", 0, 36.5, 26, 2, 1.5, kAlways},
    {plat::kButtonClass, kTransparency0, "0.0", kPush, 9, 28, 6, 1.2, kAlways},
    {plat::kButtonClass, kTransparencyHalf, "0.5", kPush, 21, 28, 6, 1.2, kAlways},
    {plat::kButtonClass, kTransparency1, "1.0", kPush, 33, 28, 6, 1.2, kAlways},
    {plat::kStaticClass, kScalingLabel, "Scaling", plat::kSsLeft, 5, 31.3, 10, 1.4, kAlways},
    {plat::kEditClass, kScaling, "", kEdit, 17, 31, 10, 1.4, kAlways},
    {plat::kScrollBarClass, kScalingBar, "", plat::kSbsHorz, 7, 33, 30, 2, kAlways},
    {plat::kStaticClass, kScalingLow, "0.5", plat::kSsLeft, 6, 34.5, 5, 1.4, kAlways},
    {plat::kStaticClass, kScalingHigh, "2.0", plat::kSsLeft, 35, 34.5, 5, 1.4, kAlways},
};

const ControlPlace kDisengagePlace = {plat::kButtonClass, kDisengage, "Disengage Image Capture", kHold,
                                 9, 23.1, 26, 1.4, kAlways};
// Two buttons of width 11 in a window 44 wide leave 22, split into three equal gaps of 22/3. The
// first button therefore starts at 22/3 and the second at 11 + 44/3.
const ControlPlace kSections[] = {
    {plat::kButtonClass, kSectionGroup, "Auto-Pass/Fail Entity Cross Section:", plat::kBsGroupBox, 2, 25.5, 40, 3.4,
     kAlways},
    {plat::kButtonClass, kAnalysis, "Analysis", kPush, 22.0 / 3, 27, 11, 1.4, kAlways},
    {plat::kButtonClass, kReport, "Report", kPush, 11 + 44.0 / 3, 27, 11, 1.4, kAlways},
};

int Cw(double v) { return static_cast<int>(v * S().cw); }
int Ch(double v) { return static_cast<int>(v * S().ch); }

bool IsImageKind() { return LiveImageOverlay_GetKind() == kOverlayImage; }

// The entity cross-section buttons exist only with entity data and the
// analysis switched on.
bool SectionsShown() {
  // WindowSize and CreateControls both ask this, so that the window's height and the controls
  // placed in it agree.
  return !IsImageKind() && DXFOverlay_PassFailEntities().hasEntityData() == 1 && APF_IsCrossSectionAnalysisEnabled() == 1;
}

// Every bit set in the rule must be satisfied; the first one that is not refuses the control.
bool RuleAllows(unsigned rule) {
  if ((rule & kCadOnly) && !IsCadOverlay()) return false;
  if ((rule & kNoToolShape) && ToolShapeDefined()) return false;
  if ((rule & kDeviationOnly) && APF_IsDeviationDisplayOn() != 1) return false;
  return true;
}

void CreateControl(plat::Window* w, const ControlPlace& c) {
  plat::Window* control =
      plat::CreateWindowEx(0, c.className, c.text, plat::kWsChild | plat::kWsVisible | c.style, Cw(c.x), Ch(c.y),
                           Cw(c.w), Ch(c.h), w, static_cast<unsigned>(c.id), nullptr, nullptr);
  // A new child window starts enabled, so only the refused case needs a call.
  if (control != nullptr && !RuleAllows(c.rule)) plat::EnableWindow(control, false);
}

// Both section buttons are blocked while one of the pass/fail setups or their settings dialog is
// up. They also need a CAD overlay, entity data, and the setting that adds the overlay when
// freezing.
bool SectionButtonsEnabled() {
  const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
  return apf.isSectionSetupActive() != 1 && apf.isEntitySetupActive() != 1 && apf.isSettingsDialogOpen() != 1 &&
         IsCadOverlay() && LiveImageOverlay_GetSettings().addWhenFreezing == 1 && DXFOverlay_PassFailEntities().hasEntityData() == 1;
}

// Fills the window once, after it exists and S() holds the font size. The common controls come
// first; the lower part then depends on the overlay's kind, and an image overlay returns before
// the CAD-only lower part is made.
void CreateControls(plat::Window* w) {
  for (const ControlPlace& c : kCommon) CreateControl(w, c);
  if (IsImageKind()) {
    for (const ControlPlace& c : kImageControls) CreateControl(w, c);
    // The range 0 to 100 is the one ScrollPosition and OnScroll convert from and to, so all three
    // have to change together.
    plat::SendDlgItemMessage(w, kScalingBar, plat::kSbmSetRange, 0, 100);
    // The lower limit is the smaller number, which makes the up arrow report a positive delta; the
    // kWmNotify branch relies on that sign.
    plat::SendDlgItemMessage(w, kTransparencySpin, plat::kUdmSetRange32, 0, 100);
    return;
  }
  CreateControl(w, kDisengagePlace);
  // The button draws its own face, so this state only governs whether it takes the mouse.
  // DrawDisengage and OnDrawItem ask for the same condition again themselves.
  plat::EnableWindow(plat::GetDlgItem(w, kDisengage), APF_IsDottedLineMovementOn() == 1);
  if (!SectionsShown()) return;
  for (const ControlPlace& c : kSections) CreateControl(w, c);
  const bool on = SectionButtonsEnabled();
  plat::EnableWindow(plat::GetDlgItem(w, kAnalysis), on);
  plat::EnableWindow(plat::GetDlgItem(w, kReport), on);
}

plat::Size WindowSize() {
  const int frameX = plat::GetSystemMetrics(plat::kSmCxFrame), frameY = plat::GetSystemMetrics(plat::kSmCyFrame);
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  // Each height leaves a little room below the lowest control: the image group ends at 36, the
  // cross-section group at 28.9 and the Disengage button at 24.5. With a character height of 16
  // the plain CAD layout takes 396 pixels (24.8 * 16, cut off).
  const double k = IsImageKind() ? 37 : SectionsShown() ? 29.8 : 24.8;
  return {2 * frameX + Cw(44), 2 * menu + frameY + Ch(k)};
}

// Writing only a differing text spares the field a redraw and keeps the caret where the user is
// typing. It also stops a cycle: an edit field reports a changed text through kEnChange, and its
// handler stores the value that was just shown.
void SetTextIfChanged(plat::Window* w, int id, const std::string& text) {
  plat::Window* control = plat::GetDlgItem(w, id);
  if (control != nullptr && plat::GetWindowText(control) != text) plat::SetWindowText(control, text);
}

void Check(plat::Window* w, int id, bool on) {
  plat::CheckDlgButton(w, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}

// ---- the overlay image's transparency and scaling ------------------------------

float Clamp(double value, float lowest, float highest) {
  // std::clamp hands a NaN straight through, so it is replaced first. The replacement is clamped
  // as well: for the scaling range, 0 becomes 0.5.
  if (!std::isfinite(value)) value = 0;
  return static_cast<float>(std::clamp(value, static_cast<double>(lowest), static_cast<double>(highest)));
}

int ScrollPosition(float scaling) { return static_cast<int>(std::lround((scaling - 0.5) * 100 / 1.5)); }

void SetImageSettings(const OverlayImageSettings& image) { LiveImageOverlay_SetImageSettings(image); }

// The up-down's step: up adds 0.1 from [0, 1), down subtracts from (0, 1];
// anything else goes to the nearer end. The result stays within 0 ... 1 so
// that a superimposed image never gets a weight the library refuses.
float StepTransparency(float value, bool up) {
  // The limit catches the last partial step: 0.95 goes up to 1.0 and not to 1.05, just as 0.05
  // goes down to 0.
  if (up && value >= 0 && value < 1) return std::min(1.0f, value + 0.1f);
  if (!up && value > 0 && value <= 1) return std::max(0.0f, value - 0.1f);
  // Reached at or beyond an end: 1.0 with up stays 1.0, 0 with down stays 0, and a negative value
  // becomes 0 in either direction.
  return value <= 0 ? 0.0f : 1.0f;
}

// ---- the arrows -------------------------------------------------------------------

int DirectionOf(unsigned id) {
  // Maps a button to the direction codes of RepeatTimer. 0 means that the control is no arrow,
  // which OnDrawItem uses to ignore it.
  switch (id) {
    case kLeft: return 1;
    case kRight: return 2;
    case kUp: return 3;
    case kDown: return 4;
    case kTurnMinus: return 5;
    case kTurnPlus: return 6;
    default: return 0;
  }
}

// A press steps at once and the timer repeats the step while the button is
// held: a click, shorter than any period, still moves the overlay by one.
void PressArrow(int code) {
  if (AutoAlignRuns()) return;
  RepeatTimer& t = S().timers[TimerSlot(code)];
  // Stored before the check for a running timer: pressing the opposite arrow of an axis that
  // already steps, for instance from a joystick, turns the running timer round without starting a
  // second one.
  t.code = code;
  if (t.active) return;
  t.active = 1;
  static constexpr std::uintptr_t kIds[3] = {kTimerMoveX, kTimerMoveY, kTimerRotate};
  const int slot = TimerSlot(code);
  // A period of 0 or less from the placement is raised to 1 ms so that the timer gets a valid
  // period.
  StartTimer(kIds[slot], static_cast<unsigned>(std::max(1, DXFOverlay_GetPlacement().repeatPeriodMs)),
             TimerProcOf(slot));
  // Calls the procedure directly, with the arguments the timer would pass. It comes after code and
  // active are set, so the first step sees the same state as the repeated ones.
  TimerProcOf(slot)(S().window, plat::kWmTimer, kIds[slot], 0);
}

// Does not ask about auto-align, unlike PressArrow: a run that starts while an arrow is held must
// not keep the release from stopping the timer. If the press was refused, nothing is active and
// the release does nothing.
void ReleaseArrow(int code) {
  const int slot = TimerSlot(code);
  RepeatTimer& t = S().timers[slot];
  if (!t.active) return;
  static constexpr std::uintptr_t kIds[3] = {kTimerMoveX, kTimerMoveY, kTimerRotate};
  StopTimer(kIds[slot]);
  t.active = 0;
}

// Used when the window goes away: a held arrow then gets no release any more, and its timer would
// go on stepping. It also ends timers that a joystick started, since they share the same slots.
void StopAllTimers() {
  static constexpr std::uintptr_t kIds[3] = {kTimerMoveX, kTimerMoveY, kTimerRotate};
  for (int slot = 0; slot < 3; ++slot) {
    if (!S().timers[slot].active) continue;
    StopTimer(kIds[slot]);
    S().timers[slot].active = 0;
  }
}

void DrawArrowFace(const plat::DrawItemStruct& item, int code, bool pressed) {
  plat::Dc* dc = item.dc;
  const plat::Rect& rc = item.rcItem;
  plat::FillRect(dc, rc, plat::GetSysColorBrush(plat::kColorBtnFace));
  const int w = rc.right - rc.left, h = rc.bottom - rc.top, shift = pressed ? 1 : 0;
  const int cx = rc.left + w / 2 + shift, cy = rc.top + h / 2 + shift;
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackBrush));
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  // Half the arrow's extent, with 3 pixels of margin and never less than 2. A 56 by 35 button
  // gives 25 across and 14 up and down.
  const int mx = std::max(2, w / 2 - 3), my = std::max(2, h / 2 - 3);
  if (code <= 4) {
    plat::Point tri[3];
    // The tip comes first, then the two corners of the base on the opposite side. Screen y grows
    // downwards, so the up arrow has its tip at cy - my.
    if (code == 1) tri[0] = {cx - mx, cy}, tri[1] = {cx + mx, cy - my}, tri[2] = {cx + mx, cy + my};
    if (code == 2) tri[0] = {cx + mx, cy}, tri[1] = {cx - mx, cy - my}, tri[2] = {cx - mx, cy + my};
    if (code == 3) tri[0] = {cx, cy - my}, tri[1] = {cx - mx, cy + my}, tri[2] = {cx + mx, cy + my};
    if (code == 4) tri[0] = {cx, cy + my}, tri[1] = {cx - mx, cy - my}, tri[2] = {cx + mx, cy - my};
    Gdi_DrawTriangle(dc, tri);
  } else {
    // A curved arrow: an arc with a triangular head at its end.
    const float radius = static_cast<float>(h) / 2.5f;
    // Angles are in degrees and run counterclockwise from the right, as the minus sign on the sine
    // below shows. Code 6 carries its head at the end, 540 degrees, which is the left side; code 5
    // has it at the start, 0 degrees, which is the right side.
    const float start = code == 6 ? 290.0f : 0.0f, end = code == 6 ? 540.0f : 250.0f;
    plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 4, plat::Rgb(0, 0, 0));
    plat::GdiObject* held = plat::SelectObject(dc, pen);
    Gdi_DrawArc(dc, static_cast<float>(cx), static_cast<float>(cy), radius, start, end);
    // The pen must be out of the device context before it is deleted; a pen that is still selected
    // cannot be freed properly.
    plat::SelectObject(dc, held);
    plat::DeleteObject(pen);
    const double a = (code == 6 ? end : start) * 3.14159265358979 / 180.0;
    const double px = cx + radius * std::cos(a), py = cy - radius * std::sin(a);
    // The head points along the direction of travel.
    const double dir = code == 6 ? 1.0 : -1.0;
    // Unit tangent of the circle at the head, in screen coordinates. Code 6 at 540 degrees gives
    // (0, 1), downwards on the left side, which is counterclockwise. Code 5 at 0 degrees also
    // gives (0, 1), but on the right side, which is clockwise.
    const double tx = -std::sin(a) * dir, ty = -std::cos(a) * dir;
    const double head = radius * 0.8;
    // The first point is the tip, one head length along the tangent. The other two lie to the left
    // and right of the arc's end, 0.6 of a head length along the perpendicular.
    const plat::Point tri[3] = {
        {static_cast<int>(px + tx * head), static_cast<int>(py + ty * head)},
        {static_cast<int>(px - ty * head * 0.6), static_cast<int>(py + tx * head * 0.6)},
        {static_cast<int>(px + ty * head * 0.6), static_cast<int>(py - tx * head * 0.6)},
    };
    Gdi_DrawTriangle(dc, tri);
  }
  // The device context belongs to the sender of the draw request, so the brush and pen it came
  // with go back before returning.
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::FrameRect(dc, rc, plat::GetStockObject(plat::kBlackBrush));
  if (pressed) {
    const plat::Rect focus{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
    plat::DrawFocusRect(dc, focus);
  }
}

void DrawDisengage(const plat::DrawItemStruct& item, bool pressed) {
  plat::Dc* dc = item.dc;
  const plat::Rect& rc = item.rcItem;
  plat::FillRect(dc, rc, plat::GetSysColorBrush(plat::kColorBtnFace));
  plat::FrameRect(dc, rc, plat::GetStockObject(plat::kBlackBrush));
  // Windows does not grey the text of an owner-drawn button, so the disabled look is made here
  // from the same condition that enables the control.
  const bool enabled = APF_IsDottedLineMovementOn() == 1;
  plat::Rect text = rc;
  if (pressed) text = {rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
  plat::SetBkMode(dc, plat::kTransparent);
  plat::SetTextColor(dc, enabled ? plat::Rgb(0, 0, 0) : plat::Rgb(128, 128, 128));
  const std::string caption = "Disengage Image Capture";
  plat::DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                 plat::kDtCenter | plat::kDtVCenter | plat::kDtSingleLine);
  if (pressed) plat::DrawFocusRect(dc, {rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3});
}

// Presses and releases arrive as draw requests with the selected state set
// or cleared.
void OnDrawItem(const plat::DrawItemStruct& item) {
  // Selected state and action are separate questions: the state says how the face looks now, the
  // action says why the request came. Without the second, a repaint during a hold would count as
  // another press.
  const bool pressed = (item.itemState & plat::kOdsSelected) != 0;
  const bool selectChange = item.itemAction == plat::kOdaSelect;
  if (item.ctlId == kDisengage) {
    if (item.dc != nullptr) DrawDisengage(item, pressed);
    if (pressed && selectChange && APF_IsDottedLineMovementOn() == 1 && !AutoAlignRuns()) {
      // Freezes live video for as long as the button is held; S().frozen records that this window
      // did it, so that only its own freeze is lifted.
      Acquisition_SetLiveVideoFrozen(1);
      S().frozen = 1;
    } else if (!pressed && S().frozen) {
      // Any draw request without the selected state ends the freeze, and neither auto-align nor
      // the dotted-line setting is asked. Live video would otherwise stay frozen if one of them
      // changed during the hold.
      Acquisition_SetLiveVideoFrozen(0);
      S().frozen = 0;
    }
    return;
  }
  const int code = DirectionOf(item.ctlId);
  if (code == 0) return;
  if (item.dc != nullptr) DrawArrowFace(item, code, pressed);
  // Requests for focus changes or a full repaint end here, after the face is drawn.
  if (!selectChange) return;
  if (pressed) PressArrow(code);
  else ReleaseArrow(code);
}

// The light-grey bar under the three centre buttons with the current mode's
// part in white.
void PaintCentreIndicator(plat::Dc* dc) {
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
  // The buttons above end at 20.4 + 1.4 = 21.8 character heights, so the bar starts just below
  // them.
  const int top = Ch(21.9), bottom = Ch(21.9 + 0.5);
  plat::Rectangle(dc, Cw(3.5), top, Cw(40), bottom);
  const int mode = DXFOverlay_GetPlacement().centreMode;
  // The left edges are those of the three centre buttons in kCommon, and 11.5 below is their
  // width. Moving a button there needs the same change here. With a character width of 8, the
  // origin's part runs from 228 to 320.
  const double at = mode == kRotateAboutOrigin ? 28.5 : mode == kRotateAboutCentre ? 3.5 : 16;
  if (mode >= 0 && mode <= 2) {
    plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
    plat::Rectangle(dc, Cw(at), top, Cw(at + 11.5), bottom);
  }
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
}

// ---- commands -----------------------------------------------------------------------

void ToggleAutoAlignMode(int mode) {
  if (!IsCadOverlay()) return;
  const int current = DXFOverlay_GetAutoAlignMode();
  // With a tool shape, mode 1 can be chosen but not switched off, since UpdateButtons would only
  // set it again.
  if (mode == 1 && ToolShapeDefined()) {
    if (current != 1) DXFOverlay_SetAutoAlignMode(1);
  } else {
    // Pressing the current mode's button switches it off: 3 pressed in mode 3 gives 0, in mode 4
    // gives 3. If a tool shape is defined, UpdateButtons then turns that 0 into 1.
    DXFOverlay_SetAutoAlignMode(current == mode ? 0 : mode);
  }
  UpdateButtons();
}

void OnTransparencyEdit(plat::Window* w) {
  std::string text = plat::GetDlgItemText(w, kTransparency);
  OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
  // Text that is no number counts as 0, so an emptied field means transparency 0. The field itself
  // is not rewritten here, because that would disturb the user in the middle of typing.
  image.transparency = Clamp(FiniteNumber(text), 0, 1);
  SetImageSettings(image);
}

void OnScalingEdit(plat::Window* w) {
  OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
  // An entry outside the range is stored clamped while the field keeps what was typed: 3 is stored
  // as 2.0, an empty text as 0.5. The field shows the stored value after the next UpdateButtons.
  image.scaling = Clamp(FiniteNumber(plat::GetDlgItemText(w, kScaling)), 0.5f, 2.0f);
  SetImageSettings(image);
  LiveImageOverlay_SetImageRebuildFlag(1);
  plat::SendDlgItemMessage(w, kScalingBar, plat::kSbmSetPos, static_cast<plat::WParam>(ScrollPosition(image.scaling)),
                           1);
}

void OnScroll(plat::Window* w, unsigned code, int position) {
  OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
  switch (code) {
    case plat::kSbLineLeft:
    // Arrow and page clicks both change the scaling by 0.01, which is less than one bar position:
    // 1.02 and 1.03 both show at 35.
    case plat::kSbPageLeft: image.scaling = std::max(0.5f, image.scaling - 0.01f); break;
    case plat::kSbLineRight:
    case plat::kSbPageRight: image.scaling = std::min(2.0f, image.scaling + 0.01f); break;
    case plat::kSbThumbPosition:
    // Converts a dragged position directly: 0 gives 0.5, 50 gives 1.25 and 100 gives 2.0.
    case plat::kSbThumbTrack: image.scaling = static_cast<float>(std::clamp(position, 0, 100) * 0.015 + 0.5); break;
    default: return;
  }
  SetImageSettings(image);
  LiveImageOverlay_SetImageRebuildFlag(1);
  (void)w;
  // A scroll bar does not move its own thumb; this call sets it, along with the text of the
  // scaling field, from the stored value.
  UpdateButtons();
}

void Go(plat::Window* w, unsigned id) {
  if (RefusedDuringAutoAlign(w)) return;
  // Must come before the copy is taken. The copy then holds the targets as they stand in the
  // fields, and SetPlacement does not put older ones back.
  ReadTargets();
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // Only the quantity whose button was pressed moves; the other two targets are stored but not
  // applied.
  if (id == kGoX) p.translationX = p.targetX;
  if (id == kGoY) p.translationY = p.targetY;
  if (id == kGoAngle) p.rotation = p.targetAngle;
  DXFOverlay_SetPlacement(p);
  WriteTargets();
}

// Takes the current position or angle as the new reference and leaves the overlay where it is,
// which is why a running auto-align does not refuse it.
void SetReference(unsigned id) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (id == kSetX) p.translationRefX = p.translationX;
  if (id == kSetY) p.translationRefY = p.translationY;
  if (id == kSetAngle) p.rotationRef = p.rotation;
  DXFOverlay_SetPlacement(p);
}

void ResetCommand(plat::Window* w) {
  if (RefusedDuringAutoAlign(w)) return;
  DXFOverlay_ResetPlacement();
  LiveImageOverlay_ResetImagePlacement();
  UpdateButtons();
  // Comes last because the measurement point depends on the overlay's shift, which the reset has
  // just changed.
  UpdateMeasurementPoint();
}

void CentreModeCommand(plat::Window* w, int mode) {
  if (!IsCadOverlay() || RefusedDuringAutoAlign(w)) return;
  // Choosing another centre gives up a placement with the mouse that is still in progress. No
  // point is passed on, since only the user mode needs one.
  EndPlacing();
  ChangeCentreMode(mode, nullptr);
}

void SectionWindow(unsigned id) {
  // Stopping live video closes this window through its hook. Nothing after this line may use the
  // window or its controls, so the analysis gets the main window as its owner.
  if (Acquisition_IsLiveVideoOn() == 1) Acquisition_StopLiveVideo();
  if (id == kAnalysis) DXFOverlay_PassFailWindows().toggleCrossSectionAnalysis(App_MainWindow());
  else DXFOverlay_PassFailWindows().toggleCrossSectionReport();
}

// ---- the settings dialog ---------------------------------------------------------

struct SettingsCopy {
  // These initial values are also what the dialog's Reset button restores, apart from the marker
  // colour, which SettingsProc sets separately.
  int centreMode = kRotateAboutCentre;
  double userX = 0, userY = 0;
  int convention = 1;
  int translation[3] = {1, 5, 20};
  float rotation[3] = {0.1f, 0.5f, 1.0f};
  int interpolation = 0;
  CadRgb marker{0, 0, 0};
  int audible = 0;
};
// The dialog's working state. Radio buttons, the audible box and the colour change it at once, the
// typed fields only when ApplySettings reads them. The overlay itself stays untouched until OK, so
// Cancel has nothing to undo.
SettingsCopy gWorking;

void FillSettings(plat::Window* d) {
  const SettingsCopy& s = gWorking;
  // The id range 9421 to 9428 also contains the two interpolation buttons, 9425 and 9426, and
  // clears them. The interpolation must therefore be checked after this call, as it is further
  // down.
  plat::CheckRadioButton(d, kSetOrigin, kSetUserPoint,
                         s.centreMode == 0 ? kSetOrigin : s.centreMode == 2 ? kSetUserPoint : kSetDrawingCentre);
  for (int id : {kSetUserXLabel, kSetUserX, kSetUserYLabel, kSetUserY, kSetMarker})
    plat::EnableWindow(plat::GetDlgItem(d, id), s.centreMode == 2);
  plat::SetDlgItemText(d, kSetUserX, Units_FormatValue(d, App_CurrentImage(), -1, kKindLength, static_cast<float>(s.userX)));
  plat::SetDlgItemText(d, kSetUserY, Units_FormatValue(d, App_CurrentImage(), -1, kKindLength, static_cast<float>(s.userY)));
  // Only -1 means that the arrows move the view; any other value shows as moving the overlay.
  plat::CheckRadioButton(d, kSetMovesOverlay, kSetMovesView, s.convention == -1 ? kSetMovesView : kSetMovesOverlay);
  const int transIds[3] = {kSetTrans0, kSetTrans1, kSetTrans2}, rotIds[3] = {kSetRot0, kSetRot1, kSetRot2};
  for (int i = 0; i < 3; ++i) {
    plat::SetDlgItemText(d, transIds[i], Units_FormatNumber(s.translation[i], 0));
    plat::SetDlgItemText(d, rotIds[i], Units_FormatNumber(s.rotation[i], 3));
  }
  plat::CheckRadioButton(d, kSetBilinear, kSetNearest, s.interpolation == 1 ? kSetBilinear : kSetNearest);
  plat::CheckDlgButton(d, kSetAudible, s.audible == 1 ? plat::kBstChecked : plat::kBstUnchecked);
}

SettingsCopy CurrentSettings() {
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  SettingsCopy s;
  s.centreMode = p.centreMode;
  s.userX = p.userCentreX, s.userY = p.userCentreY;
  s.convention = p.convention;
  for (int i = 0; i < 3; ++i) s.translation[i] = p.translationIncrements[i], s.rotation[i] = p.rotationIncrements[i];
  s.interpolation = p.interpolation;
  s.marker = p.markerColor;
  s.audible = p.audibleOutput;
  return s;
}

std::string Trimmed(plat::Window* d, int id) {
  std::string text = plat::GetDlgItemText(d, id);
  const auto first = text.find_first_not_of(" \t\r\n");
  // A blank field has to leave here, because substr with npos as its start would throw.
  if (first == std::string::npos) return std::string();
  // The length comes from the first and last characters that are not blanks: two spaces, a 5 and a
  // space give 2 and 2, so one character is kept.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Drops the sign and the fraction: -5.9 gives 5 and 0.4 gives 0. Large values are capped first,
// since converting a double beyond the int range is undefined.
int WholeMagnitude(double value) {
  value = std::fabs(value);
  return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}

void ApplySettings(plat::Window* d) {
  SettingsCopy& s = gWorking;
  s.userX = FiniteNumber(plat::GetDlgItemText(d, kSetUserX));
  s.userY = FiniteNumber(plat::GetDlgItemText(d, kSetUserY));
  const int transIds[3] = {kSetTrans0, kSetTrans1, kSetTrans2}, rotIds[3] = {kSetRot0, kSetRot1, kSetRot2};
  for (int i = 0; i < 3; ++i) {
    // Increments are stored as magnitudes; the direction comes from the arrow's code and the
    // convention.
    s.translation[i] = WholeMagnitude(FiniteNumber(Trimmed(d, transIds[i])));
    s.rotation[i] = static_cast<float>(std::fabs(FiniteNumber(Trimmed(d, rotIds[i]))));
  }
  double p0[2];
  // The drawing centre's position is taken before any setting changes; KeepInPlace compares with
  // it after the new centre is set. IsCadOverlay is asked first, and p0 is used only when both
  // succeeded, as it holds nothing otherwise.
  const bool keep = IsCadOverlay() && DrawingCentreOnImage(p0);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.convention = s.convention;
  for (int i = 0; i < 3; ++i) p.translationIncrements[i] = s.translation[i], p.rotationIncrements[i] = s.rotation[i];
  // Interpolation is kept in two places, the placement and the image settings; both are written
  // here so that they stay equal.
  p.interpolation = s.interpolation;
  p.userCentreX = static_cast<float>(s.userX), p.userCentreY = static_cast<float>(s.userY);
  p.markerColor = s.marker;
  p.audibleOutput = s.audible;
  p.centreMode = s.centreMode;
  // Everything goes in with one call, before the mirrored centre is set and KeepInPlace runs, as
  // both work on the new centre.
  DXFOverlay_SetPlacement(p);
  DXFOverlay_SetMirroredRotationCentre(DXFOverlay_GetDrawing(kSetNominal));
  OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
  image.interpolation = s.interpolation;
  LiveImageOverlay_SetImageSettings(image);
  DXFOverlay_RepaintTranslationRotation();
  if (keep) KeepInPlace(p0);
  LiveImageOverlay_SetImageRebuildFlag(1);
}

std::intptr_t SettingsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, S().settingsPlacement);
    // Taken anew each time the dialog opens, so changes dropped with Cancel do not reappear.
    gWorking = CurrentSettings();
    FillSettings(d);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const unsigned id = plat::LoWord(wParam);
  switch (id) {
    case kSetOrigin: gWorking.centreMode = 0; break;
    case kSetDrawingCentre: gWorking.centreMode = 1; break;
    case kSetUserPoint: gWorking.centreMode = 2; break;
    case kSetMovesOverlay: gWorking.convention = 1; break;
    case kSetMovesView: gWorking.convention = -1; break;
    case kSetNearest: gWorking.interpolation = 0; break;
    case kSetBilinear: gWorking.interpolation = 1; break;
    // Flips with each click and does not read the check box, so FillSettings must have shown the
    // flag's true state beforehand.
    case kSetAudible: gWorking.audible = gWorking.audible == 1 ? 0 : 1; break;
    case kSetMarker: {
      plat::ChooseColorRecord record;
      record.owner = d;
      record.color = plat::Rgb(gWorking.marker.r, gWorking.marker.g, gWorking.marker.b);
      record.customColors = &App_CustomColors();
      record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
      // If the colour dialog is cancelled, the marker keeps its former colour.
      if (plat::ChooseColor(record))
        gWorking.marker = {static_cast<std::uint8_t>(plat::RedOf(record.color)), static_cast<std::uint8_t>(plat::GreenOf(record.color)),
                           static_cast<std::uint8_t>(plat::BlueOf(record.color))};
      return 1;
    }
    case kSetReset:
      // Changes the working copy and the display only; the overlay takes the defaults when OK is
      // pressed. Text typed so far is overwritten.
      gWorking = SettingsCopy{};
      gWorking.marker = {0, 0, 255};
      FillSettings(d);
      return 1;
    case kSetOk:
      // The fields and the dialog's position are read while the dialog still exists, so EndDialog
      // comes after both. The speed increments are applied afterwards, from the values just
      // stored.
      ApplySettings(d);
      App_RememberPlacement(d, S().settingsPlacement);
      plat::EndDialog(d, 1);
      DXFOverlay_ApplySpeedIncrements();
      return 1;
    case kSetCancel:
      App_RememberPlacement(d, S().settingsPlacement);
      plat::EndDialog(d, 0);
      return 1;
    // Also takes the notifications of the edit fields, whose text is not read until OK.
    default: return 0;
  }
  // Reached by the cases that leave the switch with break; the user point's fields and the marker
  // button follow the chosen centre mode.
  for (int item : {kSetUserXLabel, kSetUserX, kSetUserYLabel, kSetUserY, kSetMarker})
    plat::EnableWindow(plat::GetDlgItem(d, item), gWorking.centreMode == 2);
  return 1;
}

// ---- the window procedure ---------------------------------------------------------

void RememberPosition(plat::Window* w) {
  plat::Rect rect;
  // If the rectangle cannot be read or has no width, the position remembered earlier is kept.
  if (plat::GetWindowRect(w, &rect) && rect.right > rect.left) S().x = rect.left, S().y = rect.top;
}

void PlaceOnCreate(plat::Window* w) {
  plat::Rect rect;
  plat::GetWindowRect(w, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  int x = S().x, y = S().y;
  // Only the first opening computes a place: at the right edge, halfway down. A 360 by 440 window
  // on a 1920 by 1080 screen goes to 1560, 320. Later openings use the position that
  // RememberPosition saved.
  if (S().firstShow == 1) {
    S().firstShow = 0;
    const DesktopGeometry& g = App_GetDesktopGeometry();
    const int usable = g.maximisedWidth > 0 ? g.maximisedWidth : plat::GetSystemMetrics(plat::kSmCxScreen);
    x = usable - width;
    y = (plat::GetSystemMetrics(plat::kSmCyScreen) - height) / 2;
  }
  // Applied to a remembered position too, since the desktop may have changed since the window was
  // last closed.
  App_KeepWindowOnDesktop(&x, &y, rect);
  plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder | plat::kSwpNoActivate);
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // Stored during creation, so that code called before CreateWindowEx returns already finds
      // the window.
      S().window = w;
      return 0;
    case kMsgAutoAlignButtons:
      DXFOverlay_SetAutoAlignButtons(static_cast<int>(wp));
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::Dc* dc = plat::BeginPaint(w, &ps);
      if (dc != nullptr) PaintCentreIndicator(dc);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmTimer:
      // Guards against a nested run: if refreshing the readouts dispatches messages, another tick
      // may arrive before it has finished, and is then skipped.
      if (wp == kTimerReadouts && S().refreshIdle == 1) {
        S().refreshIdle = 0;
        RefreshReadouts();
        S().refreshIdle = 1;
      }
      return 0;
    case plat::kWmDrawItem:
      if (lp) OnDrawItem(*reinterpret_cast<const plat::DrawItemStruct*>(lp));
      return 1;
    case plat::kWmCommand:
      OnCommand(w, plat::LoWord(wp), plat::HiWord(wp));
      return 0;
    case plat::kWmHScroll:
      // The message comes for any horizontal scroll bar in the window, so the sender is compared.
      // The position sits in the upper 16 bits.
      if (reinterpret_cast<plat::Window*>(lp) == plat::GetDlgItem(w, kScalingBar))
        OnScroll(w, plat::LoWord(wp), static_cast<std::int16_t>(plat::HiWord(wp)));
      return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lp);
      if (header == nullptr || header->idFrom != kTransparencySpin || header->code != plat::kUdnDeltaPos) return 0;
      const auto* change = reinterpret_cast<const plat::NmUpDown*>(lp);
      OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
      // The up-down's range runs upwards, so a positive delta is the up arrow.
      image.transparency = StepTransparency(image.transparency, change->delta > 0);
      SetImageSettings(image);
      SetTextIfChanged(w, kTransparency, plat::FormatC("%3.2f", image.transparency));
      return 1;  // the up-down keeps no position of its own
    }
    case plat::kWmClose:
      // Goes through the closing function and not the default handling, which would destroy the
      // window without stopping live video.
      DXFOverlay_CloseTranslationRotation();
      return 0;
    case plat::kWmDestroy:
      // Clean-up belongs here and not only in the closing function, because the window can also be
      // destroyed together with its owner.
      StopAllTimers();
      // The button can no longer send its release, so the freeze it caused is lifted here.
      if (S().frozen) Acquisition_SetLiveVideoFrozen(0), S().frozen = 0;
      EndPlacing();
      // The child controls still exist when the parent gets this message, so the typed targets can
      // be saved now and WriteTargets can show them at the next opening.
      ReadTargets();
      RememberPosition(w);
      // Also when its owner takes it down: the next live video opens it again.
      S().window = nullptr;
      // With both flags cleared, the next toggle opens a new window and starts its readout timer
      // again.
      S().open = 0;
      S().refreshRunning = 0;
      return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

namespace translation_rotation {

// Brings the controls into line with the stored settings, and does nothing without a window.
// Handlers that change a setting call this instead of touching the controls themselves. It can
// also change the auto-align mode, when a tool shape rules out the current one.
void UpdateButtons() {
  plat::Window* w = S().window;
  if (w == nullptr) return;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // A period that matches none of the three speeds passes 0, an id outside the range, so no speed
  // is marked.
  plat::CheckRadioButton(w, kSlow, kFast,
                         p.repeatPeriodMs == kPeriodFastMs     ? kFast
                         : p.repeatPeriodMs == kPeriodMediumMs ? kMedium
                         : p.repeatPeriodMs == kPeriodSlowMs   ? kSlow
                                                               : 0);
  if (IsImageKind()) {
    const OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
    plat::CheckRadioButton(w, kImageDifference, kSuperimpose, image.type == 1 ? kSuperimpose : kImageDifference);
    const bool superimpose = image.type == 1;
    for (int id : {kTransparencyLabel, kTransparency, kTransparencySpin, kTransparency0, kTransparencyHalf,
                   kTransparency1})
      plat::EnableWindow(plat::GetDlgItem(w, id), superimpose);
    SetTextIfChanged(w, kTransparency, plat::FormatC("%3.2f", image.transparency));
    SetTextIfChanged(w, kScaling, plat::FormatC("%4.3f", image.scaling));
    plat::SendDlgItemMessage(w, kScalingBar, plat::kSbmSetPos,
                             static_cast<plat::WParam>(ScrollPosition(image.scaling)), 1);
  }
  int mode = DXFOverlay_GetAutoAlignMode();
  // A tool shape allows no rotation, and mode 0 is not accepted with it either: both become mode
  // 1. Modes 3 and 4 stay. The mode is read back so that the check marks show what was actually
  // stored.
  if (ToolShapeDefined() && (mode == 0 || mode == 2)) {
    DXFOverlay_SetAutoAlignMode(1);
    mode = DXFOverlay_GetAutoAlignMode();
  }
  Check(w, kModeXY, mode == 1);
  Check(w, kModeR, mode == 2);
  Check(w, kModeX, mode == 3);
  Check(w, kModeY, mode == 4);
}

void OnCommand(plat::Window* w, unsigned id, unsigned code) {
  switch (id) {
    case kReset: return ResetCommand(w);
    case kSlow: return DXFOverlay_SetSpeed(kSpeedSlow);
    case kMedium: return DXFOverlay_SetSpeed(kSpeedMedium);
    case kFast: return DXFOverlay_SetSpeed(kSpeedFast);
    case kSetX:
    case kSetY:
    case kSetAngle: return SetReference(id);
    case kGoX:
    case kGoY:
    case kGoAngle: return Go(w, id);
    case kOutput: return DXFOverlay_OutputButton();
    case kCentre:
      if (!IsCadOverlay() || RefusedDuringAutoAlign(w)) return;
      return DXFOverlay_AnchorAtStagePosition();
    case kAutoAlign:
    // These two are not refused during a run: the button of the running operation then reads
    // "Abort", and pressing it asks the run to stop. Otherwise 0 starts the alignment and 1 the
    // fit.
    case kFit:
      if (!IsCadOverlay()) return;
      if (AutoAlignRuns()) return DXFOverlay_RequestAutoAlignAbort();
      return DXFOverlay_StartAutoAlign(id == kAutoAlign ? 0 : 1);
    case kModeXY: return ToggleAutoAlignMode(1);
    case kModeR: return ToggleAutoAlignMode(2);
    case kModeX: return ToggleAutoAlignMode(3);
    case kModeY: return ToggleAutoAlignMode(4);
    case kCentreMode1: return CentreModeCommand(w, kRotateAboutCentre);
    case kCentreMode0: return CentreModeCommand(w, kRotateAboutOrigin);
    // The user centre needs a point first, so this begins placing it with the mouse; the other two
    // modes take effect at once.
    case kCentreMode2:
      if (!IsCadOverlay() || RefusedDuringAutoAlign(w)) return;
      return BeginPlacing();
    case kImageDifference:
    case kSuperimpose: {
      OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
      image.type = id == kSuperimpose ? 1 : 0;
      SetImageSettings(image);
      return UpdateButtons();
    }
    case kTransparency:
      // Edit fields also report focus changes and the like through the same message; only a change
      // of the text may store a value.
      if (code == plat::kEnChange) OnTransparencyEdit(w);
      return;
    case kScaling:
      if (code == plat::kEnChange) OnScalingEdit(w);
      return;
    case kTransparency0:
    case kTransparencyHalf:
    case kTransparency1: {
      OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
      image.transparency = id == kTransparency0 ? 0.0f : id == kTransparencyHalf ? 0.5f : 1.0f;
      SetImageSettings(image);
      return UpdateButtons();
    }
    case kAnalysis:
    case kReport: return SectionWindow(id);
    case kMenuSettings:
      // The settings open only after the password check has returned 1.
      if (SecurityManager_CheckPassword(w, 0) != 1) return;
      return RunSettingsDialog(w);
    default: return;
  }
}

void RunSettingsDialog(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kSettingsDialog, owner, &SettingsProc);
}

}  // namespace translation_rotation

int DXFOverlay_IsTranslationRotationWindowOpen() { return S().window != nullptr ? 1 : 0; }
plat::Window* DXFOverlay_GetTranslationRotationWindow() { return S().window; }

// The background is erased as well, so the white part of the centre indicator is drawn afresh in
// its new place.
void DXFOverlay_RepaintTranslationRotation() {
  if (S().window != nullptr) plat::InvalidateRect(S().window, nullptr, true);
}

void DXFOverlay_UpdateTranslationRotationButtons() { UpdateButtons(); }

// Takes 1 when no run is active; any other value is treated as a run in progress. Call it from any
// thread: outside the window's own thread it posts the state and returns, and the window procedure
// calls it again on the right one.
void DXFOverlay_SetAutoAlignButtons(int enable) {
  plat::Window* w = S().window;
  if (w == nullptr) return;
  // A run ends on the thread that draws (live video, a program), inside
  // the drawing lock: a send from there would wait for a GUI thread that
  // may itself be waiting for that lock.
  if (plat::GetWindowThreadId(w) != plat::GetCurrentThreadId()) {
    plat::PostMessage(w, kMsgAutoAlignButtons, static_cast<plat::WParam>(enable), 0);
    return;
  }
  const bool idle = enable == 1;
  const bool fitRuns = DXFOverlay_GetAutoAlignKind() == 1;
  // The running operation's button stays usable as "Abort", while the other one and the mode
  // buttons are disabled until the run ends.
  const int running = fitRuns ? kFit : kAutoAlign, other = fitRuns ? kAutoAlign : kFit;
  SetTextIfChanged(w, running, idle ? (fitRuns ? "Fit" : "Auto-Align") : "Abort");
  plat::EnableWindow(plat::GetDlgItem(w, other), idle && IsCadOverlay());
  for (int id : {kModeX, kModeY, kModeXY}) plat::EnableWindow(plat::GetDlgItem(w, id), idle && IsCadOverlay());
  // Rotation has the tool shape as an extra condition, as its rule in kCommon does.
  plat::EnableWindow(plat::GetDlgItem(w, kModeR), idle && IsCadOverlay() && !ToolShapeDefined());
}

void DXFOverlay_ToggleTranslationRotation(plat::Window* owner) {
  State& s = S();
  if (s.open) return DXFOverlay_CloseTranslationRotation();
  // Set before the window exists, so a call to DXFOverlay_OpenWithLiveVideo made during creation
  // finds it open and makes no second one.
  s.open = 1;
  plat::WindowClass cls;
  cls.name = kClassName;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kMenuName;
  plat::RegisterClass(cls);
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  // Must precede WindowSize and CreateControls, which convert with these values. If the
  // measurement fails, the former sizes remain, at first 8 by 16.
  if (m.charWidth > 0 && m.height > 0) s.cw = m.charWidth, s.ch = m.height;
  const plat::Size size = WindowSize();
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kClassName, kCaption,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, size.cx, size.cy,
                                         owner, 0, App_Instance(), nullptr);
  if (w == nullptr) {
    // Takes back the open flag and the class registration, so that the next toggle can try again
    // from the start.
    s.open = 0;
    s.window = nullptr;
    plat::UnregisterClass(kClassName);
    return;
  }
  PlaceOnCreate(w);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  CreateControls(w);
  UpdateButtons();
  // The targets live in the placement while the window is closed; this shows them in the newly
  // made fields.
  WriteTargets();
  RefreshReadouts();
  Display_RefreshImage();
  // Starts the readout timer, ten times a second, once per window; the flag is cleared when the
  // window goes.
  if (s.refreshRunning == 0) {
    plat::SetTimer(w, kTimerReadouts, 100, nullptr);
    s.refreshRunning = 1;
  }
}

void DXFOverlay_CloseTranslationRotation() {
  State& s = S();
  if (!s.open) return;
  // Stopping live video closes the window through its hook.
  if (Acquisition_IsLiveVideoOn() == 1) Acquisition_StopLiveVideo();
  // If the hook has already closed the window, a nested call of this function did all the work,
  // and the rest must not run a second time.
  if (!s.open) return;
  plat::Window* w = s.window;
  if (w != nullptr) {
    if (s.refreshRunning) plat::KillTimer(w, kTimerReadouts);
    // Also done while the window is being destroyed; both calls see the same rectangle, so the
    // order does no harm.
    RememberPosition(w);
    plat::DestroyWindow(w);
  }
  s.open = 0;
  s.refreshRunning = 0;
  s.window = nullptr;
  // A class cannot be unregistered while a window of it exists, so this follows DestroyWindow.
  plat::UnregisterClass(kClassName);
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
}

void DXFOverlay_OpenWithLiveVideo(plat::Window* owner) {
  // Leaves an open window alone, where the toggle would close it, and opens none unless a live
  // overlay is active.
  if (S().open || LiveImageOverlay_IsActive() != 1) return;
  DXFOverlay_ToggleTranslationRotation(owner);
}

void DXFOverlay_RegisterTranslationRotationTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kMenuName, {{"Settings", static_cast<unsigned>(kMenuSettings)}});
  // The first button of each radio set carries kWsGroup, which separates the sets; new buttons
  // must stay within their set's sequence. The ids are those SettingsProc and FillSettings use,
  // and -1 marks labels and frames that are never addressed.
  RegisterDialogTemplate(
      kSettingsDialog,
      ModalDialogTemplate(
          "Overlay Translation / Rotation Settings", 262, 226,
          {
              GroupBox(-1, "Center of Rotation", 7, 4, 190, 64),
              RadioButton(kSetOrigin, "Drawing (0,0)", 14, 15, 80, 10, kWsGroup),
              RadioButton(kSetDrawingCentre, "Center of Drawing", 14, 27, 80, 10),
              RadioButton(kSetUserPoint, "User-specified", 14, 39, 80, 10),
              LeftText(kSetUserXLabel, "X:", 100, 15, 10, 9),
              EditBox(kSetUserX, "", 112, 13, 60, 12),
              LeftText(kSetUserYLabel, "Y:", 100, 31, 10, 9),
              EditBox(kSetUserY, "", 112, 29, 60, 12),
              PushButton(kSetMarker, "Marker Color", 112, 47, 60, 14),
              GroupBox(-1, "Arrow Buttons", 7, 72, 190, 36),
              RadioButton(kSetMovesOverlay, "Arrows move overlay", 14, 83, 120, 10, kWsGroup),
              RadioButton(kSetMovesView, "Arrows move view", 14, 95, 120, 10),
              GroupBox(-1, "Increments", 7, 112, 190, 54),
              CenterText(-1, "Slow", 80, 121, 34, 9),
              CenterText(-1, "Medium", 118, 121, 34, 9),
              CenterText(-1, "Fast", 156, 121, 34, 9),
              LeftText(-1, "Translation (pixels):", 14, 134, 64, 9),
              EditBox(kSetTrans0, "", 80, 132, 34, 12),
              EditBox(kSetTrans1, "", 118, 132, 34, 12),
              EditBox(kSetTrans2, "", 156, 132, 34, 12),
              LeftText(-1, "Rotation (degrees):", 14, 150, 64, 9),
              EditBox(kSetRot0, "", 80, 148, 34, 12),
              EditBox(kSetRot1, "", 118, 148, 34, 12),
              EditBox(kSetRot2, "", 156, 148, 34, 12),
              GroupBox(-1, "Overlay Image Rotation", 7, 170, 190, 36),
              RadioButton(kSetNearest, "Nearest Neighbor (faster)", 14, 181, 170, 10, kWsGroup),
              RadioButton(kSetBilinear, "Bilinear (more accurate, but slower)", 14, 193, 170, 10),
              CheckBox(kSetAudible, "Output button Audible Confirmation", 7, 211, 170, 10),
              DefaultButton(kSetOk, "OK", 204, 7, 50, 14),
              PushButton(kSetCancel, "Cancel", 204, 25, 50, 14),
              PushButton(kSetReset, "Reset", 204, 43, 50, 14),
          }));
}

}  // namespace app
