// The Overlay Toolbox's five dialogs: its settings, the advanced settings
// of the tolerance bands, the pinned-button count, the pinned position a
// button is copied into and the number of a button to empty. Each works
// on copies and commits only on OK.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/overlay_toolbox_window.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// The dialogs' remembered positions, the settings dialog's browse state and
// the remove dialog's last number (GUI thread only).
struct DialogState {
  // One placement for each dialog. End stores it however the dialog closes, so even a cancelled
  // dialog opens next time where the user left it.
  WindowPlacement settings, advanced, pinned, pin, remove;
  // Counted from 1, as the file dialog counts its filters: 1 is the text files entry.
  int browseFilter = 1;
  int removeNumber = 1;
  // Carries the accepted position out of PinProc, because the dialog's result can only say whether
  // OK was pressed.
  int chosenPin = 1;
  bool writing = false;  // a field is being written back: its change is ours
};
DialogState& D() {
  // Built on first use and kept until the program ends, so positions and last choices outlive each
  // dialog.
  static DialogState state;
  return state;
}

// Fields take digits only; a number longer than an int reads as its limit.
int IntOf(plat::Window* dialog, int id) {
  const std::string text = plat::GetDlgItemText(dialog, id);
  // Wider than the result, so that multiplying by ten cannot overflow before the cap is applied.
  long long v = 0;
  for (char c : text) {
    // Reading stops at the first character that is not a digit: "12a" gives 12, while an empty
    // field or "-5" gives 0. The result is therefore never negative.
    if (c < '0' || c > '9') break;
    // Capped at every digit: at 1000000000 another 9 makes 10000000009, which is cut back at once.
    // The cap fits an int and leaves room for the callers to add a step of 1.
    v = std::min(v * 10 + (c - '0'), 1000000000LL);
  }
  return static_cast<int>(v);
}

