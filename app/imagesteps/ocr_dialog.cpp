// The OCR step's settings dialog. It edits one ROI on the main image ("Set"
// and two clicks, or the spins), which the display hub draws while the
// dialog is open. OK checks in a fixed order and writes each field as its
// check passes, so what passed stays in the record when a later check
// refuses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagesteps/ids_ocr.h"
#include "imagesteps/ocr.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/drawing.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Maps the order of the controls to the indices of the ROI array. The ROI fields and their spins
// have consecutive ids in this order, so control kOcrRoiLeft + 2 is the top side; the template's
// captions follow the same order.
constexpr int kSides[4] = {kRoiLeft, kRoiRight, kRoiTop, kRoiBottom};

// The working state shared by the dialog procedure, the ROI drawing and the mouse hook. Edits of
// the ROI and the outputs stay here until Store copies them into the record.
struct State {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  // Set while the code itself writes a field, so that Command ignores the change notification this
  // raises.
  int filling = 0;
  StepRoiEdit edit;
  OutputTriggerSettings outputs;
  std::string oclFolder;  // "Browse" starts here; empty: the root's "OCL" folder
};

// One instance lives as long as the program, which lets "Browse" remember its folder between
// openings; Show renews the ROI and the outputs each time.
State& St() {
  static State s;
  return s;
}

// An edit control sends its change notification before the call returns, so the flag has to
// surround the call. Without it, filling the left field would run RoiTyped while the other three
// still show old values.
void SetText(plat::Window* d, int id, const std::string& text) {
  St().filling = 1;
  plat::SetDlgItemText(d, id, text);
  St().filling = 0;
}
bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) != 0; }
// Blank or non-numeric text gives 0 and "12a" gives 12, so the limits in Store decide whether an
// empty field is refused.
int Number(plat::Window* d, int id) { return std::atoi(plat::GetDlgItemText(d, id).c_str()); }
// Blank text gives 0.0, which passes for the contrast and the threshold but is refused for the
// splitting ratio.
double Real(plat::Window* d, int id) { return std::atof(plat::GetDlgItemText(d, id).c_str()); }

// A refusal: the message, the focus on the field; 0 for the caller.
int Refuse(plat::Window* d, const std::string& text, int focus) {
  App_MessageBox(d, text.c_str(), "ERROR!", plat::kMbOk);
  // A focus of 0 leaves the focus where it is; the ROI refusals use this, as they concern two
  // fields at once.
  if (focus) plat::SetFocus(plat::GetDlgItem(d, focus));
  return 0;
}

void ShowRoi(plat::Window* d) {
  for (int i = 0; i < 4; ++i) SetText(d, kOcrRoiLeft + i, std::to_string(St().edit.roi[kSides[i]]));
}

// While the ROI is being drawn its fields and spins, OK, Cancel and "Set" wait.
void EnableDuringDrawing(plat::Window* d, bool on) {
  // The matching call with on set to true comes from the mouse hook's callback, once the drawing
  // has ended.
  for (int i = 0; i < 4; ++i) ProgTbxStep_EnableItem(d, kOcrRoiLeft + i, on), ProgTbxStep_EnableItem(d, kOcrRoiLeftSpin + i, on);
  for (int id : {static_cast<int>(kOcrSet), static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel)}) ProgTbxStep_EnableItem(d, id, on);
}

void EnableByChecks(plat::Window* d) {
  // Runs through all ids from the label to the spin, so label, field and spin must keep
  // neighbouring ids with nothing unrelated between them. Greyed fields are still checked by
  // Store.
  for (int id = kOcrWidthLabel; id <= kOcrMinimumWidthSpin; ++id) ProgTbxStep_EnableItem(d, id, Checked(d, kOcrVerifyWidth));
  for (int id = kOcrHeightLabel; id <= kOcrMinimumHeightSpin; ++id) ProgTbxStep_EnableItem(d, id, Checked(d, kOcrVerifyHeight));
  ProgTbxStep_EnableItem(d, kOcrRatio, Checked(d, kOcrSplitting));
  ProgTbxStep_EnableItem(d, kOcrDisplayCharacters, Checked(d, kOcrDisplayResult));
}

