// The "Cable X-Section" page of the "Measurement Settings" sheet: the twelve
// cable cross-section tools (codes 8-12 single layer, 21-27 triple layer),
// their grayscale limits and number of outer strands, ROI #1, the
// tolerances and outputs, and the thresholding preview on the main image.
// The tool buttons of the insulation type shown exist only while the page
// is shown, placed in the page's character units.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "measstep/cable_geometry.h"
#include "measstep/cable_page.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_cable.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "settings/units.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

// Index ties three arrays together for each type: the codes, the captions below and the button ids
// in kMeasCableSingleTools or kMeasCableTripleTools. Entry 2 of the single lists joins code 10 to
// "Insulator ID/OD concentricity", so a change of order must be made in all three.
constexpr int kSingleCodes[5] = {8, 9, 10, 11, 12};
constexpr int kTripleCodes[7] = {21, 22, 23, 24, 25, 26, 27};
constexpr const char* kSingleNames[5] = {"Insulator inside diameter", "Insulator outside diameter",
                                         "Insulator ID/OD concentricity", "Insulator thicknesses", "Insulator area"};
constexpr const char* kTripleNames[7] = {"Insulation shield thickness", "Primary insulation thickness",
                                         "Conductor shield thickness",  "Overall OD",
                                         "Primary insulation OD",       "Conductor shield OD",
                                         "Conductor shield ID"};

// The page's working copy: Load fills it, typing and the arrows change the limits in it, Read
// bounds it and Write copies it back. Between edits the upper limit may stand below the lower one.
CableSettings gCable;
int gType = 0;       // 0 single layer, 1 triple layer; outlives the sheet
int gPreview = 1;    // "Preview"; outlives the sheet
bool gWriting = false;  // the page's own writes into its edits are not typing
std::vector<plat::Window*> gTools;  // the group box and the buttons of the type shown

bool IsSingle(int code) { return code >= 8 && code <= 12; }
bool IsTriple(int code) { return code >= 21 && code <= 27; }
bool IsCable(int code) { return IsSingle(code) || IsTriple(code); }

MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }

// The tolerance labels' unit: the area unit for the area, else the length unit.
int LabelKind(int code) { return code == 12 ? kKindArea : kKindLength; }

// Setting an edit's text notifies the page before the call returns, so the flag needs to be up
// only around the call. Without it Command would take a refresh for typing, store the limit again
// and redraw the image.
void WriteInt(plat::Window* page, int id, int value) {
  gWriting = true;
  plat::SetDlgItemText(page, id, std::to_string(value));
  gWriting = false;
}
void WriteText(plat::Window* page, int id, const std::string& text) {
  gWriting = true;
  plat::SetDlgItemText(page, id, text);
  gWriting = false;
}

// Made once, at the first button, and kept. A window does not own the font it is told to use, so
// destroying the buttons leaves the font good for the next set.
plat::Font* ToolFont() {
  static plat::Font* font = [] {
    plat::LogFont f;
    f.height = 11;
    std::snprintf(f.faceName, sizeof f.faceName, "%s", "Arial");
    return plat::CreateFontIndirect(f);
  }();
  return font;
}

// The average character width and height of the page's device context.
void CharacterUnits(plat::Window* page, float* cw, float* ch) {
  plat::TextMetrics tm;
  plat::Dc* dc = plat::GetDc(page);
  // Zero metrics would give the buttons no size and put them all in the corner, so a missing
  // device context or an empty answer falls back to the toolbox's own character metrics.
  if (dc && plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) {
    *cw = static_cast<float>(tm.aveCharWidth), *ch = static_cast<float>(tm.height);
  } else {
    const DesktopFontMetrics m = ProgTbx_CharacterMetrics();
    *cw = static_cast<float>(m.charWidth), *ch = static_cast<float>(m.height);
  }
  if (dc) plat::ReleaseDc(page, dc);
}

