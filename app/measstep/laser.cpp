// Code 16, LASER profiling: the bright line a LASER draws across the part,
// found in one or two LASER ROIs of the program image. The distance choices
// (0-3) judge the distance between the lines of the two ROIs; the datum
// choices (4-9) save a point of the line in ROI 1 as a datum and always
// fail, so that the step fires its fail outputs.
#include "measstep/laser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "calibration/laser_calibration.h"
#include "measstep/frame.h"
#include "measstep/tools.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/laser.h"
#include "nxr/measurement.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/registration.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

// Copies field by field without checking ranges: a choice outside 0-9 comes through unchanged, and
// the executor rejects it before any search.
LaserSettings ProgTbxMeas_LaserSettings(const StepMeasSettings& s) {
  LaserSettings l;
  l.choice = s.laserProfilingToolSelector;
  // The executor does not read this count; it decides from the choice whether the second ROI is
  // searched.
  l.roiCount = s.numberLaserProfilingRegions;
  for (size_t i = 0; i < 2; ++i)
    l.rois[i] = PixelRoi{s.laserRegionLeft[i], s.laserRegionTop[i], s.laserRegionRight[i], s.laserRegionBottom[i]};
  l.ranges[0] = {s.grayscaleRange1Minimum, s.grayscaleRange1Maximum};
  l.ranges[1] = {s.grayscaleRange2Minimum, s.grayscaleRange2Maximum};
  l.saveDatum = s.laserProfilingSaveDatumNumber;
  // The reference position has no fields of its own in the record: it occupies the general
  // measurement parameters 1 and 2.
  l.referenceX = s.measurementParameter1;
  l.referenceY = s.measurementParameter2;
  return l;
}

// Exact mirror of ProgTbxMeas_LaserSettings. A field added to one has to be added to the other, or
// an edit on the page is lost when the settings are read again.
void ProgTbxMeas_WriteLaserSettings(const LaserSettings& l, StepMeasSettings& s) {
  s.laserProfilingToolSelector = l.choice;
  s.numberLaserProfilingRegions = l.roiCount;
  for (size_t i = 0; i < 2; ++i) {
    s.laserRegionLeft[i] = l.rois[i].left, s.laserRegionTop[i] = l.rois[i].top;
    s.laserRegionRight[i] = l.rois[i].right, s.laserRegionBottom[i] = l.rois[i].bottom;
  }
  s.grayscaleRange1Minimum = l.ranges[0].minimum, s.grayscaleRange1Maximum = l.ranges[0].maximum;
  s.grayscaleRange2Minimum = l.ranges[1].minimum, s.grayscaleRange2Maximum = l.ranges[1].maximum;
  s.laserProfilingSaveDatumNumber = l.saveDatum;
  s.measurementParameter1 = l.referenceX;
  s.measurementParameter2 = l.referenceY;
}

// Settings 1-4 hold type, datum, datum1 and datum2 for ROI 1, settings 5-8 the same for ROI 2. A
// `roi` other than 2 is taken as 1.
RegistrationSettings ProgTbxMeas_LaserRegistration(const ProgTbxStepRecord& step, int roi) {
  const StepMeasSettings& s = step.settings.meas;
  RegistrationSettings r;
  if (roi == 2) r = {s.laserProfilingSetting5, s.laserProfilingSetting6, s.laserProfilingSetting7, s.laserProfilingSetting8};
  else r = {s.laserProfilingSetting1, s.laserProfilingSetting2, s.laserProfilingSetting3, s.laserProfilingSetting4};
  r.stageReferenced = step.settings.registration.stageReferenced;
  return r;
}

void ProgTbxMeas_WriteLaserRegistration(const RegistrationSettings& r, ProgTbxStepRecord& step, int roi) {
  StepMeasSettings& s = step.settings.meas;
  if (roi == 2) s.laserProfilingSetting5 = r.type, s.laserProfilingSetting6 = r.datum, s.laserProfilingSetting7 = r.datum1, s.laserProfilingSetting8 = r.datum2;
  else s.laserProfilingSetting1 = r.type, s.laserProfilingSetting2 = r.datum, s.laserProfilingSetting3 = r.datum1, s.laserProfilingSetting4 = r.datum2;
  // The record has one stage flag for the whole step, so writing either ROI's registration changes
  // it for both.
  step.settings.registration.stageReferenced = r.stageReferenced;
}

// True for 4 to 9; -1 and 10 are neither datum choices nor valid distance choices.
bool ProgTbxMeas_IsLaserDatumChoice(int choice) { return choice >= kLaserFirstDatumChoice && choice < kLaserChoiceCount; }

