// The fast FB matcher's structure: creation, destruction, duplication, the
// common tool-structure operations, its settings and the current pattern.
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

analysis::RoiRecord& RoiOf(void* s) { return static_cast<FastFBStructure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) { return static_cast<FastFBStructure*>(s)->grayscaleVar; }

FastFBPatternStructure* NewEmptyPattern() {
  auto* p = static_cast<FastFBPatternStructure*>(std::malloc(sizeof(FastFBPatternStructure)));
  if (p) {
    *p = FastFBPatternStructure{};
    p->binWidth = 1.0f;
  }
  return p;
}

void DeleteStructure(FastFBStructure* fb) {
  if (fb->pattern) {
    UnloadFeaturePattern(fb->pattern);
    std::free(fb->pattern);
  }
  delete fb;
}

int Destroy(ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kFastFbPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_FAST_FB_PATTERN;
  DeleteStructure(static_cast<FastFBStructure*>(analysis::DetachStructure(image, kFastFbPattern)));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (!destination || !source) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kFastFbPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_FAST_FB_PATTERN;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  const auto& from = *static_cast<const FastFBStructure*>(slot.structure);
  FastFBStructure* copy = nullptr;
  try {
    copy = new FastFBStructure(from);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  copy->pattern = from.pattern ? CopyFeaturePattern(*from.pattern, 3) : NewEmptyPattern();
  if (!copy->pattern) {
    delete copy;
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  analysis::AttachStructure(destination, kFastFbPattern, copy);
  return NXR_OK;
}

const bool registered = RegisterToolFamily(kFastFbPattern, {NXR_NO_FAST_FB_PATTERN, Destroy, Duplicate});

}  // namespace

const analysis::ToolFamilyAccess kFastFbFamily{kFastFbPattern, NXR_NO_FAST_FB_PATTERN, RoiOf,
                                           GrayscaleVariableOf, nullptr};

}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kFastFbFamily;

int NXR_FastFBPatternMatchingCreateStructure(ImageBuffer* image) {
  if (const int s = nxr::analysis::CheckImage(image)) return s;
  auto* fb = new (std::nothrow) FastFBStructure();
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
  nxr::analysis::AttachStructure(image, nxr::kFastFbPattern, fb);
  return NXR_OK;
}

int NXR_FastFBPatternMatchingDestroyStructure(ImageBuffer* image) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb)) return s;
  return nxr::pattern::Destroy(image);
}

int NXR_FastFBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::pattern::Duplicate(destination, source);
}

int NXR_FastFBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status) {
  return nxr::analysis::IsStructurePresent(image, nxr::kFastFbPattern, status);
}
int NXR_FastFBPatternMatchingClearROI(ImageBuffer* image) {
  return nxr::analysis::ClearRoi(image, kFastFbFamily);
}
int NXR_FastFBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi) {
  return nxr::analysis::SetRoi(image, kFastFbFamily, roi);
}
ROI NXR_FastFBPatternMatchingGetROI(ImageBuffer* image, int* status) {
  return nxr::analysis::GetRoi(image, kFastFbFamily, status);
}
int NXR_FastFBPatternMatchingGetROIFlag(ImageBuffer* image, int* status) {
  return nxr::analysis::GetRoiFlag(image, kFastFbFamily, status);
}
int NXR_FastFBPatternMatchingSetROIFlag(ImageBuffer* image, int flag) {
  return nxr::analysis::SetRoiFlag(image, kFastFbFamily, flag);
}
int NXR_FastFBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status) {
  return nxr::analysis::GetGrayscaleVar(image, kFastFbFamily, 3, status);
}
int NXR_FastFBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector) {
  return nxr::analysis::SetGrayscaleVar(image, kFastFbFamily, selector);
}
int NXR_FastFBPatternMatchingDrawROI(ImageBuffer* image) {
  return nxr::analysis::DrawRoi(image, kFastFbFamily);
}
int NXR_FastFBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag) {
  return nxr::analysis::DrawRoiIndirect(source, destination, kFastFbFamily, copyFlag);
}

int NXR_FastFBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                              const FastFBCalculationParams* params) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  const FastFBCalculationParams& p = *params;
  if (!(p.minimumEdgeMagnitude >= 0.0f && p.minimumEdgeMagnitude <= 1.0f) || p.decimation < 1 ||
      static_cast<unsigned>(p.gradientOperator) > 3u ||
      static_cast<unsigned>(p.grayscaleLevelVariationRange) > 255u ||
      static_cast<unsigned>(p.edgeWeighting) > 1u ||
      static_cast<unsigned>(p.correlationKind) > 1u ||
      static_cast<unsigned>(p.orientationMethod) > 2u)
    return NXR_INVALID_PARAMETER;
  fb->minimumEdgeMagnitude = p.minimumEdgeMagnitude;
  fb->decimation = p.decimation;
  fb->gradientOperator = p.gradientOperator;
  fb->grayscaleLevelVariationRange = p.grayscaleLevelVariationRange;
  fb->edgeWeighting = p.edgeWeighting;
  fb->correlationKind = p.correlationKind;
  fb->orientationMethod = p.orientationMethod;
  return NXR_OK;
}

int NXR_FastFBPatternMatchingGetCalculationParams(ImageBuffer* image,
                                                  FastFBCalculationParams* params) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  *params = FastFBCalculationParams{fb->minimumEdgeMagnitude,
                                    fb->decimation,
                                    fb->gradientOperator,
                                    fb->grayscaleLevelVariationRange,
                                    fb->edgeWeighting,
                                    fb->correlationKind,
                                    fb->orientationMethod};
  return NXR_OK;
}

FastFBPatternStructure* NXR_FastFBPatternMatchingGetPattern(ImageBuffer* image, int* status) {
  FastFBStructure* fb = nullptr;
  int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb);
  if (s == NXR_OK && !fb->pattern) s = NXR_FAST_FB_NO_PATTERN;
  SetStatus(status, s);
  return s == NXR_OK ? fb->pattern : nullptr;
}

int NXR_FastFBPatternMatchingSetPattern(ImageBuffer* image, FastFBPatternStructure* pattern) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb)) return s;
  if (!pattern) return NXR_FAST_FB_NO_PATTERN;
  fb->pattern = pattern;
  return NXR_OK;
}

int NXR_FastFBPatternMatchingUnLoadPattern(ImageBuffer* image) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::analysis::CheckStructure(image, kFastFbFamily, &fb)) return s;
  if (!fb->pattern) return NXR_FAST_FB_NO_PATTERN;
  nxr::pattern::UnloadFeaturePattern(fb->pattern);
  return NXR_OK;
}
