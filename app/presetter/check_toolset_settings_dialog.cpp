// "Check Toolset - Settings": the tool code increment and the profile
// variation test of the toolset, the edge search of the CAD auto pass/fail,
// the CAD auto-align limits and the material band, edited on a working
// copy that only OK stores. GUI thread only.
#include <algorithm>
#include <array>
#include <cstdint>

#include "drawing/settings.h"
#include "cad/auto_align.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "presetter/check_toolset.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"

namespace app {
namespace {

// The initial values double as the defaults that the reset button brings back. Opening the dialog
// replaces every one of them with the stored settings. The colour is in red, green, blue order.
struct Working {
  std::int32_t increment = 10;
  std::int32_t profileVariation = 1;
  float searchRange = 5.0f;
  float threshold = 100.0f;
  std::int32_t iterations = 30;
  float criterion = 0.01f;
  float acceleration = 1.0f;
  std::int32_t showMaterial = 1;
  std::int32_t mode = 1;  // as a solid
  std::array<std::uint8_t, 3> colour{211, 117, 6};
};

// The two parts live differently: edit is filled afresh at each opening, while placement is
// carried from one opening to the next.
struct DialogState {
  Working edit;
  WindowPlacement placement;
};

DialogState& State() {
  static DialogState state;
  return state;
}

// Far outside every field's range, so a typed number never overflows an int.
double ReadNumber(plat::Window* dialog, int id) {
  return std::clamp(plat::AtofC(plat::GetDlgItemText(dialog, id).c_str()), -1e9, 1e9);
}

void SetNumber(plat::Window* dialog, int id, const char* format, double value) {
  plat::SetDlgItemText(dialog, id, plat::FormatC(format, value));
}

void SetInt(plat::Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%d", value)); }

// Draws the check box and radio buttons from the working copy, which is the master; the handlers
// change it first and then call this. With the material off the controls are greyed, but the
// chosen mode and colour are kept.
void ShowMaterialControls(plat::Window* dialog) {
  const Working& w = State().edit;
  const bool on = w.showMaterial == 1;
  plat::CheckDlgButton(dialog, kCsShowMaterial, on ? plat::kBstChecked : plat::kBstUnchecked);
  for (int id : {kCsAsLines, kCsAsSolid, kCsMaterialColor}) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
  plat::CheckRadioButton(dialog, kCsAsLines, kCsAsSolid, w.mode == 0 ? kCsAsLines : kCsAsSolid);
}

// OK reads the numbers back from these boxes, so the rounding here reaches the stores: a threshold
// of 99.6 is shown as 100 and, left alone, is stored as 100.
void ShowAll(plat::Window* dialog) {
  const Working& w = State().edit;
  SetInt(dialog, kCsIncrement, w.increment);
  plat::CheckDlgButton(dialog, kCsProfileVariation, w.profileVariation == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  SetNumber(dialog, kCsSearch, "%.2f", w.searchRange);
  SetNumber(dialog, kCsThreshold, "%.0f", w.threshold);
  SetInt(dialog, kCsIterations, w.iterations);
  SetNumber(dialog, kCsCriterion, "%.2f", w.criterion);
  SetNumber(dialog, kCsAcceleration, "%.2f", w.acceleration);
  ShowMaterialControls(dialog);
}

// The counterpart of the storing half of OnOk: a setting added to the dialog needs a line in both.
Working FromStores() {
  Working w;
  const ToolsetRecord& t = QNPS_Toolset();
  const APFSettings apf = APF_GetSettings();
  const AutoAlignSettings align = DXFOverlay_GetAutoAlignSettings();
  const PresetterOutsideValues& p = QNPS_OutsideValues();
  w.increment = t.toolCodeIncrement;
  w.profileVariation = t.applyProfileVariationTest;
  w.searchRange = apf.searchRangeFactor;
  w.threshold = apf.edgeThreshold;
  w.iterations = align.maximumIterations;
  w.criterion = align.translationCriterion;
  w.acceleration = align.translationAcceleration;
  w.showMaterial = p.showMaterial;
  w.mode = p.materialDrawingMode;
  w.colour = p.materialColor;
  return w;
}

void Place(plat::Window* dialog) { App_PlaceWindowAtThird(dialog, State().placement); }

// The arrows step what the box shows (a change below 1 is the up arrow).
bool OnArrow(plat::Window* dialog, plat::LParam lParam) {
  const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  // Only the header may be read until the code is known, because other notifications arrive here
  // with different structures behind the same pointer.
  if (step == nullptr || step->hdr.code != plat::kUdnDeltaPos) return false;
  // Only the sign counts: a delta of -5 still steps up by one.
  const int delta = step->delta < 1 ? 1 : -1;
  Working& w = State().edit;
  switch (static_cast<int>(step->hdr.idFrom)) {
    case kCsIncrementSpin:
      // Steps from the text in the box, because typed numbers don't enter the working copy until
      // OK. Typing 25 and pressing up gives 26, whatever the copy held; pressing down at 1 stays
      // at 1. Decimals are cut off first, so 12.7 steps up to 13.
      w.increment = std::max(1, static_cast<int>(ReadNumber(dialog, kCsIncrement)) + delta);
      SetInt(dialog, kCsIncrement, w.increment);
      break;
    case kCsThresholdSpin:
      // Held to 0..255, the same range OnOk accepts, so the arrows can't produce a threshold that
      // is then refused.
      w.threshold = std::clamp(static_cast<float>(ReadNumber(dialog, kCsThreshold)) + static_cast<float>(delta), 0.0f,
                               255.0f);
      SetNumber(dialog, kCsThreshold, "%.0f", w.threshold);
      break;
    case kCsIterationsSpin:
      w.iterations = std::clamp(static_cast<int>(ReadNumber(dialog, kCsIterations)) + delta, 1, 100);
      SetInt(dialog, kCsIterations, w.iterations);
      break;
    default: return false;
  }
  // The dialog procedure's own return value only says that the message was handled; the answer to
  // the notification has to be left in this slot.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the control's own position is refused
  return true;
}

// Changes only the working copy, and nothing at all when the colour dialog is cancelled.
void ChooseMaterialColour(plat::Window* dialog) {
  Working& w = State().edit;
  plat::ChooseColorRecord record;
  record.owner = dialog;
  record.color = plat::Rgb(w.colour[0], w.colour[1], w.colour[2]);
  record.customColors = &App_CustomColors();
  record.flags = plat::kCcFullOpen | plat::kCcRgbInit;
  if (!plat::ChooseColor(record)) return;
  // Red is in the lowest byte, then green, then blue: the default 211, 117, 6 is packed as
  // 0x0675D3 and comes apart here in the same order.
  w.colour = {static_cast<std::uint8_t>(record.color & 0xFF), static_cast<std::uint8_t>((record.color >> 8) & 0xFF),
              static_cast<std::uint8_t>((record.color >> 16) & 0xFF)};
}

void Refuse(plat::Window* dialog, const char* text) { App_MessageBox(dialog, text, "ERROR!", plat::kMbOk); }

// Runs in three steps: read every box, check, then store. Both refusals come before the first
// store is written, so a refused OK leaves all settings as they were and the dialog open for
// correction.
void OnOk(plat::Window* dialog) {
  Working& w = State().edit;
  w.searchRange = static_cast<float>(ReadNumber(dialog, kCsSearch));
  w.threshold = static_cast<float>(ReadNumber(dialog, kCsThreshold));
  w.increment = static_cast<int>(ReadNumber(dialog, kCsIncrement));
  w.iterations = static_cast<int>(ReadNumber(dialog, kCsIterations));
  w.criterion = static_cast<float>(ReadNumber(dialog, kCsCriterion));
  w.acceleration = static_cast<float>(ReadNumber(dialog, kCsAcceleration));
  if (w.searchRange < 1.0f) {
    Refuse(dialog, "Invalid search range factor (must be greater than 1.0).");
    return;
  }
  if (w.threshold < 0.0f || w.threshold > 255.0f) {
    Refuse(dialog, "Invalid Auto Pass/Fail Edge Threshold value");
    return;
  }
  // These four are brought into range silently instead of being refused: 250 iterations become
  // 100, a negative criterion becomes 0 and an increment of 0 becomes 1.
  w.iterations = std::clamp(w.iterations, 1, 100);
  w.criterion = std::max(w.criterion, 0.0f);
  w.acceleration = std::max(w.acceleration, 0.0f);
  w.increment = std::max(w.increment, 1);

  ToolsetRecord& t = QNPS_Toolset();
  t.toolCodeIncrement = w.increment;
  t.applyProfileVariationTest = w.profileVariation;
  // The current settings are fetched, changed and written back whole, so that members this dialog
  // doesn't edit keep their values. The auto-align settings below are handled the same way.
  APFSettings apf = APF_GetSettings();
  apf.searchRangeFactor = w.searchRange;
  apf.edgeThreshold = w.threshold;
  APF_SetSettings(apf);
  AutoAlignSettings align = DXFOverlay_GetAutoAlignSettings();
  align.maximumIterations = w.iterations;
  align.translationCriterion = w.criterion;
  align.translationAcceleration = w.acceleration;
  DXFOverlay_SetAutoAlignSettings(align);
  PresetterOutsideValues& p = QNPS_OutsideValues();
  p.showMaterial = w.showMaterial;
  p.materialDrawingMode = w.mode;
  p.materialColor = w.colour;
  // Called after the toolset record is written, so that the Check Toolset window is refreshed with
  // the new increment and test flag.
  QNPS_ShowToolCodes();
  QNPS_EnableProfileVariationFields();
  plat::EndDialog(dialog, 1);
}

// Returns 1 for messages handled here and 0 to leave the rest to the default handling. Check box
// and radio clicks update the working copy at once, whereas the number boxes wait for an arrow or
// OK.
std::intptr_t SettingsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  DialogState& s = State();
  switch (message) {
    case plat::kWmInitDialog:
      Place(dialog);
      // Reloading at every opening drops whatever a cancelled session left in the static working
      // copy.
      s.edit = FromStores();
      ShowAll(dialog);
      return 1;
    // The placement is remembered however the dialog was closed, so Cancel discards the edits but
    // not the position.
    case plat::kWmDestroy: App_RememberPlacement(dialog, s.placement); return 0;
    case plat::kWmNotify: return OnArrow(dialog, lParam) ? 1 : 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  Working& w = s.edit;
  switch (plat::LoWord(wParam)) {
    case kCsShowMaterial:
      // The flag is flipped and the box redrawn from it; the state of the control is never read
      // back.
      w.showMaterial = w.showMaterial == 1 ? 0 : 1;
      ShowMaterialControls(dialog);
      return 1;
    case kCsAsLines:
    case kCsAsSolid:
      w.mode = plat::LoWord(wParam) == kCsAsLines ? 0 : 1;
      ShowMaterialControls(dialog);
      return 1;
    case kCsMaterialColor: ChooseMaterialColour(dialog); return 1;
    case kCsProfileVariation:
      w.profileVariation = w.profileVariation == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, kCsProfileVariation, w.profileVariation == 1 ? plat::kBstChecked : plat::kBstUnchecked);
      return 1;
    case kCsResetDefaults:
      // Resets the working copy only, including the colour, and overwrites typed numbers. The
      // stored settings stay as they are until OK, so Cancel still undoes a reset.
      w = Working{};
      ShowAll(dialog);
      return 1;
    case kCtsHelp: App_ShowHelp(dialog, 0, 0); return 1;
    case plat::kIdCancel: plat::EndDialog(dialog, 0); return 1;
    case plat::kIdOk: OnOk(dialog); return 1;
    default: return 0;
  }
}

}  // namespace

// Returns what the dialog was ended with: 1 after a stored OK, 0 after Cancel.
int QNPS_ShowCheckToolsetSettings(plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kCheckToolsetSettingsDialog, owner, &SettingsProc, 0));
}

void QNPS_ShowCheckToolsetSettingsDialog(plat::Window* owner) { QNPS_ShowCheckToolsetSettings(owner); }

}  // namespace app
