// The Image Capture step's settings dialog and the dialog in which a
// running "Wait for User" capture takes the operator's text: templates
// beside their procedures. The settings dialog works on a copy of the
// step's settings; only OK writes them to the record.
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "imagesteps/capture.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/smart_capture.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/avi.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/kind_outputs.h"
#include "runtime/run_questions.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Edits an Image Capture step's settings and collects the operator's text during a run, each in a
// modal dialog. Opening the settings dialog copies the current step into one file-level state
// object and fills the controls from it; clicks then recompute which controls are enabled. Closing
// with OK reads the controls again, checks them and writes the values member by member into the
// program's step record. The controls hold the edited values in between, except the outputs, which
// are edited in the state object. Both templates have to be registered before their dialogs are
// shown.
constexpr const char* kImageFilter =
    "BMP files (*.BMP)|*.bmp|JPG files (*.JPG)|*.jpg|JPEG files (*.JPEG)|*.jpeg|TIFF files (*.TIF)|*.tif|"
    "All files (*.*)|*.*|";
constexpr const char* kAviFilter = "AVI files (*.AVI)|*.avi|All files (*.*)|*.*|";
// Compared in Commit with the result of App_GetFileExtensionCode, so it has to stay equal to that
// function's code for AVI.
constexpr int kAviExtension = 13;
// These are both the codes App_GetFileExtensionCode returns and the values stored in
// imageSequenceFileExtension; saved steps depend on them.
constexpr int kTif = 1, kJpg = 2, kBmp = 3, kJpeg = 22;

// One instance serves each opening of the settings dialog. Open reloads index, work and outputs,
// while the placement memory, filter choices and folders carry over from one opening to the next.
struct Dialog {
  int index = 0;
  // A snapshot from the moment of opening. It fills the controls and supplies the fallback when a
  // radio group has nothing checked; edits do not flow back into it.
  StepCaptureSettings work;
  // Changed in place by the Output button's dialog. It reaches the record only through
  // WriteOutputs in Commit, so Cancel drops the edits.
  OutputTriggerSettings outputs;
  StepDialogMemory memory;
  // Filter positions count from 1, so 1 preselects the BMP entry.
  int imageFilter = 1, sequenceFilter = 1;
  std::string sequenceFolder, aviFolder;
};
Dialog gDialog;
// Kept apart from gDialog.memory so that the two dialogs remember their placement independently.
StepDialogMemory gWaitMemory;
// The "Wait for User" dialog, which a stop ends as its Cancel.
ProgTbxRunQuestions gWaitQuestion;

// atoi reports no errors: a blank or non-numeric field reads as 0, "12ab" as 12, and a minus sign
// is accepted. Range checks are therefore left to the callers.
int Number(plat::Window* d, int id) { return std::atoi(plat::GetDlgItemText(d, id).c_str()); }
void SetNumber(plat::Window* d, int id, int v) { plat::SetDlgItemText(d, id, std::to_string(v)); }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
// Reduces the button state to exactly 1 or 0, because Commit stores the result directly in integer
// settings.
int Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked ? 1 : 0; }
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(d, id), on);
}
std::string Text(plat::Window* d, int id) { return plat::GetDlgItemText(d, id); }
// Takes its argument by value, as String_Trim edits in place and callers pass temporaries.
std::string Trimmed(std::string s) {
  String_Trim(s);
  return s;
}
// Falls back to the whole path when no file name can be split off. Only the code is used; the
// extension text and length are discarded.
int ExtensionCode(const std::string& path) {
  std::string ext;
  int length = 0;
  const std::string name = App_GetFileNameFromPath(path);
  return App_GetFileExtensionCode(name.empty() ? path : name, &ext, &length);
}

// The step's outputs as the output dialog edits them.
using C = StepCaptureSettings;
// Tells the shared output helpers which capture members hold which output value. The helpers both
// read and write through this table, so a member in the wrong position would be loaded and saved
// as another setting.
constexpr KindOutputMembers<C> kOutputMembers{
    &C::passOutputAction,     &C::passOutputChannel,    &C::passOutputDurationMs,
    &C::failOutputAction,     &C::failOutputChannel,    &C::failOutputDurationMs,
    &C::captureOutputSetting1, &C::captureOutputSetting2, &C::captureOutputSetting3};
