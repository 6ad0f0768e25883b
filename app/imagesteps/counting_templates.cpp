// The templates of the Counting & Sizing dialogs: the settings, the
// adaptive threshold of one side and the object list's folder and name.
#include <string>
#include <vector>

#include "imagesteps/counting_fields.h"
#include "imagesteps/ids_counting.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using namespace plat;

// Appends in call order. Item order is also the keyboard's tab order in a dialog, so moving a call
// changes more than the layout.
void Add(std::vector<DialogItem>& items, std::initializer_list<DialogItem> more) {
  items.insert(items.end(), more.begin(), more.end());
}

// The left column: region, channel, thresholds, area limits, borders,
// erosion and dilation.
void LeftColumn(std::vector<DialogItem>& items) {
  // Items with id -1 are fixed text and frames that no code needs to address; a control whose text
  // or state is changed later needs an id of its own.
  Add(items, {GroupBox(-1, "ROI", 6, 4, 236, 50)});
  const struct {
    const char* text;
    int field, spin, x, y;
  } sides[] = {{"Left:", kCnsLeft, kCnsLeftSpin, 12, 16},
               {"Right:", kCnsRight, kCnsRightSpin, 88, 16},
               {"Bottom:", kCnsBottom, kCnsBottomSpin, 12, 34},
               {"Top:", kCnsTop, kCnsTopSpin, 88, 34}};
  // Each field is built from its label's x: edit at +30, 32 wide, with the spin flush against it
  // at +62. For "Right:" at 88 that makes the edit 118 to 150 and the spin 150 to 160, clear of
  // the buttons at 170.
  for (const auto& s : sides)
    Add(items, {LeftText(-1, s.text, s.x, s.y + 2, 28, 10), EditBox(s.field, "", s.x + 30, s.y, 32, 12, kEsNumber),
                UpDown(s.spin, s.x + 62, s.y, 10, 12)});
  Add(items, {PushButton(kCnsSet, "Set", 170, 14, 64, 14), PushButton(kCnsRegistration, "Registration", 170, 32, 64, 14)});

  Add(items, {GroupBox(-1, "Channel", 6, 58, 236, 40)});
  ProgTbxStep_AddChannelButtons(items, kCnsChannelFirst, 12, 70, 4);

  // The adaptive check boxes have no text; the button to the right of each serves as its caption.
  Add(items, {GroupBox(-1, "Thresholds", 6, 102, 236, 44),
              LeftText(-1, "Upper limit:", 12, 116, 50, 10), EditBox(kCnsUpper, "", 64, 114, 32, 12),
              UpDown(kCnsUpperSpin, 96, 114, 10, 12), CheckBox(kCnsUpperAdaptive, "", 116, 115, 12, 10),
              PushButton(kCnsUpperAdaptiveButton, "Adaptive", 130, 113, 50, 14),
              LeftText(-1, "Lower limit:", 12, 132, 50, 10), EditBox(kCnsLower, "", 64, 130, 32, 12),
              UpDown(kCnsLowerSpin, 96, 130, 10, 12), CheckBox(kCnsLowerAdaptive, "", 116, 131, 12, 10),
              PushButton(kCnsLowerAdaptiveButton, "Adaptive", 130, 129, 50, 14)});

  Add(items, {GroupBox(-1, "Object Area limits", 6, 150, 236, 58),
              CheckBox(kCnsLimitArea, "Set limits on object area", 12, 162, 120, 10),
              LeftText(kCnsUpperAreaLabel, "Upper limit", 12, 178, 130, 10), EditBox(kCnsUpperArea, "", 146, 176, 60, 12),
              LeftText(kCnsLowerAreaLabel, "Lower limit", 12, 194, 130, 10), EditBox(kCnsLowerArea, "", 146, 192, 60, 12)});

  // The right and bottom boxes use kCnsBorderLeft + 1 and + 2 as ids, so those two numbers must
  // not be given to other controls.
  Add(items, {GroupBox(-1, "ROI Borders", 6, 212, 236, 60),
              CheckBox(kCnsBorderLeft, "Remove objects touching left border", 12, 224, 180, 10),
              CheckBox(kCnsBorderLeft + 1, "Remove objects touching right border", 12, 236, 180, 10),
              CheckBox(kCnsBorderLeft + 2, "Remove objects touching bottom border", 12, 248, 180, 10),
              CheckBox(kCnsBorderTop, "Remove objects touching top border", 12, 260, 180, 10)});

  // The neighbourhood field is read-only, so the user changes it through its spin and cannot type
  // a value.
  Add(items, {GroupBox(-1, "Other Settings", 6, 276, 236, 62),
              CheckBox(kCnsErode, "Carry out object erosion", 12, 288, 110, 10),
              CheckBox(kCnsIncludeDilation, "Include dilation", 128, 288, 90, 10),
              CheckBox(kCnsDilate, "Carry out object dilation", 12, 302, 110, 10),
              CheckBox(kCnsIncludeErosion, "Include erosion", 128, 302, 90, 10),
              LeftText(kCnsNeighbourhoodLabel, "Neighborhood (pixels):", 12, 320, 96, 10),
              EditBox(kCnsNeighbourhood, "", 110, 318, 30, 12, kEsReadOnly), UpDown(kCnsNeighbourhoodSpin, 140, 318, 10, 12)});
}