// ProgTbxMeas_DestroyCableToolButtons.
void DestroyToolButtons() {
  // An entry can be null, when its window could not be made, or already gone. Emptying the list
  // afterwards makes a repeated call harmless, as switching the type makes two in a row.
  for (plat::Window* w : gTools)
    if (plat::IsWindow(w)) plat::DestroyWindow(w);
  gTools.clear();
}

// ProgTbxMeas_CreateCableToolButtons: the group box and the buttons of the
// type shown, two character heights apart.
void CreateToolButtons(plat::Window* page) {
  DestroyToolButtons();
  float cw = 0, ch = 0;
  CharacterUnits(page, &cw, &ch);
  const bool single = gType == 0;
  const int count = single ? 5 : 7;
  // Places and sizes are in character units, scaled and then cut to whole pixels. With characters
  // 8 by 16 pixels, button 2 has x = 3 * 8 = 24 and y = (8 + 2 * 2) * 16 = 192, and measures 200
  // by 16.
  auto make = [&](const char* cls, const char* text, std::uint32_t style, int id, float x, float y, float w, float h) {
    plat::Window* c = plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style,
                                           static_cast<int>(x * cw), static_cast<int>(y * ch), static_cast<int>(w * cw),
                                           static_cast<int>(h * ch), page, id, nullptr, nullptr);
    if (c) plat::SendMessage(c, plat::kWmSetFont, reinterpret_cast<plat::WParam>(ToolFont()), 1);
    gTools.push_back(c);
  };
  // The height follows the number of buttons. Five end at 8 + 2 * 4 + 1 = 17 and the box at 6.5 +
  // 12 = 18.5; seven end at 21 and the box at 22.5. One more button needs two more character
  // heights.
  make(plat::kButtonClass, "Measurement tool", plat::kBsGroupBox, kMeasCableToolGroup, 1, 6.5f, 33.3f,
       single ? 12.0f : 16.0f);
  // The first button alone starts a group, so the tools clear one another when clicked and leave
  // the insulation type pair as it is.
  for (int i = 0; i < count; ++i)
    make(plat::kButtonClass, single ? kSingleNames[i] : kTripleNames[i],
         plat::kBsAutoRadioButton | plat::kWsTabStop | (i == 0 ? plat::kWsGroup : 0u),
         single ? kMeasCableSingleTools[i] : kMeasCableTripleTools[i], 3, 8.0f + 2.0f * static_cast<float>(i), 25, 1);
}

// The tool and insulation type buttons are not in this list: with a code of another page selected
// they are the way back to a cable tool.
void EnableGroups(plat::Window* page, bool on) {
  ProgTbxMeas_EnableROIControls(page, on ? 1 : 0);
  ProgTbxMeas_EnableControls(page,
                             {kMeasCablePreview, kMeasCableThresholdsGroup, kMeasCableUpperLabel, kMeasCableUpper,
                              kMeasCableUpperSpin, kMeasCableLowerLabel, kMeasCableLower, kMeasCableLowerSpin,
                              kMeasCableStrandsGroup, kMeasCableStrandsLabel1, kMeasCableStrandsLabel2,
                              kMeasCableStrands, kMeasCableStrandsSpin},
                             on);
}

// Checks the button of the sheet's code among those shown, none for another code.
void CheckTool(plat::Window* page) {
  const int code = S().code;
  // Both lists are walked though the buttons of one type exist at a time. With code 9 selected and
  // the triple layer shown, no visible button is checked, yet code 9 stays the sheet's code until
  // a tool is clicked.
  for (int i = 0; i < 5; ++i) ProgTbxMeas_CheckControl(page, kMeasCableSingleTools[i], kSingleCodes[i] == code);
  for (int i = 0; i < 7; ++i) ProgTbxMeas_CheckControl(page, kMeasCableTripleTools[i], kTripleCodes[i] == code);
}