// A new step with no library takes the one of the lowest-numbered step
// that has one, straight into the record (Cancel keeps it).
void TakeOverLibrary(ProgTbxStepRecord& record) {
  // Only an empty field is filled, so a library the step already names is kept.
  if (!record.settings.ocr.characterLibraryFile.empty()) return;
  const ProgTbxProgram& program = ProgTbx_Program();
  const int self = std::clamp(program.currentStep, 1, kMaxSteps) - 1;
  // Goes down to the first step without stopping, so each lower hit replaces the one before. For a
  // new step 5 with libraries in steps 1 and 3, step 3's is taken first and then replaced by step
  // 1's. Steps after the current one are not looked at.
  for (int i = self; i >= 0; --i) {
    const std::string& other = program.steps[static_cast<size_t>(i)].settings.ocr.characterLibraryFile;
    if (other.size() >= 2) record.settings.ocr.characterLibraryFile = other;
  }
}

void Show(plat::Window* d) {
  State& s = St();
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  const StepOcrSettings& r = record.settings.ocr;
  // Drops what an earlier opening left behind, including a drawing that was still armed.
  s.edit = StepRoiEdit{};
  s.edit.roi[kRoiLeft] = r.ocrRegionLeft, s.edit.roi[kRoiRight] = r.ocrRegionRight;
  s.edit.roi[kRoiTop] = r.ocrRegionTop, s.edit.roi[kRoiBottom] = r.ocrRegionBottom;
  ShowRoi(d);
  SetText(d, kOcrSeparation, std::to_string(r.characterSeparationCriterionPixels));
  plat::CheckDlgButton(d, kOcrVerifyWidth, r.verifyCharacterWidth ? 1 : 0);
  SetText(d, kOcrMinimumWidth, std::to_string(r.minimumCharacterWidthPixels));
  plat::CheckDlgButton(d, kOcrVerifyHeight, r.verifyCharacterHeight ? 1 : 0);
  SetText(d, kOcrMinimumHeight, std::to_string(r.minimumCharacterHeightPixels));
  SetText(d, kOcrContrast, ProgTbxStep_FormatNumber("%.3f", r.ocrParameter1));
  SetText(d, kOcrThreshold, ProgTbxStep_FormatNumber("%.3f", r.ocrParameter2));
  plat::CheckDlgButton(d, kOcrSplitting, r.ocrCharacterSplittingEnabled ? 1 : 0);
  SetText(d, kOcrRatio, ProgTbxStep_FormatNumber("%.3f", r.ocrParameter3));
  // Brings a stored mode outside 0 to 2 to the nearest valid one, so that exactly one of the three
  // buttons is lit; a 7 shows as the third.
  const int mode = std::clamp(r.ocrParsingMode, 0, 2);
  for (int i = 0; i < 3; ++i) plat::CheckDlgButton(d, kOcrAutomatic + i, i == mode ? 1 : 0);
  SetText(d, kOcrDecimation, std::to_string(r.darkLightParsing));
  // Must run before the field is filled: r refers to the same record, so the next line already
  // shows the library taken over.
  TakeOverLibrary(record);
  SetText(d, kOcrLibrary, r.characterLibraryFile);
  plat::CheckDlgButton(d, kOcrDisplayCharacters, r.displayIndividualCharacters ? 1 : 0);
  plat::CheckDlgButton(d, kOcrDisplayResult, r.displayResult ? 1 : 0);
  // Only a stored 1 counts as direct; any other value lights the normalized button.
  const int direct = record.settings.shared.directCorrelationCoefficientMode == 1;
  plat::CheckDlgButton(d, kOcrDirect, direct ? 1 : 0);
  plat::CheckDlgButton(d, kOcrNormalized, direct ? 0 : 1);
  // A copy for the "Output" dialog to edit. It reaches the record as the last act of Store, so
  // Cancel or a refused check leaves the record's outputs alone.
  s.outputs = Ocr_Outputs(record.settings);
  // Comes last because it reads the check boxes set above.
  EnableByChecks(d);
}

