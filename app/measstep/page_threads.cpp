// The "Threads" page of the "Measurement Settings" sheet: code 50, its
// minimum edge magnitude and orientation, the six results with their
// tolerances, K switches and outputs, and the six datum choices.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "measstep/frame.h"
#include "measstep/ids.h"
#include "measstep/ids_threads.h"
#include "measstep/pages.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measstep/templates.h"
#include "measstep/thread_settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Keeps one tool's settings in a working copy, gThreads, between the step record and the page.
// Load fills that copy from the record and Write puts it back. In between, Fill shows it in the
// controls, while Read brings the typed texts into it. Command and Spin change single settings
// directly and then refresh the controls that depend on them. K, "Display result", the ROI and the
// selected code live in the sheet's shared state instead, which Fill and Select use together with
// the working copy.
constexpr int kCode = 50;

// The page's working copy while the sheet is open, and the tolerance texts
// as last shown: a text nobody retyped stands for the stored value itself.
MeasThreadSettings gThreads;
// Indexed by row, then by minimum, maximum, nominal, the order of ToleranceIds and Tolerances.
// ShowTolerances and ReadTolerances keep it in step with the edit fields.
std::array<std::array<std::string, 3>, kThreadRowCount> gShown;
// Setting the text of an edit field raises the same update notification as typing does. Command
// tests this flag so that numbers written by Fill do not run TypedDatum, which could call Fill
// again.
bool gFilling = false;  // the page writes its own datum numbers

// The remembered texts are cleared with each load, so that those of an earlier step are not taken
// for what the page shows of this one.
void Load(const ProgTbxStepRecord& record) {
  gThreads = ProgTbxMeas_ThreadSettings(record.settings.meas);
  for (auto& row : gShown) row = {};
}
// Stores the working copy alone. Text still standing in the fields gets there through Read, so
// Read has to run first for it to be saved.
void Write(ProgTbxStepRecord& record) { ProgTbxMeas_WriteThreadSettings(gThreads, record.settings.meas); }

// The state shared by the sheet's pages; this page reads the selected code from it and changes its
// K flag.
MeasurementSheetState& S() { return ProgTbxMeas_Sheet(); }
bool Selected() { return S().code == kCode; }
// A row counts as on only when its flag is exactly 1. The index is not checked, so it must lie
// between 0 and kThreadRowCount - 1.
bool On(int row) { return gThreads.rows[static_cast<size_t>(row)].on == 1; }

// The three tolerance fields of a row in the order the row stores them.
std::array<int, 3> ToleranceIds(int row) {
  const MeasThreadsRowIds& ids = kMeasThreadsRows[row];
  return {ids.minimum, ids.maximum, ids.nominal};
}
// Returns pointers into gThreads, so writing through them changes the working copy at once. The
// order must match ToleranceIds, because the callers pair field and value by the same index;
// swapping two entries in one function alone would store a maximum as a nominal.
std::array<float*, 3> Tolerances(int row) {
  ThreadResultRow& r = gThreads.rows[static_cast<size_t>(row)];
  return {&r.minimum, &r.maximum, &r.nominal};
}

// Multiplying a stored length by this factor gives the displayed value, and dividing reverses it.
// It is asked for on each use, so a changed unit takes effect at the next show or read.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

void ShowEdgeMagnitude(plat::Window* page) {
  plat::SetDlgItemText(page, kMeasThreadsEdge, plat::FormatC("%.1f", static_cast<double>(gThreads.edgeMagnitude)));
}

// Looks at no more than the first 20 characters and returns the raw number. The callers pass it
// through ProgTbxMeas_ThreadEdgeMagnitude before storing it.
double TypedEdgeMagnitude(plat::Window* page) {
  return plat::AtofC(plat::GetDlgItemText(page, kMeasThreadsEdge).substr(0, 20).c_str());
}

