// The templates of the homing warning, the Machine Manager with its menu,
// the Machine Manager's output settings, the New Toolset dialog with its
// menu and its settings, the Check Toolset window's menu and settings, and
// the Get Tool Shape window's menu and settings.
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
  // With the plain check-box style a click only notifies the dialog; its procedure has to set or
  // clear the tick, or the box never changes on screen.
  return {plat::kButtonClass, id, text, x, y, cx, cy, plat::kBsCheckBox | plat::kWsTabStop, 0};
}

}  // namespace

// Builds each template and registers it under its id, by which the windows are opened later, so
// this has to run before the first of them, such as the homing warning at start-up. A template
// that needs its own font or a menu is kept in a local variable until those are set; the others
// are registered directly.
void Presetter_RegisterTemplates() {
  using namespace plat;
  // The text is empty here because WarningProc fills it in when the dialog opens. The field is 87
  // units high, from 40 to 127, and clears the buttons at 140; a longer warning has to fit that
  // space. OK and Cancel must keep kIdOk and kIdCancel, the only commands WarningProc answers.
  DialogTemplate warning =
      ModalDialogTemplate("Quarnel(r) Stage Homing Procedure", 200, 170,
                          {CenterText(kStartupWarningText, "", 15, 40, 170, 87),
                           DefaultButton(kIdOk, "OK", 35, 140, 45, 18), PushButton(kIdCancel, "Cancel", 120, 140, 45, 18)});
  warning.fontFace = "MS Sans Serif";
  warning.fontPoints = 10;
  RegisterDialogTemplate(kStartupWarningDialog, warning);

  // The three Help commands have the same ids in all four menus registered here, so a change to
  // one of these ids reaches every window that uses them.
  RegisterMenuTemplate(kMachineManagerMenu,
                       {MenuItemDecl("Output Settings", kMmOutputSettings),
                        MenuItemDecl("Help", {MenuItemDecl("Help", kMmMenuHelp),
                                              MenuItemDecl("How to use help", kMmMenuHowToUseHelp),
                                              MenuItemDecl("About...", kMmMenuAbout)})});
  // The columns fit the 250-unit width: labels end at 100, fields start at 104 and end at 240. The
  // two number boxes are 36 wide, so they end at 140, where their up-down controls stand. Both are
  // read-only, which keeps typed text out and leaves the up-down control as the user's way to
  // change them.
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
  // The dialog is laid out from top to bottom with y as the running position, so a row inserted
  // anywhere moves all that follow. The order of the items is also the order in which the Tab key
  // visits them.
  std::vector<DialogItem> items;
  int y = 8;
  // Adds only the label, 2 units below the top of its field. It captures y by reference and so
  // uses the current row, but it does not advance y; each caller does that after adding the field.
  const auto row = [&](int labelId, const char* text) {
    items.push_back(LeftText(labelId, text, lx, y + 2, lw, 10));
  };
  // The first element names std::tuple so that the list's type can be deduced; the plain braces
  // after it convert to that type. The four rows stand at y 8, 26, 44 and 62, which leaves y at
  // 80.
  for (const auto& [labelId, listId, text] :
       {std::tuple{kNtProfileLabel, kNtProfile, "Toolset Profile Shape:"}, {kNtBrandLabel, kNtBrand, "Toolset Brand:"},
        {kNtTypeLabel, kNtType, "Toolset Type:"}, {kNtDetailLabel, kNtDetail, "Detail Size:"}}) {
    row(labelId, text);
    // The detail sizes are left unsorted and keep the order in which they are added, because the
    // sort style compares text and would put 10 before 5. The height of 150 is that of the opened
    // list, which is why it may exceed the 18-unit row.
    items.push_back(ComboBox(listId, fx, y, fw, 150, labelId == kNtDetailLabel ? 0u : kCbsSort));
    y += 18;
  }
  row(kNtNameLabel, "Toolset Name:");
  items.push_back(EditBox(kNtName, "", fx, y, fw, 12));
  y += 18;
  row(kNtToolsLabel, "Number of Tools:");
  // Unlike the machine number further down, this box can be typed in. The number style keeps typed
  // input to digits but sets no range, so limits are up to the dialog.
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
  // The group style on the first button starts the radio group, and the second one joins it by
  // having no such style. They have to stay next to each other in the list, in this order.
  items.push_back(RadioButton(kNtFaceUp, "Material Face-Up", fx, y, fw, 12, kWsGroup));
  y += 14;
  items.push_back(RadioButton(kNtFaceDown, "Material Face-Down", fx, y, fw, 12));
  y += 18;
  row(kNtThicknessLabel, "Material Thickness");
  // List and box share the field column: the list runs from 120 to 175, the box from 180 to 240,
  // level with the right edge of the other fields.
  items.push_back(ComboBox(kNtThicknessList, fx, y, 55, 120));
  // No number style here or on the Z-Step box, since it would refuse a decimal point.
  items.push_back(EditBox(kNtThickness, "", fx + 60, y, fw - 60, 12));
  y += 18;
  items.push_back(PlainCheckBox(kNtCenterMaterial, "Center Material", lx, y, lw, 12));
  y += 18;
  row(kNtZStepLabel, "Z-Step");
  items.push_back(EditBox(kNtZStep, "", fx, y, fw, 12));
  y += 18;
  // The interval labels get their unit added when the dialog opens
  // ("... (meters):"), which wraps: two lines, the box beside their middle.
  for (const auto& [labelId, boxId, text] :
       {std::tuple{kNtMetalsLabel, kNtMetals, "Maintenance Interval - metals"},
        {kNtPolishersLabel, kNtPolishers, "Maintenance Interval - polishers"},
        {kNtEdmLabel, kNtEdm, "EDM Interval - metals"}}) {
    items.push_back(LeftText(labelId, text, lx, y, lw, 20));
    // The offset of 4 centres the 12-unit box on the 20-unit label, as (20 - 12) / 2 = 4. The rows
    // are 24 apart instead of 18 to make room for the second line.
    items.push_back(EditBox(boxId, "", fx, y + 4, fw, 12, kEsNumber));
    y += 24;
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
  // All three boxes are created writable. Whether the user may edit them is an option kept in
  // PresetterSettings, off by default, so it is not fixed in the template.
  for (const auto& [labelId, boxId, text] : {std::tuple{kNtDateLabel, kNtDate, "Date:"},
                                             {kNtTimeLabel, kNtTime, "Time:"},
                                             {kNtOperatorLabel, kNtOperator, "Operator:"}}) {
    row(labelId, text);
    items.push_back(EditBox(boxId, "", fx, y, fw, 12));
    y += 18;
  }
  // The rows end at y 418, so the buttons stand at 424 and end at 438.
  y += 6;
  items.push_back(DefaultButton(kIdOk, "OK", 25, y, 55, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 98, y, 55, 14));
  items.push_back(PushButton(kNtHelp, "Help", 171, y, 55, 14));
  // The height of 503 is a fixed number, not worked out from y, so check it when rows are added.
  // The items are moved out here; nothing may be added to the list after this.
  DialogTemplate newToolset = ModalDialogTemplate("New Toolset", 250, 503, std::move(items));
  newToolset.fontFace = "MS Sans Serif";
  newToolset.fontPoints = 8;
  newToolset.menuName = kNewToolsetMenu;
  RegisterDialogTemplate(kNewToolsetDialog, newToolset);

  // The controls match the five fields of PresetterSettings. A new option needs a control here as
  // well as a field there and its place in the settings file's reader and writer.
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

  RegisterMenuTemplate(kGetToolShapeMenu,
                       {MenuItemDecl("Settings", kGtsSettings),
                        MenuItemDecl("Help", {MenuItemDecl("Help", kMmMenuHelp),
                                              MenuItemDecl("How to use help", kMmMenuHowToUseHelp),
                                              MenuItemDecl("About...", kMmMenuAbout)})});
  // The radius is kept as snapRadius in PresetterOutsideValues, 25 pixels until a file sets it.
  // The box is read-only, so the up-down control at its right edge (104 + 40 = 144) changes it.
  DialogTemplate snap = ModalDialogTemplate(
      "Get Tool Shape - Settings", 200, 155,
      {LeftText(kGsRadiusLabel, "Snap radius (pixels):", 10, 22, 90, 10),
       EditBox(kGsRadius, "", 104, 20, 40, 12, kEsReadOnly | kEsNumber), UpDown(kGsRadiusSpin, 144, 20, 10, 12),
       PushButton(kGsResetDefaults, "Reset Defaults", 10, 100, 80, 14), DefaultButton(kIdOk, "OK", 10, 132, 50, 14),
       PushButton(kIdCancel, "Cancel", 75, 132, 50, 14), PushButton(kGsHelp, "Help", 140, 132, 50, 14)});
  snap.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kGetToolShapeSettingsDialog, snap);

  // None of the edit boxes here has the number or read-only style, so the dialog receives whatever
  // was typed; the 0-255 in the threshold label is only text. The group box spans y 98 to 168 and
  // its last field ends at 160, so another row inside it needs a taller box and everything below
  // moved down. The material controls correspond to the show, mode and colour values in
  // PresetterOutsideValues.
  DialogTemplate settings = ModalDialogTemplate(
      "Check Toolset - Settings", 210, 285,
      {LeftText(kCsIncrementLabel, "Tool Code Increment:", 10, 12, 100, 10),
       EditBox(kCsIncrement, "", 120, 10, 40, 12), UpDown(kCsIncrementSpin, 160, 10, 10, 12),
       PlainCheckBox(kCsProfileVariation, "Apply \"Profile Variation\" test", 10, 30, 190, 12),
       LeftText(kCsSearchLabel1, "Edge search range", 10, 50, 110, 10),
       LeftText(kCsSearchLabel2, "(multiple of the tolerance range):", 10, 60, 110, 10),
       EditBox(kCsSearch, "", 120, 56, 40, 12),
       LeftText(kCsThresholdLabel, "Edge Threshold (0-255):", 10, 80, 110, 10),
       EditBox(kCsThreshold, "", 120, 78, 40, 12), UpDown(kCsThresholdSpin, 160, 78, 10, 12),
       GroupBox(kCsAutoAlignGroup, "CAD Auto-Align Settings", 5, 98, 200, 70),
       LeftText(kCsIterationsLabel, "Maximum number of iterations:", 10, 112, 110, 10),
       EditBox(kCsIterations, "", 150, 110, 40, 12), UpDown(kCsIterationsSpin, 190, 110, 10, 12),
       LeftText(kCsCriterionLabel, "Translation convergence criterion (pixels):", 10, 132, 140, 10),
       EditBox(kCsCriterion, "", 150, 130, 40, 12),
       LeftText(kCsAccelerationLabel, "Translation convergence acceleration:", 10, 150, 140, 10),
       EditBox(kCsAcceleration, "", 150, 148, 40, 12),
       PlainCheckBox(kCsShowMaterial, "Display Material", 10, 178, 100, 12),
       RadioButton(kCsAsLines, "As lines", 20, 194, 80, 12), RadioButton(kCsAsSolid, "As a solid", 20, 208, 80, 12),
       PushButton(kCsMaterialColor, "Material Color", 110, 200, 80, 14),
       PushButton(kCsResetDefaults, "Reset Defaults", 10, 232, 80, 14),
       DefaultButton(kIdOk, "OK", 10, 262, 55, 14), PushButton(kIdCancel, "Cancel", 77, 262, 55, 14),
       PushButton(kCtsHelp, "Help", 145, 262, 55, 14)});
  settings.fontFace = "MS Sans Serif";
  settings.fontPoints = 8;
  RegisterDialogTemplate(kCheckToolsetSettingsDialog, settings);
}

}  // namespace app
