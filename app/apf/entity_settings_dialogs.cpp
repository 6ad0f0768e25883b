// The entity setup's smaller dialogs: "Setup the Entity Parameters" (the
// setup while the tolerances came from the tolerance drawings), "Setup
// Entities: General Settings" and "Setup Entities: Output Settings". Each
// works on copies that reach the entity data or the settings only at OK.
#include <algorithm>
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/eba_file.h"
#include "apf/entity_data.h"
#include "apf/entity_setup.h"
#include "apf/ids.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/settings.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Runs three modal dialogs whose file-level state survives from one opening to the next. Each
// procedure loads its working copy at WM_INITDIALOG from the entity data or the settings getters,
// lets commands and spin notifications change the copy or the boxes, and writes back on OK before
// ending with 1; Cancel ends with 0. Placement is saved at WM_DESTROY and used at the next
// opening. The first dialog's OK also writes the entity file, and its menu opens the output dialog
// on top of it. The templates registered at the end carry the ids the procedures switch on.
constexpr int kHelpTopic = 0;
// Snap radius in pixels: OK and the spinner both clamp to 1..25, and Reset puts 5 into the box.
constexpr int kLeastRadius = 1, kMostRadius = 25, kDefaultRadius = 5;

void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
void Check(Window* dialog, int id, bool on) { plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : 0); }
std::string Text(Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
// Typed numbers are read in the C locale, whatever the user's locale; text
// that is no number reads as 0.
double Number(const std::string& text) {
  const double v = plat::AtofC(text.c_str());
  // NaN and infinity must be caught before the clamp, since clamping a NaN gives NaN. The limit of
  // 1e9 keeps the later casts to int in range: "1e300" becomes 1000000000.
  return std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0;
}
// Only the sign of the delta counts, so a faster repeat still moves by one: a delta of -5 gives
// +1, a delta of 5 gives -1.
int StepOf(LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1 ? 1 : -1; }
bool IsSpin(LParam lParam, int id) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header != nullptr && header->code == plat::kUdnDeltaPos && static_cast<int>(header->idFrom) == id;
}
// A dialog procedure's return value only says that the message was handled; what the up-down
// control gets back has to be put into the message result. Non-zero there refuses the control's
// own position change, so the text in the box stays the only value. The caller must still return 1
// afterwards.
void SpinHandled(Window* dialog) { plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1); }

void StopLive() {
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
}

