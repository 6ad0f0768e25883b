// The FB matcher's structure: creation, destruction, duplication, the
// common tool-structure operations, its settings and the current pattern.
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

analysis::RoiRecord& RoiOf(void* s) { return static_cast<FBStructure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) { return static_cast<FBStructure*>(s)->grayscaleVar; }

FBPatternStructure* NewEmptyPattern() {
  auto* p = static_cast<FBPatternStructure*>(std::malloc(sizeof(FBPatternStructure)));
  if (p) {
    *p = FBPatternStructure{};
    p->binWidth = 0.017453292f;
  }
  return p;
}

void DeleteStructure(FBStructure* fb) {
  if (fb->pattern) {
    UnloadFeaturePattern(fb->pattern);
    std::free(fb->pattern);
  }
  delete fb;
}

int Destroy(ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kFbPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_FB_PATTERN;
  DeleteStructure(static_cast<FBStructure*>(analysis::DetachStructure(image, kFbPattern)));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (!destination || !source) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kFbPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_FB_PATTERN;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  const auto& from = *static_cast<const FBStructure*>(slot.structure);
  FBStructure* copy = nullptr;
  try {
    copy = new FBStructure(from);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  copy->pattern = from.pattern ? CopyFeaturePattern(*from.pattern, 2) : NewEmptyPattern();
  if (!copy->pattern) {
    delete copy;
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  analysis::AttachStructure(destination, kFbPattern, copy);
  return NXR_OK;
}

const bool registered = RegisterToolFamily(kFbPattern, {NXR_NO_FB_PATTERN, Destroy, Duplicate});

}  // namespace

const analysis::ToolFamilyAccess kFbFamily{kFbPattern, NXR_NO_FB_PATTERN, RoiOf,
                                           GrayscaleVariableOf, nullptr};

}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kFbFamily;

int NXR_FBPatternMatchingCreateStructure(ImageBuffer* image) {
  if (const int s = nxr::analysis::CheckImage(image)) return s;
  auto* fb = new (std::nothrow) FBStructure();
  if (!fb) return NXR_OUT_OF_MEMORY;
  const std::size_t pixels = static_cast<std::size_t>(image->width) * image->height;
  try {
    for (auto* plane : {&fb->searchPlane, &fb->magnitudePlane, &fb->directionPlane,
                        &fb->gradientYPlane, &fb->gradientXPlane})
      plane->assign(pixels, 0.0f);
  } catch (const std::bad_alloc&) {
    delete fb;
    return NXR_OUT_OF_MEMORY;
  }
  fb->pattern = nxr::pattern::NewEmptyPattern();
  if (!fb->pattern) {
    delete fb;
    return NXR_OUT_OF_MEMORY;
  }
  nxr::pattern::Destroy(image);
  nxr::analysis::AttachStructure(image, nxr::kFbPattern, fb);
  return NXR_OK;
}

int NXR_FBPatternMatchingDestroyStructure(ImageBuffer* image) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  return nxr::pattern::Destroy(image);
}

int NXR_FBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::pattern::Duplicate(destination, source);
}

int NXR_FBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status) {
  return nxr::analysis::IsStructurePresent(image, nxr::kFbPattern, status);
}
int NXR_FBPatternMatchingClearROI(ImageBuffer* image) {
  return nxr::analysis::ClearRoi(image, kFbFamily);
}
int NXR_FBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi) {
  return nxr::analysis::SetRoi(image, kFbFamily, roi);
}
ROI NXR_FBPatternMatchingGetROI(ImageBuffer* image, int* status) {
  return nxr::analysis::GetRoi(image, kFbFamily, status);
}
int NXR_FBPatternMatchingGetROIFlag(ImageBuffer* image, int* status) {
  return nxr::analysis::GetRoiFlag(image, kFbFamily, status);
}
int NXR_FBPatternMatchingSetROIFlag(ImageBuffer* image, int flag) {
  return nxr::analysis::SetRoiFlag(image, kFbFamily, flag);
}
int NXR_FBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status) {
  return nxr::analysis::GetGrayscaleVar(image, kFbFamily, 0, status);
}
int NXR_FBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector) {
  return nxr::analysis::SetGrayscaleVar(image, kFbFamily, selector);
}
int NXR_FBPatternMatchingDrawROI(ImageBuffer* image) {
  return nxr::analysis::DrawRoi(image, kFbFamily);
}
int NXR_FBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag) {
  return nxr::analysis::DrawRoiIndirect(source, destination, kFbFamily, copyFlag);
}

