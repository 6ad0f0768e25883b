/*
 * Carries one run of a measurement tool from its step settings to a reported verdict.
 * ProgTbxMeas_OpenFrame gathers the step and both images into a MeasFrame, which the later calls
 * share. ROIs or points are first moved by registration, then edges are measured on the program
 * image and marks go to the main image. The report functions turn the value into a PASS/FAIL
 * result, a data-group entry and a status line. A failure on the way sets the frame's failed flag
 * and the run goes on; nothing here clears the flag, so the report at the end comes out as FAIL.
 */
#include "measstep/frame.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/session.h"
#include "display/display.h"
#include "measstep/fields.h"
#include "measstep/ids.h"
#include "motion/motion_control.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/options.h"
#include "runtime/program_image.h"
#include "runtime/registration.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;  // the grayscale variable every tool measures on

// c of the pass/fail helpers.
float LimitFactor(ImageBuffer* image, int dimensionKind) {
  // Every kind except kMeasLength takes the angle factor, so an area must not be judged here; it
  // goes to ProgTbxMeas_ReportValue with a verdict already made.
  if (dimensionKind != kMeasLength) return Units_GetAngleFactor(Units_GetAngleUnit());
  int status = 0;
  const float c = NXR_GetLinearUnitsCoefficient(image, &status);
  // No frame is at hand here, so a failed lookup is reported and the limits are compared unscaled,
  // without setting the failed flag.
  if (status == 0) return c;
  ProgTbx_ReportStepError("Error getting linear units coefficient.");
  return 1.0f;
}

int Verdict(bool pass, std::string* text) {
  if (text) *text = pass ? "PASS" : "FAIL";
  return pass ? 1 : 0;
}

// Both ends of the id range are included. Ids the page lacks are skipped, but a control that
// merely happens to be numbered inside the range is switched too.
void Enable(plat::Window* page, int first, int last, int enable) {
  for (int id = first; id <= last; ++id)
    if (plat::Window* control = plat::GetDlgItem(page, id)) plat::EnableWindow(control, enable != 0);
}

}  // namespace

int ProgTbxMeas_FormatPassFail(plat::Window*, ImageBuffer* image, float value, int dimensionKind, MeasLimits limits,
                               std::string* text) {
  const float c = LimitFactor(image, dimensionKind);
  // The limits are scaled, not the value, and both ends pass: limits 1 to 1.5 with c = 2 accept 2
  // to 3, so 3 passes and 3.1 fails.
  return Verdict(limits.minimum * c <= value && value <= limits.maximum * c, text);
}

int ProgTbxMeas_FormatPassFailAtMost(plat::Window*, ImageBuffer* image, float value, int dimensionKind, float tolerance,
                                     std::string* text) {
  const float c = LimitFactor(image, dimensionKind);
  // There is no lower bound, so a negative value passes a non-negative tolerance; NaN fails the
  // comparison.
  return Verdict(value <= tolerance * c, text);
}

int ProgTbxMeas_FormatPassFailAtMostHalf(plat::Window*, ImageBuffer* image, float value, int dimensionKind,
                                         float tolerance, std::string* text) {
  const float c = LimitFactor(image, dimensionKind);
  // For a tolerance given as a full width: 0.5 with c = 2 allows values up to 0.5.
  return Verdict(value <= tolerance * 0.5f * c, text);
}

// The index must name an existing step, as it is not checked here. The frame only borrows the step
// and the images, so it must not outlive them.
MeasFrame ProgTbxMeas_OpenFrame(int index, float k) {
  MeasFrame f;
  f.index = index;
  f.k = k;
  f.step = &ProgTbx_Program().steps[static_cast<size_t>(index)];
  f.program = ProgTbx_ProgramImage();
  f.main = App_CurrentImage();
  f.display = f.step->settings.meas.numberDisplayResult == 1 ? 1 : 0;
  return f;
}

void ProgTbxMeas_Fail(MeasFrame& frame, const char* text) {
  ProgTbx_ReportStepError(text);
  frame.failed = 1;
}

// The result is inverted against the status, 1 meaning success, so a caller can use it directly as
// a condition.
int ProgTbxMeas_Check(MeasFrame& frame, int status, const char* text) {
  if (status == 0) return 1;
  ProgTbxMeas_Fail(frame, text);
  return 0;
}

void ProgTbxMeas_ReportStatus(int status, const char* text) {
  if (status != 0) ProgTbx_ReportStepError(text);
}

void ProgTbxMeas_RegisterRois(MeasFrame& frame, PixelRoi* rois, int count) {
  int moved[kMeasMaxRois][4];
  // The local buffer holds kMeasMaxRois entries; ROIs beyond that are left unmoved rather than
  // written past its end.
  if (count > kMeasMaxRois) count = kMeasMaxRois;
  for (int i = 0; i < count; ++i)
    moved[i][0] = rois[i].left, moved[i][1] = rois[i].top, moved[i][2] = rois[i].right, moved[i][3] = rois[i].bottom;
  // Any result but 1 counts as failure, yet the coordinates are still copied back and the tool
  // carries on with them.
  if (ProgTbxStep_RegisterRois(frame.index, moved, count) != 1) frame.failed = 1;
  for (int i = 0; i < count; ++i) rois[i] = PixelRoi{moved[i][0], moved[i][1], moved[i][2], moved[i][3]};
}