// Copies the sheet's texts as they stand, so a caller that changes the tool must have the sheet
// remake them in the new unit first.
void ShowTolerances(plat::Window* page) {
  const MeasurementSheetState& s = S();
  WriteText(page, kMeasMaximum, s.maximumText);
  WriteText(page, kMeasNominal, s.nominalText);
  WriteText(page, kMeasMinimum, s.minimumText);
}

// ProgTbxMeas_RefreshCablePage. The twelve codes enable the groups whatever
// type is shown.
void Refresh(plat::Window* page) {
  const MeasurementSheetState& s = S();
  const bool cable = ProgTbxMeas_IsCableToolSelected() == 1;
  ProgTbxMeas_CheckControl(page, kMeasCableSingle, gType == 0);
  ProgTbxMeas_CheckControl(page, kMeasCableTriple, gType == 1);
  CheckTool(page);
  ProgTbxMeas_SetToleranceLabels(LabelKind(s.code));
  ProgTbxMeas_EnableToleranceControls(page, cable ? 1 : 0);
  ProgTbxMeas_ClampROICount(page, s.code);
  ProgTbxMeas_CheckControl(page, kMeasDisplayResult, s.displayResult == 1);
  ShowTolerances(page);
  WriteInt(page, kMeasCableUpper, gCable.upper);
  WriteInt(page, kMeasCableLower, gCable.lower);
  WriteInt(page, kMeasCableStrands, gCable.strands);
  EnableGroups(page, cable);
  ProgTbxMeas_CheckControl(page, kMeasCablePreview, gPreview == 1);
}

void Activate(plat::Window* page) {
  // The buttons must exist before the refresh, which checks the one of the selected code.
  CreateToolButtons(page);
  Refresh(page);
}

// ProgTbxMeas_ReadCablePage: beyond the common controls, the strands and
// the limits, brought into range and order.
void Read(plat::Window* page) {
  // An empty edit reads as 0 and so becomes 1 strand.
  gCable.strands = std::clamp(plat::GetDlgItemInt(page, kMeasCableStrands, nullptr, true), 1, kCableMaxStrands);
  gCable.lower = std::clamp(plat::GetDlgItemInt(page, kMeasCableLower, nullptr, true), 0, 255);
  gCable.upper = std::clamp(plat::GetDlgItemInt(page, kMeasCableUpper, nullptr, true), 0, 255);
  // Swapped after both are bounded, so the pair stays within 0..255. Upper 40 and lower 300 as
  // typed give lower 255, then after the swap lower 40 and upper 255.
  if (gCable.upper < gCable.lower) std::swap(gCable.upper, gCable.lower);
}

void SelectTool(plat::Window* page, int id, int code) {
  // Taken before the code changes. Between two cable tools the groups are enabled already and the
  // tolerances, labels and ROI count are enough; coming from another code the groups are still
  // disabled and the whole page is refreshed.
  const bool wasCable = IsCable(S().code);
  ProgTbxMeas_CheckControl(page, id, true);
  ProgTbxMeas_ReadTraceWidthPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  // The code changes between reading the typed tolerances and showing them again. From code 11 to
  // 12 the old texts must be read under a length tool and the new ones made under the area tool.
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  ShowTolerances(page);
  ProgTbxMeas_ClampROICount(page, code);
  ProgTbxMeas_SetToleranceLabels(LabelKind(code));
  if (!wasCable) Refresh(page);
}

void SwitchType(plat::Window* page, int type) {
  DestroyToolButtons();
  // Set before the buttons are made, since their number, captions and ids come from it. The
  // sheet's code is not touched: switching the type changes what is offered, not what is selected.
  gType = type;
  CreateToolButtons(page);
  Refresh(page);
}

