// The open "Measurement Settings" sheet: its working copy of the current
// step's settings and its editing state. One sheet is open at a time, on the
// GUI thread. ROI rectangles and registration settings are not copied: the
// pages and the mouse edit them in the step record in place.
#pragma once

#include <array>
#include <string>

#include "platform/window.h"
#include "runtime/output_triggers.h"

namespace app {

struct ProgTbxStepRecord;

inline constexpr int kMeasMaxRois = 100;
inline constexpr int kMeasMaxDatums = 100;
inline constexpr int kMeasMaxLines = 4;
inline constexpr int kMeasPageCount = 11;

// The pages in sheet order; the index is also the active-page number.
enum MeasPage : int {
  kMeasPageGeneral = 0, kMeasPageCalipers, kMeasPageMarkers, kMeasPageTraceWidth, kMeasPageCircle,
  kMeasPageLine, kMeasPageLaser, kMeasPageMiscellaneous, kMeasPageCable, kMeasPageTruePosition,
  kMeasPageThreads,
};

// How a tool finds its points: edge points in ROIs, datums, or Line-table lines.
enum MeasDefinedUsing : int { kMeasByRois = 0, kMeasByDatums = 1, kMeasByLines = 2 };

struct MeasurementSheetState {
  plat::Window* parent = nullptr;  // owner of every message box
  int open = 0;                    // 1 from loading until the first apply
  int writeBack = 0;               // 0 once the user cancels
  plat::Window* currentPage = nullptr;
  int activePage = kMeasPageGeneral;

  int code = 0;
  int roiCount = 2;
  int currentRoi = 1;  // 1-based

  // Tolerances in the base unit (metres, pixels while the unit is pixel,
  // radians for the angle codes) and as the pages show them.
  float minimum = 0, maximum = 0, nominal = 0;
  std::string minimumText, maximumText, nominalText;
  // The texts as last shown: a text nobody retyped stands for the stored
  // value itself, not for its rounded form.
  std::string minimumShown, maximumShown, nominalShown;

  int displayResult = 1;
  int applyK = 0;
  double k = 1.0;
  OutputTriggerSettings outputs;  // signal outputs, result variables, data group

  int definedUsing = kMeasByRois;
  int datumCount = 4;
  int shownDatum = 1;  // the General page's "Datum #"
  std::array<int, kMeasMaxDatums> datums{};
  int lineCount = 1;
  std::array<int, kMeasMaxLines> lines{};

  // Angle options (codes 7 and 13).
  int quadrant = 0, useDirection = 0, direction = 0, range = 0, baseline = 0;

  int marker1Kind = 0, marker2Kind = 0, returnedValue = 2;