bool AskCancel(Window* dialog) {
  // True means the dialog may close; No is the one answer that keeps it open.
  return App_MessageBox(dialog,
                        "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want "
                        "to cancel?",
                        "Confirm", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdNo;
}

// ---- "Setup the Entity Parameters" ------------------------------------------------------

struct ReadIn {
  // Holds the percentage as typed, without limits; ReadInOk clamps it.
  float outOfSpec = 0;
  int hideNominal = 0;
  // 0 is the profile test, 1 presence, 2 tooth, the same codes as in the entity data and its
  // records.
  int test = 0;
  int analysis = 0;
  // Cancel closes without a question while this is 0.
  int changed = 0;
  // Writing text into an edit box by program also sends EN_CHANGE, so edits count only while this
  // is 1, from the end of ReadInInit to WM_DESTROY.
  int initialised = 0;
  WindowPlacement placement;
};
ReadIn gReadIn;

void ReadInTestRadios(Window* dialog, int test) {
  Check(dialog, kEsProfile, test == 0);
  Check(dialog, kEsPresence, test == 1);
  Check(dialog, kEsTooth, test == 2);
}

// The decimation box, at least 1.
float ReadInDecimation(Window* dialog) {
  // An empty box reads as 0 and so becomes 1, as does "0.4"; "2.5" stays 2.5.
  return static_cast<float>(std::max(1.0, Number(Text(dialog, kEsSectionDecimation))));
}

void ReadInInit(Window* dialog) {
  App_PlaceWindow(dialog, gReadIn.placement);
  StopLive();
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  const EntityPassFailData* data = APF_GetEntityData();
  // Without entity data the dialog still opens, showing 0 percent, the nominal not hidden, the
  // profile test and a decimation of 3.00.
  gReadIn.outOfSpec = data ? data->cadOutOfSpecPercent : 0.0f;
  gReadIn.hideNominal = data ? data->cadHideNominal : 0;
  gReadIn.test = data ? data->cadTest : 0;
  // This switch does not live in the entity data, so OK gives it back through its own setter even
  // when there is no data.
  gReadIn.analysis = APF_IsCrossSectionAnalysisEnabled();
  plat::SetDlgItemText(dialog, kEsOutOfSpec, plat::FormatC("%.3f", double(gReadIn.outOfSpec)));
  Check(dialog, kEsHideNominal, gReadIn.hideNominal == 1);
  ReadInTestRadios(dialog, gReadIn.test);
  plat::SetDlgItemText(dialog, kEsSectionDecimation,
                       plat::FormatC("%.2f", double(data ? data->controlSectionDecimation : 3.0f)));
  Check(dialog, kEsAnalysis, gReadIn.analysis == 1);
  // Set after the boxes are filled, so that filling them is not taken for typing.
  gReadIn.initialised = 1;
  gReadIn.changed = 0;
}

void ReadInOk(Window* dialog) {
  StopLive();
  EntityPassFailData* data = APF_GetEntityData();
  if (data != nullptr) {
    // The limit is applied here and not during typing, so the box is never rewritten under the
    // user's hands: 150 is stored as 100.
    data->cadOutOfSpecPercent = std::clamp(gReadIn.outOfSpec, 0.0f, 100.0f);
    data->controlSectionDecimation = ReadInDecimation(dialog);
    data->cadHideNominal = gReadIn.hideNominal;
    data->cadTest = gReadIn.test;
  }
  APF_SetCrossSectionAnalysisEnabled(gReadIn.analysis);
  // The test kind is kept twice: as `cadTest` in the data and, through this call, in the records
  // themselves.
  APF_SetTestKindForAllEntities(gReadIn.test);
  APF_ComputeMaximumTolerance();
  // The file is written after the data holds the accepted values. The local string keeps the
  // buffer behind `c_str()` alive during the call.
  const std::u16string path = APF_GetEntityFilePath();
  APF_WriteEbaFile(dialog, path.c_str());
  plat::EndDialog(dialog, 1);
}

bool ReadInCommand(Window* dialog, int id, unsigned code) {
  // EN_CHANGE is taken out before the ids are looked at. Only the percentage is copied while
  // typing; the decimation stays in its box until ReadInDecimation reads it.
  if (code == plat::kEnChange) {
    if (id == kEsOutOfSpec && gReadIn.initialised == 1) {
      gReadIn.outOfSpec = static_cast<float>(Number(Text(dialog, kEsOutOfSpec)));
      gReadIn.changed = 1;
    }
    return true;
  }
  switch (id) {
    case kEsHideNominal:
      // The copy is flipped, not read from the check box, so box and copy must start out equal;
      // ReadInInit sets the box from this copy for that reason.
      gReadIn.hideNominal = gReadIn.hideNominal ? 0 : 1;
      gReadIn.changed = 1;
      return true;
    case kEsAnalysis:
      gReadIn.analysis = gReadIn.analysis ? 0 : 1;
      gReadIn.changed = 1;
      return true;
    case kEsProfile:
    case kEsPresence:
    case kEsTooth:
      gReadIn.test = id == kEsProfile ? 0 : id == kEsPresence ? 1 : 2;
      ReadInTestRadios(dialog, gReadIn.test);
      return true;
    case kEsCreateSections:
      if (EntityPassFailData* data = APF_GetEntityData()) {
        // Stored at once and not only at OK, so that the data handed to the creation holds the
        // decimation on screen.
        data->controlSectionDecimation = ReadInDecimation(dialog);
        APF_CreateControlSectionsOverAllEntities(dialog, data);
      }
      return true;
    case kEsOutputCommand:
      CADAutoPassFail_SetupEntitiesOutputSettingsDialogBox(dialog);
      return true;
    case kEsrReset:
      return true;  // nothing to reset here
    case kEsrHelp:
      App_ShowHelp(dialog, kHelpTopic, 0);
      return true;
    case kEsrOk:
      ReadInOk(dialog);
      return true;
    case kEsrCancel:
      if (gReadIn.changed == 0 || AskCancel(dialog)) plat::EndDialog(dialog, 0);
      return true;
    default:
      return false;
  }
}

std::intptr_t ReadInProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ReadInInit(dialog);
      return 1;
    case plat::kWmCommand:
      return ReadInCommand(dialog, plat::LoWord(wParam), plat::HiWord(wParam)) ? 1 : 0;
    case plat::kWmNotify:
      if (!IsSpin(lParam, kEsSectionDecimationSpin)) return 0;
      {
        const double whole = std::trunc(Number(Text(dialog, kEsSectionDecimation)));
        // The fraction is dropped before stepping: "2.50" goes up to 3.00 and down to 1.00, and
        // 1.00 stays where it is on the way down.
        const double next = std::max(1.0, whole + StepOf(lParam));
        plat::SetDlgItemText(dialog, kEsSectionDecimation, plat::FormatC("%.2f", next));
      }
      SpinHandled(dialog);
      return 1;
    case plat::kWmDestroy:
      // WM_DESTROY comes after OK and Cancel alike, so the image refresh and the placement need no
      // code in either branch.
      Display_RefreshImage();
      gReadIn.initialised = 0;
      App_RememberPlacement(dialog, gReadIn.placement);
      return 0;
    default:
      return 0;
  }
}

