// "CAD Auto Pass/Fail Settings": its template and procedure. Some controls
// change the settings at once (a redraw during the dialog already shows
// them; Cancel puts back what they were at the opening), the others edit a
// working copy that only OK commits.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/ids.h"
#include "apf/templates.h"
#include "cad/dxf_overlay.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/cad_drawing.h"
#include "drawing/settings.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "security/security.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// What the dialog keeps while it is open. The open flag is read by the
// overlay windows and live video on other threads.
struct DialogState {
  APFSettings working;  // committed by OK
  APFSettings opening;  // what Cancel puts back of the immediate fields
  // Set in SettingsProc once the controls are filled and cleared on destroy. Unlike open it is not
  // atomic, so code that wants to know whether the dialog is up reads open first, as
  // APF_ShowSettingsDialog does.
  Window* window = nullptr;
  std::atomic<int> open{0};
  // Outlives the window: it is stored when the dialog is destroyed and applied at the next
  // opening.
  WindowPlacement placement;
};

// One state for the whole program, built at the first call. The placement carries over from one
// opening to the next, while working and opening are overwritten at each kWmInitDialog.
DialogState& D() {
  static DialogState state;
  return state;
}

// Pairs a radio button with the setting value it stands for. The tables below are used in both
// directions: Fill ticks the button whose value matches, and Command stores the value of the
// button clicked.
struct Choice {
  int id;
  int value;
};
constexpr Choice kCorners[] = {{kApfTopLeft, 0}, {kApfTopRight, 1}, {kApfBottomLeft, 2}, {kApfBottomRight, 3}};
// Values do not follow the order of the buttons: Dotted, the second button, is 2 and Dashed, the
// third, is 1. Only 0, solid, disables the granularity controls.
constexpr Choice kLineStyles[] = {{kApfSolidStyle, 0}, {kApfDottedStyle, 2}, {kApfDashedStyle, 1}};

// Gives the up-down record for a delta notification and null for everything else. The code is
// checked before the second cast because other notifications carry different records behind the
// same header.
const plat::NmUpDown* SpinStep(unsigned message, LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header->code == plat::kUdnDeltaPos ? reinterpret_cast<const plat::NmUpDown*>(lParam) : nullptr;
}

// Strips spaces and tabs at both ends: for "  12 " first is 2 and the last kept index is 3, so two
// characters remain. A text of blanks alone gives an empty string.
std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The C library's reading of a number: the longest leading number, 0 when
// there is none.
int FieldInt(Window* dialog, int id) {
  const std::string text = Trimmed(plat::GetDlgItemText(dialog, id));
  int value = 0;
  // std::from_chars accepts neither leading blanks nor a plus sign, hence the trimming above and
  // the skipped '+'.
  const char* begin = text.c_str() + (!text.empty() && text[0] == '+' ? 1 : 0);
  // The error code is not looked at because value keeps its 0 on failure. "12abc" gives 12; an
  // empty field, or a number too large for int such as 99999999999, gives 0.
  std::from_chars(begin, text.c_str() + text.size(), value);
  return value;
}

// Works like FieldInt but for reals, always with a point as the decimal sign: "1.5x" gives 1.5 and
// "1,5" stops at the comma and gives 1.
double FieldReal(Window* dialog, int id) {
  const std::string text = Trimmed(plat::GetDlgItemText(dialog, id));
  double value = 0;
  const char* begin = text.c_str() + (!text.empty() && text[0] == '+' ? 1 : 0);
  std::from_chars(begin, text.c_str() + text.size(), value);
  return value;
}

void SetInt(Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%d", value)); }

void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

void EnableRange(Window* dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) Enable(dialog, id, on);
}

bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) != 0; }

void EnableGranularity(Window* dialog, int lineStyle) {
  EnableRange(dialog, {kApfGranularityLabel, kApfGranularity, kApfGranularitySpin, kApfFixed, kApfMarquee},
              lineStyle != 0);
}

