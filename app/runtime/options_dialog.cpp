// The program options dialog and its on-command capture settings: template
// beside the procedure. The dialog works on copies of the settings that have
// their own enabling and of the error settings; only OK makes them the
// program's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/ids.h"
#include "runtime/options.h"
#include "runtime/options_dialog.h"
#include "runtime/settings_dialogs.h"
#include "runtime/step_record.h"
#include "runtime/templates.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

// The working values up to the error settings go from here to the program's options in Commit. The
// three watchdog values run the other way: they are a snapshot that Cancel puts back.
struct Working {
  int startupPause = 0, watchdog = 0, stepPause = 0, firstOnce = 0, lastSteps = 0, captureMode = 2;
  ProgTbxErrorSettings errors;
  int watchdogLevel = 0, watchdogChannel = 0, watchdogSource = 1;  // as the dialog opened
};
// Static, so it outlives the dialog; Open refills all of its members at each start, and a new
// member must be loaded there too or it would show the previous dialog's value.
Working gWork;
// Both OK and Cancel update these, so a dialog reopens where it was last closed, for as long as
// the process lives.
WindowPlacement gOptionsPlacement, gCapturePlacement;

// An empty or non-numeric text reads as 0 and trailing letters are ignored: "12ab" gives 12.
// Callers that can't take 0 must test for it, as Commit does.
int Number(plat::Window* d, int id) { return std::atoi(plat::GetDlgItemText(d, id).c_str()); }
void SetNumber(plat::Window* d, int id, int v) { plat::SetDlgItemText(d, id, std::to_string(v)); }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
int Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked ? 1 : 0; }
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(d, id), on);
}
// Valid only for an up-down notification, whose lParam points to an NmUpDown; OptionsProc checks
// the code before it calls this. A negative delta is the upper arrow.
bool UpArrow(plat::LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0; }

// A camera that triggers itself ("Support SV commands" in the acquisition
// configuration) has no exposure or readout for the program to set.
bool TriggerFlagSet() { return Acquisition_State().svCommandsOn != 0; }

// Draws the three radio buttons from gWork.captureMode, so a click handler must set the mode first
// and then call this. The on-command choice needs an active PIXCI device; its Settings button also
// needs mode 1 and a camera that doesn't trigger itself.
void ShowCaptureMode(plat::Window* d) {
  Check(d, kOptCaptureRecent, gWork.captureMode == 0);
  Check(d, kOptCaptureOnCommand, gWork.captureMode == 1);
  Check(d, kOptCaptureGrab, gWork.captureMode == 2);
  const bool pixci = Acquisition_IsPixciDeviceActive(Acquisition_GetConfiguredDeviceType()) == 1;
  Enable(d, {kOptCaptureOnCommand}, pixci);
  Enable(d, {kOptCaptureSettings}, pixci && gWork.captureMode == 1 && !TriggerFlagSet());
}

// Greys out the controls that belong to an unchecked option, going by the gWork flags and not by
// the checkboxes. The last-steps flag has no line here because Open disables that whole group.
void ShowEnabling(plat::Window* d) {
  Enable(d, {kOptStartupLabel, kOptStartupMs, kOptStartupSpin}, gWork.startupPause == 1);
  Enable(d, {kOptWatchdogSettings}, gWork.watchdog == 1);
  Enable(d, {kOptStepLabel, kOptStepMs, kOptStepSpin}, gWork.stepPause == 1);
  Enable(d, {kOptFirstOnceCount, kOptFirstOnceSpin}, gWork.firstOnce == 1);
}