// ---- "Setup Entities: General Settings" --------------------------------------------------

struct General {
  int analysis = 0;
  WindowPlacement placement;
};
General gGeneral;

std::intptr_t GeneralProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(dialog, gGeneral.placement);
      gGeneral.analysis = APF_IsCrossSectionAnalysisEnabled();
      // The radius has no field in `gGeneral`: the box text is the working value, which the
      // spinner and OK parse again.
      plat::SetDlgItemText(dialog, kEsgRadius, std::to_string(APF_GetEntitySnapRadius()));
      Check(dialog, kEsAnalysis, gGeneral.analysis == 1);
      return 1;
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kEsAnalysis:
          gGeneral.analysis = gGeneral.analysis ? 0 : 1;
          return 1;
        case kEsgReset:
          plat::SetDlgItemText(dialog, kEsgRadius, std::to_string(kDefaultRadius));
          // Reset changes the copy and the controls only; the settings keep their values until OK,
          // and Cancel still drops the reset.
          gGeneral.analysis = 0;
          Check(dialog, kEsAnalysis, false);
          return 1;
        case kEsgHelp:
          App_ShowHelp(dialog, kHelpTopic, 0);
          return 1;
        case kEsgOk: {
          std::string text = Text(dialog, kEsgRadius);
          if (text.size() > 20) text.resize(20);
          APF_SetEntitySnapRadius(std::clamp(static_cast<int>(Number(text)), kLeastRadius, kMostRadius));
          APF_SetCrossSectionAnalysisEnabled(gGeneral.analysis);
          plat::EndDialog(dialog, 1);
          return 1;
        }
        case kEsgCancel:
          plat::EndDialog(dialog, 0);
          return 1;
        default:
          return 0;
      }
    case plat::kWmNotify: {
      if (!IsSpin(lParam, kEsgRadiusSpin)) return 0;
      std::string text = Text(dialog, kEsgRadius);
      if (text.size() > 20) text.resize(20);
      // The clamp follows the step, so 25 stays 25 going up, and an empty box, read as 0, gives 1
      // in either direction.
      const int next = std::clamp(static_cast<int>(Number(text)) + StepOf(lParam), kLeastRadius, kMostRadius);
      plat::SetDlgItemText(dialog, kEsgRadius, std::to_string(next));
      SpinHandled(dialog);
      return 1;
    }
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, gGeneral.placement);
      return 0;
    default:
      return 0;
  }
}

// ---- "Setup Entities: Output Settings" ---------------------------------------------------

struct Output {
  int output = 0;
  // 0 overwrites the edge point file, 1 appends to it.
  int mode = 0;
  // One-based, as the common file dialog counts its filters; the user's choice is kept for the
  // next Browse.
  int filterIndex = 1;
  std::string folder;  // the last folder chosen with Browse
  WindowPlacement placement;
};
Output gOutput;

void EnableEdgeOutputControls(Window* dialog) {
  // The file name and mode matter only while edge points are output, so these controls follow the
  // check box together.
  for (int id : {kEsoNameLabel, kEsoName, kEsoBrowse, kEsoOverwrite, kEsoAppend})
    Enable(dialog, id, gOutput.output == 1);
}