// An out-of-range choice also gives 2, so this is no test of validity.
int ProgTbxMeas_GetLASERROICountForChoice(int choice) { return ProgTbxMeas_IsLaserDatumChoice(choice) ? 1 : 2; }

// The finders take no rectangle: they search the measurement ROI already set on `image`, and `roi`
// only supplies the midpoints of choices 8 and 9. `*error` is filled in even on success, so
// `*status` alone tells whether the search worked.
NXR_POINT_2Df ProgTbxMeas_FindLaser(ImageBuffer* image, int choice, LaserRange range, int method, const PixelRoi& roi,
                                    int* status, const char** error) {
  constexpr int kLuminance = 3;
  const IntensityRange r{static_cast<float>(range.minimum), static_cast<float>(range.maximum)};
  NXR_POINT_2Df p{0, 0};
  *status = 0;
  switch (choice) {
    case 0:
      p.y = NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, kLuminance, r, method, status);
      *error = "LASER Profiling error: error finding vertical position of horizontal line.";
      break;
    case 1:
      p.x = NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, kLuminance, r, method, status);
      *error = "LASER Profiling error: error finding horizontal position of vertical line.";
      break;
    // Choices 2 and 6 share this finder, as 3 and 7 share the next; the caller makes a distance of
    // the first of each pair and a datum of the second. `method` plays no part in the break and
    // edge searches.
    case 2: case 6:
      p = NXR_MeasurementLASERProfilingFindPositionOfBreakInHorizontalLine(image, kLuminance, r, status);
      *error = "LASER Profiling error: error finding break in horizontal line.";
      break;
    case 3: case 7:
      p = NXR_MeasurementLASERProfilingFindPositionOfBreakInVerticalLine(image, kLuminance, r, status);
      *error = "LASER Profiling error: error finding break in vertical line.";
      break;
    case 4:
      p = NXR_MeasurementLASERProfilingFindEdgeOfHorizontalLine(image, kLuminance, r, status);
      *error = "LASER Profiling error: error finding edge of horizontal line.";
      break;
    case 5:
      p = NXR_MeasurementLASERProfilingFindEdgeOfVerticalLine(image, kLuminance, r, status);
      *error = "LASER Profiling error: error finding edge of vertical line.";
      break;
    case 8:
      p.y = NXR_MeasurementLASERProfilingFindVerticalPositionOfHorizontalLine(image, kLuminance, r, method, status);
      // The two integer sides are added before halving.
      p.x = static_cast<float>(roi.left + roi.right) * 0.5f;
      *error = "LASER Profiling error: error finding the horizontal line midpoint.";
      break;
    case 9:
      p.x = NXR_MeasurementLASERProfilingFindHorizontalPositionOfVerticalLine(image, kLuminance, r, method, status);
      // Sides 301 and 100 add up to 401 and give 200.5; halving in integers would lose the half
      // pixel.
      p.y = static_cast<float>(roi.top + roi.bottom) * 0.5f;
      *error = "LASER Profiling error: error finding the vertical line midpoint.";
      break;
    // A nonzero status makes an unknown choice look like a failed search, so callers need no
    // separate test for it.
    default:
      *status = 15;
      *error = "LASER Profiling error: unknown result choice.";
      break;
  }
  return p;
}

