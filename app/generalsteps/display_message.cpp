// The Display Message step as a run executes it: the step's text in a
// run-time dialog owned by the main window; OK goes on, Cancel ends the
// program, and a pause or stop closes it, which ends the run as aborted.
#include <atomic>
#include <cstdint>

#include "common/session.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The dialog runs on the GUI thread while the run thread waits in the
// modal call; pause and stop read the handle from the GUI thread too.
std::atomic<plat::Window*> gOpen{nullptr};
std::atomic<int> gStepIndex{0};
StepDialogMemory gPlace;

std::intptr_t RuntimeProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, gPlace);
      const int index = gStepIndex.load();
      if (index >= 0 && index < kMaxSteps)
        plat::SetDlgItemText(d, kMessageShown, ProgTbx_Program().steps[static_cast<size_t>(index)].settings.message.text);
      gOpen.store(d);
      return 1;
    }
    case plat::kWmDestroy:
      gOpen.store(nullptr);
      ProgTbxStep_ForgetSettingsDialog(d, gPlace);
      return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == plat::kIdOk) {
        plat::EndDialog(d, 1);
        return 1;
      }
      if (plat::LoWord(wParam) == plat::kIdCancel) {
        ProgTbx_EndProgramFromDialog();
        plat::EndDialog(d, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

void GeneralSteps_RegisterDisplayMessageRuntimeTemplates() {
  using namespace plat;
  RegisterDialogTemplate(kMessageRuntimeDialog,
                         ModalDialogTemplate("Message:", 220, 76,
                                             {CenterText(kMessageShown, "", 10, 10, 200, 30, kSsNoPrefix),
                                              DefaultButton(kIdOk, "OK", 52, 52, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 118, 52, 50, 14)}));
}

int ProgTbxStep_ExecuteDisplayMessage(int index) {
  gStepIndex.store(index);
  if (plat::DialogBox(App_Instance(), kMessageRuntimeDialog, App_MainWindow(), &RuntimeProc) == 1) return 1;
  // A pause closed the message: the run ends as aborted instead of waiting,
  // paused, to give up the step that was already ended.
  if (ProgTbx_GetRunState() == kRunPaused) ProgTbx_StopProgram(0);
  return 0;
}

int ProgTbxStep_IsDisplayMessageDialogOpen() { return gOpen.load() != nullptr ? 1 : 0; }

void ProgTbxStep_CloseDisplayMessageDialog() {
  if (plat::Window* d = gOpen.load()) plat::EndDialog(d, 0);
}

}  // namespace app
