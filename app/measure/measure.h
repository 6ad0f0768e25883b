// Measurement mode: the operator picks a kind in the settings sheet, clicks
// on the main image, and the engine computes the result in the current
// units, draws it over the image, judges it against the tolerances and
// routes it to the status area, the data file, a data group and the DDE
// measurement item.
//
// Everything here runs on the GUI thread. The one contact with another
// thread is the Pause Program step of the run thread, which resets the
// measurement count and sends the Measure command synchronously; the count
// is atomic.
#pragma once

#include <string>

#include "measure/settings_record.h"
#include "nxr/measurement.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// ---- the settings record -----------------------------------------------------
void Measure_SetDefaultSettings(MeasurementSettings* record);
void Measure_InitDefaultSettings();  // the current instance, at start-up
// The current instance; other subsystems copy it whole (presets) or field by
// field (setup file).
MeasurementSettings& Measure_Settings();
// Ends the two texts within their 80 bytes, whatever a copy brought in.
void Measure_TerminateTexts(MeasurementSettings* record);

// ---- commands and the mouse -------------------------------------------------
// Settings > Measurement mode: the modal sheet over a working copy.
void Measure_ShowSettingsSheet(plat::Instance instance, plat::Window* parent);
int Measure_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void Measure_StartCommand();  // toggles: starts, or ends without output
void Measure_Start();
void Measure_End();
void Measure_Abort();
int Measure_IsMeasuring();
// Abort only when a measurement is in progress (commands that change the
// image or the settings).
void Measure_AbortIfMeasuring();

// The cursor update and the click protocol; both read the point already
// stored at the current index (image pixels), which the mouse handler or
// Measure_SetPoint put there.
void Measure_AddPoint();
void Measure_ProcessClick();
int Measure_GetPointCount();
void Measure_SetPoint(int n, NXR_POINT_2Df point);

void Measure_ComputeResult(float* value, std::string* line);
void Measure_Finish();
// 1 and the family's text when the current mode's error flag is set.
int Measure_GetErrorText(std::string* text);
void Measure_ResetMeasurementState();
void Measure_FreeMeasurementBuffers();

// The label tool reports how it ended when measurement mode started it:
// placed (1) restarts a multiple measurement, cancelled (0) frees the buffers.
void Measure_LabelToolEnded(int placed);

// ---- results for the overlays and other tools --------------------------------
float Measure_GetResultValue();
void Measure_SetResultValue(float value);
std::string Measure_GetResultLine();
void Measure_SetResultLine(const std::string& text);
std::string Measure_GetResultUnitName();
std::u16string Measure_GetResultUnitNameW();
NXR_POINT_2Df Measure_GetCaliperPoint1();
NXR_POINT_2Df Measure_GetCaliperPoint2();
const NormalFormLine* Measure_GetLineWidthResult();  // two edge lines
NXR_POINT_2Df Measure_GetTraceWidthPoint1();
NXR_POINT_2Df Measure_GetTraceWidthPoint2();
CircleRecord Measure_GetPointBasedCircle();
int Measure_IsCircleFitted();
CircleRecord Measure_GetThresholdedCircle();
const int* Measure_GetRegionPixels();
int Measure_GetRegionPixelCount();
int Measure_HasCalipersError();
int Measure_HasTraceWidthError();
int Measure_HasLineWidthError();
int Measure_HasThresholdedCircleError();
int Measure_HasEquivalentDiameterError();

// ---- the Pause Program step counter ------------------------------------------
void Measure_CountFinishedMeasurement();
// After a counted measurement (here or the CAD auto pass/fail's overall
// result): when the program is paused at a step that resumes after that
// many measurements and the count has reached it, asks for the release; 1
// when it asked.
int Measure_ReleasePauseWhenCountReached();
void Measure_ResetMeasurementCount();
int Measure_GetMeasurementCount();
// What the program runtime above tells measurement mode about the step it is
// paused at. Until it registers, no program pauses at such a step.
struct PauseStepFacts {
  int releaseAfterMeasurements = 0;  // the step's release option
  int measurementsBeforeRelease = 0;
  int storeNumberInVariable = 0;
  int variableNumber = 1;  // 1-20
};
// Filled by generalsteps (the Pause Program step).
struct PauseStepHooks {
  PauseStepFacts (*pausedStep)() = nullptr;  // read only while the run state is paused
  void (*requestRelease)(int flag) = nullptr;
  void (*setNumericalVariable)(int number, float value) = nullptr;
};
void Measure_SetPauseStepHooks(const PauseStepHooks& hooks);