OutputTriggerSettings OutputsOf(const ProgTbxStepRecord& step) { return ProgTbxStep_CaptureOutputs(step); }
void WriteOutputs(const OutputTriggerSettings& o, ProgTbxStepRecord& step) {
  ProgTbxStep_WriteOutputs(o, step.settings.shared.resultTriggers, step.settings.capture, kOutputMembers);
}

// The source buttons by source number (On Trigger, 3, stands below Smart Capture, 4).
constexpr int kSourceButtons[] = {kCapFromFile, kCapRightAway, kCapWaitForUser, kCapOnTrigger, kCapSmartCapture};

// The position in kSourceButtons is the stored captureMode: with "Smart" Capture checked the loop
// stops at 4. If no button is checked, as when the record held a mode outside 0 to 4, the opened
// value is returned and OK preserves it.
int SourceShown(plat::Window* d) {
  for (int source = 0; source <= 4; ++source)
    if (Checked(d, kSourceButtons[source])) return source;
  return gDialog.work.captureMode;
}
// Works by id arithmetic, so the three file-mode buttons need consecutive ids: mode 2 tests 1000 +
// 2, which is kCapFromAvi.
int FileModeShown(plat::Window* d) {
  for (int mode = 0; mode <= 2; ++mode)
    if (Checked(d, kCapDirectly + mode)) return mode;
  return gDialog.work.captureOption;
}

// Derives everything from the buttons as they stand now and keeps no state, so it can be called
// after any click. Disabled fields keep their text, and Commit still reads them.
void ShowEnabling(plat::Window* d) {
  const int source = SourceShown(d), mode = FileModeShown(d);
  // A source outside 0 to 4, possible through the fallback in SourceShown, is neither file nor
  // camera, so both sets of controls are disabled.
  const bool fromFile = source == 0, trigger = source == 3, camera = source >= 1 && source <= 4;
  // Channel and level apply to a digital signal alone. Choosing On Trigger with RS-232 enables the
  // delay but leaves the channel fields grey.
  const bool digital = trigger && Checked(d, kCapDigitalSignal);
  const bool sequence = fromFile && mode == 1;
  Enable(d, {kCapDirectly, kCapFromSequence, kCapFromAvi}, fromFile);
  Enable(d, {kCapImageFile, kCapBrowseImageFile}, fromFile && mode == 0);
  Enable(d, {kCapSequencePath, kCapBrowseSequence, kCapFirstNumber, kCapFirstNumberSpin, kCapFiniteSequence,
             kCapForceLength, kCapBitmap, kCapJpg, kCapTiff},
         sequence);
  // Needs both conditions: a ticked Finite sequence box must not enable the last number while
  // another file mode or a camera source is chosen.
  Enable(d, {kCapLastNumber, kCapLastNumberSpin}, sequence && Checked(d, kCapFiniteSequence));
  Enable(d, {kCapLength, kCapLengthSpin}, sequence && Checked(d, kCapForceLength));
  Enable(d, {kCapAviFile, kCapBrowseAvi, kCapAviImageCount}, fromFile && mode == 2);
  Enable(d, {kCapRs232Signal, kCapAnalogSignal, kCapDigitalSignal, kCapDelay, kCapDelaySpin}, trigger);
  Enable(d, {kCapChannel, kCapChannelSpin, kCapHighTrigger, kCapLowTrigger}, digital);
  Enable(d, {kCapUpperCase, kCapAlphanumeric}, source == 2);
  Enable(d, {kCapSmartSettings}, source == 4);
  Enable(d, {kCapAddOverlay, kCapSaveToBuffer}, camera);
  Enable(d, {kCapOutput}, camera && Checked(d, kCapAddOverlay));
  Enable(d, {kCapBufferNumber, kCapBufferSpin}, camera && Checked(d, kCapSaveToBuffer));
}

// Asks the AVI library about the file on each call, and it is called for each edit of the path. A
// half-typed name is therefore normal, and a nonzero status shows dashes instead of a count.
void ShowAviImageCount(plat::Window* d) {
  int status = 0;
  const std::string path = Trimmed(Text(d, kCapAviFile));
  const unsigned n = NXR_AVIGetNumberOfImagesInFile(path.c_str(), &status);
  plat::SetDlgItemText(d, kCapAviImageCount, status == 0 ? std::to_string(n) : "- - -");
}

