#include "imagesteps/kinds.h"

#include "apf/program_hooks.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "imagesteps/align.h"
#include "imagesteps/barcodes.h"
#include "imagesteps/capture.h"
#include "runtime/camera_grab.h"
#include "imagesteps/color.h"
#include "imagesteps/counting_dialog.h"
#include "imagesteps/image_overlay_step.h"
#include "imagesteps/invariant.h"
#include "imagesteps/manipulation.h"
#include "imagesteps/ocr.h"
#include "imagesteps/pattern_matching.h"
#include "imagesteps/run_hooks.h"
#include "imagesteps/smart_capture.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/thresholding.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"
#include "runtime/output_triggers.h"
#include "runtime/dispatch.h"
#include "runtime/step_record.h"

namespace app {
namespace {

StepKindEntry Kind(ProgTbxStepExecutor execute, ProgTbxSettingsLauncher settings,
                   ProgTbxStepMouseHook mouseHook = nullptr) {
  StepKindEntry e;
  e.execute = std::move(execute);
  e.settings = settings;
  e.mouseHook = mouseHook;
  return e;
}

// The OCR character libraries a run needs; a failure keeps the run from
// starting.
int PrepareOcrLibraries() {
  if (ProgTbxStep_CollectOcrLibraries() != 1) {
    ProgTbx_RefuseStart("Memory Allocation Error.");
    return 1;
  }
  if (ProgTbxStep_LoadOcrLibraries() != 1) {
    // The step error has named the library.
    ProgTbx_RefuseStart("Error loading OCR character library file");
    ProgTbxStep_FreeOcrLibraryList();
    return 1;
  }
  return 0;
}

void CloseManualAssist() {
  if (ProgTbxStep_IsManualAssistWindowOpen()) ProgTbxStep_DestroyManualAssistWindow();
}

// The step that captured the running program's image, as the CAD auto
// pass/fail's overall result fires its outputs.
int CaptureStepForPassFail(ApfCaptureStep* out) {
  const int index = ProgTbxStep_GetCaptureStepNumber();
  const ProgTbxProgram& p = ProgTbx_Program();
  if (index < 0 || index >= p.stepCount || index >= kMaxSteps) return 0;
  const ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(index)];
  out->index = index;
  out->kind = step.kind;
  if (step.kind == kStepImageCapture) {
    const OutputTriggerSettings outputs = ProgTbxStep_CaptureOutputs(step);
    out->sendToDataGroup = outputs.sendToDataGroup;
    out->dataGroup = outputs.dataGroup;
    out->whichResults = outputs.whichResults;
    out->outputs = outputs;
  }
  return 1;
}

}  // namespace