namespace {

// LASER ROI `roi` (1 or 2) moved by its own registration and set as the
// program image's measurement ROI; the registration is reset.
PixelRoi SetLaserRoi(MeasFrame& frame, const LaserSettings& laser, int roi) {
  // ROI numbers start at 1 and the arrays at 0, hence the `roi - 1` on the next line.
  const RegistrationSettings r = ProgTbxMeas_LaserRegistration(*frame.step, roi);
  const PixelRoi stored = laser.rois[static_cast<size_t>(roi - 1)];
  int moved[4] = {stored.left, stored.top, stored.right, stored.bottom};
  // The stage position is divided by the linear unit's factor, so 10 with a factor of 2 becomes 5.
  // A zero factor gives position 0 instead of a division by zero.
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  const float stageX = factor != 0 ? stage[0] / factor : 0, stageY = factor != 0 ? stage[1] / factor : 0;
  // The step's stored axis positions are kept in this field, whatever its name suggests; elements
  // 0 and 1 are passed on without scaling.
  const std::array<float, 20>& taught = frame.step->settings.counting.perPointValueSharedImageKinds;
  // The ROI is moved only if the registration could be computed. A failure does not stop the
  // search, but it marks the frame, and a distance choice then reports no value.
  if (ProgTbx_ComputeRegistration(frame.program, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, taught[0],
                                  taught[1], stageX, stageY) != 1 ||
      ProgTbx_ApplyRegistrationToROI(frame.program, r.type, r.stageReferenced, moved) != 1)
    frame.failed = 1;
  // Runs after a failure too, so that ROI 1's registration does not carry over into ROI 2's.
  ProgTbx_ResetRegistration();
  const PixelRoi out{moved[0], moved[1], moved[2], moved[3]};
  frame.lastRoi = out;
  const ROI set{out.left, out.top, out.right, out.bottom};
  // Has to come before ProgTbxMeas_FindLaser, whose finders search whatever measurement ROI the
  // image holds.
  ProgTbxMeas_Check(frame, NXR_MeasurementSetROI(frame.program, &set),
                    "Error setting the Measurement Region Of Interest.");
  return out;
}

// `point` means something only while `ok` is true; for choices 0 and 1 just one of its coordinates
// is measured and the other stays 0.
struct Found {
  NXR_POINT_2Df point{0, 0};
  bool ok = false;
};

// Moves and sets the ROI first, then searches it with the grayscale range of the same number. The
// moved rectangle is passed on, so the midpoints of choices 8 and 9 follow the registration.
// Method 0 takes the mean of the band's pixels.
Found FindInRoi(MeasFrame& frame, const LaserSettings& laser, int roi) {
  const PixelRoi moved = SetLaserRoi(frame, laser, roi);
  int status = 0;
  const char* error = "";
  Found f;
  f.point = ProgTbxMeas_FindLaser(frame.program, laser.choice, laser.ranges[static_cast<size_t>(roi - 1)], 0, moved,
                                  &status, &error);
  f.ok = ProgTbxMeas_Check(frame, status, error) == 1;
  return f;
}

// The ROI and what was found in it, in the secondary line; `from` joins the
// two break points of choices 2 and 3.
void MarkRoi(MeasFrame& frame, int choice, NXR_POINT_2Df p, const NXR_POINT_2Df* from) {
  ProgTbxMeas_DrawRoi(frame);
  const DrawingDefaults pens = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(frame.main, &pens.secondary);
  // Choices 0 and 1 know only one coordinate, so a line across the ROI stands for the result; the
  // others have a full point to mark.
  if (choice == 0) {
    ProgTbxMeas_ReportStatus(
        NXR_MeasurementLASERProfilingDrawHorizontalLineAcrossROIIndirect(frame.program, frame.main, p.y, 0),
        "Error drawing the horizontal measurement line across the Region Of Interest.");
  } else if (choice == 1) {
    ProgTbxMeas_ReportStatus(
        NXR_MeasurementLASERProfilingDrawVerticalLineAcrossROIIndirect(frame.program, frame.main, p.x, 0),
        "Error drawing the vertical measurement line across the Region Of Interest.");
  } else {
    ProgTbxMeas_DrawPoint(frame, p);
    if (from)
      ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, *from, p),
                               "Error drawing line between the two points for the Measurement operation.");
  }
  // Puts the primary line back, so later drawing does not inherit the secondary one.
  NXR_DrawingSetLineParameters(frame.main, &pens.primary);
}