void Write(plat::Window* dialog, int id, const std::string& text) {
  // Equal text is left alone, so a value that is already in range is not written again while the
  // user types.
  if (plat::GetDlgItemText(dialog, id) == text) return;
  // The flag must surround the write: the change notice it raises reaches PinnedProc or PinProc,
  // whose range handling would otherwise run again inside this call.
  D().writing = true;
  plat::SetDlgItemText(dialog, id, text);
  D().writing = false;
}

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
// Any state other than checked counts as off.
bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(plat::Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// An up-down's step: +1 for the up arrow, -1 for the down arrow.
int Step(plat::LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1 ? 1 : -1; }
bool UpDownOf(unsigned message, plat::LParam lParam, int id) {
  // The message is tested before lParam is read as a pointer, since other messages carry other
  // things there. Step has no such test, so call it only after this function has answered true.
  if (message != plat::kWmNotify || lParam == 0) return false;
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos && static_cast<int>(header->idFrom) == id;
}
// The arrow wrote the field itself: the dialog answers 1 so it does not.
std::intptr_t Handled(plat::Window* dialog, int focus) {
  // Focus moves first and the result is set last, because messages handled during the focus change
  // could overwrite it. The returned 1 only says that the message was handled; the answer to the
  // notification itself is read from the message result.
  plat::SetFocus(plat::GetDlgItem(dialog, focus));
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return 1;
}

// Every way out of the five dialogs passes here. The placement is taken before the dialog is
// ended. The returned 1 is the procedure's "handled" answer; `result` is what Run receives, 1 for
// OK and 0 for Cancel or close.
std::intptr_t End(plat::Window* dialog, WindowPlacement& placement, int result) {
  App_RememberPlacement(dialog, placement);
  plat::EndDialog(dialog, result);
  return 1;
}

// ---- settings ---------------------------------------------------------------------------

void EnableCorrespondence(plat::Window* d) {
  const bool on = Checked(d, kOsCorrespondence);
  // Switches every id from kOsQuickSaveName to kOsDelay, so this depends on the numbering in
  // ids.h: a control given an id in that range is greyed along with the correspondence box, and
  // one outside it is not.
  for (int id = kOsQuickSaveName; id <= kOsDelay; ++id) Enable(d, id, on);
}

void BrowseCorrespondence(plat::Window* d) {
  FolderPaths& folders = App_Folders();
  plat::FileDialogRecord record;
  record.owner = d;
  record.title = "Select Overlay Toolbox Correspondence file";
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  record.filterIndex = D().browseFilter;
  // The UTF-16 folder is preferred when there is one; the narrow one serves only while it is
  // empty.
  record.initialDir = folders.overlayDrawingsW.empty() ? folders.overlayDrawings : Utf16ToUtf8(folders.overlayDrawingsW);
  record.flags = plat::kOfnFileMustExist;
  // A cancelled browse leaves the field, the filter and the folder as they were.
  if (!plat::GetOpenFileName(record)) return;
  // Only the field changes here; the settings take the name when OK reads it back. The filter and
  // folder below are remembered at once, even if the settings dialog is then cancelled.
  plat::SetDlgItemText(d, kOsFile, record.fileName);
  D().browseFilter = record.filterIndex;
  // Either slash may separate folders: "C:\cad\keys.txt" leaves "C:\cad". A name without a slash
  // keeps the former folder.
  const std::size_t slash = record.fileName.find_last_of("\\/");
  if (slash != std::string::npos) {
    folders.overlayDrawings = record.fileName.substr(0, slash);
    // Both forms are set together, since the next browse reads the UTF-16 one first and would
    // otherwise open the old folder.
    folders.overlayDrawingsW = Utf8ToUtf16(folders.overlayDrawings);
  }
}

std::intptr_t SettingsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, D().settings);
    const OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
    // Only a stored 1 shows as checked; OK writes back plain 0 or 1.
    Check(d, kOsCorrespondence, s.correspondenceEnabled == 1);
    Check(d, kOsQuickSaveName, s.keyAsQuickSaveName == 1);
    Check(d, kOsDisplayNumbers, s.displayButtonNumbers == 1);
    plat::SendDlgItemMessage(d, kOsFile, plat::kEmLimitText, kCorrespondencePathLimit, 0);
    plat::SetDlgItemText(d, kOsFile, s.correspondenceFile);
    plat::SetDlgItemText(d, kOsDelay, std::to_string(s.ancillaryDelayMs));
    // Comes after the boxes are set, because it reads the correspondence box to decide what to
    // grey.
    EnableCorrespondence(d);
    return 1;
  }
  if (message == plat::kWmClose) return End(d, D().settings, 0);
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOsCorrespondence: EnableCorrespondence(d); return 1;
    case kOsBrowse: BrowseCorrespondence(d); return 1;
    case kOtDialogHelp: App_ShowHelp(d, kOtHelpTopic, 0); return 1;
    case plat::kIdCancel: return End(d, D().settings, 0);
    case plat::kIdOk: {
      // Read afresh and changed field by field, so that what this dialog does not show, such as
      // the tolerance bands of the advanced dialog, is stored back unchanged.
      OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
      s.correspondenceEnabled = Checked(d, kOsCorrespondence) ? 1 : 0;
      s.keyAsQuickSaveName = Checked(d, kOsQuickSaveName) ? 1 : 0;
      std::string file = plat::GetDlgItemText(d, kOsFile);
      // Blanks around a typed or pasted name are dropped before it is stored.
      String_Trim(file);
      s.correspondenceFile = file;
      // An emptied field reads as 0, which means no delay.
      s.ancillaryDelayMs = std::max(0, IntOf(d, kOsDelay));
      s.displayButtonNumbers = Checked(d, kOsDisplayNumbers) ? 1 : 0;
      DXFOverlayToolbox_SetSettings(s);
      // Follows the store, so that the buttons are redrawn with the new choice about their
      // numbers.
      DXFOverlayToolbox_RefreshButtons();
      return End(d, D().settings, 1);
    }
    default: return 0;
  }
}

// ---- advanced settings ------------------------------------------------------------------