// The tool windows above measurement mode, as they register at start-up:
// the Measurement Toolbox's active tool labels the results sent to data
// groups and stops being active once the settings are edited; the
// Annotation Toolbox's label tool puts a result left on the image into a
// label. Unregistered, results carry no tool label and none is placed.
// Filled by toolwindows (the Measurement and Annotation Toolboxes).
struct MeasureToolWindowHooks {
  std::u16string (*activeToolLabel)() = nullptr;
  void (*setActiveTool)(unsigned command) = nullptr;  // 10349: none
  void (*setLabelText)(const char* text) = nullptr;
  void (*startLabelTool)(plat::Window* owner) = nullptr;
  int (*isLabelToolActive)() = nullptr;
};
void Measure_SetToolWindowHooks(const MeasureToolWindowHooks& hooks);
MeasureToolWindowHooks Measure_GetToolWindowHooks();

// ---- frames ------------------------------------------------------------------
// Image pixels <-> stage-referenced pixels (the image minus the stage
// displacement), and datums and saved lines into either frame. Indices are
// 0-based table indices; an index out of range leaves the value unchanged.
void Measure_ImagePointToStage(NXR_POINT_2Df* point);
void Measure_StagePointToImage(NXR_POINT_2Df* point);
void Measure_DatumToStage(NXR_POINT_2Df* point, int datumIndex);
void Measure_LineToStage(NormalFormLine* line, int lineIndex);
void Measure_DatumToCurrentImage(NXR_POINT_2Df* point, int datumIndex);
void Measure_LineToCurrentImage(NormalFormLine* line, int lineIndex);

// ---- computations --------------------------------------------------------------
// Each writes *value only when it reaches its result.
void Measure_PointToPointDistance(float* value);
void Measure_HorizontalDistance(float* value);
void Measure_VerticalDistance(float* value);
void Measure_ParallelLinesDistance(float* value);
void Measure_ThreePointAngle(float* value);
void Measure_FourPointAngle(float* value);
void Measure_TwoPointAngle(float* value);
void Measure_Parallelism(float* value);
void Measure_Perpendicularity(float* value);
void Measure_MidlineParallelism(float* value);
void Measure_MidlinePerpendicularity(float* value);
void Measure_PointBasedRadius(float* value);
void Measure_PointBasedDiameter(float* value);
void Measure_ThresholdedCircleDiameter(float* value);
void Measure_EquivalentDiameter(float* value);
void Measure_EquivalentRadius(float* value);
void Measure_LineWidth(float* value);
void Measure_Calipers(float* value, int polarity, int direction);
void Measure_VerticalTraceWidth(float* value);
void Measure_HorizontalTraceWidth(float* value);

// Formats a value of the current mode's kind in the current units; any mode
// outside the known lists leaves the text as it is.
void Measure_FormatValue(float value, std::string* text);
// Saves a stage-referenced point as datum `datumIndex` (0-based); refuses
// indices outside the table.
int Measure_SaveDatum(int datumIndex, NXR_POINT_2Df point);

// Region growth from the seed over 8-connected pixels whose luminance lies
// in [low, high]. Each accepted pixel is listed once as y * width + x when a
// list is given (it must hold width x height entries). Status 0, 5 when the
// working memory cannot be had, 20 for a bad image.
int Measure_GrowThresholdedRegion(ImageBuffer* image, NXR_POINT_2Df seed, float low, float high,
                                  NXR_POINT_2Df* centroid, float* area, int* pixelCount, int* pixelList);

// ---- overlays ------------------------------------------------------------------
void Measure_DrawOverlay(ImageBuffer* image);
void Measure_DrawFixedPositionPreview(ImageBuffer* image);
int Measure_ModeAllowsUserConfirmation();
int Measure_ModeHasSingleResult();
int Measure_ModeSupportsStagePoints();

}  // namespace app
