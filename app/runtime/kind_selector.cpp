/*
 * Runs the modal kind selector and keeps the per-kind table of settings launchers and mouse hooks.
 * One table of radio buttons serves the template, the ticking and the translation between control
 * ids and kinds. While the dialog is open the choice lives only in the shared state behind S(); OK
 * copies it with the label into the current step, and Cancel leaves both as they were. The
 * settings dialog opens for the chosen kind, even before the step has taken that kind over. The
 * template must be registered before the selector is shown.
 */
#include "runtime/kind_selector.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "acquisition/state.h"
#include "acquisition/video_config.h"
#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "io/illumination.h"
#include "motion/motion_control.h"
#include "motion/motorized_optics.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/ids.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/templates.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

// Ties a kind to its radio button. The ids do not follow the kind order (kind 1 has 935, kind 26
// has 930), so code has to search the table to get from an id back to a kind.
struct KindRadio {
  int id;
  const char* text;  // as the template holds it, "&&" for one ampersand
};

// Indexed by kind - 1.
constexpr std::array<KindRadio, kStepKindCount> kRadios{{
    {935, "Image Capture"},
    {940, "Align"},
    {947, "Measurement"},
    {938, "Image Processing"},
    {954, "OCR"},
    {943, "Feature-Based Pattern Matching"},
    {945, "Correlation-Based Pattern Matching"},
    {948, "Color Verification"},
    {937, "Image Manipulation"},
    {949, "Counting && Sizing"},
    {936, "Save Image to Disk"},
    {941, "Wait / Operator Input"},
    {955, "Output Digital Signal"},
    {961, "Set Illumination"},
    {962, "Set Motorized Optics"},
    {956, "Statistics && Data Groups"},
    {963, "Motion Control"},
    {960, "Jump"},
    {931, "Select Camera"},
    {942, "Display Message"},
    {967, "Read Digital Input Channel"},
    {959, "Set Result Variable"},
    {969, "Timer"},
    {970, "Data File"},
    {971, "Execute"},
    {930, "Send Camera Command String"},
    {932, "Image Buffer"},
    {944, "Fast Feature-Based Pattern Matching"},
    {952, "Barcode (1D)"},
    {953, "Barcode (2D)"},
    {939, "Image Thresholding"},
    {933, "Settings Toolbox Recall"},
    {968, "Read Analog Input Channel"},
    {976, "External Library Call"},
    {972, "COMM Port Output"},
    {974, "Image Overlay"},
    {946, "Invariant-Based Pattern Matching"},
    {958, "Text String"},
    {966, "Coordinate System"},
    {975, "Numerical && String Variables"},
    {978, "Pause Program"},
    {950, "Datums"},
    {951, "Circle Locator"},
    {965, "Part Reorientation"},
    {957, "Min / Max Tool"},
    {934, "Measurement Toolbox"},
    {964, "Clocking"},
    {977, "Units"},
}};

// Both pointers stay null for a kind that registered nothing, and the callers test for that before
// they call.
struct KindDialogSide {
  ProgTbxSettingsLauncher settings = nullptr;
  ProgTbxStepMouseHook mouseHook = nullptr;
};

// Outlives the single dialog: chosenKind keeps its last value after the selector closes, while
// window is set only as long as it is open. The two arrays have one slot more than there are
// kinds, so they are indexed by the kind itself and slot 0 stays unused, unlike kRadios, which is
// indexed by kind - 1.
struct SelectorState {
  int chosenKind = 1;
  int settingsAtOnce = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
  std::optional<SelectorEquipment> equipmentForTest;
  std::array<ProgTbxSettingsDialog, kStepKindCount + 1> stubs;
  std::array<KindDialogSide, kStepKindCount + 1> kinds;
};

// The state is built at the first call, so a kind can register its dialog side at start-up without
// depending on the order in which source files are initialised.
SelectorState& S() {
  static SelectorState state;
  return state;
}

// Private to the selector, which posts it to itself.
constexpr unsigned kMsgOpenSettingsAtOnce = plat::kWmUser + 100;

// Returns the record itself, so writes change the program. A current step outside 1 to kMaxSteps
// is clamped: 0 gives the first record. The limit is the capacity, not the number of steps in use.
ProgTbxStepRecord& CurrentStep() {
  ProgTbxProgram& p = ProgTbx_Program();
  int step = p.currentStep < 1 ? 1 : (p.currentStep > kMaxSteps ? kMaxSteps : p.currentStep);
  return p.steps[static_cast<std::size_t>(step - 1)];
}