void ProgTbxMeas_RegisterPoints(MeasFrame& frame, NXR_POINT_2Df* points, int count) {
  const RegistrationSettings& r = frame.step->settings.registration;
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  // Axis positions are divided by the factor of the current unit, so 10 with a factor of 2 becomes
  // 5; a zero factor yields 0 instead of a division by zero.
  const float stageX = factor != 0 ? stage[0] / factor : 0, stageY = factor != 0 ? stage[1] / factor : 0;
  const std::array<float, 20>& taught = frame.step->settings.counting.perPointValueSharedImageKinds;
  if (ProgTbx_ComputeRegistration(frame.program, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, taught[0],
                                  taught[1], stageX, stageY) != 1)
    frame.failed = 1;
  const float* axes = MotionControl_GetAxisPositions();
  for (int i = 0; i < count; ++i) {
    const NXR_POINT_2Df units = ProgTbx_PixelsToUnits(points[i], r.stageReferenced, axes[0], axes[1]);
    // Starting from the unmoved point means that a registration call that writes nothing leaves
    // the point where it was.
    NXR_POINT_2Df moved = units;
    if (ProgTbx_ApplyRegistrationToPoint(frame.program, r.type, units, &moved) != 1) frame.failed = 1;
    points[i] = ProgTbx_UnitsToPixels(moved, r.stageReferenced, axes[0], axes[1]);
  }
  // Reached after failures as well, since nothing above returns early; the registration lives
  // outside the frame and would otherwise outlast this call.
  ProgTbx_ResetRegistration();
}

void ProgTbxMeas_PrepareRoi(MeasFrame& frame, const PixelRoi& roi, int edgeOperator) {
  // Recorded before either call can fail, so the data group receives the ROI last attempted.
  frame.lastRoi = roi;
  const ROI r{roi.left, roi.top, roi.right, roi.bottom};
  ProgTbxMeas_Check(frame, NXR_MeasurementSetROI(frame.program, &r),
                    "Error setting the Measurement Region Of Interest.");
  ProgTbxMeas_Check(frame, NXR_MeasurementEdgeDetect(frame.program, kLuminance, edgeOperator),
                    "Error carrying out Edge Detection for the Measurement operation.");
}

NXR_POINT_2Df ProgTbxMeas_FindEdgePoint(MeasFrame& frame, const PixelRoi& roi, int draw) {
  ProgTbxMeas_PrepareRoi(frame, roi, NXR_EDGE_SOBEL);
  int status = 0, found = 0;
  const NXR_POINT_2Df p = NXR_MeasurementFindPoint(frame.program, &status, &found);
  ProgTbxMeas_Check(frame, status, "Error finding point for the Measurement operation.");
  // The ROI must be drawn before the point: the first ROI drawn copies the program image over the
  // main one and would wipe out an earlier marker.
  if (draw && frame.display) {
    ProgTbxMeas_DrawRoi(frame);
    ProgTbxMeas_DrawPoint(frame, p);
  }
  return p;
}

void ProgTbxMeas_DrawRoi(MeasFrame& frame) {
  // The counter is tested before it is raised: the first call passes 1, later ones 0, which keeps
  // the marks already drawn.
  const int copy = frame.drawnRois++ == 0 ? 1 : 0;
  ProgTbxMeas_ReportStatus(NXR_MeasurementDrawROIIndirect(frame.program, frame.main, copy),
                           "Error drawing the Measurement Region Of Interest.");
}

void ProgTbxMeas_DrawPoint(MeasFrame& frame, NXR_POINT_2Df point) {
  ProgTbxMeas_ReportStatus(NXR_MeasurementDrawPointMarker(frame.main, point), "Error drawing point marker.");
}

// The destination is the first argument of the copy. drawnRois is left alone, so the first ROI
// drawn afterwards copies the image again.
void ProgTbxMeas_CopyProgramImage(MeasFrame& frame) {
  ProgTbxMeas_ReportStatus(NXR_CopyImage(frame.main, frame.program), "Error copying image.");
}

void ProgTbxMeas_ShowMainImage() {
  Display_LayoutImageView(0, 1);
  Display_RefreshImage();
}

float ProgTbxMeas_ApplyK(const MeasFrame& frame, float value) {
  const StepMeasSettings& m = frame.step->settings.meas;
  // ProgTbxMeas_ReportResult does not apply this coefficient, so tools call this first: 4 with a
  // coefficient of 1.5 is judged as 6.
  return m.applyCoefficient == 1 ? value * static_cast<float>(m.coefficient) : value;
}

