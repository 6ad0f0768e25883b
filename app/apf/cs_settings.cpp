// "Setup Control Sections - Settings": snapping, the orientation normal to
// the drawing, the value sent for undefined sections and entity drawing
// during the setup. Edited on a working copy that only OK commits.
#include <algorithm>
#include <string>

#include "apf/cs_setup.h"
#include "apf/ids.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Runs a modal dialog over the stored control-section settings. SettingsProc loads them into
// gSettings.work when the dialog opens, Show puts that copy on the controls, and later commands
// and spinner notices change the copy and the enabling that depends on it. The value for undefined
// sections is the exception: after loading it lives in its edit box until Ok reads it through
// ReadValue. Ok then merges the copy into the current settings and closes with 1. The template has
// to be registered before the dialog is shown.
constexpr int kHelpTopic = 0;
// Limits of the radius spinner in pixels. The radius edit box is read-only, so typed text cannot
// get round them.
constexpr int kLeastRadius = 1, kMostRadius = 25;
// The value is read from a buffer of 79 characters.
constexpr std::size_t kMostValueChars = 78;

// The field order matters: SettingsProc fills this struct by position, both from the stored
// settings and for Reset. The literal values used for Reset have to be kept equal to the defaults
// here.
struct Working {
  int snapMode = 1, snapRadius = 5, normalToCad = 1, sendUndefined = 0, noEntities = 1;
  float value = -99.99f;
};

// GUI thread only; the placement outlives the dialog.
struct SettingsDialog {
  WindowPlacement placement;
  Working work;
};
SettingsDialog gSettings;

void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }

// Needed whenever the working copy is replaced as a whole, at opening and on Reset. Single edits
// do not come through here, so the enabling rules for the radius and the value are repeated in
// SettingsProc and must change in both places.
void Show(Window* dialog) {
  const Working& w = gSettings.work;
  // The two radio ids do not run in order, so each is set on its own.
  plat::CheckDlgButton(dialog, kCssSnap, w.snapMode == 1 ? plat::kBstChecked : 0);
  plat::CheckDlgButton(dialog, kCssNoSnap, w.snapMode == 1 ? 0 : plat::kBstChecked);
  for (int id : {kCssRadiusLabel, kCssRadius, kCssRadiusSpin, kCssNormal}) Enable(dialog, id, w.snapMode == 1);
  plat::SetDlgItemText(dialog, kCssRadius, plat::FormatC("%d", w.snapRadius));
  plat::CheckDlgButton(dialog, kCssNormal, w.normalToCad ? plat::kBstChecked : 0);
  plat::CheckDlgButton(dialog, kCssSendUndefined, w.sendUndefined ? plat::kBstChecked : 0);
  for (int id : {kCssValueLabel, kCssValue}) Enable(dialog, id, w.sendUndefined == 1);
  plat::SetDlgItemText(dialog, kCssValue, Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength, w.value));
  plat::CheckDlgButton(dialog, kCssNoEntities, w.noEntities ? plat::kBstChecked : 0);
}

// A value text the runtime reads as 0 is a number only when it is empty or
// starts with '0' ("-0" and "abc" are refused).
bool ReadValue(Window* dialog, float* value) {
  std::string text = plat::GetDlgItemText(dialog, kCssValue);
  if (text.size() > kMostValueChars) text.resize(kMostValueChars);
  const double v = plat::AtofC(text.c_str());
  // A result of 0 stands both for a real zero and for unreadable text, so the first character
  // decides: "0.0" passes and "abc" is refused. A result other than 0 passes without this test.
  if (!text.empty() && text[0] != '0' && v == 0) return false;
  *value = static_cast<float>(v);
  return true;
}

// The value is checked before anything is stored, so a refused text leaves the settings unchanged
// and the dialog open.
void Ok(Window* dialog) {
  float value = 0;
  if (!ReadValue(dialog, &value)) {
    App_MessageBox(dialog, "The value for undefined control sections must be a number.", "ERROR!", 0);
    return;
  }
  // Starting from the current settings keeps the fields this dialog does not show when the whole
  // struct is written back.
  APFSettings s = APF_GetSettings();
  s.snapMode = gSettings.work.snapMode;
  s.snapRadius = gSettings.work.snapRadius;
  s.orientationNormalToCad = gSettings.work.normalToCad;
  s.sendUndefinedSections = gSettings.work.sendUndefined;
  s.noEntitiesInSectionSetup = gSettings.work.noEntities;
  s.undefinedSectionValue = value;
  APF_SetSettings(s);
  plat::EndDialog(dialog, 1);
}