bool Command(plat::Window* page, int id, int notification) {
  if ((id == kMeasCableUpper || id == kMeasCableLower) && notification == plat::kEnUpdate) {
    // Taken as typed: the preview shows what the limits select now.
    if (!gWriting) {
      (id == kMeasCableUpper ? gCable.upper : gCable.lower) = plat::GetDlgItemInt(page, id, nullptr, true);
      // The limit is neither bounded nor put in order here. On the way to 200 the edit passes
      // through 2 and 20, and correcting those would fight the typing; Read does it later.
      Display_RefreshImage();
    }
    // The page's own writes are answered too, so they go no further.
    return true;
  }
  if (notification != plat::kBnClicked) return false;
  for (int i = 0; i < 5; ++i)
    if (id == kMeasCableSingleTools[i]) return SelectTool(page, id, kSingleCodes[i]), true;
  for (int i = 0; i < 7; ++i)
    if (id == kMeasCableTripleTools[i]) return SelectTool(page, id, kTripleCodes[i]), true;
  switch (id) {
    case kMeasCableSingle: SwitchType(page, 0); return true;
    case kMeasCableTriple: SwitchType(page, 1); return true;
    case kMeasCablePreview:
      // The flag decides and the box is checked from it, so the two agree whether or not the click
      // changed the box by itself.
      gPreview = gPreview == 1 ? 0 : 1;
      ProgTbxMeas_CheckControl(page, id, gPreview == 1);
      Display_RefreshImage();
      return true;
    default: return ProgTbxMeas_SharedControlClicked(page, id);
  }
}

bool Spin(plat::Window* page, int id, int step) {
  switch (id) {
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    case kMeasRoiCountSpin: case kMeasRoiNumberSpin: return true;  // one ROI, always
    case kMeasCableUpperSpin: case kMeasCableLowerSpin: {
      const int edit = id == kMeasCableUpperSpin ? kMeasCableUpper : kMeasCableLower;
      // Steps from the text in the edit, so digits just typed count. At 255 a step up stays at
      // 255. The limits are bounded singly: with both at 100, a step down leaves upper at 99 until
      // Read swaps them.
      const int value = std::clamp(plat::GetDlgItemInt(page, edit, nullptr, true) + step, 0, 255);
      (edit == kMeasCableUpper ? gCable.upper : gCable.lower) = value;
      WriteInt(page, edit, value);
      Display_RefreshImage();
      return true;
    }
    case kMeasCableStrandsSpin: {
      const int value = std::clamp(plat::GetDlgItemInt(page, kMeasCableStrands, nullptr, true) + step, 1,
                                   kCableMaxStrands);
      // The count stays in the edit; gCable takes it when Read runs.
      WriteInt(page, kMeasCableStrands, value);
      return true;
    }
    default: return false;
  }
}

void Load(const ProgTbxStepRecord& record) {
  const StepMeasSettings& m = record.settings.meas;
  // Filled by position: upper, lower, strands. A change in the order of the struct's fields must
  // be followed here.
  gCable = CableSettings{m.cableUpperThreshold, m.cableLowerThreshold, m.numberOuterStrands};
}

void Write(ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  m.cableUpperThreshold = gCable.upper;
  m.cableLowerThreshold = gCable.lower;
  m.numberOuterStrands = gCable.strands;
}

}  // namespace

// A reference to the live working copy, so whoever draws from it sees a limit as it is being
// typed.
CableSettings& ProgTbxMeas_SheetCable() { return gCable; }
int ProgTbxMeas_IsCableToolSelected() { return IsCable(ProgTbxMeas_GetSelectedTool()) ? 1 : 0; }
int ProgTbxMeas_CablePreviewFlag() { return gPreview; }

std::intptr_t ProgTbxMeas_CablePageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                        plat::LParam lParam) {
  static constexpr MeasPageHooks kHooks{&Command, &Spin, &Read, &Activate};
  // Done before the message is passed on, so that the type is settled by the time Activate makes
  // buttons from it. A code of another page leaves the type last shown.
  if (message == plat::kWmInitDialog) {
    // The type follows the code the first time the page is made.
    if (IsSingle(S().code)) gType = 0;
    if (IsTriple(S().code)) gType = 1;
    Display_RefreshImage();
  }
  const std::intptr_t result = ProgTbxMeas_PageMessage(page, kMeasPageCable, message, wParam, lParam, kHooks);
  if (message == plat::kWmNotify && lParam) {
    const int code = static_cast<int>(reinterpret_cast<const plat::NotifyHeader*>(lParam)->code);
    if (code == plat::kPsnKillActive || code == plat::kPsnReset || code == plat::kPsnQueryCancel) DestroyToolButtons();
  }
  // The list outlives the page, so it is emptied here as well; otherwise it would carry the
  // windows of a closed page into the next one.
  if (message == plat::kWmDestroy) DestroyToolButtons();
  return result;
}

