// The Image Manipulation step's settings dialog: the operation, the
// interlace correction, the text and its style, and the cut-out rectangle,
// which the mouse draws on the main image while the dialog is open.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagesteps/manipulation.h"
#include "imagesteps/manipulation_ops.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/drawing.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Operation n is radio 3300 + n, so this count must match the run from kImOperationFirst to
// kImOperationLast. Show uses it to reject a stored selector outside 1 to 8.
constexpr int kOperationCount = 8;
// String variables are numbered from 1: the spin is held to 1 to 20 and Store refuses a number
// outside that range.
constexpr int kStringVariables = 20;

// The working copy the dialog edits and the rectangle on the image.
struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int operation = kImFlipTopToBottom;
  StepFont font;
  RgbColor textColour{};
  // The rectangle being edited together with its drawing state. The fields, the spins, the mouse
  // hook and the preview share this one copy, and the step record receives it when Store succeeds.
  StepRoiEdit edit;
  int filling = 0;  // the fields are being written, not typed
};
// One state for the whole process. The preview and the mouse hook are plain functions without a
// context argument, so this is how they reach what the dialog is editing.
DialogState& S() {
  static DialogState state;
  return state;
}

// The four sides in the order of their controls: field and spin.
struct SideControls {
  int side, field, spin;
};
// Each row carries its own ROI index, so code that walks the table doesn't depend on the numbering
// of the kRoi constants.
constexpr SideControls kSides[] = {{kRoiLeft, kImLeft, kImLeftSpin},
                                   {kRoiRight, kImRight, kImRightSpin},
                                   {kRoiBottom, kImBottom, kImBottomSpin},
                                   {kRoiTop, kImTop, kImTopSpin}};

// Text that doesn't start with a number, an empty field included, gives 0, and "12abc" gives 12.
// Callers must therefore treat 0 as possible input: CorrectRoi lifts it to 1 and Store refuses it
// as a variable number.
int Number(plat::Window* d, int id, size_t limit = 1024) {
  return std::atoi(plat::GetDlgItemText(d, id).substr(0, limit).c_str());
}

// An edit control reports a text change while the text is being set. The flag is up for just that
// time, so OnCommand doesn't take the dialog's own writes for typing and pass them on to TypeSide.
void SetNumber(plat::Window* d, int id, int value) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, std::to_string(value));
  S().filling = 0;
}

void Enable(plat::Window* d, int first, int last, bool on) {
  // Ranges work because the controls of a group have consecutive ids; a new control numbered
  // inside a range is switched along with it. An id without a control is skipped.
  for (int id = first; id <= last; ++id)
    if (plat::Window* c = plat::GetDlgItem(d, id)) plat::EnableWindow(c, on);
}

// Gives an index from 0 to count - 1 even when no radio is checked, so the result can be stored
// without a further range check.
int Checked(plat::Window* d, int first, int count) {
  for (int i = 0; i < count; ++i)
    if (plat::IsDlgButtonChecked(d, first + i)) return i;
  return 0;
}

// The ROI put in order, every side at least 1. 1 when anything changed.
int CorrectRoi(int roi[4]) {
  const int before[4] = {roi[0], roi[1], roi[2], roi[3]};
  // Left 50 and right 20 become left 20 and right 50. Top is the larger vertical value because
  // rows are counted upward from the bottom.
  if (roi[kRoiRight] < roi[kRoiLeft]) std::swap(roi[kRoiLeft], roi[kRoiRight]);
  if (roi[kRoiTop] < roi[kRoiBottom]) std::swap(roi[kRoiTop], roi[kRoiBottom]);
  // Raising to 1 comes after the swaps and can't undo their order. It can make two sides equal, as
  // -3 and 0 both become 1, so a minimum size has to be checked separately, as Store does.
  for (int i = 0; i < 4; ++i) roi[i] = std::max(roi[i], 1);
  return !std::equal(roi, roi + 4, before);
}

// Writes all four fields, because a swap in CorrectRoi changes two sides at once.
void ShowCutoutRoiFields(plat::Window* d) {
  for (const SideControls& s : kSides) SetNumber(d, s.field, S().edit.roi[s.side]);
}

// The offset belongs to method 1 and the linear or bi-linear choice to method 2. The method is
// read from the radios, so they must be checked before this is called. Disabled controls keep
// their values, and Store saves those too.
void EnableInterlaceControls(plat::Window* d) {
  const bool on = S().operation == kImInterlaceCorrection;
  const int method = Checked(d, kImDuplicateLines, 3);
  Enable(d, kImDuplicateLines, kImInterpolateLines, on);
  Enable(d, kImOffsetLabel, kImOffsetSpin, on && method == 1);
  Enable(d, kImLinear, kImBilinear, on && method == 2);
}