bool EndsWithTxt(const std::string& name) {
  // Without this check the subtraction would wrap for short names and `substr` would throw.
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // The parameter is unsigned char because `toupper` is undefined for negative values, which plain
  // char can give for accented letters.
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return tail == ".TXT";
}

void BrowseEdgeOutputFile(Window* dialog) {
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.title = "Open a datums file";
  record.filter = std::string("Text files (*.TXT)|*.txt|") + "All files (*.*)|*.*|";
  record.filterIndex = gOutput.filterIndex;
  record.initialDir = gOutput.folder;
  record.flags = plat::kOfnExplorer | plat::kOfnNoNetworkButton | plat::kOfnHideReadOnly;
  // A cancelled Browse leaves the name, the filter and the remembered folder as they were.
  if (!plat::GetOpenFileName(record)) return;
  gOutput.filterIndex = record.filterIndex;
  std::string name = record.fileName;
  // The ending is added, not exchanged: "points" becomes "points.TXT" and "points.dat" becomes
  // "points.dat.TXT", while "points.txt" is kept.
  if (!EndsWithTxt(name)) name += ".TXT";
  if (name.size() > kEdgePointNameRoom) name.resize(kEdgePointNameRoom);
  gOutput.folder = plat::CurrentDirectory();
  // Only the box changes here; the entity data gets the name at OK, together with whatever was
  // typed over it.
  plat::SetDlgItemText(dialog, kEsoName, name);
}

void OutputRadios(Window* dialog) {
  Check(dialog, kEsoOverwrite, gOutput.mode == 0);
  Check(dialog, kEsoAppend, gOutput.mode == 1);
}

std::intptr_t OutputProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      App_PlaceWindow(dialog, gOutput.placement);
      const EntityPassFailData* data = APF_GetEntityData();
      gOutput.output = data ? data->outputEdgePoints : 0;
      gOutput.mode = data ? data->edgePointFileMode : 0;
      Check(dialog, kEsoOutput, gOutput.output == 1);
      EnableEdgeOutputControls(dialog);
      plat::SetDlgItemText(dialog, kEsoName, data ? data->edgePointFileName : std::string());
      OutputRadios(dialog);
      return 1;
    }
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kEsoOutput:
          gOutput.output = gOutput.output ? 0 : 1;
          EnableEdgeOutputControls(dialog);
          return 1;
        case kEsoOverwrite:
        case kEsoAppend:
          gOutput.mode = plat::LoWord(wParam) == kEsoAppend ? 1 : 0;
          OutputRadios(dialog);
          return 1;
        case kEsoBrowse:
          BrowseEdgeOutputFile(dialog);
          return 1;
        case kEsoHelp:
          App_ShowHelp(dialog, kHelpTopic, 0);
          return 1;
        case kEsoOk: {
          std::string name = Text(dialog, kEsoName);
          // Typed names need the same limit as those from Browse, because the box can be edited
          // freely.
          if (name.size() > kEdgePointNameRoom) name.resize(kEdgePointNameRoom);
          if (EntityPassFailData* data = APF_GetEntityData()) {
            data->outputEdgePoints = gOutput.output;
            data->edgePointFileName = name;
            data->edgePointFileMode = gOutput.mode;
          }
          plat::EndDialog(dialog, 1);
          return 1;
        }
        case kEsoCancel:
          plat::EndDialog(dialog, 0);
          return 1;
        default:
          return 0;
      }
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, gOutput.placement);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int APF_ShowReadInEntitySetupDialog(Window* owner) {
  // Returns what the procedure gave to EndDialog: 1 after OK, 0 after Cancel.
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kEsReadInDialog, owner, &ReadInProc, 0));
}

int CADAutoPassFail_SetupEntitiesGeneralSettingsDialogBox(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kEsGeneralDialog, owner, &GeneralProc, 0));
}

int CADAutoPassFail_SetupEntitiesOutputSettingsDialogBox(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kEsOutputDialog, owner, &OutputProc, 0));
}

int APF_SetTestKindForAllEntities(int test) {
  // There is no test of `selected`, so records outside the selection list get the kind too.
  // Without entity data nothing happens.
  if (EntityPassFailData* data = APF_GetEntityData())
    APF_ForEachRecord(data, [test](EntityPassFailRecord& r) { r.test = test; });
  return 0;
}