void Open(plat::Window* d) {
  ProgTbxProgram& p = ProgTbx_Program();
  // currentStep counts from 1 while the steps array counts from 0: step 3 is edited at index 2.
  // Anything outside 1 to kMaxSteps falls back to the first step, which keeps the index valid here
  // and later in Commit.
  gDialog.index = p.currentStep >= 1 && p.currentStep <= kMaxSteps ? p.currentStep - 1 : 0;
  const ProgTbxStepRecord& step = p.steps[static_cast<size_t>(gDialog.index)];
  gDialog.work = step.settings.capture;
  gDialog.outputs = OutputsOf(step);
  const StepCaptureSettings& c = gDialog.work;
  ProgTbxStep_PlaceSettingsDialog(d, gDialog.memory);
  for (int source = 0; source <= 4; ++source) Check(d, kSourceButtons[source], c.captureMode == source);
  // Signals are numbered from 1, hence the minus 1: signal 3 checks id 987 + 2, the digital
  // button.
  for (int signal = 1; signal <= 3; ++signal) Check(d, kCapRs232Signal + signal - 1, c.triggerSignal == signal);
  Check(d, kCapHighTrigger, c.triggerTriggerLevel == 1);
  Check(d, kCapLowTrigger, c.triggerTriggerLevel == 0);
  SetNumber(d, kCapChannel, c.triggerInputChannel);
  SetNumber(d, kCapDelay, c.delayBetweenTriggerAndCaptureMs);
  for (int mode = 0; mode <= 2; ++mode) Check(d, kCapDirectly + mode, c.captureOption == mode);
  plat::SetDlgItemText(d, kCapImageFile, c.imageFile);
  plat::SetDlgItemText(d, kCapSequencePath, c.imageSequencePath);
  SetNumber(d, kCapFirstNumber, c.firstNumberImageSequence);
  Check(d, kCapFiniteSequence, c.finiteImageSequence == 1);
  SetNumber(d, kCapLastNumber, c.lastNumberImageSequence);
  Check(d, kCapForceLength, c.forceLengthNumberString == 1);
  SetNumber(d, kCapLength, c.lengthNumberStringCharacters);
  Check(d, kCapBitmap, c.imageSequenceFileExtension == kBmp);
  // The dialog has one button for two codes. Commit relies on this pairing to keep a step that
  // uses ".JPEG" as it was.
  Check(d, kCapJpg, c.imageSequenceFileExtension == kJpg || c.imageSequenceFileExtension == kJpeg);
  Check(d, kCapTiff, c.imageSequenceFileExtension == kTif);
  plat::SetDlgItemText(d, kCapAviFile, c.aviFile);
  ShowAviImageCount(d);
  Check(d, kCapUpperCase, c.waitUserInputConvertUpperCase == 1);
  Check(d, kCapAlphanumeric, c.keepOnlyAlphanumericCharacters == 1);
  Check(d, kCapAddOverlay, c.addOverlay == 1);
  Check(d, kCapSaveToBuffer, c.imageBufferOption1 == 1);
  // The record counts buffers from 0 and the dialog from 1, so a stored 0 is shown as 1. Commit
  // subtracts the 1 again.
  SetNumber(d, kCapBufferNumber, c.imageBufferOption2 + 1);
  Check(d, kCapDisplayResult, c.displayResult == 1);
  // Has to come last, because it reads the buttons checked above.
  ShowEnabling(d);
}

void Refuse(plat::Window* d, const char* text) { App_MessageBox(d, text, "ERROR!", plat::kMbOk); }

