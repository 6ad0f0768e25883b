// Drawing the control sections' results into the image and the overall
// PASS/FAIL: each section in its PASS or FAIL pen with its deviation,
// search range and edge; the overall verdict of the sections, the entities
// and the tooth check in the chosen corner, carried across the buffers of a
// series, and sent to a data group and the running step's outputs on the
// drawings whose result output is due.
#include <algorithm>
#include <array>
#include <atomic>
#include <string>

#include "apf/apf.h"
#include "apf/program_hooks.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "common/session.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "measure/measure.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr int kNoImage = 70, kNoSections = 71;
constexpr int kImageCaptureKind = 1, kImageOverlayKind = 36;

// 1 until a buffer of the current series fails.
std::atomic<int> gSeriesResult{1};

NXR_POINT_2Di Whole(NXR_POINT_2Df p) { return NXR_POINT_2Di{static_cast<int>(p.x), static_cast<int>(p.y)}; }

// The point the section's number and deviation stand at: the end on its
// text side, of the search range when that is shown.
NXR_POINT_2Di Anchor(const APFSettings& settings, const ControlSectionSet& s, int i) {
  const std::array<NXR_POINT_2Df, 5>& P = s.imagePoints[i];
  if (s.deviationOnPositiveSide[i] == 1)
    return Whole(settings.displaySearchRange == 1 ? P[kSectionPositiveSearchEnd] : P[kSectionPositiveEnd]);
  return Whole(settings.displaySearchRange == 1 ? P[kSectionNegativeSearchEnd] : P[kSectionNegativeEnd]);
}

// The verdict as a pass/fail value of the overall result's group, no program running.
void SendOverallVerdict(ImageBuffer* image, int group, int verdict) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
  const int added = DataPack_AddValue(DataPack_GetTable(), group - 1, 0, 0, 0, 1, 1, verdict, "", kAddEvery, image,
                                      MotionControl_GetAxisPositions(), PixelRoi{0, h, w, 0}, 1, kKindPassFail, "", "", 0);
  DataPack_ReportRefusedValue(App_MainWindow(), added, "overall result", group);
}

void OutputWithProgram(int verdict) {
  const ApfCaptureStepHooks capture = APF_GetCaptureStepHooks();
  ApfCaptureStep step;
  if (!capture.captureStep || capture.captureStep(&step) != 1) return;
  const ApfProgramHooks hooks = APF_GetProgramHooks();
  if (step.kind == kImageCaptureKind) {
    if (step.sendToDataGroup == 1 && hooks.sendVerdict)
      hooks.sendVerdict(step.index, step.dataGroup, verdict, step.whichResults);
    if (hooks.fireOutputs) hooks.fireOutputs(verdict, step.outputs);
  } else if (step.kind == kImageOverlayKind) {
    const ApfOverlayStepHooks overlay = APF_GetOverlayStepHooks();
    if (overlay.overlayStepResult) overlay.overlayStepResult(step.index, verdict);
  }
}

}  // namespace

NXR_POINT_2Di APF_OverallResultPosition(int corner, int W, int H, int w, int h) {
  switch (corner) {
    case 0: return {w / 2, H - h - 1};
    case 2: return {w / 2, 0};
    case 3: return {W - w / 2 - 1, 0};
    default: return {W - w / 2 - 1, H - h - 1};  // 1, and any corner the settings do not know
  }
}