// Every control from the working copy and the live settings.
void Fill(Window* dialog, bool opening) {
  // Two sources feed the controls. Fields that Live changes are read from the current settings,
  // since their counterparts in the working copy stay as they were at the opening; fields that
  // wait for OK come from the working copy.
  const APFSettings& w = D().working;
  const APFSettings live = APF_GetSettings();
  plat::CheckDlgButton(dialog, kApfDisplayOverall, w.displayOverallResult == 1);
  for (const Choice& c : kCorners) plat::CheckDlgButton(dialog, c.id, c.value == w.overallResultCorner);
  EnableRange(dialog, {kApfPositionLabel, kApfTopLeft, kApfTopRight, kApfBottomLeft, kApfBottomRight, kApfTextStyle},
              w.displayOverallResult == 1);
  // Shown without decimals, and this text, not w.edgeThreshold, is what Ok reads back and commits.
  plat::SetDlgItemText(dialog, kApfThreshold, plat::FormatC("%.0f", double(w.edgeThreshold)));
  // Must be the live width: the spin never updates w.passPen.width, so after a step from 1 to 2
  // the working copy still holds 1.
  SetInt(dialog, kApfLineWidth, live.passPen.width);
  for (const Choice& c : kLineStyles) plat::CheckDlgButton(dialog, c.id, c.value == w.lineStyle);
  SetInt(dialog, kApfGranularity, w.dottedLineGranularity);
  plat::CheckDlgButton(dialog, kApfFixed, w.dottedLineMovement == 0);
  plat::CheckDlgButton(dialog, kApfMarquee, w.dottedLineMovement == 1);
  EnableGranularity(dialog, w.lineStyle);
  plat::CheckDlgButton(dialog, kApfDisplayDeviation, live.displayDeviation == 1);
  Enable(dialog, kApfNumberStyle, live.displayDeviation == 1);
  plat::SetDlgItemText(dialog, kApfSearchRangeFactor, plat::FormatC("%.2f", double(live.searchRangeFactor)));
  plat::CheckDlgButton(dialog, kApfDisplaySearchRange, live.displaySearchRange == 1);
  // At the opening the colour button also needs the deviation shown; later
  // its own check box alone decides.
  Enable(dialog, kApfSearchRangeColor,
         live.displaySearchRange == 1 && (!opening || live.displayDeviation == 1));
  plat::CheckDlgButton(dialog, kApfDisplayEdges, live.displayEdges == 1);
  plat::CheckDlgButton(dialog, kApfDisregardBorders, live.disregardImageBorders == 1);
  SetInt(dialog, kApfBorderWidth, live.borderWidth);
  EnableRange(dialog, {kApfBorderLabel, kApfBorderWidth, kApfBorderSpin}, live.disregardImageBorders == 1);
  plat::CheckDlgButton(dialog, kApfOutputOverall, live.outputOverallResult == 1);
  SetInt(dialog, kApfGroup, live.overallResultDataGroup);
  EnableRange(dialog, {kApfGroupLabel, kApfGroup, kApfGroupSpin}, live.outputOverallResult == 1);
  // Control sections and entities can be set up only while a drawing is loaded. The state is
  // sampled here, so it is refreshed only when Fill runs: at the opening and after Reset.
  const bool drawing = DXFOverlay_IsDrawingLoaded() == 1;
  Enable(dialog, kApfControlSections, drawing);
  Enable(dialog, kApfEntities, drawing);
}

// One change of the live settings, shown on the next redraw.
template <class Change>
void Live(Change change) {
  // Takes a copy, lets the caller alter it and writes the whole record back, so fields the caller
  // leaves alone keep their current values. The working copy is not touched, which is why Ok
  // starts from the current settings instead of committing the working copy whole.
  APFSettings s = APF_GetSettings();
  change(s);
  APF_SetSettings(s);
  Display_RefreshImage();
}

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }
RgbColor FromColor(plat::Color c) {
  return RgbColor{static_cast<unsigned char>(plat::RedOf(c)), static_cast<unsigned char>(plat::GreenOf(c)),
                  static_cast<unsigned char>(plat::BlueOf(c))};
}