// Ties a checkbox to an integer option through a pointer to member, so Open and Commit can walk
// the same table and a row added there is both shown and stored.
struct CheckField {
  int id;
  int ProgTbxOptions::*field;
};
// These checkboxes need no handling when clicked: OptionsProc has no case for them, and Commit
// reads their state from the controls. An option whose checkbox enables other controls goes
// through gWork instead.
constexpr CheckField kChecks[] = {
    {kOptAutoLaunch, &ProgTbxOptions::autoLaunch},
    {kOptForceDataExport, &ProgTbxOptions::forceDataExport},
    {kOptDisableUserInput, &ProgTbxOptions::disableUserInput},
    {kOptOcrAutoSave, &ProgTbxOptions::ocrAutoSave},
    {kOptKeepOutputLevel, &ProgTbxOptions::keepOutputLevel},
    {kOptStopMotion, &ProgTbxOptions::stopMotionAtEnd},
    {kOptOptimizeForSpeed, &ProgTbxOptions::optimizeForSpeed},
    {kOptResetOutputs, &ProgTbxOptions::resetOutputsAtEnd},
    {kOptFailOnNonConvergence, &ProgTbxOptions::failOnNonConvergence},
    {kOptShowLineNumbers, &ProgTbxOptions::showLineNumbers},
    {kOptPauseDuringTriggers, &ProgTbxOptions::pauseDuringOutputTriggers},
    {kOptSaveDataGroups, &ProgTbxOptions::saveDataGroups},
    {kOptSaveCad, &ProgTbxOptions::saveCadAutoPassFail},
    {kOptRemoveAnnotations, &ProgTbxOptions::removeAnnotationsAtEnd},
};

// Loads the record into the controls and gWork. The gWork values have to be in place before
// ShowCaptureMode and ShowEnabling, which draw from them alone.
void Open(plat::Window* d) {
  const ProgTbxOptions& o = ProgTbx_Options();
  App_PlaceWindow(d, gOptionsPlacement);
  Check(d, kOptPredetermined, o.runMode == 1);
  // A stored run mode other than 1 shows as "Run forever", and Commit then writes it back as 2.
  Check(d, kOptForever, o.runMode != 1);
  SetNumber(d, kOptIterations, o.iterationCount);
  Enable(d, {kOptIterations, kOptIterationsSpin}, o.runMode == 1);
  gWork.startupPause = o.startupPauseEnabled;
  gWork.watchdog = o.watchdogEnabled;
  gWork.stepPause = o.stepPauseEnabled;
  gWork.firstOnce = o.firstStepsOnceEnabled;
  gWork.lastSteps = o.lastStepsAtEndEnabled;
  gWork.captureMode = o.captureMode;
  // Filled by position, so this order must follow the member order of ProgTbxErrorSettings; two
  // swapped integers would still compile. Commit copies them back by name.
  gWork.errors = {o.silenceNonCriticalErrors, o.stopOnError, o.setResultOnError, o.errorResultVariable,
                  o.errorResultValue, o.jumpOnError, o.errorJumpStep};
  // Taken while the dialog opens, before its Settings button can start the watchdog dialog, so
  // these are the values from before any change.
  gWork.watchdogLevel = o.watchdogLevel;
  gWork.watchdogChannel = o.watchdogChannel;
  gWork.watchdogSource = o.watchdogSource;
  Check(d, kOptStartupPause, o.startupPauseEnabled == 1);
  SetNumber(d, kOptStartupMs, o.startupPauseMs);
  // Without motion control these are only greyed out. The loop below still sets their check marks
  // and Commit still reads them, so the stored choices survive an OK on such a machine.
  Enable(d, {kOptStopMotion, kOptStopMotionLabel, kOptOptimizeForSpeed, kOptFailOnNonConvergence},
         MotionControl_IsPresent() == 1);
  for (const CheckField& c : kChecks) Check(d, c.id, o.*c.field == 1);
  Check(d, kOptWatchdog, o.watchdogEnabled == 1);
  Check(d, kOptStepPause, o.stepPauseEnabled == 1);
  SetNumber(d, kOptStepMs, o.stepPauseMs);
  Check(d, kOptFirstOnce, o.firstStepsOnceEnabled == 1);
  SetNumber(d, kOptFirstOnceCount, o.firstStepsOnceCount);
  plat::SetDlgItemText(d, kOptUndefinedText, o.undefinedValueText.data());
  ShowCaptureMode(d);
  Check(d, kOptLastSteps, o.lastStepsAtEndEnabled == 1);
  SetNumber(d, kOptLastStepsCount, o.lastStepsAtEndCount);
  // Executing steps at termination has no effect: the group stays disabled.
  Enable(d, {kOptTerminationGroup, kOptLastSteps, kOptLastStepsCount, kOptLastStepsSpin, kOptLastStepsLabel1,
             kOptLastStepsLabel2},
         false);
  ShowEnabling(d);
}