void EnableTextControls(plat::Window* d) { Enable(d, kImVariableLabel, kImTextStyle, S().operation == kImWriteText); }

// The id range from the group box to the last radio also takes in the side fields, their spins and
// the Set button.
void EnableCutoutControls(plat::Window* d) {
  Enable(d, kImRoiGroup, kImDisplayedImage, S().operation == kImCutout);
}

void EnableGroups(plat::Window* d) {
  EnableInterlaceControls(d);
  EnableTextControls(d);
  EnableCutoutControls(d);
}

// While the rectangle is drawn only the mouse changes it.
void EnableDuringDrawing(plat::Window* d, bool on) {
  for (const SideControls& c : kSides) {
    Enable(d, c.field, c.field, on);
    Enable(d, c.spin, c.spin, on);
  }
  Enable(d, kImSet, kImSet, on);
  // The buttons that would store or cancel are locked as well, so that a half-drawn rectangle
  // isn't accepted with OK.
  for (int id : {static_cast<int>(plat::kIdOk), static_cast<int>(kStepOkAll), static_cast<int>(plat::kIdCancel)})
    plat::EnableWindow(plat::GetDlgItem(d, id), on);
}

void ChooseOperation(plat::Window* d, int operation) {
  // The operation is stored first, because both the enabling of the groups and the preview's test
  // read it. The refresh at the end then makes the rectangle appear or vanish with the choice.
  S().operation = operation;
  plat::CheckRadioButton(d, kImOperationFirst, kImOperationLast, kImOperationFirst + operation - 1);
  EnableGroups(d);
  Display_RefreshImage();
}

void Show(plat::Window* d) {
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  const StepManipulationSettings& s = step.settings.manipulation;
  // A stored method outside 0 to 2 is brought to the nearest end, so that one radio of the group
  // is checked. The same is done for the text position below.
  plat::CheckRadioButton(d, kImDuplicateLines, kImInterpolateLines, kImDuplicateLines + std::clamp(s.interlaceMethod, 0, 2));
  plat::CheckRadioButton(d, kImLinear, kImBilinear, s.interpolationSelector == 0 ? kImLinear : kImBilinear);
  plat::CheckRadioButton(d, kImRawImage, kImDisplayedImage, s.applyImageDisplayed == 1 ? kImDisplayedImage : kImRawImage);
  // A fresh edit drops a drawing or corner count left from an earlier opening; the four sides are
  // filled in afterwards.
  S().edit = StepRoiEdit{};
  S().edit.roi[kRoiLeft] = s.applyRegionLeft;
  S().edit.roi[kRoiRight] = s.applyRegionRight;
  S().edit.roi[kRoiTop] = s.applyRegionTop;
  S().edit.roi[kRoiBottom] = s.applyRegionBottom;
  ShowCutoutRoiFields(d);
  plat::CheckDlgButton(d, kImDisplayResult, s.displayResult ? 1 : 0);
  SetNumber(d, kImOffset, s.evenLineOffset);
  SetNumber(d, kImVariable, s.textStringVariableNumber);
  plat::CheckRadioButton(d, kImTopLeft, kImBottomRight, kImTopLeft + std::clamp(s.textPositionSelector, 0, 3));
  S().font = s.font;
  S().textColour = {s.textColourRed, s.textColourGreen, s.textColourBlue};
  const int op = s.imageManipulationOperationSelector;
  // A selector such as 0 or 9 falls back to the first operation. The record keeps the old number
  // until Store writes the one shown here.
  S().operation = op >= 1 && op <= kOperationCount ? op : kImFlipTopToBottom;
  plat::CheckRadioButton(d, kImOperationFirst, kImOperationLast, kImOperationFirst + S().operation - 1);
  // Comes last, since it depends on the operation and on the interlace radio set above.
  EnableGroups(d);
}

// A ROI spin: one up or down with no upper limit; then the rectangle is
// put in order with every side at least 1.
void SpinSide(plat::Window* d, const SideControls& c, bool up) {
  int* roi = S().edit.roi;
  // Starts from the field's text rather than from the stored side, so the step counts from what
  // the user sees.
  roi[c.side] = Number(d, c.field) + (up ? 1 : -1);
  // With left and right both 10, one up on left gives 11, which is swapped to left 10 and right
  // 11, so the other fields must be shown again. One down from 1 gives 0 and is lifted back to 1.
  // If nothing was corrected, one field is enough.
  if (CorrectRoi(roi)) ShowCutoutRoiFields(d);
  else SetNumber(d, c.field, roi[c.side]);
  Display_RefreshImage();
}

