// The Computer-Controlled Illumination window: per light source a scroll
// bar in tenths of a percent and the percentage ("%.2f", typed values are
// taken on Enter or when the field is left), the slider mode (Fine moves by
// 0.1 %, Fast by 1 %) and the Locked box, which holds every value. A change
// is written to the lights at once, except while the presetter checks a
// tool, and told to whoever listens (the Set Illumination step's settings).
#include <atomic>
#include <cmath>
#include <string>

#include "common/menu_state.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/illumination.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Runs the single modeless window over the intensities kept in illumination.cpp; it holds no copy
// of them. Scrolling goes through Scroll and typing through TakeTyped, and both end in Change,
// which stores the value, redraws the row from what was stored, tells the listener and then writes
// the lights. ShowAll goes the other way, from stored values to controls, without writing or
// telling anyone. The template is registered during static initialization, before CCI_ToggleWindow
// can need it.
constexpr int kScrollMax = 1000;  // tenths of a percent
// One page is 100 tenths, a move of 10 %, whatever the slider mode.
constexpr int kPageTenths = 100;

// A non-null window is what counts as open. The placement outlives the window, so reopening puts
// it back where it was.
struct WindowState {
  plat::Window* window = nullptr;
  WindowPlacement placement;
  std::atomic<bool> showing{false};  // the fields are being filled, not typed into
  CciChangeListener changed = nullptr;
};

WindowState& W() {
  static WindowState state;
  return state;
}

// Does not check source, so callers must pass 0 to 11.
float Intensity(int source) {
  float all[kLightSourceCount];
  CCI_GetIntensities(all);
  return all[source];
}

// Rows above the configured number of sources stay disabled unless the
// multi-function board drives them.
bool RowEnabled(const IlluminationConfig& c, int source) {
  if (c.configured != 1) return false;
  return c.type == kCciMultiFunctionBoard || source < c.sources;
}

// An intensity of 0.333 puts the bar at 333 and the text at "33.30". Rounding keeps a float just
// below a whole tenth from showing one step too low.
void ShowRow(plat::Window* dialog, int source) {
  const float percent = Intensity(source) * 100.0f;
  plat::SetScrollPos(plat::GetDlgItem(dialog, kCciScrollFirst + source), plat::kSbCtl,
                     static_cast<int>(std::lround(percent * 10.0f)), true);
  plat::SetDlgItemText(dialog, kCciPercentFirst + source, plat::FormatC("%.2f", static_cast<double>(percent)));
}

void ShowAll(plat::Window* dialog) {
  // While this is set, a focus loss caused by filling or disabling the fields is not taken as
  // typed input.
  W().showing = true;
  const IlluminationConfig config = CCI_GetConfig();
  const bool locked = CCI_IsLocked() == 1;
  for (int s = 0; s < kLightSourceCount; ++s) {
    const bool enabled = RowEnabled(config, s);
    // Locking disables the bar and the field but leaves the label readable.
    for (int id : {kCciLabelFirst + s, kCciScrollFirst + s, kCciPercentFirst + s})
      plat::EnableWindow(plat::GetDlgItem(dialog, id), enabled && (id == kCciLabelFirst + s || !locked));
    ShowRow(dialog, s);
  }
  plat::CheckRadioButton(dialog, kCciFine, kCciFast, CCI_GetSliderMode() == 1 ? kCciFast : kCciFine);
  plat::CheckDlgButton(dialog, kCciLocked, locked ? plat::kBstChecked : plat::kBstUnchecked);
  W().showing = false;
}

void TellListener() {
  if (!W().changed) return;
  float percentages[kLightSourceCount];
  CCI_GetIntensities(percentages);
  for (float& p : percentages) p *= 100.0f;
  // The array lives only for this call, so a listener that needs the values later must copy them.
  W().changed(percentages);
}

