// The Zoom & Focus window: its class, size and controls, the buttons held
// to zoom and focus, Home and the zoom presets, the operator-mode rules for
// closing and moving it, and its "Go to:", "Zoom & Focus Settings" and
// "Options" dialogs. What the lens does is optics_ldcn.cpp's.
#include "motion/optics_window.h"

#include <cmath>
#include <climits>
#include <string>

#include "acquisition/acquisition.h"
#include "carryover/carryover.h"
#include "common/commands.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/ids.h"
#include "motion/optics_ldcn.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// kNoLens serves two purposes: in the control table it marks a control that needs no lens module,
// and from HoldButtonLens it means the id is not one of the held buttons.
enum Lens : int { kNoLens, kZoomLens, kFocusLens };

// One instance lives for the whole run and outlasts the window, so the placements, the last go-to
// values and the measured font size are still there when the window is opened again.
struct WindowState {
  plat::Window* window = nullptr;
  plat::Instance instance = nullptr;
  plat::Window* owner = nullptr;
  // Set after the window has been shown, whereas the window pointer is already set during
  // kWmCreate. MotorizedOptics_CloseWindow tests both for that reason.
  int open = 0;
  int created = 0;  // set once the controls exist, cleared at destruction
  int classRegistered = 0;
  WindowPlacement placement;  // centred the first time
  // Screen coordinates of the top left corner, taken at creation and again on
  // kMsgRememberPosition. The kWmMove handler puts the window back here when operator mode forbids
  // moving it.
  plat::Point anchor{};       // where operator mode keeps the window
  // These stay at 8 by 16 until MotorizedOptics_MeasureWindowLayout finds usable metrics. Controls
  // and window size both scale by them, so they must be settled before the window is created.
  int cw = 8, ch = 16;
  ZoomFocusGoTo goTo;
  WindowPlacement goToPlacement, settingsPlacement, optionsPlacement;
  // The lens controls that are greyed without their module.
  plat::Window* zoomLabel = nullptr;
  plat::Window* focusLabel = nullptr;
};

// A function-local static is built on first use, so the state is ready whichever entry point is
// called first.
WindowState& S() {
  static WindowState state;
  return state;
}

// An answer other than exactly 1 counts as no module. kNoLens falls through to true, so controls
// that belong to no lens stay enabled.
bool HasModule(Lens lens) {
  if (lens == kZoomLens) return MotorizedOptics_HasZoomModule() == 1;
  if (lens == kFocusLens) return MotorizedOptics_HasFocusModule() == 1;
  return true;
}

bool ProgramRunning() { return Session_RunState() == kRunRunning; }

// The lens commands' guard: refused with the stop-the-program message while
// a program runs.
bool RefusedWhileRunning(plat::Window* owner) {
  if (!ProgramRunning()) return false;
  App_MessageBox(owner, kStopTheProgramFirst, "ERROR!", 0);
  return true;
}

