// The LASER auto-focus operation of a Motion Control step: grab, find the
// spot, move one axis by the spot's shift from its reference.
#include "generalsteps/motion_step_laser.h"

#include <array>

#include "common/session.h"
#include "display/display.h"
#include "generalsteps/run_hooks.h"
#include "runtime/camera_grab.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "stagestate/stage_model.h"
#include "nxr/blob.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Corrects one axis from the position of a laser spot in a camera image.
// ProgTbxStep_LaserAutoFocus unpacks the step's settings, grabs an image, runs blob analysis on
// the program image and takes the largest object as the spot. The spot's offset from the stored
// reference centroid becomes a distance, which is added to the axis position and handed to
// MoveAxisTo. The blob structure on the program image carries state between the calls, so setup
// must precede the search, and the search must precede the centroid and the drawing.
constexpr const char* kNotFound = "LASER Auto-Focus error: LASER pattern not found.";
constexpr int kLuminance = 3;

// Its signature matches the report parameter of ProgTbxStep_SetUpLaserSpotSearch, so the run
// passes it there directly.
void Report(const char* text) { ProgTbx_ReportStepError(text); }

// One go-to of `axis` alone to `target`, at its running velocity, with
// correction. The worker copies the lists when it starts.
void MoveAxisTo(int axis, float target) {
  // Flags start at zero, so an axis takes part only if marked below. The lists hold 20 entries,
  // which kMaxAxes must not exceed.
  std::array<int32_t, 20> flags{}, correction{};
  std::array<float, 20> targets{}, velocities{};
  correction.fill(1);
  for (int i = 0; i < kMaxAxes; ++i) {
    const auto k = static_cast<size_t>(i);
    // Unflagged axes get their present position as target, so their entries ask for no
    // displacement either.
    targets[k] = MotionControl_GetAxisPosition(i);
    velocities[k] = MotionControl_ActiveAxisSettings(i).velocity;
  }
  flags[static_cast<size_t>(axis)] = 1;
  targets[static_cast<size_t>(axis)] = target;
  MotionControl_StartAllAxisGoTo(nullptr, flags.data(), targets.data(), correction.data(), velocities.data());
}

// The ROI and the spot over the current image, as the step shows its result.
void DrawResult(ImageBuffer* program, int object) {
  // The analysis results are read from the program image but drawn onto the current one. A failed
  // ROI drawing is reported and the spot is still attempted.
  ImageBuffer* current = App_CurrentImage();
  if (NXR_BlobAnalysisDrawROIIndirect(program, current, 1) != 0)
    Report("Error drawing the Counting & Sizing Region Of Interest.");
  if (NXR_BlobAnalysisDrawObjectIndirect(program, current, object, 0) != 0)
    Report("Error drawing the blob that corresponds to the LASER pattern.");
  Display_LayoutImageView(0, 0);
  Display_RefreshImage();
}

}  // namespace

// The record's field names do not all match their use: laserAutoFocusCaptureDelayMs holds the
// reference-found flag, while the delay itself sits in laserAutoFocusDelayMs.
LaserAutoFocusSettings ProgTbxStep_LaserSettings(const StepMotionSettings& s) {
  LaserAutoFocusSettings l;
  l.axisNumber = s.laserAutoFocusSetting1;
  l.useVerticalPosition = s.laserAutoFocusSetting2;
  l.reversePolarity = s.laserAutoFocusSetting3;
  l.grayMin = s.laserAutoFocusGrayscaleRangeMinimum;
  l.grayMax = s.laserAutoFocusGrayscaleRangeMaximum;
  l.roi = {s.laserAutoFocusRegionLeft, s.laserAutoFocusRegionTop, s.laserAutoFocusRegionRight,
           s.laserAutoFocusRegionBottom};
  l.referenceFound = s.laserAutoFocusCaptureDelayMs;
  l.referenceCentroid = {s.laserAutoFocusParameter1, s.laserAutoFocusParameter2};
  l.displayResult = s.laserAutoFocusDisplayResult;
  l.captureDelayMs = s.laserAutoFocusDelayMs;
  return l;
}

// Exact mirror of ProgTbxStep_LaserSettings, including the crossed delay fields; change both
// together or a stored step reads back differently.
void ProgTbxStep_WriteLaserSettings(const LaserAutoFocusSettings& l, StepMotionSettings& s) {
  s.laserAutoFocusSetting1 = l.axisNumber;
  s.laserAutoFocusSetting2 = l.useVerticalPosition;
  s.laserAutoFocusSetting3 = l.reversePolarity;
  s.laserAutoFocusGrayscaleRangeMinimum = l.grayMin;
  s.laserAutoFocusGrayscaleRangeMaximum = l.grayMax;
  s.laserAutoFocusRegionLeft = l.roi[0];
  s.laserAutoFocusRegionTop = l.roi[1];
  s.laserAutoFocusRegionRight = l.roi[2];
  s.laserAutoFocusRegionBottom = l.roi[3];
  s.laserAutoFocusCaptureDelayMs = l.referenceFound;
  s.laserAutoFocusParameter1 = l.referenceCentroid.x;
  s.laserAutoFocusParameter2 = l.referenceCentroid.y;
  s.laserAutoFocusDisplayResult = l.displayResult;
  s.laserAutoFocusDelayMs = l.captureDelayMs;
}

