// The "Measurement Settings" sheet: opening it on the page of the step's
// code, the state loaded from and written back to the step record, the one
// apply that ends it and the sheet's own five buttons.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "common/help.h"
#include "display/display.h"
#include "measstep/cable_page.h"
#include "measstep/edit_modes.h"
#include "measstep/fields.h"
#include "measstep/ids.h"
#include "measstep/measstep.h"
#include "measstep/pages.h"
#include "measstep/sheet.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/kind_selector.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Opens a property sheet that edits one step record through a shared state, and brings it to a
// single end. Loading fills the state from the record, lets each registered page load its own
// settings and turns the tolerances into texts. The sheet's own buttons read the page's controls
// and then call EndSheet, whose apply step writes everything back unless the user cancelled. The
// open flag lets that apply run once per load, and writeBack decides whether it touches the
// record. Loading must come before the sheet is built, because the start page depends on the
// loaded code.
constexpr MeasPageProc kPageProcs[kMeasPageCount] = {
    &ProgTbxMeas_GeneralPageProc,  &ProgTbxMeas_CalipersPageProc,      &ProgTbxMeas_MarkerPageProc,
    &ProgTbxMeas_TraceWidthPageProc, &ProgTbxMeas_CirclePageProc,      &ProgTbxMeas_LinePageProc,
    &ProgTbxMeas_LaserPageProc,    &ProgTbxMeas_MiscellaneousPageProc, &ProgTbxMeas_CablePageProc,
    &ProgTbxMeas_TruePositionPageProc, &ProgTbxMeas_ThreadsPageProc};

// The sheet's buttons: id, text and distance of the left side from the
// sheet's right edge.
struct SheetButtonPlace {
  int id;
  const char* text;
  int offset;
};
// The left side is the sheet width minus the offset. At a width of 500, OK starts at 95 and OK All
// at 175; with buttons 70 wide that leaves gaps of 10, and Help ends 15 before the right edge.
constexpr SheetButtonPlace kButtons[5] = {{kMeasSheetOk, "OK", 405},
                                          {kMeasSheetOkAll, "OK All", 325},
                                          {kMeasSheetCancel, "Cancel", 245},
                                          {kMeasSheetCancelAll, "Cancel All", 165},
                                          {kMeasSheetHelp, "Help", 85}};

// ---- the step record's measurement fields and the state -------------------------
// The one place that says which record field each setting of the sheet is;
// the outputs and angle options are read and written as the executors do.

void LoadFields(const ProgTbxStepRecord& record, MeasurementSheetState& s) {
  const StepMeasSettings& m = record.settings.meas;
  s.code = m.measurementCode;
  // Counts from the record are clamped on loading, so later code can use them as bounds for the
  // fixed-size arrays: a stored 250 becomes 100, a negative count 0.
  s.roiCount = std::clamp<int>(m.numberRegionsInterest, 0, kMeasMaxRois);
  s.displayResult = m.numberDisplayResult;
  s.minimum = m.minimumValue, s.maximum = m.maximumValue, s.nominal = m.nominalValue;
  s.outputs = ProgTbxMeas_Outputs(record);
  s.marker1Kind = m.marker1Kind, s.marker2Kind = m.marker2Kind, s.returnedValue = m.returnedValueSelector;
  s.definedUsing = m.measurementSetting;
  s.datumCount = std::clamp<int>(m.numberDatumReferences, 0, kMeasMaxDatums);
  // Positions beyond the record's list get their own 1-based number, so with a list of 4 entries
  // the fifth datum becomes 5.
  for (size_t i = 0; i < s.datums.size(); ++i)
    s.datums[i] = i < m.datumReferenceList.size() ? m.datumReferenceList[i] : static_cast<int>(i) + 1;
  s.lineCount = std::clamp<int>(m.numberLine1Values, 0, kMeasMaxLines);
  for (size_t i = 0; i < s.lines.size(); ++i) s.lines[i] = m.line1Values[i];
  const MeasAngleOptions angle = ProgTbxMeas_AngleOptions(m);
  s.quadrant = angle.quadrant, s.useDirection = angle.useDirection;
  s.direction = angle.direction, s.range = angle.range, s.baseline = angle.baseline;
  s.applyK = m.applyCoefficient, s.k = m.coefficient;
}