void ImageSteps_RegisterKinds() {
  // A failed capture has reported its step error, which stops or jumps as
  // the program's error settings say; a cancelled one has ended the program.
  StepKindEntry capture = Kind(
      [](int index, int*) {
        ProgTbxStep_ExecuteCapture(index);
        return 1;
      },
      ProgTbxStep_ShowCaptureSettings, ProgTbxStep_SmartCaptureMouseHook);
  capture.run.createWithProgramImage = ProgTbxStep_CreateSmartCaptureBuffers;
  capture.run.destroyWithProgramImage = ProgTbxStep_DestroySmartCaptureBuffers;
  capture.run.reset = [] {
    ProgTbxStep_ResetFileSequenceCounters();
    ProgTbxStep_ResetAviCaptureState();
  };
  capture.run.finish = ProgTbxStep_CloseAviFiles;
  capture.run.stop = ProgTbxStep_EndCaptureQuestions;
  ProgTbx_RegisterStepKind(kStepImageCapture, std::move(capture));
  APF_SetCaptureStepHooks({&CaptureStepForPassFail});
  ProgTbxStep_RegisterSmartCapture();

  ProgTbx_RegisterStepKind(kStepAlign, Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteAlignment>,
                                            ProgTbxStep_ShowAlignmentSettings, ProgTbxStep_AlignmentMouseHook));
  ProgTbxStep_RegisterAlignmentPreview();

  StepKindEntry processing =
      Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageProcessing>, ProgTbxStep_ShowImageProcessingSettings);
  processing.run.load = ProgTbxStep_LoadReferenceImages;
  processing.run.finish = ProgTbxStep_FreeReferenceImages;
  ProgTbx_RegisterStepKind(kStepImageProcessing, std::move(processing));

  StepKindEntry ocr = Kind([](int index, int*) { return ProgTbxStep_ExecuteOcr(index); }, ProgTbxStep_ShowOcrSettings,
                           ProgTbxStep_OcrMouseHook);
  ocr.run.prepare = PrepareOcrLibraries;
  ocr.run.finish = [] {
    ProgTbxStep_SaveOcrLibraries();
    ProgTbxStep_FreeOcrLibraryList();
  };
  ocr.run.stop = ProgTbxStep_EndOcrQuestions;
  ProgTbx_RegisterStepKind(kStepOcr, std::move(ocr));
  ProgTbxStep_RegisterOcrPreview();

  // The Manual Assist window serves every pattern-matching kind; it
  // registers with Feature-Based Pattern Matching.
  StepKindEntry fb = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteFbPatternMatching>,
                          ProgTbxStep_ShowFbPatternMatchingSettings, ProgTbxStep_FbPatternMatchingMouseHook);
  fb.run.load = ProgTbxStep_LoadFbPatterns;
  fb.run.finish = ProgTbxStep_UnloadFbPatterns;
  fb.run.pause = [](int) { CloseManualAssist(); };
  fb.run.stop = CloseManualAssist;
  ProgTbx_RegisterStepKind(kStepFbPatternMatching, std::move(fb));

  StepKindEntry ngc = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteNgcPatternMatching>,
                           ProgTbxStep_ShowNgcPatternMatchingSettings, ProgTbxStep_NgcPatternMatchingMouseHook);
  ngc.run.load = ProgTbxStep_LoadNgcPatterns;
  ngc.run.finish = ProgTbxStep_UnloadNgcPatterns;
  ProgTbx_RegisterStepKind(kStepNgcPatternMatching, std::move(ngc));
  ProgTbxStep_RegisterPatternMatchingPreviews();

  ProgTbx_RegisterStepKind(kStepColorVerification,
                           Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteColorVerification>,
                                ProgTbxStep_ShowColorVerificationSettings, ProgTbxStep_ColorVerificationMouseHook));
  ProgTbxStep_RegisterColorVerificationPreview();
  ProgTbx_RegisterStepKind(kStepImageManipulation,
                           Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageManipulation>,
                                ProgTbxStep_ShowImageManipulationSettings, ProgTbxStep_ImageManipulationMouseHook));
  ProgTbxStep_RegisterImageManipulationPreview();

  StepKindEntry counting =
      Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteCountingAndSizing>, ProgTbxStep_ShowCountingAndSizingSettings,
           ProgTbxStep_CountingAndSizingMouseHook);
  counting.run.reset = ProgTbxStep_ResetSaveAllObjectsCounter;
  ProgTbx_RegisterStepKind(kStepCountingAndSizing, std::move(counting));
  ProgTbxStep_RegisterCountingAndSizingPreview();

  StepKindEntry fastFb =
      Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteFastFbPatternMatching>,
           ProgTbxStep_ShowFastFbPatternMatchingSettings, ProgTbxStep_FastFbPatternMatchingMouseHook);
  fastFb.run.load = ProgTbxStep_LoadFastFbPatterns;
  fastFb.run.finish = ProgTbxStep_UnloadFastFbPatterns;
  ProgTbx_RegisterStepKind(kStepFastFbPatternMatching, std::move(fastFb));

  ProgTbx_RegisterStepKind(kStepBarcode1D, Kind(&ProgTbx_PlainExecutor<ProgTbxStep_Execute1DBarcode>,
                                                ProgTbxStep_Show1DBarcodeSettings, ProgTbxStep_1DBarcodeMouseHook));
  ProgTbx_RegisterStepKind(kStepBarcode2D, Kind(&ProgTbx_PlainExecutor<ProgTbxStep_Execute2DBarcode>,
                                                ProgTbxStep_Show2DBarcodeSettings, ProgTbxStep_2DBarcodeMouseHook));
  ProgTbxStep_RegisterBarcodePreviews();
  ProgTbx_RegisterStepKind(kStepImageThresholding,
                           Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageThresholding>,
                                ProgTbxStep_ShowImageThresholdingSettings, ProgTbxStep_ImageThresholdingMouseHook));
  ProgTbxStep_RegisterImageThresholdingPreview();
  // The step's 0 after an error changes nothing: the report has stopped
  // the program or armed its jump.
  ProgTbx_RegisterStepKind(kStepImageOverlay, Kind(
                                                  [](int index, int*) {
                                                    ProgTbxStep_ExecuteImageOverlay(index);
                                                    return 1;
                                                  },
                                                  ProgTbxStep_ShowImageOverlaySettings));
  ProgTbxStep_RegisterImageOverlay();
  ProgTbx_RegisterStepKind(kStepInvariantPatternMatching,
                           Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteInvariantPatternMatching>,
                                ProgTbxStep_ShowInvariantPatternMatchingSettings,
                                ProgTbxStep_InvariantPatternMatchingMouseHook));
  ProgTbxStep_RegisterInvariantPatternMatchingPreview();
}

}  // namespace app