void EnableAdvanced(plat::Window* d) {
  // The maximum needs both boxes. With reading off and the maximum box still checked, its field is
  // greyed but the check stays, so turning reading on again restores the field. The one-to-one box
  // depends on neither and is not touched here.
  const bool read = Checked(d, kOaReadBands), apply = Checked(d, kOaApplyMaximum);
  for (int id : {kOaApplyMaximum, kOaDecimationLabel, kOaDecimation, kOaDecimationSpin, kOaSameType}) Enable(d, id, read);
  Enable(d, kOaMaximumLabel, read && apply);
  Enable(d, kOaMaximum, read && apply);
}

std::intptr_t AdvancedProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, D().advanced);
    const CadBandSettings b = DXFOverlayToolbox_GetBandSettings();
    Check(d, kOaReadBands, b.readToleranceBands == 1);
    Check(d, kOaApplyMaximum, b.applyMaximumTolerance == 1);
    Check(d, kOaSameType, b.sameEntityType == 1);
    Check(d, kOaOneToOne, b.oneToOneCorrespondence == 1);
    plat::SetDlgItemText(d, kOaMaximumLabel, "Maximum tolerance (" + Units_GetUnitName(kKindLength, 0) + "):");
    // The tolerance is stored independently of the display unit: it is multiplied by the factor to
    // be shown and divided by it on OK. With a factor of 25.4, a stored 0.5 shows as 12.7, and
    // 12.7 typed is stored as 0.5.
    const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
    plat::SetDlgItemText(d, kOaMaximum,
                         Units_FormatValue(d, App_CurrentImage(), -1, kKindLength, b.maximumTolerance * factor));
    plat::SetDlgItemText(d, kOaDecimation, plat::FormatC("%.2f", static_cast<double>(b.decimation)));
    EnableAdvanced(d);
    return 1;
  }
  if (UpDownOf(message, lParam, kOaDecimationSpin)) {
    // The arrows step in whole numbers from the integer part: 2.75 goes up to 3.00 or down to
    // 1.00, and 1.00 stays when stepped down. The field has no change handler, so it is set
    // without Write and its flag.
    const int whole = static_cast<int>(plat::AtofC(plat::GetDlgItemText(d, kOaDecimation).c_str()));
    plat::SetDlgItemText(d, kOaDecimation, plat::FormatC("%.2f", static_cast<double>(std::max(1, whole + Step(lParam)))));
    return Handled(d, kOaDecimation);
  }
  if (message == plat::kWmClose) return End(d, D().advanced, 0);
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOaReadBands:
    case kOaApplyMaximum: EnableAdvanced(d); return 1;
    case kOtDialogHelp: App_ShowHelp(d, kOtHelpTopic, 0); return 1;
    case plat::kIdCancel: return End(d, D().advanced, 0);
    case plat::kIdOk: {
      // The whole settings are copied and only the bands replaced, which keeps the values of the
      // plain settings dialog.
      OverlayToolboxSettings s = DXFOverlayToolbox_GetSettings();
      const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
      const double typed = plat::AtofC(plat::GetDlgItemText(d, kOaMaximum).c_str());
      // A factor of 0 cannot be divided by, so the stored maximum is then kept.
      if (factor != 0) s.bands.maximumTolerance = static_cast<float>(typed / factor);
      // Typed values are not corrected while typing; anything below 1 is raised here, so 0.4 is
      // stored as 1.
      s.bands.decimation = std::max(1.0f, static_cast<float>(plat::AtofC(plat::GetDlgItemText(d, kOaDecimation).c_str())));
      s.bands.readToleranceBands = Checked(d, kOaReadBands) ? 1 : 0;
      s.bands.applyMaximumTolerance = Checked(d, kOaApplyMaximum) ? 1 : 0;
      s.bands.sameEntityType = Checked(d, kOaSameType) ? 1 : 0;
      s.bands.oneToOneCorrespondence = Checked(d, kOaOneToOne) ? 1 : 0;
      DXFOverlayToolbox_SetSettings(s);
      return End(d, D().advanced, 1);
    }
    default: return 0;
  }
}

// ---- pinned count ----------------------------------------------------------------------