// The reverse of LoadFields. A setting added to one needs its line in the other, or the sheet
// would lose the user's edit or write a stale value over the record.
void WriteFields(const MeasurementSheetState& s, ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  m.measurementCode = s.code;
  m.numberRegionsInterest = s.roiCount;
  m.numberDisplayResult = s.displayResult;
  m.minimumValue = s.minimum, m.maximumValue = s.maximum, m.nominalValue = s.nominal;
  ProgTbxMeas_WriteOutputs(s.outputs, record);
  m.marker1Kind = s.marker1Kind, m.marker2Kind = s.marker2Kind, m.returnedValueSelector = s.returnedValue;
  m.measurementSetting = s.definedUsing;
  m.numberDatumReferences = s.datumCount;
  // Stops at the shorter of the two lists, so numbers that LoadFields made up for missing entries
  // are not written past the record's end.
  for (size_t i = 0; i < std::min(s.datums.size(), m.datumReferenceList.size()); ++i)
    m.datumReferenceList[i] = s.datums[i];
  m.numberLine1Values = s.lineCount;
  for (size_t i = 0; i < s.lines.size(); ++i) m.line1Values[i] = s.lines[i];
  ProgTbxMeas_WriteAngleOptions({s.quadrant, s.useDirection, s.direction, s.range, s.baseline}, m);
  m.applyCoefficient = s.applyK, m.coefficient = s.k;
}

// Ends the sheet from one of its own buttons: applied once, buttons gone,
// then the step-settings dialog told (posted, so it acts once the sheet
// has ended).
void EndSheet(plat::Window* page, int result, int selectorCommand) {
  // The apply gets the page window, so it has to run before the dialog is ended. Destroying the
  // buttons also clears their flag, which lets the next sheet create its own.
  ProgTbxMeas_ApplyPageSettings(page);
  ProgTbxMeas_DestroySheetButtons();
  plat::EndDialog(plat::GetParent(page), result);
  if (selectorCommand != 0)
    if (plat::Window* selector = ProgTbx_SelectorWindow())
      plat::PostMessage(selector, plat::kWmCommand, static_cast<plat::WParam>(selectorCommand), 0);
}

}  // namespace

// Codes not listed, such as 0 to 5, 7 and 13, open on the General page, and so does any code
// outside the known range.
int ProgTbxMeas_StartPageOfCode(int code) {
  switch (code) {
    case 6: return kMeasPageMarkers;
    case 8: case 9: case 10: case 11: case 12:
    case 21: case 22: case 23: case 24: case 25: case 26: case 27: return kMeasPageCable;
    case 16: return kMeasPageLaser;
    case 19: case 20: case 38: case 39: case 40: case 44: case 45: case 46: case 49: return kMeasPageMiscellaneous;
    case 30: case 31: case 32: case 33: return kMeasPageCalipers;
    case 35: case 36: return kMeasPageTraceWidth;
    case 41: case 42: return kMeasPageCircle;
    case 43: case 48: return kMeasPageLine;
    case 47: return kMeasPageTruePosition;
    case 50: return kMeasPageThreads;
    default: return kMeasPageGeneral;
  }
}

namespace {
// Built on first use, so a page can register at any point of start-up. Pages that have not
// registered keep null functions, which the loops over this table test for.
std::array<MeasPageFields, kMeasPageCount>& PageFields() {
  static std::array<MeasPageFields, kMeasPageCount> fields{};
  return fields;
}
}  // namespace

void ProgTbxMeas_RegisterPageFields(int page, MeasPageFields fields) {
  if (page >= 0 && page < kMeasPageCount) PageFields()[static_cast<size_t>(page)] = fields;
}

void ProgTbxMeas_LoadStepIntoSheet(plat::Window* parent) {
  // A mode left armed would edit this step's ROI in place, which a cancel
  // cannot take back.
  ProgTbxMeas_DisarmEditModes();
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  s.parent = parent;
  s.shownDatum = 1;
  // Arms ProgTbxMeas_ApplyPageSettings for one run. With writeBack at 1, an end that does not go
  // through Cancel saves the edits.
  s.open = 1;
  s.writeBack = 1;
  s.currentRoi = 1;
  s.currentPage = nullptr;
  LoadFields(ProgTbxMeas_SheetRecord(), s);
  for (const MeasPageFields& page : PageFields())
    if (page.load) page.load(ProgTbxMeas_SheetRecord());
  // Comes last because it needs the code, which picks length or angle, and the tolerance values
  // that LoadFields has just stored.
  ProgTbxMeas_ShowTolerancesInUnits(parent);
}

void ProgTbxMeas_WriteSheetToStep(plat::Window* window) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  // The texts must become base-unit values first, since WriteFields copies the numbers and not the
  // texts. Validation follows all the writes because it corrects the record itself, not the
  // sheet's state.
  ProgTbxMeas_UpdateTolerancesFromText(window);
  WriteFields(s, ProgTbxMeas_SheetRecord());
  for (const MeasPageFields& page : PageFields())
    if (page.write) page.write(ProgTbxMeas_SheetRecord());
  ProgTbxMeas_ValidateSegmentsAndRanges();
  for (const MeasPageFields& page : PageFields())
    if (page.validate) page.validate(ProgTbxMeas_SheetRecord());
}

