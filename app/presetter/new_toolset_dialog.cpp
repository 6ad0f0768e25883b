// The New Toolset dialog, in which the operator describes a new toolset on
// an edit copy of the toolset record that OK checks, commits and opens the
// Check Toolset window for; and its settings dialog, which edits how the
// name, date, time and operator are proposed. The opening resets the
// current toolset, whatever the answer. GUI thread only; both modal.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/dialogs.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "nxr/utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/user.h"
#include "presetter/check_toolset.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app {
namespace {

// Number boxes hold at most 20 characters, texts 80.
constexpr std::size_t kNumberBoxLimit = 19;

// What both dialogs keep between messages. The two edit copies are refilled at each opening and
// the placements carry over to the next one.
struct DialogState {
  ToolsetRecord edit;
  WindowPlacement placement;
  PresetterSettings settingsEdit;
  WindowPlacement settingsPlacement;
};

// A single instance made at first use, so the dialog procedures, which are plain functions, can
// share it.
DialogState& State() {
  static DialogState state;
  return state;
}

// Multiplies a stored length for display and divides a typed one for storage. The thickness table,
// in metres, goes through the same factor.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

void SetInt(plat::Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%d", value)); }

// Cuts the text where the box's limit would, leaving one of the 20 characters for the terminator,
// so longer input is shortened and not refused.
std::string NumberText(plat::Window* dialog, int id) {
  std::string text = plat::GetDlgItemText(dialog, id);
  if (text.size() > kNumberBoxLimit) text.resize(kNumberBoxLimit);
  return text;
}

// As the C library's integer conversion: leading blanks, a sign, digits;
// anything else ends it, and what does not fit an int is held at its end.
int IntOf(const std::string& text) {
  // Text without digits gives 0 and "12ab" gives 12. The range checks on OK therefore have to
  // catch bad numbers, as they do for a last metal tool of 0.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float FloatOf(const std::string& text) { return static_cast<float>(plat::AtofC(text.c_str())); }

// Empties the list before adding, so filling it twice does not double the entries, and selects the
// first one so that a list with entries has a selection.
void Fill(plat::Window* dialog, int id, const char* const* entries, std::size_t count) {
  plat::SendDlgItemMessage(dialog, id, plat::kCbResetContent, 0, 0);
  for (std::size_t i = 0; i < count; ++i)
    plat::SendDlgItemMessage(dialog, id, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entries[i]));
  plat::SendDlgItemMessage(dialog, id, plat::kCbSetCurSel, 0, 0);
}

// Takes the count from the array's type, so a table can grow without a change at the calls.
template <std::size_t N>
void Fill(plat::Window* dialog, int id, const std::array<const char*, N>& entries) {
  Fill(dialog, id, entries.data(), N);
}

// Gives the selected row and its text together. With nothing selected the index is negative and
// the text empty; the text is cleared before the early returns, so no text from an earlier choice
// is left behind.
void Selected(plat::Window* dialog, int id, std::int32_t* index, std::string* text) {
  const auto row = plat::SendDlgItemMessage(dialog, id, plat::kCbGetCurSel, 0, 0);
  *index = static_cast<std::int32_t>(row);
  text->clear();
  if (row < 0) return;
  const auto length = plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbTextLen, static_cast<plat::WParam>(row), 0);
  if (length < 0) return;
  // Room for the terminating zero that the list writes; the resize below takes it off again.
  std::string entry(static_cast<std::size_t>(length) + 1, '\0');
  plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbText, static_cast<plat::WParam>(row),
                           reinterpret_cast<plat::LParam>(entry.data()));
  entry.resize(static_cast<std::size_t>(length));
  *text = QNPS_FieldText(entry);
}

