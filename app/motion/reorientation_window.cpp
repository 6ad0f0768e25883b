// "Part Reorientation: Correction Coefficients": its class and controls in
// character units, the refresh and labels in the current units, its menu
// check in both Motion Control menus, its carry-over record, and the
// multipliers dialog its "Settings" item opens.
#include "motion/reorientation_window.h"

#include <array>
#include <atomic>
#include <string>

#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/help.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "motion/five_axis.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

// The run thread's refresh, done by the window's own thread.
constexpr unsigned kMsgRefresh = plat::kWmUser + 100;
// The order is that of the coefficients and of the multipliers. The first three are lengths and
// the last three angles, which the `r < 3` tests below rely on.
constexpr const char* kRowNames[6] = {"Dx", "Dy", "Dz", "Rx", "Ry", "Rz"};

// `open` and `window` are kept apart because they change at different moments: `open` is set
// before the window is created, `window` when its create message arrives. `cw` and `ch` are the
// character size in pixels, measured anew at each opening.
struct WindowState {
  std::atomic<plat::Window*> window{nullptr};  // read by the run thread's refresh
  std::atomic<int> open{0};
  double cw = 8, ch = 16;
  WindowPlacement placement;  // shared with the multipliers dialog
  ReorientationHooks hooks;
};

WindowState& S() {
  static WindowState state;
  return state;
}

// Both menus are asked for at each call and either may be null, in which case it is passed over.
void CheckMenus(bool checked) {
  const MotionControlMenus menus = MotionControl_GetWindowMenus();
  for (plat::Menu* menu : {menus.bar, menus.floating})
    if (menu)
      plat::CheckMenuItem(menu, kCmdWinCorrectionCoefficients,
                          plat::kMfByCommand | (checked ? plat::kMfChecked : plat::kMfUnchecked));
}

// Places and sizes are given in characters and cut to whole pixels: with a character of 8 by 16, x
// = 25 and w = 12 become 200 and 96. The parent is `S().window`, so the create message must have
// been handled before the first call.
plat::Window* Make(const char* cls, const char* text, unsigned style, double x, double y, double w, double h,
                   unsigned id) {
  const double cw = S().cw, ch = S().ch;
  return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, static_cast<int>(x * cw),
                              static_cast<int>(y * ch), static_cast<int>(w * cw), static_cast<int>(h * ch),
                              S().window, id, nullptr, nullptr);
}

void CreateControls() {
  const double x0 = 1, y0 = 0.5, x1 = 25;
  const unsigned value = plat::kEsReadOnly | plat::kEsRight | plat::kWsBorder;
  plat::Window* box = Make(plat::kButtonClass, "Correction Enabled", plat::kBsCheckBox, x0, y0, 46, 1.4, kReoEnabled);
  plat::EnableWindow(box, false);  // it only shows whether the correction is applied
  Make(plat::kStaticClass, "Correction Scheme #", plat::kSsLeft, x0, y0 + 2, 23, 1.25, kReoSchemeLabel);
  Make(plat::kEditClass, "", value, x1, y0 + 2, 6, 1.25, kReoScheme);
  // Labels and values take every second id from their own first one. The rows start at y = 4 and
  // stand 1.5 apart, so the sixth starts at 11.5 and ends at 12.75, above the buttons at 13.5.
  for (unsigned r = 0; r < 6; ++r) {
    const double y = y0 + 3.5 + 1.5 * r;
    Make(plat::kStaticClass, "", plat::kSsLeft, x0, y, 23, 1.25, kReoRowLabel + 2 * r);
    Make(plat::kEditClass, "", value, x1, y, 12, 1.25, kReoRowValue + 2 * r);
  }
  Make(plat::kButtonClass, "Close", plat::kBsPushButton | plat::kWsTabStop, 3, 13.5, 13.5, 1.4, kReoClose);
  Make(plat::kButtonClass, "Help", plat::kBsPushButton | plat::kWsTabStop, 23.5, 13.5, 13.5, 1.4, kReoHelp);
}