int CheckRoi(plat::Window* d) {
  int* r = St().edit.roi;
  // Corners may have been set in either order. A left of 40 and a right of 10 are swapped to 10
  // and 40, a width of 30; the top is kept as the larger value, the reverse of a top-down image.
  if (r[kRoiRight] < r[kRoiLeft]) std::swap(r[kRoiLeft], r[kRoiRight]);
  if (r[kRoiTop] < r[kRoiBottom]) std::swap(r[kRoiTop], r[kRoiBottom]);
  // Shows the sorted sides even if a size check then refuses, so the fields agree with the working
  // copy. A difference of 4 is refused, one of 5 is accepted.
  ShowRoi(d);
  if (r[kRoiRight] - r[kRoiLeft] < 5) return Refuse(d, "The ROI width is too small. 5", 0);
  if (r[kRoiTop] - r[kRoiBottom] < 5) return Refuse(d, "The ROI height is too small. 5", 0);
  return 1;
}

int Store(plat::Window* d) {
  State& s = St();
  // Nothing in the record has been touched when the ROI is refused.
  if (!CheckRoi(d)) return 0;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepOcrSettings& r = record.settings.ocr;
  // Set before the remaining checks, since the ROI written next stays in the record even if one of
  // them refuses.
  ProgTbx_Program().unsaved = 1;
  r.ocrRegionLeft = s.edit.roi[kRoiLeft], r.ocrRegionRight = s.edit.roi[kRoiRight];
  r.ocrRegionTop = s.edit.roi[kRoiTop], r.ocrRegionBottom = s.edit.roi[kRoiBottom];
  const std::string library = plat::GetDlgItemText(d, kOcrLibrary);
  if (!Ocr_NamesALibrary(library)) return Refuse(d, "You must specify a Character Library.", kOcrLibrary);
  // Keeps the text as typed. The extension is added when a run collects its libraries, by the same
  // Ocr_LibraryPath on which the check above rests.
  r.characterLibraryFile = library;
  const double contrast = Real(d, kOcrContrast);
  if (contrast < 0.0 || contrast > 1.0) return Refuse(d, "Contrast coefficient must be between 0.0 - 1.0", kOcrContrast);
  r.ocrParameter1 = static_cast<float>(contrast);
  const double threshold = Real(d, kOcrThreshold);
  if (threshold < 0.0 || threshold > 1.0) return Refuse(d, "Match threshold must be between 0.0 - 1.0", kOcrThreshold);
  r.ocrParameter2 = static_cast<float>(threshold);
  r.ocrCharacterSplittingEnabled = Checked(d, kOcrSplitting) ? 1 : 0;
  // Checked even when splitting is switched off, so the greyed field must still hold at least 1.
  const double ratio = Real(d, kOcrRatio);
  if (ratio < 1.0)
    return Refuse(d, "The character splitting ratio must be greater than or equal to " + ProgTbxStep_FormatNumber("%f", 1.0), kOcrRatio);
  r.ocrParameter3 = static_cast<float>(ratio);
  record.settings.shared.directCorrelationCoefficientMode = Checked(d, kOcrDirect) ? 1 : 0;
  // The three buttons have consecutive ids; if neither of the first two is checked, the third is
  // assumed and 2 is stored.
  r.ocrParsingMode = Checked(d, kOcrAutomatic) ? 0 : Checked(d, kOcrAutomatic + 1) ? 1 : 2;
  r.displayResult = Checked(d, kOcrDisplayResult) ? 1 : 0;
  ProgTbxStep_WriteTaughtStagePosition(record);
  // Each row names a field, its smallest accepted value and the start of its message, to which
  // that value is appended.
  struct Minimum {
    int field, least;
    const char* text;
  };
  const Minimum minimums[] = {
      {kOcrDecimation, 1, "The decimation must be greater than or equal to"},
      {kOcrMinimumWidth, 1, "The minimum character width must be greater than or equal to"},
      {kOcrMinimumHeight, 1, "The minimum character height must be greater than or equal to"},
      {kOcrSeparation, 0, "The character separation criterion must be greater than or equal to"}};
  // All four numbers are checked before any of them is stored, so a refusal here leaves the old
  // four in place. The minimum width and height are checked even if their verification is off.
  for (const Minimum& m : minimums)
    if (Number(d, m.field) < m.least) return Refuse(d, std::string(m.text) + " " + std::to_string(m.least), m.field);
  r.characterSeparationCriterionPixels = Number(d, kOcrSeparation);
  r.displayIndividualCharacters = Checked(d, kOcrDisplayCharacters) ? 1 : 0;
  r.verifyCharacterWidth = Checked(d, kOcrVerifyWidth) ? 1 : 0;
  r.minimumCharacterWidthPixels = Number(d, kOcrMinimumWidth);
  r.verifyCharacterHeight = Checked(d, kOcrVerifyHeight) ? 1 : 0;
  r.minimumCharacterHeightPixels = Number(d, kOcrMinimumHeight);
  r.darkLightParsing = Number(d, kOcrDecimation);
  Ocr_SetOutputs(s.outputs, record.settings);
  return 1;
}

