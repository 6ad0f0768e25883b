// The OCR step's two run-time dialogs. The run thread opens them by the
// platform's modal call and runs their procedures, which draw the ROI into
// the current image while they are open. Their choices and positions last
// as long as the program. A stop ends them, and the boxes they ask, as
// their Abort would.
#include <string>

#include "common/msgbox.h"
#include "display/display.h"
#include "imagesteps/analysis_options.h"
#include "imagesteps/ids_ocr.h"
#include "imagesteps/ocr.h"
#include "imagesteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "runtime/run_questions.h"
#include "runtime/step_module.h"

namespace app {
namespace {

struct OverrideState {
  std::string message;
  std::string text;
  StepDialogMemory place;
};
struct UnknownState {
  char character = 0;
  int supplied = 0;
  int overridden = 0;
  StepDialogMemory place;
};

// Written by the run thread before the modal call and read after it; the
// dialog uses them only in between, while the run thread waits.
OverrideState gOverride;
UnknownState gUnknown;
ProgTbxRunQuestions gQuestions;

// What each dialog ends with when the operator aborts.
constexpr std::intptr_t kOverrideAborted = 0, kUnknownAborted = 1;

constexpr const char* kAbortQuestion = "This will stop the program's execution.\nAre you sure you want to abort?";

// A stop answers No: the stop itself ends the dialog as aborted.
bool ConfirmAbort(plat::Window* d) {
  return gQuestions.Box(d, kAbortQuestion, "Confirm", plat::kMbYesNo | plat::kMbIconWarning) != plat::kIdNo;
}

void DrawOverride(int characters) {
  Ocr_DrawResult(characters, 0);
  Display_RefreshImage();
}

void ShowChoice(plat::Window* d, int pass) {
  plat::CheckDlgButton(d, kOcrOverridePass, pass ? 1 : 0);
  plat::CheckDlgButton(d, kOcrOverrideFail, pass ? 0 : 1);
}

std::intptr_t OverrideProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  OverrideState& s = gOverride;
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, s.place);
      plat::SetDlgItemText(d, kOcrOverrideMessage, s.message);
      plat::SetDlgItemText(d, kOcrOverrideString, s.text);
      // The choice and the characters box are remembered from one use to the next.
      const ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
      ShowChoice(d, options.ocrOverridePass);
      plat::CheckDlgButton(d, kOcrOverrideCharacters, options.ocrOverrideCharacters ? 1 : 0);
      DrawOverride(options.ocrOverrideCharacters);
      gQuestions.DialogOpened(d, kOverrideAborted);
      return 1;
    }
    case plat::kWmDestroy:
      gQuestions.DialogClosed(d);
      ProgTbxStep_ForgetSettingsDialog(d, s.place);
      DrawOverride(0);
      return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kOcrOverridePass:
        case kOcrOverrideFail: {
          ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
          options.ocrOverridePass = plat::LoWord(wParam) == kOcrOverridePass ? 1 : 0;
          ProgTbxStep_SetAnalysisOptions(options);
          ShowChoice(d, options.ocrOverridePass);
          return 1;
        }
        case kOcrOverrideCharacters: {
          ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
          options.ocrOverrideCharacters = options.ocrOverrideCharacters ? 0 : 1;
          ProgTbxStep_SetAnalysisOptions(options);
          plat::CheckDlgButton(d, kOcrOverrideCharacters, options.ocrOverrideCharacters);
          DrawOverride(options.ocrOverrideCharacters);
          return 1;
        }
        case plat::kIdOk:
          s.text = plat::GetDlgItemText(d, kOcrOverrideString).substr(0, 1021);
          plat::EndDialog(d, 1);
          return 1;
        case kOcrAbort:
          if (ConfirmAbort(d)) plat::EndDialog(d, kOverrideAborted);
          return 1;
        case plat::kIdCancel: return 1;  // Escape does nothing
        default: return 0;
      }
    default: return 0;
  }
}

// One printable character other than a blank: it becomes a line of the
// library's index file.
bool OneCharacter(const std::string& typed) {
  return typed.size() == 1 && typed[0] >= 0x21 && typed[0] <= 0x7E;
}