// Checks the fields in the order the operator is told about them; writes
// the record when all pass.
int Commit(plat::Window* d) {
  // Read through the same helpers that drive the enabling, so the checks below judge the source
  // and mode the operator sees selected.
  const int source = SourceShown(d), mode = FileModeShown(d);
  const int first = Number(d, kCapFirstNumber), last = Number(d, kCapLastNumber);
  const int channel = Number(d, kCapChannel), delay = Number(d, kCapDelay);
  const std::string imageFile = Trimmed(Text(d, kCapImageFile));
  const std::string aviFile = Trimmed(Text(d, kCapAviFile));
  // Equal numbers pass: 5 to 5 is a sequence of one file. A blank last number reads as 0, so it is
  // refused when the first number is 1. Without the finite box the order is not checked.
  if (mode == 1 && Checked(d, kCapFiniteSequence) && last < first) {
    Refuse(d, "The last number in the file sequence is smaller than the first number in the file sequence.");
    return false;
  }
  // Checked for every source, not just On Trigger, since the channel is stored in every case. A
  // blank field reads as 0 and passes.
  if (channel < 0) {
    Refuse(d, "Invalid I/O channel number.");
    return false;
  }
  if (delay < 0) {
    Refuse(d, "Invalid delay between the trigger signal\nand the image capture operation.");
    return false;
  }
  // Applies only when the AVI file is the source in use, so an empty path does not block saving a
  // camera step.
  if (source == 0 && mode == 2 && ExtensionCode(aviFile) != kAviExtension) {
    Refuse(d, "Capture image from AVI file: Unknown file extension.");
    return false;
  }
  const int imageCode = ExtensionCode(imageFile);
  if (source == 0 && mode == 0 && imageCode != kTif && imageCode != kJpg && imageCode != kBmp && imageCode != kJpeg) {
    Refuse(d, "Capture image from file directly: Unknown file extension.");
    return false;
  }
  // All refusals lie above this point, so a refused dialog leaves the record untouched. Members
  // without a control here are not assigned and keep their values.
  ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(gDialog.index)];
  StepCaptureSettings& c = step.settings.capture;
  c.captureMode = source;
  // With no signal button checked, the record keeps its previous signal.
  for (int signal = 1; signal <= 3; ++signal)
    if (Checked(d, kCapRs232Signal + signal - 1)) c.triggerSignal = signal;
  // High is the default: 0 is stored only when Low is checked, and neither button checked gives 1.
  c.triggerTriggerLevel = Checked(d, kCapLowTrigger) ? 0 : 1;
  c.triggerInputChannel = channel;
  c.delayBetweenTriggerAndCaptureMs = delay;
  c.captureOption = mode;
  // The extension was checked only in this mode, so only then does the path replace the stored
  // one. Otherwise the record keeps its earlier image file, whatever the field says.
  if (source == 0 && mode == 0) c.imageFile = imageFile;
  // The cut to 256 characters happens before trimming, so leading blanks count towards the limit.
  c.imageSequencePath = Trimmed(Text(d, kCapSequencePath).substr(0, 256));
  c.aviFile = aviFile;
  c.firstNumberImageSequence = first;
  c.finiteImageSequence = Checked(d, kCapFiniteSequence);
  c.lastNumberImageSequence = last;
  c.forceLengthNumberString = Checked(d, kCapForceLength);
  c.lengthNumberStringCharacters = Number(d, kCapLength);
  if (Checked(d, kCapBitmap)) c.imageSequenceFileExtension = kBmp;
  // A step already on code 22 stays there while the JPG button is checked; one on 3 changes to 2.
  // Without the second condition, pressing OK alone would turn ".JPEG" sequences into ".JPG".
  if (Checked(d, kCapJpg) && c.imageSequenceFileExtension != kJpeg) c.imageSequenceFileExtension = kJpg;
  if (Checked(d, kCapTiff)) c.imageSequenceFileExtension = kTif;
  c.waitUserInputConvertUpperCase = Checked(d, kCapUpperCase);
  c.keepOnlyAlphanumericCharacters = Checked(d, kCapAlphanumeric);
  c.addOverlay = Checked(d, kCapAddOverlay);
  c.imageBufferOption1 = Checked(d, kCapSaveToBuffer);
  c.imageBufferOption2 = Number(d, kCapBufferNumber) - 1;
  c.displayResult = Checked(d, kCapDisplayResult);
  WriteOutputs(gDialog.outputs, step);
  return true;
}

// The file-open dialog of the image file and the sequence.
bool ChooseImageFile(plat::Window* d, int* filterIndex, const std::string& folder, std::string* path) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = kImageFilter;
  record.filterIndex = *filterIndex;
  record.initialDir = folder;
  record.title = "Open an image file";
  // These flags require an existing folder but not an existing file, so the returned name may
  // belong to no file.
  record.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  // On Cancel neither the filter index nor the path is changed.
  if (!plat::GetOpenFileName(record)) return false;
  *filterIndex = record.filterIndex;
  *path = record.fileName;
  return true;
}