// The proposed name, the date, the time and the operator, as the settings
// say now, from the edit copy's created time.
void ShowNameDateTimeOperator(plat::Window* dialog) {
  const PresetterSettings& s = QNPS_Settings();
  // Taken from the record and not from the clock, so the name, date and time agree with each other
  // and stay the same when shown again.
  const plat::LocalTime& t = State().edit.created;
  // Numbers are not padded: a time of 14:07:09 appears in the name as 14-7-9. The "01" at the end
  // is fixed text.
  plat::SetDlgItemText(dialog, kNtName,
                       QNPS_FieldText(plat::FormatC("%s-%d-%d-%d-%d-%d-%d-%s", s.baseToolsetName.c_str(), t.month,
                                                    t.day, t.year, t.hour, t.minute, t.second, "01")));
  // A generated name is locked; with the setting off the same proposal is shown but can be
  // changed.
  Enable(dialog, kNtName, s.autoGenerateName != 1);
  plat::SetDlgItemText(dialog, kNtDate, plat::FormatC("%d-%d-%d", t.month, t.day, t.year));
  plat::SetDlgItemText(dialog, kNtTime, plat::FormatC("%d:%d:%d", t.hour, t.minute, t.second));
  plat::SetDlgItemText(dialog, kNtOperator, QNPS_FieldText(plat::UserName()));
  Enable(dialog, kNtDate, s.dateEditable == 1);
  Enable(dialog, kNtTime, s.timeEditable == 1);
  Enable(dialog, kNtOperator, s.operatorEditable == 1);
}

// Shows the toolset's machine number with its name from the committed machine list. A number
// outside the array gives an empty name instead of a read past its end.
void ShowMachine(plat::Window* dialog) {
  const int number = State().edit.machineNumber;
  SetInt(dialog, kNtMachine, number);
  const PresetterMachineInfo& info = QNPS_MachineInfo();
  plat::SetDlgItemText(dialog, kNtMachineName,
                       number >= 1 && number <= kMaxMachines ? info.machines[static_cast<std::size_t>(number - 1)].name
                                                             : std::string());
}

// Brings the tick, the Z-Step and its box into line with the edit copy. It has to run after each
// change to centerMaterial.
void ShowCenterMaterial(plat::Window* dialog) {
  ToolsetRecord& e = State().edit;
  const bool centred = e.centerMaterial == 1;
  if (centred) {
    // A centred slab has no step, so both the value and the box go to zero. Clearing the tick
    // later enables the box again but does not bring the old step back.
    e.zStep = 0;
    plat::SetDlgItemText(dialog, kNtZStep, plat::FormatC("%.4f", 0.0));
  }
  plat::CheckDlgButton(dialog, kNtCenterMaterial, centred ? plat::kBstChecked : plat::kBstUnchecked);
  Enable(dialog, kNtZStepLabel, !centred);
  Enable(dialog, kNtZStep, !centred);
}

// Intervals are stored in a base unit and divided by the factor for display; CheckAndStore
// multiplies them back. With a factor of 10, a stored 30 shows as 3 and is read again as 30.
void ShowIntervals(plat::Window* dialog) {
  const ToolsetRecord& e = State().edit;
  const float factor = QNPS_IntervalFactor();
  const char* unit = QNPS_IntervalUnitName();
  plat::SetDlgItemText(dialog, kNtMetalsLabel, plat::FormatC("%s (%s):", "Maintenance Interval - metals", unit));
  plat::SetDlgItemText(dialog, kNtPolishersLabel, plat::FormatC("%s (%s):", "Maintenance Interval - polishers", unit));
  plat::SetDlgItemText(dialog, kNtEdmLabel, plat::FormatC("%s (%s):", "EDM Interval - metals", unit));
  // Shown as whole numbers, so a fraction of a unit is rounded in the box, and the rounded figure
  // is what OK reads.
  plat::SetDlgItemText(dialog, kNtMetals, plat::FormatC("%.0f", static_cast<double>(e.maintenanceIntervalMetals / factor)));
  plat::SetDlgItemText(dialog, kNtPolishers,
                       plat::FormatC("%.0f", static_cast<double>(e.maintenanceIntervalPolishers / factor)));
  plat::SetDlgItemText(dialog, kNtEdm, plat::FormatC("%.0f", static_cast<double>(e.edmIntervalMetals / factor)));
}