// Sets source to `percent` (clamped 0-100), shows it and writes the lights.
void Change(plat::Window* dialog, int source, float percent) {
  // Scrolled and typed changes both pass here, so this one test holds every value while locked.
  if (CCI_IsLocked() == 1) return;
  // The limits are applied when storing: 103 % becomes 1.03 and is stored as 1. ShowRow reads the
  // stored value back, so the field then shows 100.00.
  CCI_SetIntensity(source, percent / 100.0f);
  W().showing = true;
  ShowRow(dialog, source);
  W().showing = false;
  TellListener();
  // The value is already stored and shown; the lights keep their old level until something next
  // applies the intensities.
  if (CCI_IsToolCheckInProgress() == 1) return;
  CCI_ApplyIntensities(dialog, 1);
}

void TakeTyped(plat::Window* dialog, int source) {
  const std::string text = plat::GetDlgItemText(dialog, kCciPercentFirst + source);
  const float typed = static_cast<float>(plat::AtofC(text.c_str()));
  // The field shows two decimals, so a stored 33.333 % reads "33.33", a difference of 0.003.
  // Without this tolerance, merely leaving the field would round the intensity and write the
  // lights again. Showing the row also restores the usual format.
  if (std::fabs(typed - Intensity(source) * 100.0f) < 0.005f) return ShowRow(dialog, source);
  Change(dialog, source, typed);
}

void Scroll(plat::Window* dialog, plat::Window* bar, unsigned code, int thumb) {
  const int source = plat::GetDlgCtrlId(bar) - kCciScrollFirst;
  if (source < 0 || source >= kLightSourceCount) return;
  const float step = CCI_SliderStepPercent();
  // Steps start from the stored intensity, not the bar's position, so 33.33 % moves to 33.43 % and
  // keeps its hundredths.
  const float percent = Intensity(source) * 100.0f;
  switch (code) {
    case plat::kSbLineLeft: Change(dialog, source, percent - step); break;
    case plat::kSbLineRight: Change(dialog, source, percent + step); break;
    case plat::kSbPageLeft: Change(dialog, source, percent - kPageTenths / 10.0f); break;
    case plat::kSbPageRight: Change(dialog, source, percent + kPageTenths / 10.0f); break;
    case plat::kSbLeft: Change(dialog, source, 0.0f); break;
    case plat::kSbRight: Change(dialog, source, 100.0f); break;
    case plat::kSbThumbTrack:
    // The thumb position is in tenths, so 455 means 45.5 %.
    case plat::kSbThumbPosition: Change(dialog, source, static_cast<float>(thumb) / 10.0f); break;
    default: break;
  }
}

// The placement is taken while the window still exists, and the pointer is cleared before
// destruction, so a message handled during it already sees the window as closed.
void Close() {
  plat::Window* window = W().window;
  if (!window) return;
  App_RememberPlacement(window, W().placement);
  W().window = nullptr;
  plat::DestroyWindow(window);
  App_CheckMenuCommand(kCmdIllumination, false);
}