// Opens the chosen image at once, not on OK, so cancelling the settings dialog afterwards does not
// bring the previous image back.
void BrowseImageFile(plat::Window* d) {
  std::string path;
  if (!ChooseImageFile(d, &gDialog.imageFilter, ImageCmds_RememberedFolder(), &path)) return;
  // Must run before App_OpenImageFile, so that the undo state is taken ahead of the new image.
  Undo_SaveImage();
  plat::SetDlgItemText(d, kCapImageFile, path);
  App_OpenImageFile(d, path);
}

void BrowseSequence(plat::Window* d) {
  std::string path;
  if (!ChooseImageFile(d, &gDialog.sequenceFilter, gDialog.sequenceFolder, &path)) return;
  // Kept in gDialog, separate from the folder ImageCmds remembers, so browsing for a sequence does
  // not move the image file's starting folder.
  gDialog.sequenceFolder = App_GetDirectoryFromPath(path);
  plat::SetDlgItemText(d, kCapSequencePath, path);
}

void BrowseAvi(plat::Window* d) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = kAviFilter;
  record.initialDir = gDialog.aviFolder;
  record.title = "Open an AVI file";
  record.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  gDialog.aviFolder = App_GetDirectoryFromPath(record.fileName);
  plat::SetDlgItemText(d, kCapAviFile, record.fileName);
  ShowAviImageCount(d);
}

// Adds in 64 bits, then clamps to the range, so a step up from 2147483647 stays there instead of
// overflowing. For the buffer number, 10 plus 1 gives 11 and is set back to 10. A typed value
// outside the range is also pulled in on the next step.
void Step(plat::Window* d, int edit, int delta, int low, int high) {
  const long long v = static_cast<long long>(Number(d, edit)) + delta;
  SetNumber(d, edit, static_cast<int>(v < low ? low : (v > high ? high : v)));
}

std::intptr_t SettingsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gDialog.memory); return 0;
    case plat::kWmNotify: {
      int id = 0;
      // Zero means there is nothing to step, and the notification is left to default handling.
      const int delta = ProgTbxStep_SpinStep(lParam, &id);
      if (delta == 0) return 0;
      constexpr int kMax = 2147483647;
      switch (id) {
        case kCapChannelSpin: Step(d, kCapChannel, delta, 0, kMax); break;
        case kCapDelaySpin: Step(d, kCapDelay, delta, 0, kMax); break;
        case kCapFirstNumberSpin: Step(d, kCapFirstNumber, delta, 0, kMax); break;
        case kCapLastNumberSpin: Step(d, kCapLastNumber, delta, 0, kMax); break;
        case kCapLengthSpin: Step(d, kCapLength, delta, 1, kMax); break;
        // Shown as 1 to 10, which Commit stores as 0 to 9.
        case kCapBufferSpin: Step(d, kCapBufferNumber, delta, 1, 10); break;
        default: return 0;
      }
      // A dialog procedure returns a notification's result through this slot. For an up-down
      // control a nonzero result stops its own position from moving; the value lives in the edit
      // box.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    // Only commands continue below the switch; the other messages have returned by now.
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = static_cast<int>(plat::LoWord(wParam));
  switch (id) {
    case kCapBrowseImageFile: BrowseImageFile(d); return 1;
    case kCapBrowseSequence: BrowseSequence(d); return 1;
    case kCapBrowseAvi: BrowseAvi(d); return 1;
    case kCapAviFile:
      // Follows typing as well as browsing, so the count shown belongs to the path in the field.
      if (plat::HiWord(wParam) == plat::kEnChange) ShowAviImageCount(d);
      return 1;
    case kCapOutput: ProgTbxStep_EditOutputs(d, gDialog.outputs); return 1;
    case kCapSmartSettings:
      ProgTbxStep_ShowSmartCaptureSettings(App_Instance(), d);
      ShowEnabling(d);
      return 1;
    case plat::kIdOk:
    case kStepOkAll:
    case plat::kIdCancel:
    case kStepCancelAll: return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
    default:
      // Radio buttons and check boxes have no case of their own and arrive here. Edit
      // notifications do too, but they are not clicks and change no enabling.
      if (plat::HiWord(wParam) == plat::kBnClicked) ShowEnabling(d);
      return 1;
  }
}