// Checks both counts before it writes the first option, so a refusal leaves the record as it was.
// False tells OptionsProc to keep the dialog open.
bool Commit(plat::Window* d) {
  const int firstOnce = Number(d, kOptFirstOnceCount);
  // An emptied edit reads as 0 and is refused too, even when the option's checkbox is off.
  if (firstOnce < 1) {
    App_MessageBox(d, "Invalid number of instructions to\nexecute only on the first iteration.", "ERROR!", plat::kMbOk);
    return false;
  }
  const int lastSteps = Number(d, kOptLastStepsCount);
  if (lastSteps < 1) {
    App_MessageBox(d, "Invalid number of instructions to\nexecute only on program termination.", "ERROR!", plat::kMbOk);
    return false;
  }
  ProgTbxOptions& o = ProgTbx_Options();
  // Remembered before the table loop overwrites the field, for the comparison that decides on a
  // listing refresh.
  const int lineNumbers = o.showLineNumbers;
  o.firstStepsOnceCount = firstOnce;
  o.lastStepsAtEndCount = lastSteps;
  // The edit accepts a minus sign, so a typed -5 is stored as 0.
  o.startupPauseMs = ProgTbx_PauseLength(Number(d, kOptStartupMs));
  o.runMode = Checked(d, kOptPredetermined) ? 1 : 2;
  for (const CheckField& c : kChecks) o.*c.field = Checked(d, c.id);
  o.iterationCount = Number(d, kOptIterations);
  o.stepPauseMs = Number(d, kOptStepMs);
  // Nine characters leave the tenth byte of the buffer zero, which ends the text for readers that
  // take it as a C string, such as Open.
  const std::string text = plat::GetDlgItemText(d, kOptUndefinedText).substr(0, 9);
  // Clearing first removes the tail of a longer old text: "n/a" copied over "-99.99" would
  // otherwise read "n/a.99".
  o.undefinedValueText = {};
  std::memcpy(o.undefinedValueText.data(), text.data(), text.size());
  o.startupPauseEnabled = gWork.startupPause;
  o.watchdogEnabled = gWork.watchdog;
  o.stepPauseEnabled = gWork.stepPause;
  o.firstStepsOnceEnabled = gWork.firstOnce;
  o.lastStepsAtEndEnabled = gWork.lastSteps;
  o.captureMode = gWork.captureMode;
  // The watchdog's source, level and channel are not copied here; on OK they stay as they already
  // stand in the record.
  const ProgTbxErrorSettings& e = gWork.errors;
  o.silenceNonCriticalErrors = e.silenceNonCriticalErrors;
  o.stopOnError = e.stopOnError;
  o.setResultOnError = e.setResultOnError;
  o.errorResultVariable = e.errorResultVariable;
  o.errorResultValue = e.errorResultValue;
  o.jumpOnError = e.jumpOnError;
  o.errorJumpStep = e.errorJumpStep;
  if (o.showLineNumbers != lineNumbers) ProgTbx_RefreshListing();
  // An OK marks a program with steps as unsaved without comparing old and new values; with no
  // steps the mark is left alone.
  if (ProgTbx_Program().stepCount > 0) ProgTbx_Program().unsaved = 1;
  return true;
}

// Starts from the text in the edit, so a number typed by hand counts. The result is held at `low`
// with no upper limit: with low 1, a down click on 1 stays at 1; with low 0, a down click on an
// empty edit gives 0.
void Step(plat::Window* d, int edit, int delta, int low) {
  const int v = Number(d, edit) + delta;
  SetNumber(d, edit, v < low ? low : v);
}

