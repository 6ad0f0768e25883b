// The Statistics & Data Groups settings dialog: template beside the procedure.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/msgbox.h"
#include "common/strings.h"
#include "display/display.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/statistics.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// The number of radio buttons in each group. Both groups use consecutive ids from kStTest and
// kStStatistic, and the loops, the range tests in StatisticsProc and the label arrays depend on
// these counts.
constexpr int kOperations = 7, kStatistics = 9;
// Counted in bytes of the path string, not in characters.
constexpr size_t kPathBytes = 1023;

// The dialog's working copy: what it edits through its own buttons.
struct Work {
  // The first two are zero-based positions in the label lists of the template function: operation
  // 0 is the test, 2 the COM port, 3 saving to a file, 6 the Excel settings. A fileNameMode of 1
  // takes the file name from a string variable; other values mean a fixed name.
  int operation = 0, statistic = 1, fileNameMode = 0;
  OutputTriggerSettings outputs;
  StatisticsDdeSettings dde;
};
StepDialogMemory gMemory;
// Holds the radio choices and what the two nested dialogs edit. The plain fields stay in their
// controls until Store reads them, so closing without Store leaves the step as it was.
Work gWork;

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(d, id), on);
}

// Brings the controls in line with gWork.operation and gWork.fileNameMode, so it must run after
// each change to either. The statistic buttons get only their enabling here; Open sets their
// marks.
void ShowEnabling(plat::Window* d) {
  const int op = gWork.operation;
  for (int i = 0; i < kOperations; ++i) Check(d, kStTest + i, i == op);
  // Clearing all data groups needs no group number.
  Enable(d, {kStGroupLabel, kStGroup, kStGroupSpin}, op != 4);
  for (int i = 0; i < kStatistics; ++i) Enable(d, {kStStatistic + i}, op == 0);
  Enable(d, {kStMinimumLabel, kStMinimum, kStMaximumLabel, kStMaximum, kStNominalLabel, kStNominal, kStOutput}, op == 0);
  Enable(d, {kStComList, kStLineEnds}, op == 2);
  Enable(d, {kStPathLabel, kStBrowse, kStPath, kStPredefinedName, kStVariableName}, op == 3);
  // The variable number matters only when saving to a file whose name comes from a variable, so
  // both conditions must hold.
  Enable(d, {kStVariableLabel, kStVariable, kStVariableSpin}, op == 3 && gWork.fileNameMode == 1);
  Enable(d, {kStDdeSettings}, op == 6);
  Check(d, kStPredefinedName, gWork.fileNameMode != 1);
  Check(d, kStVariableName, gWork.fileNameMode == 1);
  // With a name from a variable, the path field holds just the folder.
  plat::SetDlgItemText(d, kStPathLabel, gWork.fileNameMode == 1 ? "Directory Path:" : "File path:");
}

// Loads the current step into gWork and the controls. ShowEnabling comes last because it reads
// gWork.
void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  const StepStatisticsSettings& s = step.settings.statistics;
  // The values follow the member order of Work, so reordering its members would silently mix them
  // up. Despite its name, statisticsTestEnabled carries the index of the chosen statistic, and
  // useStringVariable the file name mode.
  gWork = Work{s.statisticsOperationSelector, s.statisticsTestEnabled, s.useStringVariable, Statistics_Outputs(step),
               Statistics_Dde(s)};
  plat::SetDlgItemInt(d, kStVariable, s.stringVariableNumber, true);
  plat::SetDlgItemInt(d, kStGroup, Statistics_GroupNumber(s), true);
  plat::SetDlgItemText(d, kStMinimum, s.statisticsTestMinimum);
  plat::SetDlgItemText(d, kStMaximum, s.statisticsTestMaximum);
  plat::SetDlgItemText(d, kStNominal, s.statisticsTestNominal);
  for (int i = 0; i < kStatistics; ++i) Check(d, kStStatistic + i, i == gWork.statistic);
  // Adds the ports in ascending order, so a row index is the port number less one.
  for (int port = 1; port <= 8; ++port) {
    const std::string name = "COM" + std::to_string(port);
    plat::SendDlgItemMessage(d, kStComList, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(name.c_str()));
  }
  const int port = step.settings.comPort.comPortNumber;
  // COM3 selects row 2; Store adds the 1 back.
  plat::SendDlgItemMessage(d, kStComList, plat::kLbSetCurSel, static_cast<plat::WParam>(port - 1), 0);
  Check(d, kStLineEnds, s.sendLineFeedAndCarriageReturnAfter == 1);
  plat::SetDlgItemText(d, kStPath, s.text);
  ShowEnabling(d);
}