void TypeSide(plat::Window* d, const SideControls& c) {
  const int typed = Number(d, c.field);
  // The field is rewritten just when the value that comes back differs from the typed one;
  // replacing the text at every keystroke would disturb the caret.
  if (ProgTbxStep_RoiTyped(S().edit, c.side, typed) != typed) SetNumber(d, c.field, S().edit.roi[c.side]);
}

// Works on the dialog's copy of the font and colour. Choosing a style here changes nothing in the
// step record until OK runs Store.
void ChooseTextStyle(plat::Window* d) {
  StepFont& f = S().font;
  plat::LogFont font;
  font.height = f.height, font.width = f.width, font.escapement = f.escapement, font.orientation = f.orientation;
  font.weight = f.weight, font.italic = f.italic, font.underline = f.underline, font.strikeOut = f.strikeOut;
  font.charSet = f.charSet, font.outPrecision = f.outPrecision, font.clipPrecision = f.clipPrecision;
  font.quality = f.quality, font.pitchAndFamily = f.pitchAndFamily;
  // std::string::copy adds no terminator. Stopping one byte short of the array leaves the last
  // byte for it, and a longer name is cut.
  f.faceName.copy(font.faceName, sizeof font.faceName - 1);
  uint32_t colour = plat::Rgb(S().textColour.R, S().textColour.G, S().textColour.B);
  // A cancelled font dialog leaves the working font and colour as they were, because the copying
  // back starts after this line.
  if (!App_ChooseFont(d, &font, &colour)) return;
  f.height = font.height, f.width = font.width, f.escapement = font.escapement, f.orientation = font.orientation;
  f.weight = font.weight, f.italic = font.italic, f.underline = font.underline, f.strikeOut = font.strikeOut;
  f.charSet = font.charSet, f.outPrecision = font.outPrecision, f.clipPrecision = font.clipPrecision;
  f.quality = font.quality, f.pitchAndFamily = font.pitchAndFamily;
  // The bounded length keeps the read inside the array even if the name fills it without a
  // terminating zero.
  f.faceName = std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName));
  S().textColour = {static_cast<unsigned char>(plat::RedOf(colour)), static_cast<unsigned char>(plat::GreenOf(colour)),
                    static_cast<unsigned char>(plat::BlueOf(colour))};
}