// The found point as datum `number`: the step's taught point as its
// reference, the step's stored axis positions, the stage's now. A point the
// finder did not find leaves the datum undefined.
void SaveDatum(MeasFrame& frame, const LaserSettings& laser, const Found& found) {
  // A null record means there is no such datum: that is reported and nothing is written. In all
  // three branches the result line below is still posted.
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(laser.saveDatum);
  bool saved = false;
  if (slot.record == nullptr) {
    ProgTbx_ReportStepError("Datum is not defined.");
  } else if (!found.ok) {
    *slot.defined = 0;
  } else {
    DatumRecord& d = *slot.record;
    d.referenceX = laser.referenceX, d.referenceY = laser.referenceY;
    d.currentX = found.point.x, d.currentY = found.point.y;
    const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
    const std::array<float, 20>& program = ProgTbx_ProgramAxisPositions();
    const std::array<float, 20>& taught = frame.step->settings.counting.perPointValueSharedImageKinds;
    // The smaller of the two counts keeps the loop inside the datum's stage arrays if the
    // controller has more axes.
    const int axes = std::min(MotionControl_GetAxisCount(), kStageAxisCount);
    for (int i = 0; i < axes; ++i) {
      const auto k = static_cast<size_t>(i);
      MotionControl_ReadAxisPosition(nullptr, i);
      d.referenceStage[k] = taught[k];
      // Only the current position is divided by the unit factor; the stored one on the line above
      // is copied as it is.
      d.currentStage[k] = factor != 0 ? program[k] / factor : 0;
    }
    // A single point has no direction, so both angles are zero.
    d.referenceAngle = d.currentAngle = 0;
    *slot.defined = 1;
    saved = true;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Datum #%d %s", laser.saveDatum, saved ? "found" : "not found");
  ProgTbxStep_PostResultLine(frame.index, text, -1);
}

// The distance between the two lines in the image's units, corrected by the
// LASER calibration for the first two choices; the ROI centres are the
// stored ROIs', before registration.
float Distance(MeasFrame& frame, const LaserSettings& laser, NXR_POINT_2Df p1, NXR_POINT_2Df p2) {
  const PixelRoi& a = laser.rois[0];
  const PixelRoi& b = laser.rois[1];
  float pixels = 0, correction = 1;
  switch (laser.choice) {
    case 0:
      // Both differences are ROI 2 minus ROI 1 and are added before the sign is dropped, so their
      // signs must stay matched. With ROI centres at x 150 and 350 the calibration is given 200;
      // if it answers 12 and the lines lie at y 80 and 110, the result is |12 + 30| = 42 pixels.
      pixels = std::fabs(LASERCalibration_VerticalDisplacementToHeight(static_cast<float>(b.left + b.right) * 0.5f -
                                                                        static_cast<float>(a.left + a.right) * 0.5f) +
                         (p2.y - p1.y));
      correction = LASERCalibration_GetVerticalAngleCorrection();
      break;
    case 1:
      // Same scheme with the axes exchanged: the vertical offset of the ROI centres corrects the
      // horizontal distance.
      pixels = std::fabs(LASERCalibration_HorizontalDisplacementToHeight(static_cast<float>(b.top + b.bottom) * 0.5f -
                                                                          static_cast<float>(a.top + a.bottom) * 0.5f) +
                         (p2.x - p1.x));
      correction = LASERCalibration_GetHorizontalAngleCorrection();
      break;
    // Only the x difference counts: breaks at (120, 40) and (150, 60) are 30 pixels apart. The
    // correction stays 1 here and in the next case.
    case 2: pixels = std::fabs(p2.x - p1.x); break;
    // Only choice 3 gets here, since the datum choices never reach this function.
    default: pixels = std::fabs(p2.y - p1.y); break;
  }
  int status = 0;
  const float units = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(frame.program, pixels, &status);
  // The 0 returned on failure is not a measured distance; the caller looks at `frame.failed`
  // before using the result.
  if (!ProgTbxMeas_Check(frame, status, "Error expressing distance in the current measurement units.")) return 0;
  return units * correction;
}

}  // namespace

// Checks the choice, then searches ROI 1. A datum choice saves that point and ends there; a
// distance choice goes on to ROI 2, and the two points become one value that is corrected by K and
// judged.
int ProgTbxMeas_LASERProfiling(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const LaserSettings laser = ProgTbxMeas_LaserSettings(frame.step->settings.meas);
  // Tested before any ROI is touched. The step still reports a result, with the undefined value.
  if (laser.choice < 0 || laser.choice >= kLaserChoiceCount) {
    ProgTbxMeas_Fail(frame, "LASER Profiling error: unknown result choice.");
    return ProgTbxMeas_ReportResult(frame, "Distance", ProgTbxMeas_UndefinedValue(), kMeasLength);
  }
  const Found first = FindInRoi(frame, laser, 1);
  if (frame.display) MarkRoi(frame, laser.choice, first.point, nullptr);

  if (ProgTbxMeas_IsLaserDatumChoice(laser.choice)) {
    SaveDatum(frame, laser, first);
    if (frame.display) ProgTbxMeas_ShowMainImage();
    // Returns 0 even when the datum was saved, because these choices count as failed by design.
    return 0;
  }

  const Found second = FindInRoi(frame, laser, 2);
  // Choices 2 and 3 get a line joining both breaks; 0 and 1 have no complete points to join.
  if (frame.display) MarkRoi(frame, laser.choice, second.point, laser.choice >= 2 ? &first.point : nullptr);
  // Stays undefined unless both lines were found and nothing else failed, so a partial search
  // cannot pass as a distance.
  float value = ProgTbxMeas_UndefinedValue();
  if (first.ok && second.ok) {
    const float distance = Distance(frame, laser, first.point, second.point);
    if (!frame.failed) value = ProgTbxMeas_ApplyK(frame, distance);
  }
  // Reported in every case, so a failed search also gives the step a result line and a verdict.
  const int pass = ProgTbxMeas_ReportResult(frame, "Distance", value, kMeasLength);
  if (frame.display) ProgTbxMeas_ShowMainImage();
  return pass;
}

}  // namespace app
