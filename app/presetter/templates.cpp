// The templates of the homing warning, the Machine Manager with its menu,
// the Machine Manager's output settings, the New Toolset dialog with its
// menu and its settings, and the Check Toolset window's menu.
#include "presetter/templates.h"

#include <tuple>
#include <vector>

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

  RegisterMenuTemplate(kNewToolsetMenu,
                       {MenuItemDecl("Settings", kNtMenuSettings),
                        MenuItemDecl("Help", {MenuItemDecl("Help", kMmMenuHelp),
                                              MenuItemDecl("How to use help", kMmMenuHowToUseHelp),
                                              MenuItemDecl("About...", kMmMenuAbout)})});
  // Labels on the left, fields from x 120; one row every 18 units.
  const int lx = 10, lw = 105, fx = 120, fw = 120, numberWidth = 40;
  std::vector<DialogItem> items;
  int y = 8;
  const auto row = [&](int labelId, const char* text) {
    items.push_back(LeftText(labelId, text, lx, y + 2, lw, 10));
  };
  for (const auto& [labelId, listId, text] :
       {std::tuple{kNtProfileLabel, kNtProfile, "Toolset Profile Shape:"}, {kNtBrandLabel, kNtBrand, "Toolset Brand:"},
        {kNtTypeLabel, kNtType, "Toolset Type:"}, {kNtDetailLabel, kNtDetail, "Detail Size:"}}) {
    row(labelId, text);
    items.push_back(ComboBox(listId, fx, y, fw, 150, labelId == kNtDetailLabel ? 0u : kCbsSort));
    y += 18;
  }
  row(kNtNameLabel, "Toolset Name:");
  items.push_back(EditBox(kNtName, "", fx, y, fw, 12));
  y += 18;
  row(kNtToolsLabel, "Number of Tools:");
  items.push_back(EditBox(kNtTools, "", fx, y, numberWidth, 12, kEsNumber));
  items.push_back(UpDown(kNtToolsSpin, fx + numberWidth, y, 10, 12));
  y += 18;
  row(kNtLastMetalLabel, "# of Last Metal Tool:");
  items.push_back(EditBox(kNtLastMetal, "", fx, y, numberWidth, 12, kEsNumber));
  items.push_back(UpDown(kNtLastMetalSpin, fx + numberWidth, y, 10, 12));
  y += 18;
  items.push_back(PlainCheckBox(kNtToolZero, "Includes a \"Tool #0\" (i.e. \"Super Z\")", lx, y, 230, 12));
  y += 18;
  row(kNtOrientationLabel, "Material Orientation:");
  items.push_back(RadioButton(kNtFaceUp, "Material Face-Up", fx, y, fw, 12, kWsGroup));
  y += 14;
  items.push_back(RadioButton(kNtFaceDown, "Material Face-Down", fx, y, fw, 12));
  y += 18;
  row(kNtThicknessLabel, "Material Thickness");
  items.push_back(ComboBox(kNtThicknessList, fx, y, 55, 120));
  items.push_back(EditBox(kNtThickness, "", fx + 60, y, fw - 60, 12));
  y += 18;
  items.push_back(PlainCheckBox(kNtCenterMaterial, "Center Material", lx, y, lw, 12));
  y += 18;
  row(kNtZStepLabel, "Z-Step");
  items.push_back(EditBox(kNtZStep, "", fx, y, fw, 12));
  y += 18;
  for (const auto& [labelId, boxId, text] :
       {std::tuple{kNtMetalsLabel, kNtMetals, "Maintenance Interval - metals"},
        {kNtPolishersLabel, kNtPolishers, "Maintenance Interval - polishers"},
        {kNtEdmLabel, kNtEdm, "EDM Interval - metals"}}) {
    row(labelId, text);
    items.push_back(EditBox(boxId, "", fx, y, fw, 12, kEsNumber));
    y += 18;
  }
  row(kNtMachineLabel, "Machine Number:");
  items.push_back(EditBox(kNtMachine, "", fx, y, numberWidth, 12, kEsReadOnly | kEsNumber));
  items.push_back(UpDown(kNtMachineSpin, fx + numberWidth, y, 10, 12));
  y += 18;
  row(kNtMachineNameLabel, "Machine Name:");
  items.push_back(EditBox(kNtMachineName, "", fx, y, fw, 12, kEsReadOnly));
  y += 18;
  row(kNtBaseCodeLabel, "Base Tool Code:");
  items.push_back(EditBox(kNtBaseCode, "", fx, y, fw, 12, kEsNumber));
  y += 18;
  for (const auto& [labelId, boxId, text] : {std::tuple{kNtDateLabel, kNtDate, "Date:"},
                                             {kNtTimeLabel, kNtTime, "Time:"},
                                             {kNtOperatorLabel, kNtOperator, "Operator:"}}) {
    row(labelId, text);
    items.push_back(EditBox(boxId, "", fx, y, fw, 12));
    y += 18;
  }
  y += 6;
  items.push_back(DefaultButton(kIdOk, "OK", 25, y, 55, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 98, y, 55, 14));
  items.push_back(PushButton(kNtHelp, "Help", 171, y, 55, 14));
  DialogTemplate newToolset = ModalDialogTemplate("New Toolset", 250, 503, std::move(items));
  newToolset.fontFace = "MS Sans Serif";
  newToolset.fontPoints = 8;
  newToolset.menuName = kNewToolsetMenu;
  RegisterDialogTemplate(kNewToolsetDialog, newToolset);

  RegisterDialogTemplate(
      kNewToolsetSettingsDialog,
      ModalDialogTemplate("New Toolset - Settings", 200, 155,
                          {PlainCheckBox(kNsAutoName, "Auto-generate the Toolset Name", 10, 10, 180, 12),
                           LeftText(kNsBaseNameLabel, "Base Toolset Name:", 20, 30, 75, 10),
                           EditBox(kNsBaseName, "", 95, 28, 95, 12),
                           PlainCheckBox(kNsDateEditable, "Date field can be edited", 10, 50, 180, 12),
                           PlainCheckBox(kNsTimeEditable, "Time field can be edited", 10, 68, 180, 12),
                           PlainCheckBox(kNsOperatorEditable, "Operator field can be edited", 10, 86, 180, 12),
                           PushButton(kNsResetDefaults, "Reset Defaults", 10, 108, 80, 14),
                           DefaultButton(kIdOk, "OK", 10, 132, 50, 14), PushButton(kIdCancel, "Cancel", 75, 132, 50, 14),
                           PushButton(kNtHelp, "Help", 140, 132, 50, 14)}));

  RegisterMenuTemplate(kCheckToolsetMenu,
                       {MenuItemDecl("Save...", {MenuItemDecl("Save Toolset Data", kCtSaveToolsetData),
                                                 MenuItemDecl("Save Template...", kCtSaveTemplate)}),
                        MenuItemDecl("Settings", kCtSettings),
                        MenuItemDecl("Help", {MenuItemDecl("Help", kMmMenuHelp),
                                              MenuItemDecl("How to use help", kMmMenuHowToUseHelp), MenuItemDecl(),
                                              MenuItemDecl("About...", kMmMenuAbout)})});
}

}  // namespace app
