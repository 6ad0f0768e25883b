// The settings side of the Motion Control step: its settings dialog
// ("Select Axes and Target Coordinates"), the series of points the dialog
// edits, coordinate data files read into a series, and the auto-focus
// settings of one axis. The launcher and the auto-focus mouse hook are
// declared with the other kinds' in step_hooks.h.
//
// Coordinates are kept in the step in metres (a rotary axis in
// metre-equivalents); a field shows the stored value times the axis' unit
// factor (`MotionControl_UnitFactor`). Everything here runs on the GUI
// thread.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

struct StepPreview;

// ---- the settings dialog ------------------------------------------------------

// 1 while the settings dialog is open.
int ProgTbxStep_IsMotionControlDialogOpen();
// A units switch while the dialog is open: every shown target, corner and
// offset is read in the old unit and shown again times the ratio of the new
// unit factor to the old (the angle ratio for rotary axes); with the series
// operation the shown point is shown again from the point table.
void ProgTbxStep_RescaleMotionControlDialogUnits(float linearRatio, float angleRatio);

// ---- the series of points -----------------------------------------------------

// "Add point": a point of zeros at `position` (0-based), the later points one
// further; nothing when the step has no point or the larger table cannot be
// made. Step indexes are 0-based.
void ProgTbxStep_InsertSeriesPoint(int stepIndex, int position);
// "Remove point": the series without point `position`; the last point stays.
void ProgTbxStep_RemoveSeriesPoint(int stepIndex, int position);
// The shown point of the current step into the dialog's target fields, and
// the fields back into it.
void ProgTbxStep_ShowSeriesPoint(plat::Window* dialog);
void ProgTbxStep_StoreShownPoint(plat::Window* dialog);
// The 1-based point number the dialog shows.
int ProgTbxStep_ShownPointNumber();

// ---- coordinate data files ----------------------------------------------------

// How a file is read: one pair for every step, kept with the complete setup.
struct CoordinateDataOptions {
  int headerPresent = 0;  // the first line holds the point count
  int inMetres = 0;       // 1: the numbers are metres, 0: the current units
};
CoordinateDataOptions& ProgTbxStep_CoordinateDataOptions();

// The most points a file may give a series.
inline constexpr int kMaxCoordinatePoints = 1000000;

enum class CoordinateDataProblem {
  kNone,
  kNoCountLine,    // a header was expected and the file is empty
  kInvalidCount,   // fewer than one point ("The number of points ... not valid.")
  kTooManyPoints,  // more than kMaxCoordinatePoints: the table cannot be made
  kShortFile,      // a point line is missing or holds too few numbers
};

// What a file gives: `count` points for the series (the header's count, or
// the leading lines that hold a point), of which the first `points.size()`
// were read (in metres); the rest stay zero.
struct CoordinateData {
  CoordinateDataProblem problem = CoordinateDataProblem::kNone;
  int count = 0;
  std::vector<std::array<float, 20>> points;
};
// Reads a file's text: numbers separated by runs of spaces (a tab does not
// separate), one point per line, number i for axis i, further numbers
// ignored; a line holds its numbers up to the first word that is not a
// finite number, and only its first 1023 characters count. `factors` are the
// axes' unit factors the numbers are divided by; null when they are metres.
CoordinateData ProgTbxStep_ParseCoordinateData(std::string_view text, int axisCount, int headerPresent,
                                               const float* factors);
// Reads a file into the series of step `stepIndex` (the current options'
// unit); problems are "ERROR!" boxes owned by `owner`. 1 when the series
// was replaced.
int ProgTbxStep_LoadCoordinateDataFile(plat::Window* owner, const std::string& path, int stepIndex,
                                       int headerPresent);
// "Read in coordinate data": asks for the file and its format, then loads it.
// 1 when the series was replaced.
int ProgTbxStep_ReadCoordinateDataFile(plat::Window* dialog, int stepIndex);

// ---- auto-focus settings of one axis -------------------------------------------

// The axis' range, region and refresh flag of the current step into the
// dialog's working copy, and back.
void ProgTbxStep_LoadAutoFocusSettings(int axis);
void ProgTbxStep_StoreAutoFocusSettings();
// Puts the working region in order: left <= right, bottom <= top.
void ProgTbxStep_NormalizeAutoFocusRoi();
// The working region: left, top, right, bottom (image pixels, y up).
std::array<int, 4> ProgTbxStep_GetAutoFocusRoi();
int ProgTbxStep_IsAutoFocusDialogOpen();
// Opens "Auto-Focus Settings" for `axis` of the current step; stores on OK.
// 1 on OK.
int ProgTbxStep_ShowAutoFocusSettings(plat::Window* owner, int axis);
// The display hub's row of the region while the dialog is open.
StepPreview ProgTbxStep_AutoFocusPreview();
// The largest x (side 0 left, 1 right) or y (2 bottom, 3 top) that both the
// main image and the camera's have: the bound of a region's arrows.
int ProgTbxStep_LargestRoiCoordinate(int side);

}  // namespace app