void ProgTbxMeas_ApplyPageSettings(plat::Window* window) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  if (s.open != 1) return;
  // Cleared before any work: the ROI check can show a message box, which keeps handling messages,
  // and a second apply arriving meanwhile must return at once.
  s.open = 0;
  ProgTbxMeas_CheckROISizes();
  if (s.writeBack == 1) {
    ProgTbxMeas_WriteSheetToStep(window);
    ProgTbxStep_WriteTaughtStagePosition(ProgTbxMeas_SheetRecord());
  }
  ProgTbxMeas_DestroyCablePreviewImage(window);
  Display_RefreshImage();
}

void ProgTbxMeas_CreateSheetButtons(plat::Window* page) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  // Pages may call this repeatedly; one set of buttons is made until they are destroyed. Without a
  // parent window the flag stays 0, so a later call can try again.
  if (s.buttonsCreated == 1) return;
  plat::Window* sheet = plat::GetParent(page);
  if (!sheet) return;
  plat::Rect r{};
  plat::GetWindowRect(sheet, &r);
  const int width = r.right - r.left;
  // The buttons take the row of the standard ones they stand for, below
  // the pages.
  int top = r.bottom - r.top - 55;
  for (int id : {plat::kIdOk, plat::kIdCancel, plat::kIdHelp})
    if (plat::Window* standard = plat::GetDlgItem(sheet, id)) {
      plat::Rect b{};
      plat::GetWindowRect(standard, &b);
      plat::Point at{b.left, b.top};
      // Window rectangles are in screen coordinates while child windows are placed in the sheet's
      // client area, hence the conversion. The last standard button found sets the row; if none
      // exists, the row stays 55 above the bottom.
      plat::ScreenToClient(sheet, &at);
      top = at.y;
      plat::ShowWindow(standard, plat::kSwHide);
    }
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    const SheetButtonPlace& b = kButtons[i];
    s.buttons[i] = plat::CreateWindowEx(0, plat::kButtonClass, b.text,
                                        plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsPushButton,
                                        width - b.offset, top, 70, 23, sheet, b.id, nullptr, nullptr);
  }
  s.buttonsCreated = 1;
}

void ProgTbxMeas_DestroySheetButtons() {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  for (plat::Window*& button : s.buttons) {
    // A button may already be gone together with its sheet, so its handle is tested before it is
    // destroyed and cleared in either case.
    if (plat::IsWindow(button)) plat::DestroyWindow(button);
    button = nullptr;
  }
  s.buttonsCreated = 0;
}

int ProgTbxMeas_SheetButton(plat::Window* page, int id) {
  switch (id) {
    case kMeasSheetOk:
    case kMeasSheetOkAll:
      // The order matters: the controls are read into the state, the tolerance check compares
      // those fresh texts, and EndSheet then writes them. The check just warns, so the sheet ends
      // even with a nominal outside its limits.
      ProgTbxMeas_ReadTraceWidthPage(page);
      ProgTbxMeas_CheckTolerances(page);
      EndSheet(page, 1, id == kMeasSheetOkAll ? plat::kIdOk : 0);
      return 1;
    case kMeasSheetCancel:
    case kMeasSheetCancelAll:
      // Must be set before EndSheet, whose apply reads it. The apply still runs after a cancel, to
      // remove the cable preview and redraw the image, but leaves the record unwritten.
      ProgTbxMeas_Sheet().writeBack = 0;
      EndSheet(page, 0, id == kMeasSheetCancelAll ? plat::kIdCancel : 0);
      return 1;
    case kMeasSheetHelp: App_ShowHelp(page, 11, 0); return 1;
    default: return 0;
  }
}

int ProgTbxMeas_OpenMeasurementSettings(plat::Instance instance, plat::Window* owner) {
  ProgTbxMeas_LoadStepIntoSheet(owner);
  plat::PropSheetHeader header;
  header.flags = plat::kPshNoApplyNow;
  header.owner = owner;
  header.instance = instance;
  header.caption = "Measurement Settings";
  header.startPage = ProgTbxMeas_StartPageOfCode(ProgTbxMeas_Sheet().code);
  for (int i = 0; i < kMeasPageCount; ++i) {
    plat::PropSheetPage page;
    // Templates, procedures and captions are three parallel tables in MeasPage order, and the
    // start page is an index into the same order. A new or moved page has to change in all of them
    // together.
    page.templateName = kMeasPageTemplates[i];
    page.proc = kPageProcs[i];
    page.flags = plat::kPspUseTitle | plat::kPspHasHelp;
    page.title = kMeasPageCaptions[i];
    header.pages.push_back(page);
  }
  const std::intptr_t result = plat::PropertySheet(header);
  // A sheet that could not build its pages showed nothing and writes nothing.
  ProgTbxMeas_Sheet().open = 0;
  // The page windows are gone once the call has returned, so the pointer is dropped before shared
  // helpers could use it.
  ProgTbxMeas_Sheet().currentPage = nullptr;
  return static_cast<int>(result);
}

}  // namespace app