int ProgTbxMeas_ReportResult(MeasFrame& frame, const char* resultName, float value, int dimensionKind) {
  const StepMeasSettings& m = frame.step->settings.meas;
  std::string verdict;
  const int pass = ProgTbxMeas_FormatPassFail(App_MainWindow(), frame.program, value, dimensionKind,
                                              MeasLimits{m.minimumValue, m.maximumValue}, &verdict);
  // The verdict scales lengths by the image's own coefficient, the data-group limits by frame.k;
  // the two agree only if the frame was opened with that same coefficient.
  const float c = dimensionKind == kMeasLength ? frame.k : Units_GetAngleFactor(Units_GetAngleUnit());
  return ProgTbxMeas_ReportVerdict(frame, resultName, value, dimensionKind, pass,
                                   MeasGroupLimits{m.nominalValue * c, m.minimumValue * c, m.maximumValue * c});
}

int ProgTbxMeas_ReportVerdict(MeasFrame& frame, const char* resultName, float value, int dimensionKind, int pass,
                              MeasGroupLimits limits) {
  const int valueKind = dimensionKind == kMeasLength ? kKindLength : kKindAngle;
  return ProgTbxMeas_ReportValue(frame, resultName, MeasReport{value, valueKind, pass, pass, limits});
}

int ProgTbxMeas_ReportValue(MeasFrame& frame, const char* resultName, const MeasReport& report) {
  plat::Window* window = App_MainWindow();
  std::string verdict;
  // The word is built afresh here because a failed frame overrides the verdict passed in.
  const int pass = Verdict(report.pass == 1 && !frame.failed, &verdict);
  const int groupPass = report.groupPass == 1 && !frame.failed ? 1 : 0;
  if (frame.noVerdictWord) verdict.clear();

  const int valueKind = report.valueKind;
  const float value = report.value;
  const OutputTriggerSettings outputs = ProgTbxMeas_Outputs(*frame.step);
  // The filter follows the data group's verdict, not the status line's: with kAddPassesOnly, pass
  // 0 and groupPass 1 are still sent if the frame has not failed.
  const bool filtered = (outputs.whichResults == kAddPassesOnly && groupPass != 1) ||
                        (outputs.whichResults == kAddFailsOnly && groupPass == 1);
  if (outputs.sendToDataGroup == 1 && !filtered) {
    const int decimals = Units_GetAutoDecimals(window, frame.program, valueKind);
    ProgTbxStep_SendToDataGroup(frame.index, outputs.dataGroup, value, valueKind, report.limits.nominal,
                                report.limits.minimum, report.limits.maximum, groupPass, decimals, "", frame.lastRoi);
  }

  // The step name stays an argument: whatever it holds, nothing of it is read as a format.
  const std::string line = std::string(resultName) + " = " +
                           Units_FormatValue(window, frame.program, -1, valueKind, value) + " " +
                           Units_GetUnitName(valueKind, 0) + "  " + verdict;
  ProgTbxStep_PostResultLine(frame.index, line.c_str(), -1);
  return pass;
}

float ProgTbxMeas_UndefinedValue() {
  const auto& text = ProgTbx_Options().undefinedValueText;
  // strnlen bounds the read if the option text fills its buffer without a terminator, and the copy
  // supplies the one strtof needs. Text that does not start with a number gives 0.
  const std::string value(text.data(), strnlen(text.data(), text.size()));
  return std::strtof(value.c_str(), nullptr);
}

// Numbers count from 1, so datum 500 is entry 499. The defined flag is only handed out, not set;
// the caller must test for null and set it when saving.
MeasDatumSlot ProgTbxMeas_DatumForWriting(int number) {
  if (number < 1 || number > kDatumCount) return {};
  DatumTable& t = ProgTbx_Datums();
  const auto i = static_cast<size_t>(number - 1);
  return {&t.defined[i], &t.records[i]};
}

MeasLineSlot ProgTbxMeas_LineForWriting(int number) {
  if (number < 1 || number > kLineCount) return {};
  LineTable& t = Measure_Lines();
  const auto i = static_cast<size_t>(number - 1);
  return {&t.defined[i], &t.records[i]};
}

void ProgTbxMeas_EnableToleranceControls(plat::Window* page, int enable) {
  // The group box is numbered far from its controls, so it takes a call of its own.
  Enable(page, kMeasTolerancesGroup, kMeasTolerancesGroup, enable);
  Enable(page, kMeasMaximumLabel, kMeasNominal, enable);
}

void ProgTbxMeas_EnableROIControls(plat::Window* page, int enable) {
  // Three runs are needed: the group box, the six labels, and the fields from the ROI count
  // through the registration button.
  Enable(page, kMeasRoiGroup, kMeasRoiGroup, enable);
  Enable(page, kMeasRoiCountLabel, kMeasRoiTopLabel, enable);
  Enable(page, kMeasRoiCount, kMeasRegistration, enable);
}

void ProgTbxMeas_EnableReturnedValueControls(plat::Window* page, int enable) {
  Enable(page, kMeasReturnedValueGroup, kMeasReturnedStraight, enable);
}

}  // namespace app