// Takes the starting colour from *colour and writes the choice back there. When the user cancels
// it returns false and leaves *colour as it was, so callers editing the working copy may ignore
// the result.
bool ChooseColour(Window* dialog, RgbColor* colour) {
  plat::ChooseColorRecord record;
  record.owner = dialog;
  record.color = ToColor(*colour);
  record.customColors = &App_CustomColors();
  // kCcRgbInit makes the chooser start at record.color; without it the colour set above would not
  // be preselected.
  record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
  if (!plat::ChooseColor(record)) return false;
  *colour = FromColor(record.color);
  return true;
}

// Only the font is taken; the chooser's colour is the PASS colour and
// nothing reads what the user picks there.
void ChooseFontOf(Window* dialog, DrawingFont* font) {
  // The chooser works on a copy, so a cancelled choice leaves the caller's font alone.
  plat::LogFont logFont = font->font;
  std::uint32_t colour = ToColor(D().working.passPen.color);
  if (App_ChooseFont(dialog, &logFont, &colour) == 1) font->font = logFont;
}

// Shared by Ok and Cancel just before the dialog ends. The navigator stays open when live video is
// on.
void CloseNavigatorWithoutLiveVideo() {
  if (Acquisition_IsLiveVideoOn() == 0 && DXFOverlay_IsCadNavigatorOpen() == 1) DXFOverlay_CloseCadNavigator();
}

// Always returns true, so that the checks in Ok can show the message and return in a single
// condition.
bool Refuse(Window* dialog, const char* text) {
  App_MessageBox(dialog, text, "ERROR!", 0);
  return true;
}

// All four fields are checked before anything is written: the first bad one is reported, the
// dialog stays open and the settings are unchanged. Border width and group are checked even while
// their controls are disabled.
void Ok(Window* dialog) {
  const int border = FieldInt(dialog, kApfBorderWidth);
  if (border <= 0 && Refuse(dialog, "Invalid border width.")) return;
  const int group = FieldInt(dialog, kApfGroup);
  if ((group < 1 || group > 500) && Refuse(dialog, "Invalid data group number.")) return;
  const double threshold = FieldReal(dialog, kApfThreshold);
  if ((threshold < 0 || threshold > 255) && Refuse(dialog, "Invalid edge threshold.")) return;
  const double factor = FieldReal(dialog, kApfSearchRangeFactor);
  // Exactly 1.0 is refused. Because the comparison is negated, a NaN, which compares false with
  // everything, is refused as well.
  if (!(factor > 1.0) && Refuse(dialog, "Invalid search range factor (must be greater than 1.0).")) return;
  const APFSettings& w = D().working;
  // Starts from the current settings so that the immediate changes survive. Check boxes such as
  // the deviation display are not copied from w below, as w still holds their values from the
  // opening.
  APFSettings s = APF_GetSettings();
  s.borderWidth = border;
  s.edgeThreshold = float(threshold);
  s.overallResultDataGroup = group;
  s.overallResultCorner = w.overallResultCorner;
  s.displayOverallResult = w.displayOverallResult;
  s.searchRangeFactor = float(factor);
  s.passPen.penStyle = w.passPen.penStyle;
  s.passPen.color = w.passPen.color;
  s.failPen.penStyle = w.failPen.penStyle;
  s.failPen.color = w.failPen.color;
  // Uses the width already in s, not the one in w: if the spin went from 1 to 3, s has 3 while w
  // still has 1. The search line further down takes the same width.
  s.failPen.width = s.passPen.width;
  s.passTextFont = w.passTextFont;
  s.passTextFont.textColor = w.passPen.color;
  // The dialog has one text style button for both results, so the FAIL text takes the PASS font
  // and alignment and differs only in its colour.
  s.failTextFont.font = w.passTextFont.font;
  s.failTextFont.textAlignment = w.passTextFont.textAlignment;
  s.failTextFont.textColor = w.failPen.color;
  s.searchLinePen.width = s.passPen.width;
  s.numberFont = w.numberFont;
  s.lineStyle = w.lineStyle;
  s.dottedLineGranularity = w.dottedLineGranularity;
  s.dottedLineMovement = w.dottedLineMovement;
  APF_SetSettings(s);
  // Has to follow APF_SetSettings, since the PASS font may have changed with it.
  APF_MeasurePassTextSize();
  CloseNavigatorWithoutLiveVideo();
  plat::EndDialog(dialog, 1);
}