// Each formatted text is remembered in gShown as it goes into its field, which is how
// ReadTolerances later tells a retyped text from an untouched one. Setting a field without
// updating gShown would make the rounded text replace the stored value at the next read.
void ShowTolerances(plat::Window* page) {
  const float factor = LinearFactor();
  for (int row = 0; row < kThreadRowCount; ++row) {
    const std::array<int, 3> ids = ToleranceIds(row);
    const std::array<float*, 3> values = Tolerances(row);
    for (size_t i = 0; i < 3; ++i) {
      std::string& shown = gShown[static_cast<size_t>(row)][i];
      shown = Units_FormatValue(page, App_CurrentImage(), -1, kKindLength, *values[i] * factor);
      plat::SetDlgItemText(page, ids[i], shown);
    }
  }
}

// Converts just the texts that differ from gShown. At a factor of 25.4, a retyped 2.54 is stored
// as 0.1, and a retyped -1 is stored as 0.
void ReadTolerances(plat::Window* page) {
  const float factor = LinearFactor();
  for (int row = 0; row < kThreadRowCount; ++row) {
    const std::array<int, 3> ids = ToleranceIds(row);
    const std::array<float*, 3> values = Tolerances(row);
    for (size_t i = 0; i < 3; ++i) {
      const std::string text = plat::GetDlgItemText(page, ids[i]).substr(0, 79);
      // Parsing an untouched text would lose the digits that formatting rounded away, and this
      // would repeat on each read. The test for a zero factor keeps the division below from
      // running.
      if (text == gShown[static_cast<size_t>(row)][i] || factor == 0) continue;
      const auto value = static_cast<float>(plat::AtofC(text.c_str()) / factor);
      *values[i] = value < 0 ? 0 : value;
      // The accepted text becomes the new reference, so a second read of the same text leaves the
      // value alone.
      gShown[static_cast<size_t>(row)][i] = text;
    }
  }
}

// Orientation 1 is horizontal, and other values show as vertical. The four crest and root captions
// change with it, Top and Bottom becoming Left and Right, while the stored datum choices stay as
// they are. The two centre captions name no side and keep the template's text.
void ShowOrientation(plat::Window* page) {
  const bool horizontal = gThreads.orientation == 1;
  ProgTbxMeas_CheckControl(page, kMeasThreadsVertical, !horizontal);
  ProgTbxMeas_CheckControl(page, kMeasThreadsHorizontal, horizontal);
  const char* a = horizontal ? "Left" : "Top";
  const char* b = horizontal ? "Right" : "Bottom";
  const std::pair<int, std::string> captions[4] = {
      {kThreadCrestA, plat::FormatC("Save %s Maximum Crest Position As Datum", a)},
      {kThreadCrestB, plat::FormatC("Save %s Maximum Crest Position As Datum", b)},
      {kThreadRootA, plat::FormatC("Save %s Minimum Root Position As Datum", a)},
      {kThreadRootB, plat::FormatC("Save %s Minimum Root Position As Datum", b)}};
  for (const auto& [choice, caption] : captions) plat::SetDlgItemText(page, kMeasThreadsDatums[choice].save, caption);
}

bool DatumSaved(int choice) { return gThreads.datums[static_cast<size_t>(choice)].save == 1; }

// Enables in layers: the whole block follows the selected tool, a row's fields also need the row
// to be on, and a datum's number and arrows need its box to be available and ticked. With the tool
// selected and a row off, its "on" box stays usable while its tolerances, output and K box are
// greyed.
void EnableResultControls(plat::Window* page, bool enable) {
  ProgTbxMeas_EnableControls(page,
                             {kMeasTolerancesGroup, kMeasThreadsMinCaption, kMeasThreadsNominalCaption,
                              kMeasThreadsMaxCaption},
                             enable);
  for (int row = 0; row < kThreadRowCount; ++row) {
    const MeasThreadsRowIds& ids = kMeasThreadsRows[row];
    ProgTbxMeas_EnableControls(page, {ids.on}, enable);
    ProgTbxMeas_EnableControls(page, {ids.minimum, ids.nominal, ids.maximum, ids.output, ids.applyK},
                               enable && On(row));
  }
  // The centre datums follow their diameter; the stored choice stays.
  const std::pair<int, bool> boxes[kThreadRowCount] = {
      {kThreadCrestA, enable}, {kThreadCrestB, enable}, {kThreadRootA, enable}, {kThreadRootB, enable},
      {kThreadMajorCentre, enable && On(kThreadMajorDiameter)},
      {kThreadPitchCentre, enable && On(kThreadPitchDiameter)}};
  for (const auto& [choice, boxOn] : boxes) {
    const MeasThreadsDatumIds& ids = kMeasThreadsDatums[choice];
    ProgTbxMeas_EnableControls(page, {ids.save}, boxOn);
    // A centre datum whose diameter is off has its number greyed too, even when its save flag is
    // 1.
    ProgTbxMeas_EnableControls(page, {ids.number, ids.spin}, boxOn && DatumSaved(choice));
  }
}

