// "Multi-Mag Lens Control": its class, its controls placed in character
// units, the owner-drawn "+" and "-" that jog the lens while held, and what
// each button does. The settings and the moves are multi_mag.cpp's.
#include <cstdlib>
#include <string>

#include "acquisition/acquisition.h"
#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/multi_mag.h"
#include "motion/multi_mag_file.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Builds the panel that jogs, homes and turns the lens and edits its stored positions. OpenWindow
// measures the font, registers the class and creates the window; kWmCreate then stores the handle
// and places the controls, so the metrics must be set by then. From there WindowProc passes button
// clicks to OnCommand and draw requests to OnJogButtonDraw, which act on the shared settings
// record and the motion calls. OK, Cancel, the close box, the menu command and a failed creation
// end in MultiMag_CloseWindow, which stops a held jog and undoes what OpenWindow set up.
constexpr const char* kRunning =
    "You must first stop the program to be able to open the Multi-Mag Lens Control Window.";
constexpr const char* kWriteError = "Error writing multi-mag configuration file.";

// One instance serves the process and outlives the window, so the speed and the placement carry
// over to the next opening. `open` is set before the window exists and `window` only from
// kWmCreate on, which is why closing looks at both.
struct WindowState {
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  int open = 0;
  int speed = 0;  // 0 slow, 1 medium, 2 fast; kept while the program runs
  // Set by the press of "+" or "-"; the release and the closing of the window send their stop only
  // while it is set.
  bool jogging = false;
  double cw = 8, ch = 16;
  WindowPlacement placement;
};

WindowState& S() {
  static WindowState state;
  return state;
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

void StartLiveVideoIfOff() {
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
}

// Places a child in character units, the pixels cut toward zero: at 8 by 16 pixels a unit, x 17
// and y 2.5 become 136 and 40. The parent is S().window, so the handle must be stored before the
// first call.
plat::Window* Make(const char* cls, const std::string& text, unsigned style, double x, double y, double w, double h,
                   unsigned id) {
  const double cw = S().cw, ch = S().ch;
  return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, static_cast<int>(x * cw),
                              static_cast<int>(y * ch), static_cast<int>(w * cw), static_cast<int>(h * ch),
                              S().window, id, nullptr, nullptr);
}

// Plain radio buttons do not move their own mark, so all three are set from `speed`. The order of
// kRadio must follow the speed numbers.
void ShowSpeed() {
  static constexpr unsigned kRadio[3] = {kMmlSlow, kMmlMedium, kMmlFast};
  for (int i = 0; i < 3; ++i)
    plat::CheckDlgButton(S().window, kRadio[i], i == S().speed ? plat::kBstChecked : plat::kBstUnchecked);
}

void CreateControls() {
  const MultiMagLensSettings& s = MultiMag_Settings();
  const unsigned button = plat::kBsPushButton | plat::kWsTabStop;
  const unsigned radio = plat::kBsRadioButton | plat::kWsTabStop;
  const unsigned edit = plat::kEsAutoHScroll | plat::kWsBorder | plat::kWsTabStop;
  Make(plat::kStaticClass, "Move:", plat::kSsLeft, 2, 0.5, 10, 1.1, kMmlMoveLabel);
  Make(plat::kButtonClass, "-", plat::kBsOwnerDraw, 2, 2, 5, 1.2, kMmlMinus);
  Make(plat::kButtonClass, "+", plat::kBsOwnerDraw, 8, 2, 5, 1.2, kMmlPlus);
  Make(plat::kButtonClass, "Fast", radio, 4, 4, 10, 1.1, kMmlFast);
  Make(plat::kButtonClass, "Medium", radio, 4, 5.5, 10, 1.1, kMmlMedium);
  Make(plat::kButtonClass, "Slow", radio, 4, 7, 10, 1.1, kMmlSlow);
  // Row k belongs to magnification k: y is 2.5, 4.5 and 6.5 units, or 40, 72 and 104 pixels at 16
  // pixels a unit. Each id is the column's first id plus k, and OnCommand gets k back by
  // subtracting.
  for (int k = 0; k < kMultiMagPositionCount; ++k) {
    const double y = 2.5 + 2 * k;
    Make(plat::kButtonClass, "Set", button, 17, y, 7, 1.4, kMmlSetFirst + k);
    plat::Window* name = Make(plat::kEditClass, s.positionNames[k], edit, 25, y + 0.05, 8, 1.3, kMmlNameFirst + k);
    // This limits typing only; OK cuts the text to the same limit before storing it.
    plat::SendMessage(name, plat::kEmLimitText, kMultiMagNameLimit, 0);
    Make(plat::kButtonClass, "Go", button, 34, y, 6, 1.4, kMmlGoFirst + k);
  }
  Make(plat::kButtonClass, "Home", button, 10, 9, 9, 1.4, kMmlHome);
  Make(plat::kButtonClass, "Stop", button, 21, 9, 9, 1.4, kMmlStop);
  Make(plat::kStaticClass, "Encoder reading (rev.):", plat::kSsLeft, 2, 11.5, 23, 1.1, kMmlReadingLabel);
  Make(plat::kEditClass, "", plat::kEsReadOnly | plat::kWsBorder, 26, 11.55, 13, 1.3, kMmlReading);
  Make(plat::kButtonClass, "Go To (rev.):", button, 2, 13.5, 23, 1.3, kMmlGoTo);
  Make(plat::kEditClass, "0.0", edit, 26, 13.55, 13, 1.3, kMmlTarget);
  Make(plat::kButtonClass, "OK", button, 2, 16, 9, 1.4, kMmlOk);
  Make(plat::kButtonClass, "Cancel", button, 16, 16, 9, 1.4, kMmlCancel);
  Make(plat::kButtonClass, "Help", button, 30, 16, 9, 1.4, kMmlHelp);
  ShowSpeed();
  MultiMag_ShowReading();
}

