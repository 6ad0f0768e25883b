// The fast FB matcher's structure exports: creation, destruction,
// duplication and the current pattern (written once for both feature-based
// matchers in feature_structure.cpp), the common tool-structure operations
// and its settings.
#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"

using nxr::pattern::kFastFbFamily;
using FastFBOps = nxr::pattern::FeatureStructureOps<FastFBStructure>;

// Forwards the exported calls for the fast FB matcher to shared code and keeps the matcher's
// calculation settings. Structure and pattern calls go to FastFBOps, while ROI and grey-variable
// calls pass kFastFbFamily, the record that tells the common helpers which slot and fields to use.
// The settings pair works on the structure directly, after CheckStructure has found it. A
// structure must be created before the settings can be written, and teaching and voter collection
// read them from it later. Functions with a status pointer hand it to their closing catch macro
// too.
int NXR_FastFBPatternMatchingCreateStructure(ImageBuffer* image) try {
  return FastFBOps::Create(image);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDestroyStructure(ImageBuffer* image) try {
  return FastFBOps::Destroy(image);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Both images must have the same width and height, and a source without a structure is refused
  // before the destination is touched.
  return FastFBOps::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_FastFBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kFastFbPattern, status);
} NXR_CATCH_INTO(status)
int NXR_FastFBPatternMatchingClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFastFbFamily);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFastFbFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_FastFBPatternMatchingGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFastFbFamily, status);
} NXR_CATCH_INTO(status)
int NXR_FastFBPatternMatchingGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFastFbFamily, status);
} NXR_CATCH_INTO(status)
int NXR_FastFBPatternMatchingSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFastFbFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kFastFbFamily, 3, status);
} NXR_CATCH_INTO(status)
int NXR_FastFBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector) try {
  // The grey variable is read when a pattern is taught and again when an image is searched, so set
  // it before teaching; a loaded pattern keeps the grey values it was converted with.
  return nxr::SetGrayscaleVar(image, kFastFbFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kFastFbFamily);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kFastFbFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_FastFBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                              const FastFBCalculationParams* params) try {
  FastFBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFastFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  const FastFBCalculationParams& p = *params;
  // The negated range test also refuses NaN, for which both comparisons are false. The unsigned
  // casts turn a negative value into a huge one, so a single comparison checks both ends: -1
  // becomes 4294967295 and fails.
  if (!(p.minimumEdgeMagnitude >= 0.0f && p.minimumEdgeMagnitude <= 1.0f) || p.decimation < 1 ||
      static_cast<unsigned>(p.gradientOperator) > 3u ||
      static_cast<unsigned>(p.grayscaleLevelVariationRange) > 255u ||
      static_cast<unsigned>(p.edgeWeighting) > 1u ||
      static_cast<unsigned>(p.correlationKind) > 1u ||
      static_cast<unsigned>(p.orientationMethod) > 2u)
    return NXR_INVALID_PARAMETER;
  // Nothing is stored until every test has passed, so a refused set leaves the old settings whole.
  // The value is a fraction of the strongest gradient: 0.2 with a maximum of 50 gives a threshold
  // of 10.
  fb->minimumEdgeMagnitude = p.minimumEdgeMagnitude;
  fb->decimation = p.decimation;
  fb->gradientOperator = p.gradientOperator;
  fb->grayscaleLevelVariationRange = p.grayscaleLevelVariationRange;
  fb->edgeWeighting = p.edgeWeighting;
  fb->correlationKind = p.correlationKind;
  fb->orientationMethod = p.orientationMethod;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_FastFBPatternMatchingGetCalculationParams(ImageBuffer* image,
                                                  FastFBCalculationParams* params) try {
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
} NXR_CATCH_AS_STATUS

FastFBPatternStructure* NXR_FastFBPatternMatchingGetPattern(ImageBuffer* image, int* status) try {
  // This is the structure's own pattern, not a copy, so it goes when the structure is destroyed.
  return FastFBOps::GetPattern(image, status);
} NXR_CATCH_INTO(status)
int NXR_FastFBPatternMatchingSetPattern(ImageBuffer* image, FastFBPatternStructure* pattern) try {
  // The structure keeps this pointer and later releases it with std::free, so the object must come
  // from the malloc family and must not be freed by the caller.
  return FastFBOps::SetPattern(image, pattern);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingUnLoadPattern(ImageBuffer* image) try {
  return FastFBOps::UnloadPattern(image);
} NXR_CATCH_AS_STATUS