void EnableParameterControls(plat::Window* page, bool enable) {
  ProgTbxMeas_EnableControls(page,
                             {kMeasThreadsParameters, kMeasThreadsEdgeLabel1, kMeasThreadsEdgeLabel2, kMeasThreadsEdge,
                              kMeasThreadsEdgeSpin, kMeasThreadsKCaption, kMeasThreadsOrientation,
                              kMeasThreadsVertical, kMeasThreadsHorizontal},
                             enable);
}

// The step's own K flag only enables the K field here: it follows the rows.
int AnyRowAppliesK() {
  // Both flags must be 1. A row that is switched off keeps its applyK setting but does not count
  // here.
  for (int row = 0; row < kThreadRowCount; ++row)
    if (On(row) && gThreads.rows[static_cast<size_t>(row)].applyK == 1) return 1;
  return 0;
}

// Brings the controls in line with gThreads and the sheet state. It overwrites the edit fields
// from stored values, so typed text that is to be kept must go through Read beforehand.
void Fill(plat::Window* page) {
  MeasurementSheetState& s = S();
  const bool on = Selected();
  ProgTbxMeas_CheckControl(page, kMeasThreads, on);
  EnableResultControls(page, on);
  EnableParameterControls(page, on);
  ProgTbxMeas_EnableROIControls(page, on ? 1 : 0);
  ProgTbxMeas_EnableControls(page, {kMeasGenKGroup}, on);
  // The shared flag is replaced only while code 50 is selected; otherwise it belongs to another
  // tool and must stay. This has to happen before the next line, which enables the K field by it.
  if (on) s.applyK = AnyRowAppliesK();
  ProgTbxMeas_EnableControls(page, {kMeasGenKLabel, kMeasKText}, on && s.applyK == 1);

  ProgTbxMeas_SetToleranceLabels(kKindLength);
  plat::SetDlgItemText(page, kMeasKText, plat::FormatC("%.8f", s.k));
  ProgTbxMeas_CheckControl(page, kMeasDisplayResult, s.displayResult == 1);
  ProgTbxMeas_ClampROICount(page, s.code);
  ProgTbxMeas_ShowROIRectangle(page);
  ShowEdgeMagnitude(page);
  ShowOrientation(page);
  ShowTolerances(page);
  // One loop serves both tables: there are as many datum choices as result rows, so the index
  // picks a row and, separately, a datum choice.
  for (int row = 0; row < kThreadRowCount; ++row) {
    ProgTbxMeas_CheckControl(page, kMeasThreadsRows[row].on, On(row));
    ProgTbxMeas_CheckControl(page, kMeasThreadsRows[row].applyK, gThreads.rows[static_cast<size_t>(row)].applyK == 1);
    ProgTbxMeas_CheckControl(page, kMeasThreadsDatums[row].save, DatumSaved(row));
  }
  // The flag covers just the writing of the datum numbers, the one kind of field whose update
  // notification Command acts on.
  gFilling = true;
  for (int choice = 0; choice < kThreadRowCount; ++choice)
    plat::SetDlgItemText(page, kMeasThreadsDatums[choice].number,
                         plat::FormatC("%d", gThreads.datums[static_cast<size_t>(choice)].number));
  gFilling = false;
}

// ROI 1 becomes the current one before Fill shows the ROI rectangle.
void Activate(plat::Window* page) {
  ProgTbxMeas_SetCurrentROI(1);
  Fill(page);
}