// Gives 0 for an id that is no radio button, which SelectorProc reads as "try the other controls".
int KindOfRadio(int id) {
  for (int k = 1; k <= kStepKindCount; ++k)
    if (kRadios[static_cast<std::size_t>(k - 1)].id == id) return k;
  return 0;
}

// Stops at the first zero or at the end of the array, so a record filled to its last unit is read
// without running past it.
std::u16string DisplayName(const ProgTbxStepRecord& step) {
  std::u16string name;
  for (char16_t c : step.displayName) {
    if (!c) break;
    name += c;
  }
  return name;
}

// Works only while the dialog exists, since the label is read from its control; EndSelector must
// therefore come afterwards.
void ApplyKindAndLabel(plat::Window* dialog) {
  ProgTbxStepRecord& step = CurrentStep();
  // Labels longer than the record holds are cut, never overrun it.
  const std::u16string label = CutText(Utf8ToUtf16(plat::GetDlgItemText(dialog, kSelLabel)), step.displayName.size() - 1);
  // Compared before the record is overwritten, and with the label already cut to size, so pressing
  // OK without a change does not mark the program unsaved.
  if (S().chosenKind != step.kind || label != DisplayName(step)) ProgTbx_Program().unsaved = 1;
  step.kind = S().chosenKind;
  // Clearing the whole field removes the rest of a longer old label. With the label cut to size -
  // 1, at least one zero remains as the terminator.
  step.displayName.fill(0);
  for (std::size_t i = 0; i < label.size(); ++i) step.displayName[i] = label[i];
  // The narrow name is cut separately because UTF-8 can need more room: "é" is one UTF-16 unit but
  // two bytes.
  const std::string narrow = CutText(Utf16ToUtf8(label), step.name.size() - 1);
  step.name.fill(0);
  for (std::size_t i = 0; i < narrow.size(); ++i) step.name[i] = narrow[i];
  // Called after the kind and both names are in the record, so that the label and the listing are
  // made from the new values.
  ProgTbx_NameStepLabel(step);
  ProgTbx_RefreshListing();
}

// The placement is taken first, while the window still exists. Clearing the handle makes
// ProgTbx_SelectorWindow return null from here on.
void EndSelector(plat::Window* dialog, int result) {
  App_RememberPlacement(dialog, S().placement);
  S().window = nullptr;
  plat::EndDialog(dialog, result);
}

// Returns 1 for a message it has dealt with and 0 to leave it to the platform's dialog handling.
std::intptr_t SelectorProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, S().placement);
    S().window = dialog;
    const ProgTbxStepRecord& step = CurrentStep();
    plat::SetDlgItemText(dialog, kSelLabel, Utf16ToUtf8(DisplayName(step)));
    // Taken over unchecked: for a kind outside 1-48 no button is ticked, and OK without a choice
    // writes the same value back.
    S().chosenKind = step.kind;
    const SelectorEquipment equipment = ProgTbx_SelectorEquipment();
    for (int k = 1; k <= kStepKindCount; ++k) {
      const int id = ProgTbx_KindRadioId(k);
      plat::CheckDlgButton(dialog, id, k == step.kind ? plat::kBstChecked : plat::kBstUnchecked);
      // Ticking and greying are independent, so a step whose kind this station lacks shows it
      // ticked but disabled and keeps it on OK.
      plat::EnableWindow(plat::GetDlgItem(dialog, id), ProgTbx_KindAvailable(k, equipment) == 1);
    }
    // Posted rather than called, so that initialisation finishes before a modal settings dialog
    // can open on top. It is posted at every opening; the flag decides whether anything happens.
    plat::PostMessage(dialog, kMsgOpenSettingsAtOnce, 0, 0);
    return 1;
  }
  if (message == kMsgOpenSettingsAtOnce) {
    if (S().settingsAtOnce == 1) {
      // Cleared before the settings dialog runs, so one request serves one opening.
      S().settingsAtOnce = 0;
      ProgTbx_OpenStepSettingsDialog(dialog);
    }
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (const int kind = KindOfRadio(id)) {
    // Sets all the buttons, so exactly the chosen one ends up ticked across both columns.
    for (int k = 1; k <= kStepKindCount; ++k)
      plat::CheckDlgButton(dialog, ProgTbx_KindRadioId(k), k == kind ? plat::kBstChecked : plat::kBstUnchecked);
    S().chosenKind = kind;
    return 1;
  }
  switch (id) {
    case kSelSettings:
      ProgTbx_OpenStepSettingsDialog(dialog);
      return 1;
    // Also reached when a settings dialog posts OK to the published handle, so kind and label are
    // then stored as if the button had been pressed.
    case plat::kIdOk:
      ApplyKindAndLabel(dialog);
      EndSelector(dialog, 1);
      return 1;
    case plat::kIdCancel:
      EndSelector(dialog, 0);
      return 1;
    case kSelHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default: return 0;
  }
}

}  // namespace