void Browse(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  record.title = "File name";
  // The folder must exist but the file need not, since the step may be about to create it.
  record.flags = plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  const std::string current = plat::GetDlgItemText(d, kStPath);
  const size_t slash = current.find_last_of('/');
  // Starts in the folder of the path now in the field: /data/run.txt starts in /data. Without a
  // slash the starting folder is left unset.
  if (slash != std::string::npos) record.initialDir = current.substr(0, slash);
  if (!plat::GetOpenFileName(record)) return;
  std::string chosen = record.fileName;
  // A name from a string variable needs the folder only.
  if (gWork.fileNameMode == 1) {
    const size_t last = chosen.find_last_of('/');
    // Keeps the slash at the end, so /data/run.txt becomes /data/, the form Store also gives a
    // typed folder. A name without a slash leaves nothing.
    chosen = last == std::string::npos ? std::string() : chosen.substr(0, last + 1);
  }
  plat::SetDlgItemText(d, kStPath, chosen);
}

// Returns the text rather than a number, so the step keeps the digits as typed. A blank field
// becomes 0.000.
std::string Tolerance(plat::Window* d, int id) {
  std::string text = plat::GetDlgItemText(d, id);
  String_Trim(text);
  return text.empty() ? "0.000" : text;
}

// Always returns false, so a check in Store can report and leave in one statement; Store's int
// result turns it into 0.
bool Refuse(plat::Window* d, const char* text) {
  App_MessageBox(d, text, "ERROR!", plat::kMbOk);
  return false;
}

// Checks the port, group, tolerances and variable number before touching the step, so a refusal
// there changes nothing. These checks run whatever the operation, on disabled fields too. Returns
// 1 once everything is stored and 0 after a refusal.
int Store(plat::Window* d) {
  const auto port = static_cast<int>(plat::SendDlgItemMessage(d, kStComList, plat::kLbGetCurSel, 0, 0));
  // The list reports a negative index when no row is selected; rows 0 to 7 stand for COM1 to COM8.
  if (port < 0 || port > 7) return Refuse(d, "Invalid COM port selection.");
  bool number = false;
  const int group = plat::GetDlgItemInt(d, kStGroup, &number, true);
  if (!number || group <= 0) return Refuse(d, "Invalid data group number.");
  const std::string minimum = Tolerance(d, kStMinimum), maximum = Tolerance(d, kStMaximum);
  const std::string nominal = Tolerance(d, kStNominal);
  // The converted numbers serve the comparisons only; the strings are what gets stored.
  const double low = std::atof(minimum.c_str()), high = std::atof(maximum.c_str()), mid = std::atof(nominal.c_str());
  if (low > high) return Refuse(d, "Invalid data: the minimum tolerance cannot be greater than the maximum tolerance.");
  // The limits themselves are allowed: with 1 and 5, a nominal value of 1, 3 or 5 passes and 6 is
  // refused. Since blank fields count as 0, limits of 1 and 5 with a blank nominal value are
  // refused too.
  if (mid < low || mid > high) return Refuse(d, "Invalid nominal tolerance value.");
  const int variable = plat::GetDlgItemInt(d, kStVariable, &number, true);
  // The upper limit of 20 is also the one StatisticsProc gives the spin control, so the two must
  // change together.
  if (!number || variable < 1 || variable > 20) return Refuse(d, "Invalid String Variable number");

  ProgTbxStepRecord& step = GeneralSteps_CurrentStep();
  StepStatisticsSettings& s = step.settings.statistics;
  s.sendLineFeedAndCarriageReturnAfter = plat::IsDlgButtonChecked(d, kStLineEnds) == plat::kBstChecked ? 1 : 0;
  Statistics_SetGroupNumber(s, group);
  s.statisticsTestMinimum = minimum, s.statisticsTestMaximum = maximum, s.statisticsTestNominal = nominal;
  s.statisticsOperationSelector = gWork.operation;
  s.statisticsTestEnabled = gWork.statistic;
  // Takes the whole step, not just s, because part of the outputs lies outside the statistics
  // settings.
  Statistics_WriteOutputs(gWork.outputs, step);
  // Turns the row index back into a port number: row 2 is COM3.
  step.settings.comPort.comPortNumber = port + 1;
  s.useStringVariable = gWork.fileNameMode;
  s.stringVariableNumber = variable;
  std::string path = plat::GetDlgItemText(d, kStPath);
  if (path.size() > kPathBytes) path.resize(kPathBytes);
  String_Trim(path);
  if (gWork.operation == 3) {
    // Ends a folder with a slash, so a file name can follow directly: /data becomes /data/. An
    // empty folder stays empty, and a path already at kPathBytes gets no slash, which keeps it
    // within the limit.
    if (gWork.fileNameMode == 1 && !path.empty() && path.size() < kPathBytes && path.back() != '/') path += '/';
    // Only a fixed name must be filled in; with a string variable the folder may be blank.
    if (gWork.fileNameMode != 1 && path.empty()) {
      s.text = path;
      return Refuse(d, "You must specify a path to save the file.");
    }
  }
  s.text = path;
  Statistics_WriteDde(gWork.dde, s);
  return 1;
}