std::intptr_t PinnedProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, D().pinned);
    Write(d, kOpCount, std::to_string(DXFOverlayToolbox_State().pinned));
    return 1;
  }
  if (UpDownOf(message, lParam, kOpSpin)) {
    // Zero is allowed and means that nothing is pinned: stepping down from 0 gives -1, which is
    // brought back to 0.
    Write(d, kOpCount, std::to_string(std::clamp(IntOf(d, kOpCount) + Step(lParam), 0, kToolboxButtonCount)));
    return Handled(d, kOpCount);
  }
  if (message == plat::kWmClose) return End(d, D().pinned, 0);
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOpCount:
      // Brings the number into range at each keystroke and drops leading zeros, so "07" becomes
      // "7". An empty field is left alone, or it would turn into "0" while the user clears it to
      // type a new number.
      if (plat::HiWord(wParam) == plat::kEnChange && !D().writing && !plat::GetDlgItemText(d, kOpCount).empty())
        Write(d, kOpCount, std::to_string(std::clamp(IntOf(d, kOpCount), 0, kToolboxButtonCount)));
      return 1;
    case kOtDialogHelp: App_ShowHelp(d, kOtHelpTopic, 0); return 1;
    case plat::kIdCancel: return End(d, D().pinned, 0);
    case plat::kIdOk: {
      // An empty field counts as 0 and is accepted, unpinning every button.
      const int n = IntOf(d, kOpCount);
      if (n > kToolboxButtonCount) {
        Error(d, "Invalid number of pinned buttons");
        return 1;
      }
      // Only a warning: the count is still stored, and the pinned buttons beyond those displayed
      // stay out of view until more are shown.
      if (n > DXFOverlayToolbox_State().displayed)
        App_MessageBox(d,
                       "The number of pinned buttons is greater than the number of buttons displayed. Change the "
                       "number of buttons in the Options menu to view all pinned buttons.",
                       "Warning!", 0);
      DXFOverlayToolbox_State().pinned = n;
      return End(d, D().pinned, 1);
    }
    default: return 0;
  }
}

// ---- pin a button --------------------------------------------------------------------------

int ClampToPinned(int n) { return std::max(1, std::min(n, DXFOverlayToolbox_State().pinned)); }

std::intptr_t PinProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, D().pin);
    // Starts at 1 each time; the last chosen position is not offered again.
    Write(d, kOnPosition, "1");
    return 1;
  }
  if (UpDownOf(message, lParam, kOnSpin)) {
    // The lower limit is applied last, so the field shows at least 1 even when nothing is pinned.
    // With 5 pinned, stepping up from 5 stays at 5. std::clamp would not do here, as it needs a
    // lower limit no greater than the upper one.
    Write(d, kOnPosition, std::to_string(ClampToPinned(IntOf(d, kOnPosition) + Step(lParam))));
    return Handled(d, kOnPosition);
  }
  if (message == plat::kWmClose) return End(d, D().pin, 0);
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOnPosition:
      // Typing 9 with 5 pinned becomes 5 at once, and 0 becomes 1. Empty text is left for the user
      // to fill.
      if (plat::HiWord(wParam) == plat::kEnChange && !D().writing && !plat::GetDlgItemText(d, kOnPosition).empty())
        Write(d, kOnPosition, std::to_string(ClampToPinned(IntOf(d, kOnPosition))));
      return 1;
    case kOtDialogHelp: App_ShowHelp(d, kOtHelpTopic, 0); return 1;
    case plat::kIdCancel: return End(d, D().pin, 0);
    case plat::kIdOk: {
      const int n = IntOf(d, kOnPosition), pinned = DXFOverlayToolbox_State().pinned;
      // Needed despite the correction while typing: an empty field reads as 0, and with nothing
      // pinned the field still shows 1. The dialog stays open after the message.
      if (pinned == 0 || n > pinned || n < 1) {
        Error(d, "Invalid number of pinned buttons");
        return 1;
      }
      // Stored before the dialog ends, since DXFOverlayToolbox_ShowPinSelectedDialog reads it as
      // soon as Run returns.
      D().chosenPin = n;
      return End(d, D().pin, 1);
    }
    default: return 0;
  }
}

// ---- remove a button's contents --------------------------------------------------------