// Builds the template from two lists of ids, which set the order on screen independently of the
// kind order. A new kind needs its row in kRadios and its id in one of the lists.
void ProgTbx_RegisterKindSelectorTemplates() {
  static constexpr std::array<int, 24> kLeft{930, 931, 935, 974, 932, 933, 934, 936, 937, 938, 939, 940,
                                             941, 942, 943, 944, 945, 946, 947, 948, 949, 950, 951, 977};
  static constexpr std::array<int, 24> kRight{952, 953, 954, 967, 955, 968, 972, 956, 957, 958, 970, 959,
                                              960, 961, 962, 963, 964, 965, 966, 969, 975, 971, 976, 978};
  std::vector<plat::DialogItem> items{plat::LeftText(-1, "Label :", 8, 10, 30, 10),
                                      plat::EditBox(kSelLabel, "", 40, 8, 258, 12, plat::kEsAutoHScroll)};
  auto column = [&](const std::array<int, 24>& ids, int x) {
    for (std::size_t row = 0; row < ids.size(); ++row) {
      // Each listed id must occur in kRadios: an unknown one would give kind 0 and an index before
      // the start of the table.
      const int kind = KindOfRadio(ids[row]);
      // Rows are 14 units apart: the last, row 23, starts at 28 + 14 * 23 = 350 and ends at 362,
      // above the buttons at 386. Only the first button, 930, starts a group, so the second column
      // carries on the first one's.
      items.push_back(plat::RadioButton(ids[row], kRadios[static_cast<std::size_t>(kind - 1)].text, x,
                                        28 + 14 * static_cast<int>(row), 140, 12,
                                        ids[row] == 930 ? plat::kWsGroup : 0));
    }
  };
  column(kLeft, 10);
  column(kRight, 158);
  items.push_back(plat::PushButton(kSelSettings, "Settings", 10, 386, 60, 14));
  items.push_back(plat::DefaultButton(plat::kIdOk, "OK", 86, 386, 60, 14));
  items.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 162, 386, 60, 14));
  items.push_back(plat::PushButton(kSelHelp, "Help", 238, 386, 60, 14));
  plat::RegisterDialogTemplate(kSelectorDialog, plat::ModalDialogTemplate("Program Toolbox: Select Tool", 306, 408, items));
}

// The texts are converted once, at the first valid call, and kept for the life of the program, so
// the caller may hold the pointer and must not free it.
const char* ProgTbx_KindRadioText(int kind) {
  if (kind < 1 || kind > kStepKindCount) return nullptr;
  static const std::array<std::string, kStepKindCount> kShown = [] {
    std::array<std::string, kStepKindCount> shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      std::string text = kRadios[i].text;
      // Searching on from at + 1 skips the ampersand that was kept: "Counting && Sizing" is found
      // at 9, loses one character and the search resumes at 10.
      for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1)) text.erase(at, 1);
      shown[i] = text;
    }
    return shown;
  }();
  return kShown[static_cast<std::size_t>(kind - 1)].c_str();
}

// The reverse of KindOfRadio, with 0 for a kind outside 1-48.
int ProgTbx_KindRadioId(int kind) {
  return kind < 1 || kind > kStepKindCount ? 0 : kRadios[static_cast<std::size_t>(kind - 1)].id;
}

