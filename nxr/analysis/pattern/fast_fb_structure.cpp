// The fast FB matcher's structure exports: creation, destruction,
// duplication and the current pattern (written once for both feature-based
// matchers in feature_structure.cpp), the common tool-structure operations
// and its settings.
#include "nxr/analysis/pattern/pattern_internal.h"

using nxr::pattern::kFastFbFamily;
using FastFBOps = nxr::pattern::FeatureStructureOps<FastFBStructure>;

int NXR_FastFBPatternMatchingCreateStructure(ImageBuffer* image) {
  return FastFBOps::Create(image);
}
int NXR_FastFBPatternMatchingDestroyStructure(ImageBuffer* image) {
  return FastFBOps::Destroy(image);
}
int NXR_FastFBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) {
  return FastFBOps::Duplicate(destination, source);
}

int NXR_FastFBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status) {
  return nxr::IsStructurePresent(image, nxr::kFastFbPattern, status);
}
int NXR_FastFBPatternMatchingClearROI(ImageBuffer* image) {
  return nxr::ClearRoi(image, kFastFbFamily);
}
int NXR_FastFBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi) {
  return nxr::SetRoi(image, kFastFbFamily, roi);
}
ROI NXR_FastFBPatternMatchingGetROI(ImageBuffer* image, int* status) {
  return nxr::GetRoi(image, kFastFbFamily, status);
}
int NXR_FastFBPatternMatchingGetROIFlag(ImageBuffer* image, int* status) {
  return nxr::GetRoiFlag(image, kFastFbFamily, status);
}
int NXR_FastFBPatternMatchingSetROIFlag(ImageBuffer* image, int flag) {
  return nxr::SetRoiFlag(image, kFastFbFamily, flag);
}
int NXR_FastFBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status) {
  return nxr::GetGrayscaleVar(image, kFastFbFamily, 3, status);
}
int NXR_FastFBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector) {
  return nxr::SetGrayscaleVar(image, kFastFbFamily, selector);
}
int NXR_FastFBPatternMatchingDrawROI(ImageBuffer* image) {
  return nxr::DrawRoi(image, kFastFbFamily);
}
int NXR_FastFBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag) {
  return nxr::DrawRoiIndirect(source, destination, kFastFbFamily, copyFlag);
}

int NXR_FastFBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                              const FastFBCalculationParams* params) {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFastFbFamily, &fb)) return s;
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
  if (const int s = nxr::CheckStructure(image, kFastFbFamily, &fb)) return s;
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
  return FastFBOps::GetPattern(image, status);
}
int NXR_FastFBPatternMatchingSetPattern(ImageBuffer* image, FastFBPatternStructure* pattern) {
  return FastFBOps::SetPattern(image, pattern);
}
int NXR_FastFBPatternMatchingUnLoadPattern(ImageBuffer* image) {
  return FastFBOps::UnloadPattern(image);
}