// OK and "OK All": 0 when refused.
int Store(plat::Window* d) {
  // Checked whatever the operation is, so a flip is refused too while this field is empty (read as
  // 0) or holds 21.
  const int variable = Number(d, kImVariable, 20);
  if (variable < 1 || variable > kStringVariables) {
    App_MessageBox(d, "Invalid String Variable number", "ERROR!", plat::kMbOk);
    return 0;
  }
  // The sides are read from the fields once more and put in order, and the corrected values are
  // shown even if the dialog then stays open.
  int* roi = S().edit.roi;
  for (const SideControls& c : kSides) roi[c.side] = Number(d, c.field);
  if (CorrectRoi(roi)) ShowCutoutRoiFields(d);
  // The size matters for the cut-out alone. Left 10 and right 14 differ by 4 and are refused;
  // right 15 passes, and the same holds for bottom and top.
  if (S().operation == kImCutout && !(roi[kRoiRight] - roi[kRoiLeft] > 4 && roi[kRoiTop] - roi[kRoiBottom] > 4)) {
    App_MessageBox(d, "Invalid ROI dimensions", "ERROR!", plat::kMbOk);
    return 0;
  }
  // Both refusals lie above this line, so a refused OK leaves the record untouched. From here the
  // settings of all operations are written, including those whose controls are disabled.
  StepManipulationSettings& s = ProgTbxStep_SettingsRecord().settings.manipulation;
  s.imageManipulationOperationSelector = S().operation;
  s.textStringVariableNumber = variable;
  s.textPositionSelector = Checked(d, kImTopLeft, 4);
  s.font = S().font;
  s.textColourRed = S().textColour.R, s.textColourGreen = S().textColour.G, s.textColourBlue = S().textColour.B;
  s.applyRegionLeft = roi[kRoiLeft], s.applyRegionRight = roi[kRoiRight];
  s.applyRegionTop = roi[kRoiTop], s.applyRegionBottom = roi[kRoiBottom];
  s.displayResult = plat::IsDlgButtonChecked(d, kImDisplayResult) ? 1 : 0;
  s.evenLineOffset = Number(d, kImOffset);
  s.interlaceMethod = Checked(d, kImDuplicateLines, 3);
  s.interpolationSelector = plat::IsDlgButtonChecked(d, kImLinear) ? 0 : 1;
  s.applyImageDisplayed = plat::IsDlgButtonChecked(d, kImDisplayedImage) ? 1 : 0;
  // Set on each accepted OK, without comparing the old settings with the new.
  ProgTbx_Program().unsaved = 1;
  return 1;
}

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int step = ProgTbxStep_SpinStep(lParam, &id);
  // A step of 0 means the notification isn't a spin's; returning 0 leaves it unhandled.
  if (step == 0) return 0;
  if (id == kImOffsetSpin) {
    // The offset has no limits here and may go below zero.
    SetNumber(d, kImOffset, Number(d, kImOffset) + step);
  } else if (id == kImVariableSpin) {
    // At 20 an up step stays at 20, and an empty field counts as 0, so either direction gives 1.
    SetNumber(d, kImVariable, std::clamp(Number(d, kImVariable) + step, 1, kStringVariables));
  } else {
    const SideControls* side = nullptr;
    for (const SideControls& c : kSides)
      if (c.spin == id) side = &c;
    if (side == nullptr) return 0;
    SpinSide(d, *side, step > 0);
  }
  // A dialog procedure answers a notification through this slot, while its return value says that
  // the message was handled. The nonzero answer stops the spin from changing its own position, so
  // the numbers live in the fields alone.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);  // the field shows what we wrote
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  // The radio id gives the operation directly: 3308 - 3301 + 1 = 8, the cut-out.
  if (id >= kImOperationFirst && id <= kImOperationLast) {
    ChooseOperation(d, id - kImOperationFirst + 1);
    return 1;
  }
  for (const SideControls& c : kSides)
    if (c.field == id) {
      // Other notifications of a side field, such as focus changes, are swallowed by the return
      // below and don't reach the shared handling of the closing buttons.
      if (code == plat::kEnChange && !S().filling) TypeSide(d, c);
      return 1;
    }
  switch (id) {
    case kImDuplicateLines:
    case kImShiftLines:
    case kImInterpolateLines:
      // The clicked radio is checked first, because EnableInterlaceControls finds the method by
      // asking the radios.
      plat::CheckRadioButton(d, kImDuplicateLines, kImInterpolateLines, id);
      EnableInterlaceControls(d);
      return 1;
    case kImTextStyle: ChooseTextStyle(d); return 1;
    case kImSet:
      // Arms the drawing and starts its corner count anew. From here
      // ProgTbxStep_ImageManipulationMouseHook supplies the sides, and the callback it passes on
      // unlocks the controls again.
      S().edit.armed = 1;
      S().edit.corners = 0;
      EnableDuringDrawing(d, false);
      return 1;
    // OK, Cancel and their "All" forms are left to the shared routine, which gets Store for the
    // accepting ones.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = &Show;
  // Disarms an unfinished drawing when the dialog goes, so that later clicks on the image don't go
  // on setting corners.
  parts.closed = [](plat::Window*) { S().edit.armed = 0; };
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// The hub's rectangle of the working cut-out, in the drawing line of the
// General Preferences.
void DrawCutout(ImageBuffer* display) {
  // The line settings go to the display buffer before the rectangle is drawn. The corners come
  // from the working copy, so the image shows edits that haven't been stored yet.
  const LineParameters line = GeneralPreferences_Get().primary;
  NXR_DrawingSetLineParameters(display, &line);
  const int* roi = S().edit.roi;
  NXR_DrawRectangle(display, {roi[kRoiRight], roi[kRoiTop]}, {roi[kRoiLeft], roi[kRoiBottom]});
}

}  // namespace