// Called before each movement started from this window. The test avoids starting live video a
// second time when it is already on.
void StartLiveVideo() {
  if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// ---- the window's controls ---------------------------------------------------

struct ControlPlace {
  // CreateControls compares this by pointer, not by text, so table rows must name the plat class
  // constants rather than spell out a string.
  const char* className;
  int id;
  const char* text;
  std::uint32_t style;
  // Fractions are allowed. With 8 by 16 characters, x 33.5 becomes pixel 268 and y 0.5 becomes
  // pixel 8.
  double x, y, w, h;  // in average character widths and character heights
  Lens lens;          // greyed without this lens' module
};

constexpr std::uint32_t kPush = plat::kBsPushButton | plat::kWsTabStop;
// An owner-drawn button makes its parent receive kWmDrawItem when it is pushed and when it is let
// go. OnHoldButtonDraw needs both moments, which a plain push button's click does not give.
constexpr std::uint32_t kHold = plat::kBsOwnerDraw | plat::kWsTabStop;
constexpr std::uint32_t kReadout = plat::kEsReadOnly | plat::kWsBorder | plat::kEsAutoHScroll;

// Creation follows this order, which also sets the Tab order. The four held buttons carry kNoLens
// although they drive a lens: they stay enabled windows, and OnHoldButtonDraw greys the caption
// and ignores the press when the module is absent. The preset ids must run on from kZfPreset20 in
// steps of one, because HomeOrPreset works out the percentage from the id.
const ControlPlace kControls[] = {
    {plat::kButtonClass, kZfClose, "Close", kPush, 33.5, 0.5, 11, 1.6, kNoLens},
    {plat::kButtonClass, kZfHelpButton, "Help", kPush, 33.5, 2.6, 11, 1.6, kNoLens},
    {plat::kButtonClass, -1, "Controls", plat::kBsGroupBox, 0.5, 0, 25.5, 7.2, kNoLens},
    {plat::kButtonClass, kZfZoomOut, "Zoom Out", kHold, 1.5, 3.2, 10.5, 1.6, kNoLens},
    {plat::kButtonClass, kZfZoomIn, "Zoom In", kHold, 14.5, 3.2, 10.5, 1.6, kNoLens},
    {plat::kButtonClass, kZfFocusUp, "Focus Up", kHold, 6.25, 1.4, 13, 1.6, kNoLens},
    {plat::kButtonClass, kZfFocusDown, "Focus Down", kHold, 6.25, 5.0, 13, 1.6, kNoLens},
    {plat::kStaticClass, -1, "Zoom Position (%):", plat::kSsLeft, 0.5, 8.2, 19, 1.2, kZoomLens},
    {plat::kEditClass, kZfZoomReadout, "", kReadout, 20.5, 8.0, 8, 1.5, kZoomLens},
    {plat::kStaticClass, -1, "Focus Position (%):", plat::kSsLeft, 0.5, 10.2, 19, 1.2, kFocusLens},
    {plat::kEditClass, kZfFocusReadout, "", kReadout, 20.5, 10.0, 8, 1.5, kFocusLens},
    {plat::kButtonClass, kZfGoTo, "Go to...", kPush, 33.5, 9.0, 11, 1.6, kNoLens},
    {plat::kButtonClass, kZfHome, "Home", kPush, 0.5, 12, 12, 1.6, kNoLens},
    {plat::kButtonClass, kZfPreset20, "20% Zoom", kPush, 13, 12, 12, 1.6, kNoLens},
    {plat::kButtonClass, kZfPreset20 + 1, "40% Zoom", kPush, 25.5, 12, 12, 1.6, kNoLens},
    {plat::kButtonClass, kZfPreset20 + 2, "60% Zoom", kPush, 0.5, 13.8, 12, 1.6, kNoLens},
    {plat::kButtonClass, kZfPreset20 + 3, "80% Zoom", kPush, 13, 13.8, 12, 1.6, kNoLens},
    {plat::kButtonClass, kZfPreset100, "100% Zoom", kPush, 25.5, 13.8, 12, 1.6, kNoLens},
};

// The cast drops the fraction: a width of 10.5 at 8 pixels gives 84, and in Ch a height of 1.6 at
// 16 pixels is 25.6 and gives 25.
int Cw(double v) { return static_cast<int>(v * S().cw); }
int Ch(double v) { return static_cast<int>(v * S().ch); }

void CreateControls(plat::Window* w) {
  for (const ControlPlace& c : kControls) {
    plat::Window* control = plat::CreateWindowEx(0, c.className, c.text, plat::kWsChild | plat::kWsVisible | c.style,
                                                 Cw(c.x), Ch(c.y), Cw(c.w), Ch(c.h), w,
                                                 static_cast<unsigned>(c.id), nullptr, nullptr);
    // A control that could not be made is skipped and the rest are still created, so the window
    // can open without it.
    if (!control) continue;
    if (c.lens != kNoLens && !HasModule(c.lens)) plat::EnableWindow(control, false);
    if (c.className == plat::kStaticClass && c.lens == kZoomLens) S().zoomLabel = control;
    if (c.className == plat::kStaticClass && c.lens == kFocusLens) S().focusLabel = control;
  }
}

plat::Size WindowSize() {
  // The 44.5 is the right edge of the widest row, 33.5 + 11. The 15.8 leaves 0.4 of a character
  // height under the last preset row, which ends at 13.8 + 1.6 = 15.4. At 8 by 16 this makes 356
  // by 252 pixels before the frame and the two menu heights, which leave room for the caption and
  // the menu bar. A control moved beyond these edges needs the numbers changed too.
  return {static_cast<int>(2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 44.5 * S().cw),
          static_cast<int>(plat::GetSystemMetrics(plat::kSmCyFrame) + 15.8 * S().ch +
                           2 * plat::GetSystemMetrics(plat::kSmCyMenu))};
}

// ---- the buttons held to move ---------------------------------------------------

Lens HoldButtonLens(unsigned id) {
  // Both directions of a lens map to the same value, since one stop call per lens ends either
  // movement.
  if (id == kZfZoomIn || id == kZfZoomOut) return kZoomLens;
  if (id == kZfFocusUp || id == kZfFocusDown) return kFocusLens;
  return kNoLens;
}

// Each call sets off a movement that goes on until OnHoldButtonDraw sees the release and stops
// that lens. An id that is not a held button does nothing.
void StartHold(unsigned id) {
  switch (id) {
    case kZfZoomIn: MotorizedOptics_StartZoomIn(); return;
    case kZfZoomOut: MotorizedOptics_StartZoomOut(); return;
    case kZfFocusUp: MotorizedOptics_StartFocusUp(); return;
    case kZfFocusDown: MotorizedOptics_StartFocusDown(); return;
    default: return;
  }
}

// The face with a light and a dark edge, swapped while pushed, and the
// caption centred (grey without the button's lens module).
void DrawHoldButton(const plat::DrawItemStruct& item, bool pushed, bool lensPresent) {
  if (!item.dc) return;
  const plat::Rect& rc = item.rcItem;
  plat::FillRect(item.dc, rc, plat::GetSysColorBrush(plat::kColorBtnFace));
  plat::Pen* light = plat::CreatePen(plat::kPenSolid, 1, plat::GetSysColor(plat::kColorBtnHighlight));
  plat::Pen* dark = plat::CreatePen(plat::kPenSolid, 1, plat::GetSysColor(plat::kColorBtnShadow));
  // The pen that was in the device context is kept and selected again before the two new ones are
  // deleted, because a pen must not be deleted while it is selected.
  plat::GdiObject* old = plat::SelectObject(item.dc, pushed ? dark : light);
  // The edges sit one pixel inside the button, leaving the outermost pixels for the black frame
  // drawn later. For a button of 84 by 25 at the origin, the first pen runs from (1,23) up to
  // (1,1) and right along the top, and the second runs from (1,23) along the bottom to (82,23) and
  // up the right side. The second pen is drawn last and so owns the two corners where they meet.
  plat::MoveToEx(item.dc, rc.left + 1, rc.bottom - 2, nullptr);
  plat::LineTo(item.dc, rc.left + 1, rc.top + 1);
  plat::LineTo(item.dc, rc.right - 1, rc.top + 1);
  plat::SelectObject(item.dc, pushed ? light : dark);
  plat::MoveToEx(item.dc, rc.left + 1, rc.bottom - 2, nullptr);
  plat::LineTo(item.dc, rc.right - 2, rc.bottom - 2);
  plat::LineTo(item.dc, rc.right - 2, rc.top);
  plat::SelectObject(item.dc, old);
  plat::DeleteObject(light);
  plat::DeleteObject(dark);
  plat::FrameRect(item.dc, rc, plat::GetStockObject(plat::kBlackBrush));
  const std::string caption = item.item ? plat::GetWindowText(item.item) : std::string();
  plat::Rect text = rc;
  // Shifting the caption one pixel right and down, together with the swapped edges, makes the
  // button look pressed in.
  if (pushed) text = {rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
  plat::SetBkMode(item.dc, plat::kTransparent);
  plat::SetTextColor(item.dc, lensPresent ? plat::Rgb(0, 0, 0) : plat::Rgb(128, 128, 128));
  plat::DrawText(item.dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                 plat::kDtCenter | plat::kDtVCenter | plat::kDtSingleLine);
}

// A press starts the lens at constant velocity, the release stops it; the
// click that follows does nothing.
void OnHoldButtonDraw(plat::Window* w, const plat::DrawItemStruct& item) {
  const Lens lens = HoldButtonLens(item.ctlId);
  const bool present = HasModule(lens);
  // Requests to repaint the whole button or show a focus change are drawn unpushed and end here.
  // Without this return a mere repaint would be taken for a press or a release and would start or
  // stop the lens.
  if (lens == kNoLens || item.itemAction != plat::kOdaSelect) return DrawHoldButton(item, false, present);
  // A selection change whose state is the focus flag alone is taken as the release, and a
  // different state as the press.
  const bool pressed = item.itemState != plat::kOdsFocus;
  DrawHoldButton(item, pressed, present);
  // The button has been redrawn by now, so without the module it still looks pushed but sends the
  // lens nothing.
  if (!present) return;
  if (pressed) {
    // The refusal comes before live video is touched, so a press during a program run changes
    // nothing but the button's look.
    if (RefusedWhileRunning(w)) return;
    StartLiveVideo();
    StartHold(item.ctlId);
  } else if (!ProgramRunning()) {
    // Reached only when no program is running, so letting go after a refused press cannot stop a
    // movement the program is making.
    if (lens == kZoomLens) MotorizedOptics_StopZoom();
    else MotorizedOptics_StopFocus();
  }
}

// ---- the dialogs -------------------------------------------------------------

float ReadFloat(plat::Window* dialog, int id) {
  return static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, id).c_str()));
}