std::intptr_t RemoveProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Read again for each message, so the limits follow the number of buttons displayed at that
  // moment.
  const int displayed = DXFOverlayToolbox_State().displayed;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, D().remove);
    // A number remembered from a larger layout is brought down when ten buttons are displayed: 15
    // opens as 10.
    if (displayed == 10 && D().removeNumber > 10) D().removeNumber = 10;
    plat::SetDlgItemText(d, kOrNumber, std::to_string(D().removeNumber));
    return 1;
  }
  if (UpDownOf(message, lParam, kOrSpin)) {
    // The range starts at 1, so `displayed` must be at least 1 for the clamp to be valid.
    plat::SetDlgItemText(d, kOrNumber, std::to_string(std::clamp(IntOf(d, kOrNumber) + Step(lParam), 1, displayed)));
    return Handled(d, kOrNumber);
  }
  if (message == plat::kWmClose) return End(d, D().remove, 0);
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kOtDialogHelp: App_ShowHelp(d, kOtHelpTopic, 0); return 1;
    case plat::kIdCancel: return End(d, D().remove, 0);
    case plat::kIdOk: {
      // This field is not corrected while typing, so an empty one (read as 0) or a number beyond
      // the displayed buttons gets as far as the check below.
      const int n = IntOf(d, kOrNumber);
      D().removeNumber = n;
      if (n < 1 || n > displayed) {
        // The range is named only for the three layouts of 10, 20 and 40 buttons; any other count
        // gets the shorter message. The formatted text is a temporary that lasts until the call to
        // Error has returned.
        const bool known = displayed == 10 || displayed == 20 || displayed == 40;
        Error(d, known ? plat::FormatC("Invalid button number (acceptable range = 1 to %d).", displayed).c_str()
                       : "Invalid button number.");
        return 1;
      }
      // The user counts from 1 and the presets from 0: button 10 is index 9.
      DXFOverlayToolbox_RemoveButton(n - 1);
      return End(d, D().remove, 1);
    }
    default: return 0;
  }
}

int Run(plat::Window* owner, const char* name, plat::DlgProc proc) {
  // The dialog is modal, so this returns only after it has closed. Whatever is not 1, a failure to
  // open included, becomes 0, and callers need to handle just two outcomes.
  return plat::DialogBox(App_Instance(), name, owner, proc) == 1 ? 1 : 0;
}

}  // namespace

int DXFOverlayToolbox_ShowSettingsDialog(plat::Window* owner) { return Run(owner, kOtSettingsDialog, &SettingsProc); }
int DXFOverlayToolbox_ShowAdvancedSettingsDialog(plat::Window* owner) {
  return Run(owner, kOtAdvancedDialog, &AdvancedProc);
}
int DXFOverlayToolbox_ShowConfigurePinnedDialog(plat::Window* owner) { return Run(owner, kOtPinnedDialog, &PinnedProc); }
int DXFOverlayToolbox_ShowPinSelectedDialog(plat::Window* owner, int* position) {
  if (Run(owner, kOtPinDialog, &PinProc) != 1) return 0;
  // The caller may pass null to learn only whether OK was pressed. After a cancel, *position is
  // left untouched.
  if (position) *position = D().chosenPin;
  return 1;
}
int DXFOverlayToolbox_ShowRemoveButtonDialog(plat::Window* owner) { return Run(owner, kOtRemoveDialog, &RemoveProc); }