// Reads everything afresh through the hooks, so a caller has no values to pass. It writes to the
// controls directly and belongs on the window's own thread; others come through
// MotionControl_RefreshReorientationWindow.
void ShowValues() {
  plat::Window* w = S().window;
  if (!w) return;
  const ReorientationHooks hooks = S().hooks;
  float values[6] = {};
  int scheme = 0;
  if (hooks.get) hooks.get(values, &scheme);
  const int on = hooks.isOn ? hooks.isOn() : 0;
  plat::CheckDlgButton(w, kReoEnabled, on == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  // The scheme is counted from 0 inside and from 1 on the screen, so an unregistered hook shows
  // scheme 1.
  plat::SetDlgItemText(w, kReoScheme, plat::FormatC("%d", scheme + 1));
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  const float angle = Units_GetAngleFactor(Units_GetAngleUnit());
  ImageBuffer* image = App_CurrentImage();
  for (unsigned r = 0; r < 6; ++r) {
    const bool length = r < 3;
    // The hook gives metres and radians; the factor turns them into the current unit. With a
    // factor of 1000, 0.0025 is shown as 2.5.
    const float shown = values[r] * (length ? linear : angle);
    plat::SetDlgItemText(w, static_cast<int>(kReoRowValue + 2 * r),
                         Units_FormatValue(w, image, -1, length ? kKindLength : kKindAngle, shown));
  }
}

// The factors passed in are not used, as both calls ask the units module themselves. Both also
// return at once while the window is closed, so the listener can stay registered all the time.
void OnUnitsRefresh(plat::Window*, float, float) {
  MotionControl_SetReorientationLabels();
  MotionControl_RefreshReorientationWindow();
}
const UnitsListener kUnitsListener{nullptr, &OnUnitsRefresh};

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // CreateWindowEx has not returned yet at this point, so the handle is stored here for
      // whatever needs it during creation.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // The empty begin and end pair marks the area as painted; without it the paint message would
      // keep coming.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmClose: MotionControl_CloseReorientationWindow(); return 0;
    // The last moment at which the window still has a position to remember, whichever way it is
    // closed.
    case plat::kWmDestroy: App_RememberPlacement(w, S().placement); return 0;
    case kMsgRememberPosition: App_RememberPlacement(w, S().placement); return 0;
    case kMsgRefresh: ShowValues(); return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kReoClose: MotionControl_CloseReorientationWindow(); return 0;
        case kReoHelp: App_ShowHelp(w, 0, 0); return 0;
        case kReoSettings: MotionControl_ShowReorientationMultipliers(w); return 0;
        default: return 0;
      }
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// The check marks and `open` are set first and the class is registered before the window is made;
// MotionControl_CloseReorientationWindow undoes all of it in one place.
void OpenWindow(plat::Window* owner) {
  if (S().open) return;
  CheckMenus(true);
  S().open = 1;
  plat::WindowClass cls;
  cls.name = kReorientationClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kReorientationMenu;
  plat::RegisterClass(cls);
  const DesktopFontMetrics metrics = App_MeasureDesktopFont();
  // If either measure is missing, both fall back to 8 by 16, so that width and height are not
  // mixed from two sources.
  const bool measured = metrics.charWidth > 0 && metrics.height > 0;
  S().cw = measured ? metrics.charWidth : 8;
  S().ch = measured ? metrics.height : 16;
  // With a character width of 8 this is 320 pixels plus two frames. The height is summed before it
  // is cut: 15.8 * 16 = 252.8, plus one frame and two menu heights.
  const int width = static_cast<int>(2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 40 * S().cw);
  const int height = static_cast<int>(plat::GetSystemMetrics(plat::kSmCyFrame) + 15.8 * S().ch +
                                      2 * plat::GetSystemMetrics(plat::kSmCyMenu));
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kReorientationClass, kReorientationTitle,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         owner ? owner : App_MainWindow(), 0, nullptr, nullptr);
  // `open` is already 1 and the class registered, so closing is needed even without a window;
  // otherwise the next opening would return at once.
  if (!w) {
    MotionControl_CloseReorientationWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  // The controls must exist before the labels and values are written, since those go to them by
  // id.
  CreateControls();
  MotionControl_SetReorientationLabels();
  ShowValues();
  // "Settings" stays offered: nothing else sets the multipliers that are
  // saved with the program.
}

// ---- the multipliers dialog ----------------------------------------------------------