// Moves the number in an edit field by one and keeps it from 1 to most.
void Spin(plat::Window* d, int edit, bool up, int most) {
  // Clamping before the step keeps the addition from overflowing, which is why the bound is
  // INT_MAX - 1 when most is INT_MAX. One place beyond each end is let through: with most at 20, a
  // typed 50 becomes 21, so a step down shows 20, and a typed 0 steps up to 1.
  const int v = std::clamp(plat::GetDlgItemInt(d, edit, nullptr, true), 0, most == INT_MAX ? INT_MAX - 1 : most + 1);
  plat::SetDlgItemInt(d, edit, std::clamp(v + (up ? 1 : -1), 1, most), true);
  plat::SetFocus(plat::GetDlgItem(d, edit));
}

// Returns 1 for handled messages and 0 otherwise. Commands are tested against the two radio id
// ranges first, then against single controls, and the rest go to the shared closing code.
std::intptr_t StatisticsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      // Runs however the dialog was closed, by OK or by Cancel.
      Display_RefreshImage();
      return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header || header->code != plat::kUdnDeltaPos) return 0;
      const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0;
      // A group number has no upper limit but that of int.
      if (header->idFrom == kStGroupSpin) Spin(d, kStGroup, up, INT_MAX);
      else if (header->idFrom == kStVariableSpin) Spin(d, kStVariable, up, 20);
      else return 0;
      // Nonzero stops the up-down control from moving its own position; Spin has already written
      // the new number.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id >= kStTest && id < kStTest + kOperations) {
    // The distance from the first id is the operation number: kStTest + 3 selects saving to a
    // file.
    gWork.operation = id - kStTest;
    ShowEnabling(d);
    return 1;
  }
  if (id >= kStStatistic && id < kStStatistic + kStatistics) {
    // No other control depends on the statistic, so ShowEnabling is not needed here.
    gWork.statistic = id - kStStatistic;
    return 1;
  }
  switch (id) {
    case kStPredefinedName:
    case kStVariableName:
      gWork.fileNameMode = id == kStVariableName ? 1 : 0;
      ShowEnabling(d);
      return 1;
    case kStBrowse: Browse(d); return 1;
    // The result can be ignored, because gWork.dde changes only after OK in the nested dialog.
    // Even then it reaches the step only through Store.
    case kStDdeSettings: ProgTbxStep_EditDdeSettings(d, &gWork.dde); return 1;
    case kStOutput: ProgTbxStep_EditOutputs(d, gWork.outputs); return 1;
    // The OK and Cancel buttons, with their All forms, end up here. Store is passed along as the
    // function that checks the fields and writes them to the step.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, &Store);
  }
}

}  // namespace

