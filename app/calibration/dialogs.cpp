// The dialogs of optical and LASER calibration: templates beside their
// procedures. The two optical dialogs remember a position each; the four
// LASER dialogs share one.
#include "calibration/dialogs.h"

#include <string>

#include "calibration/calibration.h"
#include "calibration/ids.h"
#include "calibration/laser_calibration.h"
#include "calibration/templates.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// Edits are read to this many characters, as into a 20-byte buffer.
constexpr size_t kEditLimit = 19;

// App_PlaceWindow reads these when a dialog opens and End updates them when it closes. A new
// dialog has to do both with the same variable, or its position is not carried to the next
// opening.
WindowPlacement gToolPlacement, gLengthPlacement, gLaserPlacement;
// A working copy: the radio buttons change this, and the calibration's own tool changes on OK
// alone, so Cancel has nothing to undo.
int gChosenTool = kCalibrationPointToPoint;  // the tool dialog's choice while it is open

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// The cut comes before any parsing, so of 25 typed characters the first 19 decide the value.
std::string EditText(plat::Window* dialog, int id) { return plat::GetDlgItemText(dialog, id).substr(0, kEditLimit); }

// A length typed by the user: refused (with the box) when empty or not above 0.
bool ReadLength(plat::Window* dialog, int id, float* length) {
  // The text is kept beside the number because an empty field is tested for separately from a zero
  // one.
  const std::string text = EditText(dialog, id);
  const float value = static_cast<float>(plat::AtofC(text.c_str()));
  // Written as !(value > 0) so that a NaN, which fails every comparison, is refused along with
  // zero and negatives. On refusal *length keeps its old value and the caller leaves the dialog
  // open.
  if (text.empty() || !(value > 0.0f)) {
    Error(dialog, plat::FormatC("%s\n", "The reference object length must be greater than zero.").c_str());
    return false;
  }
  *length = value;
  return true;
}

// A length dialog opens with the current image at the current scale and
// unit, so that the length shown and typed is in the current unit.
void ShowLength(plat::Window* dialog, int labelId, const char* label, int editId, float length) {
  ImageBuffer* current = App_CurrentImage();
  // Scale and unit go onto the image before the length is formatted from it further down; in the
  // other order the text would show the image's former settings. A failure in either call is
  // reported, yet the dialog still opens.
  if (NXR_SetCalibrationCoefficients(current, Calibration_GetCurrentScaleXY()) != 0)
    Error(dialog, "An error occured when setting the calibration coefficients.");
  if (Units_ApplyToStructure(current) != 0) Error(dialog, "An error occured when setting the linear units.");
  plat::SetDlgItemText(dialog, editId, Units_FormatValue(dialog, current, -1, kKindLength, length));
  // With "mm" as the unit name the label reads "Reference object length (mm):".
  plat::SetDlgItemText(dialog, labelId, plat::FormatC("%s (%s):", label, Units_GetUnitName(kKindLength, 0).c_str()));
  // Since the focus is placed here, the calling procedure must return 0 from its init message; a
  // nonzero result asks the dialog manager to set the default focus instead.
  plat::SetFocus(plat::GetDlgItem(dialog, editId));
}

// Common exit of all the dialogs here. The placement is taken first, while the dialog window still
// exists, and only then is the dialog ended with the result that the CalibrationDialogs_ or
// LaserDialogs_ function compares.
void End(plat::Window* dialog, WindowPlacement& placement, std::intptr_t result) {
  App_RememberPlacement(dialog, placement);
  plat::EndDialog(dialog, result);
}

// ---- optical calibration ---------------------------------------------------------------

void ShowTool(plat::Window* dialog) {
  // The first and last ids span the radio group, and one button in that span is checked. A tool
  // other than the light-to-dark edge is shown as point-to-point.
  plat::CheckRadioButton(dialog, kCalibrationPointToPointRadio, kCalibrationEdgeRadio,
                         gChosenTool == kCalibrationLightToDarkEdge ? kCalibrationEdgeRadio : kCalibrationPointToPointRadio);
  // The magnitude matters to the edge tool alone, so its label and field are greyed otherwise. The
  // text stays in the greyed field and OK still reads it.
  const bool edge = gChosenTool == kCalibrationLightToDarkEdge;
  plat::EnableWindow(plat::GetDlgItem(dialog, kCalibrationMagnitudeLabel), edge);
  plat::EnableWindow(plat::GetDlgItem(dialog, kCalibrationMagnitudeEdit), edge);
}