// "Browse": the library need not exist yet; a missing one is created by
// the next run.
void Browse(plat::Window* d) {
  State& s = St();
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "OCL files (*.OCL)|*.ocl|All files (*.*)|*.*|";
  record.filterIndex = 1;
  // After a first choice the folder of that file is offered; until then it is the configured
  // library folder.
  record.initialDir = s.oclFolder.empty() ? App_Folders().ocrLibraries : s.oclFolder;
  record.title = "Open an OCL file";
  // Asks only that the folder exists, which is what allows a new library name to be entered here.
  record.flags = plat::kOfnExplorer | plat::kOfnNoNetworkButton | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  // A cancelled file dialog has returned above, so the field and the remembered folder change
  // together or not at all.
  SetText(d, kOcrLibrary, record.fileName);
  s.oclFolder = App_GetDirectoryFromPath(record.fileName);
}

int Spin(plat::Window* d, int id, int step) {
  struct Counter {
    int spin, field, least;
  };
  // The smallest values match those in Store, so a spin cannot lead to a number that OK refuses
  // for being too small.
  for (const Counter c : {Counter{kOcrDecimationSpin, kOcrDecimation, 1}, Counter{kOcrMinimumWidthSpin, kOcrMinimumWidth, 1},
                          Counter{kOcrMinimumHeightSpin, kOcrMinimumHeight, 1},
                          Counter{kOcrSeparationSpin, kOcrSeparation, 0}}) {
    if (id != c.spin) continue;
    // Starts from the text now in the field: a blank counts as 0, so one step up gives 1, and a
    // step down from a width of 1 is held at 1. There is no upper limit here.
    SetText(d, c.field, std::to_string(std::max(Number(d, c.field) + step, c.least)));
    plat::SetFocus(plat::GetDlgItem(d, c.field));
    return 1;
  }
  // Returns 0 for an id that belongs to no spin of this dialog, which tells the notify handler to
  // leave the message alone.
  if (id < kOcrRoiLeftSpin || id >= kOcrRoiLeftSpin + 4) return 0;
  // Fields and picture are renewed only if the call reports a change; the spin counts as handled
  // either way.
  if (ProgTbxStep_RoiSpin(St().edit, kSides[id - kOcrRoiLeftSpin], step, App_CurrentImage())) {
    ShowRoi(d);
    Display_RefreshImage();
  }
  return 1;
}

// A typed ROI side.
void RoiTyped(plat::Window* d, int id) {
  const int side = kSides[id - kOcrRoiLeft];
  const int taken = ProgTbxStep_RoiTyped(St().edit, side, Number(d, id));
  // Rewrites the field only when the accepted value differs from the typed one. Doing it on each
  // keystroke would disturb the caret while the operator is typing.
  if (taken != Number(d, id)) SetText(d, id, std::to_string(taken));
  Display_RefreshImage();
}