std::intptr_t MultipliersProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  // The fields are filled once, from a copy of the settings; nothing is stored until OK. The place
  // remembered is the one the coefficients window uses too.
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, S().placement);
    const std::array<double, 6> multipliers = MotionControl_CopyFiveAxisSettings().reorientationMultipliers;
    // OK reads these texts back, so three decimals are what is kept: 1.2346 appears as 1.235 and
    // is stored as 1.235.
    for (int i = 0; i < 6; ++i)
      plat::SetDlgItemText(d, kReoMultiplierFirst + i, plat::FormatC("%.3f", multipliers[static_cast<size_t>(i)]));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      std::array<double, 6> multipliers{};
      for (int i = 0; i < 6; ++i) {
        const std::string text = plat::GetDlgItemText(d, kReoMultiplierFirst + i);
        multipliers[static_cast<size_t>(i)] = plat::AtofC(text.c_str());
      }
      MotionControl_StoreReorientationMultipliers(multipliers);
      // Called after the store, and on every OK, whether or not a number differs from before.
      if (S().hooks.markProgramChanged) S().hooks.markProgramChanged();
      App_RememberPlacement(d, S().placement);
      plat::EndDialog(d, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(d, S().placement);
      plat::EndDialog(d, plat::kIdCancel);
      return 1;
    case kReoMultiplierReset:
      // Only the fields are rewritten; the stored multipliers change on OK, and Cancel leaves them
      // as they were.
      for (int i = 0; i < 6; ++i) plat::SetDlgItemText(d, kReoMultiplierFirst + i, "1.000");
      return 1;
    case kReoMultiplierHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_SetReorientationHooks(ReorientationHooks hooks) {
  App_NoteRegistration("MotionControl_SetReorientationHooks",
                       hooks.get != nullptr && hooks.isOn != nullptr && hooks.markProgramChanged != nullptr);
  // Kept without a lock, hence the registration at start-up, before a window reads them.
  S().hooks = hooks;
}

void MotionControl_ToggleReorientationWindow() {
  if (S().open) return MotionControl_CloseReorientationWindow();
  OpenWindow(App_MainWindow());
}

void MotionControl_RefreshReorientationWindow() {
  plat::Window* w = S().window;
  if (!S().open || !w) return;
  // From another thread the message is posted, not sent, so the caller does not wait for the
  // window. The values are read when the message is handled, not when it is posted.
  if (plat::GetWindowThreadId(w) == plat::GetCurrentThreadId()) ShowValues();
  else plat::PostMessage(w, kMsgRefresh, 0, 0);
}

void MotionControl_SetReorientationLabels() {
  plat::Window* w = S().window;
  if (!S().open || !w) return;
  const std::string linear = Units_GetUnitName(kKindLength, 0), angle = Units_GetUnitName(kKindAngle, 0);
  for (unsigned r = 0; r < 6; ++r) {
    // With "mm" as the length unit the first row reads "Dx (mm) =".
    const std::string label = plat::FormatC("%s (%s) =", kRowNames[r], (r < 3 ? linear : angle).c_str());
    plat::SetDlgItemText(w, static_cast<int>(kReoRowLabel + 2 * r), label);
  }
}

void MotionControl_CloseReorientationWindow() {
  // Both are tested because a failed creation leaves `open` set with no window.
  if (!S().open && !S().window) return;
  CheckMenus(false);
  S().open = 0;
  plat::Window* w = S().window;
  // The destroy message is handled inside this call and stores the placement. The class can be
  // unregistered only once its window is gone, and the next opening registers it again.
  if (w) plat::DestroyWindow(w);  // its children go with it
  S().window = nullptr;
  plat::UnregisterClass(kReorientationClass);
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
}

int MotionControl_IsReorientationWindowOpen() { return S().open; }
plat::Window* MotionControl_GetReorientationWindow() { return S().window; }

// Goes straight to the store and, unlike OK in the dialog, does not mark the program as changed.
void MotionControl_ResetReorientationMultipliers() {
  MotionControl_StoreReorientationMultipliers({1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
}

int MotionControl_ShowReorientationMultipliers(plat::Window* owner) {
  // The dialog is modal, so this returns after it has ended. Any result but OK gives 0, a dialog
  // that could not be shown included.
  return plat::DialogBox(App_Instance(), kReorientationMultipliersDialog, owner, &MultipliersProc) == plat::kIdOk ? 1
                                                                                                                   : 0;
}

void MotionControl_RegisterReorientationWindow() {
  // The record holds how to find the window, how to open it and a condition, which is true from
  // five configured axes on.
  Carryover_RegisterWindow(kCarryReorientation, {&MotionControl_GetReorientationWindow,
                                                 [](plat::Window* main) {
                                                   if (!S().open) OpenWindow(main);
                                                 },
                                                 [] { return MotionControl_ConfiguredAxisCount() >= 5; }});
  // The flag keeps a repeated call from adding the listener a second time. The listener is a
  // constant of this namespace, so its address stays valid.
  static bool listening = false;
  if (!listening) Units_RegisterListener(&kUnitsListener);
  listening = true;
}

void MotionControl_RegisterReorientationTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kReorientationMenu, {{"Settings", kReoSettings}});
  std::vector<DialogItem> items = {LeftText(-1, "Multipliers for the Part Reorientation", 7, 7, 160, 10),
                                   LeftText(-1, "Correction Coefficients:", 7, 21, 100, 10)};
  // The six edit ids must follow one another, as the dialog procedure counts up from the first.
  // Rows stand 16 apart from y = 35, so the last edit covers 115 to 127, clear of the buttons at
  // 135.
  for (int i = 0; i < 6; ++i) {
    const int y = 35 + 16 * i;
    items.push_back(LeftText(-1, std::string(kRowNames[i]) + ":", 15, y + 2, 20, 10));
    items.push_back(EditBox(kReoMultiplierFirst + i, "", 40, y, 60, 12));
  }
  items.push_back(DefaultButton(kIdOk, "OK", 7, 135, 40, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 52, 135, 40, 14));
  items.push_back(PushButton(kReoMultiplierHelp, "Help", 97, 135, 40, 14));
  items.push_back(PushButton(kReoMultiplierReset, "Reset", 142, 135, 40, 14));
  RegisterDialogTemplate(kReorientationMultipliersDialog,
                         ModalDialogTemplate("Part Reorientation: Set Multipliers", 190, 156, std::move(items)));
}

}  // namespace app