// Must run before any of the dialogs is shown: Run passes only a name, and these are the templates
// registered under those names.
void DXFOverlayToolbox_RegisterDialogTemplates() {
  using namespace plat;
  // Adds the same three buttons after a dialog's own controls, in a column at `x`. Each caller
  // picks x so that 50 of button and 7 of margin reach the right edge: 243 + 50 + 7 = 300 here,
  // 143 + 50 + 7 = 200 for the pinned count. Change a dialog's width and its x together.
  auto buttons = [](std::vector<DialogItem> items, int x) {
    items.push_back(DefaultButton(kIdOk, "OK", x, 7, 50, 14));
    items.push_back(PushButton(kIdCancel, "Cancel", x, 24, 50, 14));
    items.push_back(PushButton(kOtDialogHelp, "Help", x, 41, 50, 14));
    return items;
  };
  // Only the delay is limited to digits, in keeping with IntOf, which stops at anything else.
  RegisterDialogTemplate(
      kOtSettingsDialog,
      ModalDialogTemplate("Overlay Toolbox: Settings", 300, 132,
                          buttons({CheckBox(kOsCorrespondence, "Enable correspondence file functionality", 7, 7, 220, 10),
                                   LeftText(kOsFileLabel, "Correspondence file name:", 17, 22, 150, 9),
                                   EditBox(kOsFile, "", 17, 33, 170, 12),
                                   PushButton(kOsBrowse, "Browse", 190, 32, 40, 14),
                                   LeftText(kOsDelayLabel, "Delay for Loading Ancillary File (in milliseconds):", 17,
                                            52, 170, 9),
                                   EditBox(kOsDelay, "", 190, 50, 40, 12, kEsNumber),
                                   CheckBox(kOsQuickSaveName,
                                            "Use correspondence file name as Extended Quick Save file name", 17, 68,
                                            220, 10),
                                   CheckBox(kOsDisplayNumbers, "Display button numbers", 7, 88, 220, 10)},
                                  243)));
  // The decimation and maximum fields take free text because they hold fractions. The maximum's
  // label is empty here and gets its text with the current unit when the dialog opens. The doubled
  // ampersand shows as one; a single one would mark a shortcut key.
  RegisterDialogTemplate(
      kOtAdvancedDialog,
      ModalDialogTemplate(
          "Overlay Toolbox: Advanced Settings", 300, 128,
          buttons({CheckBox(kOaReadBands, "Read-in the positive && negative direction tolerance bands", 7, 7, 226, 10),
                   LeftText(kOaReadBandsText, "along with the nominal", 19, 18, 200, 9),
                   LeftText(kOaDecimationLabel, "Decimation:", 19, 33, 60, 9),
                   EditBox(kOaDecimation, "", 82, 31, 40, 12),
                   UpDown(kOaDecimationSpin, 122, 31, 10, 12),
                   CheckBox(kOaApplyMaximum, "Apply a maximum tolerance criterion", 19, 50, 200, 10),
                   LeftText(kOaMaximumLabel, "", 31, 65, 110, 9),
                   EditBox(kOaMaximum, "", 144, 63, 50, 12),
                   CheckBox(kOaSameType, "Tolerance bands and nominal are of the same entity type", 19, 82, 220, 10),
                   CheckBox(kOaOneToOne, "1-1-1 Correspondence between the nominal and Tolerance entities", 7, 100,
                            230, 10)},
                  243)));
  // The arrows sit flush against their field: 100 + 30 = 130. The next two dialogs are built the
  // same way, so moving or widening a field means moving its arrows too.
  RegisterDialogTemplate(kOtPinnedDialog,
                         ModalDialogTemplate("Configure DXF Overlay Pinned Buttons", 200, 62,
                                             buttons({LeftText(kOpLabel, "Number of Pinned Buttons:", 7, 9, 90, 9),
                                                      EditBox(kOpCount, "", 100, 7, 30, 12, kEsNumber),
                                                      UpDown(kOpSpin, 130, 7, 10, 12)},
                                                     143)));
  RegisterDialogTemplate(kOtPinDialog,
                         ModalDialogTemplate("Pin Selected Button", 215, 62,
                                             buttons({LeftText(kOnLabel, "Pin Selected Overlay in Button #", 7, 9, 112, 9),
                                                      EditBox(kOnPosition, "", 121, 7, 24, 12, kEsNumber),
                                                      UpDown(kOnSpin, 145, 7, 10, 12)},
                                                     158)));
  RegisterDialogTemplate(kOtRemoveDialog,
                         ModalDialogTemplate("Overlay Toolbox: Remove a button's contents", 210, 62,
                                             buttons({LeftText(kOrLabel, "Remove the contents of button #:", 7, 9, 110, 9),
                                                      EditBox(kOrNumber, "", 118, 7, 24, 12, kEsNumber),
                                                      UpDown(kOrSpin, 142, 7, 10, 12)},
                                                     153)));
}

}  // namespace app