std::intptr_t Command(plat::Window* d, int id, int notification) {
  State& s = St();
  // Treats notifications raised by SetText as handled, so filling a field does not feed its value
  // back into the ROI.
  if (s.filling) return 1;
  if (id >= kOcrRoiLeft && id < kOcrRoiLeft + 4) {
    if (notification == plat::kEnChange) RoiTyped(d, id);
    return 1;
  }
  switch (id) {
    case kOcrSet:
      // Arms the mouse hook for a fresh pair of clicks. The controls locked here are released by
      // the callback that ProgTbxStep_OcrMouseHook passes on.
      s.edit.armed = 1, s.edit.corners = 0;
      EnableDuringDrawing(d, false);
      Display_RefreshImage();
      return 1;
    case kOcrBrowse: Browse(d); return 1;
    case kOcrRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    // Edits the copy in the state and not the record, so the change counts only after OK.
    case kOcrOutput: ProgTbxStep_EditOutputs(d, s.outputs); return 1;
    case kOcrSplitting:
    case kOcrDisplayResult:
    case kOcrVerifyWidth:
    case kOcrVerifyHeight: EnableByChecks(d); return 1;
    case plat::kIdCancel:
    // Cancelling passes no Store, so the fields are not written; the default case below hands
    // Store over for the ids that accept the settings.
    case kStepCancelAll: return ProgTbxStep_FinishSettingsDialog(d, id);
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  State& s = St();
  // Built anew for each message, which is fine because its pointers lead into the static state and
  // not to locals.
  StepSettingsDialogParts parts;
  parts.memory = &s.memory, parts.dialog = &s.dialog;
  parts.show = &Show;
  parts.layoutImageView = true;
  // Disarms an unfinished drawing, so that the next clicks on the image are not taken as ROI
  // corners.
  parts.closed = [](plat::Window*) { St().edit.armed = 0; };
  parts.notify = [](plat::Window* d, plat::LParam lParam) -> std::intptr_t {
    int id = 0;
    const int step = ProgTbxStep_SpinStep(lParam, &id);
    // Gives 0 for notifications that are no spin step or that come from a spin unknown to Spin,
    // leaving them to the default handling.
    if (step == 0 || !Spin(d, id, step)) return 0;
    // A dialog procedure returns a notification's result through this slot, and its own return
    // value only says that the message was handled. The 1 keeps an up-down control from moving its
    // own position, as Spin has already written the field.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  };
  parts.command = &Command;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

void DrawWorkingRoi(ImageBuffer* display) {
  // The sides may be crossed while the operator is still editing, since CheckRoi sorts them only
  // on OK; taking the larger and smaller values here gives a proper rectangle at any moment.
  const int* r = St().edit.roi;
  NXR_DrawRectangle(display, {std::max(r[kRoiLeft], r[kRoiRight]), std::max(r[kRoiTop], r[kRoiBottom])},
                    {std::min(r[kRoiLeft], r[kRoiRight]), std::min(r[kRoiTop], r[kRoiBottom])});
}

// A number field with its spin.
void Counter(std::vector<plat::DialogItem>& items, int label, const char* text, int field, int spin, int x, int y) {
  using namespace plat;
  // The label starts 2 units lower to line up with the text in the box. The field ends where the
  // spin begins: with x = 16 it runs from 148 to 178, and the spin stands at 178.
  items.push_back(LeftText(label, text, x, y + 2, 130, 10));
  items.push_back(EditBox(field, "", x + 132, y, 30, 12, kEsNumber));
  items.push_back(UpDown(spin, x + 162, y, 10, 12));
}

}  // namespace

void ImageSteps_RegisterOcrTemplates() {
  using namespace plat;
  // The group style marks the first button of each radio set; the buttons after it belong to that
  // set, which keeps the correlation choice and the parsing mode independent of each other.
  std::vector<DialogItem> items{
      LeftText(-1, "Character library file :", 6, 8, 90, 10),
      EditBox(kOcrLibrary, "", 96, 6, 190, 12),
      PushButton(kOcrBrowse, "Browse", 290, 5, 50, 14),
      LeftText(-1, "Match threshold (0.0 - 1.0) :", 6, 26, 120, 10),
      EditBox(kOcrThreshold, "", 128, 24, 40, 12),
      RadioButton(kOcrDirect, "Direct correlation coefficient", 180, 22, 160, 10, kWsGroup),
      RadioButton(kOcrNormalized, "Average-normalized correlation coefficient", 180, 34, 160, 10),
      GroupBox(-1, "Parsing mode:", 6, 48, 110, 50),
      RadioButton(kOcrAutomatic, "Automatic", 12, 60, 90, 10, kWsGroup),
      RadioButton(kOcrAutomatic + 1, "Light-on-dark", 12, 72, 90, 10),
      RadioButton(kOcrAutomatic + 2, "Dark-on-light", 12, 84, 90, 10),
      LeftText(-1, "Contrast coefficient (0.0 - 1.0) :", 124, 52, 130, 10),
      EditBox(kOcrContrast, "", 256, 50, 40, 12),
      CheckBox(kOcrSplitting, "Enable character splitting :", 124, 68, 120, 10),
      LeftText(-1, "Character splitting ratio :", 124, 84, 130, 10),
      EditBox(kOcrRatio, "", 256, 82, 40, 12),
      CheckBox(kOcrVerifyWidth, "Verify character width", 6, 104, 120, 10),
      CheckBox(kOcrVerifyHeight, "Verify character height", 6, 136, 120, 10)};
  Counter(items, -1, "Decimation :", kOcrDecimation, kOcrDecimationSpin, 180, 104);
  Counter(items, -1, "Character separation criterion (pixels):", kOcrSeparation, kOcrSeparationSpin, 6, 168);
  // This row and the next pass a real label id where the others pass -1, because EnableByChecks
  // has to grey these labels along with their fields.
  Counter(items, kOcrWidthLabel, "Minimum character width (pixels):", kOcrMinimumWidth, kOcrMinimumWidthSpin, 16, 118);
  Counter(items, kOcrHeightLabel, "Minimum character height (pixels):", kOcrMinimumHeight, kOcrMinimumHeightSpin, 16, 150);
  items.push_back(GroupBox(-1, "ROI", 6, 186, 236, 50));
  const char* const sides[4] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    // Lays the four sides out in two columns and two rows: Left at (12, 198), Right at (88, 198),
    // Top at (12, 216) and Bottom at (88, 216).
    const int x = 12 + 76 * (i % 2), y = 198 + 18 * (i / 2);
    items.push_back(LeftText(-1, sides[i], x, y + 2, 28, 10));
    items.push_back(EditBox(kOcrRoiLeft + i, "", x + 30, y, 32, 12, kEsNumber));
    items.push_back(UpDown(kOcrRoiLeftSpin + i, x + 62, y, 10, 12));
  }
  // In a dialog template the order of the items is also the tab order, so moving an entry changes
  // how the keyboard walks through the dialog.
  for (const DialogItem& item :
       {PushButton(kOcrSet, "Set", 170, 194, 64, 13), PushButton(kOcrRegistration, "Registration", 170, 212, 64, 13),
        CheckBox(kOcrDisplayResult, "Display result", 250, 190, 90, 10),
        CheckBox(kOcrDisplayCharacters, "Display individual characters", 250, 204, 96, 20, kBsMultiLine),
        PushButton(kOcrOutput, "Output", 250, 226, 50, 13), DefaultButton(kIdOk, "OK", 6, 244, 50, 14),
        PushButton(kIdCancel, "Cancel", 62, 244, 50, 14), PushButton(kStepOkAll, "OK All", 118, 244, 50, 14),
        PushButton(kStepCancelAll, "Cancel All", 174, 244, 56, 14)})
    items.push_back(item);
  // Has to run before ProgTbxStep_ShowOcrSettings, which opens the dialog by this id.
  RegisterDialogTemplate(kOcrDialog, ModalDialogTemplate("OCR Settings", 356, 264, items));
}

int ProgTbxStep_IsOcrDialogOpen() { return St().memory.open; }

// Hands out the two functions rather than their results, so the open state and the ROI are looked
// up at the time of drawing.
StepPreview ProgTbxStep_OcrPreview() { return {OverlayOrder::kOcrPreview, ProgTbxStep_IsOcrDialogOpen, DrawWorkingRoi}; }

int ProgTbxStep_OcrMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  State& s = St();
  // Passes the same ROI copy that the fields and spins edit, with ShowRoi to bring the fields up
  // to date and a callback that releases the controls locked by "Set".
  return ProgTbxStep_RoiDialogMouse(s.dialog, s.memory.open != 0, s.edit, message, wParam, lParam, &ShowRoi,
                                    [](plat::Window* d) { EnableDuringDrawing(d, true); });
}

int ProgTbxStep_ShowOcrSettings(plat::Instance instance, plat::Window* owner) {
  // The dialog is modal, so the call returns only after it has closed, with the result it was
  // ended with.
  return static_cast<int>(plat::DialogBox(instance, kOcrDialog, owner, &Proc));
}

}  // namespace app
