// The Datums step's settings dialog, with its template: the datum file
// operations or the datum management, the file's count as it is typed, and
// the two stage values in the current length unit (a unit switch while the
// dialog is open shows them in the new one). The operation, the group and
// the centre choice are the dialog's own until OK.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "generalsteps/current_step.h"
#include "generalsteps/datums_file.h"
#include "generalsteps/datums_step.h"
#include "generalsteps/flow_dialogs.h"
#include "generalsteps/ids_stage.h"
#include "generalsteps/register.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "motion/motion_control.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Runs the modal settings dialog of one Datums step. Open copies the step's settings into the
// fields and into gState, DatumsProc turns clicks, typing and up-down arrows into changes of
// gState and of what is enabled, and Store writes everything back when the dialog is confirmed.
// Radio choices live in gState, while numbers, path, check boxes and stage values live in the
// controls and are read from there by Store. Stage values are kept in the settings without the
// length unit's factor and multiplied by it for display. The template has to be registered before
// the dialog is shown.
constexpr int kMaxDatumNumber = 500;
constexpr size_t kPathLimit = 2047;
// Indexed by operation to find its radio button; DatumsProc goes the other way with id -
// kDtmClear. The three control ids must therefore stay consecutive and in this order.
constexpr int kOperationRadios[] = {kDtmClear, kDtmAccumulate, kDtmStepThrough};

struct DatumsDialogState {
  // Set by Open and cleared on destroy; null tells the unit rescale that there is nothing to
  // update.
  plat::Window* dialog = nullptr;  // while open
  int operation = 0;
  // 1 selects the file operations, 0 the datum management.
  int fileGroup = 1;
  // 1 centres the datum at the FOV zero offsets, 0 at the centre of the field of view.
  int centreAt = 0;
  int lastFileDatum = 1, lastManagementDatum = 1;  // what the up-downs put back in an empty field
};

StepDialogMemory gMemory;
// A single state for the whole program, so one Datums dialog can be open at a time.
DatumsDialogState gState;
// Where "Browse" starts, and the filter it offers first: kept from one
// choice to the next while the program runs.
std::string gBrowseFolder;
int gBrowseFilterIndex = 1;

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

std::string Trimmed(plat::Window* d, int field) {
  std::string text = plat::GetDlgItemText(d, field);
  String_Trim(text);
  return text;
}

void ShowCount(plat::Window* d) {
  std::int64_t count = 0;
  const std::string path = plat::GetDlgItemText(d, kDtmFile);
  const bool read = plat::FileExists(plat::NativePath(path)) && DatumsFile_ReadCount(path, &count);
  plat::SetDlgItemText(d, kDtmCount, read ? std::to_string(count) : "- - -");
}

// Order matters: the two loops switch whole id ranges, then the file group is narrowed by
// operation. With management selected the early return leaves every file item disabled. Clearing
// needs no datum number, and the count matters just for stepping through, so "Accumulate" enables
// the number but greys the count.
void ShowEnabling(plat::Window* d) {
  const bool file = gState.fileGroup == 1;
  for (int id = kDtmFileGroupFirst; id <= kDtmFileGroupLast; ++id) ProgTbxStep_EnableItem(d, id, file);
  for (int id = kDtmManagementFirst; id <= kDtmManagementLast; ++id) ProgTbxStep_EnableItem(d, id, !file);
  if (!file) return;
  const bool numbered = gState.operation != kDatumsClearFile;
  FlowDialog_Enable(d, {kDtmFileDatumLabel, kDtmFileDatum, kDtmFileDatumSpin}, numbered);
  FlowDialog_Enable(d, {kDtmCountLabel, kDtmCount}, gState.operation == kDatumsStepThrough);
}

