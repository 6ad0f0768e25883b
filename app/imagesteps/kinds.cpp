/*
 * Builds the table row of each image step kind and hands it to the Program Toolbox, which then
 * reaches the steps through the stored callbacks. Every row starts in Kind, gets its run hooks,
 * needs and flags, and is then moved into ProgTbx_RegisterStepKind, so it must be complete before
 * that call. What a row leaves out is stated by a flag in its none field, so adding a hook, a
 * preview or a needs function also means dropping the matching flag. The small functions ahead of
 * the registration are such callbacks: they mark what a run needs, prepare OCR, close the Manual
 * Assist window and describe the capture step to the pass/fail code.
 */
#include "imagesteps/kinds.h"

#include <vector>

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

// A kind's row. No image kind keeps facts apart from the record's own or
// runs its step again after a pause, and all but Circle Locator are
// offered everywhere; the caller fills or states the rest.
StepKindEntry Kind(const char* listingName, ProgTbxStepExecutor execute, ProgTbxSettingsLauncher settings,
                   ProgTbxStepMouseHook mouseHook, std::vector<StepPreview> previews) {
  StepKindEntry e;
  e.listingName = listingName;
  // The executor and the previews come in by value and are moved, so the row owns them and nothing
  // of the caller's has to outlive the call.
  e.execute = std::move(execute);
  e.settings = settings;
  e.mouseHook = mouseHook;
  e.previews = std::move(previews);
  e.resume = StepResume::kNextStep;
  // These two flags are the common base. Callers add theirs with |=, because a plain assignment
  // would drop both.
  e.none = kKindNoFacts | kKindAlwaysOffered;
  return e;
}

// What the kinds without a condition of their own need of a run.
template <int ProgTbxNeededStructures::*Need>
void Needs(const ProgTbxStepFacts&, ProgTbxNeededStructures& n) {
  // Need is a pointer to a member fixed at compile time, so each instantiation is an ordinary
  // function that sets one field. It ignores the facts and only ever sets the field, so calling it
  // for several steps on the same structure adds up their needs and never clears another step's.
  n.*Need = 1;
}

// The needs of a capture step depend on its source, so it cannot use the Needs template. Source 0
// marks only that the program has capture steps; source 2 would add the camera; source 4 passes
// both tests and so adds the camera as well as colour analysis, smart capture and auto focus.
void CaptureNeeds(const ProgTbxStepFacts& f, ProgTbxNeededStructures& n) {
  n.hasCaptureSteps = 1;
  if (f.captureSource != 0) n.needCamera = 1;
  if (f.captureSource == 4) n.needColorAnalysis = n.needSmartCapture = n.needAutoFocus = 1;
}

// The OCR character libraries a run needs; a failure keeps the run from
// starting.
int PrepareOcrLibraries() {
  // Success is 1 for the two library calls but 0 for this function, so the results must not be
  // passed straight through.
  if (ProgTbxStep_CollectOcrLibraries() != 1) {
    ProgTbx_RefuseStart("Memory Allocation Error.");
    return 1;
  }
  if (ProgTbxStep_LoadOcrLibraries() != 1) {
    // The step error has named the library.
    ProgTbx_RefuseStart("Error loading OCR character library file");
    // The list was already collected when loading fails, so it is released here before the start
    // is refused.
    ProgTbxStep_FreeOcrLibraryList();
    return 1;
  }
  return 0;
}

// Serves as both the pause and the stop hook of Feature-Based Pattern Matching. The check makes a
// call without an open window do nothing, so a stop that follows a pause is harmless.
void CloseManualAssist() {
  if (ProgTbxStep_IsManualAssistWindowOpen()) ProgTbxStep_DestroyManualAssistWindow();
}

