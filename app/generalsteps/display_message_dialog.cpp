// The Display Message settings dialog: template beside the procedure.
#include <cstdint>
#include <string>

#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the message text of the current step. Opening fills the field from the step's record, and
// the record changes only in Store, which the procedure hands to ProgTbxStep_FinishSettingsDialog
// with each command. The template has to be registered before the dialog is shown, since the two
// meet only by the name kMessageDialog.
StepDialogMemory gMemory;
// The message holds at most this many characters.
constexpr size_t kMessageChars = 79;

int Store(plat::Window* d) {
  // The cut comes before the trim, so blanks that the trim removes have already counted toward the
  // 79 characters.
  std::string text = CutText(plat::GetDlgItemText(d, kMessageText), kMessageChars);
  String_Trim(text);
  GeneralSteps_CurrentStep().settings.message.text = text;
  // No text is refused, an empty one included, so there is no failure result here.
  return 1;
}

std::intptr_t MessageProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, gMemory);
      plat::SetDlgItemText(d, kMessageText, GeneralSteps_CurrentStep().settings.message.text);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmCommand: return ProgTbxStep_FinishSettingsDialog(d, plat::LoWord(wParam), Store);
    default: return 0;
  }
}

}  // namespace

void GeneralSteps_RegisterDisplayMessageTemplates() {
  using namespace plat;
  // The label has id -1 because no code addresses it; the edit box scrolls sideways, so a message
  // may be longer than the field is wide.
  RegisterDialogTemplate(
      kMessageDialog,
      ModalDialogTemplate("Display Message Settings", 240, 64,
                          {LeftText(-1, "Message string:", 10, 10, 70, 10),
                           EditBox(kMessageText, "", 82, 8, 150, 12, kEsAutoHScroll),
                           DefaultButton(kIdOk, "OK", 8, 40, 52, 14, kWsGroup),
                           PushButton(kStepOkAll, "OK All", 66, 40, 52, 14),
                           PushButton(kIdCancel, "Cancel", 124, 40, 52, 14),
                           PushButton(kStepCancelAll, "Cancel All", 182, 40, 52, 14)}));
}

int ProgTbxStep_ShowDisplayMessageSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kMessageDialog, owner, &MessageProc));
}

}  // namespace app