// The right column: the result rows with their heads, K, the datum
// outputs and the remaining switches.
void RightColumn(std::vector<DialogItem>& items) {
  // The left column's group boxes end at 6 + 236 = 242, which leaves a gap of 8 before this
  // column.
  const int x = 250;
  Add(items, {LeftText(-1, "Tolerances", x, 6, 120, 10), CenterText(-1, "Min.", x + 142, 6, 40, 10),
              CenterText(-1, "Max.", x + 184, 6, 40, 10), CenterText(-1, "Current", x + 226, 6, 46, 10),
              CenterText(-1, "Apply K", x + 274, 0, 50, 9), CenterText(-1, "Coefficient", x + 274, 10, 50, 9)});
  // Position and ids both derive from the row. Row 2, total object area, gets y = 22 + 26 = 48 and
  // base 20980: check box 20980, label 20981, minimum 20982, maximum 20983, current 20984 and
  // Apply K 20985. The base numbers are 10 apart, so these six never run into the next result's.
  for (int row = 0; row < kCnsResultCount; ++row) {
    const CnsResultRow& r = kCnsResults[row];
    const int y = 22 + 13 * row, b = r.baseControl;
    Add(items, {CheckBox(b, "", x, y + 1, 12, 10), LeftText(b + 1, r.label, x + 12, y + 2, 128, 10)});
    // The count takes whole numbers, so its edits accept digits only and give up 10 of their 40
    // units to a spin, which keeps the columns aligned. The spins and the current value have named
    // ids, and there is no Apply K box because row 0 has no such flag in the record.
    if (row == 0) {
      Add(items, {EditBox(b + 2, "", x + 142, y, 30, 12, kEsNumber), UpDown(kCnsCountMinSpin, x + 172, y, 10, 12),
                  EditBox(b + 3, "", x + 184, y, 30, 12, kEsNumber), UpDown(kCnsCountMaxSpin, x + 214, y, 10, 12),
                  EditBox(kCnsCountCurrent, "", x + 226, y, 46, 12, kEsReadOnly)});
    } else {
      Add(items, {EditBox(b + 2, "", x + 142, y, 40, 12), EditBox(b + 3, "", x + 184, y, 40, 12),
                  EditBox(b + 4, "", x + 226, y, 46, 12, kEsReadOnly), CheckBox(b + 5, "", x + 294, y + 1, 12, 10)});
    }
  }
  // First free line below the rows: 22 + 13 * 21 + 4 = 299. The controls that follow are placed
  // relative to it, so another result row pushes them down.
  const int y = 22 + 13 * kCnsResultCount + 4;
  Add(items, {GroupBox(kCnsKGroup, "Correction coefficient", x, y, 150, 28),
              LeftText(kCnsKLabel, "K Coefficient:", x + 6, y + 13, 52, 10), EditBox(kCnsK, "", x + 60, y + 11, 80, 12)});
  // Must stay in the order of kCnsDatums, since position is all that ties a text to its record
  // fields.
  static const char* const kDatumTexts[kCnsDatumOutputs] = {"Save location of largest object as datum",
                                                            "Save center of all objects extents as datum",
                                                            "Save location of centermost object as datum"};
  // Each datum output takes three consecutive ids, for check box, number and spin: the second one
  // has kCnsDatumFirst + 3 to + 5. The lines fall at y = 333, 347 and 361.
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    const int dy = y + 34 + 14 * i, id = kCnsDatumFirst + 3 * i;
    Add(items, {CheckBox(id, kDatumTexts[i], x, dy + 1, 200, 10), EditBox(id + 1, "", x + 204, dy, 30, 12, kEsNumber),
                UpDown(id + 2, x + 234, dy, 10, 12)});
  }
  // The offset of 78 allows for exactly three datum lines. The last ends at 373 and this box
  // starts at 377, so a fourth line at 375 would overlap it.
  Add(items, {CheckBox(kCnsStageConvergence, "Correct datum locations for stage convergence error", x, y + 78, 250, 10)});
}

