// The "Trace width" page of the "Measurement Settings" sheet: codes 35 and
// 36, the edges of the band, the one ROI, K, the tolerances and the
// outputs. The trace edge is the page's own working copy; the ROI is the
// step record's, edited in place.
#include <initializer_list>
#include <string>

#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_trace_width.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "measstep/trace_width.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {

// Shows and edits the settings of the two trace tools, working mostly on the sheet's shared state.
// LoadFields and WriteFields carry the edge choice between the step record and a working copy that
// this page keeps. The page procedure offers commands and ROI arrows to its own handlers first and
// leaves other messages to the common one, which gets the fill function to redraw the page.
// Choosing a tool reads the typed values before the code changes and shows them again afterwards.
int ProgTbxMeas_TraceEdge(const StepMeasSettings& s) { return s.measurementSetting2; }
void ProgTbxMeas_SetTraceEdge(StepMeasSettings& s, int edge) { s.measurementSetting2 = edge; }

// Returns a reference to one static value, so callers read and assign the same working copy. It is
// the outer edge until LoadFields replaces it with the record's setting.
int& ProgTbxMeas_SheetTraceEdge() {
  static int edge = kMeasTraceOuterEdge;
  return edge;
}

namespace {

// Decides whether the page's controls are live: with another tool's code selected, the filled page
// shows both tool buttons clear and its parameters greyed.
bool IsTraceCode(int code) { return code == 35 || code == 36; }

// Ids without a control on the page are skipped.
void Enable(plat::Window* page, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (plat::Window* c = plat::GetDlgItem(page, id)) plat::EnableWindow(c, on);
}
void Check(plat::Window* page, int id, bool on) {
  plat::CheckDlgButton(page, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}

// An edge that is neither of the two known values leaves both buttons as they are. Otherwise both
// are set, because checking one by code does not clear the other.
void ProgTbxMeas_ShowTraceEdge(plat::Window* page) {
  const int edge = ProgTbxMeas_SheetTraceEdge();
  if (edge != kMeasTraceOuterEdge && edge != kMeasTraceInnerEdge) return;
  Check(page, kMeasTwOuterEdge, edge == kMeasTraceOuterEdge);
  Check(page, kMeasTwInnerEdge, edge == kMeasTraceInnerEdge);
}

// Redraws the page from the sheet state and the edge's working copy. It overwrites the tolerance
// and K fields, so SelectTool reads them before calling it.
void ProgTbxMeas_FillTraceWidthPage(plat::Window* page) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  const bool trace = IsTraceCode(s.code);
  Check(page, kMeasTwHorizontal, s.code == 35);
  Check(page, kMeasTwVertical, s.code == 36);
  ProgTbxMeas_EnableToleranceControls(page, trace ? 1 : 0);
  ProgTbxMeas_EnableROIControls(page, trace ? 1 : 0);
  ProgTbxMeas_EnableReturnedValueControls(page, 0);
  Enable(page, {kMeasTwParametersGroup, kMeasTwOuterEdge, kMeasTwInnerEdge, kMeasOutput, kMeasTwKGroup, kMeasApplyK},
         trace);
  // The K field needs both a trace tool and a ticked "Apply", while the "Apply" box itself needs
  // just the tool.
  Enable(page, {kMeasTwKLabel, kMeasKText}, trace && s.applyK == 1);

  ProgTbxMeas_SetToleranceLabels(kKindLength);
  plat::SetDlgItemText(page, kMeasMinimum, s.minimumText);
  plat::SetDlgItemText(page, kMeasMaximum, s.maximumText);
  plat::SetDlgItemText(page, kMeasNominal, s.nominalText);
  plat::SetDlgItemText(page, kMeasKText, plat::FormatC("%.8f", s.k));
  Check(page, kMeasApplyK, s.applyK == 1);
  Check(page, kMeasDisplayResult, s.displayResult == 1);
  ProgTbxMeas_ClampROICount(page, s.code);
  ProgTbxMeas_ShowTraceEdge(page);
}

// Reading comes first, while the fields still hold what was typed. After the code changes, the
// tolerances are shown for the new tool before the fill copies the sheet's texts into the fields.
void SelectTool(plat::Window* page, int code) {
  ProgTbxMeas_ReadTraceWidthPage(page);
  ProgTbxMeas_UpdateTolerancesFromText(page);  // with the old code's unit
  ProgTbxMeas_SetSelectedTool(code);
  ProgTbxMeas_ShowTolerancesInUnits(page);
  ProgTbxMeas_FillTraceWidthPage(page);
}

// Handles button clicks alone. Edit notifications and unknown ids return false, and the page
// procedure then hands them to the common handler.
bool Command(plat::Window* page, int id, int notification) {
  if (notification != plat::kBnClicked) return false;
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  switch (id) {
    case kMeasTwVertical: SelectTool(page, 36); return true;
    case kMeasTwHorizontal: SelectTool(page, 35); return true;
    case kMeasTwOuterEdge: case kMeasTwInnerEdge:
      ProgTbxMeas_SheetTraceEdge() = id == kMeasTwOuterEdge ? kMeasTraceOuterEdge : kMeasTraceInnerEdge;
      ProgTbxMeas_ShowTraceEdge(page);
      return true;
    case kMeasApplyK:
      // Flips the stored flag and sets the box from it; the fill after that enables or greys the K
      // field.
      s.applyK = s.applyK == 1 ? 0 : 1;
      Check(page, kMeasApplyK, s.applyK == 1);
      ProgTbxMeas_FillTraceWidthPage(page);
      return true;
    case kMeasDisplayResult:
      // Unlike "Apply", this takes the state from the box as it stands at the click.
      s.displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasRoiSet: ProgTbxMeas_StartROIEditing(); return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    default: return false;
  }
}

// Picks out the four ROI arrows, so that the page procedure takes no other control's arrow
// notification for a side.
bool IsSideSpin(int id) {
  return id == kMeasRoiLeftSpin || id == kMeasRoiRightSpin || id == kMeasRoiTopSpin || id == kMeasRoiBottomSpin;
}

// Replaces the edge left from an earlier step, so each load starts from the record's own value.
void LoadFields(const ProgTbxStepRecord& record) {
  ProgTbxMeas_SheetTraceEdge() = ProgTbxMeas_TraceEdge(record.settings.meas);
}
void WriteFields(ProgTbxStepRecord& record) {
  ProgTbxMeas_SetTraceEdge(record.settings.meas, ProgTbxMeas_SheetTraceEdge());
}

}  // namespace