// What the page holds beyond the common controls the pattern reads.
void Read(plat::Window* page) {
  // This common reader takes no part in the thread settings, which the rest of the function
  // collects into gThreads.
  ProgTbxMeas_ReadTraceWidthPage(page);  // "Display result" and K
  gThreads.edgeMagnitude = ProgTbxMeas_ThreadEdgeMagnitude(TypedEdgeMagnitude(page));
  ReadTolerances(page);
  for (int choice = 0; choice < kThreadRowCount; ++choice)
    gThreads.datums[static_cast<size_t>(choice)].number =
        std::clamp(plat::GetDlgItemInt(page, kMeasThreadsDatums[choice].number, nullptr, true), 1, kDatumCount);
}

// The order matters. Read saves the typed texts before Fill overwrites them, and the code must be
// set before Fill, because Fill enables the controls according to Selected().
void Select(plat::Window* page) {
  Read(page);
  // Each row keeps its own tolerances: nothing is converted.
  ProgTbxMeas_SetSelectedTool(kCode);
  Fill(page);
  Display_RefreshImage();
}

// A row's "Output": its signals, result variables, data group and label.
// The output dialog's "Configure Label" edits the step's label, which
// stands in for the row's while the dialog is open.
void EditRowOutputs(plat::Window* page, int row) {
  // A reference into the working copy, so an accepted edit lands in gThreads and reaches the
  // record when Write runs.
  ThreadRowOutputs& block = gThreads.outputs[static_cast<size_t>(row)];
  StepLabelSettings& stepLabel = ProgTbxMeas_SheetRecord().settings.shared.label;
  const StepLabelSettings own = stepLabel;
  stepLabel = block.label;
  OutputTriggerSettings working = block.outputs;
  // The dialog works on a copy of the outputs. A result other than 1 drops both that copy and the
  // edited label, leaving the row as it was.
  if (ProgTbxStep_EditOutputs(page, working) == 1) {
    block.outputs = working;
    block.label = stepLabel;
  }
  // Runs on either outcome. Without it the step would be left with the row's label as its own.
  stepLabel = own;
}

// Stores the number while it is being typed, so the image is redrawn with it. When clamping
// changes the number, Fill writes the corrected one back: a typed 0 becomes 1. A number already in
// range leaves the text alone, so the caret is not disturbed.
void TypedDatum(plat::Window* page, int choice) {
  int& number = gThreads.datums[static_cast<size_t>(choice)].number;
  const int typed = plat::GetDlgItemInt(page, kMeasThreadsDatums[choice].number, nullptr, true);
  number = std::clamp(typed, 1, kDatumCount);
  if (number != typed) Fill(page);
  Display_RefreshImage();
}

// Returns true for what it has handled. Datum edits are tested first because they send an update
// notification, which the test for clicks after them would turn away.
bool Command(plat::Window* page, int id, int notification) {
  for (int choice = 0; choice < kThreadRowCount; ++choice)
    if (id == kMeasThreadsDatums[choice].number && notification == plat::kEnUpdate) {
      if (!gFilling) TypedDatum(page, choice);
      // Reported as handled even while Fill is writing, so the page's own updates go no further.
      return true;
    }
  if (notification != plat::kBnClicked) return false;
  for (int row = 0; row < kThreadRowCount; ++row) {
    const MeasThreadsRowIds& ids = kMeasThreadsRows[row];
    ThreadResultRow& r = gThreads.rows[static_cast<size_t>(row)];
    if (id == ids.on) {
      // The flag is flipped in the working copy and the box is then set from it by Fill, which
      // also works out K and the enabling again.
      r.on = r.on == 1 ? 0 : 1;
      Fill(page);
      return true;
    }
    if (id == ids.applyK) {
      r.applyK = r.applyK == 1 ? 0 : 1;
      Fill(page);
      return true;
    }
    if (id == ids.output) {
      EditRowOutputs(page, row);
      return true;
    }
    // Here the loop index stands for a datum choice, not a result row.
    if (id == kMeasThreadsDatums[row].save) {
      int& save = gThreads.datums[static_cast<size_t>(row)].save;
      save = save == 1 ? 0 : 1;
      ProgTbxMeas_CheckControl(page, id, save == 1);
      // Ticking the box makes the number and arrows available; the stored number is kept when it
      // is cleared.
      EnableResultControls(page, Selected());
      return true;
    }
  }
  switch (id) {
    case kMeasThreads: Select(page); return true;
    case kMeasThreadsVertical:
    case kMeasThreadsHorizontal:
      gThreads.orientation = id == kMeasThreadsHorizontal ? 1 : 0;
      ShowOrientation(page);
      return true;
    // Clicks that are not specific to threads go to the handler shared by the sheet's pages.
    default: return ProgTbxMeas_SharedControlClicked(page, id);
  }
}

