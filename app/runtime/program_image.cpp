/*
 * Builds, rebuilds and frees the image a running program's steps work on, together with the tool
 * structures and Smart Capture images that go with it. ProgTbx_FindNeededStructures must run
 * first: it fills `gNeeded`, which creation and destruction both read. The flags must therefore
 * stay unchanged while a program image exists, or destruction would miss structures or ask for
 * ones never made. The recorded axis positions are kept apart from the image and outlive it.
 */
#include "runtime/program_image.h"

#include <algorithm>

#include "common/session.h"
#include "display/display.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "nxr/align.h"
#include "nxr/barcode1d.h"
#include "nxr/barcode2d.h"
#include "nxr/blob.h"
#include "nxr/color.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/ocr.h"
#include "nxr/pattern.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/dispatch.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

ProgTbxStepFacts ProgTbx_RecordStepFacts(const ProgTbxStepRecord& step);

namespace {

ProgTbxNeededStructures gNeeded;
// Null when there is no program image. Creation, destruction and discarding keep it in step with
// the buffer; ProgTbx_ReplaceProgramImage only overwrites the pointer.
ImageBuffer* gProgramImage = nullptr;
ProgTbxStepFactsReader gFactsReader = nullptr;

constexpr int kNoProgramImage = 20;

// A step adds what its kind's row says a step of it, with its settings, needs.
void ScanStep(const ProgTbxStepRecord& step, ProgTbxNeededStructures& n) {
  const StepKindEntry* row = ProgTbx_StepKindRow(step.kind);
  // A kind without a row, or a row without `needs`, adds nothing.
  if (row && row->needs) row->needs(ProgTbx_ReadStepFacts(step), n);
}

// The structures in their order of creation; destruction keeps the same
// order but swaps alignment and its FB structure.
int CreateStructures(ImageBuffer* image) {
  const ProgTbxNeededStructures& n = gNeeded;
  int st = 0;
  // The first failure returns at once and leaves the structures already made on the image;
  // ProgTbx_CreateStepStructures then discards the image as a whole.
  if (n.needOcr && (st = NXR_OCRCreateStructure(image)) != 0) return st;
  if (n.need1DBarcode && (st = NXR_1DBarCodeCreateStructure(image)) != 0) return st;
  if (n.need2DBarcode && (st = NXR_2DBarCodeCreateStructure(image)) != 0) return st;
  if (n.needAlignment) {
    if ((st = NXR_FBPatternMatchingCreateStructure(image)) != 0) return st;
    if ((st = NXR_RTAlignmentCreateStructure(image)) != 0) return st;
  }
  // Alignment has already made the FB structure above, so with both flags set it is created once,
  // not twice.
  if (n.needFbPatternMatching && !n.needAlignment && (st = NXR_FBPatternMatchingCreateStructure(image)) != 0)
    return st;
  if (n.needFastFbPatternMatching && (st = NXR_FastFBPatternMatchingCreateStructure(image)) != 0) return st;
  // The OCR structure carries its own correlation matcher.
  if (n.needNgcPatternMatching && !n.needOcr && (st = NXR_PatternMatchingNGCCreateStructure(image)) != 0)
    return st;
  if (n.needColorAnalysis && (st = NXR_ColorAnalysisCreateStructure(image)) != 0) return st;
  if (n.needAutoFocus && (st = NXR_AutoFocusCreateStructure(image)) != 0) return st;
  if (n.needMeasurement && (st = NXR_MeasurementCreateStructure(image)) != 0) return st;
  if (n.needBlobAnalysis && (st = NXR_BlobAnalysisCreateStructure(image)) != 0) return st;
  return 0;
}

// Smart Capture's working images live and die with the program image.
int CreateSmartCaptureImages() {
  const StepRunHooks& capture = ProgTbx_KindRunHooks(kStepImageCapture);
  // Without a registered hook there is nothing to create, which counts as success.
  return capture.createWithProgramImage ? capture.createWithProgramImage() : 0;
}

void DestroySmartCaptureImages() {
  if (const auto destroy = ProgTbx_KindRunHooks(kStepImageCapture).destroyWithProgramImage) destroy();
}

// The conditions must mirror those of CreateStructures, including the two exclusions for alignment
// and OCR; a new structure has to be added to both functions.
int DestroyStructures(ImageBuffer* image) {
  const ProgTbxNeededStructures& n = gNeeded;
  int st = 0;
  if (n.needOcr && (st = NXR_OCRDestroyStructure(image)) != 0) return st;
  if (n.need1DBarcode && (st = NXR_1DBarCodeDestroyStructure(image)) != 0) return st;
  if (n.need2DBarcode && (st = NXR_2DBarCodeDestroyStructure(image)) != 0) return st;
  if (n.needAlignment) {
    if ((st = NXR_RTAlignmentDestroyStructure(image)) != 0) return st;
    if ((st = NXR_FBPatternMatchingDestroyStructure(image)) != 0) return st;
  }
  if (n.needFbPatternMatching && !n.needAlignment && (st = NXR_FBPatternMatchingDestroyStructure(image)) != 0)
    return st;
  if (n.needFastFbPatternMatching && (st = NXR_FastFBPatternMatchingDestroyStructure(image)) != 0) return st;
  if (n.needNgcPatternMatching && !n.needOcr && (st = NXR_PatternMatchingNGCDestroyStructure(image)) != 0)
    return st;
  if (n.needColorAnalysis && (st = NXR_ColorAnalysisDestroyStructure(image)) != 0) return st;
  if (n.needAutoFocus && (st = NXR_AutoFocusDestroyStructure(image)) != 0) return st;
  if (n.needMeasurement && (st = NXR_MeasurementDestroyStructure(image)) != 0) return st;
  if (n.needBlobAnalysis && (st = NXR_BlobAnalysisDestroyStructure(image)) != 0) return st;
  return 0;
}

}  // namespace