// Puts back only the fields that Live can have changed, on top of the current settings. The
// working copy needs no undoing: nothing reads it after this, and the next opening overwrites it.
void Cancel(Window* dialog) {
  const APFSettings& o = D().opening;
  APFSettings s = APF_GetSettings();
  s.displayDeviation = o.displayDeviation;
  s.searchRangeFactor = o.searchRangeFactor;
  s.displaySearchRange = o.displaySearchRange;
  s.displayEdges = o.displayEdges;
  s.passPen.width = o.passPen.width;
  s.failPen.width = o.passPen.width;
  s.outputOverallResult = o.outputOverallResult;
  // Typing or stepping the group, border width or range factor changes only the text in the field,
  // but Reset writes all three to the live settings, so they have to be restored too.
  s.overallResultDataGroup = o.overallResultDataGroup;
  s.disregardImageBorders = o.disregardImageBorders;
  s.borderWidth = o.borderWidth;
  // The whole pen is restored, not just its colour, because Reset replaces the whole pen.
  s.searchLinePen = o.searchLinePen;
  APF_SetSettings(s);
  CloseNavigatorWithoutLiveVideo();
  plat::EndDialog(dialog, 0);
}

// Restores the defaults along the same split as the rest of the dialog: deferred fields go to the
// working copy, immediate ones through Live. Nothing is final yet, as Cancel still brings back the
// settings from the opening.
void Reset(Window* dialog) {
  const APFSettings d;
  APFSettings& w = D().working;
  const RgbColor pass = w.passPen.color;
  w.passTextFont = {plat::SystemFontLogFont(), pass, kApfTextAlignCentreBaseline};
  w.numberFont = {plat::SystemFontLogFont(), pass, kApfTextAlignCentreBaseline};
  // Only feeds the text that Fill writes below; Ok takes the threshold from the field.
  w.edgeThreshold = d.edgeThreshold;
  w.passPen.color = d.passPen.color;
  w.failPen.color = d.failPen.color;
  w.passPen.penStyle = w.failPen.penStyle = 0;
  w.displayOverallResult = d.displayOverallResult;
  w.overallResultCorner = d.overallResultCorner;
  w.lineStyle = d.lineStyle;
  w.dottedLineGranularity = d.dottedLineGranularity;
  w.dottedLineMovement = d.dottedLineMovement;
  Live([&](APFSettings& s) {
    s.searchRangeFactor = d.searchRangeFactor;
    s.passPen.width = s.failPen.width = 1;
    s.displayDeviation = d.displayDeviation;
    s.displaySearchRange = d.displaySearchRange;
    s.displayEdges = d.displayEdges;
    s.searchLinePen = d.searchLinePen;
    s.outputOverallResult = d.outputOverallResult;
    s.overallResultDataGroup = d.overallResultDataGroup;
    s.disregardImageBorders = d.disregardImageBorders;
    s.borderWidth = d.borderWidth;
  });
  // Comes last because it reads both the working copy and the live settings changed above.
  Fill(dialog, false);
}