// Builds both columns into one list and adds the bottom controls last.
void RegisterSettingsTemplate() {
  std::vector<DialogItem> items;
  LeftColumn(items);
  RightColumn(items);
  // Just under the left column, whose last group ends at 276 + 62 = 338. The button row sits 48
  // lower, at 392, because Help reaches x = 286, under the right column, whose last box ends at
  // 387.
  const int y = 344;
  Add(items, {CheckBox(kCnsPreview, "Preview", 6, y, 50, 10), CheckBox(kCnsDisplayResult, "Display result", 60, y, 70, 10),
              PushButton(kCnsOutput, "Output settings", 134, y - 2, 66, 14),
              CheckBox(kCnsSaveAll, "Save all objects", 6, y + 16, 76, 10),
              PushButton(kCnsSaveAllSettings, "Settings", 86, y + 14, 50, 14),
              DefaultButton(kIdOk, "OK", 6, y + 48, 50, 14), PushButton(kIdCancel, "Cancel", 62, y + 48, 50, 14),
              PushButton(kStepOkAll, "OK All", 118, y + 48, 50, 14), PushButton(kStepCancelAll, "Cancel All", 174, y + 48, 56, 14),
              PushButton(kCnsHelp, "Help", 236, y + 48, 50, 14)});
  // Height is 344 + 68 = 412, which leaves 6 units below the buttons. The width of 580 clears the
  // "Apply K" heading, which ends at 250 + 274 + 50 = 574. Both sizes are fixed by hand and need
  // checking when a row is added.
  RegisterDialogTemplate(kCountingDialog, ModalDialogTemplate("Counting & Sizing Settings", 580, y + 68, items));
}

// One template serves both sides. Its lower-side texts are placeholders that AdaptiveProc
// overwrites when it initialises, which is why the two labels have ids instead of -1.
void RegisterAdaptiveTemplate() {
  RegisterDialogTemplate(
      kCnsAdaptiveDialog,
      ModalDialogTemplate("Adaptive Thresholding Settings", 220, 96,
                          {LeftText(kCnsAdPercentileLabel, "Lower Threshold Percentile Value (0-100):", 8, 10, 160, 10),
                           EditBox(kCnsAdPercentile, "", 170, 8, 32, 12), UpDown(kCnsAdPercentileSpin, 202, 8, 10, 12),
                           CheckBox(kCnsAdLimitFlag, "Set Absolute Lower Limit", 8, 28, 150, 10),
                           LeftText(kCnsAdLimitLabel, "Threshold Absolute Lower Limit (0-255):", 8, 46, 160, 10),
                           EditBox(kCnsAdLimit, "", 170, 44, 32, 12), UpDown(kCnsAdLimitSpin, 202, 44, 10, 12),
                           DefaultButton(kIdOk, "OK", 8, 72, 50, 14), PushButton(kIdCancel, "Cancel", 64, 72, 50, 14),
                           PushButton(kCnsHelp, "Help", 120, 72, 50, 14)}));
}

// The extension label and the single TXT choice are created disabled: they show the format but
// offer no alternative, and SaveAllProc merely ticks the button.
void RegisterSaveAllTemplate() {
  RegisterDialogTemplate(
      kCnsSaveAllDialog,
      ModalDialogTemplate("Save All Objects Settings", 260, 96,
                          {LeftText(kCnsSaDirectoryLabel, "Directory:", 8, 10, 50, 10),
                           EditBox(kCnsSaDirectory, "", 60, 8, 140, 12), PushButton(kCnsSaBrowse, "Browse", 204, 7, 48, 14),
                           LeftText(kCnsSaNameLabel, "File name:", 8, 28, 50, 10), EditBox(kCnsSaName, "", 60, 26, 140, 12),
                           LeftText(kCnsSaExtensionLabel, "File extension:", 8, 46, 60, 10, kWsDisabled),
                           RadioButton(kCnsSaTxt, "TXT", 70, 45, 40, 10, kWsGroup | kWsDisabled),
                           DefaultButton(kIdOk, "OK", 8, 72, 50, 14), PushButton(kIdCancel, "Cancel", 64, 72, 50, 14),
                           PushButton(kCnsHelp, "Help", 120, 72, 50, 14)}));
}

}  // namespace

// The side dialogs are opened by the ids registered here, so this has to run before the first of
// them is shown.
void ImageSteps_RegisterCountingTemplates() {
  RegisterSettingsTemplate();
  RegisterAdaptiveTemplate();
  RegisterSaveAllTemplate();
}

}  // namespace app