void ShowUnitLabels(plat::Window* d) {
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  plat::SetDlgItemText(d, kDtmAxis1Unit, unit);
  plat::SetDlgItemText(d, kDtmAxis2Unit, unit);
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  const StepDatumsSettings& s = GeneralSteps_CurrentStep().settings.datums;
  gState.dialog = d;
  // The clamp keeps the value a valid index into kOperationRadios below, whatever the settings
  // hold.
  gState.operation = std::clamp(DatumsStep_FileOperation(s), kDatumsClearFile, kDatumsStepThrough);
  gState.fileGroup = DatumsStep_FileOperationsSelected(s) ? 1 : 0;
  gState.centreAt = DatumsStep_CentreDatumAt(s) == 1 ? 1 : 0;
  gState.lastFileDatum = DatumsStep_FileDatumNumber(s);
  gState.lastManagementDatum = DatumsStep_ManagementDatumNumber(s);
  plat::SetDlgItemInt(d, kDtmFileDatum, gState.lastFileDatum, true);
  plat::SetDlgItemInt(d, kDtmManagementDatum, gState.lastManagementDatum, true);
  plat::SetDlgItemText(d, kDtmFile, s.datumsFile);
  plat::CheckRadioButton(d, kDtmClear, kDtmStepThrough, kOperationRadios[gState.operation]);
  plat::CheckRadioButton(d, kDtmFileOperations, kDtmManagement, gState.fileGroup ? kDtmFileOperations : kDtmManagement);
  plat::CheckRadioButton(d, kDtmCentreOfFov, kDtmFovZeroOffsets, gState.centreAt ? kDtmFovZeroOffsets : kDtmCentreOfFov);
  const int checks[2] = {kDtmAxis1, kDtmAxis2}, values[2] = {kDtmAxis1Value, kDtmAxis2Value};
  const float f = LinearFactor();
  for (int a = 0; a < 2; ++a) {
    plat::SetDlgItemText(d, checks[a], plat::FormatC("  %c:", MotionControl_GetAxisName(a)));
    FlowDialog_Check(d, checks[a], s.entryNumber[static_cast<size_t>(a)] == 1);
    // Stored value times unit factor: with a factor of 1000, a stored 0.0125 is shown as 12.5.
    // Store divides by the same factor.
    const float shown = static_cast<float>(s.entryValue[static_cast<size_t>(a)]) * f;
    plat::SetDlgItemText(d, values[a], MotionControl_FormatAxisValue(MotionControl_IsRotaryAxis(a), shown));
  }
  ShowUnitLabels(d);
  ShowCount(d);
  ShowEnabling(d);
}

// An up-down on a datum number: one step within 1-500; an empty field gets
// back the last number it showed.
void StepDatum(plat::Window* d, int field, int step, int* last) {
  // On an empty field the arrow restores without stepping: if the last number was 7, the first
  // click shows 7 and the next one up shows 8.
  if (Trimmed(d, field).empty()) {
    plat::SetDlgItemInt(d, field, *last, true);
  } else {
    FlowDialog_StepField(d, field, step, 1, kMaxDatumNumber);
    *last = FlowDialog_Number(d, field);
  }
  // A dialog procedure's return value only says that the message was handled; the answer to the
  // notification goes through this slot. Non-zero stops the up-down from moving its own position,
  // since the number is kept in the edit field.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
}

// A dot before the last slash belongs to a folder name, so "/data.v2/points" counts as having no
// extension. The comparison ignores case, and the cast to unsigned char is needed because toupper
// is undefined for negative values.
bool HasDtmExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == "DTM";
}

void Browse(plat::Window* d) {
  if (gBrowseFolder.empty()) gBrowseFolder = App_Folders().programs;
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "Datums files (*.DTM)|*.dtm|All files (*.*)|*.*|";
  record.filterIndex = gBrowseFilterIndex;
  record.initialDir = gBrowseFolder;
  record.title = "Open a datums file";
  // The file need not exist: accumulating creates it.
  record.flags = plat::kOfnExplorer | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  // Cancelling leaves the path field and the remembered filter as they were.
  if (!plat::GetOpenFileName(record)) return;
  gBrowseFilterIndex = record.filterIndex;
  std::string path = record.fileName;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) gBrowseFolder = path.substr(0, slash);
  // A name typed without the extension gets it here: "points" becomes "points.DTM".
  if (!HasDtmExtension(path)) path += ".DTM";
  plat::SetDlgItemText(d, kDtmFile, path);
}

// Returns false so that Store can show the message and give its failure result, 0, in one
// statement.
bool RefuseDatumNumber(plat::Window* d) {
  App_MessageBox(d, "Invalid datum number.", "ERROR!", plat::kMbOk);
  return false;
}