// An integer as typed, 0 for what is not one; the Options dialog's step
// sizes take at least 1.
int32_t ReadInt(plat::Window* dialog, int id) {
  const double value = plat::AtofC(plat::GetDlgItemText(dialog, id).c_str());
  // The range is tested before the cast because converting a double that does not fit in an
  // integer is undefined. "12.9" gives 12, "3e9" gives 2147483647 and "-3e9" gives 0. Not-a-number
  // fails both comparisons and gives 0 as well.
  if (!(value > INT32_MIN && value < INT32_MAX)) return value >= INT32_MAX ? INT32_MAX : 0;
  return static_cast<int32_t>(value);
}

// Both ends are included. Not-a-number fails the comparison and is refused, and when the lowest
// value lies above the highest no value fits.
bool Within(float value, float lowest, float highest) { return value >= lowest && value <= highest; }

void SetFloat(plat::Window* dialog, int id, const char* format, double value) {
  plat::SetDlgItemText(dialog, id, plat::FormatC(format, value));
}

// Greying a field does not empty it. The OK handlers read greyed fields too and get back the text
// they were filled with.
void EnablePair(plat::Window* dialog, int first, int second, bool on) {
  plat::EnableWindow(plat::GetDlgItem(dialog, first), on);
  plat::EnableWindow(plat::GetDlgItem(dialog, second), on);
}

