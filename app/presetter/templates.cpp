// The templates of the homing warning, the Machine Manager with its menu,
// and the Machine Manager's output settings.
#include "presetter/templates.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "presetter/ids.h"

namespace app {
namespace {

// A check box that leaves its tick to the dialog, which keeps the choice.
plat::DialogItem PlainCheckBox(int id, const char* text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, id, text, x, y, cx, cy, plat::kBsCheckBox | plat::kWsTabStop, 0};
}

}  // namespace

void Presetter_RegisterTemplates() {
  using namespace plat;
  DialogTemplate warning =
      ModalDialogTemplate("Quarnel(r) Stage Homing Procedure", 200, 170,
                          {CenterText(kStartupWarningText, "", 15, 40, 170, 87),
                           DefaultButton(kIdOk, "OK", 35, 140, 45, 18), PushButton(kIdCancel, "Cancel", 120, 140, 45, 18)});
  warning.fontFace = "MS Sans Serif";
  warning.fontPoints = 10;
  RegisterDialogTemplate(kStartupWarningDialog, warning);

  RegisterMenuTemplate(kMachineManagerMenu,
                       {MenuItemDecl("Output Settings", kMmOutputSettings),
                        MenuItemDecl("Help", {MenuItemDecl("Help", kMmMenuHelp),
                                              MenuItemDecl("How to use help", kMmMenuHowToUseHelp),
                                              MenuItemDecl("About...", kMmMenuAbout)})});
  const int label = 10, field = 104, fieldWidth = 136, labelWidth = 90;
  DialogTemplate manager = ModalDialogTemplate(
      "Machine Manager", 250, 183,
      {LeftText(kMmCountLabel, "Number of Machines:", label, 12, labelWidth, 10),
       EditBox(kMmCount, "", field, 10, 36, 12, kEsReadOnly | kEsNumber), UpDown(kMmCountSpin, 140, 10, 10, 12),
       LeftText(kMmNumberLabel, "Machine Number:", label, 32, labelWidth, 10),
       EditBox(kMmNumber, "", field, 30, 36, 12, kEsReadOnly | kEsNumber), UpDown(kMmNumberSpin, 140, 30, 10, 12),
       LeftText(kMmNameLabel, "Machine Name:", label, 54, labelWidth, 10),
       EditBox(kMmName, "", field, 52, fieldWidth, 12),
       LeftText(kMmManufacturerLabel, "Machine Manufacturer:", label, 74, labelWidth, 10),
       ComboBox(kMmManufacturer, field, 72, fieldWidth, 120, kCbsSort),
       LeftText(kMmControllerLabel, "Controller:", label, 94, labelWidth, 10),
       ComboBox(kMmController, field, 92, fieldWidth, 100, kCbsSort),
       LeftText(kMmZOffsetLabel, "Z Offset", label, 114, labelWidth, 10),
       EditBox(kMmZOffset, "", field, 112, fieldWidth, 12),
       LeftText(kMmInfoLabel, "Additional Info.:", label, 134, labelWidth, 10),
       EditBox(kMmInfo, "", field, 132, fieldWidth, 12),
       DefaultButton(kIdOk, "OK", 35, 158, 50, 14), PushButton(kIdCancel, "Cancel", 100, 158, 50, 14),
       PushButton(kMmHelp, "Help", 165, 158, 50, 14)});
  manager.fontFace = "MS Sans Serif";
  manager.menuName = kMachineManagerMenu;
  RegisterDialogTemplate(kMachineManagerDialog, manager);

  RegisterDialogTemplate(
      kMachineOutputDialog,
      ModalDialogTemplate("Machine Manager - Output Settings", 230, 120,
                          {LeftText(kMoLabel, "Along with the Measured Radius, Output:", 10, 12, 150, 10),
                           PlainCheckBox(kMoProfileVariation, "Profile Variation", 20, 32, 120, 12),
                           PlainCheckBox(kMoStockAllowance, "Stock Allowance", 20, 50, 120, 12),
                           PlainCheckBox(kMoEccentricity, "Eccentricity", 20, 68, 120, 12),
                           DefaultButton(kIdOk, "OK", 170, 10, 50, 14), PushButton(kIdCancel, "Cancel", 170, 30, 50, 14),
                           PushButton(kMmHelp, "Help", 170, 50, 50, 14)}));
}

}  // namespace app