// The step that captured the running program's image, as the CAD auto
// pass/fail's overall result fires its outputs.
int CaptureStepForPassFail(ApfCaptureStep* out) {
  // The number is tested against the program's step count and against the size of the step table
  // before it is used as an index. With three steps, -1 and 3 both return 0 and leave out
  // untouched, so the caller must look at the result before reading it.
  const int index = ProgTbxStep_GetCaptureStepNumber();
  const ProgTbxProgram& p = ProgTbx_Program();
  if (index < 0 || index >= p.stepCount || index >= kMaxSteps) return 0;
  const ProgTbxStepRecord& step = p.steps[static_cast<std::size_t>(index)];
  out->index = index;
  out->kind = step.kind;
  // Only an Image Capture step has output settings to hand over. For another kind the index and
  // kind are filled, the function still returns 1, and the output fields keep what the caller put
  // there.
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
      "Image Capture",
      [](int index, int*) {
        // The executor's result is not looked at; the row reports 1 in every case.
        ProgTbxStep_ExecuteCapture(index);
        return 1;
      },
      ProgTbxStep_ShowCaptureSettings, ProgTbxStep_SmartCaptureMouseHook, {ProgTbxStep_SmartCapturePreview()});
  // The two smart capture buffer hooks belong together: what the first creates, the second
  // destroys.
  capture.run.createWithProgramImage = ProgTbxStep_CreateSmartCaptureBuffers;
  capture.run.destroyWithProgramImage = ProgTbxStep_DestroySmartCaptureBuffers;
  // The reset hook is a single callable, so the lambda joins the file sequence and AVI resets.
  capture.run.reset = [] {
    ProgTbxStep_ResetFileSequenceCounters();
    ProgTbxStep_ResetAviCaptureState();
  };
  capture.run.finish = ProgTbxStep_CloseAviFiles;
  capture.run.stop = ProgTbxStep_EndCaptureQuestions;
  capture.needs = CaptureNeeds;
  ProgTbx_RegisterStepKind(kStepImageCapture, std::move(capture));
  // The pass/fail code gets its capture step through this pointer to a function local to this
  // file.
  APF_SetCaptureStepHooks({&CaptureStepForPassFail});
  ProgTbxStep_RegisterSmartCapture();

  StepKindEntry align = Kind("Align", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteAlignment>,
                             ProgTbxStep_ShowAlignmentSettings, ProgTbxStep_AlignmentMouseHook,
                             {ProgTbxStep_AlignmentPreview()});
  // The template argument names the one field this kind sets; the address is resolved when
  // compiling, so a misspelt field does not build.
  align.needs = Needs<&ProgTbxNeededStructures::needAlignment>;
  align.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepAlign, std::move(align));

  StepKindEntry processing = Kind("Image Processing", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageProcessing>,
                                  ProgTbxStep_ShowImageProcessingSettings, nullptr, {});
  // Reference images are loaded by one hook and freed by the other, so a change to what is loaded
  // has to be matched in the freeing.
  processing.run.load = ProgTbxStep_LoadReferenceImages;
  processing.run.finish = ProgTbxStep_FreeReferenceImages;
  processing.none |= kKindNoMouseHook | kKindNoPreview | kKindNeedsNothing;
  ProgTbx_RegisterStepKind(kStepImageProcessing, std::move(processing));

  // Unlike Image Capture and Image Overlay, OCR passes its executor's own result on to the caller.
  // The second parameter is not used.
  StepKindEntry ocr = Kind("OCR", [](int index, int*) { return ProgTbxStep_ExecuteOcr(index); },
                           ProgTbxStep_ShowOcrSettings, ProgTbxStep_OcrMouseHook, {ProgTbxStep_OcrPreview()});
  ocr.run.prepare = PrepareOcrLibraries;
  // Saving comes first, while the library list still exists; freeing the list is the last thing
  // done with it.
  ocr.run.finish = [] {
    ProgTbxStep_SaveOcrLibraries();
    ProgTbxStep_FreeOcrLibraryList();
  };
  ocr.run.stop = ProgTbxStep_EndOcrQuestions;
  ocr.needs = Needs<&ProgTbxNeededStructures::needOcr>;
  ProgTbx_RegisterStepKind(kStepOcr, std::move(ocr));

  // The Manual Assist window serves every pattern-matching kind; it
  // registers with Feature-Based Pattern Matching.
  StepKindEntry fb = Kind("FB Pattern Matching", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteFbPatternMatching>,
                          ProgTbxStep_ShowFbPatternMatchingSettings, ProgTbxStep_FbPatternMatchingMouseHook,
                          {ProgTbxStep_FbPatternMatchingPreview()});
  fb.run.load = ProgTbxStep_LoadFbPatterns;
  fb.run.finish = ProgTbxStep_UnloadFbPatterns;
  // The pause hook is called with an int that closing the window has no use for, so a lambda drops
  // it; the stop hook takes no argument and can hold the function itself.
  fb.run.pause = [](int) { CloseManualAssist(); };
  fb.run.stop = CloseManualAssist;
  fb.needs = Needs<&ProgTbxNeededStructures::needFbPatternMatching>;
  ProgTbx_RegisterStepKind(kStepFbPatternMatching, std::move(fb));

  StepKindEntry ngc = Kind("NGC Pattern Matching", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteNgcPatternMatching>,
                           ProgTbxStep_ShowNgcPatternMatchingSettings, ProgTbxStep_NgcPatternMatchingMouseHook,
                           {ProgTbxStep_NgcPatternMatchingPreview()});
  ngc.run.load = ProgTbxStep_LoadNgcPatterns;
  ngc.run.finish = ProgTbxStep_UnloadNgcPatterns;
  // Each pattern-matching kind with patterns to load has its own need field and its own load and
  // unload pair, so a program using one does not ask for another's structures.
  ngc.needs = Needs<&ProgTbxNeededStructures::needNgcPatternMatching>;
  ProgTbx_RegisterStepKind(kStepNgcPatternMatching, std::move(ngc));

  StepKindEntry color = Kind("Color Verification", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteColorVerification>,
                             ProgTbxStep_ShowColorVerificationSettings, ProgTbxStep_ColorVerificationMouseHook,
                             {ProgTbxStep_ColorVerificationPreview()});
  // Sets the same field as a capture step with source 4, so either of them is enough to request
  // colour analysis.
  color.needs = Needs<&ProgTbxNeededStructures::needColorAnalysis>;
  color.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepColorVerification, std::move(color));

  StepKindEntry manipulation =
      Kind("Image Manipulation", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageManipulation>,
           ProgTbxStep_ShowImageManipulationSettings, ProgTbxStep_ImageManipulationMouseHook,
           {ProgTbxStep_ImageManipulationPreview()});
  // Flips, turns and text need no structures of their own, hence no needs function and the flag
  // that says so.
  manipulation.none |= kKindNoRunHooks | kKindNeedsNothing;
  ProgTbx_RegisterStepKind(kStepImageManipulation, std::move(manipulation));

  StepKindEntry counting = Kind("Counting & Sizing", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteCountingAndSizing>,
                                ProgTbxStep_ShowCountingAndSizingSettings, ProgTbxStep_CountingAndSizingMouseHook,
                                {ProgTbxStep_CountingAndSizingPreview()});
  // This one hook is why the row does not carry kKindNoRunHooks, although it loads and frees
  // nothing.
  counting.run.reset = ProgTbxStep_ResetSaveAllObjectsCounter;
  counting.needs = Needs<&ProgTbxNeededStructures::needBlobAnalysis>;
  ProgTbx_RegisterStepKind(kStepCountingAndSizing, std::move(counting));

  StepKindEntry fastFb =
      Kind("Fast FB Pattern Matching", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteFastFbPatternMatching>,
           ProgTbxStep_ShowFastFbPatternMatchingSettings, ProgTbxStep_FastFbPatternMatchingMouseHook,
           {ProgTbxStep_FastFbPatternMatchingPreview()});
  fastFb.run.load = ProgTbxStep_LoadFastFbPatterns;
  fastFb.run.finish = ProgTbxStep_UnloadFastFbPatterns;
  fastFb.needs = Needs<&ProgTbxNeededStructures::needFastFbPatternMatching>;
  ProgTbx_RegisterStepKind(kStepFastFbPatternMatching, std::move(fastFb));

  StepKindEntry barcode1d = Kind("1D Barcode", &ProgTbx_PlainExecutor<ProgTbxStep_Execute1DBarcode>,
                                 ProgTbxStep_Show1DBarcodeSettings, ProgTbxStep_1DBarcodeMouseHook,
                                 {ProgTbxStep_1DBarcodePreview()});
  // The 1D and 2D kinds mark separate fields, so a program that reads only one sort requests only
  // that one.
  barcode1d.needs = Needs<&ProgTbxNeededStructures::need1DBarcode>;
  barcode1d.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepBarcode1D, std::move(barcode1d));
  StepKindEntry barcode2d = Kind("2D Barcode", &ProgTbx_PlainExecutor<ProgTbxStep_Execute2DBarcode>,
                                 ProgTbxStep_Show2DBarcodeSettings, ProgTbxStep_2DBarcodeMouseHook,
                                 {ProgTbxStep_2DBarcodePreview()});
  barcode2d.needs = Needs<&ProgTbxNeededStructures::need2DBarcode>;
  barcode2d.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepBarcode2D, std::move(barcode2d));

  StepKindEntry thresholding =
      Kind("Image Thresholding", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteImageThresholding>,
           ProgTbxStep_ShowImageThresholdingSettings, ProgTbxStep_ImageThresholdingMouseHook,
           {ProgTbxStep_ImageThresholdingPreview()});
  // Thresholding, Counting & Sizing and Invariant-Based Pattern Matching all set this blob
  // analysis field; removing it from one kind leaves the others' request in place.
  thresholding.needs = Needs<&ProgTbxNeededStructures::needBlobAnalysis>;
  thresholding.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepImageThresholding, std::move(thresholding));

  // The step's 0 after an error changes nothing: the report has stopped
  // the program or armed its jump.
  StepKindEntry overlay = Kind(
      "Image Overlay",
      [](int index, int*) {
        ProgTbxStep_ExecuteImageOverlay(index);
        return 1;
      },
      ProgTbxStep_ShowImageOverlaySettings, nullptr, {});
  // The null mouse hook and the empty preview list passed to Kind are matched by two of these
  // flags; the other two cover the run hooks and needs that were never set.
  overlay.none |= kKindNoMouseHook | kKindNoPreview | kKindNoRunHooks | kKindNeedsNothing;
  ProgTbx_RegisterStepKind(kStepImageOverlay, std::move(overlay));
  ProgTbxStep_RegisterImageOverlay();

  StepKindEntry invariant =
      Kind("Invariant-Based Pattern Matching", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteInvariantPatternMatching>,
           ProgTbxStep_ShowInvariantPatternMatchingSettings, ProgTbxStep_InvariantPatternMatchingMouseHook,
           {ProgTbxStep_InvariantPatternMatchingPreview()});
  invariant.needs = Needs<&ProgTbxNeededStructures::needBlobAnalysis>;
  invariant.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepInvariantPatternMatching, std::move(invariant));

  // Circle Locator keeps its number, name and settings in program files,
  // but nothing runs it and the selector never offers it.
  StepKindEntry circle = Kind("Circle Locator", nullptr, nullptr, nullptr, {});
  // Returns 0 whatever equipment is passed.
  circle.offered = [](const SelectorEquipment&) { return 0; };
  // Assigned with = and not |=, because Kind has already set kKindAlwaysOffered, which would
  // contradict the offered callback above. kKindNoFacts therefore has to be listed again.
  circle.none = kKindNoFacts | kKindRunsNothing | kKindNoSettings | kKindNoMouseHook | kKindNoPreview |
                kKindNoRunHooks | kKindNeedsNothing;
  ProgTbx_RegisterStepKind(kStepCircleLocator, std::move(circle));
}

}  // namespace app