int APF_DrawControlSections(ImageBuffer* image, const CadDrawing*, ControlSectionSet* sections) {
  if (!image) return kNoImage;
  if (!sections) return kNoSections;
  const APFSettings settings = APF_GetSettings();
  if (settings.enabled != 1 || settings.hideAllSections == 1) return 0;
  const ControlSectionSet& s = *sections;

  const int width = LiveImageOverlay_GetSettings().lineWidth;
  LineParameters passPen = settings.passPen, failPen = settings.failPen;
  passPen.width = failPen.width = width;
  const bool sectionSetup = APF_IsControlSectionSetupActive() == 1;
  const bool entitySetup = APF_IsEntitySetupActive() == 1;
  const bool closing = sectionSetup && APF_IsSetupClosing() == 1;
  const int current = sectionSetup ? APF_GetSetupCurrentSection() : -1;
  const bool addPending = sectionSetup && APF_IsAddSectionWaitingForFirstPoint() == 1;
  int picked = -1, underMouse = 0;
  const bool pick = sectionSetup && APF_GetControlSectionPick(&picked, &underMouse) == 1;

  const int n = std::min<int>(s.count, static_cast<int>(s.imagePoints.size()));
  for (int i = 0; i < n; ++i) {
    const std::array<NXR_POINT_2Df, 5>& P = s.imagePoints[i];
    const bool passed = s.passed[i] == 1;
    // The pick mode marks the section it reports and, with none under the
    // mouse, colours the numbers the same way.
    const bool marked = pick ? i == picked : passed;
    DrawingFont font = settings.numberFont;
    font.textColor = (pick && !underMouse ? marked : passed) ? passPen.color : failPen.color;
    font.textAlignment = s.labelAlign[i];
    NXR_DrawingSetFont(image, &font);
    const NXR_POINT_2Di anchor = Anchor(settings, s, i);

    if (settings.displayDeviation == 1 && s.measured[i] == 1 &&
        (s.endsInside[i] == 2 || (s.endsInside[i] == 1 && passed)) && !sectionSetup && !entitySetup)
      NXR_DrawText(image, anchor, s.resultText[i].data());
    if (addPending && i == current) {
      NXR_DrawingSetLineParameters(image, &passPen);
      NXR_DrawPlusMarker(image, P[kSectionLocation]);
      continue;
    }
    if (settings.displayDeviation == 1 && settings.displaySearchRange == 1) {
      LineParameters search = settings.searchLinePen;
      NXR_DrawingSetLineParameters(image, &search);
      NXR_DrawLine(image, P[kSectionPositiveEnd], P[kSectionPositiveSearchEnd]);
      NXR_DrawLine(image, P[kSectionNegativeEnd], P[kSectionNegativeSearchEnd]);
    }
    NXR_DrawingSetLineParameters(image, passed ? &passPen : &failPen);
    if (!sectionSetup || closing) NXR_DrawLine(image, P[kSectionPositiveEnd], P[kSectionNegativeEnd]);
    if (sectionSetup) {
      if (pick) NXR_DrawingSetLineParameters(image, marked ? &passPen : &failPen);
      NXR_DrawLineArrowF(image, P[kSectionNegativeEnd], P[kSectionPositiveEnd]);
      NXR_DrawText(image, anchor, plat::FormatC("%d", i + 1).c_str());
    }
    if (settings.displayEdges == 1 && s.edgeFound[i] == 1) NXR_DrawPlusMarker(image, s.edgePoint[i]);
  }
  return 0;
}

int APF_ShowOverallResult(ImageBuffer* image, const CadDrawing*, ControlSectionSet* sections) {
  if (!image) return kNoImage;
  if (!sections) return kNoSections;
  const APFSettings settings = APF_GetSettings();
  if (settings.enabled != 1) return 0;
  if (APF_IsMultiBufferRun() == 0 || APF_IsFirstBufferOrSingle() == 1) gSeriesResult.store(1);
  int verdict = gSeriesResult.load();
  if (settings.displayOverallResult != 1 || APF_IsControlSectionSetupActive() == 1 ||
      APF_IsEntitySetupActive() == 1)
    return 0;

  int entityPassed = 0, toothPassed = 0;
  const bool entityValid = APF_GetEntityResult(&entityPassed) == 1;
  const bool toothValid = APF_GetToothCheckerResult(&toothPassed) == 1;
  const ControlSectionSet& s = *sections;
  if (s.anyCounted == 0 && !entityValid && !toothValid) return 0;

  int status = 0;
  const NXR_POINT_2Di at =
      APF_OverallResultPosition(settings.overallResultCorner, NXR_GetImageWidth(image, &status),
                                NXR_GetImageHeight(image, &status), settings.passTextWidth, settings.passTextHeight);
  const bool failed = (s.anyCounted == 1 && s.allPassed == 0) || (entityValid && entityPassed != 1) ||
                      (toothValid && toothPassed != 1);
  if (failed) {
    gSeriesResult.store(0);
    verdict = 0;
  }
  NXR_DrawingSetFont(image, verdict == 1 ? &settings.passTextFont : &settings.failTextFont);
  NXR_DrawText(image, at, verdict == 1 ? "PASS" : "FAIL");

  if (DXFOverlay_IsResultOutputDue() != 1) return 0;
  if (Session_RunState() == kRunRunning) {
    OutputWithProgram(verdict);
  } else if (settings.outputOverallResult == 1) {
    SendOverallVerdict(image, settings.overallResultDataGroup, verdict);
    APF_OutputToothCheckerPoints();
    Measure_CountFinishedMeasurement();
    Measure_ReleasePauseWhenCountReached();
  }
  return 0;
}

}  // namespace app