// Handles the ROI arrows, the edge magnitude and the datum numbers; false leaves other arrows to
// the caller.
bool Spin(plat::Window* page, int id, int step) {
  switch (id) {
    case kMeasRoiLeftSpin: case kMeasRoiRightSpin: case kMeasRoiTopSpin: case kMeasRoiBottomSpin:
      ProgTbxMeas_StepCurrentROISide(page, id, step);
      return true;
    case kMeasThreadsEdgeSpin: {
      // Steps from the text in the field, not from the stored value, so a number just typed
      // counts: with 10.0 in the field, a step of 1 asks for 11.
      gThreads.edgeMagnitude = ProgTbxMeas_ThreadEdgeMagnitude(TypedEdgeMagnitude(page) + step);
      ShowEdgeMagnitude(page);
      return true;
    }
    default: break;
  }
  for (int choice = 0; choice < kThreadRowCount; ++choice)
    if (id == kMeasThreadsDatums[choice].spin) {
      int& number = gThreads.datums[static_cast<size_t>(choice)].number;
      // The arrows stop at the ends: from 1, a step of -1 stays at 1.
      number = std::clamp(number + step, 1, kDatumCount);
      Fill(page);
      return true;
    }
  return false;
}

// A unit change shows the tolerances of the page on show in the new unit.
const UnitsListener kUnitsListener = {nullptr, [](plat::Window*, float, float) {
                                        // The listener's arguments are ignored. The stored
                                        // tolerances do not depend on the unit, so ShowTolerances
                                        // can format them again with the factor now in force. A
                                        // page that is not on show gets its texts from Fill when
                                        // it is activated.
                                        const MeasurementSheetState& s = ProgTbxMeas_Sheet();
                                        if (s.activePage == kMeasPageThreads && plat::IsWindow(s.currentPage))
                                          ShowTolerances(s.currentPage);
                                      }};

}  // namespace

// Compares the working copy, so Read must have run for typed values to count. Limits are
// inclusive: with 1 and 2 as minimum and maximum, a nominal of 2 passes and 2.5 brings the
// message. It stops at the first bad row, so one call shows one message at most.
void ProgTbxMeas_CheckThreadsTolerances(plat::Window* page) {
  // Only the three averages are checked, switched on or not.
  for (int row : {kThreadMinorDiameter, kThreadMajorDiameter, kThreadPitchDiameter}) {
    const ThreadResultRow& r = gThreads.rows[static_cast<size_t>(row)];
    if (r.nominal < r.minimum || r.nominal > r.maximum) {
      App_MessageBox(page, "Error: invalid tolerance values", "ERROR!", plat::kMbOk);
      return;
    }
  }
}

std::intptr_t ProgTbxMeas_ThreadsPageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                          plat::LParam lParam) {
  // Static, so the table outlives the call.
  static constexpr MeasPageHooks kHooks{&Command, &Spin, &Read, &Activate};
  return ProgTbxMeas_PageMessage(page, kMeasPageThreads, message, wParam, lParam, kHooks);
}

// Pairs Load with Write for this page; the third entry stays null.
void ProgTbxMeas_RegisterThreadsPageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageThreads, {&Load, &Write, nullptr});
}

void ProgTbxMeas_RegisterThreadsPageUnitsListener() {
  // Passes the address of a namespace-scope object, which stays valid for the whole run.
  Units_RegisterListener(&kUnitsListener);
}