// Returning 1 tells the dialog manager the message was dealt with, and 0 leaves it to the default
// handling. A refused OK also returns 1, without EndDialog, so the dialog stays open with the
// typed values.
std::intptr_t GoToDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().goToPlacement);
    // The fields start from the last accepted pair rather than from where the lens stands now.
    // They show two decimals, and OK reads that text back, so 33.333 becomes 33.33 when confirmed
    // unchanged.
    SetFloat(dialog, kZfGoToZoom, "%.2f", S().goTo.zoomPercent);
    SetFloat(dialog, kZfGoToFocus, "%.2f", S().goTo.focusPercent);
    EnablePair(dialog, kZfGoToZoomLabel, kZfGoToZoom, HasModule(kZoomLens));
    EnablePair(dialog, kZfGoToFocusLabel, kZfGoToFocus, HasModule(kFocusLens));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      if (RefusedWhileRunning(dialog)) return 1;
      const float zoom = ReadFloat(dialog, kZfGoToZoom), focus = ReadFloat(dialog, kZfGoToFocus);
      const MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
      // The allowed range comes from the Options dialog and includes its ends: with limits of 10
      // and 90, 90 is accepted and 5 is refused.
      if (!Within(zoom, o.lowestZoomPercent, o.highestZoomPercent)) {
        Error(dialog, "Invalid Zoom Position.");
        return 1;
      }
      if (!Within(focus, o.lowestFocusPercent, o.highestFocusPercent)) {
        Error(dialog, "Invalid Focus Position.");
        return 1;
      }
      StartLiveVideo();
      // Stored once both values have passed, so a refused or cancelled entry leaves the previous
      // pair for the next opening and for MotorizedOptics_GetGoToValues.
      S().goTo = {zoom, focus};
      // The placement is read from the dialog, so this has to come before EndDialog closes it.
      App_RememberPlacement(dialog, S().goToPlacement);
      MotorizedOptics_GoToZoomFocus(zoom, focus, 1);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, S().goToPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// A coefficient the velocities can be made of: a number whose velocity
// (up to 500000 times it) a module takes.
bool UsableCoefficient(float c) {
  // The product is formed in double so that it can exceed the integer range without overflowing.
  // At a factor of 500000, a coefficient of 4294 gives 2147000000 and passes, while 4295 gives
  // 2147500000 and is refused. The absolute value puts the same bound on negative numbers, and the
  // finite test turns away infinity and not-a-number.
  return std::isfinite(c) && std::fabs(static_cast<double>(c)) * kFocusBaseVelocity < static_cast<double>(INT32_MAX);
}