std::intptr_t SettingsProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  Working& w = gSettings.work;
  switch (message) {
    case plat::kWmInitDialog: {
      App_PlaceWindow(dialog, gSettings.placement);
      const APFSettings s = APF_GetSettings();
      w = Working{s.snapMode, s.snapRadius, s.orientationNormalToCad, s.sendUndefinedSections,
                  s.noEntitiesInSectionSetup, s.undefinedSectionValue};
      Show(dialog);
      return 1;
    }
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kCssNoSnap:
        case kCssSnap:
          // Both radio buttons lead here, and the state of kCssSnap alone tells which one is
          // chosen.
          w.snapMode = Checked(dialog, kCssSnap) ? 1 : 0;
          for (int id : {kCssRadiusLabel, kCssRadius, kCssRadiusSpin, kCssNormal}) Enable(dialog, id, w.snapMode == 1);
          return 1;
        case kCssNormal:
          w.normalToCad = Checked(dialog, kCssNormal) ? 1 : 0;
          return 1;
        case kCssSendUndefined:
          w.sendUndefined = Checked(dialog, kCssSendUndefined) ? 1 : 0;
          for (int id : {kCssValueLabel, kCssValue}) Enable(dialog, id, w.sendUndefined == 1);
          return 1;
        case kCssNoEntities:
          w.noEntities = Checked(dialog, kCssNoEntities) ? 1 : 0;
          return 1;
        case kCssReset:
          // Changes the working copy and the controls but not the stored settings, so Cancel still
          // drops a reset.
          w = Working{1, 5, 1, 0, 1, -99.99f};
          Show(dialog);
          return 1;
        case kCssOk:
          Ok(dialog);
          return 1;
        case kCssCancel:
          plat::EndDialog(dialog, 0);
          return 1;
        case kCssHelp:
          App_ShowHelp(dialog, kHelpTopic, 0);
          return 1;
        default:
          return 0;
      }
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // Notices from other controls arrive here too. The code and the id are checked first because
      // the cast to NmUpDown below fits this notice only.
      if (header == nullptr || header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kCssRadiusSpin)
        return 0;
      // A delta of 0 or less counts as the upper arrow and raises the radius by one. At 25 a
      // further step up gives 26, which the clamp brings back to 25.
      const int step = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0 ? 1 : -1;
      w.snapRadius = std::clamp(w.snapRadius + step, kLeastRadius, kMostRadius);
      plat::SetDlgItemText(dialog, kCssRadius, plat::FormatC("%d", w.snapRadius));
      // A dialog procedure returns a notification's result through this window value. The 1 keeps
      // the up-down control from moving its own position, so the working copy holds the only
      // count.
      plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmDestroy:
      // Reached after OK and after Cancel, so the placement is kept and the image refreshed either
      // way.
      App_RememberPlacement(dialog, gSettings.placement);
      Display_RefreshImage();
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Blocks until the dialog is closed and gives 1 after OK, 0 after Cancel.
int APF_ShowControlSectionSettingsDialog(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kCsSettingsDialog, owner, &SettingsProc, 0));
}

void APF_RegisterControlSectionSettingsTemplate() {
  using namespace plat;
  DialogTemplate t = ModalDialogTemplate(
      "Setup Control Sections - Settings", 285, 165,
      {GroupBox(kCssGroup, "Control Sections Selection", 7, 5, 271, 62),
       RadioButton(kCssNoSnap, "No Snap", 15, 18, 80, 10, kWsGroup),
       RadioButton(kCssSnap, "Snap to CAD", 15, 31, 80, 10),
       LeftText(kCssRadiusLabel, "Snap radius (pixels):", 110, 32, 80, 9),
       EditBox(kCssRadius, "", 192, 30, 30, 12, kEsReadOnly),
       DialogItem{kUpDownClass, kCssRadiusSpin, "", 223, 30, 10, 12, kUdsArrowKeys, 0},
       CheckBox(kCssNormal, "Set Control Section Orientation Normal To CAD Data", 15, 48, 255, 10),
       CheckBox(kCssSendUndefined, "Send undefined control sections to data groups with a numerical value", 7, 74,
                271, 10),
       LeftText(kCssValueLabel, "Value:", 20, 90, 30, 9),
       EditBox(kCssValue, "", 52, 88, 70, 12),
       CheckBox(kCssNoEntities, "Do not draw entities when setting up control sections (faster refresh)", 7, 108,
                271, 10),
       DefaultButton(kCssOk, "OK", 7, 144, 50, 14),
       PushButton(kCssCancel, "Cancel", 62, 144, 50, 14),
       PushButton(kCssHelp, "Help", 117, 144, 50, 14),
       PushButton(kCssReset, "Reset", 228, 144, 50, 14)});
  t.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kCsSettingsDialog, std::move(t));
}

}  // namespace app