// Must run before the settings are first shown, because DialogBox is given the template by name.
void ImageSteps_RegisterManipulationTemplates() {
  using namespace plat;
  // Relies on the id order label, field, spin: label 3331 gives field 3332 and spin 3333, the ids
  // that kSides expects.
  auto side = [](int label, const char* text, int x, int y) {
    return std::vector<DialogItem>{LeftText(label, text, x, y + 2, 28, 10), EditBox(label + 1, "", x + 30, y, 34, 12),
                                   UpDown(label + 2, x + 64, y, 10, 12)};
  };
  // kWsGroup on the first radio of each set marks where a new group begins; without it the arrow
  // keys would run from one set into the next. The order of the items is also the tab order.
  std::vector<DialogItem> items = {
      RadioButton(kImOperationFirst, "Flip image top-to-bottom", 8, 8, 158, 10, kWsGroup),
      RadioButton(kImOperationFirst + 1, "Flip image left-to-right", 8, 20, 158, 10),
      RadioButton(kImOperationFirst + 2, "Rotate 90 degrees clockwise", 8, 32, 158, 10),
      RadioButton(kImOperationFirst + 3, "Rotate 180 degrees", 8, 44, 158, 10),
      RadioButton(kImOperationFirst + 4, "Rotate 90 degrees counter-clockwise", 8, 56, 158, 10),
      RadioButton(kImOperationFirst + 5, "Interlace offset correction", 8, 68, 158, 10),
      RadioButton(kImOperationFirst + 6, "Write string variable onto image", 8, 80, 158, 10),
      RadioButton(kImOperationLast, "Cutout image portion", 8, 92, 158, 10),
      RadioButton(kImDuplicateLines, "Duplicate lines", 172, 8, 100, 10, kWsGroup),
      RadioButton(kImShiftLines, "Shift lines", 172, 20, 100, 10),
      LeftText(kImOffsetLabel, "Even line offset: ", 184, 34, 64, 10),
      EditBox(kImOffset, "", 250, 32, 32, 12), UpDown(kImOffsetSpin, 282, 32, 10, 12),
      RadioButton(kImInterpolateLines, "Interpolate lines", 172, 48, 100, 10),
      RadioButton(kImLinear, "Linear", 184, 60, 50, 10, kWsGroup),
      RadioButton(kImBilinear, "Bi-linear", 238, 60, 54, 10),
      LeftText(kImVariableLabel, "String Variable #", 172, 78, 66, 10),
      EditBox(kImVariable, "", 240, 76, 30, 12, kEsNumber), UpDown(kImVariableSpin, 270, 76, 10, 12),
      LeftText(kImPositionLabel, "Position in the image:", 172, 92, 110, 10),
      RadioButton(kImTopLeft, "Top-Left", 172, 104, 60, 10, kWsGroup),
      RadioButton(kImTopLeft + 1, "Top-Right", 236, 104, 62, 10),
      RadioButton(kImTopLeft + 2, "Bottom-Left", 172, 116, 60, 10),
      RadioButton(kImBottomRight, "Bottom-Right", 236, 116, 62, 10),
      PushButton(kImTextStyle, "PASS / FAIL Text style", 172, 130, 100, 14),
      CheckBox(kImDisplayResult, "Display result", 172, 154, 80, 10),
      GroupBox(kImRoiGroup, "ROI", 8, 106, 158, 94),
  };
  // The labels of right, bottom and top have no names of their own and are reached as the field id
  // minus 1.
  for (const auto& part : {side(kImLeftLabel, "Left:", 14, 118), side(kImRight - 1, "Right:", 90, 118),
                           side(kImBottom - 1, "Bottom:", 14, 136), side(kImTop - 1, "Top:", 90, 136)})
    items.insert(items.end(), part.begin(), part.end());
  for (const DialogItem& item :
       {PushButton(kImSet, "Set", 14, 154, 40, 14), RadioButton(kImRawImage, "Apply on raw image", 14, 172, 140, 10, kWsGroup),
        RadioButton(kImDisplayedImage, "Apply on image as displayed", 14, 184, 140, 10),
        DefaultButton(kIdOk, "OK", 8, 208, 50, 14), PushButton(kIdCancel, "Cancel", 64, 208, 50, 14),
        PushButton(kStepOkAll, "OK All", 120, 208, 50, 14), PushButton(kStepCancelAll, "Cancel All", 176, 208, 56, 14)})
    items.push_back(item);
  RegisterDialogTemplate(kImageManipulationDialog, ModalDialogTemplate("Image Manipulation Settings", 300, 230, items));
}

int ProgTbxStep_IsImageManipulationDialogOpen() { return S().memory.open; }

// Serves as the preview's condition. The open flag is tested too, since the operation stays in the
// state after the dialog has closed.
int ProgTbxStep_IsCutoutSelected() { return S().memory.open && S().operation == kImCutout ? 1 : 0; }

StepPreview ProgTbxStep_ImageManipulationPreview() {
  return {OverlayOrder::kCutoutPreview, ProgTbxStep_IsCutoutSelected, DrawCutout};
}

int ProgTbxStep_ImageManipulationMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Null until the dialog has been opened once, so the open flag is passed along with it.
  plat::Window* d = S().dialog;
  return ProgTbxStep_RoiDialogMouse(d, ProgTbxStep_IsImageManipulationDialogOpen(), S().edit, message, wParam, lParam,
                                    &ShowCutoutRoiFields, [](plat::Window* d) { EnableDuringDrawing(d, true); });
}

// Modal: the call returns when the dialog ends, and its result tells the caller how.
int ProgTbxStep_ShowImageManipulationSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kImageManipulationDialog, owner, &Proc));
}

}  // namespace app
