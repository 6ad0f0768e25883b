// The Wait / Operator Input step as a run executes it: a fixed delay, an
// operator's answer (a text or a PASS/FAIL verdict) in a run-time dialog,
// a digital input at a level, or a result variable at a value.
//
// The run thread asks the main window for the run-time dialog and polls;
// the dialog lives on the GUI thread. They meet only through the atomics
// below: the GUI thread writes the answer before it sets the accepted flag,
// and clears the open flag last, at destruction; the run thread reads the
// answer only after it has seen the open flag fall.
#include "generalsteps/wait.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/labels.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "io/digital_io.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "runtime/program_image.h"
#include "runtime/result_variables.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/watchdog.h"
#include "toolwindows/customer_data_file.h"
#include "variables/variables.h"

namespace app {
namespace {

using M = WaitStepMeaning;

// Group kinds a text and a verdict may go to.
constexpr int kTextGroupKind = 2;
constexpr int kVerdictGroupKind = 0;
// Value kind "other" for a data group: an answer has no unit.
constexpr int kOtherValue = 3;

std::atomic<int> gRequestIndex{0};
// The request: 0 none (or withdrawn), 1 asked for, 2 its dialog has opened
// (it may already have closed again: the run thread looks at the open flag
// only once the dialog has been there).
enum Request { kNoRequest = 0, kRequested = 1, kServed = 2 };
std::atomic<int> gRequest{kNoRequest};
std::atomic<int> gOpen{0};
std::atomic<int> gAccepted{0};
std::atomic<int> gVerdict{0};
std::atomic<plat::Window*> gDialog{nullptr};
std::mutex gAnswerLock;
std::string gAnswer;
// Both run-time dialogs open where the last one closed.
StepDialogMemory gPlace;

const ProgTbxStepRecord* RequestedStep() {
  const int index = gRequestIndex.load();
  if (index < 0 || index >= kMaxSteps) return nullptr;
  return &ProgTbx_Program().steps[static_cast<size_t>(index)];
}

// One pass of a polling wait: messages sent to this thread are served and
// the processor is given away for 1 ms. True while the wait may go on:
// the program runs, was not paused since the wait began (`pauses`) and
// neither the emergency stop nor an abort ends it.
bool PollPass(unsigned pauses) {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  if (ProgTbx_CheckWatchdogSignal() == 1) return false;
  if (!ProgTbx_WaitMayGoOn(pauses)) return false;
  plat::Sleep(1);
  return true;
}

// The request is withdrawn and a dialog it opened meanwhile is closed, as
// stop does: the dialog takes the request only after it marks itself open,
// so one of the two sees the other.
void Withdraw() {
  gRequest.store(kNoRequest);
  if (gOpen.load() == 1) ProgTbxStep_CloseWaitForUserDialog();
}

// The operator's answer, or false when none was given.
bool AskOperator(int index, std::string* answer) {
  const unsigned pauses = ProgTbx_PauseCount();
  gRequestIndex.store(index);
  gAccepted.store(0);
  gRequest.store(kRequested);
  plat::Window* main = App_MainWindow();
  if (!main || !plat::PostMessage(main, kMsgWaitForUser, 0, 0)) {
    gRequest.store(kNoRequest);
    return false;
  }
  while (gRequest.load() == kRequested) {
    if (!PollPass(pauses)) {
      Withdraw();
      return false;
    }
  }
  // A pause closes the dialog (the step then runs again on resume); a stop
  // ends the run.
  while (gOpen.load() == 1) {
    if (ProgTbx_GetRunState() == kRunStopped) break;
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    if (ProgTbx_CheckWatchdogSignal() == 1 || ProgTbx_IsAbortRequested()) {
      Withdraw();
      return false;
    }
    plat::Sleep(1);
  }
  gRequest.store(kNoRequest);
  if (ProgTbx_GetRunState() == kRunStopped || gAccepted.load() != 1) return false;
  std::lock_guard<std::mutex> hold(gAnswerLock);
  *answer = gAnswer;
  return true;
}

void WaitForOperator(int index, const StepWaitSettings& s) {
  std::string answer;
  if (!AskOperator(index, &answer)) return;
  if (s.requirePassFailResult == 1 || s.saveUserInputStringVariable != 1) return;
  // A file may hold any number; the data file and group already have the answer.
  if (s.stringVariableNumber < 1 || s.stringVariableNumber > 20) {
    ProgTbx_ReportStepError("Invalid String Variable number");
    return;
  }
  Variables_SetStringVariable(s.stringVariableNumber, answer);
}

// ---- the run-time dialogs (GUI thread) ----------------------------------------

// The answer to the data file and, when the step sends it, to its group if
// the group is of `groupKind`; a group of another kind takes it silently
// out, a group that does not exist is reported.
void RecordAnswer(const StepWaitSettings& s, const std::string& answer, int verdict, int groupKind) {
  DataFile_AppendLine(App_MainWindow(), answer.c_str());
  if (M::SendToGroup(s) != 1) return;
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const int width = image ? NXR_GetImageWidth(image, &status) : 0;
  const int height = image ? NXR_GetImageHeight(image, &status) : 0;
  const std::string label = DataPack_ComposeStepLabel();
  const int added =
      DataPack_AddValue(DataPack_GetTable(), M::Group(s) - 1, 0, 0, 0, 0, 0, verdict, answer.c_str(), kAddEvery,
                        ProgTbx_ProgramImage(), MotionControl_GetAxisPositions(), PixelRoi{0, height - 1, width - 1, 0},
                        1, groupKind, "", label.c_str(), kOtherValue);
  DataPack_ReportRefusedValue(App_MainWindow(), added, "answer", M::Group(s));
}

void Accept(plat::Window* d, const std::string& answer, int verdict) {
  {
    std::lock_guard<std::mutex> hold(gAnswerLock);
    gAnswer = answer;
  }
  gVerdict.store(verdict);
  gAccepted.store(1);
  plat::EndDialog(d, 1);
}

// Shared by both dialogs: placed, the step's message shown, marked open;
// a request withdrawn meanwhile, or a run no longer running, closes it.
void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gPlace);
  if (const ProgTbxStepRecord* step = RequestedStep())
    plat::SetDlgItemText(d, kWaitAskText, step->settings.wait.message);
  gAccepted.store(0);
  gDialog.store(d);
  gOpen.store(1);
  int requested = kRequested;
  if (!gRequest.compare_exchange_strong(requested, kServed) || ProgTbx_GetRunState() != kRunRunning)
    plat::EndDialog(d, 0);
}