// The caller's string travels in as lParam, waits in the window's user slot and is written only on
// OK. It has to outlive the dialog, which the modal call guarantees.
std::intptr_t WaitForUserProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      plat::SetWindowLongPtr(d, plat::kDwlUser, lParam);
      ProgTbxStep_PlaceSettingsDialog(d, gWaitMemory);
      // The OK branch cuts the text to the same 49 characters; change both together.
      plat::SendDlgItemMessage(d, kCapUserInput, plat::kEmLimitText, 49, 0);
      // Gives gWaitQuestion the window to end on a stop. The destroy branch withdraws it, so a
      // later stop does not aim at a window that is gone.
      gWaitQuestion.DialogOpened(d, 0);
      return 1;
    case plat::kWmDestroy:
      gWaitQuestion.DialogClosed(d);
      ProgTbxStep_ForgetSettingsDialog(d, gWaitMemory);
      return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == plat::kIdOk) {
        *reinterpret_cast<std::string*>(plat::GetWindowLongPtr(d, plat::kDwlUser)) = Text(d, kCapUserInput).substr(0, 49);
        plat::EndDialog(d, 1);
        return 1;
      }
      if (plat::LoWord(wParam) == plat::kIdCancel) {
        plat::EndDialog(d, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

// Uses the same member table as WriteOutputs, so reading and saving stay matched. The values come
// partly from the shared result triggers and partly from the capture settings.
OutputTriggerSettings ProgTbxStep_CaptureOutputs(const ProgTbxStepRecord& step) {
  return ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, step.settings.capture, kOutputMembers);
}

void ImageSteps_RegisterCaptureTemplates() {
  using namespace plat;
  // List order matters as well as coordinates: a control with kWsGroup starts a group that runs to
  // the next such control, and radio buttons exclude each other within it. The Source box carries
  // the style to close the file extension group.
  RegisterDialogTemplate(
      kStepCaptureSettingsDialog,
      ModalDialogTemplate(
          "Image Capture Settings", 410, 292,
          {// The radio groups first, each one run of buttons.
           RadioButton(kCapFromFile, "Read from file", 12, 17, 90, 10, kWsGroup),
           RadioButton(kCapRightAway, "Right Away", 12, 30, 90, 10),
           RadioButton(kCapWaitForUser, "Wait for User", 12, 43, 90, 10),
           RadioButton(kCapSmartCapture, "\"Smart\" Capture", 12, 82, 80, 10),
           RadioButton(kCapOnTrigger, "On Trigger", 12, 98, 90, 10),
           RadioButton(kCapRs232Signal, "RS-232 Signal", 24, 111, 75, 10, kWsGroup),
           RadioButton(kCapAnalogSignal, "Analog Signal", 24, 124, 75, 10),
           RadioButton(kCapDigitalSignal, "Digital Signal", 24, 137, 75, 10),
           RadioButton(kCapHighTrigger, "High trigger", 110, 111, 75, 10, kWsGroup),
           RadioButton(kCapLowTrigger, "Low trigger", 110, 124, 75, 10),
           RadioButton(kCapDirectly, "Directly", 207, 17, 80, 10, kWsGroup),
           RadioButton(kCapFromSequence, "From Image Sequence", 207, 48, 100, 10),
           RadioButton(kCapFromAvi, "From AVI File", 207, 217, 80, 10),
           RadioButton(kCapBitmap, "Bitmap (*.bmp)", 231, 175, 80, 10, kWsGroup),
           RadioButton(kCapJpg, "JPG (*.jpg)", 231, 188, 80, 10),
           RadioButton(kCapTiff, "TIFF (*.til)", 231, 201, 80, 10),
           // Source.
           GroupBox(-1, "Source", 5, 5, 190, 190, kWsGroup),
           CheckBox(kCapUpperCase, "Convert to Upper Case", 24, 56, 150, 10),
           CheckBox(kCapAlphanumeric, "Keep only AlphaNumeric", 24, 69, 150, 10),
           PushButton(kCapSmartSettings, "Settings", 100, 80, 50, 14),
           LeftText(-1, "Channel #:", 36, 152, 50, 10), EditBox(kCapChannel, "", 90, 150, 40, 12),
           UpDown(kCapChannelSpin, 130, 150, 10, 12),
           LeftText(-1, "Delay between trigger\nand capture (ms):", 24, 167, 85, 18),
           EditBox(kCapDelay, "", 112, 169, 50, 12), UpDown(kCapDelaySpin, 162, 169, 10, 12),
           CheckBox(kCapAddOverlay, "Add overlay", 10, 202, 70, 10),
           PushButton(kCapOutput, "Output", 90, 200, 50, 14),
           CheckBox(kCapSaveToBuffer, "Save to Image Buffer", 10, 220, 90, 10),
           LeftText(-1, "Image Buffer #:", 105, 220, 55, 10), EditBox(kCapBufferNumber, "", 160, 218, 25, 12),
           UpDown(kCapBufferSpin, 185, 218, 10, 12),
           CheckBox(kCapDisplayResult, "Display result", 10, 238, 80, 10),
           // Read from file.
           GroupBox(-1, "Read from file", 200, 5, 205, 262),
           LeftText(-1, "Image File:", 219, 31, 45, 10), EditBox(kCapImageFile, "", 265, 29, 85, 12),
           PushButton(kCapBrowseImageFile, "Browse", 355, 28, 45, 14),
           LeftText(-1, "File path && name:", 219, 62, 65, 10), EditBox(kCapSequencePath, "", 285, 60, 65, 12),
           PushButton(kCapBrowseSequence, "Browse", 355, 59, 45, 14),
           LeftText(-1, "First number in sequence:", 219, 79, 95, 10),
           EditBox(kCapFirstNumber, "", 318, 77, 40, 12), UpDown(kCapFirstNumberSpin, 358, 77, 10, 12),
           CheckBox(kCapFiniteSequence, "Finite sequence", 219, 94, 100, 10),
           LeftText(-1, "Last number in sequence:", 219, 109, 95, 10),
           EditBox(kCapLastNumber, "", 318, 107, 40, 12), UpDown(kCapLastNumberSpin, 358, 107, 10, 12),
           CheckBox(kCapForceLength, "Force length of number string", 219, 124, 150, 10),
           LeftText(-1, "Length of number string\n(in characters):", 219, 138, 95, 18),
           EditBox(kCapLength, "", 318, 140, 40, 12), UpDown(kCapLengthSpin, 358, 140, 10, 12),
           LeftText(-1, "File extension:", 219, 162, 60, 10),
           LeftText(-1, "AVI File:", 219, 232, 40, 10), EditBox(kCapAviFile, "", 265, 230, 85, 12),
           PushButton(kCapBrowseAvi, "Browse", 355, 229, 45, 14),
           LeftText(-1, "Number of images:", 219, 248, 70, 10),
           EditBox(kCapAviImageCount, "", 290, 246, 40, 12, kEsReadOnly),
           DefaultButton(kIdOk, "OK", 10, 272, 60, 14), PushButton(kStepOkAll, "OK All", 80, 272, 60, 14),
           PushButton(kIdCancel, "Cancel", 150, 272, 60, 14),
           PushButton(kStepCancelAll, "Cancel All", 220, 272, 60, 14)}));
  RegisterDialogTemplate(kStepCaptureWaitForUserDialog,
                         ModalDialogTemplate("Capture Settings: Wait for user", 200, 60,
                                             {LeftText(-1, "User Input :", 10, 12, 50, 10),
                                              EditBox(kCapUserInput, "", 62, 10, 128, 12),
                                              DefaultButton(kIdOk, "OK", 30, 36, 60, 14),
                                              PushButton(kIdCancel, "Cancel", 110, 36, 60, 14)}));
}

int ProgTbxStep_ShowCaptureSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kStepCaptureSettingsDialog, owner, &SettingsProc));
}

// The index is not used. The text is cleared first, so after Cancel the caller finds an empty
// string instead of an earlier answer.
int ProgTbxStep_AskCaptureUserInput(int, std::string* text) {
  text->clear();
  // Comes before the window exists, so that a stop arriving before the dialog opens can still end
  // it.
  gWaitQuestion.Begin();
  const std::intptr_t result = plat::DialogBoxParam(App_Instance(), kStepCaptureWaitForUserDialog, nullptr,
                                                    &WaitForUserProc, reinterpret_cast<plat::LParam>(text));
  // Anything but 1 counts as Cancel, including the -1 with which a dialog that could not be
  // created reports failure.
  return result == 1 ? 1 : 0;
}

void ProgTbxStep_EndCaptureQuestions() { gWaitQuestion.End(); }

}  // namespace app
