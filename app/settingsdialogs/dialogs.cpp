// The dialogs of the settings: Units with its Advanced page (stretching
// coefficients), General Preferences, Snap mode and the user-interface
// customisation. Templates beside their procedures.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "common/help.h"
#include "common/log.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/imagecmds.h"
#include "nxr/drawing.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "settingsdialogs/dialogs.h"
#include "settings/ids.h"
#include "settingsdialogs/templates.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "buttons/buttons.h"
#include "buttons/ids.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "common/textconv.h"
#include "settings/dialog_hooks.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"

namespace app {
namespace {

// Runs the modal dialogs for units, stretching coefficients, general preferences, snap mode and
// interface customisation, and registers their layouts. Each dialog procedure fills its controls
// from the stored settings on the init message, holds edits in the controls or in a file-level
// working copy, and stores them on its own OK; Cancel only remembers the window position and
// closes. The working copies outlive a dialog, so the init step has to refill them before other
// messages read them. Spin arrows share one path: the new number is computed from the edit's text,
// written back, and the control's own move refused.
std::string Text(plat::Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }

// A spin step: the up arrow reports a delta below 1.
bool UpArrow(plat::LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1; }

// The dialog writes the edit itself: the arrow's own move (which would
// write its position into the edit) is refused.
void RefuseSpinMove(plat::Window* dialog) { plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1); }

// Gives the notification header only for an arrow click on a spin control and null for everything
// else, so callers can test it inside an if and fall through to their command handling. The zero
// check on lParam comes before the cast because the header is read through that pointer.
const plat::NotifyHeader* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? header : nullptr;
}

// ---- Units -----------------------------------------------------------------------

WindowPlacement gUnitsPlacement, gAdvancedPlacement;

// Indexed by the program's linear unit code, 0 inch to 4 pixel, and read in both directions:
// CheckUnits turns a code into a button and ChosenLinear turns a button back into a code.
// Reordering the entries would silently swap units.
constexpr int kLinearIds[] = {kUnitsInch, kUnitsMil, kUnitsMillimeter, kUnitsMicron, kUnitsPixel};
// The order follows the codes, not the screen: the layout puts the minutes-and-seconds button
// second, yet it is code 2 here.
constexpr int kAngleIds[] = {kUnitsDegrees, kUnitsRadians, kUnitsDms};  // by angle code

// Serves both the opening of the dialog and its Reset, and touches controls only, so nothing is
// stored until OK. Codes out of range still select a button: a linear code of 7 shows Pixels, an
// angle code of 7 shows Degrees.
void CheckUnits(plat::Window* dialog, int linear, int angle, int fixed, int decimals) {
  plat::CheckRadioButton(dialog, kUnitsInch, kUnitsPixel, kLinearIds[linear >= 0 && linear <= 4 ? linear : 4]);
  plat::CheckRadioButton(dialog, kUnitsRadians, kUnitsDms, kAngleIds[angle >= 0 && angle <= 2 ? angle : 0]);
  plat::CheckRadioButton(dialog, kUnitsDecimalsAutomatic, kUnitsDecimalsByUser,
                         fixed == 1 ? kUnitsDecimalsByUser : kUnitsDecimalsAutomatic);
  // The number is shown even when the choice is automatic; the controls are then merely greyed by
  // the next call, and OK still reads and stores the number.
  plat::SetDlgItemText(dialog, kUnitsDecimalsEdit, plat::FormatC("%d", decimals));
  Units_EnableDecimalsControls(dialog, fixed == 1);
}

// Pairs a control id with the text-table entry for its caption. Both are plain ints, so a pair
// written the wrong way round still compiles.
struct ControlText {
  int control;
  int entry;
};

void SetControlTexts(plat::Window* dialog, std::initializer_list<ControlText> texts) {
  for (const ControlText& t : texts) UiText_SetDlgItemText(dialog, t.control, t.entry);
}

// Replaces the English captions of the template. The title is converted because the text table
// yields UTF-16 while SetWindowText is given UTF-8.
void Units_LocaliseAdvancedDialog(plat::Window* dialog) {
  plat::SetWindowText(dialog, Utf16ToUtf8(UiText_Get(kTextStretchingCoefficients)));
  SetControlTexts(dialog, {{kUnitsStretchXLabel, kTextXStretchingCoefficient},
                           {kUnitsStretchYLabel, kTextYStretchingCoefficient},
                           {plat::kIdOk, kTextOk},
                           {plat::kIdCancel, kTextCancel},
                           {kDialogHelp, kTextHelp},
                           {kDialogReset, kTextReset}});
}

// Returns the code of the first checked button, searching in code order. With none checked it
// answers the unit in force, so OK then leaves the unit as it was.
int ChosenLinear(plat::Window* dialog) {
  for (int code = 0; code < 5; ++code)
    if (plat::IsDlgButtonChecked(dialog, kLinearIds[code])) return code;
  return Units_GetLinearUnit();
}

// Works like ChosenLinear, over the three angle codes and with the current angle unit as the
// fallback.
int ChosenAngle(plat::Window* dialog) {
  for (int code = 0; code < 3; ++code)
    if (plat::IsDlgButtonChecked(dialog, kAngleIds[code])) return code;
  return Units_GetAngleUnit();
}