// A step of an up-down: the upper arrow (delta 0 or less) adds one. The
// dialog writes the edit itself and refuses the arrow's own move.
void Spin(Window* dialog, int spinId, int delta) {
  const int step = delta <= 0 ? 1 : -1;
  switch (spinId) {
    case kApfThresholdSpin:
      // Steps from whatever is typed in the field, then limits the result: at 255 the upper arrow
      // gives 256, cut back to 255. The setting itself changes only when Ok reads the field.
      SetInt(dialog, kApfThreshold, std::clamp(FieldInt(dialog, kApfThreshold) + step, 0, 255));
      plat::SetFocus(plat::GetDlgItem(dialog, kApfThreshold));
      break;
    case kApfLineWidthSpin: {
      int width = 1;
      Live([&](APFSettings& s) {
        // The step starts from the live width, not from the text, and both pens get the result so
        // that PASS and FAIL lines stay equally wide. The width never drops below 1.
        width = std::max(1, s.passPen.width + step);
        s.passPen.width = s.failPen.width = width;
      });
      SetInt(dialog, kApfLineWidth, width);
      plat::SetFocus(plat::GetDlgItem(dialog, kApfLineWidth));
      break;
    }
    case kApfGranularitySpin:
      // The edit is read-only, so the value is kept in the working copy and the field merely shows
      // it.
      D().working.dottedLineGranularity = std::max(1, D().working.dottedLineGranularity + step);
      SetInt(dialog, kApfGranularity, D().working.dottedLineGranularity);
      break;
    case kApfBorderSpin:
      SetInt(dialog, kApfBorderWidth, std::max(1, FieldInt(dialog, kApfBorderWidth) + step));
      plat::SetFocus(plat::GetDlgItem(dialog, kApfBorderWidth));
      break;
    case kApfGroupSpin:
      SetInt(dialog, kApfGroup, std::clamp(FieldInt(dialog, kApfGroup) + step, 1, 500));
      plat::SetFocus(plat::GetDlgItem(dialog, kApfGroup));
      break;
    default:
      return;
  }
  // A dialog procedure passes a notification's result through this slot. The nonzero value is what
  // refuses the arrow's own move, and it counts only because SettingsProc then returns 1.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
}

// Returns true when the id was dealt with, which SettingsProc turns into its own result. The radio
// buttons are looked up in their tables first; ids of the edit fields fall through to false, since
// their text is read only on OK or by a spin.
bool Command(Window* dialog, int id) {
  APFSettings& w = D().working;
  for (const Choice& c : kCorners)
    if (id == c.id) {
      w.overallResultCorner = c.value;
      return true;
    }
  for (const Choice& c : kLineStyles)
    if (id == c.id) {
      w.lineStyle = c.value;
      EnableGranularity(dialog, c.value);
      return true;
    }
  switch (id) {
    case kApfDisplayOverall:
      w.displayOverallResult = Checked(dialog, id) ? 1 : 0;
      EnableRange(dialog,
                  {kApfPositionLabel, kApfTopLeft, kApfTopRight, kApfBottomLeft, kApfBottomRight, kApfTextStyle},
                  w.displayOverallResult == 1);
      return true;
    case kApfTextStyle:
      ChooseFontOf(dialog, &w.passTextFont);
      return true;
    case kApfNumberStyle:
      ChooseFontOf(dialog, &w.numberFont);
      return true;
    case kApfFixed:
    case kApfMarquee:
      w.dottedLineMovement = id == kApfMarquee ? 1 : 0;
      return true;
    case kApfPassColor:
      ChooseColour(dialog, &w.passPen.color);
      return true;
    case kApfFailColor:
      ChooseColour(dialog, &w.failPen.color);
      return true;
    case kApfDisplayDeviation: {
      const bool on = Checked(dialog, id);
      Live([&](APFSettings& s) { s.displayDeviation = on ? 1 : 0; });
      Enable(dialog, kApfNumberStyle, on);
      return true;
    }
    case kApfDisplaySearchRange: {
      const bool on = Checked(dialog, id);
      Live([&](APFSettings& s) { s.displaySearchRange = on ? 1 : 0; });
      Enable(dialog, kApfSearchRangeColor, on);
      return true;
    }
    case kApfSearchRangeColor: {
      // The colour is chosen on a local copy and goes live only when accepted, so a cancelled
      // chooser causes no redraw.
      RgbColor colour = APF_GetSettings().searchLinePen.color;
      if (ChooseColour(dialog, &colour)) Live([&](APFSettings& s) { s.searchLinePen.color = colour; });
      return true;
    }
    case kApfDisplayEdges: {
      const bool on = Checked(dialog, id);
      Live([&](APFSettings& s) { s.displayEdges = on ? 1 : 0; });
      return true;
    }
    case kApfDisregardBorders: {
      const bool on = Checked(dialog, id);
      Live([&](APFSettings& s) { s.disregardImageBorders = on ? 1 : 0; });
      EnableRange(dialog, {kApfBorderLabel, kApfBorderWidth, kApfBorderSpin}, on);
      return true;
    }
    case kApfOutputOverall: {
      const bool on = Checked(dialog, id);
      Live([&](APFSettings& s) { s.outputOverallResult = on ? 1 : 0; });
      EnableRange(dialog, {kApfGroupLabel, kApfGroup, kApfGroupSpin}, on);
      return true;
    }
    case kApfControlSections:
      APF_ShowControlSectionSetupDialog(dialog);
      return true;
    case kApfEntities:
      APF_ShowEntitySetupDialog(dialog);
      return true;
    case kApfHelp:
      App_ShowHelp(dialog, 0, 0);
      return true;
    case kApfOk:
    // Pressing Enter or Escape in a dialog can send the standard ids instead of those of the
    // dialog's own buttons, so both pairs lead to the same handlers.
    case plat::kIdOk:
      Ok(dialog);
      return true;
    case kApfCancel:
    case plat::kIdCancel:
      Cancel(dialog);
      return true;
    case kApfReset:
      Reset(dialog);
      return true;
    default:
      return false;
  }
}