// Returns 1 for what the page has dealt with itself; the rest goes on to the common page handler.
std::intptr_t ProgTbxMeas_TraceWidthPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                             plat::LParam lParam) {
  if (message == plat::kWmCommand &&
      Command(page, static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam))))
    return 1;
  // The header is read through lParam, so a null one must not get past this test.
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code == plat::kUdnDeltaPos && IsSideSpin(static_cast<int>(header->idFrom))) {
      ProgTbxMeas_StepCurrentROISide(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam));
      // A dialog procedure hands back a notification's result through this slot, not through its
      // return value. A nonzero result to this notification stops the arrow control from moving
      // its own position as well.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);  // the page moved the side itself
      return 1;
    }
    // There is no return here on purpose of the flow: the common handler still receives the
    // activation, with ROI 1 already current.
    if (header->code == plat::kPsnSetActive) ProgTbxMeas_SetCurrentROI(1);
  }
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageTraceWidth, message, wParam, lParam,
                                       &ProgTbxMeas_FillTraceWidthPage);
}

// Connects the edge's load and write with this page; the third entry stays null.
void ProgTbxMeas_RegisterTraceWidthPageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageTraceWidth, MeasPageFields{&LoadFields, &WriteFields, nullptr});
}

void MeasStep_RegisterPageTraceWidthTemplates() {
  using namespace plat;
  // The group flag on the first button of each pair keeps tool and edge apart as two radio groups.
  // Without it on "Outer edge", the edge buttons would belong to the tool's group.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Measurement tool", 7, 4, 165, 44),
      RadioButton(kMeasTwVertical, "Vertical trace width", 13, 17, 150, 10, kWsGroup),
      RadioButton(kMeasTwHorizontal, "Horizontal trace width", 13, 31, 150, 10),
      GroupBox(kMeasTwParametersGroup, "Parameters", 7, 54, 165, 44),
      RadioButton(kMeasTwOuterEdge, "Outer edge", 13, 67, 150, 10, kWsGroup),
      RadioButton(kMeasTwInnerEdge, "Inner edge", 13, 81, 150, 10),
      CheckBox(kMeasDisplayResult, "Display result", 7, 108, 78, 10),
      PushButton(kMeasOutput, "Output", 100, 106, 60, 14),

      GroupBox(kMeasRoiGroup, "Define ROI", 177, 4, 120, 94),
      PushButton(kMeasRoiSet, "Set", 183, 78, 44, 14),
      PushButton(kMeasRegistration, "Registration", 231, 78, 60, 14),

      GroupBox(kMeasTwKGroup, "Correction coefficient", 302, 4, 118, 44),
      CheckBox(kMeasApplyK, "Apply", 308, 15, 50, 10),
      LeftText(kMeasTwKLabel, "K Coefficient:", 308, 31, 50, 10),
      EditBox(kMeasKText, "", 360, 29, 56, 12),

      GroupBox(kMeasTolerancesGroup, "Measurement tolerances", 7, 234, 413, 40),
      LeftText(kMeasMaximumLabel, "", 13, 245, 130, 10),
      EditBox(kMeasMaximum, "", 13, 256, 80, 12),
      LeftText(kMeasNominalLabel, "", 148, 245, 130, 10),
      EditBox(kMeasNominal, "", 148, 256, 80, 12),
      LeftText(kMeasMinimumLabel, "", 283, 245, 130, 10),
      EditBox(kMeasMinimum, "", 283, 256, 80, 12)};
  struct SideRow {
    int label;
    const char* text;
    int edit, spin, y;
  };
  // Each entry gives one ROI side its label, field, arrows and height; Bottom stands above Top on
  // the page. For Left, y = 15 puts the field and arrows at 15 and the label at 17, level with the
  // field's text.
  const SideRow rows[] = {{kMeasRoiLeftLabel, "Left      :", kMeasRoiLeft, kMeasRoiLeftSpin, 15},
                          {kMeasRoiRightLabel, "Right    :", kMeasRoiRight, kMeasRoiRightSpin, 30},
                          {kMeasRoiBottomLabel, "Bottom :", kMeasRoiBottom, kMeasRoiBottomSpin, 45},
                          {kMeasRoiTopLabel, "Top      :", kMeasRoiTop, kMeasRoiTopSpin, 60}};
  for (const SideRow& r : rows) {
    items.push_back(LeftText(r.label, r.text, 183, r.y + 2, 60, 10));
    // Read-only, so a side cannot be typed here; the arrows beside it and the "Set" button are the
    // ways to change it.
    items.push_back(EditBox(r.edit, "", 245, r.y, 34, 12, kEsReadOnly));
    items.push_back(UpDown(r.spin, 279, r.y, 10, 12));
  }
  DialogTemplate t;
  t.caption = kMeasPageCaptions[kMeasPageTraceWidth];
  t.cx = kMeasPageWidth;
  t.cy = kMeasPageHeight;
  t.items = std::move(items);
  // The items and then the template are moved, not copied, so neither may be used after this call.
  RegisterDialogTemplate(kMeasPageTemplates[kMeasPageTraceWidth], std::move(t));
}

}  // namespace app