// Returns false if any setting failed, but still applies the remaining ones, so one call can
// report several problems. A null `report` keeps it silent.
bool ProgTbxStep_SetUpLaserSpotSearch(ImageBuffer* image, const LaserAutoFocusSettings& laser,
                                      void (*report)(const char* text)) {
  bool ok = true;
  auto check = [&](int status, const char* text) {
    if (status == 0) return;
    ok = false;
    if (report != nullptr) report(text);
  };
  const ROI roi{laser.roi[0], laser.roi[1], laser.roi[2], laser.roi[3]};
  check(NXR_BlobAnalysisSetROI(image, &roi), "Error setting the Counting & Sizing Region Of Interest.");
  check(NXR_BlobAnalysisSetThresholds(image, {laser.grayMin, laser.grayMax}),
        "Error setting the Counting & Sizing thresholds.");
  check(NXR_BlobAnalysisSetLimitBinSizeFlag(image, 0), "Error setting the Counting & Sizing bin size flag.");
  // Zero for all four borders keeps a spot that touches the edge of the region.
  const BorderRemovalFlags keep{0, 0, 0, 0};
  check(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &keep),
        "Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  check(NXR_BlobAnalysisSetGrayscaleVar(image, kLuminance), "Error setting the Counting & Sizing grayscale variable.");
  return ok;
}

void ProgTbxStep_LaserAutoFocus(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepMotionSettings& s = step.settings.motion;
  const LaserAutoFocusSettings laser = ProgTbxStep_LaserSettings(s);
  // A reference never taken gives nothing to focus on.
  if (laser.referenceFound == 0 && laser.referenceCentroid.x == 0.0f && laser.referenceCentroid.y == 0.0f) {
    // Reached only when the flag is 0 and both coordinates are exactly 0; a stored centroid of
    // (12, 0) is used even with the flag at 0.
    Report(kNotFound);
    return;
  }
  const int axes = MotionControl_ConfiguredAxisCount();
  // The setting counts axes from 1, so 1 gives index 0, and an unset 0 gives -1 and is rejected
  // below.
  const int axis = laser.axisNumber - 1;
  if (axis < 0 || axis >= axes) {
    Report("LASER Auto-Focus error: the axis to move is not in use.");
    return;
  }
  if (ProgTbxStep_CaptureCameraImage(0, 0, index) != 1) {
    Report("Error capturing image during LASER Auto-Focus operation.");
    return;
  }
  // Positions are read before the move because its target is the axis position plus the measured
  // distance.
  for (int i = 0; i < axes; ++i) MotionControl_ReadAxisPosition(nullptr, i);

  ImageBuffer* program = ProgTbx_ProgramImage();
  int status = 0;
  // An existing structure is reused; creation is tried only when none is present.
  if (NXR_BlobAnalysisIsStructurePresent(program, &status) != 1 && NXR_BlobAnalysisCreateStructure(program) != 0) {
    Report("Error creating blob analysis structure.");
    return;
  }
  ProgTbxStep_SetUpLaserSpotSearch(program, laser, &Report);
  if (NXR_BlobAnalysisFindObjects(program) != 0) Report("Error carrying out the Counting & Sizing calculations.");

  status = 0;
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestFullScaleObject(program, &status);
  if (status != 0) {
    Report(kNotFound);
    return;
  }
  const NXR_POINT_2Df centroid = NXR_BlobAnalysisGetObjectCentroid(program, object, &status);
  if (status != 0) {
    Report("Error finding centroid of largest object.");
    return;
  }
  if (laser.displayResult == 1) DrawResult(program, object);

  // Reference minus found: a reference x of 320 and a spot at 300 give +20 pixels. Any nonzero
  // useVerticalPosition selects y.
  const float pixels = laser.useVerticalPosition == 0 ? laser.referenceCentroid.x - centroid.x
                                                      : laser.referenceCentroid.y - centroid.y;
  float distance = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(program, pixels, &status);
  if (status != 0) {
    Report("Error transforming a linear distance expressed in pixels into the current measurement units");
    return;
  }
  // For setups where a positive image shift needs a negative axis move: +20 pixels then lowers the
  // target instead of raising it.
  if (laser.reversePolarity == 1) distance = -distance;

  // The go-to takes an absolute target, so the shift is added to the present position.
  MoveAxisTo(axis, MotionControl_GetAxisPosition(axis) + distance);
  if (s.motionSetting1 == 1) {  // pause until the motion is complete
    MotionControl_WaitForMoveEnd(1);
    // This settling delay applies only after a waited-for move; without the pause it is skipped.
    if (s.motionSetting2 == 1) ProgTbxStep_WaitMilliseconds(s.motionDelayMs);
  }
  if (laser.displayResult != 1) return;
  // Keeps the drawn region and spot on view for the delay before grabbing again to show the image
  // after the correction.
  ProgTbxStep_WaitMilliseconds(laser.captureDelayMs);
  if (ProgTbxStep_CaptureCameraImage(0, 0, index) != 1)
    Report("Error capturing image following LASER Auto-Focus operation.");
  Display_LayoutImageView(0, 0);
  Display_RefreshImage();
}

}  // namespace app