std::intptr_t UnknownProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  UnknownState& s = gUnknown;
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, s.place);
      plat::SetFocus(plat::GetDlgItem(d, kOcrUnknownCharacter));
      gQuestions.DialogOpened(d, kUnknownAborted);
      return 0;
    case plat::kWmDestroy:
      gQuestions.DialogClosed(d);
      ProgTbxStep_ForgetSettingsDialog(d, s.place);
      return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case plat::kIdOk: {
          const std::string typed = plat::GetDlgItemText(d, kOcrUnknownCharacter).substr(0, 19);
          if (!OneCharacter(typed)) {
            gQuestions.Box(d, "You must enter one character", "ERROR!", plat::kMbOk);
            return 1;
          }
          s.character = typed[0], s.supplied = 1, s.overridden = 0;
          plat::EndDialog(d, 0);
          return 1;
        }
        case kOcrUnknownOverride:
          s.overridden = 1;
          plat::EndDialog(d, 0);
          return 1;
        case kOcrAbort:
          if (!ConfirmAbort(d)) return 1;
          s.overridden = 0;
          plat::EndDialog(d, kUnknownAborted);
          return 1;
        case plat::kIdCancel: return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

void ImageSteps_RegisterOcrRuntimeTemplates() {
  using namespace plat;
  DialogTemplate over = ModalDialogTemplate(
      "OCR Error / Manual Override", 240, 126,
      {CenterText(kOcrOverrideMessage, "", 8, 8, 224, 28, kSsNoPrefix),
       LeftText(-1, "Type in the character string:", 8, 40, 224, 10),
       EditBox(kOcrOverrideString, "", 8, 52, 224, 12),
       GroupBox(-1, "Result:", 8, 68, 100, 32),
       RadioButton(kOcrOverridePass, "PASS", 14, 80, 40, 10, kWsGroup),
       RadioButton(kOcrOverrideFail, "FAIL", 60, 80, 40, 10),
       CheckBox(kOcrOverrideCharacters, "Display individual characters", 116, 80, 120, 10),
       DefaultButton(kIdOk, "OK", 60, 106, 50, 14), PushButton(kOcrAbort, "Abort", 130, 106, 50, 14)});
  over.style = kWsPopup | kWsCaption;  // no close box
  RegisterDialogTemplate(kOcrOverrideDialog, over);
  RegisterDialogTemplate(kOcrUnknownDialog,
                         ModalDialogTemplate("OCR - Unknown Character", 200, 58,
                                             {LeftText(-1, "Please supply character :", 8, 10, 100, 10),
                                              EditBox(kOcrUnknownCharacter, "", 110, 8, 30, 12),
                                              DefaultButton(kIdOk, "OK", 8, 36, 50, 14),
                                              PushButton(kOcrUnknownOverride, "Override", 74, 36, 50, 14),
                                              PushButton(kOcrAbort, "Abort", 140, 36, 50, 14)}));
}

void ProgTbxStep_BeginOcrQuestions() { gQuestions.Begin(); }
void ProgTbxStep_EndOcrQuestions() { gQuestions.End(); }

int ProgTbxStep_AskOcrOverride(plat::Instance instance, plat::Window* owner, const char* message, int* pass,
                               std::string* result) {
  gOverride.message = std::string(message ? message : "").substr(0, 1023);
  gOverride.text = result->substr(0, 1023);
  if (plat::DialogBox(instance, kOcrOverrideDialog, owner, &OverrideProc) == 1) {
    *result = gOverride.text;
    *pass = ProgTbxStep_GetAnalysisOptions().ocrOverridePass;
    return 0;
  }
  *pass = 0;
  return 1;
}

OcrCharacterAnswer ProgTbxStep_AskOcrUnknownCharacter(plat::Instance instance, plat::Window* owner) {
  gUnknown.supplied = 0, gUnknown.overridden = 0;
  const std::intptr_t ended = plat::DialogBox(instance, kOcrUnknownDialog, owner, &UnknownProc);
  OcrCharacterAnswer answer;
  answer.supplied = gUnknown.supplied, answer.overridden = gUnknown.overridden, answer.character = gUnknown.character;
  // A dialog that ended without an answer (it could not open) stops the
  // program rather than ask again for ever.
  answer.aborted = ended != 0 || (!answer.supplied && !answer.overridden);
  if (answer.aborted) answer.supplied = 0, answer.overridden = 0;
  return answer;
}

}  // namespace app