void APF_RegisterEntitySettingsTemplates() {
  using namespace plat;
  // The arrow-key style is the only one set, so the control is not tied to a box; the procedures
  // write the new number themselves on UDN_DELTAPOS.
  auto spin = [](int id, int x, int y) { return DialogItem{kUpDownClass, id, "", x, y, 10, 12, kUdsArrowKeys, 0}; };
  constexpr char kAnalysisText[] = "Enable Auto-Pass/Fail Entitiy Cross Section Analysis/Report";

  RegisterMenuTemplate(kEsReadInMenu, {MenuItemDecl("Output Settings", kEsOutputCommand)});
  DialogTemplate readIn = ModalDialogTemplate(
      "Setup the Entity Parameters", 260, 170,
      {LeftText(kEsOutOfSpecLabel, "Allowed Out-Of-Spec percentage:", 7, 9, 115, 9),
       EditBox(kEsOutOfSpec, "", 125, 7, 50, 12),
       CheckBox(kEsHideNominal, "Hide nominal", 7, 26, 100, 10),
       CheckBox(kEsAnalysis, kAnalysisText, 7, 42, 246, 10),
       LeftText(kEsTestLabel, "Test:", 7, 60, 30, 9),
       RadioButton(kEsProfile, "Profile Tolerance", 15, 72, 150, 10, kWsGroup),
       RadioButton(kEsPresence, "Presence Verification", 15, 84, 150, 10),
       RadioButton(kEsTooth, "Tooth / Thread Verification", 15, 96, 150, 10),
       PushButton(kEsCreateSections, "Create Control Sections Over All Entities", 7, 116, 150, 14),
       LeftText(kEsSectionDecimationLabel, "Decimation:", 163, 119, 40, 9),
       EditBox(kEsSectionDecimation, "", 205, 117, 35, 12),
       spin(kEsSectionDecimationSpin, 241, 117),
       DefaultButton(kEsrOk, "OK", 7, 149, 55, 14),
       PushButton(kEsrCancel, "Cancel", 67, 149, 55, 14),
       PushButton(kEsrHelp, "Help", 127, 149, 55, 14),
       PushButton(kEsrReset, "Reset", 198, 149, 55, 14)});
  readIn.fontFace = "MS Sans Serif";
  readIn.menuName = kEsReadInMenu;
  RegisterDialogTemplate(kEsReadInDialog, std::move(readIn));

  // The radius box is read-only, which leaves the spinner and Reset as the user's ways to change
  // it.
  DialogTemplate general = ModalDialogTemplate(
      "Setup Entities: General Settings", 250, 80,
      {LeftText(kEsgRadiusLabel, "Snap radius (pixels):", 7, 9, 80, 9),
       EditBox(kEsgRadius, "", 90, 7, 30, 12, kEsReadOnly | kEsNumber),
       spin(kEsgRadiusSpin, 121, 7),
       CheckBox(kEsAnalysis, kAnalysisText, 7, 28, 236, 10),
       DefaultButton(kEsgOk, "OK", 7, 59, 50, 14),
       PushButton(kEsgCancel, "Cancel", 62, 59, 50, 14),
       PushButton(kEsgHelp, "Help", 117, 59, 50, 14),
       PushButton(kEsgReset, "Reset", 193, 59, 50, 14)});
  general.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kEsGeneralDialog, std::move(general));

  DialogTemplate output = ModalDialogTemplate(
      "Setup Entities: Output Settings", 260, 95,
      {CheckBox(kEsoOutput, "Output Edge Points", 7, 8, 100, 10),
       LeftText(kEsoNameLabel, "Output File Name:", 7, 26, 70, 9),
       EditBox(kEsoName, "", 7, 37, 190, 12),
       PushButton(kEsoBrowse, "Browse", 203, 36, 50, 14),
       RadioButton(kEsoOverwrite, "Overwrite", 15, 56, 60, 10, kWsGroup),
       RadioButton(kEsoAppend, "Append", 85, 56, 60, 10),
       DefaultButton(kEsoOk, "OK", 7, 74, 50, 14),
       PushButton(kEsoCancel, "Cancel", 62, 74, 50, 14),
       PushButton(kEsoHelp, "Help", 117, 74, 50, 14)});
  output.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kEsOutputDialog, std::move(output));
}

}  // namespace app