std::intptr_t SettingsProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  DialogState& d = D();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, d.placement);
    if (Acquisition_IsLiveVideoOn() == 1) Acquisition_StopLiveVideo();
    if (APF_IsCrossSectionWindowOpen() == 1) APF_CloseCrossSectionWindows();
    // Both copies start from the same snapshot. It must be taken before Fill, which reads the
    // working copy, and before any control can change the live settings, or Cancel would have
    // nothing correct to go back to.
    d.working = d.opening = APF_GetSettings();
    Fill(dialog, true);
    d.window = dialog;
    // Set last, when the controls are filled and the window pointer is stored. On destroy the
    // order is reversed: the flag drops before the pointer is cleared.
    d.open.store(1);
    return 1;
  }
  if (message == plat::kWmDestroy) {
    d.open.store(0);
    d.window = nullptr;
    // The window still exists while kWmDestroy is handled, so its position can still be read here.
    App_RememberPlacement(dialog, d.placement);
    return 0;
  }
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    Spin(dialog, static_cast<int>(step->hdr.idFrom), step->delta);
    return 1;
  }
  // Only the low word, the control id, is passed on; the notification code in the high word plays
  // no part.
  if (message == plat::kWmCommand) return Command(dialog, plat::LoWord(wParam)) ? 1 : 0;
  return 0;
}

}  // namespace

// Runs the dialog modally and returns 1 after OK and 0 after Cancel. Earlier exits return other
// results: the message box's while a program is running, or the password check's when it is not 1.
// If the dialog is already open it is brought to the front and 1 is returned.
int APF_ShowSettingsDialog(plat::Window* owner) {
  if (Session_RunState() == kRunRunning)
    return App_MessageBox(owner, "You cannot carry out this operation while a program is running.", "ERROR!", 0);
  const int password = SecurityManager_CheckPassword(owner, 0);
  if (password != 1) return password;
  if (D().open.load() == 1 && D().window != nullptr) {
    plat::BringWindowToTop(D().window);
    return 1;
  }
  return static_cast<int>(plat::DialogBox(App_Instance(), kApfSettingsDialog, owner, SettingsProc));
}

// Callable from other threads, as it reads nothing but the atomic flag.
int APF_IsSettingsDialogOpen() { return D().open.load(); }