void Close(plat::Window* d) {
  gDialog.store(nullptr);
  ProgTbxStep_ForgetSettingsDialog(d, gPlace);
  gOpen.store(0);
}

void EndProgram(plat::Window* d) {
  ProgTbx_EndProgramFromDialog();
  plat::EndDialog(d, 0);
}

std::intptr_t TextProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: Close(d); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const ProgTbxStepRecord* step = RequestedStep();
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      if (!step) return 1;
      const StepWaitSettings& s = step->settings.wait;
      std::string answer;
      if (!Wait_CleanAnswer(s, plat::GetDlgItemText(d, kWaitAnswer), &answer)) {
        App_MessageBox(App_MainWindow(), "Empty user input is not permitted.", "ERROR!", plat::kMbOk);
        return 1;
      }
      RecordAnswer(s, answer, 1, kTextGroupKind);
      if (Halvard_IsModeEnabled()) Halvard_BeginRecordFile(answer.c_str());
      Accept(d, answer, 1);
      return 1;
    }
    case plat::kIdCancel: EndProgram(d); return 1;
    default: return 0;
  }
}

std::intptr_t VerdictProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Open(d);
      gVerdict.store(0);
      plat::CheckRadioButton(d, kWaitPass, kWaitFail, kWaitFail);
      plat::SetForegroundWindow(d);
      return 1;
    case plat::kWmDestroy: Close(d); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kWaitPass:
    case kWaitFail: {
      const int id = plat::LoWord(wParam);
      plat::CheckRadioButton(d, kWaitPass, kWaitFail, id);
      gVerdict.store(id == kWaitPass ? 1 : 0);
      return 1;
    }
    case plat::kIdOk: {
      const ProgTbxStepRecord* step = RequestedStep();
      if (!step) return 1;
      const int verdict = gVerdict.load();
      const std::string answer = std::string("User Pass/Fail input: ") + (verdict == 1 ? "PASS" : "FAIL");
      RecordAnswer(step->settings.wait, answer, verdict, kVerdictGroupKind);
      Accept(d, answer, verdict);
      return 1;
    }
    case plat::kIdCancel: EndProgram(d); return 1;
    default: return 0;
  }
}

}  // namespace