// The draw request of "+" or "-": a press starts the jog, the release (the
// button left with the focus only) stops it; then the sign is drawn.
void OnJogButtonDraw(plat::Window* w, const plat::DrawItemStruct& item) {
  const MultiMagLensSettings& s = MultiMag_Settings();
  const bool plus = item.ctlId == kMmlPlus;
  // An owner-drawn button reports its press and release as draw requests with kOdaSelect; other
  // draw actions must not touch the motion. An axis index outside the stage records skips the jog,
  // but the button is still drawn.
  if ((plus || item.ctlId == kMmlMinus) && item.itemAction == plat::kOdaSelect && s.axisIndex >= 0 &&
      s.axisIndex < kMaxAxes) {
    if (item.itemState != plat::kOdsFocus) {
      StartLiveVideoIfOff();
      // The speed is read at the press, so a radio click changes the next jog, not one already
      // running.
      const float velocity = S().speed == 2 ? s.jogFast : S().speed == 1 ? s.jogMedium : s.jogSlow;
      MotionControl_StartContinuousMotion(w, s.axisIndex, velocity, plus ? 1 : 0);
      S().jogging = true;
    } else if (S().jogging) {
      S().jogging = false;
      MotionControl_StopContinuousMotion(w, s.axisIndex);
    }
  }
  if (!item.dc) return;
  const plat::Rect& rc = item.rcItem;
  plat::SetBkMode(item.dc, plat::kTransparent);
  plat::SetTextColor(item.dc, plat::Rgb(0, 0, 0));
  const unsigned oldAlign = plat::SetTextAlign(item.dc, plat::kTaCenter | plat::kTaBaseline);
  // The y given is the text's baseline, five sixths of the way down a rectangle whose top is 0: a
  // height of 19 gives 5 * 19 / 6 = 15.
  plat::TextOut(item.dc, (rc.left + rc.right) / 2, 5 * (rc.top + rc.bottom) / 6, plus ? "+" : "-", 1);
  plat::SetTextAlign(item.dc, oldAlign);
  plat::FrameRect(item.dc, rc, plat::GetStockObject(plat::kBlackBrush));
  if (item.itemAction == plat::kOdaSelect && item.itemState != plat::kOdsFocus) plat::DrawFocusRect(item.dc, rc);
}