// OK: the file half is stored once its datum number passed, before the
// management number is checked.
int Store(plat::Window* d) {
  StepDatumsSettings& s = GeneralSteps_CurrentStep().settings.datums;
  const int fileDatum = FlowDialog_Number(d, kDtmFileDatum);
  // Both datum numbers are checked whichever group is selected, so an invalid number in the
  // disabled group also refuses OK.
  if (fileDatum < 1 || fileDatum > kMaxDatumNumber) return RefuseDatumNumber(d);
  s.datumsDatumNumber = fileDatum;
  std::string path = plat::GetDlgItemText(d, kDtmFile);
  // An overlong path is cut to the limit without a message.
  if (path.size() > kPathLimit) path.resize(kPathLimit);
  s.datumsFile = path;
  s.datumsSourceSelector = gState.operation;
  s.datumsSetting2 = gState.fileGroup;
  s.datumsSetting3 = gState.centreAt;
  const int managementDatum = FlowDialog_Number(d, kDtmManagementDatum);
  if (managementDatum < 1 || managementDatum > kMaxDatumNumber) return RefuseDatumNumber(d);
  s.datumsSetting1 = managementDatum;
  const int checks[2] = {kDtmAxis1, kDtmAxis2}, values[2] = {kDtmAxis1Value, kDtmAxis2Value};
  const float f = LinearFactor();
  for (int a = 0; a < 2; ++a) {
    s.entryNumber[static_cast<size_t>(a)] = FlowDialog_IsChecked(d, checks[a]) ? 1 : 0;
    const double typed = plat::AtofC(Trimmed(d, values[a]).c_str());
    // Undoes the display factor, 12.5 / 1000 giving 0.0125, and skips the division for a zero
    // factor. The value comes from the field's text, so digits the display rounded away are not
    // kept, even if the user changed nothing.
    s.entryValue[static_cast<size_t>(a)] = f != 0.0f ? typed / f : typed;
  }
  return 1;
}

std::intptr_t DatumsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      gState.dialog = nullptr;
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmNotify: {
      int spin = 0, step = 0;
      if (!FlowDialog_SpinArrow(lParam, &spin, &step)) return 0;
      if (spin == kDtmFileDatumSpin) StepDatum(d, kDtmFileDatum, step, &gState.lastFileDatum);
      else if (spin == kDtmManagementDatumSpin) StepDatum(d, kDtmManagementDatum, step, &gState.lastManagementDatum);
      else return 0;
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kDtmFile:
      // An edit control also sends other notifications under this id, such as focus changes;
      // reacting to text changes alone avoids rereading the file for those.
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      ShowCount(d);
      return 1;
    case kDtmBrowse: Browse(d); return 1;
    case kDtmClear:
    case kDtmAccumulate:
    case kDtmStepThrough:
      // Gives 0, 1 or 2 from the consecutive radio ids, matching the order of kOperationRadios.
      gState.operation = id - kDtmClear;
      plat::CheckRadioButton(d, kDtmClear, kDtmStepThrough, id);
      ShowEnabling(d);
      return 1;
    case kDtmFileOperations:
    case kDtmManagement:
      gState.fileGroup = id == kDtmFileOperations ? 1 : 0;
      plat::CheckRadioButton(d, kDtmFileOperations, kDtmManagement, id);
      ShowEnabling(d);
      return 1;
    case kDtmCentreOfFov:
    case kDtmFovZeroOffsets:
      gState.centreAt = id == kDtmFovZeroOffsets ? 1 : 0;
      plat::CheckRadioButton(d, kDtmCentreOfFov, kDtmFovZeroOffsets, id);
      return 1;
    // OK, Cancel and their "All" variants end up here, along with any id not handled above; Store
    // is handed over as the function that saves the fields.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, &Store);
  }
}

// A unit switch reaches the open dialog once the status lines are posted.
void RefreshForUnits(plat::Window*, float linearRatio, float) { ProgTbxStep_RescaleDatumsDialogUnits(linearRatio); }

// Registered by address, hence a namespace constant that outlives every dialog.
const UnitsListener kUnitsListener{nullptr, RefreshForUnits};

}  // namespace