void ProgTbxMeas_RegisterCablePageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageCable, {&Load, &Write, nullptr});
}

void MeasStep_RegisterPageCableTemplates() {
  using namespace plat;
  // The tool buttons are not among the items: the left column below "Insulation Type" is left free
  // for CreateToolButtons.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Insulation Type", 7, 4, 165, 30),
      RadioButton(kMeasCableSingle, "Single Layer", 13, 16, 70, 10, kWsGroup),
      RadioButton(kMeasCableTriple, "Triple Layer", 90, 16, 70, 10),

      GroupBox(kMeasRoiGroup, "Define ROI(s)", 177, 4, 120, 126),
      PushButton(kMeasRoiSet, "Set", 183, 110, 44, 14),

      GroupBox(kMeasCableThresholdsGroup, "Thresholds", 302, 4, 118, 48),
      GroupBox(kMeasCableStrandsGroup, "Strands", 302, 56, 118, 44),
      LeftText(kMeasCableStrandsLabel1, "Number of", 308, 68, 60, 10),

      CheckBox(kMeasCablePreview, "Preview", 302, 110, 80, 10),
      CheckBox(kMeasDisplayResult, "Display result", 177, 214, 78, 10),
      PushButton(kMeasOutput, "Output", 302, 212, 60, 14)};
  // Read-only, as Command has no case for typing in them: the sides change by the arrows or by
  // clicks on the image.
  const MeasNumberRow roiRows[] = {
      {kMeasRoiCountLabel, "Number of ROIs:", kMeasRoiCount, kMeasRoiCountSpin, 16, kEsReadOnly},
      {kMeasRoiNumberLabel, "ROI #:", kMeasRoiNumber, kMeasRoiNumberSpin, 31, kEsReadOnly},
      {kMeasRoiLeftLabel, "Left      :", kMeasRoiLeft, kMeasRoiLeftSpin, 46, kEsReadOnly},
      {kMeasRoiRightLabel, "Right    :", kMeasRoiRight, kMeasRoiRightSpin, 61, kEsReadOnly},
      {kMeasRoiBottomLabel, "Bottom :", kMeasRoiBottom, kMeasRoiBottomSpin, 76, kEsReadOnly},
      {kMeasRoiTopLabel, "Top      :", kMeasRoiTop, kMeasRoiTopSpin, 91, kEsReadOnly}};
  ProgTbxMeas_AddNumberRows(items, roiRows, std::size(roiRows), 183, 60, 245, 34);
  // Digits only, but nothing stops 999 from being typed, hence the bounds in Read and Spin.
  const MeasNumberRow cableRows[] = {
      {kMeasCableUpperLabel, "Upper limit:", kMeasCableUpper, kMeasCableUpperSpin, 16, kEsNumber},
      {kMeasCableLowerLabel, "Lower limit:", kMeasCableLower, kMeasCableLowerSpin, 32, kEsNumber},
      {kMeasCableStrandsLabel2, "outer strands:", kMeasCableStrands, kMeasCableStrandsSpin, 80, kEsNumber}};
  ProgTbxMeas_AddNumberRows(items, cableRows, std::size(cableRows), 308, 50, 362, 34);
  for (DialogItem item : ProgTbxMeas_ToleranceItems(234)) items.push_back(item);
  ProgTbxMeas_RegisterPage(kMeasPageCable, std::move(items));
}

}  // namespace app