void GeneralSteps_RegisterStatisticsTemplates() {
  using namespace plat;
  // The order is fixed by the operation numbers that ShowEnabling and Store test and that the step
  // record keeps, so a new label belongs at the end.
  const char* operations[kOperations] = {"Test:", "Clear", "Send Data to COM Port:",
                                         "Save contents of Data Group to file", "Clear All Data Groups",
                                         "Duplicate Most Recent Line", "Modify DDE to Excel Settings"};
  // The position in this list is what the step stores as its statistic, so reordering would change
  // the meaning of saved steps.
  const char* statistics[kStatistics] = {"Number of values", "Minimum", "Maximum", "Average", "Median",
                                         "Num. Pass", "Num. Fail", "Maximum minus minimum",
                                         "Range of last two values"};
  std::vector<DialogItem> items = {
      LeftText(kStGroupLabel, "Data Group #:", 10, 10, 55, 10), EditBox(kStGroup, "", 68, 8, 30, 12, kEsNumber),
      UpDown(kStGroupSpin, 98, 8, 10, 12)};
  // kWsGroup on the first button starts a new radio group, and the next control with that style
  // ends it. Operations, statistics and the file name choice thus stay three separate selections.
  // Buttons are 13 units apart here, so operation 3 sits at 28 + 39 = 67.
  for (int i = 0; i < kOperations; ++i)
    items.push_back(RadioButton(kStTest + i, operations[i], 10, 28 + i * 13, 150, 10, i == 0 ? kWsGroup : 0));
  for (int i = 0; i < kStatistics; ++i)
    items.push_back(RadioButton(kStStatistic + i, statistics[i], 170, 28 + i * 12, 120, 10, i == 0 ? kWsGroup : 0));
  for (DialogItem item :
       {LeftText(kStMinimumLabel, "Minimum value:", 300, 28, 60, 10), EditBox(kStMinimum, "", 362, 26, 50, 12),
        LeftText(kStMaximumLabel, "Maximum value:", 300, 44, 60, 10), EditBox(kStMaximum, "", 362, 42, 50, 12),
        LeftText(kStNominalLabel, "Nominal value:", 300, 60, 60, 10), EditBox(kStNominal, "", 362, 58, 50, 12),
        PushButton(kStOutput, "Output settings", 300, 78, 112, 14),
        ListBox(kStComList, 10, 140, 60, 40, kWsVScroll | kWsBorder),
        CheckBox(kStLineEnds, "Send <LF><CR> after each value", 76, 140, 140, 10),
        RadioButton(kStPredefinedName, "Use pre-defined file name", 10, 188, 120, 10, kWsGroup),
        RadioButton(kStVariableName, "Use String Variable", 135, 188, 90, 10),
        LeftText(kStVariableLabel, "String Variable #", 230, 188, 65, 10),
        EditBox(kStVariable, "", 296, 186, 30, 12, kEsNumber), UpDown(kStVariableSpin, 326, 186, 10, 12),
        LeftText(kStPathLabel, "File path:", 10, 204, 60, 10), EditBox(kStPath, "", 72, 202, 280, 12),
        PushButton(kStBrowse, "Browse", 358, 201, 54, 14), PushButton(kStDdeSettings, "Settings", 358, 140, 54, 14),
        DefaultButton(kIdOk, "OK", 10, 226, 60, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 78, 226, 60, 14),
        PushButton(kIdCancel, "Cancel", 146, 226, 60, 14), PushButton(kStepCancelAll, "Cancel All", 214, 226, 60, 14)})
    items.push_back(item);
  RegisterDialogTemplate(kStatisticsDialog,
                         ModalDialogTemplate("Statistics & Data Groups Settings", 420, 248, std::move(items)));
}

// Takes no step argument: Open and Store both fetch it through GeneralSteps_CurrentStep, so the
// right step must be current before the call and stay so until the dialog closes.
int ProgTbxStep_ShowStatisticsSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kStatisticsDialog, owner, &StatisticsProc));
}

}  // namespace app
