// The tool check: the rotary axis turns the tool once while the live image
// stream is polled for frames, each stored with the axis' angle from the
// first frame; the frames are then corrected like live video and analysed.
// With the debug image input on, the frames come from files and neither the
// lights nor the axes are driven. Runs on the GUI thread from start to end;
// other windows learn of it through QNPS_IsToolCheckInProgress.
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "acquisition/acquisition.h"
#include "acquisition/frame_filters.h"
#include "common/msgbox.h"
#include "correction/distortion.h"
#include "io/illumination.h"
#include "motion/dispatch.h"
#include "stagestate/stage_model.h"
#include "nxr/acquisition.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/notices.h"
#include "presetter/presetter.h"
#include "presetter/tool_check.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr float kRotaryVelocity = 6.7f;
constexpr int kPositiveDirection = 1;
constexpr float kFullTurnDegrees = 360.0f;
constexpr float kTwoPi = 6.2831855f;
// Beyond this many turns the fold into one turn starts from the remainder,
// so a wild counter cannot keep it looping.
constexpr float kFoldLimit = 64.0f * kTwoPi;
constexpr const char* kInvalidPointer = "Check Tool Error: invalid pointer.";

struct CheckState {
  // Read by the illumination window and the overlay from the GUI thread
  // and the live worker.
  std::atomic<int> inProgress{0};
  std::array<float, kLightSourceCount> savedIntensities{};
  int savedCursor = 0;
  ToolCheckClock clock;
};

CheckState& State() {
  static CheckState state;
  return state;
}

std::uint64_t Ticks() {
  const ToolCheckClock& c = State().clock;
  return c.ticks ? c.ticks() : plat::GetTickCount64();
}

void Pause(std::uint32_t milliseconds) {
  const ToolCheckClock& c = State().clock;
  if (c.sleep) c.sleep(milliseconds);
  else plat::Sleep(milliseconds);
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }

int Fail(plat::Window* owner, const char* text, int code) {
  Error(owner, text);
  QNPS_EndToolCheck(owner);
  return code;
}

int ToolCount() { return std::clamp(QNPS_Toolset().numberOfTools, 0, kMaxTools); }

// The rotary axis in degrees whatever the angle unit shows; in degrees the
// ratio is exactly 1, so a position of 460 from 100 is a turn, not more.
float RotaryDegrees() {
  const float degreesPerRadian = Units_GetAngleFactor(kAngleDegrees);
  return MotionControl_GetAxisPosition(kRotaryAxis) * (degreesPerRadian / Units_GetAngleFactor(Units_GetAngleUnit()));
}

// Waits for the stream's next image without sleeping, so the angle read
// after it belongs to it. True with an image waiting; false after a failed
// poll (`failed` set) or a silent stream.
bool WaitForImage(int type, bool* failed) {
  const std::uint64_t start = Ticks();
  for (;;) {
    int status = 0;
    const int available = NXR_AcquisitionIsNewImageAvailableFromLiveImageStreamCapture(type, &status);
    if (status != 0) {
      *failed = true;
      return false;
    }
    if (available == 1) return true;
    if (Ticks() - start >= kStreamSilenceMs) return false;
  }
}

// Fills the record while the axis turns: until the angle from the first
// frame passes a full turn, the budget is used up or the stream fails.
void CaptureRevolution(plat::Window* owner, int type, ToolCaptureRecord& record) {
  const int budget = std::min(record.capacity, static_cast<int>(std::min(record.images.size(), record.angles.size())));
  bool stop = false;
  float first = 0.0f;
  while (record.framesCaptured < budget && !stop) {
    const auto n = static_cast<std::size_t>(record.framesCaptured);
    bool failed = false;
    if (!WaitForImage(type, &failed) && !failed) break;  // nothing came: no frame to count
    stop = failed;
    if (NXR_AcquisitionGetImageDuringLiveImageStreamCapture(type, record.images[n]) != 0) stop = true;
    if (!stop) {
      MotionControl_ReadAxisPosition(owner, kRotaryAxis);
      const float position = RotaryDegrees();
      if (n == 0) first = position;
      record.angles[n] = std::fabs(position - first);
      if (record.angles[n] > kFullTurnDegrees) stop = true;
    }
    ++record.framesCaptured;  // also the frame that failed or ended the turn
  }
}