// Returns 1 for a message it handled and 0 for the rest. In the command switch, a case that breaks
// goes on to ShowEnabling at the end, while a case that returns has done its own redrawing or
// needs none.
std::intptr_t OptionsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    Open(d);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    // Only the direction of the notification is used, so a click moves the number by one whatever
    // step size the control proposes.
    const int delta = UpArrow(lParam) ? 1 : -1;
    switch (header->idFrom) {
      case kOptIterationsSpin: Step(d, kOptIterations, delta, 1); break;
      case kOptFirstOnceSpin: Step(d, kOptFirstOnceCount, delta, 1); break;
      case kOptLastStepsSpin: Step(d, kOptLastStepsCount, delta, 1); break;
      case kOptStartupSpin: Step(d, kOptStartupMs, delta, 0); break;
      case kOptStepSpin: Step(d, kOptStepMs, delta, 0); break;
      default: return 0;
    }
    // A dialog procedure passes its answer to a notification through this slot, not through its
    // return value. The 1 stops the control from moving its own position, since Step has already
    // written the new number.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  ProgTbxOptions& o = ProgTbx_Options();
  switch (plat::LoWord(wParam)) {
    case kOptPredetermined:
    case kOptForever: {
      // The choice is not kept in gWork; Commit reads it from the radio button, so both buttons
      // must be set correctly here.
      const bool predetermined = plat::LoWord(wParam) == static_cast<unsigned>(kOptPredetermined);
      Check(d, kOptPredetermined, predetermined);
      Check(d, kOptForever, !predetermined);
      Enable(d, {kOptIterations, kOptIterationsSpin}, predetermined);
      return 1;
    }
    // The exclusive-or flips the flag between 0 and 1 along with the checkbox. Both start from the
    // same stored option in Open, and Commit saves the flag, not the check mark.
    case kOptStartupPause: gWork.startupPause ^= 1; break;
    case kOptWatchdog: gWork.watchdog ^= 1; break;
    case kOptStepPause: gWork.stepPause ^= 1; break;
    case kOptFirstOnce: gWork.firstOnce ^= 1; break;
    case kOptLastSteps: gWork.lastSteps ^= 1; break;
    case kOptWatchdogSettings: ProgTbx_ShowWatchdogSettings(d); return 1;
    // Works on the copy in gWork, so Cancel has nothing to put back for the error settings.
    case kOptErrorSettings: ProgTbx_ShowErrorSettings(d, &gWork.errors); return 1;
    case kOptCaptureRecent: gWork.captureMode = 0; ShowCaptureMode(d); return 1;
    case kOptCaptureOnCommand: gWork.captureMode = 1; ShowCaptureMode(d); return 1;
    case kOptCaptureGrab: gWork.captureMode = 2; ShowCaptureMode(d); return 1;
    case kOptCaptureSettings: ProgTbx_ShowCaptureOnDemandSettings(d); return 1;
    case plat::kIdOk:
      // After a refused value the message still counts as handled, and the user can correct the
      // number.
      if (!Commit(d)) return 1;
      // Done before EndDialog, while the window still has its position.
      App_RememberPlacement(d, gOptionsPlacement);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      // The watchdog dialog writes its values at once: they go back here.
      o.watchdogLevel = gWork.watchdogLevel;
      o.watchdogChannel = gWork.watchdogChannel;
      o.watchdogSource = gWork.watchdogSource;
      App_RememberPlacement(d, gOptionsPlacement);
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
  // Reached by the five toggles above, whose new flags may change which controls are enabled.
  ShowEnabling(d);
  return 1;
}