// Runs as a nested modal dialog above the Units dialog. Its OK stores the coefficients at once, so
// cancelling the Units dialog afterwards does not bring the old ones back.
std::intptr_t AdvancedProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gAdvancedPlacement);
    Units_LocaliseAdvancedDialog(dialog);
    float x = 1, y = 1;
    Units_GetStretchingCoefficients(&x, &y);
    // OK reads these texts back, so a coefficient is rounded to six decimals even if nobody edits
    // it: 1.23456789 is shown, and then stored, as 1.234568.
    plat::SetDlgItemText(dialog, kUnitsStretchX, plat::FormatC("%.6f", x));
    plat::SetDlgItemText(dialog, kUnitsStretchY, plat::FormatC("%.6f", y));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      float x = static_cast<float>(plat::AtofC(Text(dialog, kUnitsStretchX).c_str()));
      float y = static_cast<float>(plat::AtofC(Text(dialog, kUnitsStretchY).c_str()));
      // The negated comparison refuses NaN as well as zero and negative numbers; a test for x <= 0
      // would let NaN through. Returning without EndDialog keeps the dialog open with the typed
      // text in place.
      if (!(x > 0) || !(y > 0)) {
        App_MessageBox(dialog, "The stretching coefficients must be greater than zero.", "ERROR!", 0);
        return 1;
      }
      Units_SetStretchingCoefficients(dialog, x, y);
      App_RememberPlacement(dialog, gAdvancedPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gAdvancedPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    // Only the edit fields change here, in the same six-decimal form the init step uses; the
    // coefficients in force stay until OK.
    case kDialogReset:
      plat::SetDlgItemText(dialog, kUnitsStretchX, "1.000000");
      plat::SetDlgItemText(dialog, kUnitsStretchY, "1.000000");
      return 1;
    case kDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// Needs no working copy, since the radio buttons and the edit hold the pending choice and OK reads
// them back. A return of 1 means the message was handled, 0 leaves it to the default processing.
std::intptr_t UnitsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gUnitsPlacement);
    CheckUnits(dialog, Units_GetLinearUnit(), Units_GetAngleUnit(), Units_GetFixedDecimals(), Units_GetNumberOfDecimals());
    Units_LocaliseUnitsDialog(dialog);
    // The keyboard starts on the chosen linear unit, so the arrows move it.
    plat::SetFocus(plat::GetDlgItem(dialog, kLinearIds[std::clamp(Units_GetLinearUnit(), 0, 4)]));
    // Returning 0 from the init message tells the dialog manager that the focus has been set
    // already. A return of 1 would make it move the focus to its own default control and undo the
    // call above.
    return 0;
  }
  // The step starts from the text in the edit and not from the spin control's position, so a
  // number typed by hand is what gets counted up or down.
  if (const plat::NotifyHeader* step = SpinStep(message, lParam); step && step->idFrom == kUnitsDecimalsSpin) {
    int n = std::atoi(Text(dialog, kUnitsDecimalsEdit).c_str());
    // A negative entry is lifted to 0 before the step: -5 with the up arrow gives 1, not -4. The
    // clamp below then handles the ends, so 0 with the down arrow stays 0 and a typed 25 drops
    // straight to 10.
    if (n < 0) n = 0;
    n += UpArrow(lParam) ? 1 : -1;
    plat::SetDlgItemText(dialog, kUnitsDecimalsEdit, plat::FormatC("%d", std::clamp(n, 0, 10)));
    RefuseSpinMove(dialog);
    // The nonzero return is what makes the dialog manager pass on the result that RefuseSpinMove
    // stored; with 0 the refusal would be lost.
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // A click here only enables or greys the number controls. Which mode applies is read from the
    // buttons on OK.
    case kUnitsDecimalsAutomatic:
    case kUnitsDecimalsByUser:
      Units_EnableDecimalsControls(dialog, plat::LoWord(wParam) == kUnitsDecimalsByUser);
      return 1;
    case kUnitsAdvanced:
      plat::DialogBox(App_Instance(), kUnitsAdvancedDialog, dialog, &AdvancedProc);
      return 1;
    case kDialogReset:
      // Selects inches, decimal degrees and automatic decimals with 3 as the number. The
      // stretching coefficients of the Advanced page are not part of this reset.
      CheckUnits(dialog, kUnitInch, kAngleDegrees, 0, 3);
      return 1;
    case kDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gUnitsPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    case plat::kIdOk: {
      int linear = ChosenLinear(dialog), angle = ChosenAngle(dialog);
      // The empty status lines are posted only when a unit really changes, so confirming the same
      // units adds none here.
      if (linear != Units_GetLinearUnit() || angle != Units_GetAngleUnit()) {
        StatusBox_PostMessage("");
        StatusBox_PostMessage("");
        StatusBox_Paint();
      }
      // An empty edit keeps the stored number. Other text is read with atoi and limited to 0 to
      // 10, so "15" becomes 10 and "abc" becomes 0.
      int decimals = Units_GetNumberOfDecimals();
      std::string text = Text(dialog, kUnitsDecimalsEdit);
      if (!text.empty()) decimals = std::clamp(std::atoi(text.c_str()), 0, 10);
      // The decimals are stored ahead of the switch because Units_Switch has the listeners refresh
      // their readouts, which may format values with the new setting. The switch is called even
      // when neither unit changed.
      Units_SetDecimals(plat::IsDlgButtonChecked(dialog, kUnitsDecimalsByUser) ? 1 : 0, decimals);
      Units_Switch(dialog, linear, angle, 1);
      App_RememberPlacement(dialog, gUnitsPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- General Preferences ------------------------------------------------------------

WindowPlacement gPrefsPlacement;

// The dialog's working copy: nothing reaches the preferences before OK.
struct PrefsWork {
  // No control shows these colours, so the pending choices live only here between a click on a
  // colour button and OK.
  RgbColor statusText, statusBackground, primary, secondary, fill;
  // Offset of the chosen style from the Solid button, 0 to 4; it is also the pen style stored on
  // OK.
  int style = 0;
  // Offset of the chosen file type from the BMP button: 0 BMP, 1 JPEG, 2 TIFF.
  int extension = 0;
  // The stored values at the moment the dialog opened. Reset goes back to these, whereas the
  // colours and the line style go to fixed defaults.
  int carryoverAtOpen = 1, includeAtOpen = 1;
};
// A single copy is shared by the helpers of the preferences dialog, and InitPrefs refills it at
// each opening, so edits dropped by Cancel do not reappear.
PrefsWork gWork;

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }
RgbColor FromColor(plat::Color c) {
  return RgbColor{static_cast<unsigned char>(plat::RedOf(c)), static_cast<unsigned char>(plat::GreenOf(c)),
                  static_cast<unsigned char>(plat::BlueOf(c))};
}

// Starts the system colour chooser on the current colour and writes the pending value only if the
// user accepts; cancelling leaves it alone. The custom colours are handed over by pointer to the
// application's own list, not as a copy.
void ChooseWorkColor(plat::Window* dialog, RgbColor* color) {
  plat::ChooseColorRecord record;
  record.owner = dialog;
  record.color = ToColor(*color);
  record.customColors = &App_CustomColors();
  // Without the RGB-init flag the chooser would ignore the colour set above and start on its
  // default.
  record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
  if (plat::ChooseColor(record)) *color = FromColor(record.color);
}

// The directory option applies only together with carryover, so it is greyed while that box is
// clear. Code that sets the carryover box has to call this itself, because CheckDlgButton sends no
// click command.
void EnableInclude(plat::Window* dialog) {
  plat::EnableWindow(plat::GetDlgItem(dialog, kPrefsIncludeDirectories), plat::IsDlgButtonChecked(dialog, kPrefsCarryover) != 0);
}

void InitPrefs(plat::Window* dialog) {
  DrawingDefaults d = GeneralPreferences_Get();
  // The status box holds its own colours, so they are fetched from there and not from the
  // preferences record.
  StatusBox_GetColors(&gWork.statusText, &gWork.statusBackground);
  gWork.primary = d.primary.color;
  gWork.secondary = d.secondary.color;
  gWork.fill = d.fill;
  // The clamps on style and extension keep the sums below, first button id plus offset, within
  // their radio groups: a stored style of 9 selects the last button, offset 4.
  gWork.style = std::clamp(d.primary.penStyle, 0, 4);
  gWork.extension = std::clamp(d.quickSaveExtension, 0, 2);
  gWork.carryoverAtOpen = d.carryover;
  gWork.includeAtOpen = d.includeDirectories;
  plat::SetDlgItemText(dialog, kPrefsLineWidth, plat::FormatC("%u", static_cast<unsigned>(d.primary.width)));
  plat::CheckRadioButton(dialog, kPrefsStyleSolid, kPrefsStyleDashDotDot, kPrefsStyleSolid + gWork.style);
  plat::SetDlgItemText(dialog, kPrefsZoom, plat::FormatC("%4.2f", d.zoom));
  plat::SetDlgItemText(dialog, kPrefsJpeg, plat::FormatC("%d", d.jpegQuality));
  plat::SetDlgItemText(dialog, kPrefsQuickSaveName, d.quickSaveName);
  plat::CheckDlgButton(dialog, kPrefsQuickSaveNumbering, d.quickSaveNumbering ? 1 : 0);
  plat::CheckRadioButton(dialog, kPrefsExtensionBmp, kPrefsExtensionTiff, kPrefsExtensionBmp + gWork.extension);
  plat::CheckDlgButton(dialog, kPrefsCarryover, d.carryover ? 1 : 0);
  plat::CheckDlgButton(dialog, kPrefsIncludeDirectories, d.includeDirectories ? 1 : 0);
  // Shows whether logging is on at this moment, as the log reports it, and not the flag in the
  // preferences record.
  plat::CheckDlgButton(dialog, kPrefsLogFile, Log_IsLoggingOn() ? 1 : 0);
  plat::CheckDlgButton(dialog, kPrefsUsageTracking, d.usageTracking ? 1 : 0);
  plat::CheckDlgButton(dialog, kPrefsAccelerations, d.drawingAccelerations ? 1 : 0);
  // Has to follow the carryover check above, because it reads that box to decide whether the
  // directory option is enabled.
  EnableInclude(dialog);
}

// Changes only the working copy and the controls, so Cancel still discards a reset. The zoom
// factor, JPEG quality and quick-save name, numbering and extension are left as they stand.
void ResetPrefs(plat::Window* dialog) {
  gWork.statusText = {0, 0, 0};
  gWork.statusBackground = {255, 255, 255};
  gWork.primary = {255, 0, 0};
  gWork.secondary = {0, 255, 255};
  gWork.fill = {255, 255, 255};
  gWork.style = 0;
  plat::SetDlgItemText(dialog, kPrefsLineWidth, "1");
  plat::CheckRadioButton(dialog, kPrefsStyleSolid, kPrefsStyleDashDotDot, kPrefsStyleSolid);
  // Read before the next line overwrites the box. If the user had cleared carryover, Reset
  // restores it to its opening state but leaves the directory option unticked, even when that was
  // ticked at opening.
  bool carryoverShown = plat::IsDlgButtonChecked(dialog, kPrefsCarryover) != 0;
  plat::CheckDlgButton(dialog, kPrefsCarryover, gWork.carryoverAtOpen ? 1 : 0);
  plat::CheckDlgButton(dialog, kPrefsIncludeDirectories, carryoverShown && gWork.includeAtOpen ? 1 : 0);
  EnableInclude(dialog);
  plat::CheckDlgButton(dialog, kPrefsLogFile, 0);
  plat::CheckDlgButton(dialog, kPrefsUsageTracking, 0);
  plat::CheckDlgButton(dialog, kPrefsAccelerations, 1);
}

// Takes the id of the spin control, computes the new number from the text of the edit beside it
// and writes that back. An unknown id does nothing.
void SpinPrefs(plat::Window* dialog, int id, bool up) {
  if (id == kPrefsLineWidthSpin) {
    // The down arrow stops at 1, since only a width of 2 or more is lowered; the up arrow has no
    // limit.
    int width = std::atoi(Text(dialog, kPrefsLineWidth).c_str());
    if (up) ++width;
    else if (width >= 2) --width;
    plat::SetDlgItemText(dialog, kPrefsLineWidth, plat::FormatC("%d", width));
    plat::SetFocus(plat::GetDlgItem(dialog, kPrefsLineWidth));
  } else if (id == kPrefsJpegSpin) {
    // Read as a real number and cut to an integer before the step, so "79.6" with the up arrow
    // gives 80. The result stays within 0 to 100, the range OK accepts.
    int q = static_cast<int>(plat::AtofC(Text(dialog, kPrefsJpeg).c_str()));
    q += up ? 1 : -1;
    plat::SetDlgItemText(dialog, kPrefsJpeg, plat::FormatC("%d", std::clamp(q, 0, 100)));
  } else if (id == kPrefsZoomSpin) {
    std::string text = Text(dialog, kPrefsZoom);
    // An empty field becomes 1.00 whichever arrow is pressed.
    double zoom = 1.0;
    if (!text.empty()) {
      zoom = plat::AtofC(text.c_str()) + (up ? 1.0 : -1.0);
      // A step that falls below 0.01, the smallest factor OK accepts, goes back to 1: 1.50 goes
      // down to 0.50, and the next step, to -0.50, shows 1.00.
      if (zoom < 0.01) zoom = 1.0;
    }
    plat::SetDlgItemText(dialog, kPrefsZoom, plat::FormatC("%4.2f", zoom));
  }
}

// OK: validates, stores and applies; false leaves the dialog open.
bool ConfirmPrefs(plat::Window* dialog) {
  // Both checks run before anything is stored or applied, so a refused OK changes no setting.
  std::string zoomText = Text(dialog, kPrefsZoom);
  double zoom = plat::AtofC(zoomText.c_str());
  if (zoomText.empty() || zoom < 0.01) {
    App_MessageBox(dialog, "The Magnification zoom factor must be \ngreater or equal to 0.01", "ERROR!", 0);
    return false;
  }
  // An empty field is not refused as it is for the zoom factor: atoi yields 0, which lies in the
  // range.
  int jpeg = std::atoi(Text(dialog, kPrefsJpeg).c_str());
  if (jpeg < 0 || jpeg > 100) {
    App_MessageBox(dialog,
                   "The JPEG image quality coefficient must be greater than\nor equal to 0 and less than or equal to 100.",
                   "ERROR!", 0);
    return false;
  }
  // Begins with a copy of the current record, so the fields this dialog does not edit pass
  // unchanged through GeneralPreferences_Set.
  DrawingDefaults d = GeneralPreferences_Get();
  // The old states are kept because the record and the log are about to change, and the steps
  // further down act only on a difference.
  const int logWas = Log_IsLoggingOn();
  const int usageWas = d.usageTracking;
  // Compared as float because the record holds a float. In double, a typed 1.1 would differ from
  // the stored 1.1f and count as a change on every OK.
  const bool zoomChanged = d.zoom != static_cast<float>(zoom);
  d.zoom = static_cast<float>(zoom);
  d.jpegQuality = jpeg;
  // Taken as an unsigned number without clamping: a typed 0 is kept.
  d.primary.width = static_cast<int>(std::strtoul(Text(dialog, kPrefsLineWidth).c_str(), nullptr, 10));
  d.primary.penStyle = gWork.style;
  // Secondary lines have no width or style of their own in the dialog. They copy the primary ones,
  // so these two lines must come after the primary values are set.
  d.secondary.width = d.primary.width;
  d.secondary.penStyle = d.primary.penStyle;
  d.drawingAccelerations = plat::IsDlgButtonChecked(dialog, kPrefsAccelerations) ? 1 : 0;
  d.primary.color = gWork.primary;
  d.secondary.color = gWork.secondary;
  d.fill = gWork.fill;
  StatusBox_SetColors(gWork.statusText, gWork.statusBackground);
  NXR_ApplyDrawingAccelerations(d.drawingAccelerations);
  // The current image gets the new primary line right away; with no image open there is nothing to
  // update.
  if (ImageBuffer* current = App_CurrentImage()) NXR_DrawingSetLineParameters(current, &d.primary);
  // Names longer than 2047 bytes are cut. An empty name is fine, as substr from position 0 is
  // valid on an empty string.
  d.quickSaveName = Text(dialog, kPrefsQuickSaveName).substr(0, 2047);
  d.quickSaveNumbering = plat::IsDlgButtonChecked(dialog, kPrefsQuickSaveNumbering) ? 1 : 0;
  d.quickSaveExtension = gWork.extension;
  d.carryover = plat::IsDlgButtonChecked(dialog, kPrefsCarryover) ? 1 : 0;
  d.includeDirectories = plat::IsDlgButtonChecked(dialog, kPrefsIncludeDirectories) ? 1 : 0;
  d.logFile = plat::IsDlgButtonChecked(dialog, kPrefsLogFile) ? 1 : 0;
  d.usageTracking = plat::IsDlgButtonChecked(dialog, kPrefsUsageTracking) ? 1 : 0;
  // Stored before the zoom notification, so whoever answers it can read the new factor from the
  // preferences.
  GeneralPreferences_Set(d);
  if (zoomChanged) GeneralPreferences_NotifyZoomChanged();
  // The log session is opened or closed only when the state changes, so pressing OK with the log
  // left running does not start a second session.
  if (d.logFile != logWas) {
    Log_SetLoggingOn(d.logFile);
    if (d.logFile) App_ReportFailure(dialog, Log_OpenSession());
    else Log_CloseSession();
  }
  Log_SetUsageTracking(d.usageTracking);
  // The notice appears only when tracking goes from off to on, not on each OK while it is on.
  if (d.usageTracking && !usageWas)
    App_MessageBox(dialog, "Please note that Usage Tracking will begin at the next start-up of Quarnel(r) ZoZuza.",
                   "Warning!", 0);
  // The repaints come last, once the new colours and drawing defaults are in place.
  StatusBox_Paint();
  Display_RefreshImage();
  return true;
}

// Radio and colour clicks go into gWork as they happen, while texts and check boxes stay in their
// controls until ConfirmPrefs reads them.
std::intptr_t PrefsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gPrefsPlacement);
    InitPrefs(dialog);
    return 1;
  }
  if (const plat::NotifyHeader* step = SpinStep(message, lParam)) {
    SpinPrefs(dialog, static_cast<int>(step->idFrom), UpArrow(lParam));
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // A radio click arrives as a command with the button's own id, so the offset from the first
  // button is the style code. The ids must stay consecutive and in style order.
  if (id >= kPrefsStyleSolid && id <= kPrefsStyleDashDotDot) {
    gWork.style = id - kPrefsStyleSolid;
    return 1;
  }
  if (id >= kPrefsExtensionBmp && id <= kPrefsExtensionTiff) {
    gWork.extension = id - kPrefsExtensionBmp;
    return 1;
  }
  switch (id) {
    case kPrefsStatusTextColor: ChooseWorkColor(dialog, &gWork.statusText); return 1;
    case kPrefsStatusBackgroundColor: ChooseWorkColor(dialog, &gWork.statusBackground); return 1;
    case kPrefsPrimaryColor: ChooseWorkColor(dialog, &gWork.primary); return 1;
    case kPrefsSecondaryColor: ChooseWorkColor(dialog, &gWork.secondary); return 1;
    case kPrefsFillColor: ChooseWorkColor(dialog, &gWork.fill); return 1;
    case kPrefsCarryover:
      // Clearing carryover also clears the directory option. Ticking it again only enables that
      // option and does not restore its tick.
      if (!plat::IsDlgButtonChecked(dialog, kPrefsCarryover)) plat::CheckDlgButton(dialog, kPrefsIncludeDirectories, 0);
      EnableInclude(dialog);
      return 1;
    case kDialogReset: ResetPrefs(dialog); return 1;
    case kPrefsHelp: App_ShowHelp(dialog, 0, 0); return 1;
    case plat::kIdOk:
      // A failed check returns with the dialog still open, so the user can correct the entry.
      if (!ConfirmPrefs(dialog)) return 1;
      App_RememberPlacement(dialog, gPrefsPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gPrefsPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

void RegisterUnitsAndPreferencesTemplates() {
  // The group style on the first button of each set separates linear units, angle units and
  // decimals, so arrow keys stay inside one set. The doubled ampersand shows as a single one, as
  // one alone would mark a shortcut key. UnitsProc replaces most captions at init.
  plat::RegisterDialogTemplate(
      kUnitsDialog,
      plat::ModalDialogTemplate(
          "Units", 250, 170,
          {plat::GroupBox(kUnitsLinearGroup, "Linear Dimensions", 7, 7, 110, 82),
           plat::RadioButton(kUnitsInch, "Inches", 14, 19, 96, 10, plat::kWsGroup),
           plat::RadioButton(kUnitsMil, "Mils (i.e. 1 mil = 0.001 in.)", 14, 32, 100, 10),
           plat::RadioButton(kUnitsMillimeter, "Millimeters", 14, 45, 96, 10),
           plat::RadioButton(kUnitsMicron, "Microns", 14, 58, 96, 10),
           plat::RadioButton(kUnitsPixel, "Pixels", 14, 71, 96, 10),
           plat::GroupBox(kUnitsAngularGroup, "Angular Dimensions", 125, 7, 118, 56),
           plat::RadioButton(kUnitsDegrees, "Degrees (decimals)", 132, 19, 106, 10, plat::kWsGroup),
           plat::RadioButton(kUnitsDms, "Degrees (Minutes && Seconds)", 132, 32, 108, 10),
           plat::RadioButton(kUnitsRadians, "Radians", 132, 45, 106, 10),
           plat::GroupBox(kUnitsDecimalsGroup, "Significant Digits", 7, 94, 236, 46),
           plat::RadioButton(kUnitsDecimalsAutomatic, "Set Automatically (recommended)", 14, 106, 130, 10, plat::kWsGroup),
           plat::RadioButton(kUnitsDecimalsByUser, "Set by the User", 14, 121, 80, 10),
           plat::LeftText(kUnitsDecimalsLabel, "Number:", 100, 122, 30, 10), plat::EditBox(kUnitsDecimalsEdit, "3", 132, 120, 30, 12),
           plat::UpDown(kUnitsDecimalsSpin, 162, 120, 10, 12),
           plat::PushButton(kUnitsAdvanced, "Advanced", 180, 120, 56, 14),
           plat::DefaultButton(plat::kIdOk, "OK", 7, 149, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 67, 149, 50, 14),
           plat::PushButton(kDialogReset, "Reset", 127, 149, 50, 14),
           plat::PushButton(kDialogHelp, "Help", 193, 149, 50, 14)}));
  // The edits are empty here because AdvancedProc writes the current coefficients into them at
  // init.
  plat::RegisterDialogTemplate(
      kUnitsAdvancedDialog,
      plat::ModalDialogTemplate("Stretching coefficients", 220, 80,
                                {plat::LeftText(kUnitsStretchXLabel, "X-axis stretching coefficient", 7, 10, 120, 10),
                                 plat::EditBox(kUnitsStretchX, "", 130, 8, 80, 12),
                                 plat::LeftText(kUnitsStretchYLabel, "Y-axis stretching coefficient", 7, 28, 120, 10),
                                 plat::EditBox(kUnitsStretchY, "", 130, 26, 80, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 7, 58, 45, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 59, 58, 45, 14),
                                 plat::PushButton(kDialogHelp, "Help", 111, 58, 45, 14),
                                 plat::PushButton(kDialogReset, "Reset", 163, 58, 45, 14)}));
  // The style and extension buttons are laid out in the order of their codes, with ids counted up
  // from the first, since InitPrefs and PrefsProc convert between the two by adding and
  // subtracting. Texts with id -1 are never addressed by the code.
  plat::RegisterDialogTemplate(
      kGeneralPreferencesDialog,
      plat::ModalDialogTemplate(
          "General Preferences", 330, 250,
          {plat::PushButton(kPrefsStatusTextColor, "Status box Text Color", 7, 7, 100, 14),
           plat::PushButton(kPrefsStatusBackgroundColor, "Status box Background Color", 7, 24, 100, 14),
           plat::PushButton(kPrefsPrimaryColor, "Drawing Primary Line Color", 7, 41, 100, 14),
           plat::PushButton(kPrefsSecondaryColor, "Drawing Secondary Line Color", 7, 58, 100, 14),
           plat::PushButton(kPrefsFillColor, "Drawing Fill Color", 7, 75, 100, 14),
           plat::LeftText(-1, "Drawing Line Width :", 115, 9, 70, 10), plat::EditBox(kPrefsLineWidth, "", 188, 7, 30, 12),
           plat::UpDown(kPrefsLineWidthSpin, 218, 7, 10, 12),
           plat::GroupBox(-1, "Drawing Line Style :", 115, 24, 120, 72),
           plat::RadioButton(kPrefsStyleSolid, "Solid", 121, 35, 100, 10, plat::kWsGroup),
           plat::RadioButton(kPrefsStyleSolid + 1, "Dashed", 121, 47, 100, 10),
           plat::RadioButton(kPrefsStyleSolid + 2, "Dotted", 121, 59, 100, 10),
           plat::RadioButton(kPrefsStyleSolid + 3, "Dashed and Dotted", 121, 71, 110, 10),
           plat::RadioButton(kPrefsStyleDashDotDot, "Dashed and Doubled Dotted", 121, 83, 112, 10),
           plat::LeftText(-1, "Magnify zoom factor:", 7, 104, 80, 10), plat::EditBox(kPrefsZoom, "", 90, 102, 40, 12),
           plat::UpDown(kPrefsZoomSpin, 130, 102, 10, 12),
           plat::LeftText(-1, "JPEG Image Quality Coefficient:", 7, 120, 110, 10),
           plat::EditBox(kPrefsJpeg, "", 120, 118, 30, 12), plat::UpDown(kPrefsJpegSpin, 150, 118, 10, 12),
           plat::LeftText(-1, "  (0-100, where 100 is best)", 165, 120, 110, 10),
           plat::LeftText(-1, "Quick Save a File name:", 7, 138, 90, 10),
           plat::EditBox(kPrefsQuickSaveName, "", 100, 136, 140, 12),
           plat::CheckBox(kPrefsQuickSaveNumbering, "Number and increment Quick Save images", 7, 152, 170, 10),
           plat::LeftText(-1, "Quick Save File extension:", 7, 166, 95, 10),
           plat::RadioButton(kPrefsExtensionBmp, "BMP", 105, 165, 35, 10, plat::kWsGroup),
           plat::RadioButton(kPrefsExtensionBmp + 1, "JPEG", 142, 165, 35, 10),
           plat::RadioButton(kPrefsExtensionTiff, "TIFF", 179, 165, 35, 10),
           plat::CheckBox(kPrefsCarryover, "Carryover settings and windows from session to session", 7, 180, 220, 10),
           plat::CheckBox(kPrefsIncludeDirectories, "Include directory selections", 19, 192, 160, 10),
           plat::CheckBox(kPrefsLogFile, "Enable log file", 7, 204, 100, 10),
           plat::CheckBox(kPrefsUsageTracking, "Enable Usage Tracking Log", 115, 204, 120, 10),
           plat::CheckBox(kPrefsAccelerations, "Drawing Accelerations", 240, 204, 85, 10),
           plat::DefaultButton(plat::kIdOk, "OK", 7, 229, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 67, 229, 50, 14),
           plat::PushButton(kDialogReset, "Reset", 127, 229, 50, 14),
           plat::PushButton(kPrefsHelp, "Help", 273, 229, 50, 14)}));
}

// ---- Snap mode ------------------------------------------------------------------------

WindowPlacement gSnapPlacement;
// The pending mode and radius. They reach the snap settings on OK only, and the init step reloads
// them at each opening.
int gSnapWork = 0, gRadiusWork = kSnapRadiusDefault;

// Brings every control in line with the pending values, so handlers change those first and then
// call this. The radius controls are enabled only for mode 1.
void ShowSnapWork(plat::Window* dialog) {
  plat::CheckRadioButton(dialog, kSnapNone, kSnapToEdge, gSnapWork == 1 ? kSnapToEdge : kSnapNone);
  for (int id : {kSnapRadiusLabel, kSnapRadius, kSnapRadiusSpin}) plat::EnableWindow(plat::GetDlgItem(dialog, id), gSnapWork == 1);
  plat::SetDlgItemText(dialog, kSnapRadius, plat::FormatC("%d", gRadiusWork));
}

std::intptr_t SnapProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gSnapPlacement);
    const std::u16string caption = UiText_Get(kTextSettings) + u" : " + UiText_Get(kTextSnapMode);
    plat::SetWindowText(dialog, Utf16ToUtf8(caption));
    UiText_SetDlgItemText(dialog, kDialogHelp, kTextHelp);
    gSnapWork = SnapMode_IsEnabled();
    gRadiusWork = SnapMode_GetRadius();
    ShowSnapWork(dialog);
    return 1;
  }
  if (const plat::NotifyHeader* step = SpinStep(message, lParam); step && step->idFrom == kSnapRadiusSpin) {
    const int shown = std::atoi(Text(dialog, kSnapRadius).c_str());
    // At either end of the range a further click leaves the radius where it is. The edit is
    // read-only in the layout, so the radius changes only here or through Reset.
    gRadiusWork = std::clamp(shown + (UpArrow(lParam) ? 1 : -1), kSnapRadiusMin, kSnapRadiusMax);
    plat::SetDlgItemText(dialog, kSnapRadius, plat::FormatC("%d", gRadiusWork));
    RefuseSpinMove(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // Turning snap off keeps the pending radius, so choosing Snap to Edge again shows the same
    // number.
    case kSnapNone: gSnapWork = 0; ShowSnapWork(dialog); return 1;
    case kSnapToEdge: gSnapWork = 1; ShowSnapWork(dialog); return 1;
    case kDialogReset:
      gSnapWork = 0;
      gRadiusWork = kSnapRadiusDefault;
      ShowSnapWork(dialog);
      return 1;
    case kDialogHelp: App_ShowHelp(dialog, 0, 0); return 1;
    case plat::kIdOk:
      // Mode and radius are both stored before the notification, so a receiver that reads them
      // finds the new pair.
      SnapMode_SetEnabled(gSnapWork);
      SnapMode_SetRadius(gRadiusWork);
      SnapMode_NotifyConfirmed();
      App_RememberPlacement(dialog, gSnapPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gSnapPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

// ---- User-interface customisation --------------------------------------------------

WindowPlacement gUiPlacement;
UiCustomisationSettings gUiWork;

// Links a check box to the command of the toolbar button it switches on or off.
struct OptionalButton {
  int control;
  unsigned command;
};
// Both the init step and the click handling loop over this table, so a further optional button
// needs a row here and a check box in the template, but no new case.
constexpr OptionalButton kOptionalButtons[] = {
    {kUiQuickSave, kButtonQuickSave},           {kUiMeasurementToolbox, kButtonMeasurementToolbox},
    {kUiOverlayToolbox, kButtonOverlayToolbox}, {kUiAnnotationToolbox, kButtonAnnotationToolbox},
    {kUiSettingsToolbox, kButtonSettingsToolbox}, {kUiOpenAllDataGroups, kButtonOpenAllDataGroups},
    {kUiIoMonitoring, kButtonIoMonitoring},
};

// The status-box switch is refused while anything that draws into the
// strip runs; null when it may go on.
const char* PopOutRefusal() {
  // The first condition that holds supplies the message. For programs only the running state
  // refuses; any other state passes this test.
  if (Session_IsLiveVideoOn()) return "You cannot carry out this operation while Live Video is ON.";
  if (Session_RunState() == kRunRunning) return "You cannot carry out this operation while a program is running.";
  if (UiCustomisation_IsAutoFocusing()) return "You cannot carry out this operation while the system is Auto-Focusing.";
  return nullptr;
}

// OK: false leaves the dialog open (the values before the status-box
// switch are stored by then).
bool ConfirmUi(plat::Window* dialog) {
  // A reference to the settings in force, unlike the copy used for the preferences, so each
  // assignment below takes effect immediately.
  UiCustomisationSettings& live = UiCustomisation_Settings();
  live.buttonColumnPosition = gUiWork.buttonColumnPosition;
  live.chosenButtons = gUiWork.chosenButtons;
  live.silentMode = gUiWork.silentMode;
  App_SetSilentMode(live.silentMode);
  UiCustomisation_UpdateSilentModeOutput();
  // The refusal concerns only a real change of the status-box option. With that box untouched, the
  // other choices can be confirmed even while live video or a program runs.
  if (gUiWork.statusBoxPopOut != live.statusBoxPopOut) {
    if (const char* refusal = PopOutRefusal()) {
      App_MessageBox(dialog, refusal, "ERROR!", 0);
      return false;
    }
    // Stored first because StatusBox_ApplyPopOutSetting is given no value and so has to find the
    // new one elsewhere.
    live.statusBoxPopOut = gUiWork.statusBoxPopOut;
    StatusBox_ApplyPopOutSetting();
  }
  if (plat::Window* main = App_MainWindow()) App_RebuildButtonColumn(main);
  return true;
}

std::intptr_t UiProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gUiPlacement);
    gUiWork = UiCustomisation_Settings();
    // Replaces the copied flag with the mode the application is really in, so the box shows the
    // present state and OK does not switch it by accident.
    gUiWork.silentMode = App_IsSilentMode();
    for (const OptionalButton& b : kOptionalButtons)
      plat::CheckDlgButton(dialog, b.control, gUiWork.chosenButtons.count(b.command) ? 1 : 0);
    plat::CheckRadioButton(dialog, kUiTop, kUiBottom, gUiWork.buttonColumnPosition == kButtonColumnBottom ? kUiBottom : kUiTop);
    plat::CheckDlgButton(dialog, kUiSilentMode, gUiWork.silentMode ? 1 : 0);
    plat::CheckDlgButton(dialog, kUiStatusBoxWindow, gUiWork.statusBoxPopOut ? 1 : 0);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // Check boxes from the table are handled before the switch. The pending set follows the box's
  // state after the click; adding a command already present or removing an absent one changes
  // nothing.
  for (const OptionalButton& b : kOptionalButtons) {
    if (b.control != id) continue;
    if (plat::IsDlgButtonChecked(dialog, id)) gUiWork.chosenButtons.insert(b.command);
    else gUiWork.chosenButtons.erase(b.command);
    return 1;
  }
  switch (id) {
    case kUiTop: gUiWork.buttonColumnPosition = kButtonColumnTop; return 1;
    case kUiBottom: gUiWork.buttonColumnPosition = kButtonColumnBottom; return 1;
    case kUiSilentMode: gUiWork.silentMode = plat::IsDlgButtonChecked(dialog, id) ? 1 : 0; return 1;
    case kUiStatusBoxWindow: gUiWork.statusBoxPopOut = plat::IsDlgButtonChecked(dialog, id) ? 1 : 0; return 1;
    case kDialogHelp: App_ShowHelp(dialog, 0, 0); return 1;
    case plat::kIdOk:
      // When the status-box change is refused the dialog stays open, and clearing that choice lets
      // the next OK go through.
      if (!ConfirmUi(dialog)) return 1;
      App_RememberPlacement(dialog, gUiPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gUiPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

void RegisterSnapAndUiTemplates() {
  // The radius edit is read-only, which lets SnapProc take the radius from its working value on OK
  // without checking typed text.
  plat::RegisterDialogTemplate(
      kSnapModeDialog,
      plat::ModalDialogTemplate("Snap mode", 180, 96,
                                {plat::RadioButton(kSnapNone, "No Snap", 10, 10, 80, 10, plat::kWsGroup),
                                 plat::RadioButton(kSnapToEdge, "Snap to Edge", 10, 24, 80, 10),
                                 plat::LeftText(kSnapRadiusLabel, "Snap radius (pixels)", 10, 44, 80, 10),
                                 plat::EditBox(kSnapRadius, "", 95, 42, 30, 12, plat::kEsReadOnly),
                                 plat::UpDown(kSnapRadiusSpin, 125, 42, 10, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 7, 74, 36, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 49, 74, 36, 14),
                                 plat::PushButton(kDialogReset, "Reset", 91, 74, 36, 14),
                                 plat::PushButton(kDialogHelp, "Help", 133, 74, 36, 14)}));
  // UiProc sets no captions at init, so the English texts here are the ones shown.
  plat::RegisterDialogTemplate(
      kUiCustomisationDialog,
      plat::ModalDialogTemplate(
          "Customize the User-Interface", 240, 186,
          {plat::GroupBox(-1, "Optional buttons", 7, 7, 226, 82),
           plat::CheckBox(kUiQuickSave, "Extended Quick Save Tool", 14, 19, 105, 10),
           plat::CheckBox(kUiMeasurementToolbox, "Measurement Toolbox", 14, 32, 105, 10),
           plat::CheckBox(kUiOverlayToolbox, "Overlay Toolbox", 14, 45, 105, 10),
           plat::CheckBox(kUiAnnotationToolbox, "Annotation Toolbox", 124, 19, 105, 10),
           plat::CheckBox(kUiSettingsToolbox, "Settings Toolbox", 124, 32, 105, 10),
           plat::CheckBox(kUiOpenAllDataGroups, "Open all Data Groups", 124, 45, 105, 10),
           plat::CheckBox(kUiIoMonitoring, "I/O Monitoring", 14, 58, 105, 10),
           plat::LeftText(-1, "Main window button location:", 14, 74, 105, 10),
           plat::RadioButton(kUiTop, "Top", 124, 73, 40, 10, plat::kWsGroup),
           plat::RadioButton(kUiBottom, "Bottom", 170, 73, 50, 10),
           plat::CheckBox(kUiSilentMode, "Run in Silent Mode (disable message boxes)", 7, 98, 220, 10),
           plat::CheckBox(kUiStatusBoxWindow, "Display Status Box in a separate window", 7, 114, 220, 10),
           plat::DefaultButton(plat::kIdOk, "OK", 7, 164, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 95, 164, 50, 14),
           plat::PushButton(kDialogHelp, "Help", 183, 164, 50, 14)}));
}

}  // namespace

void SnapMode_ShowDialog(plat::Window* owner) { plat::DialogBox(App_Instance(), kSnapModeDialog, owner, &SnapProc); }

void UiCustomisation_ShowDialog(plat::Window* owner) {
  // Only an accepted dialog can have changed the status box, so after Cancel no window needs
  // raising.
  if (plat::DialogBox(App_Instance(), kUiCustomisationDialog, owner, &UiProc) != plat::kIdOk) return;
  // The owner comes back to the front when the dialog closes; a status box
  // just popped out belongs in front of it.
  if (plat::Window* popOut = StatusBox_GetPopOutWindow()) plat::BringWindowToTop(popOut);
}

void Units_ShowSettingsDialog() { plat::DialogBox(App_Instance(), kUnitsDialog, App_MainWindow(), &UnitsProc); }

// Called by UnitsProc on init, after the controls exist, to replace the template's English
// captions with entries from the text table.
void Units_LocaliseUnitsDialog(plat::Window* dialog) {
  plat::SetWindowText(dialog, Utf16ToUtf8(UiText_Get(kTextSettings) + u" : " + UiText_Get(kTextUnits)));
  SetControlTexts(dialog, {{plat::kIdOk, kTextOk},
                           {plat::kIdCancel, kTextCancel},
                           {kDialogHelp, kTextHelp},
                           {kDialogReset, kTextReset},
                           {kUnitsInch, kTextInches},
                           {kUnitsMil, kTextMils},
                           {kUnitsMillimeter, kTextMillimeters},
                           {kUnitsMicron, kTextMicrons},
                           {kUnitsPixel, kTextPixels},
                           {kUnitsLinearGroup, kTextLinearDimensions},
                           {kUnitsAngularGroup, kTextAngularDimensions},
                           {kUnitsDegrees, kTextDegreesDecimals},
                           {kUnitsRadians, kTextRadians},
                           {kUnitsDms, kTextDegreesMinutesSeconds},
                           {kUnitsDecimalsAutomatic, kTextSetAutomatically},
                           {kUnitsDecimalsByUser, kTextSetByTheUser},
                           {kUnitsDecimalsGroup, kTextSignificantDigits},
                           {kUnitsAdvanced, kTextAdvanced}});
  UiText_SetDlgItemLabel(dialog, kUnitsDecimalsLabel, kTextNumber);
}

// Greys the label, edit and arrows together; any nonzero value enables them. Called when the
// dialog is filled and again on each click on the two decimals buttons.
void Units_EnableDecimalsControls(plat::Window* dialog, int enable) {
  for (int id : {kUnitsDecimalsLabel, kUnitsDecimalsEdit, kUnitsDecimalsSpin})
    plat::EnableWindow(plat::GetDlgItem(dialog, id), enable != 0);
}

void GeneralPreferences_ShowDialog(plat::Instance instance, plat::Window* owner) {
  plat::DialogBox(instance, kGeneralPreferencesDialog, owner, &PrefsProc);
}

// Must run before any of these dialogs is opened, because the DialogBox calls name their layouts
// only by id.
void Settings_RegisterTemplates() {
  RegisterUnitsAndPreferencesTemplates();
  RegisterSnapAndUiTemplates();
}

}  // namespace app