void GeneralSteps_RegisterWaitRuntimeTemplates() {
  using namespace plat;
  RegisterDialogTemplate(kWaitForUserDialog,
                         ModalDialogTemplate("User input:", 200, 74,
                                             {LeftText(kWaitAskText, "", 8, 8, 184, 20, kSsNoPrefix),
                                              EditBox(kWaitAnswer, "", 8, 30, 184, 12, kEsAutoHScroll),
                                              DefaultButton(kIdOk, "OK", 42, 52, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 108, 52, 50, 14)}));
  RegisterDialogTemplate(kWaitForVerdictDialog,
                         ModalDialogTemplate("User Pass/Fail input:", 200, 84,
                                             {LeftText(kWaitAskText, "", 8, 8, 184, 20, kSsNoPrefix),
                                              RadioButton(kWaitPass, "PASS", 40, 34, 50, 10, kWsGroup),
                                              RadioButton(kWaitFail, "FAIL", 110, 34, 50, 10),
                                              DefaultButton(kIdOk, "Confirm", 75, 60, 50, 14, kWsGroup)}));
}

bool Wait_CleanAnswer(const StepWaitSettings& s, std::string_view typed, std::string* answer) {
  std::string text = CutText(typed, kWaitAnswerChars);
  if (s.userInputKeepOnlyAlphanumericCharacters == 1)
    std::erase_if(text, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  if (s.doNotAllowBlankInput == 1) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  }
  if (s.convertUpperCase == 1)
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *answer = std::move(text);
  return true;
}

void ProgTbxStep_ExecuteWait(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepWaitSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.wait;
  const unsigned pauses = ProgTbx_PauseCount();
  switch (s.waitModeSelector) {
    case kWaitForDelay: ProgTbxStep_WaitMilliseconds(s.waitDelayMs); return;
    case kWaitForUser: WaitForOperator(index, s); return;
    case kWaitForInput:
      while (PollPass(pauses) && DigitalIO_IsInputAtLevel(s.waitInputChannel, s.waitInputLevel) != 1) {
      }
      return;
    case kWaitForVariable:
      while (PollPass(pauses) && ProgTbx_GetResultVariable(s.waitResultVariableVariableNumber) !=
                               s.waitResultVariableVariableValue) {
      }
      return;
    default: return;
  }
}

void ProgTbxStep_ShowWaitForUserDialog(plat::Instance instance, plat::Window* mainWindow) {
  const ProgTbxStepRecord* step = RequestedStep();
  if (gRequest.load() != kRequested || !step || gOpen.load() == 1) return;
  const char* name = step->settings.wait.requirePassFailResult == 1 ? kWaitForVerdictDialog : kWaitForUserDialog;
  plat::DialogBox(instance, name, mainWindow, step->settings.wait.requirePassFailResult == 1 ? &VerdictProc : &TextProc);
}

int ProgTbxStep_IsWaitForUserDialogOpen() { return gOpen.load(); }

void ProgTbxStep_CloseWaitForUserDialog() {
  if (plat::Window* d = gDialog.load()) plat::EndDialog(d, 0);
}

}  // namespace app