SelectorEquipment ProgTbx_SelectorEquipment() {
  // A test's equipment replaces the whole answer, and no hardware configuration is consulted.
  if (S().equipmentForTest) return *S().equipmentForTest;
  // Read afresh at every opening from what each configuration file said at
  // start-up, so the selector never offers a kind the station cannot run.
  SelectorEquipment equipment;
  equipment.illuminationSources = IlluminationConfigured() == 1 ? CCI_GetConfig().sources : 0;
  equipment.dcMotorsThroughIo = MotionControl_HasDcMotorAxes() == 1;
  equipment.motorizedOptics = MotorizedOptics_IsConfigured() == 1;
  equipment.stage = MotionControl_IsStageHardwarePresent() == 1;
  equipment.axes = MotionControl_GetAxisCount();
  const AcquisitionState& capture = Acquisition_State();
  equipment.cameraSelection = Acquisition_IsMultiCameraDevice(capture.deviceType) == 1;
  equipment.cameras = capture.cameraCount;
  // Needs both a device of the right type and its serial port switched on.
  equipment.cameraLinkSerial = Acquisition_IsPixciDevice(capture.deviceType) == 1 && capture.serialPortOn == 1;
  return equipment;
}

// A kind that has no row at all also counts as available, so only an explicit rule can grey a
// button.
int ProgTbx_KindAvailable(int kind, const SelectorEquipment& equipment) {
  const StepKindEntry* row = ProgTbx_StepKindRow(kind);
  return row && row->offered ? (row->offered(equipment) ? 1 : 0) : 1;
}

// Returns once the dialog has ended. The handle is cleared again here for the case that the dialog
// never opened or ended without EndSelector.
void ProgTbx_ShowToolSettingsDialog(plat::Window* owner) {
  plat::DialogBox(App_Instance(), kSelectorDialog, owner, &SelectorProc);
  S().window = nullptr;
}

plat::Window* ProgTbx_SelectorWindow() { return S().window; }
void ProgTbx_RequestSettingsAtOnce() { S().settingsAtOnce = 1; }
// Follows the radio buttons, so it can differ from the current step's kind until OK, and after
// Cancel it still holds the abandoned choice.
int ProgTbx_ChosenKind() { return S().chosenKind; }

int ProgTbx_OpenStepSettingsDialog(plat::Window* owner) {
  const int kind = S().chosenKind;
  if (kind < 1 || kind > kStepKindCount) return kind - 1;
  const ProgTbxSettingsLauncher open = S().kinds[static_cast<std::size_t>(kind)].settings;
  const ProgTbxSettingsDialog& stub = S().stubs[static_cast<std::size_t>(kind)];
  // For Circle Locator, kind 43, the result is 42. Leaving here skips the check for 1 below, so a
  // kind minus 1 is not mistaken for a settings dialog closed with OK.
  if (!stub && !open) return kind - 1;
  // A test's dialog takes precedence over the registered launcher.
  const int result = stub ? stub(owner) : open(App_Instance(), owner);
  // OK wrote the step's settings: the program now differs from its file,
  // so closing or opening another asks first.
  if (result == 1) ProgTbx_Program().unsaved = 1;
  return result;
}

// Replaces both entries together, so a later call with a null hook also removes the earlier one.
void ProgTbx_SetKindDialogSide(int kind, ProgTbxSettingsLauncher settings, ProgTbxStepMouseHook mouseHook) {
  if (kind >= 1 && kind <= kStepKindCount) S().kinds[static_cast<std::size_t>(kind)] = {settings, mouseHook};
}

// Uses the kind the caller passes, not the one chosen in the selector.
int ProgTbx_CallKindMouseHook(int kind, plat::Window* window, unsigned message, plat::WParam wParam,
                              plat::LParam lParam) {
  if (kind < 1 || kind > kStepKindCount) return 0;
  const ProgTbxStepMouseHook hook = S().kinds[static_cast<std::size_t>(kind)].mouseHook;
  return hook ? hook(window, message, wParam, lParam) : 0;
}

void ProgTbx_SetSelectorEquipmentForTest(const SelectorEquipment* equipment) {
  // Stores a copy, so the caller's object may go away afterwards; null brings the real equipment
  // back.
  if (equipment) S().equipmentForTest = *equipment;
  else S().equipmentForTest.reset();
}

void ProgTbx_SetSettingsDialogForTest(int kind, ProgTbxSettingsDialog dialog) {
  if (kind >= 1 && kind <= kStepKindCount) S().stubs[static_cast<std::size_t>(kind)] = std::move(dialog);
}

}  // namespace app