// Runs the tool dialog: init loads the current tool and magnitude, the radio buttons alter
// gChosenTool and redraw through ShowTool, and OK hands both values to the calibration in one
// call. A return of 1 means the message was dealt with, 0 leaves it to default handling.
std::intptr_t ToolProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gToolPlacement);
    // Reloaded at each opening, since a cancelled dialog may have left another choice behind. It
    // has to precede ShowTool, which draws from it.
    gChosenTool = Calibration_GetTool();
    plat::SetDlgItemText(dialog, kCalibrationMagnitudeEdit,
                         plat::FormatC("%.1f", static_cast<double>(Calibration_GetMinimumEdgeMagnitude())));
    ShowTool(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kCalibrationPointToPointRadio: gChosenTool = kCalibrationPointToPoint; ShowTool(dialog); return 1;
    case kCalibrationEdgeRadio: gChosenTool = kCalibrationLightToDarkEdge; ShowTool(dialog); return 1;
    case plat::kIdOk: {
      // Validated and kept whichever tool is chosen.
      const double magnitude = plat::AtofC(EditText(dialog, kCalibrationMagnitudeEdit).c_str());
      // Both ends are allowed: 255 is accepted, while 255.1 brings up the box and returns 1
      // without End, so the user can correct the entry.
      if (magnitude < 0.0 || magnitude > 255.0) {
        Error(dialog, "Invalid minimum edge magnitude.");
        return 1;
      }
      // Stored before the dialog ends, so the values are in place when
      // CalibrationDialogs_SelectTool returns 1.
      Calibration_SetTool(gChosenTool, static_cast<float>(magnitude));
      End(dialog, gToolPlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel: End(dialog, gToolPlacement, plat::kIdCancel); return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// Runs the optical length dialog. ShowLength fills it and ReadLength checks it, the same pair
// LaserLengthProc uses; just the control ids, the placement and the stored length differ.
std::intptr_t LengthProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gLengthPlacement);
    ShowLength(dialog, kCalibrationLengthLabel, "Reference object length", kCalibrationLengthEdit,
               Calibration_GetReferenceLength());
    return 0;  // the focus is set
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      float length = 0;
      // ReadLength has already shown the error, so returning without End is enough to keep the
      // dialog open for another try.
      if (!ReadLength(dialog, kCalibrationLengthEdit, &length)) return 1;
      Calibration_SetReferenceLength(length);
      End(dialog, gLengthPlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel: End(dialog, gLengthPlacement, plat::kIdCancel); return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// ---- LASER calibration -----------------------------------------------------------------

std::intptr_t SelectProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Static because lParam carries the direction in the init message only, while the button
  // commands that need it arrive in later calls.
  static int direction = kLaserHorizontal;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gLaserPlacement);
    direction = static_cast<int>(lParam);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // Clearing resets the flag and leaves the displacement and coefficient as they were;
    // TiltOffset gives 0 whenever the flag is not 1, so they have no effect.
    case kLaserClearCalibration:
      (direction == kLaserHorizontal ? LASERCalibration_State().horizontalCalibrated
                                     : LASERCalibration_State().verticalCalibrated) = 0;
      LASERCalibration_WriteFile(dialog);
      // Ends with 1, the same result as New Calibration. StartCalibration tells the two apart by
      // reading the flag again after the dialog.
      End(dialog, gLaserPlacement, 1);
      return 1;
    case kLaserNewCalibration: End(dialog, gLaserPlacement, 1); return 1;
    case kLaserAbort:
    case plat::kIdCancel: End(dialog, gLaserPlacement, 0); return 1;
    default: return 0;
  }
}