void ProgTbxStep_RegisterDatumsUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

// Works from the field text, not the stored settings, so values typed but not yet confirmed
// survive a unit switch. The ratio is new factor over old: going from a factor of 1000 to 1 passes
// 0.001 and turns 12.5 into 0.0125. Call it once per switch, after the new unit is current,
// because the labels are read from the current unit and a second call would scale again.
void ProgTbxStep_RescaleDatumsDialogUnits(float ratio) {
  plat::Window* d = gState.dialog;
  if (d == nullptr) return;
  const int decimals = MotionControl_GetLinearDecimals();
  for (int field : {kDtmAxis1Value, kDtmAxis2Value}) {
    const float value = static_cast<float>(plat::AtofC(Trimmed(d, field).c_str())) * ratio;
    plat::SetDlgItemText(d, field, Units_FormatValue(d, App_CurrentImage(), decimals, kKindLength, value));
  }
  ShowUnitLabels(d);
}

// The axis captions and empty unit texts are placeholders that Open replaces with the real axis
// names and the current unit.
void GeneralSteps_RegisterDatumsTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kDatumsDialog,
      ModalDialogTemplate(
          "Datums - Settings", 290, 258,
          {RadioButton(kDtmFileOperations, "Datum File Operations", 8, 6, 120, 10, kWsGroup),
           LeftText(kDtmFileLabel, "Datums file:", 18, 22, 46, 10), EditBox(kDtmFile, "", 66, 20, 164, 12),
           PushButton(kDtmBrowse, "Browse", 234, 19, 46, 14),
           RadioButton(kDtmClear, "Clear file", 18, 40, 90, 10, kWsGroup),
           RadioButton(kDtmAccumulate, "Accumulate to file", 18, 53, 90, 10),
           RadioButton(kDtmStepThrough, "Step through file values", 18, 66, 100, 10),
           LeftText(kDtmCountLabel, "Number of values:", 130, 67, 66, 10),
           EditBox(kDtmCount, "", 198, 65, 40, 12, kEsReadOnly),
           LeftText(kDtmFileDatumLabel, "Datum #:", 130, 42, 36, 10), EditBox(kDtmFileDatum, "", 168, 40, 34, 12),
           UpDown(kDtmFileDatumSpin, 202, 40, 10, 12),
           RadioButton(kDtmManagement, "Datum Management", 8, 90, 120, 10),
           GroupBox(kDtmManagementBox, "Set Datum at User-Specified Stage Position", 18, 104, 262, 124),
           LeftText(kDtmManagementDatumLabel, "Datum #:", 28, 120, 36, 10),
           EditBox(kDtmManagementDatum, "", 66, 118, 34, 12), UpDown(kDtmManagementDatumSpin, 100, 118, 10, 12),
           CheckBox(kDtmAxis1, "  X:", 28, 140, 34, 10), EditBox(kDtmAxis1Value, "", 66, 138, 70, 12),
           LeftText(kDtmAxis1Unit, "", 140, 140, 60, 10), CheckBox(kDtmAxis2, "  Y:", 28, 158, 34, 10),
           EditBox(kDtmAxis2Value, "", 66, 156, 70, 12), LeftText(kDtmAxis2Unit, "", 140, 158, 60, 10),
           LeftText(kDtmCentreLabel, "Center datum at:", 28, 180, 70, 10),
           RadioButton(kDtmCentreOfFov, "Center of FOV", 100, 180, 80, 10, kWsGroup),
           RadioButton(kDtmFovZeroOffsets, "FOV Zero Offsets", 100, 194, 80, 10),
           DefaultButton(kIdOk, "OK", 8, 236, 60, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 76, 236, 60, 14),
           PushButton(kIdCancel, "Cancel", 144, 236, 60, 14),
           PushButton(kStepCancelAll, "Cancel All", 212, 236, 68, 14)}));
}

// Blocks until the dialog closes and returns its end code. The dialog edits whatever
// GeneralSteps_CurrentStep gives, so the step must be made current beforehand.
int ProgTbxStep_ShowDatumsSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kDatumsDialog, owner, &DatumsProc));
}

}  // namespace app
