// Codes 30-33: the distance between the two edges found along the step's
// line segment, one routine for the four polarity and direction pairs.
#include <algorithm>
#include <array>

#include "measstep/calipers.h"
#include "measstep/frame.h"
#include "measstep/tools.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/registration.h"
#include "runtime/step_record.h"

namespace app {
namespace {

struct CalipersFlags {
  int polarity;   // 1 light-to-dark, 0 dark-to-light
  int direction;  // 0 out-to-in, 1 in-to-out
};

// The step's registration of its measurement ROIs, computed for the
// program image; a failure has been reported and fails the step.
void ComputeRegistration(MeasFrame& frame, const RegistrationSettings& r) {
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  const float stageX = factor != 0 ? stage[0] / factor : 0, stageY = factor != 0 ? stage[1] / factor : 0;
  const std::array<float, 20>& taught = frame.step->settings.counting.perPointValueSharedImageKinds;
  if (ProgTbx_ComputeRegistration(frame.program, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, taught[0],
                                  taught[1], stageX, stageY) != 1)
    frame.failed = 1;
}

// A segment end moved by the registration computed, through units taken at
// the stage's live position, and clamped into the program image.
NXR_POINT_2Df RegisteredEnd(MeasFrame& frame, const RegistrationSettings& r, NXR_POINT_2Df pixels) {
  const float* axes = MotionControl_GetAxisPositions();
  const NXR_POINT_2Df units = ProgTbx_PixelsToUnits(pixels, r.stageReferenced, axes[0], axes[1]);
  NXR_POINT_2Df moved = units;
  if (ProgTbx_ApplyRegistrationToPoint(frame.program, r.type, units, &moved) != 1) frame.failed = 1;
  NXR_POINT_2Df back = ProgTbx_UnitsToPixels(moved, r.stageReferenced, axes[0], axes[1]);
  ProgTbxMeas_ClampPointToImage(frame.program, &back);
  return back;
}

// The edge points and the line between them, on what the main image shows.
void DrawResult(MeasFrame& frame, NXR_POINT_2Df first, NXR_POINT_2Df second) {
  for (const NXR_POINT_2Df& p : {first, second})
    ProgTbxMeas_ReportStatus(NXR_MeasurementDrawPointMarker(frame.main, p),
                             "Error drawing the edge point marker for the Calipers measurement operation.");
  ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, first, second),
                           "Error drawing line between the two edge points for the Calipers measurement operation.");
  ProgTbxMeas_ShowMainImage();
}

int MeasureCalipers(int index, float k, CalipersFlags flags) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  const RegistrationSettings& r = frame.step->settings.registration;
  ComputeRegistration(frame, r);
  const NXR_POINT_2Df start = RegisteredEnd(
      frame, r, {static_cast<float>(m.lineSegmentStartX), static_cast<float>(m.lineSegmentStartY)});
  const NXR_POINT_2Df end =
      RegisteredEnd(frame, r, {static_cast<float>(m.lineSegmentEndX), static_cast<float>(m.lineSegmentEndY)});
  ProgTbx_ResetRegistration();

  NXR_POINT_2Df first{}, second{};
  float distance = 0;
  // A failed search leaves the distance at 0, which may lie within the
  // limits: the failure itself fails the step.
  ProgTbxMeas_Check(frame,
                    NXR_MeasurementCalipers(frame.program, start, end, flags.polarity, flags.direction,
                                            m.edgeMagnitudeThreshold0255, 1, &first, &second,
                                            m.returnedValueSelector, &distance),
                    "Error finding edges during the measurement operation.");
  if (frame.display) DrawResult(frame, first, second);

  int status = 0;
  const int width = NXR_GetImageWidth(frame.main, &status), height = NXR_GetImageHeight(frame.main, &status);
  frame.lastRoi = PixelRoi{0, height - 1, width - 1, 0};
  return ProgTbxMeas_ReportResult(frame, "Calipers measured distance", ProgTbxMeas_ApplyK(frame, distance),
                                  kMeasLength);
}

}  // namespace

void ProgTbxMeas_ClampPointToImage(ImageBuffer* image, NXR_POINT_2Df* point) {
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status), height = NXR_GetImageHeight(image, &status);
  if (status != 0 || width < 1 || height < 1) return;
  point->x = std::clamp(point->x, 0.0f, static_cast<float>(width - 1));
  point->y = std::clamp(point->y, 0.0f, static_cast<float>(height - 1));
}

int ProgTbxMeas_CalipersLightToDarkOutToIn(int index, float k) { return MeasureCalipers(index, k, {1, 0}); }
int ProgTbxMeas_CalipersLightToDarkInToOut(int index, float k) { return MeasureCalipers(index, k, {1, 1}); }
int ProgTbxMeas_CalipersDarkToLightOutToIn(int index, float k) { return MeasureCalipers(index, k, {0, 0}); }
int ProgTbxMeas_CalipersDarkToLightInToOut(int index, float k) { return MeasureCalipers(index, k, {0, 1}); }

}  // namespace app