// Edits the program's options directly and not through gWork, which is why Commit has no lines for
// these two coefficients.
std::intptr_t CaptureProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  ProgTbxOptions& o = ProgTbx_Options();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gCapturePlacement);
    SetNumber(d, kCodExposure, o.exposureCoefficient);
    SetNumber(d, kCodFrameTime, o.frameTimeCoefficient);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // Nine characters give at most 999999999, which fits a 32-bit int; a tenth digit could
      // overflow the conversion. An empty edit stores 0.
      o.exposureCoefficient = std::atoi(plat::GetDlgItemText(d, kCodExposure).substr(0, 9).c_str());
      o.frameTimeCoefficient = std::atoi(plat::GetDlgItemText(d, kCodFrameTime).substr(0, 9).c_str());
      App_RememberPlacement(d, gCapturePlacement);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(d, gCapturePlacement);
      plat::EndDialog(d, 0);
      return 1;
    case kCodHelp: App_ShowHelp(d, 11, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// Has to run before either dialog is shown, because they are opened by template id. The control
// ids used here are the ones the dialog procedures switch on and read.
void ProgTbx_RegisterOptionsTemplates() {
  using namespace plat;
  // kWsGroup on the first radio button of a set starts a new group, which keeps the run mode pair
  // apart from the three capture modes. The count edits take digits only through kEsNumber; the
  // two pause edits lack it, so a negative number can be typed there.
  RegisterDialogTemplate(
      kOptionsDialog,
      ModalDialogTemplate(
          "Program Toolbox Options", 400, 300,
          {GroupBox(-1, "Iterations", 5, 5, 190, 45),
           RadioButton(kOptPredetermined, "Pre-determined", 12, 17, 70, 10, kWsGroup),
           EditBox(kOptIterations, "", 90, 15, 40, 12, kEsNumber), UpDown(kOptIterationsSpin, 130, 15, 10, 12),
           RadioButton(kOptForever, "Run forever", 12, 33, 70, 10),
           CheckBox(kOptStartupPause, "Insert pause on program startup", 5, 56, 190, 10),
           LeftText(kOptStartupLabel, "Duration (ms):", 17, 70, 55, 10),
           EditBox(kOptStartupMs, "", 75, 68, 45, 12), UpDown(kOptStartupSpin, 120, 68, 10, 12),
           CheckBox(kOptStepPause, "Insert pause between steps", 5, 86, 190, 10),
           LeftText(kOptStepLabel, "Duration (ms):", 17, 100, 55, 10),
           EditBox(kOptStepMs, "", 75, 98, 45, 12), UpDown(kOptStepSpin, 120, 98, 10, 12),
           CheckBox(kOptFirstOnce, "Execute the first", 5, 116, 75, 10),
           EditBox(kOptFirstOnceCount, "", 80, 114, 30, 12, kEsNumber), UpDown(kOptFirstOnceSpin, 110, 114, 10, 12),
           LeftText(-1, "instruction(s) only on the first iteration", 17, 129, 175, 10),
           CheckBox(kOptAutoLaunch, "Auto-launch program upon loading", 5, 145, 190, 10),
           CheckBox(kOptForceDataExport, "Force data export", 5, 158, 190, 10),
           CheckBox(kOptDisableUserInput, "Disable user input", 5, 171, 190, 10),
           CheckBox(kOptOcrAutoSave, "OCR AutoSave", 5, 184, 190, 10),
           CheckBox(kOptPauseDuringTriggers, "Pause program during output triggers", 5, 197, 190, 10),
           CheckBox(kOptKeepOutputLevel, "Don't automatically invert signal following output trigger pulse", 5, 210,
                    190, 18, kBsMultiLine),
           CheckBox(kOptShowLineNumbers, "Display line numbers on program toolbox buttons", 5, 230, 190, 18),
           LeftText(-1, "Value returned in the case of undefined measurements:", 5, 252, 140, 18),
           EditBox(kOptUndefinedText, "", 150, 252, 45, 12),
           CheckBox(kOptWatchdog, "Watchdog signal", 205, 8, 100, 10),
           PushButton(kOptWatchdogSettings, "Settings", 320, 6, 70, 14),
           PushButton(kOptErrorSettings, "Error Settings", 320, 24, 70, 14),
           CheckBox(kOptStopMotion, "Stop all motion when", 205, 44, 110, 10),
           LeftText(kOptStopMotionLabel, "program terminates", 217, 55, 100, 10),
           CheckBox(kOptOptimizeForSpeed, "Optimize for speed", 205, 68, 110, 10),
           CheckBox(kOptFailOnNonConvergence, "FAIL on non-convergence", 205, 81, 110, 10),
           CheckBox(kOptResetOutputs, "Reset initial output channel", 205, 96, 180, 10),
           LeftText(kOptResetOutputsLabel, "settings when program terminates", 217, 107, 170, 10),
           CheckBox(kOptRemoveAnnotations, "Remove image annotations on program termination", 205, 121, 190, 10),
           GroupBox(-1, "Capture", 200, 135, 195, 58),
           RadioButton(kOptCaptureRecent, "Use most recent image available when command is given", 205, 146, 185, 10,
                       kWsGroup),
           RadioButton(kOptCaptureOnCommand, "Start capture when command is given", 205, 159, 140, 10),
           PushButton(kOptCaptureSettings, "Settings", 345, 157, 45, 13),
           RadioButton(kOptCaptureGrab, "Grab image (non-streaming mode)", 205, 172, 185, 10),
           GroupBox(kOptTerminationGroup, "Program termination", 200, 196, 195, 32),
           CheckBox(kOptLastSteps, "Execute the last", 205, 207, 70, 10),
           EditBox(kOptLastStepsCount, "", 277, 205, 30, 12, kEsNumber), UpDown(kOptLastStepsSpin, 307, 205, 10, 12),
           LeftText(kOptLastStepsLabel1, "instruction(s) only", 320, 207, 70, 10),
           LeftText(kOptLastStepsLabel2, "on program termination", 217, 217, 150, 9),
           GroupBox(kOptDataGroupsGroup, "Open all Data Groups", 200, 230, 95, 38),
           CheckBox(kOptSaveDataGroups, "Save and recall data groups", 203, 240, 90, 16, kBsMultiLine),
           LeftText(kOptSaveDataGroupsLabel, "with program", 215, 256, 70, 9),
           GroupBox(kOptCadGroup, "CAD Auto Pass/Fail", 300, 230, 95, 38),
           CheckBox(kOptSaveCad, "Save and recall CAD Auto Pass/Fail", 303, 240, 90, 16, kBsMultiLine),
           LeftText(kOptSaveCadLabel, "settings with program", 315, 256, 75, 9),
           DefaultButton(kIdOk, "OK", 130, 278, 60, 14), PushButton(kIdCancel, "Cancel", 210, 278, 60, 14)}));
  // Neither edit is limited to digits, so CaptureProc may meet any text and relies on the
  // conversion's 0 for what is not a number.
  RegisterDialogTemplate(kCaptureOnDemandDialog,
                         ModalDialogTemplate("On Command Capture: Settings", 190, 80,
                                             {LeftText(-1, "Exposure coefficient:", 10, 12, 80, 10),
                                              EditBox(kCodExposure, "", 95, 10, 60, 12),
                                              LeftText(-1, "Frame time coefficient:", 10, 30, 80, 10),
                                              EditBox(kCodFrameTime, "", 95, 28, 60, 12),
                                              DefaultButton(kIdOk, "OK", 10, 56, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 70, 56, 50, 14),
                                              PushButton(kCodHelp, "Help", 130, 56, 50, 14)}));
}

// Results other than 1 count as Cancel, including the -1 a dialog returns when it can't be
// created.
int ProgTbx_ShowOptionsDialog(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kOptionsDialog, owner, &OptionsProc) == 1 ? 1 : 0;
}

// Opened from the options dialog, which passes itself as owner and so stays blocked until this one
// closes.
int ProgTbx_ShowCaptureOnDemandSettings(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kCaptureOnDemandDialog, owner, &CaptureProc) == 1 ? 1 : 0;
}

}  // namespace app
