// The image tools' dialogs: templates beside their procedures.
#include "imagetools/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "imagetools/ids.h"
#include "imagetools/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"

namespace app {
namespace {

// State shared by the three dialog procedures and the functions that open them. It outlives each
// dialog, which is how the stored values reappear at the next opening.
struct GeometryValues {
  float coefficient = 0.5f;  // stored, 0.2 to 1.0
  // Drives the scroll bar and the displayed text while the resize dialog is open. Cancel leaves it
  // behind without touching the stored coefficient.
  float working = 0.5f;
  float angle = 45.0f;
  WindowPlacement rotationPlacement;
  // A single slot, so only one abort dialog can be served at a time.
  void (*onPrintCancel)() = nullptr;
};

// The static is built on the first call and is the one instance that every caller shares.
GeometryValues& V() {
  static GeometryValues values;
  return values;
}

// The scroll bar's range is these limits times -100, so a change here must be matched in
// ResizeProc's SetScrollRange call and in its check of the typed value.
constexpr float kMinCoefficient = 0.2f, kMaxCoefficient = 1.0f;

void ShowCoefficient(plat::Window* dialog) {
  plat::SetDlgItemText(dialog, kResizeCoefficientEdit, plat::FormatC("%4.2f", static_cast<double>(V().working)));
}

void MoveBar(plat::Window* dialog) {
  plat::SetScrollPos(plat::GetDlgItem(dialog, kResizeScrollBar), plat::kSbCtl, static_cast<int>(-100.0f * V().working),
                     true);
}

// Returns 1 for messages it has dealt with and 0 to leave them to the default handling. Only a
// command message gets past the first switch, into the second one that sorts by control id.
std::intptr_t ResizeProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      WindowPlacement centred;  // centred on the screen at every opening
      App_PlaceWindow(dialog, centred);
      // Starting from the stored value drops whatever an earlier, cancelled opening left in the
      // working one.
      V().working = V().coefficient;
      ShowCoefficient(dialog);
      plat::Window* bar = plat::GetDlgItem(dialog, kResizeScrollBar);
      // The range has to be set before MoveBar, because a position is limited to the range in
      // force when it is set.
      plat::SetScrollRange(bar, plat::kSbCtl, -100, -20, false);
      MoveBar(dialog);
      return 1;
    }
    // Dragging reads the live thumb position, so -35 becomes 0.35. The arrows step by 0.008, a
    // hundredth of the 0.8 span: down moves towards -20 and shrinks the coefficient, up enlarges
    // it, and both stop at the limits, so 0.204 steps down to 0.2 and not 0.196. Other scroll
    // codes are consumed without a change.
    case plat::kWmVScroll: {
      const unsigned code = plat::LoWord(wParam);
      if (code == plat::kSbThumbTrack) {
        plat::ScrollInfo info;
        info.mask = plat::kSifTrackPos;
        plat::GetScrollInfo(plat::GetDlgItem(dialog, kResizeScrollBar), plat::kSbCtl, &info);
        V().working = static_cast<float>(info.trackPos) / -100.0f;
      } else if (code == plat::kSbLineDown) {
        V().working = std::max(kMinCoefficient, V().working - 0.008f);
      } else if (code == plat::kSbLineUp) {
        V().working = std::min(kMaxCoefficient, V().working + 0.008f);
      } else {
        return 1;
      }
      ShowCoefficient(dialog);
      MoveBar(dialog);
      return 1;
    }
    case plat::kWmCommand:
      break;
    default:
      return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kResizeCoefficientEdit:
      // Follows the typing with the bar only. The text is not rewritten, as that would disturb a
      // half-typed number: "0.1" stays in the box while the working value is held at 0.2 and the
      // bar at -20.
      if (plat::HiWord(wParam) == plat::kEnUpdate) {
        float typed = static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, kResizeCoefficientEdit).c_str()));
        V().working = std::clamp(typed, kMinCoefficient, kMaxCoefficient);
        MoveBar(dialog);
      }
      return 1;
    case kToolDialogReset:
      V().working = 0.5f;
      ShowCoefficient(dialog);
      return 1;
    case plat::kIdOk: {
      // The text is checked rather than the working value, which is already clamped and would hide
      // an entry out of range. For "1.5" the message appears and the dialog stays open, as
      // EndDialog is not reached; the stored coefficient keeps its old value.
      const std::string text = plat::GetDlgItemText(dialog, kResizeCoefficientEdit);
      char* end = nullptr;
      const double typed = std::strtod(text.c_str(), &end);
      // Compared as typed: 0.2 must pass although 0.2f is slightly above it.
      if (text.empty() || end == text.c_str() || typed < 0.2 || typed > 1.0) {
        App_MessageBox(dialog,
                       "The image resizing coefficient must be \ngreater or equal to 0.2 and \nless than or equal to 1.0",
                       "ERROR!", 0);
        return 1;
      }
      V().coefficient = static_cast<float>(typed);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      plat::EndDialog(dialog, 0);
      return 1;
    case kToolDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// The angle is stored on OK only, but the window's placement is remembered on OK and Cancel alike.
// That has to happen before EndDialog, while the dialog still has a position to read.
std::intptr_t RotationProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, V().rotationPlacement);
    plat::SetDlgItemText(dialog, kRotationAngleEdit, plat::FormatC("%.2f", static_cast<double>(V().angle)));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      V().angle = static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, kRotationAngleEdit).c_str()));
      App_RememberPlacement(dialog, V().rotationPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, V().rotationPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kToolDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// Runs the callback before destroying the window, so the owner is enabled again while the dialog
// still exists and can take the activation back. The dialog is modeless, hence DestroyWindow and
// not EndDialog.
std::intptr_t AbortProc(plat::Window* dialog, unsigned message, plat::WParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    // With the system menu's Close item greyed, the job is cancelled through the button's command.
    if (plat::Menu* system = plat::GetSystemMenu(dialog, false))
      plat::EnableMenuItem(system, plat::kScClose, plat::kMfByCommand | plat::kMfGrayed);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  if (auto cancel = V().onPrintCancel) cancel();
  plat::DestroyWindow(dialog);
  return 1;
}

}  // namespace