void CorrectFrames(plat::Window* owner, ToolCaptureRecord& record) {
  const auto frames = std::min(static_cast<std::size_t>(std::max(record.framesCaptured, 0)), record.images.size());
  for (std::size_t i = 0; i < frames; ++i) {
    ImageBuffer* image = record.images[i];
    FrameFilters_ApplyDeadPixelCorrection(owner, image);
    FrameFilters_ApplyGrayscaleTransform(owner, image);
    FrameFilters_ApplySharpening(owner, image);
    FrameFilters_ApplyMedian(owner, image);
    FrameFilters_ApplyNoiseReduction(owner, image);
    DistortionCorrection_CorrectImage(owner, image);
  }
}

// The live path: 0, or the failing stream call's code after its message
// and the check's end.
int CaptureAndAnalyse(plat::Window* owner, int tool) {
  ToolCaptureRecord& record = QNPS_Records().capture[static_cast<std::size_t>(tool)];
  const int type = Acquisition_GetConfiguredDeviceType();
  MotionControl_StartContinuousMotion(owner, kRotaryAxis, kRotaryVelocity, kPositiveDirection);
  if (int status = NXR_AcquisitionInitEnvironmentForLiveImageStreamCapture(type)) {
    MotionControl_StopAllMotion(owner);
    return Fail(owner, "Error Initializing Live Image Stream Capture Environment.", status);
  }
  if (int status = NXR_AcquisitionStartLiveImageStreamCapture(type)) {
    MotionControl_StopAllMotion(owner);
    return Fail(owner, "Error Starting Live Image Stream Capture.", status);
  }
  const CaptureSettings& settings = Acquisition_CaptureSettings();
  if (settings.pauseOn.load() == 1) Pause(static_cast<std::uint32_t>(std::max(settings.pauseMs.load(), 0)));

  record.framesCaptured = 0;
  MotionControl_ReadAxisPosition(owner, kZAxis);
  record.startZ = MotionControl_GetAxisPosition(kZAxis) / Units_GetLinearFactor(Units_GetLinearUnit());
  CaptureRevolution(owner, type, record);
  MotionControl_StopAllMotion(owner);

  if (int status = NXR_AcquisitionStopLiveImageStreamCapture(type)) {
    NXR_AcquisitionShutdownEnvironmentForLiveImageStreamCapture(type);
    return Fail(owner, "Error Stopping Live Image Stream Capture.", status);
  }
  if (int status = NXR_AcquisitionShutdownEnvironmentForLiveImageStreamCapture(type))
    return Fail(owner, "Error Shutting Down Live Image Stream Capture Environment.", status);
  CorrectFrames(owner, record);
  QNPS_AnalyseTool(owner, tool);
  QNPS_ShowToolResults(tool);
  return 0;
}

// The axis counter back into one turn, so it never grows over many checks.
void FoldRotaryAxis(plat::Window* owner) {
  const float factor = Units_GetAngleFactor(Units_GetAngleUnit());
  // The axis coasts after the stop: fold where it stands, not where the
  // last frame saw it.
  MotionControl_ReadAxisPosition(owner, kRotaryAxis);
  float x = MotionControl_GetAxisPosition(kRotaryAxis) / factor;
  if (!std::isfinite(x)) return;
  if (std::fabs(x) > kFoldLimit) x = std::fmod(x, kTwoPi);
  while (x < 0.0f) x += kTwoPi;
  while (x > kTwoPi) x -= kTwoPi;
  MotionControl_SetAxisPosition(owner, kRotaryAxis, x * factor, 0.0f, 0, 0);
}

}  // namespace

int QNPS_IsToolCheckInProgress() { return State().inProgress.load(); }

void QNPS_SetToolCheckClockForTest(ToolCheckClock clock) { State().clock = clock; }

void QNPS_BeginToolCheck(plat::Window* owner) {
  CheckState& s = State();
  s.inProgress.store(1);
  s.savedCursor = plat::SetCursorShape(plat::kCursorWait);
  QNPS_ShowScanningNotice(owner);
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
  CCI_GetIntensities(s.savedIntensities.data());
  for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.0f);
  CCI_SetIntensity(0, 1.0f);
  const bool live = QNPS_IsDebugImagesOn() != 1;
  if (live) CCI_ApplyIntensities(owner, 0);
  CCI_RefreshWindowValues();
  if (live) MotionControl_StopAllMotion(owner);
}