void OnCommand(plat::Window* w, unsigned id) {
  MultiMagLensSettings& s = MultiMag_Settings();
  // The numbered rows are handled before the switch: 11315 - 11314 = 1 is the second
  // magnification. "Set" changes the shared record at once, while the file waits for OK.
  if (id >= kMmlSetFirst && id < kMmlSetFirst + kMultiMagPositionCount) {
    s.positions[id - kMmlSetFirst] = MultiMag_CurrentReading();
    return;
  }
  if (id >= kMmlGoFirst && id < kMmlGoFirst + kMultiMagPositionCount) {
    StartLiveVideoIfOff();
    // With 0 the call does not wait for the turn to end, so this thread can still handle "Stop"
    // and update the read-out.
    MultiMag_MoveToPosition(w, s.positions[id - kMmlGoFirst], 0);
    return;
  }
  switch (id) {
    case kMmlOk:
      // Edited names reach the record only here, so Cancel drops them. They are copied before the
      // save because the file's text is built from the record.
      for (int k = 0; k < kMultiMagPositionCount; ++k) {
        s.positionNames[k] =
            MultiMag_CutText(plat::GetDlgItemText(w, static_cast<int>(kMmlNameFirst) + k), kMultiMagNameLimit);
      }
      // A failed save is reported and the window closes all the same; the record in memory keeps
      // the new names.
      if (MultiMag_SaveSettings(w) != 1) Error(w, kWriteError);
      MultiMag_CloseWindow();
      return;
    case kMmlCancel: MultiMag_CloseWindow(); return;
    case kMmlHelp: App_ShowHelp(w, 0, 0); return;
    case kMmlStop:
      // After a failed read of the file the index may lie outside the stage records, hence the
      // check.
      if (s.axisIndex >= 0 && s.axisIndex < kMaxAxes) MotionControl_StopContinuousMotion(w, s.axisIndex);
      return;
    case kMmlSlow:
    case kMmlMedium:
    case kMmlFast:
      S().speed = id == kMmlFast ? 2 : id == kMmlMedium ? 1 : 0;
      ShowSpeed();
      return;
    case kMmlHome: MultiMag_Home(w); return;
    case kMmlGoTo: {
      StartLiveVideoIfOff();
      const std::string text = plat::GetDlgItemText(w, kMmlTarget);
      MultiMag_MoveToPosition(w, static_cast<float>(plat::AtofC(text.c_str())), 0);
      return;
    }
    default: return;
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // This runs inside CreateWindowEx. The handle goes in first, because Make uses it as the
      // parent and MultiMag_ShowReading writes through it.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      CreateControls();
      return 0;
    // Returning here keeps DefWindowProc from destroying the window a second time.
    case plat::kWmClose: MultiMag_CloseWindow(); return 0;
    // Arrives from within DestroyWindow, while the window still has a placement to remember.
    case plat::kWmDestroy: App_RememberPlacement(w, S().placement); return 0;
    case kMsgRememberPosition: App_RememberPlacement(w, S().placement); return 0;
    case plat::kWmDrawItem:
      if (lp) OnJogButtonDraw(w, *reinterpret_cast<const plat::DrawItemStruct*>(lp));
      return 1;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void OpenWindow(plat::Window* owner) {
  if (S().open) return;
  // Set before the creation, so that MultiMag_CloseWindow does not return early when the creation
  // fails, and takes back the menu mark and the class.
  S().open = 1;
  S().owner = owner ? owner : App_MainWindow();
  App_CheckMenuCommand(kCmdMultiMag, true);
  plat::WindowClass cls;
  cls.name = kMultiMagClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const DesktopFontMetrics metrics = App_MeasureDesktopFont();
  // Width and height fall back as a pair: if either is not positive, 8 by 16 is used for both.
  S().cw = metrics.charWidth > 0 && metrics.height > 0 ? metrics.charWidth : 8;
  S().ch = metrics.charWidth > 0 && metrics.height > 0 ? metrics.height : 16;
  // The widest row ends at 34 + 6 = 40 units, which is 320 pixels at 8 a unit, plus the frame on
  // both sides.
  const int width = static_cast<int>(2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 40 * S().cw);
  const int height = static_cast<int>(plat::GetSystemMetrics(plat::kSmCyFrame) + 16.9 * S().ch +
                                      2 * plat::GetSystemMetrics(plat::kSmCyMenu));
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kMultiMagClass, kMultiMagTitle,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         S().owner, 0, nullptr, nullptr);
  if (!w) {
    MultiMag_CloseWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
}

}  // namespace

void MultiMag_ToggleWindow() {
  // An open window closes even while a program runs; the run state bars only the opening.
  if (S().open) return MultiMag_CloseWindow();
  if (Session_RunState() == kRunRunning) return Error(App_MainWindow(), kRunning);
  OpenWindow(App_MainWindow());
}

plat::Window* MultiMag_GetWindow() { return S().window; }
int MultiMag_IsWindowOpen() { return S().open; }

void MultiMag_CloseWindow() {
  if (!S().open && !S().window) return;
  S().open = 0;
  App_CheckMenuCommand(kCmdMultiMag, false);
  // Once the window is gone no release can arrive from a held button, so the jog is stopped here,
  // while the handle still exists.
  if (S().jogging) {
    S().jogging = false;
    MotionControl_StopContinuousMotion(S().window, MultiMag_Settings().axisIndex);
  }
  // DestroyWindow handles kWmDestroy before it returns, so `window` is cleared only afterwards.
  // The class can be unregistered only when its window is gone; the next OpenWindow registers it
  // again.
  if (S().window) plat::DestroyWindow(S().window);
  S().window = nullptr;
  plat::UnregisterClass(kMultiMagClass);
  if (S().owner) plat::SetForegroundWindow(S().owner);
  S().owner = nullptr;
}

void MultiMag_ShowReading() {
  // Four decimals: 12.34567 shows as 12.3457. Without a window nothing happens, so callers need
  // not check first.
  if (S().window) plat::SetDlgItemText(S().window, kMmlReading, plat::FormatC("%.4f", MultiMag_CurrentReading()));
}

void MultiMag_RegisterCarryoverWindow() {
  // The opener goes straight to OpenWindow and so passes by the run-state check of
  // MultiMag_ToggleWindow. The last entry holds only for `enabled` equal to 1; any other value
  // counts as off.
  Carryover_RegisterWindow(kCarryMultiMag, {&MultiMag_GetWindow,
                                            [](plat::Window* main) {
                                              if (!S().open) OpenWindow(main);
                                            },
                                            [] { return MultiMag_Settings().enabled == 1; }});
}

}  // namespace app