  int buttonsCreated = 0;
  std::array<plat::Window*, 5> buttons{};
};

// The one sheet state of the process.
MeasurementSheetState& ProgTbxMeas_Sheet();

// A page's own settings live in the page's module: `load` copies them from
// the step into the page's working copy when the sheet loads, `write` back
// into the step when the sheet writes back (whatever the code), `validate`
// (may be null) checks and corrects the step after a write-back, as the
// segments and ranges are. Each page registers once, from its own file; a
// second registration for the same page replaces the first.
struct MeasPageFields {
  void (*load)(const ProgTbxStepRecord& record) = nullptr;
  void (*write)(ProgTbxStepRecord& record) = nullptr;
  void (*validate)(ProgTbxStepRecord& record) = nullptr;
};
// Called by a page's registration (measstep/register.cpp).
void ProgTbxMeas_RegisterPageFields(int page, MeasPageFields fields);
// The step the sheet edits: the Program Toolbox's current step.
ProgTbxStepRecord& ProgTbxMeas_SheetRecord();

int ProgTbxMeas_IsSheetOpen();
int ProgTbxMeas_GetSelectedTool();
void ProgTbxMeas_SetSelectedTool(int code);
int ProgTbxMeas_GetROICount();
void ProgTbxMeas_SetROICount(int count);  // kept within 0..100
int ProgTbxMeas_GetCurrentROI();
// Within 1..the ROI count (at least 1).
void ProgTbxMeas_SetCurrentROI(int roi);
// The current ROI of the edited step: {left, top, right, bottom}.
std::array<int, 4> ProgTbxMeas_GetCurrentROIRectangle();
// Replaces the current ROI of the edited step, in place in its record.
void ProgTbxMeas_SetCurrentROIRectangle(const std::array<int, 4>& roi);
// 1 for codes 4 and 5.
int ProgTbxMeas_IsPointBasedCircleTool();

// One pixel on a side of the current ROI by an up-down of the "Define ROI"
// group (left, right, top or bottom), within the main image; shown and the
// main image redrawn.
void ProgTbxMeas_StepCurrentROISide(plat::Window* page, int spin, int step);
// Left and right, bottom and top of the current ROI in order.
void ProgTbxMeas_NormalizeCurrentROI();
// The current ROI's sides in the current page's fields.
void ProgTbxMeas_ShowROIRectangle(plat::Window* page);

// ---- the sheet's life ---------------------------------------------------------

// The page the sheet opens on for a measurement code.
int ProgTbxMeas_StartPageOfCode(int code);
// The current step into the state (edit modes disarmed, counters at 1,
// counts within their capacity); the tolerances become texts.
void ProgTbxMeas_LoadStepIntoSheet(plat::Window* parent);
// The state into the current step, the segments and ranges checked.
void ProgTbxMeas_WriteSheetToStep(plat::Window* window);
// The end of the sheet: only the first call after loading acts. It checks
// the ROI sizes, writes back unless the user cancelled (with the stage
// position the step was taught at) and redraws the main image.
void ProgTbxMeas_ApplyPageSettings(plat::Window* window);
// The sheet's own OK, OK All, Cancel, Cancel All and Help, once per sheet.
void ProgTbxMeas_CreateSheetButtons(plat::Window* page);
void ProgTbxMeas_DestroySheetButtons();
// A command of the sheet's own buttons on a page; 1 when it was one.
int ProgTbxMeas_SheetButton(plat::Window* page, int id);

// ---- what the pages share -----------------------------------------------------

// The value kind of the tolerances of a code: angle for 7 and 13, else length.
int ProgTbxMeas_ToleranceKind(int code);
// The base-unit tolerances as texts in the current unit of the selected
// code's kind (the main image given the current unit and calibration).
void ProgTbxMeas_ShowTolerancesInUnits(plat::Window* window);
// The three texts back into the base unit; minimum and maximum in order.
void ProgTbxMeas_UpdateTolerancesFromText(plat::Window* window);
// Warns when the typed nominal lies outside the typed limits; refuses nothing.
void ProgTbxMeas_CheckTolerances(plat::Window* window);
// "Display result", the three tolerance texts and K from the page's
// controls (those it has); a negative K becomes 0.
void ProgTbxMeas_ReadTraceWidthPage(plat::Window* page);
// The tolerance labels of the current page for kind 0 (length), 1 (angle)
// or 2 (area: the cable area's limits, still kept as lengths are); other
// kinds change nothing.
void ProgTbxMeas_SetToleranceLabels(int kind);
// The kind the labels take after a unit change.
int ProgTbxMeas_GetToleranceDimension();
// Brings the ROI count within the code's rule and shows count, current ROI
// and its rectangle on the page.
void ProgTbxMeas_ClampROICount(plat::Window* page, int code);
// Warns about ROIs narrower or lower than 5 pixels; refuses nothing.
void ProgTbxMeas_CheckROISizes();
// Orders and clamps the marker grayscale ranges and edge parameters of the
// current step and warns about segments shorter than 3 pixels.
void ProgTbxMeas_ValidateSegmentsAndRanges();
// "Registration" (the step's registration, straight into the record) and
// "Output" (the sheet's outputs).
void ProgTbxMeas_EditRegistration(plat::Window* page);
void ProgTbxMeas_EditOutputs(plat::Window* page);

}  // namespace app