ProgTbxStepFacts ProgTbx_ReadStepFacts(const ProgTbxStepRecord& step) {
  return gFactsReader ? gFactsReader(step) : ProgTbx_RecordStepFacts(step);
}
void ProgTbx_SetStepFactsReaderForTest(ProgTbxStepFactsReader reader) { gFactsReader = reader; }

ProgTbxNeededStructures& ProgTbx_NeededStructures() { return gNeeded; }

void ProgTbx_FindNeededStructures() {
  // Starts from zeros, so that needs of an earlier program do not carry over.
  gNeeded = ProgTbxNeededStructures{};
  const ProgTbxProgram& p = ProgTbx_Program();
  // Keeps the index within the step array even if the count is negative or above kMaxSteps.
  const int count = p.stepCount < 0 ? 0 : (p.stepCount > kMaxSteps ? kMaxSteps : p.stepCount);
  for (int i = 0; i < count; ++i) ScanStep(p.steps[static_cast<size_t>(i)], gNeeded);
}

int ProgTbx_CreateStepStructures(int start) {
  ImageBuffer* main = App_CurrentImage();
  // An early way out that leaves an existing program image alone. The pointer is read again under
  // the lock below, because it may have been replaced by then.
  if (main == nullptr) return 0;
  // A rebuild takes the correlation patterns off the old image and puts
  // them on the new one.
  const StepRunHooks& ngc = ProgTbx_KindRunHooks(kStepNgcPatternMatching);
  if (start != 1 && ngc.finish) ngc.finish();
  int st = ProgTbx_DestroyStepStructures();
  // Having no old image is normal at the start of a run; any other status means the old image is
  // still in place.
  if (st != 0 && st != kNoProgramImage) return st;
  // Clears a possible 20, which must not be taken for a status of the creation below.
  st = 0;
  ImageBuffer* image = nullptr;
  {
    // The current image is the GUI thread's: a resume of a pause given
    // while this run starts replaces it, and frees the one read here.
    auto shown = Display_LockCurrentImage();
    main = App_CurrentImage();
    if (main == nullptr) return 0;
    image = NXR_CreateCompatibleImageBuffer(main, &st);
    // A null image with status 0 is still a failure, so a nonzero status is returned for it.
    if (image == nullptr) return st != 0 ? st : 5;
    if (st != 0) {
      NXR_DestroyImageBuffer(image);
      return st;
    }
    // From here on a failure is cleaned up through ProgTbx_DiscardProgramImage, which works on
    // this pointer; the returns before it have to free the image themselves.
    gProgramImage = image;
    // The copy reads `main`, so it must finish before the lock is released; the steps after it
    // touch only the new image.
    st = NXR_CopyImage(image, main);
  }
  if (st == 0) {
    GeneralPreferences_ApplyDrawingDefaults(image);
    st = Units_ApplyScaleAndUnitsToImage(image);
  }
  if (st == 0 && gNeeded.needSmartCapture) st = CreateSmartCaptureImages();
  if (st == 0) st = CreateStructures(image);
  if (st != 0) {
    // Nothing of a half-built program image may outlive the failure: the
    // image takes every structure already on it with it.
    ProgTbx_DiscardProgramImage();
    return st;
  }
  // The patterns go back last, once the new image and its structures exist.
  if (start != 1 && ngc.load) ngc.load();
  return 0;
}