namespace {

// Two columns of three datum choices under the result rows.
void AddDatumRows(std::vector<plat::DialogItem>& items) {
  using namespace plat;
  // Captions and places are both indexed by datum choice, so a reordering must change them
  // together with kMeasThreadsDatums. The Top and Bottom wording lasts until ShowOrientation sets
  // the captions by the stored orientation.
  const char* captions[kThreadRowCount] = {
      "Save Top Maximum Crest Position As Datum", "Save Bottom Maximum Crest Position As Datum",
      "Save Top Minimum Root Position As Datum",  "Save Bottom Minimum Root Position As Datum",
      "Save Center of Average Major Diameter As Datum", "Save Center of Average Pitch Diameter As Datum"};
  // Column, then line. Entry 3, {1, 1}, gives x = 4 + 210 = 214 and y = 228 + 13 = 241.
  constexpr int kPlace[kThreadRowCount][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {1, 2}};
  for (int choice = 0; choice < kThreadRowCount; ++choice) {
    const MeasThreadsDatumIds& ids = kMeasThreadsDatums[choice];
    const int x = 4 + 210 * kPlace[choice][0], y = 228 + 13 * kPlace[choice][1];
    items.push_back(CheckBox(ids.save, captions[choice], x, y, 176, 10));
    items.push_back(EditBox(ids.number, "", x + 177, y - 1, 22, 12, kEsNumber));
    items.push_back(UpDown(ids.spin, x + 199, y - 1, 9, 12));
  }
}

}  // namespace

// Builds the page's controls in dialog units. The ids placed here are the ones Fill, Read and
// Command look up, so a control left out is one they cannot reach.
void MeasStep_RegisterPageThreadsTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      RadioButton(kMeasThreads, "Threads Measurements", 7, 4, 120, 10, kWsGroup),

      GroupBox(kMeasThreadsParameters, "Parameters", 132, 4, 120, 40),
      LeftText(kMeasThreadsEdgeLabel1, "Minimum edge", 138, 15, 64, 10),
      LeftText(kMeasThreadsEdgeLabel2, "magnitude (0-255):", 138, 26, 64, 10),
      EditBox(kMeasThreadsEdge, "", 204, 22, 34, 12),
      UpDown(kMeasThreadsEdgeSpin, 238, 22, 10, 12),

      GroupBox(kMeasThreadsOrientation, "Orientation", 132, 48, 120, 38),
      RadioButton(kMeasThreadsVertical, "Vertical Threads", 138, 60, 108, 10, kWsGroup),
      RadioButton(kMeasThreadsHorizontal, "Horizontal Threads", 138, 72, 108, 10),

      GroupBox(kMeasGenKGroup, "Correction coefficient", 258, 4, 162, 30),
      LeftText(kMeasGenKLabel, "K Coefficient:", 264, 17, 54, 10),
      EditBox(kMeasKText, "", 320, 15, 64, 12),
      CheckBox(kMeasDisplayResult, "Display result", 258, 40, 90, 10),

      LeftText(kMeasTolerancesGroup, "Measurement tolerances", 7, 122, 150, 10),
      LeftText(kMeasThreadsMinCaption, "Min.", 160, 122, 42, 10),
      LeftText(kMeasThreadsNominalCaption, "Nominal", 205, 122, 42, 10),
      LeftText(kMeasThreadsMaxCaption, "Max.", 250, 122, 42, 10),
      LeftText(kMeasThreadsKCaption, "Apply K Coefficient", 340, 122, 80, 10)};
  for (int row = 0; row < kThreadRowCount; ++row) {
    const MeasThreadsRowIds& ids = kMeasThreadsRows[row];
    // Rows are 14 units apart: row 0 sits at 134 and row 5 at 204, which keeps them above the
    // datum choices starting at 228. The columns at 160, 205 and 250 line up with the Min.,
    // Nominal and Max. captions, so the order on screen differs from the stored one.
    const int y = 134 + 14 * row;
    items.push_back(CheckBox(ids.on, kThreadResultNames[row], 7, y + 1, 150, 10));
    items.push_back(EditBox(ids.minimum, "", 160, y, 42, 12));
    items.push_back(EditBox(ids.nominal, "", 205, y, 42, 12));
    items.push_back(EditBox(ids.maximum, "", 250, y, 42, 12));
    items.push_back(PushButton(ids.output, "Output", 296, y, 40, 12));
    items.push_back(CheckBox(ids.applyK, "", 360, y + 1, 10, 10));
  }
  AddDatumRows(items);
  for (DialogItem item : ProgTbxMeas_DefineRoiItems(7, 18)) items.push_back(item);
  ProgTbxMeas_RegisterPage(kMeasPageThreads, std::move(items));
}

}  // namespace app