void APF_RegisterDialogTemplates() {
  using namespace plat;
  // The order of the items is also the tab order. Each kWsGroup starts a new set of radio buttons,
  // so choosing a line style does not clear the corner or the movement. Line width and granularity
  // are read-only because only their arrows change them, and the range factor lacks kEsNumber
  // because that style would block the decimal point.
  std::vector<DialogItem> items = {
      CheckBox(kApfDisplayOverall, "Display overall Pass/Fail result", 8, 6, 184, 10),
      LeftText(kApfPositionLabel, "Position in the image:", 18, 19, 170, 9),
      RadioButton(kApfTopLeft, "Top-Left", 18, 30, 80, 10, kWsGroup),
      RadioButton(kApfTopRight, "Top-Right", 104, 30, 80, 10),
      RadioButton(kApfBottomLeft, "Bottom-Left", 18, 42, 80, 10),
      RadioButton(kApfBottomRight, "Bottom-Right", 104, 42, 80, 10),
      PushButton(kApfTextStyle, "PASS / FAIL Text style", 18, 55, 166, 14),
      LeftText(kApfThresholdLabel, "Edge Threshold (0-255):", 8, 80, 110, 9),
      EditBox(kApfThreshold, "", 122, 78, 50, 12, kEsNumber),
      UpDown(kApfThresholdSpin, 172, 78, 10, 12),
      LeftText(kApfLineWidthLabel, "Line width (pixels):", 8, 96, 110, 9),
      EditBox(kApfLineWidth, "", 122, 94, 50, 12, kEsReadOnly),
      UpDown(kApfLineWidthSpin, 172, 94, 10, 12),
      LeftText(kApfLineStyleLabel, "Line style:", 8, 112, 60, 9),
      RadioButton(kApfSolidStyle, "Solid", 18, 123, 50, 10, kWsGroup),
      RadioButton(kApfDottedStyle, "Dotted", 72, 123, 50, 10),
      RadioButton(kApfDashedStyle, "Dashed", 126, 123, 50, 10),
      LeftText(kApfGranularityLabel, "Granularity:", 18, 138, 60, 9),
      EditBox(kApfGranularity, "", 82, 136, 40, 12, kEsReadOnly),
      UpDown(kApfGranularitySpin, 122, 136, 10, 12),
      RadioButton(kApfFixed, "Fixed", 18, 152, 60, 10, kWsGroup),
      RadioButton(kApfMarquee, "Scrolling marquee", 82, 152, 100, 10),
      PushButton(kApfPassColor, "PASS color", 8, 168, 88, 14),
      PushButton(kApfFailColor, "FAIL color", 104, 168, 88, 14),
      CheckBox(kApfDisplayDeviation, "Display deviation from nominal", 8, 190, 184, 10),
      PushButton(kApfNumberStyle, "Number Text style", 18, 203, 166, 14),
      LeftText(kApfSearchRangeLabel, "Edge search range", 8, 225, 130, 9),
      LeftText(kApfSearchRangeLabel2, "(multiple of the tolerance range):", 8, 235, 130, 9),
      EditBox(kApfSearchRangeFactor, "", 142, 231, 50, 12),
      CheckBox(kApfDisplaySearchRange, "Display edge search range", 8, 252, 184, 10),
      PushButton(kApfSearchRangeColor, "Edge search range color", 18, 265, 166, 14),
      CheckBox(kApfDisplayEdges, "Display edges", 8, 287, 184, 10),
      CheckBox(kApfDisregardBorders, "Disregard image borders for CAD Auto Pass/Fail", 8, 303, 184, 10),
      LeftText(kApfBorderLabel, "Border width (pixels):", 18, 318, 100, 9),
      EditBox(kApfBorderWidth, "", 122, 316, 50, 12, kEsNumber),
      UpDown(kApfBorderSpin, 172, 316, 10, 12),
      CheckBox(kApfOutputOverall, "Output overall Pass/Fail result", 8, 336, 184, 10),
      LeftText(kApfGroupLabel, "Data Group #:", 18, 351, 100, 9),
      EditBox(kApfGroup, "", 122, 349, 50, 12, kEsNumber),
      UpDown(kApfGroupSpin, 172, 349, 10, 12),
      PushButton(kApfControlSections, "Control Sections", 8, 372, 88, 14),
      PushButton(kApfEntities, "Entities", 104, 372, 88, 14),
      DefaultButton(kApfOk, "OK", 8, 400, 88, 14),
      PushButton(kApfCancel, "Cancel", 104, 400, 88, 14),
      PushButton(kApfReset, "Reset", 8, 418, 88, 14),
      PushButton(kApfHelp, "Help", 104, 418, 88, 14)};
  DialogTemplate t = ModalDialogTemplate("CAD Auto Pass/Fail Settings", 200, 453, std::move(items));
  t.fontFace = "MS Sans Serif";
  // Has to run before APF_ShowSettingsDialog, which finds the template by this id.
  RegisterDialogTemplate(kApfSettingsDialog, std::move(t));
}

}  // namespace app
