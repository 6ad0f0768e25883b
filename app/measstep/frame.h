// What the measurement tools share: the frame of one run of a tool (its
// step, images, the ROIs it moved and drew, whether it already failed), the
// edge-point measurement in a moved ROI, the judgement against the
// tolerances with its data-group value and status line, and the page
// helpers that enable the common control groups.
//
// Threads: the frame runs on the run thread; the page helpers on the GUI
// thread.
#pragma once

#include <string>

#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

struct ProgTbxStepRecord;

// Dimension kinds of the pass/fail helpers.
inline constexpr int kMeasAngle = 0, kMeasLength = 1;

struct MeasLimits {
  float minimum = 0, maximum = 0;
};

// "PASS" (1) when minimum x c <= value <= maximum x c, else "FAIL" (0), a
// NaN value included. c is the image's linear-units coefficient for a
// length (1 after reporting a failure to get it), the angle factor of the
// current angle unit for an angle.
int ProgTbxMeas_FormatPassFail(plat::Window* window, ImageBuffer* image, float value, int dimensionKind,
                               MeasLimits limits, std::string* text);
// PASS when value <= tolerance x c.
int ProgTbxMeas_FormatPassFailAtMost(plat::Window* window, ImageBuffer* image, float value, int dimensionKind,
                                     float tolerance, std::string* text);
// PASS when value <= tolerance x 0.5 x c.
int ProgTbxMeas_FormatPassFailAtMostHalf(plat::Window* window, ImageBuffer* image, float value, int dimensionKind,
                                         float tolerance, std::string* text);

// One run of a tool on step `index`.
struct MeasFrame {
  int index = -1;
  float k = 1;
  const ProgTbxStepRecord* step = nullptr;
  ImageBuffer* program = nullptr;  // measured on
  ImageBuffer* main = nullptr;     // drawn on
  int display = 0;                 // the step's "Display result"
  int drawnRois = 0;               // the first ROI drawn copies the program image first
  int failed = 0;                  // an input or a measurement failed: the step fails
  int noVerdictWord = 0;           // the status line ends after the unit (no value was read)
  PixelRoi lastRoi{};              // the last moved ROI, for the data group
};
MeasFrame ProgTbxMeas_OpenFrame(int index, float k);

// Reports `text` as a step error; the step fails.
void ProgTbxMeas_Fail(MeasFrame& frame, const char* text);
// 1 for status 0; otherwise reports `text` and the step fails.
int ProgTbxMeas_Check(MeasFrame& frame, int status, const char* text);
// A status the verdict does not rest on (drawing, freeing): a non-zero one
// is reported, the verdict stands.
void ProgTbxMeas_ReportStatus(int status, const char* text);

// Moves the ROIs by the step's registration of its measurement ROIs (the
// registration is reset afterwards); a reported failure fails the step.
void ProgTbxMeas_RegisterRois(MeasFrame& frame, PixelRoi* rois, int count);
// Moves points (pixels) by the step's registration, converting them through
// lengths taken at the stage's live position; the registration is reset
// afterwards. A reported failure fails the step.
void ProgTbxMeas_RegisterPoints(MeasFrame& frame, NXR_POINT_2Df* points, int count);
// Sets the measurement ROI and computes its edges (luminance, `edgeOperator`).
void ProgTbxMeas_PrepareRoi(MeasFrame& frame, const PixelRoi& roi, int edgeOperator);
// The point of strongest edge in a moved ROI; drawn with its ROI when the
// step displays its result and `draw` is 1.
NXR_POINT_2Df ProgTbxMeas_FindEdgePoint(MeasFrame& frame, const PixelRoi& roi, int draw);
// The measurement ROI last set, then the point's marker, on the main image.
void ProgTbxMeas_DrawRoi(MeasFrame& frame);
void ProgTbxMeas_DrawPoint(MeasFrame& frame, NXR_POINT_2Df point);
// The main image with the program image's pixels, before marks that come
// without a ROI.
void ProgTbxMeas_CopyProgramImage(MeasFrame& frame);
// Lays the view out again and shows the main image.
void ProgTbxMeas_ShowMainImage();

// The value times the step's K coefficient when it applies K.
float ProgTbxMeas_ApplyK(const MeasFrame& frame, float value);
// Frame steps after the measurement and K: the verdict (FAIL whatever the
// value when the frame failed), the data group (limits in the value's unit,
// the last moved ROI), the status line "<name> - <result> = <value> <unit>
// <verdict>" to the data file and the status area. The verdict.
int ProgTbxMeas_ReportResult(MeasFrame& frame, const char* resultName, float value, int dimensionKind);

// The same with a verdict and data-group limits of the tool's own (in the
// value's unit); a failed frame still fails.
struct MeasGroupLimits {
  float nominal = 0, minimum = 0, maximum = 0;
};
int ProgTbxMeas_ReportVerdict(MeasFrame& frame, const char* resultName, float value, int dimensionKind, int pass,
                              MeasGroupLimits limits);
// The general form: the status line's verdict and the data group's apart
// (a tool may carry an earlier failure into its later values), for a value
// of kind kKindLength, kKindAngle or kKindArea (units.h).
struct MeasReport {
  float value = 0;
  int valueKind = 0;
  int pass = 0, groupPass = 0;
  MeasGroupLimits limits;
};
int ProgTbxMeas_ReportValue(MeasFrame& frame, const char* resultName, const MeasReport& report);

// The program's value for measurements that cannot be determined.
float ProgTbxMeas_UndefinedValue();

// A datum (1-500) or line (1-100) a tool saves, with its defined flag; both
// null for a number outside the table.
struct MeasDatumSlot {
  int* defined = nullptr;
  DatumRecord* record = nullptr;
};
struct MeasLineSlot {
  int* defined = nullptr;
  LineRecord* record = nullptr;
};
MeasDatumSlot ProgTbxMeas_DatumForWriting(int number);
MeasLineSlot ProgTbxMeas_LineForWriting(int number);

// Page helpers: the "Measurement tolerances" group, the "Define ROI" group,
// the "Returned value" group of the page, where the page has them.
void ProgTbxMeas_EnableToleranceControls(plat::Window* page, int enable);
void ProgTbxMeas_EnableROIControls(plat::Window* page, int enable);
void ProgTbxMeas_EnableReturnedValueControls(plat::Window* page, int enable);

}  // namespace app