// Resets the current toolset, copies it and fills every control from the copy. The copy must be
// made before any of the Show functions run, since they read it and not the toolset.
void InitNewToolset(plat::Window* dialog) {
  DialogState& s = State();
  App_PlaceWindow(dialog, s.placement);
  // Acts on the current toolset itself and not on the copy, so Cancel does not bring the former
  // toolset back.
  QNPS_ResetToolsetRecord(QNPS_Toolset());
  s.edit = QNPS_Toolset();
  Fill(dialog, kNtProfile, kProfileShapes);
  ShowNameDateTimeOperator(dialog);
  plat::CheckDlgButton(dialog, kNtToolZero, s.edit.includesToolZero == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  SetInt(dialog, kNtTools, s.edit.numberOfTools);
  SetInt(dialog, kNtLastMetal, s.edit.lastMetalToolNumber);
  Fill(dialog, kNtBrand, kToolsetBrands);
  Fill(dialog, kNtType, kToolsetTypes);
  Fill(dialog, kNtDetail, kDetailSizes);
  plat::CheckRadioButton(dialog, kNtFaceUp, kNtFaceDown, s.edit.materialOrientation == 0 ? kNtFaceUp : kNtFaceDown);
  const std::string unit = Units_GetUnitName(0, 0);
  const float factor = LinearFactor();
  plat::SetDlgItemText(dialog, kNtThicknessLabel, plat::FormatC("%s (%s):", "Material Thickness", unit.c_str()));
  plat::SendDlgItemMessage(dialog, kNtThicknessList, plat::kCbResetContent, 0, 0);
  // A loop of its own, because these entries carry a thickness besides the name. The row number
  // later serves as the index into kThicknesses, so the list must keep the table's order.
  for (const ThicknessChoice& choice : kThicknesses)
    plat::SendDlgItemMessage(dialog, kNtThicknessList, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(choice.name));
  plat::SendDlgItemMessage(dialog, kNtThicknessList, plat::kCbSetCurSel, 0, 0);
  plat::SetDlgItemText(dialog, kNtThickness, plat::FormatC("%.4f", static_cast<double>(kThicknesses[0].metres * factor)));
  // The first row is a fixed thickness, so its box starts locked, just as
  // QNPS_ApplyThicknessChoice would leave it.
  Enable(dialog, kNtThickness, false);
  plat::SetDlgItemText(dialog, kNtZStepLabel, plat::FormatC("%s (%s):", "Z-Step", unit.c_str()));
  plat::SetDlgItemText(dialog, kNtZStep, Units_FormatValue(dialog, App_CurrentImage(), -1, 0, s.edit.zStep * factor));
  SetInt(dialog, kNtBaseCode, s.edit.baseToolCode);
  ShowMachine(dialog);
  // After the Z-Step box is filled, since for a centred material it replaces that text with zero
  // and disables the box.
  ShowCenterMaterial(dialog);
  ShowIntervals(dialog);
}

// The last metal tool's highest number: with a "Tool #0" the columns are
// numbered from 0, so the last one is one below the number of tools.
int LastMetalLimit(const ToolsetRecord& e, int tools) { return e.includesToolZero == 1 ? tools - 1 : tools; }

// Steps one of the two linked numbers and brings both into range. It starts from the boxes and not
// the edit copy, so that a number typed since the last arrow counts.
void OnToolsArrow(plat::Window* dialog, bool up, bool toolsStep) {
  ToolsetRecord& e = State().edit;
  int tools = IntOf(NumberText(dialog, kNtTools));
  int last = IntOf(NumberText(dialog, kNtLastMetal));
  if (toolsStep) tools += up ? 1 : -1;
  else last += up ? 1 : -1;
  // The number of tools is settled first, because the limit of the last metal tool depends on it.
  tools = std::clamp(tools, kMinTools, kMaxTools);
  // With a "Tool #0", 6 tools and last metal tool 5, a step down to 5 tools lowers the limit to 4
  // and the last metal tool with it. The clamp needs a limit of at least 1, which means at least 2
  // tools when there is a "Tool #0".
  last = std::clamp(last, 1, LastMetalLimit(e, tools));
  e.numberOfTools = tools;
  e.lastMetalToolNumber = last;
  SetInt(dialog, kNtTools, tools);
  SetInt(dialog, kNtLastMetal, last);
}

// Handles the arrows of the three up-downs and reports whether the notification was one of theirs.
bool OnArrow(plat::Window* dialog, plat::LParam lParam) {
  // The header part is common to all notifications, so the code may be tested before the rest is
  // known to be an up-down's.
  const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  if (step->hdr.code != plat::kUdnDeltaPos) return false;
  // A negative step is the up arrow, as in the Machine Manager.
  const bool up = step->delta < 1;
  const auto from = static_cast<int>(step->hdr.idFrom);
  if (from == kNtToolsSpin || from == kNtLastMetalSpin) {
    OnToolsArrow(dialog, up, from == kNtToolsSpin);
  } else if (from == kNtMachineSpin) {
    ToolsetRecord& e = State().edit;
    // Goes up to the committed number of machines and down to 1; at either end the number stays as
    // it is.
    if (up && e.machineNumber < QNPS_MachineInfo().machineCount) ++e.machineNumber;
    else if (!up && e.machineNumber >= 2) --e.machineNumber;
    ShowMachine(dialog);
  } else {
    return false;
  }
  // Nonzero refuses the control's own position, since the boxes are already written from our
  // values.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return true;
}

// Gives false in every case, so a failed check can show its message and leave CheckAndStore in one
// statement.
bool Refuse(plat::Window* dialog, const std::string& text) {
  App_MessageBox(dialog, text.c_str(), "ERROR!", plat::kMbOk);
  return false;
}

// OK's checks in order; each value goes into the edit copy as it passes.
bool CheckAndStore(plat::Window* dialog) {
  // A refusal leaves the values that passed in the edit copy. That is harmless, since the current
  // toolset is untouched and the next OK reads all the boxes again.
  ToolsetRecord& e = State().edit;
  const float factor = LinearFactor();
  e.materialThickness = FloatOf(NumberText(dialog, kNtThickness)) / factor;
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negative ones.
  if (!(e.materialThickness > 0)) return Refuse(dialog, "Invalid Material Thickness.");
  // Read even while the box is disabled: for a centred material it holds the zero that
  // ShowCenterMaterial put there.
  e.zStep = FloatOf(NumberText(dialog, kNtZStep)) / factor;
  if (e.zStep < 0) return Refuse(dialog, "Invalid Z-Step.");
  e.numberOfTools = IntOf(NumberText(dialog, kNtTools));
  if (e.numberOfTools < kMinTools || e.numberOfTools > kMaxTools)
    return Refuse(dialog, plat::FormatC("%s\n%s %d %s %d.", "Invalid number of tools.",
                                        "The number of tools needs to be between", kMinTools, "and", kMaxTools));
  e.lastMetalToolNumber = IntOf(NumberText(dialog, kNtLastMetal));
  // Relies on the number of tools stored and checked just above. With 6 tools the highest value is
  // 6, or 5 when there is a "Tool #0".
  if (e.lastMetalToolNumber < 1 || e.lastMetalToolNumber > LastMetalLimit(e, e.numberOfTools))
    return Refuse(dialog, plat::FormatC("%s\n%s %d %s.", "Invalid last metal tool number.",
                                        "The number of the last metal tools needs to be between", 1,
                                        "and the number of tools"));
  e.toolsetName = QNPS_FieldText(plat::GetDlgItemText(dialog, kNtName));
  if (e.toolsetName.empty()) return Refuse(dialog, "Invalid Toolset Name.");
  // Index and text are both kept for the four lists, so the record holds the wording as well as
  // the row.
  Selected(dialog, kNtProfile, &e.profileShapeIndex, &e.profileShapeText);
  Selected(dialog, kNtBrand, &e.brandIndex, &e.brandText);
  Selected(dialog, kNtType, &e.typeIndex, &e.typeText);
  Selected(dialog, kNtDetail, &e.detailSizeIndex, &e.detailSizeText);
  e.baseToolCode = IntOf(QNPS_FieldText(plat::GetDlgItemText(dialog, kNtBaseCode)));
  e.timeText = QNPS_FieldText(plat::GetDlgItemText(dialog, kNtTime));
  if (e.timeText.empty()) return Refuse(dialog, "Invalid Time.");
  e.dateText = QNPS_FieldText(plat::GetDlgItemText(dialog, kNtDate));
  if (e.dateText.empty()) return Refuse(dialog, "Invalid Date.");
  e.operatorText = QNPS_FieldText(plat::GetDlgItemText(dialog, kNtOperator));
  if (e.operatorText.empty()) return Refuse(dialog, "Invalid Operator.");
  const float interval = QNPS_IntervalFactor();
  // Undoes the division in ShowIntervals with the same factor.
  e.maintenanceIntervalMetals = FloatOf(NumberText(dialog, kNtMetals)) * interval;
  e.maintenanceIntervalPolishers = FloatOf(NumberText(dialog, kNtPolishers)) * interval;
  e.edmIntervalMetals = FloatOf(NumberText(dialog, kNtEdm)) * interval;
  return true;
}

// Makes the checked copy the current toolset and hands the toolset's intervals down to its tools.
// To be called after CheckAndStore has passed, as the loop trusts the number of tools to fit the
// array.
void Commit() {
  ToolsetRecord& r = QNPS_Toolset();
  r = State().edit;
  for (int i = 0; i < r.numberOfTools; ++i) {
    ToolEntry& tool = r.tools[static_cast<std::size_t>(i)];
    // Asked of the new record, so the assignment above has to come first.
    const bool metal = QNPS_IsMetalTool(r, i);
    tool.maintenanceInterval = metal ? r.maintenanceIntervalMetals : r.maintenanceIntervalPolishers;
    // A polisher has no EDM interval here; its entry keeps what the copy held.
    if (metal) tool.edmInterval = r.edmIntervalMetals;
  }
}

// The menu ids are the Machine Manager's, which this dialog's menu commands are compared with as
// well.
bool OnHelpCommand(plat::Window* dialog, int id) {
  if (id == kNtHelp || id == static_cast<int>(kMmMenuHelp) || id == static_cast<int>(kMmMenuHowToUseHelp)) {
    App_ShowHelp(dialog, 0, 0);
    return true;
  }
  if (id == static_cast<int>(kMmMenuAbout)) {
    App_ShowAboutDialog(App_Instance(), dialog);
    return true;
  }
  return false;
}

// Answers the controls that change the edit copy at once; the text boxes are left until OK.
// Returns whether the id was one of them, so the caller can go on to the help commands.
bool OnControl(plat::Window* dialog, int id, unsigned code) {
  ToolsetRecord& e = State().edit;
  switch (id) {
    case kNtToolZero:
      // Changes the highest last metal tool number, but the box is left alone: the next tools
      // arrow clamps it, or OK checks it.
      e.includesToolZero = e.includesToolZero == 1 ? 0 : 1;
      plat::CheckDlgButton(dialog, kNtToolZero, e.includesToolZero == 1 ? plat::kBstChecked : plat::kBstUnchecked);
      return true;
    case kNtFaceUp:
    case kNtFaceDown:
      // 0 is face up and 1 face down, as in the opening's choice of radio button.
      e.materialOrientation = id == kNtFaceUp ? 0 : 1;
      plat::CheckRadioButton(dialog, kNtFaceUp, kNtFaceDown, id);
      return true;
    case kNtCenterMaterial:
      e.centerMaterial = e.centerMaterial == 1 ? 0 : 1;
      ShowCenterMaterial(dialog);
      return true;
    case kNtThicknessList:
      // A list sends other notifications under the same id; the thickness changes just for a new
      // selection, which the list already reports as current at this point.
      if (code == plat::kCbnSelChange)
        QNPS_ApplyThicknessChoice(
            dialog, static_cast<int>(plat::SendDlgItemMessage(dialog, kNtThicknessList, plat::kCbGetCurSel, 0, 0)));
      return true;
    default: return false;
  }
}

// Routes the dialog's messages; 1 means handled, and 0 leaves the message to the default handling.
std::intptr_t NewToolsetProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: InitNewToolset(dialog); return 1;
    case plat::kWmNotify: return lParam && OnArrow(dialog, lParam) ? 1 : 0;
    case plat::kWmDestroy: App_RememberPlacement(dialog, State().placement); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    // When a check fails the dialog stays open with the operator's entries, and the command still
    // counts as handled.
    if (CheckAndStore(dialog)) {
      Commit();
      // After the commit, so that the window opens on the new toolset, and before this dialog is
      // ended.
      QNPS_OpenCheckToolsetWindow();
      plat::EndDialog(dialog, 1);
    }
  } else if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, 0);
  } else if (id == static_cast<int>(kNtMenuSettings)) {
    QNPS_ShowNewToolsetSettingsDialog(dialog);
    // Done whether the settings were accepted or cancelled; the proposals replace what was typed
    // in the name, date, time and operator boxes.
    ShowNameDateTimeOperator(dialog);
  } else if (!OnControl(dialog, id, plat::HiWord(wParam)) && !OnHelpCommand(dialog, id)) {
    return 0;
  }
  return 1;
}