// The window's own close: refused while operator mode is on and forbids
// opening and closing it.
void CloseUnlessOperatorModeForbids() {
  // Guards only the window's own close and cancel. CCI_ToggleWindow calls Close directly, so
  // shut-down can close the window in operator mode too.
  if (Session_IsOperatorModeOn() && !OperatorMode_MayOpenOrClose(kOmIllumination)) return;
  Close();
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(dialog, W().placement);
      // The range comes before ShowAll because a scroll bar limits positions to its current range.
      // W().window is not set yet at this point, so the code works on the dialog argument.
      for (int s = 0; s < kLightSourceCount; ++s)
        plat::SetScrollRange(plat::GetDlgItem(dialog, kCciScrollFirst + s), plat::kSbCtl, 0, kScrollMax, false);
      ShowAll(dialog);
      return 1;
    case plat::kWmHScroll:
      Scroll(dialog, reinterpret_cast<plat::Window*>(lParam), plat::LoWord(wParam),
             static_cast<int>(plat::HiWord(wParam)));
      return 1;
    case plat::kWmClose:
      CloseUnlessOperatorModeForbids();
      return 1;
    case kMsgRememberPosition:
      App_RememberPlacement(dialog, W().placement);
      return 1;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id >= kCciPercentFirst && id < kCciPercentFirst + kLightSourceCount) {
    if (plat::HiWord(wParam) == plat::kEnKillFocus && !W().showing) TakeTyped(dialog, id - kCciPercentFirst);
    return 1;
  }
  switch (id) {
    case plat::kIdOk:  // Enter: the field being typed in
      // Enter arrives as the OK command and does not say which field it came from, so the focus
      // decides; with the focus elsewhere nothing happens.
      if (plat::Window* focus = plat::GetFocus()) {
        const int typed = plat::GetDlgCtrlId(focus) - kCciPercentFirst;
        if (typed >= 0 && typed < kLightSourceCount) TakeTyped(dialog, typed);
      }
      return 1;
    case kCciFine: CCI_SetSliderMode(0); return 1;
    case kCciFast: CCI_SetSliderMode(1); return 1;
    case kCciLocked:
      CCI_SetLocked(plat::IsDlgButtonChecked(dialog, kCciLocked) == plat::kBstChecked);
      // Redraws all rows, since the lock changes which bars and fields are enabled.
      ShowAll(dialog);
      return 1;
    case plat::kIdCancel: CloseUnlessOperatorModeForbids(); return 1;
    default: return 0;
  }
}

// The constant exists for its initializer, which registers the template. The group style on Fine
// and again on Locked confines the two radio buttons to a group of their own.
[[maybe_unused]] const bool kTemplate = [] {
  std::vector<plat::DialogItem> items;
  for (int s = 0; s < kLightSourceCount; ++s) {
    const int y = 7 + 15 * s;
    items.push_back(plat::LeftText(kCciLabelFirst + s, "Light source #" + std::to_string(s + 1) + ":", 7, y + 2, 62, 9));
    items.push_back({plat::kScrollBarClass, kCciScrollFirst + s, "", 72, y + 1, 120, 10, plat::kSbsHorz | plat::kWsTabStop, 0});
    items.push_back(plat::EditBox(kCciPercentFirst + s, "", 197, y, 34, 12, plat::kEsRight));
    items.push_back(plat::LeftText(-1, "%", 234, y + 2, 10, 9));
  }
  const int y = 7 + 15 * kLightSourceCount + 4;
  items.push_back(plat::RadioButton(kCciFine, "Fine", 7, y, 40, 10, plat::kWsGroup));
  items.push_back(plat::RadioButton(kCciFast, "Fast", 52, y, 40, 10));
  items.push_back(plat::CheckBox(kCciLocked, "Locked", 110, y, 50, 10, plat::kWsGroup));
  plat::DialogTemplate t = plat::ModalDialogTemplate("Computer-Controlled Illumination", 250, y + 17, items);
  // A modeless dialog is not shown by its creation unless the template has the visible style.
  t.style |= plat::kWsVisible;
  plat::RegisterDialogTemplate(kIlluminationWindowDialog, t);
  return true;
}();

}  // namespace

// When creation fails the pointer stays null and the menu item unchecked, so the next call tries
// again.
void CCI_ToggleWindow(plat::Instance instance, plat::Window* mainWindow) {
  if (W().window) {
    Close();
    return;
  }
  W().window = plat::CreateDialogParam(instance, kIlluminationWindowDialog, mainWindow, &Proc, 0);
  if (W().window) App_CheckMenuCommand(kCmdIllumination, true);
}

plat::Window* CCI_GetWindow() { return W().window; }
int CCI_IsWindowOpen() { return W().window ? 1 : 0; }

void CCI_RefreshWindowValues() {
  if (plat::Window* window = W().window) ShowAll(window);
}

// There is one listener: a new one replaces the old, and null ends the calls.
void CCI_SetChangeListener(CciChangeListener listener) {
  App_NoteRegistration("CCI_SetChangeListener", listener != nullptr);
  W().changed = listener;
}

}  // namespace app