std::intptr_t AngleSelectProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Points at the variable of whoever called LaserDialogs_SelectAngleCorrection. It stays valid
  // while the dialog is up because the dialog is modal and that call has not yet returned.
  static int* direction = nullptr;
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gLaserPlacement);
    direction = reinterpret_cast<int*>(lParam);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // A factor of 1 means no correction: it is what AngleCorrectionStep would compute for a
    // measured length equal to the reference length. There is no End here, so the user can clear
    // the other direction too.
    case kLaserClearHorizontalCorrection:
      LASERCalibration_State().horizontalAngleCorrection = 1.0f;
      LASERCalibration_WriteFile(dialog);
      return 1;
    case kLaserClearVerticalCorrection:
      LASERCalibration_State().verticalAngleCorrection = 1.0f;
      LASERCalibration_WriteFile(dialog);
      return 1;
    // Both buttons share one exit and the command id picks the direction. It is written before
    // End, as the caller reads it once the result is 1.
    case kLaserNewHorizontalCorrection:
    case kLaserNewVerticalCorrection:
      *direction = plat::LoWord(wParam) == kLaserNewHorizontalCorrection ? kLaserHorizontal : kLaserVertical;
      End(dialog, gLaserPlacement, 1);
      return 1;
    // Closing gives 0, which starts no picking; factors cleared earlier in the same dialog stay
    // cleared.
    case kLaserCloseCorrection:
    case plat::kIdCancel: End(dialog, gLaserPlacement, 0); return 1;
    default: return 0;
  }
}

// Asks for the true length of the object just measured; it opens from within AngleCorrectionStep
// once both boxes are picked.
std::intptr_t LaserLengthProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gLaserPlacement);
    ShowLength(dialog, kLaserLengthLabel, "Reference Object Length", kLaserLengthEdit,
               LASERCalibration_GetReferenceLength());
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      float length = 0;
      if (!ReadLength(dialog, kLaserLengthEdit, &length)) return 1;
      // AngleCorrectionStep divides this length by the measured one right after the dialog
      // returns, so it must be stored before End.
      LASERCalibration_SetReferenceLength(length);
      End(dialog, gLaserPlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel: End(dialog, gLaserPlacement, plat::kIdCancel); return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

// One row for dialogs 184 units wide: three buttons of 50 with gaps of 10 run from 7 to 177, which
// leaves a margin of 7 on both sides. Only the row's y varies.
std::vector<plat::DialogItem> OkCancelHelp(int y) {
  return {plat::DefaultButton(plat::kIdOk, "OK", 7, y, 50, 14), plat::PushButton(plat::kIdCancel, "Cancel", 67, y, 50, 14),
          plat::PushButton(plat::kIdHelp, "Help", 127, y, 50, 14)};
}

// Label and field start empty, because their text depends on the current unit and ShowLength fills
// it in when the dialog opens.
std::vector<plat::DialogItem> LengthItems(int labelId, int editId) {
  std::vector<plat::DialogItem> items = {plat::LeftText(labelId, "", 7, 9, 110, 10),
                                         plat::EditBox(editId, "", 120, 7, 57, 12)};
  for (auto& item : OkCancelHelp(30)) items.push_back(item);
  return items;
}

// Shared by the horizontal and vertical dialogs, whose control ids are therefore equal and can be
// served by one SelectProc. The caption has id -1 as no code addresses it.
std::vector<plat::DialogItem> SelectItems() {
  return {plat::LeftText(-1, "Select Operation:", 7, 7, 120, 10),
          plat::PushButton(kLaserClearCalibration, "Clear Calibration", 7, 22, 70, 14),
          plat::PushButton(kLaserNewCalibration, "New Calibration", 82, 22, 70, 14),
          plat::PushButton(kLaserAbort, "Abort", 157, 22, 50, 14)};
}

}  // namespace

