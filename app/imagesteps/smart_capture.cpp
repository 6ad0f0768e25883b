// Smart Capture's run: the attempts of an execution (a grab and the step's
// tests), the working images that keep the uncorrected grab, and the run
// hooks that make and free them with the program image.
#include "imagesteps/smart_capture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/session.h"
#include "display/display.h"
#include "imagesteps/capture.h"
#include "runtime/camera_grab.h"
#include "imagesteps/run_hooks.h"
#include "nxr/color.h"
#include "nxr/drawing.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/overlay.h"
#include "platform/window.h"
#include "runtime/program_image.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "runtime/watchdog.h"

namespace app {
namespace {

// Working image A keeps the grab before its interlace correction; B keeps
// the grab of the last attempt whose edges were measured, which a
// receding-edge step hands on once an attempt is accepted.
ImageBuffer* gWorkingA = nullptr;
ImageBuffer* gWorkingB = nullptr;
// Stands in for the camera grab while set; empty means the real capture runs.
std::function<void(int)> gGrabForTest;

// Reports a nonzero status as a step error and returns whether the call succeeded. It does not
// stop the run; callers that need to fail combine the result themselves.
bool Check(int status, const char* text) {
  if (status != 0) ProgTbx_ReportStepError(text);
  return status == 0;
}

bool Copy(ImageBuffer* destination, ImageBuffer* source) {
  return Check(NXR_CopyImage(destination, source), "Error copying image data.");
}

// The test's ROI with its sides in order (a reset step keeps top and bottom
// the other way round).
ROI TestRoi(const StepCaptureSettings& c, int t) {
  // With top 10 and bottom 90 the result has top 90 and bottom 10, since the larger row is the top
  // here.
  const auto i = static_cast<size_t>(t);
  return {std::min(c.smartCaptureRegionLeft[i], c.smartCaptureRegionRight[i]),
          std::max(c.smartCaptureRegionTop[i], c.smartCaptureRegionBottom[i]),
          std::max(c.smartCaptureRegionLeft[i], c.smartCaptureRegionRight[i]),
          std::min(c.smartCaptureRegionTop[i], c.smartCaptureRegionBottom[i])};
}

NXR_POINT_2Di LineStart(const StepCaptureSettings& c, int t) {
  return {c.smartCaptureLineStartX[static_cast<size_t>(t)], c.smartCaptureLineStartY[static_cast<size_t>(t)]};
}
NXR_POINT_2Di LineEnd(const StepCaptureSettings& c, int t) {
  return {c.smartCaptureLineEndX[static_cast<size_t>(t)], c.smartCaptureLineEndY[static_cast<size_t>(t)]};
}

// The current image refreshed from the program image before the first
// drawing of an attempt.
void Refresh(ImageBuffer* image, ImageBuffer* shown, bool& fresh) {
  // The flag is shared by all the drawing of one attempt. A second copy would wipe the marks drawn
  // by earlier tests.
  if (fresh) return;
  Copy(shown, image);
  fresh = true;
}

void DrawRoi(ImageBuffer* image, ImageBuffer* shown, const ROI& roi, bool& fresh) {
  // The draw call takes the refresh as an argument, so no copy is made here; the flag is set so
  // that later drawing keeps this ROI.
  const int refresh = fresh ? 0 : 1;
  fresh = true;
  Check(NXR_ColorAnalysisSetROI(image, &roi), "Error setting the Color Verification Region Of Interest.");
  Check(NXR_ColorAnalysisDrawROIIndirect(image, shown, refresh), "Error drawing the Color Verification Region Of Interest.");
}

void DrawLine(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c, int t, bool& fresh) {
  Refresh(image, shown, fresh);
  NXR_DrawLineArrow(shown, LineEnd(c, t), LineStart(c, t));
}

// A failed library call fails its test: a value the library did not
// compute accepts nothing.
bool ColourTest(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c, int t, bool& fresh) {
  const auto i = static_cast<size_t>(t);
  const ROI roi = TestRoi(c, t);
  bool ok = Check(NXR_ColorAnalysisSetGrayscaleVar(image, c.smartCaptureRegionChannel[i]),
                  "Error setting the Color Verification channel.");
  // The call stands left of && ok on purpose: it runs even after an earlier failure, so each
  // failing call is reported, and one failure still fails the test.
  ok = Check(NXR_ColorAnalysisSetROI(image, &roi), "Error setting the Color Verification Region Of Interest.") && ok;
  if (shown) {
    // Drawing is left out of ok: a ROI that cannot be drawn is reported but does not fail the
    // test.
    Check(NXR_ColorAnalysisDrawROIIndirect(image, shown, fresh ? 0 : 1),
          "Error drawing the Color Verification Region Of Interest.");
    fresh = true;
  }
  ok = Check(NXR_ColorAnalysis(image), "Error carrying out Color Verification calculations.") && ok;
  struct Judged {
    int on, low, high;
    float (*get)(ImageBuffer*, int*);
    const char* failure;
  };
  // Built after the analysis has run, as the getters read its results from the image.
  const Judged values[3] = {
      {c.regionAverageTestEnabled[i], c.averageLowLimit[i], c.averageHighLimit[i], NXR_ColorAnalysisGetAverage,
       "Error getting Color Verification average value."},
      {c.regionMinimumTestEnabled[i], c.minimumLowLimit[i], c.minimumHighLimit[i], NXR_ColorAnalysisGetMin,
       "Error getting Color Verification minimum value."},
      {c.regionMaximumTestEnabled[i], c.maximumLowLimit[i], c.maximumHighLimit[i], NXR_ColorAnalysisGetMax,
       "Error getting Color Verification maximum value."}};
  for (const Judged& v : values) {
    // Stops at the first value out of limits or failed read, so later getters are not called. With
    // no value switched on, the test passes if the calls above succeeded.
    if (!ok) return false;
    if (!v.on) continue;
    int status = 0;
    const float value = v.get(image, &status);
    // Both limits are inclusive: with 100 to 150 a value of 150 passes and 150.5 fails.
    ok = Check(status, v.failure) && static_cast<float>(v.low) <= value && value <= static_cast<float>(v.high);
  }
  return ok;
}

bool FocusTest(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c, int t, bool& fresh) {
  const auto i = static_cast<size_t>(t);
  const ROI roi = TestRoi(c, t);
  // Channel, metric and ROI must be set before the metric is computed below; as in ColourTest,
  // each call runs whatever the one before returned.
  bool ok = Check(NXR_AutoFocusSetParams(image, AutoFocusParams{0, c.smartCaptureFocusMetric[i]}),
                  "Error setting AutoFocus parameters.");
  ok = Check(NXR_AutoFocusSetGrayscaleVar(image, c.smartCaptureRegionChannel[i]),
             "Error setting the AutoFocus grayscale variable.") && ok;
  ok = Check(NXR_AutoFocusSetROI(image, &roi), "Error setting the AutoFocus ROI.") && ok;
  if (shown) {
    Check(NXR_AutoFocusDrawROIIndirect(image, shown, fresh ? 0 : 1), "Error drawing the AutoFocus Region Of Interest.");
    fresh = true;
  }
  int status = 0;
  const float metric = NXR_AutoFocusComputeMetric(image, &status);
  ok = Check(status, "Error computing focus metric.") && ok;
  // Acceptance 0 wants a metric of at least the threshold; other values want at most the
  // threshold.
  const float threshold = c.smartCaptureFocusThreshold[i];
  // Equality passes either way.
  return ok && (c.smartCaptureFocusAcceptance[i] == 0 ? metric >= threshold : metric <= threshold);
}

// Passes once the edge has moved back towards the line's start by the minimum recess from its
// furthest point. On a line from (0,0) to (300,400), 500 long, with furthest 0.60 and a minimum of
// 40, position 0.55 is 25 back and fails, while 0.50 is 50 back and passes. The caller keeps
// furthest between attempts.
bool RecedingEdgeTest(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c, int t, float& furthest,
                      bool& fresh) {
  const auto i = static_cast<size_t>(t);
  const NXR_POINT_2Di a = LineStart(c, t), b = LineEnd(c, t);
  float position = 0.0f;
  int status = 0;
  // No edge found is position 0: the edge stands at the segment's start.
  const NXR_POINT_2Df edge = NXR_MeasurementGetEdgePointAlongLineSegment(
      image, {static_cast<float>(a.x), static_cast<float>(a.y)}, {static_cast<float>(b.x), static_cast<float>(b.y)},
      c.smartCaptureEdgePolarity[i], c.smartCaptureMinimumEdgeMagnitude[i], 1, &position, 1, 0.0f, &status);
  if (shown) {
    DrawLine(image, shown, c, t, fresh);
    NXR_DrawPlusMarker(shown, edge);
  }
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // The position is a fraction of the line, so the difference times the length gives the distance
  // in pixels. The strict comparison keeps an edge that has not moved from passing when the
  // minimum recess is 0.
  if (furthest > position &&
      length * (static_cast<double>(furthest) - position) >= static_cast<double>(c.smartCaptureMinimumRecess[i]))
    return true;
  // Only a move forward changes furthest. A small retreat leaves it, so slow steps back add up
  // over the attempts: 0.60, 0.55, then 0.51 is judged as 45 back, not 20.
  if (position >= furthest) furthest = position;
  return false;
}

bool HasRecedingEdgeTest(const StepCaptureSettings& c) {
  const int count = SmartCapture_TestCount(c);
  for (int t = 0; t < count; ++t)
    if (c.smartCaptureTestType[static_cast<size_t>(t)] == kSmartRecedingEdgeTest) return true;
  return false;
}

// Also ends the attempts on an abort request that has not yet changed the run state.
bool StillRunning() { return ProgTbx_GetRunState() == kRunRunning && !ProgTbx_IsAbortRequested(); }

void Grab(int index) {
  if (gGrabForTest) return gGrabForTest(index);
  // A failed grab has reported its step error; the tests see the program
  // image as it is.
  ProgTbxStep_CaptureAndStoreImage(0, 0, index);
}

}  // namespace

int SmartCapture_TestCount(const StepCaptureSettings& c) {
  // A stored count of 0 still runs one test, and a count too large is cut to the size of the
  // per-test arrays.
  return std::clamp(c.numberSmartCaptureRegions, 1, kSmartCaptureMaxTests);
}

// Runs the tests in order and stops at the first that fails, so an edge test behind it is not
// measured in that attempt and its furthest stays. A null shown turns off all drawing. False can
// also mean that carryOn ended the run; the caller has to ask the run state to tell the two apart.
bool SmartCapture_RunTests(ImageBuffer* image, ImageBuffer* shown, const StepCaptureSettings& c,
                           std::array<float, kSmartCaptureMaxTests>& furthest, const std::function<bool()>& carryOn) {
  const int count = SmartCapture_TestCount(c);
  // Starts false for each call, so an attempt's first drawing replaces the marks of the attempt
  // before.
  bool fresh = false;
  for (int t = 0; t < count; ++t) {
    if (!carryOn()) return false;
    bool passed = false;
    switch (c.smartCaptureTestType[static_cast<size_t>(t)]) {
      case kSmartFocusTest: passed = FocusTest(image, shown, c, t, fresh); break;
      case kSmartRecedingEdgeTest:
        passed = RecedingEdgeTest(image, shown, c, t, furthest[static_cast<size_t>(t)], fresh);
        break;
      // Any type other than focus or receding edge is judged as a colour test.
      default: passed = ColourTest(image, shown, c, t, fresh); break;
    }
    if (passed) continue;
    // The tests not reached are shown where they stand.
    for (int rest = t + 1; shown && rest < count; ++rest) {
      if (c.smartCaptureTestType[static_cast<size_t>(rest)] == kSmartRecedingEdgeTest)
        DrawLine(image, shown, c, rest, fresh);
      else
        DrawRoi(image, shown, TestRoi(c, rest), fresh);
    }
    return false;
  }
  return true;
}

// Grabs and tests until an attempt is accepted or the run stops; there is no limit on the
// attempts. An index outside the step table does nothing and returns 1, so the program goes on.
int ProgTbxStep_ExecuteSmartCapture(int index) {
  if (index < 0 || index >= kMaxSteps) return 1;
  const StepCaptureSettings& c = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.capture;
  const bool draw = c.refreshDisplay == 1, receding = HasRecedingEdgeTest(c), interlace = c.interlaceCorrection == 1;
  // Every execution measures its edges afresh.
  std::array<float, kSmartCaptureMaxTests> furthest{};
  auto carryOn = [] {
    plat::Msg msg;
    // Looks at the queue without removing anything, so queued input stays for the normal message
    // loop, while messages sent from other threads are delivered during the call.
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    ProgTbx_CheckWatchdogSignal();
    return StillRunning();
  };
  for (bool first = true;; first = false) {
    Grab(index);
    // The grab may have made the program image, and with it the working
    // images, anew.
    ImageBuffer* image = ProgTbx_ProgramImage();
    // Must come before the interlace correction, which changes the program image in place; this
    // copy is the only one left of the grab as it came.
    if (receding || interlace) Copy(gWorkingA, image);
    if (interlace)
      Check(NXR_InterlaceOffsetCorrectionByLineDuplication(image), "Error carrying out interlace offset correction.");
    // The tests judge the corrected image, but draw on the current image, so their marks do not
    // get into the program image.
    const bool passed = SmartCapture_RunTests(image, draw ? App_CurrentImage() : nullptr, c, furthest, carryOn);
    if (draw) Display_RefreshImage();
    bool accepted = passed;
    if (receding) {
      Copy(gWorkingB, gWorkingA);
      // The first grab only shows where the edges stand.
      accepted = passed && !first;
    }
    // The run state is asked again because a stopped run also makes the tests return false, and
    // would otherwise grab once more.
    if (accepted || !StillRunning()) break;
  }
  // Fetched again, as the pointer inside the loop ended with its last pass.
  ImageBuffer* image = ProgTbx_ProgramImage();
  if (receding) {
    // The copy was taken before the interlace correction, so this also undoes that correction, and
    // the second copy removes the drawn marks.
    Copy(image, gWorkingB);
    Copy(App_CurrentImage(), image);
  } else {
    // The correction served only the tests; the program goes on with the grab as it came.
    if (interlace) Copy(image, gWorkingA);
    // The drawn ROIs leave the shown image.
    if (draw) Copy(App_CurrentImage(), image);
  }
  // Comes after the copies above, which would overwrite the overlays.
  if (c.addOverlay == 1) {
    ProgTbxStep_DrawCaptureOverlays(image, index);
    Copy(App_CurrentImage(), image);
  }
  if (c.displayResult == 1) {
    Display_LayoutImageView(0, 0);
    Display_RefreshImage();
  }
  // 0 tells the run that it was stopped during the attempts. A step that ends with the run still
  // going returns 1.
  return ProgTbx_GetRunState() == kRunRunning ? 1 : 0;
}

// Frees the old pair first, so it can be called again whenever the program image is made anew.
// Returns 0, or the first failure.
int ProgTbxStep_CreateSmartCaptureBuffers() {
  ProgTbxStep_DestroySmartCaptureBuffers();
  ImageBuffer* current = App_CurrentImage();
  int first = 0;
  // The second buffer is tried even if the first failed.
  for (ImageBuffer** working : {&gWorkingA, &gWorkingB}) {
    int st = 0;
    *working = NXR_CreateCompatibleImageBuffer(current, &st);
    // The copy's status replaces the creation's, so a failed copy is reported as well.
    if (st == 0 && *working != nullptr) st = NXR_CopyImage(*working, current);
    // Only the first failure is kept: if A comes back null with status 0, first becomes 5 and
    // stays 5 whatever happens to B.
    if (first == 0) first = st != 0 ? st : (*working == nullptr ? 5 : 0);
  }
  return first;
}

// Sets each pointer to null once freed, so a second call, such as the one at the start of the
// create hook, finds nothing to free.
void ProgTbxStep_DestroySmartCaptureBuffers() {
  for (ImageBuffer** working : {&gWorkingA, &gWorkingB}) {
    if (*working != nullptr) NXR_DestroyImageBuffer(*working);
    *working = nullptr;
  }
}

// Passing an empty function brings the real capture back.
void ProgTbxStep_SetSmartCaptureGrabForTest(std::function<void(int index)> grab) { gGrabForTest = std::move(grab); }

}  // namespace app