int ProgTbx_DestroyStepStructures() {
  if (gProgramImage == nullptr) return kNoProgramImage;
  if (gNeeded.needSmartCapture) DestroySmartCaptureImages();
  // On failure the pointer is kept, so the caller can still discard the image.
  if (const int st = DestroyStructures(gProgramImage); st != 0) return st;
  NXR_DestroyImageBuffer(gProgramImage);
  gProgramImage = nullptr;
  return 0;
}

void ProgTbx_DiscardProgramImage() {
  if (gProgramImage == nullptr) return;
  // This can run after a failed copy, before any Smart Capture image was made, so the hook must
  // cope with having nothing to destroy.
  if (gNeeded.needSmartCapture) DestroySmartCaptureImages();
  NXR_DestroyImageBuffer(gProgramImage);
  gProgramImage = nullptr;
}

ImageBuffer* ProgTbx_ProgramImage() { return gProgramImage; }
void ProgTbx_ReplaceProgramImage(ImageBuffer* image) { gProgramImage = image; }

std::vector<float> ProgTbx_CurrentStagePositions() {
  if (!MotionControl_IsPresent()) return {};
  const float* positions = MotionControl_GetAxisPositions();
  // Copies 20 values, so the array behind the pointer must hold at least that many.
  return std::vector<float>(positions, positions + 20);
}

std::array<float, 20>& ProgTbx_ProgramAxisPositions() {
  // One array for the whole program; callers get a reference, and what one writes the others see.
  static std::array<float, 20> positions{};
  return positions;
}

void ProgTbx_RecordProgramAxisPositions() {
  const std::vector<float> now = ProgTbx_CurrentStagePositions();
  std::array<float, 20>& recorded = ProgTbx_ProgramAxisPositions();
  // Without motion control `now` is empty, the count is 0 and the earlier positions remain.
  std::copy_n(now.begin(), std::min(now.size(), recorded.size()), recorded.begin());
}

ProgTbxImageSize ProgTbx_ImageSize(ImageBuffer* image) {
  // Separate statuses let one side fail alone: a readable width of 640 with an unreadable height
  // gives 640 and -1. Two unreadable images compare as equal in size.
  int widthStatus = 0, heightStatus = 0;
  const int w = NXR_GetImageWidth(image, &widthStatus), h = NXR_GetImageHeight(image, &heightStatus);
  return {widthStatus == 0 ? w : -1, heightStatus == 0 ? h : -1};
}

}  // namespace app