int NXR_FBPatternMatchingSetAngularResolution(ImageBuffer* image, float degrees) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!(degrees > 0.0f)) return NXR_INVALID_PARAMETER;
  fb->angularResolution = degrees;
  return NXR_OK;
}

float NXR_FBPatternMatchingGetAngularResolution(ImageBuffer* image, int* status) {
  FBStructure* fb = nullptr;
  const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb);
  SetStatus(status, s);
  return s == NXR_OK ? fb->angularResolution : 0.0f;
}

int NXR_FBPatternMatchingSetAngularSearchRange(ImageBuffer* image, FBAngularSearchRange range) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!(range.start > -360.0f && range.start <= range.end && range.end < 360.0f &&
        range.end - range.start < 360.0f))
    return NXR_INVALID_PARAMETER;
  fb->angularSearchStart = range.start;
  fb->angularSearchEnd = range.end;
  return NXR_OK;
}

int NXR_FBPatternMatchingGetAngularSearchRange(ImageBuffer* image, float* range) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!range) return NXR_INVALID_PARAMETER;
  range[0] = fb->angularSearchStart;
  range[1] = fb->angularSearchEnd;
  return NXR_OK;
}

int NXR_FBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                              const FBCalculationParams* params) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  const FBCalculationParams& p = *params;
  if (!(p.minimumEdgeMagnitude >= 0.0f && p.minimumEdgeMagnitude <= 1.0f) || p.decimation < 1 ||
      static_cast<unsigned>(p.gradientOperator) > 3u ||
      static_cast<unsigned>(p.degreesForAveraging) > 179u ||
      static_cast<unsigned>(p.edgeWeighting) > 1u || static_cast<unsigned>(p.correlationKind) > 1u)
    return NXR_INVALID_PARAMETER;
  fb->minimumEdgeMagnitude = p.minimumEdgeMagnitude;
  fb->decimation = p.decimation;
  fb->gradientOperator = p.gradientOperator;
  fb->degreesForAveraging = p.degreesForAveraging;
  fb->optimizeForNegativeImages = p.optimizeForNegativeImages;
  fb->edgeWeighting = p.edgeWeighting;
  fb->correlationKind = p.correlationKind;
  return NXR_OK;
}

int NXR_FBPatternMatchingGetCalculationParams(ImageBuffer* image, FBCalculationParams* params) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  *params = FBCalculationParams{fb->minimumEdgeMagnitude,   fb->decimation,
                                fb->gradientOperator,       fb->degreesForAveraging,
                                fb->optimizeForNegativeImages, fb->edgeWeighting,
                                fb->correlationKind};
  return NXR_OK;
}

FBPatternStructure* NXR_FBPatternMatchingGetPattern(ImageBuffer* image, int* status) {
  FBStructure* fb = nullptr;
  int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb);
  if (s == NXR_OK && !fb->pattern) s = NXR_FB_NO_PATTERN;
  SetStatus(status, s);
  return s == NXR_OK ? fb->pattern : nullptr;
}

int NXR_FBPatternMatchingSetPattern(ImageBuffer* image, FBPatternStructure* pattern) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!pattern) return NXR_FB_NO_PATTERN;
  fb->pattern = pattern;
  return NXR_OK;
}

int NXR_FBPatternMatchingUnLoadPattern(ImageBuffer* image) {
  FBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!fb->pattern) return NXR_FB_NO_PATTERN;
  nxr::pattern::UnloadFeaturePattern(fb->pattern);
  return NXR_OK;
}
