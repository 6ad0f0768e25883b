// The Image Processing step as a run meets it: the reference and matte
// images read at the start, the operation on the program image, and the
// images given back at the end.
#include <new>
#include <string>
#include <vector>

#include "common/fileutil.h"
#include "common/session.h"
#include "common/strings.h"
#include "display/display.h"
#include "imagesteps/processing.h"
#include "imagesteps/run_hooks.h"
#include "nxr/enhance.h"
#include "nxr/files.h"
#include "nxr/filters.h"
#include "nxr/image.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// One image per step of the program, read for it at the start of the run
// (null when its file is of a kind that holds none, or was not read). Made
// by the start of a run that needs it, given back at its end; the run
// thread's alone meanwhile.
struct ReferenceTable {
  std::vector<ImageBuffer*> entries;
  int exists = 0;
};

ReferenceTable& References() {
  static ReferenceTable table;
  return table;
}

int UsesFile(const ProgTbxStepRecord& step) {
  const int op = step.settings.imageProcessing.imageProcessingOperationSelector;
  return step.kind == kStepImageProcessing && (op == kIpOpDifference || op == kIpOpMatte);
}

// The file's image by its extension, compared without case; null with
// status 0 for a kind of file that holds no image for the step.
ImageBuffer* ReadImageFile(const std::string& path, int* status) {
  *status = 0;
  std::string extension;
  int length = 0;
  switch (App_GetFileExtensionCode(path, &extension, &length)) {
    case 1: return NXR_ReadTIFFImageFile(path.c_str(), status);
    case 2:
    case 22: return NXR_ReadJPEGImageFile(path.c_str(), status);
    case 3: return NXR_ReadWindowsBitmapFile(path.c_str(), status);
    default: return nullptr;
  }
}

// The step's reference (or matte) image when it was read and fits the
// program image, whose size earlier steps may have changed; else null,
// with the step's error reported.
ImageBuffer* Fitting(int index, ImageBuffer* image, const char* none, const char* otherSize) {
  const ReferenceTable& table = References();
  ImageBuffer* reference = nullptr;
  if (table.exists && index >= 0 && static_cast<size_t>(index) < table.entries.size())
    reference = table.entries[static_cast<size_t>(index)];
  if (reference == nullptr) {
    ProgTbx_ReportStepError(none);
    return nullptr;
  }
  int st = 0;
  if (NXR_GetImageWidth(image, &st) != NXR_GetImageWidth(reference, &st) ||
      NXR_GetImageHeight(image, &st) != NXR_GetImageHeight(reference, &st)) {
    ProgTbx_ReportStepError(otherSize);
    return nullptr;
  }
  return reference;
}

}  // namespace

void ProgTbxStep_LoadReferenceImages() {
  const ProgTbxProgram& program = ProgTbx_Program();
  int needed = 0;
  for (int i = 0; i < program.stepCount && !needed; ++i) needed = UsesFile(program.steps[static_cast<size_t>(i)]);
  if (!needed) return;
  ProgTbxStep_FreeReferenceImages();  // nothing of a run that ended without its end
  ReferenceTable& table = References();
  try {
    table.entries.assign(static_cast<size_t>(program.stepCount), nullptr);
  } catch (const std::bad_alloc&) {
    ProgTbx_ReportStepError(
        "An memory allocation error occured when carrying out the image processing pre-calculations.");
    return;
  }
  table.exists = 1;
  for (int i = 0; i < program.stepCount; ++i) {
    ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(i)];
    if (!UsesFile(step)) continue;
    StepImageProcessingSettings& s = step.settings.imageProcessing;
    // Paths keep their case: a file system that tells case apart would
    // not find an upper-cased name.
    std::string& path = s.imageProcessingOperationSelector == kIpOpDifference ? s.referenceImageFile : s.matteImageFile;
    String_Trim(path);
    int status = 0;
    ImageBuffer* image = ReadImageFile(path, &status);
    if (status != 0) {
      if (image != nullptr) NXR_DestroyImageBuffer(image);
      ProgTbx_ReportStepError(("Error reading file: " + path).c_str());
      return;
    }
    table.entries[static_cast<size_t>(i)] = image;
  }
}

void ProgTbxStep_FreeReferenceImages() {
  ReferenceTable& table = References();
  if (!table.exists) return;
  for (ImageBuffer*& image : table.entries) {
    if (image != nullptr && NXR_DestroyImageBuffer(image) != 0)
      ProgTbx_ReportStepError("An error occured when destroying the image difference reference image buffer.");
    image = nullptr;
  }
  table.entries.clear();
  table.entries.shrink_to_fit();
  table.exists = 0;
}

void ProgTbxStep_ExecuteImageProcessing(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepImageProcessingSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.imageProcessing;
  ImageBuffer* image = ProgTbx_ProgramImage();
  int status = 0;
  const char* failure = nullptr;
  switch (s.imageProcessingOperationSelector) {
    case kIpOpFlatField:
      status = NXR_FlatFieldCorrection(image, s.averagingHalfWidth);
      failure = "An error occured when carrying out uneven illumination correction.";
      break;
    case kIpOpBrightness:
      status = NXR_AdjustBrightness(image, s.imageProcessingParameter1);
      failure = "An error occured performing the brightness adjustment";
      break;
    case kIpOpContrast:
      status = NXR_AdjustContrast(image, s.imageProcessingParameter2);
      failure = "An error occured performing the contrast adjustment";
      break;
    case kIpOpNoise:
      status = NXR_MedianFilter(image, s.filterHalfWidth);
      failure = "An error occured when carrying out the noise removal operation.";
      break;
    case kIpOpDifference: {
      ImageBuffer* reference = Fitting(index, image,
                                       "An error occured when carrying out the image difference operation:\n"
                                       "no reference image is loaded in memory.",
                                       "An error occured when carrying out the image difference operation:\n"
                                       "the current image and the reference image are not of the same size.");
      if (reference == nullptr) return;
      status = NXR_ImageDifferenceInPlace(image, reference);
      failure = "An error occured when carrying out the image difference calculations.";
      break;
    }
    case kIpOpMatte: {
      ImageBuffer* matte = Fitting(index, image,
                                   "An error occured when carrying out the matte operation:\n"
                                   "no matte is loaded in memory.",
                                   "An error occured when carrying out the matte operation:\n"
                                   "the current image and the matte image are not of the same size.");
      if (matte == nullptr) return;
      const RgbColor key{s.matteColourRed, s.matteColourGreen, s.matteColourBlue};
      status = NXR_Matte(image, &key, matte);
      failure = "An error occured when carrying out the matte calculations.";
      break;
    }
    default: return;
  }
  if (status != 0) ProgTbx_ReportStepError(failure);
  if (s.displayResult) {
    NXR_CopyImage(App_CurrentImage(), image);
    Display_RefreshImage();
  }
}

}  // namespace app