// Has to run before any of these dialogs is opened, since they are opened by template name.
// Control ids here must match those the procedures switch on.
void Calibration_RegisterTemplates() {
  std::vector<plat::DialogItem> tool = {
      plat::RadioButton(kCalibrationPointToPointRadio, "Point-to-point", 7, 7, 120, 10, plat::kWsGroup),
      plat::RadioButton(kCalibrationEdgeRadio, "Light-to-dark edge", 7, 21, 120, 10),
      plat::LeftText(kCalibrationMagnitudeLabel, "Minimum edge magnitude (0-255):", 17, 37, 110, 10),
      plat::EditBox(kCalibrationMagnitudeEdit, "", 130, 35, 47, 12)};
  // The buttons sit at y 56 and end at 70, inside the height of 78; a further row of controls
  // needs both numbers moved.
  for (auto& item : OkCancelHelp(56)) tool.push_back(item);
  plat::RegisterDialogTemplate(kCalibrationToolDialog, plat::ModalDialogTemplate("Optical Calibration", 184, 78, tool));
  plat::RegisterDialogTemplate(
      kCalibrationLengthDialog,
      plat::ModalDialogTemplate("Optical Calibration", 184, 52, LengthItems(kCalibrationLengthLabel, kCalibrationLengthEdit)));
  // The two directions differ in title alone; the direction itself reaches SelectProc through
  // lParam.
  plat::RegisterDialogTemplate(kLaserHorizontalDialog,
                               plat::ModalDialogTemplate("LASER Calibration (horizontal direction)", 214, 44, SelectItems()));
  plat::RegisterDialogTemplate(kLaserVerticalDialog,
                               plat::ModalDialogTemplate("LASER Calibration (vertical direction)", 214, 44, SelectItems()));
  plat::RegisterDialogTemplate(
      kLaserAngleDialog,
      plat::ModalDialogTemplate(
          "LASER Angle Correction", 184, 96,
          {plat::LeftText(-1, "Horizontal Direction (Vertical line):", 7, 7, 170, 10),
           plat::PushButton(kLaserClearHorizontalCorrection, "Clear Correction", 17, 20, 70, 14),
           plat::PushButton(kLaserNewHorizontalCorrection, "New Correction", 97, 20, 70, 14),
           plat::LeftText(-1, "Vertical Direction (Horizontal line):", 7, 41, 170, 10),
           plat::PushButton(kLaserClearVerticalCorrection, "Clear Correction", 17, 54, 70, 14),
           plat::PushButton(kLaserNewVerticalCorrection, "New Correction", 97, 54, 70, 14),
           plat::PushButton(kLaserCloseCorrection, "Close", 67, 76, 50, 14)}));
  plat::RegisterDialogTemplate(
      kLaserLengthDialog,
      plat::ModalDialogTemplate("LASER Angle Correction", 184, 52, LengthItems(kLaserLengthLabel, kLaserLengthEdit)));
}

// Any result other than OK counts as not confirmed and gives 0.
int CalibrationDialogs_SelectTool(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kCalibrationToolDialog, owner, &ToolProc) == plat::kIdOk;
}

int CalibrationDialogs_AskReferenceLength(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kCalibrationLengthDialog, owner, &LengthProc) == plat::kIdOk;
}

// The direction is used twice: to choose the template, and as the lParam that SelectProc keeps for
// Clear Calibration.
int LaserDialogs_SelectOperation(plat::Window* owner, int direction) {
  const char* name = direction == kLaserHorizontal ? kLaserHorizontalDialog : kLaserVerticalDialog;
  return plat::DialogBoxParam(App_Instance(), name, owner, &SelectProc, direction) == 1;
}

// *direction is written on a result of 1 only; after Close it still holds the caller's value.
int LaserDialogs_SelectAngleCorrection(plat::Window* owner, int* direction) {
  return plat::DialogBoxParam(App_Instance(), kLaserAngleDialog, owner, &AngleSelectProc,
                              reinterpret_cast<plat::LParam>(direction)) == 1;
}

int LaserDialogs_AskReferenceLength(plat::Window* owner) {
  return plat::DialogBox(App_Instance(), kLaserLengthDialog, owner, &LaserLengthProc) == plat::kIdOk;
}

}  // namespace app