std::intptr_t SettingsDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().settingsPlacement);
    // The fields show three decimals and OK stores what they show, so a coefficient of 1.23456
    // becomes 1.235 when confirmed unchanged.
    const LensVelocityCoefficients c = MotorizedOptics_GetVelocityCoefficients();
    SetFloat(dialog, kZfZoomVelocity, "%.3f", c.zoom);
    SetFloat(dialog, kZfFocusVelocity, "%.3f", c.focus);
    EnablePair(dialog, kZfZoomVelocityLabel, kZfZoomVelocity, HasModule(kZoomLens));
    EnablePair(dialog, kZfFocusVelocityLabel, kZfFocusVelocity, HasModule(kFocusLens));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      const float zoom = ReadFloat(dialog, kZfZoomVelocity), focus = ReadFloat(dialog, kZfFocusVelocity);
      // Both coefficients are checked before either is stored, so one bad entry leaves the pair as
      // it was.
      if (!UsableCoefficient(zoom) || !UsableCoefficient(focus)) {
        Error(dialog, "Invalid velocity coefficient.");
        return 1;
      }
      MotorizedOptics_SetVelocityCoefficients(zoom, focus);
      App_RememberPlacement(dialog, S().settingsPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, S().settingsPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kZfReset:
      // This rewrites the text alone. The coefficients in use stay until OK, and Cancel after
      // Reset keeps them.
      SetFloat(dialog, kZfZoomVelocity, "%.3f", 1.0);
      SetFloat(dialog, kZfFocusVelocity, "%.3f", 1.0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// The Options dialog's step-size fields, zoom's three then focus' three.
struct StepField {
  // Pairs an edit field with the option member it shows, so that ShowOptionFields and
  // AcceptOptions walk one table and cannot disagree about which field holds which step.
  int id;
  int32_t MotorizedOpticsOptions::*value;
};
// The ids count up by one within each lens, in the order backward, forward, far limit. The
// template loop in MotorizedOptics_RegisterWindowTemplates numbers its edit boxes and orders its
// labels the same way, so a change here must be made there too.
constexpr StepField kStepFields[] = {
    {kZfZoomHomingBack, &MotorizedOpticsOptions::zoomHomingBackwardStep},
    {kZfZoomHomingBack + 1, &MotorizedOpticsOptions::zoomHomingForwardStep},
    {kZfZoomHomingBack + 2, &MotorizedOpticsOptions::zoomFarLimitBackwardStep},
    {kZfFocusHomingBack, &MotorizedOpticsOptions::focusHomingBackwardStep},
    {kZfFocusHomingBack + 1, &MotorizedOpticsOptions::focusHomingForwardStep},
    {kZfFocusHomingBack + 2, &MotorizedOpticsOptions::focusFarLimitBackwardStep},
};

void EnableInitialPositions(plat::Window* dialog) {
  // The tick is read from the dialog, not from the stored options, so the fields follow it before
  // OK is pressed. A field is enabled when the box is ticked and its lens has a module.
  const bool on = plat::IsDlgButtonChecked(dialog, kZfSetInitial) == plat::kBstChecked;
  EnablePair(dialog, kZfInitialZoomLabel, kZfInitialZoom, on && HasModule(kZoomLens));
  EnablePair(dialog, kZfInitialFocusLabel, kZfInitialFocus, on && HasModule(kFocusLens));
}

// Serves both the first filling and Reset. The two initial positions are left out, so Reset keeps
// whatever is typed in them.
void ShowOptionFields(plat::Window* dialog, const MotorizedOpticsOptions& o) {
  plat::CheckDlgButton(dialog, kZfStartFromHome, o.startFromHome == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(dialog, kZfSetInitial, o.setInitialPosition == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  for (const StepField& f : kStepFields) plat::SetDlgItemText(dialog, f.id, plat::FormatC("%d", o.*f.value));
  SetFloat(dialog, kZfLowestZoom, "%.2f", o.lowestZoomPercent);
  SetFloat(dialog, kZfHighestZoom, "%.2f", o.highestZoomPercent);
  SetFloat(dialog, kZfLowestFocus, "%.2f", o.lowestFocusPercent);
  SetFloat(dialog, kZfHighestFocus, "%.2f", o.highestFocusPercent);
  // Must follow the CheckDlgButton calls above, because it reads the tick they set.
  EnableInitialPositions(dialog);
}

void AcceptOptions(plat::Window* dialog) {
  // Starting from the current options keeps the old limits and initial positions in the first
  // store below, which changes just the start choice and the steps.
  MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  // The start choice and the step sizes are stored even when a position
  // below is refused.
  o.startFromHome = plat::IsDlgButtonChecked(dialog, kZfStartFromHome) == plat::kBstChecked ? 1 : 0;
  for (const StepField& f : kStepFields) {
    const int32_t step = ReadInt(dialog, f.id);
    // Zero, negative and unreadable entries are raised to 1 without a message.
    o.*f.value = step < 1 ? 1 : step;
  }
  MotorizedOptics_SetOptions(o);
  // The initial positions are measured against the limits typed here, not the stored ones. With
  // limits of 10 and 90 an initial zoom of 5 is refused, and the new limits are dropped with it.
  // Typing 60 as the lowest and 40 as the highest is refused as well, since no initial position
  // lies between them.
  const float lowestZoom = ReadFloat(dialog, kZfLowestZoom), highestZoom = ReadFloat(dialog, kZfHighestZoom);
  const float lowestFocus = ReadFloat(dialog, kZfLowestFocus), highestFocus = ReadFloat(dialog, kZfHighestFocus);
  const float initialZoom = ReadFloat(dialog, kZfInitialZoom), initialFocus = ReadFloat(dialog, kZfInitialFocus);
  // Checked whether or not "Set initial position" is ticked.
  if (!Within(initialZoom, lowestZoom, highestZoom)) return Error(dialog, "Invalid Initial Zoom Position.");
  if (!Within(initialFocus, lowestFocus, highestFocus)) return Error(dialog, "Invalid Initial Focus Position.");
  o.lowestZoomPercent = lowestZoom;
  o.highestZoomPercent = highestZoom;
  o.lowestFocusPercent = lowestFocus;
  o.highestFocusPercent = highestFocus;
  o.initialZoomPercent = initialZoom;
  o.initialFocusPercent = initialFocus;
  o.setInitialPosition = plat::IsDlgButtonChecked(dialog, kZfSetInitial) == plat::kBstChecked ? 1 : 0;
  // The second store adds the limits, the initial positions and their tick, all taken together
  // once both checks have passed.
  MotorizedOptics_SetOptions(o);
  App_RememberPlacement(dialog, S().optionsPlacement);
  plat::EndDialog(dialog, 1);
}

std::intptr_t OptionsDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().optionsPlacement);
    const MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
    ShowOptionFields(dialog, o);
    // Filled here because ShowOptionFields leaves these two alone.
    SetFloat(dialog, kZfInitialZoom, "%.2f", o.initialZoomPercent);
    SetFloat(dialog, kZfInitialFocus, "%.2f", o.initialFocusPercent);
    EnablePair(dialog, kZfLowestZoomLabel, kZfLowestZoom, HasModule(kZoomLens));
    // The four limit labels have consecutive ids in the order lowest zoom, highest zoom, lowest
    // focus, highest focus, as the template loop numbers them.
    EnablePair(dialog, kZfLowestZoomLabel + 1, kZfHighestZoom, HasModule(kZoomLens));
    EnablePair(dialog, kZfLowestZoomLabel + 2, kZfLowestFocus, HasModule(kFocusLens));
    EnablePair(dialog, kZfLowestZoomLabel + 3, kZfHighestFocus, HasModule(kFocusLens));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kZfSetInitial: EnableInitialPositions(dialog); return 1;
    // AcceptOptions closes the dialog itself when it succeeds. After a refusal the dialog stays
    // open for correction.
    case plat::kIdOk: AcceptOptions(dialog); return 1;
    // A freshly built options value supplies the defaults. They go into the fields and are stored
    // when OK is pressed.
    case kZfReset: ShowOptionFields(dialog, MotorizedOpticsOptions{}); return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, S().optionsPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// ---- the window ----------------------------------------------------------------

void CloseRequest() {
  // The Close button, the Exit menu item and the caption's close box all come through here, so
  // operator mode can refuse them. MotorizedOptics_CloseWindow makes no such check, which lets the
  // program close the window regardless.
  if (Session_IsOperatorModeOn() && OperatorMode_MayOpenOrClose(kOmZoomFocus) != 1) return;
  MotorizedOptics_CloseWindow();
}

void HomeOrPreset(plat::Window* w, unsigned id) {
  if (RefusedWhileRunning(w)) return;
  StartLiveVideo();
  if (id == kZfHome) return MotorizedOptics_HomeZoomFocus();
  // A preset moves the zoom and sends the focus to where it stands.
  const float preset = 20.0f * static_cast<float>(id - kZfPreset20 + 1);
  MotorizedOptics_GoToZoomFocus(preset, MotorizedOptics_GetFocusPercent(), 1);
}

void OnCommand(plat::Window* w, unsigned id) {
  // Tested as a range before the switch, which relies on the preset ids being consecutive and on
  // no other command id lying among them.
  if (id >= kZfPreset20 && id <= kZfPreset100) return HomeOrPreset(w, id);
  switch (id) {
    case kZfExit:
    case kZfClose: CloseRequest(); return;
    case kZfHome: HomeOrPreset(w, id); return;
    // The dialogs are modal: the call returns after the dialog procedure has called EndDialog.
    // Their templates must have been registered by MotorizedOptics_RegisterWindowTemplates
    // beforehand.
    case kZfSettings: plat::DialogBoxParam(S().instance, kZoomFocusSettingsDialog, w, &SettingsDialogProc, 0); return;
    case kZfOptions: plat::DialogBoxParam(S().instance, kZoomFocusOptionsDialog, w, &OptionsDialogProc, 0); return;
    case kZfGoTo: plat::DialogBoxParam(S().instance, kZoomFocusGotoDialog, w, &GoToDialogProc, 0); return;
    case kZfOpticalCalibration: MotorizedOptics_OpticalCalibrationCommand(w); return;
    case kZfHelpButton:
    case kZfHelp:
    case kZfHowToUseHelp: App_ShowHelp(w, 0, 0); return;
    case kZfAbout: App_ShowAboutDialog(S().instance, w); return;
    default: return;  // the held buttons act on their draw requests
  }
}

void TakeAnchor(plat::Window* w) {
  plat::Rect r{};
  // The rectangle is in screen coordinates, which is also what SetWindowPos expects for a popup
  // window, so the anchor can be passed back unchanged.
  plat::GetWindowRect(w, &r);
  S().anchor = {r.left, r.top};
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // This message arrives before CreateWindowEx has returned, so the pointer is stored here for
      // MotorizedOptics_GetWindow to work during the steps below.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      // Taken after the placement, because the window is created at 0, 0 and moved into position
      // by the line above.
      TakeAnchor(w);
      if (MotorizedOptics_GetConfig().controllerKind == kOpticsEncodedServo) CreateControls(w);
      // The positions are refreshed before they are formatted, and the readouts must exist by
      // then, so creating the controls comes first.
      MotorizedOptics_UpdatePositions();
      MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
      // Set last so that moves made while placing the window skip the kWmMove rule, which would
      // otherwise act before the anchor belongs to this window.
      S().created = 1;
      plat::SetFocus(w);
      return 0;
    // Returning without the default handling, which would destroy the window, is what lets a
    // refused close leave it open.
    case plat::kWmClose: CloseRequest(); return 0;
    case plat::kWmDestroy:
      // The window still exists while this message is handled, so its position can be read for the
      // next opening.
      App_RememberPlacement(w, S().placement);
      S().created = 0;
      // The child windows are destroyed along with their parent, so these pointers must not be
      // kept.
      S().zoomLabel = S().focusLabel = nullptr;
      return 0;
    case plat::kWmMove:
      // Moving the window back sends this message once more, but the window then stands at the
      // anchor, so the repeated call changes nothing and the exchange ends.
      if (S().created && S().window == w && Session_IsOperatorModeOn() && OperatorMode_MayMove(kOmZoomFocus) != 1)
        plat::SetWindowPos(w, nullptr, S().anchor.x, S().anchor.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      break;
    case kMsgRememberPosition: TakeAnchor(w); return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    case plat::kWmDrawItem:
      // The structure belongs to the sender and is used within this call, not kept. Buttons are
      // started and stopped here, not in OnCommand.
      if (lp) OnHoldButtonDraw(w, *reinterpret_cast<const plat::DrawItemStruct*>(lp));
      return 1;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

void MotorizedOptics_RegisterWindowClass(plat::Instance instance) {
  // Kept because the dialogs are opened with this instance. MotorizedOptics_OpenWindow replaces it
  // when given one that is not null.
  S().instance = instance;
  plat::WindowClass cls;
  cls.name = kZoomFocusClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  // The menu comes from the class, since MotorizedOptics_OpenWindow passes none of its own. The
  // template of this name must be registered before the window is created.
  cls.menuName = kZoomFocusMenu;
  S().classRegistered = plat::RegisterClass(cls) ? 1 : 0;
}

void MotorizedOptics_UnregisterWindowClass() {
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  MotorizedOptics_CloseWindow();
  if (S().classRegistered) plat::UnregisterClass(kZoomFocusClass);
  S().classRegistered = 0;
}

void MotorizedOptics_MeasureWindowLayout() {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  // Width and height are taken as a pair. If either measurement is not positive, both earlier
  // values stay.
  if (m.charWidth > 0 && m.height > 0) S().cw = m.charWidth, S().ch = m.height;
}

void MotorizedOptics_OpenWindow(plat::Instance instance, plat::Window* mainWindow) {
  // There is one window at most. A second request returns without raising it or changing its
  // owner.
  if (S().window) return;
  if (instance) S().instance = instance;
  S().owner = mainWindow ? mainWindow : App_MainWindow();
  App_CheckMenuCommand(kCmdZoomFocus, true);
  const plat::Size size = WindowSize();
  // kWmCreate runs inside this call, so the controls are made and the window is placed before it
  // returns. The window is created hidden and shown below, already in position.
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kZoomFocusClass, "Zoom & Focus control",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, size.cx, size.cy,
                                         S().owner, 0, S().instance, nullptr);
  if (!w) {
    App_CheckMenuCommand(kCmdZoomFocus, false);
    // kWmCreate may have stored a pointer before creation failed, and leaving it would block every
    // later attempt to open the window.
    S().window = nullptr;
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  S().open = 1;
}

void MotorizedOptics_CloseWindow() {
  if (!S().window && !S().open) return;
  plat::Window* w = S().window;
  // DestroyWindow delivers kWmDestroy before it returns, so the placement is saved while
  // S().window still points to the window. The fields are cleared afterwards.
  if (w) plat::DestroyWindow(w);
  S().window = nullptr;
  S().open = 0;
  App_CheckMenuCommand(kCmdZoomFocus, false);
}

void MotorizedOptics_ToggleWindow(plat::Instance instance, plat::Window* mainWindow) {
  // Closing depends neither on the controller kind nor on operator mode. Opening needs the encoded
  // servo controller, the one kind for which kWmCreate makes controls.
  if (S().open) return MotorizedOptics_CloseWindow();
  if (MotorizedOptics_GetConfig().controllerKind == kOpticsEncodedServo)
    MotorizedOptics_OpenWindow(instance, mainWindow);
}

int MotorizedOptics_IsWindowOpen() { return S().open; }
plat::Window* MotorizedOptics_GetWindow() { return S().window; }
ZoomFocusGoTo MotorizedOptics_GetGoToValues() { return S().goTo; }

void MotorizedOptics_EnableMenu(plat::Window*) {
  // The menu item follows the presence of the optics alone. The controller kind is tested in
  // MotorizedOptics_ToggleWindow, so with another kind the command is enabled but opens nothing.
  App_EnableMenuCommand(kCmdZoomFocus, MotorizedOptics_GetConfig().present == 1);
}

void MotorizedOptics_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarryZoomFocus, {&MotorizedOptics_GetWindow,
                                             [](plat::Window* main) {
                                               // The test is needed because the toggle would close
                                               // a window that is already open.
                                               if (!S().open) MotorizedOptics_ToggleWindow(App_Instance(), main);
                                             },
                                             [] {
                                               const MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
                                               // Unlike the menu item, this asks for the controller
                                               // kind as well, matching what
                                               // MotorizedOptics_ToggleWindow needs to open the
                                               // window.
                                               return c.present == 1 && c.controllerKind == kOpticsEncodedServo;
                                             }});
}

void MotorizedOptics_RegisterWindowTemplates() {
  using namespace plat;
  // The ids given to the menu and dialog items here are those the procedures above switch on and
  // read by, so the two must be changed together.
  RegisterMenuTemplate(kZoomFocusMenu,
                       {
                           {"Exit", static_cast<unsigned>(kZfExit)},
                           {"Settings", static_cast<unsigned>(kZfSettings)},
                           {"Command",
                            {{"&Home", static_cast<unsigned>(kZfHome)},
                             {},
                             {"Optical Calibration...", static_cast<unsigned>(kZfOpticalCalibration)}}},
                           {"&Options", static_cast<unsigned>(kZfOptions)},
                           {"Help",
                            {{"Help", static_cast<unsigned>(kZfHelp)},
                             {"How to use help", static_cast<unsigned>(kZfHowToUseHelp)},
                             {"About...", static_cast<unsigned>(kZfAbout)}}},
                       });

  // Positions and sizes are in dialog units. The lowest button ends at 36 + 14 = 50 within a
  // height of 52, so another row needs a taller dialog.
  RegisterDialogTemplate(kZoomFocusGotoDialog,
                         ModalDialogTemplate("Go to:", 220, 52,
                                             {
                                                 LeftText(kZfGoToZoomLabel, "Zoom Position (% of full range):", 7,
                                                          9, 120, 9),
                                                 EditBox(kZfGoToZoom, "", 128, 7, 30, 12),
                                                 LeftText(kZfGoToFocusLabel, "Focus Position (% of full range):",
                                                          7, 29, 120, 9),
                                                 EditBox(kZfGoToFocus, "", 128, 27, 30, 12),
                                                 DefaultButton(kIdOk, "OK", 164, 4, 50, 14),
                                                 PushButton(kIdCancel, "Cancel", 164, 20, 50, 14),
                                                 PushButton(kIdHelp, "Help", 164, 36, 50, 14),
                                             }));

  RegisterDialogTemplate(kZoomFocusSettingsDialog,
                         ModalDialogTemplate("Zoom & Focus Settings", 200, 70,
                                             {
                                                 LeftText(kZfZoomVelocityLabel, "Zoom velocity coefficient:", 7, 9,
                                                          96, 9),
                                                 EditBox(kZfZoomVelocity, "", 104, 7, 34, 12),
                                                 LeftText(kZfFocusVelocityLabel, "Focus velocity coefficient:", 7,
                                                          29, 96, 9),
                                                 EditBox(kZfFocusVelocity, "", 104, 27, 34, 12),
                                                 DefaultButton(kIdOk, "OK", 144, 4, 50, 14),
                                                 PushButton(kIdCancel, "Cancel", 144, 20, 50, 14),
                                                 PushButton(kZfReset, "Reset", 144, 36, 50, 14),
                                                 PushButton(kIdHelp, "Help", 144, 52, 50, 14),
                                             }));

  // Built as a list in steps because the two step-size groups and the four limits repeat one
  // layout, which the loops below fill in.
  std::vector<DialogItem> options = {
      CheckBox(kZfStartFromHome, "Start all movements from home position", 7, 7, 170, 10),
      CheckBox(kZfSetInitial, "Set initial position", 7, 21, 100, 10),
      LeftText(kZfInitialZoomLabel, "Zoom Position (% of full range):", 17, 35, 120, 9),
      EditBox(kZfInitialZoom, "", 140, 33, 40, 12),
      LeftText(kZfInitialFocusLabel, "Focus Position (% of full range):", 17, 51, 120, 9),
      EditBox(kZfInitialFocus, "", 140, 49, 40, 12),
  };
  // The order must match kStepFields: the label at position i stands beside the field whose id is
  // the group's first id plus i.
  const char* stepLabels[] = {"Homing backward step size (pulses):", "Homing forward step size (pulses):",
                              "Far limit backward step size (pulses):"};
  const struct {
    const char* title;
    int first, y;
  } groups[] = {{"Zoom limit adjustments", kZfZoomHomingBack, 68}, {"Focus limit adjustments", kZfFocusHomingBack, 124}};
  // Rows are 14 units apart. For the zoom group at 68, the third label is at 68 + 12 + 28 = 108
  // and its edit box at 106, ending at 118 inside the box that closes at 120. The focus group
  // starts at 124 and closes at 176, just above the travel range at 180.
  for (const auto& g : groups) {
    options.push_back(GroupBox(-1, g.title, 7, g.y, 190, 52));
    for (int i = 0; i < 3; ++i) {
      options.push_back(LeftText(-1, stepLabels[i], 14, g.y + 12 + 14 * i, 130, 9));
      options.push_back(EditBox(g.first + i, "", 146, g.y + 10 + 14 * i, 44, 12));
    }
  }
  const char* limitLabels[] = {"Minimum allowed zoom position (%):", "Maximum allowed zoom position (%):",
                               "Minimum allowed focus position (%):", "Maximum allowed focus position (%):"};
  options.push_back(GroupBox(-1, "Travel range", 7, 180, 190, 66));
  // This relies on the four edit ids being consecutive from kZfLowestZoom in the order of the
  // labels above. The last edit box is at 190 + 39 = 229 and ends at 241, within the group box
  // that closes at 246.
  for (int i = 0; i < 4; ++i) {
    options.push_back(LeftText(kZfLowestZoomLabel + i, limitLabels[i], 14, 192 + 13 * i, 130, 9));
    options.push_back(EditBox(kZfLowestZoom + i, "", 146, 190 + 13 * i, 44, 12));
  }
  options.push_back(DefaultButton(kIdOk, "OK", 204, 7, 50, 14));
  options.push_back(PushButton(kZfReset, "Reset", 204, 25, 50, 14));
  options.push_back(PushButton(kIdCancel, "Cancel", 204, 43, 50, 14));
  options.push_back(PushButton(kIdHelp, "Help", 204, 61, 50, 14));
  RegisterDialogTemplate(kZoomFocusOptionsDialog, ModalDialogTemplate("Options", 262, 254, std::move(options)));
}

}  // namespace app