// Must run before any of these dialogs is opened, since they are looked up by template name. The
// edit boxes are empty here; the procedures fill them from the stored values at initialisation.
void ImageTools_RegisterTemplates() {
  plat::RegisterDialogTemplate(
      kResizeImageDialog,
      plat::ModalDialogTemplate("Resize Image", 200, 110,
                                {plat::LeftText(-1, "Resizing coefficient:", 10, 12, 80, 10),
                                 plat::EditBox(kResizeCoefficientEdit, "", 92, 10, 40, 12),
                                 plat::LeftText(-1, "Same size", 150, 6, 45, 10),
                                 plat::DialogItem{plat::kScrollBarClass, kResizeScrollBar, "", 160, 18, 10, 56, plat::kSbsVert, 0},
                                 plat::LeftText(-1, "Minimize", 150, 76, 45, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 10, 36, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 70, 36, 50, 14),
                                 plat::PushButton(kToolDialogReset, "Reset", 10, 56, 50, 14),
                                 plat::PushButton(kToolDialogHelp, "Help", 70, 56, 50, 14)}));
  plat::RegisterDialogTemplate(
      kRotationAngleDialog,
      plat::ModalDialogTemplate("Arbitrary image rotation", 200, 60,
                                {plat::LeftText(-1, "Rotation angle (degrees): ", 10, 12, 95, 10),
                                 plat::EditBox(kRotationAngleEdit, "", 108, 10, 60, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 10, 38, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 72, 38, 50, 14),
                                 plat::PushButton(kToolDialogHelp, "Help", 134, 38, 50, 14)}));
  plat::DialogTemplate abort = plat::ModalDialogTemplate(
      "Printing", 140, 56,
      {plat::CenterText(-1, "Printing the image...", 10, 10, 120, 10), plat::DefaultButton(plat::kIdCancel, "Cancel", 45, 32, 50, 14)});
  // A modeless dialog is not shown by its creation unless the template has the visible style,
  // whereas a modal one is shown by DialogBox itself.
  abort.style |= plat::kWsVisible;
  plat::RegisterDialogTemplate(kPrintAbortDialog, abort);
}

// DialogBox hands back the value given to EndDialog, 1 for OK and 0 for Cancel. Any other result,
// such as a dialog that could not be created, also counts as not confirmed, and then the output is
// left unwritten.
bool GeometryDialogs_AskResizeCoefficient(float* coefficient) {
  if (plat::DialogBox(App_Instance(), kResizeImageDialog, App_MainWindow(), &ResizeProc) != 1) return false;
  *coefficient = V().coefficient;
  return true;
}

bool GeometryDialogs_AskRotationAngle(float* degrees) {
  if (plat::DialogBox(App_Instance(), kRotationAngleDialog, App_MainWindow(), &RotationProc) != 1) return false;
  *degrees = V().angle;
  return true;
}

// Before any confirmed dialog these give the initial 0.5 and 45 degrees.
float GeometryDialogs_StoredCoefficient() { return V().coefficient; }
float GeometryDialogs_StoredAngle() { return V().angle; }

// The callback is stored before the dialog exists, so the first command it receives already finds
// it. The caller gets the window and must drop its pointer when the callback runs, because the
// window is destroyed right after.
plat::Window* PrintDialogs_CreateAbortDialog(plat::Window* owner, void (*onCancel)()) {
  V().onPrintCancel = onCancel;
  return plat::CreateDialogParam(App_Instance(), kPrintAbortDialog, owner, &AbortProc, 0);
}

}  // namespace app
