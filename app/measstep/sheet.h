// The open "Measurement Settings" sheet: its working copy of the current
// step's settings and its editing state. One sheet is open at a time, on the
// GUI thread. ROI rectangles and registration settings are not copied: the
// pages and the mouse edit them in the step record in place.
#pragma once

#include <array>
#include <string>

#include "platform/window.h"
#include "toolbox/output_triggers.h"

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

// Left and right, bottom and top of the current ROI in order.
void ProgTbxMeas_NormalizeCurrentROI();
// The current ROI's sides in the current page's fields.
void ProgTbxMeas_ShowROIRectangle(plat::Window* page);

}  // namespace app