// The settings dialog's first place: a third of the free screen space from
// the left and from the top.
void PlaceSettings(plat::Window* dialog) { App_PlaceWindowAtThird(dialog, State().settingsPlacement); }

// The check boxes, and the base name unless the operator is typing it.
void ShowSettings(plat::Window* dialog, bool withName) {
  const PresetterSettings& s = State().settingsEdit;
  const auto check = [&](int id, std::int32_t on) {
    plat::CheckDlgButton(dialog, id, on == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  };
  check(kNsAutoName, s.autoGenerateName);
  check(kNsDateEditable, s.dateEditable);
  check(kNsTimeEditable, s.timeEditable);
  check(kNsOperatorEditable, s.operatorEditable);
  if (withName) plat::SetDlgItemText(dialog, kNsBaseName, s.baseToolsetName);
  // The base name matters for a generated name, so its box follows that setting; on the main
  // dialog the name box does the opposite.
  Enable(dialog, kNsBaseName, s.autoGenerateName == 1);
}

// Finds the flag behind a check box. Null means the id is no check box, and SettingsProc then
// tries the buttons.
std::int32_t* SettingOf(PresetterSettings& s, int id) {
  switch (id) {
    case kNsAutoName: return &s.autoGenerateName;
    case kNsDateEditable: return &s.dateEditable;
    case kNsTimeEditable: return &s.timeEditable;
    case kNsOperatorEditable: return &s.operatorEditable;
    default: return nullptr;
  }
}

// Works on a copy of the settings that OK writes back, so Cancel just closes the dialog.
std::intptr_t SettingsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    PlaceSettings(dialog);
    // Must precede ShowSettings, which reads the copy.
    State().settingsEdit = QNPS_Settings();
    ShowSettings(dialog, true);
    return 1;
  }
  if (message == plat::kWmDestroy) {
    App_RememberPlacement(dialog, State().settingsPlacement);
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  PresetterSettings& s = State().settingsEdit;
  const int id = plat::LoWord(wParam);
  if (std::int32_t* flag = SettingOf(s, id)) {
    *flag = *flag == 1 ? 0 : 1;
    // The name is left out because typed text is not in the copy until OK; writing the copy's name
    // back would wipe it.
    ShowSettings(dialog, false);
  } else if (id == kNsResetDefaults) {
    // Changes the copy alone, so Cancel after a reset still keeps the former settings. Here the
    // name is shown too, replacing any typed text.
    s.autoGenerateName = 1;
    s.baseToolsetName = "TS";
    s.dateEditable = s.timeEditable = s.operatorEditable = 0;
    ShowSettings(dialog, true);
  } else if (id == plat::kIdOk) {
    std::string name = QNPS_FieldText(plat::GetDlgItemText(dialog, kNsBaseName));
    NXR_RemoveLeadingAndTrailingWhiteSpacesFromString(name.data());
    // The trimming works on the characters in place and cannot change the string's own size. " TS
    // " has 4 characters; after trimming the text ends at 2, and the size is cut to match.
    name.resize(std::char_traits<char>::length(name.c_str()));
    s.baseToolsetName = name;
    // Replaces the settings in memory; the New Toolset dialog reads them again as soon as this one
    // closes.
    QNPS_Settings() = s;
    plat::EndDialog(dialog, 1);
  } else if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, 0);
  } else if (id == kNtHelp) {
    App_ShowHelp(dialog, 0, 0);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

// Puts the chosen thickness into the box and locks it, or unlocks the box for the last row, where
// the operator types the value. An index outside the list, such as the negative one for no
// selection, changes nothing.
void QNPS_ApplyThicknessChoice(plat::Window* dialog, int index) {
  if (index < 0 || index > kOtherThickness) return;
  if (index == kOtherThickness) {
    // The text is left as it was, so typing starts from the thickness shown last.
    Enable(dialog, kNtThickness, true);
    return;
  }
  const float metres = kThicknesses[static_cast<std::size_t>(index)].metres;
  // OK reads this text back and divides by the same factor, so the stored thickness has the four
  // decimals shown here.
  plat::SetDlgItemText(dialog, kNtThickness, plat::FormatC("%.4f", static_cast<double>(metres * LinearFactor())));
  Enable(dialog, kNtThickness, false);
}

// Returns 1 when the toolset was accepted and 0 when cancelled. In both cases the opening has
// already reset the current toolset.
int QNPS_ShowNewToolsetDialog(plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kNewToolsetDialog, owner, &NewToolsetProc, 0));
}

// Returns 1 for OK and 0 for Cancel. The New Toolset dialog ignores the answer and shows its
// proposals again either way.
int QNPS_ShowNewToolsetSettingsDialog(plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kNewToolsetSettingsDialog, owner, &SettingsProc, 0));
}

}  // namespace app