void QNPS_EndToolCheck(plat::Window* owner) {
  CheckState& s = State();
  const bool live = QNPS_IsDebugImagesOn() != 1;
  for (int source = 0; source < kLightSourceCount; ++source)
    CCI_SetIntensity(source, s.savedIntensities[static_cast<std::size_t>(source)]);
  if (live) CCI_ApplyIntensities(owner, 0);
  CCI_RefreshWindowValues();
  QNPS_CloseScanningNotice();
  plat::SetCursorShape(s.savedCursor ? s.savedCursor : plat::kCursorArrow);
  s.inProgress.store(0);
  if (live) FoldRotaryAxis(owner);
}

int QNPS_ResetToolResults(plat::Window* owner, int tool) {
  CalculationRecords& records = QNPS_Records();
  if (records.resultsExist != 1 || tool < 0 || static_cast<std::size_t>(tool) >= records.results.size()) {
    Error(owner, kInvalidPointer);
    return kCheckMissing;
  }
  ToolCalculationResults& r = records.results[static_cast<std::size_t>(tool)];
  if (r.imageRecordsAllocated != 1) {
    Error(owner, kInvalidPointer);
    return kCheckMissing;
  }
  const auto images = std::min(static_cast<std::size_t>(std::max(r.numberOfImageRecords, 0)), r.imageResults.size());
  for (std::size_t i = 0; i < images; ++i) {
    ImageResults& image = r.imageResults[i];
    if (image.allocated != 1 || image.crossSections.empty()) {
      Error(owner, kInvalidPointer);
      return kCheckMissing;
    }
    for (ToolCrossSectionResult& c : image.crossSections) c = ToolCrossSectionResult{};
    image.collected = 0;
    image.deviationValid = image.minimumRadiusValid = 0;
    image.deviationMinimum = image.deviationMaximum = image.minimumRadius = 0.0f;
  }
  if (images > 0) {
    const std::size_t sections =
        std::min({static_cast<std::size_t>(std::max(r.imageResults.front().numberOfCrossSections, 0)),
                  r.envelopeValid.size(), r.envelopeSmallest.size(), r.envelopeLargest.size()});
    for (std::size_t j = 0; j < sections; ++j) {
      r.envelopeValid[j] = 0;
      r.envelopeSmallest[j] = r.envelopeLargest[j] = 0.0f;
    }
  }
  r.topPointRadius = r.topPointAxialPosition = r.bottomPointRadius = r.bottomPointAxialPosition = 0.0f;
  r.profileDeviationValid = r.eccentricityValid = r.radiusValid = r.lengthValid = r.passFailValid = r.pass = 0;
  r.profileDeviationMinimum = r.profileDeviationMaximum = r.eccentricity = r.radius = r.length = 0.0f;
  return 0;
}

int QNPS_CheckTool(plat::Window* owner, int tool) {
  if (QNPS_IsToolCheckInProgress() != 0) return kCheckBusy;
  if (tool < 0 || tool >= ToolCount()) return kCheckBadIndex;
  CalculationRecords& records = QNPS_Records();
  if (records.resultsExist != 1 || records.captureExist != 1 ||
      static_cast<std::size_t>(tool) >= records.capture.size()) {
    Error(owner, kInvalidPointer);
    return kCheckMissing;
  }
  if (int status = QNPS_ResetToolResults(owner, tool)) return status;
  QNPS_ShowToolResults(tool);
  if (plat::Window* window = QNPS_CheckToolsetWindow()) plat::UpdateWindow(window);
  QNPS_BeginToolCheck(owner);
  if (QNPS_IsDebugImagesOn() == 1) {
    if (QNPS_ReadDebugImages(owner, tool) != 0) Error(owner, "Debug Mode Error.");
  } else if (int status = CaptureAndAnalyse(owner, tool)) {
    return status;
  }
  QNPS_EndToolCheck(owner);
  // The first check locks the shape and the Z-step for the whole toolset.
  if (QNPS_IsToolShapeChangeable() == 1) {
    QNPS_SetToolShapeChangeable(0);
    QNPS_EnableGetToolShapeButton(0);
    QNPS_EnableZStepField(0);
  }
  return 0;
}

}  // namespace app
