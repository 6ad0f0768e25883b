// The FB matcher's structure exports: creation, destruction, duplication and
// the current pattern (written once for both feature-based matchers in
// feature_structure.cpp), the common tool-structure operations and its
// settings.
#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

using nxr::SetStatus;
using nxr::pattern::kFbFamily;
using FBOps = nxr::pattern::FeatureStructureOps<FBStructure>;

// Forwards the exported calls for the FB matcher to shared code and keeps its angular and
// calculation settings. Structure and pattern calls go through FBOps, and ROI and grey-variable
// calls through common helpers given kFbFamily. The settings are plain fields of the structure,
// which teaching, preparation and analysis read later. The usual order is to create the structure,
// set it up, load a pattern, prepare and then carry out the analysis. Preparation fixes the number
// of rotations and the accumulator size, so it must be repeated after a change of ROI, angular
// range or resolution.
int NXR_FBPatternMatchingCreateStructure(ImageBuffer* image) try {
  return FBOps::Create(image);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDestroyStructure(ImageBuffer* image) try {
  return FBOps::Destroy(image);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Duplicating an image onto itself returns NXR_OK and changes nothing, provided it has a
  // structure.
  return FBOps::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kFbPattern, status);
} NXR_CATCH_INTO(status)
int NXR_FBPatternMatchingClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFbFamily);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFbFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_FBPatternMatchingGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFbFamily, status);
} NXR_CATCH_INTO(status)
int NXR_FBPatternMatchingGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFbFamily, status);
} NXR_CATCH_INTO(status)
int NXR_FBPatternMatchingSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFbFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kFbFamily, 0, status);
} NXR_CATCH_INTO(status)
int NXR_FBPatternMatchingSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kFbFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kFbFamily);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                         int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kFbFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingSetAngularResolution(ImageBuffer* image, float degrees) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  // Preparation divides the angular range by this value, so zero must not get through; the negated
  // test refuses NaN as well.
  if (!(degrees > 0.0f)) return NXR_INVALID_PARAMETER;
  // A range of 0 to 90 degrees at a resolution of 5 gives ceil(90 / 5 + 1) = 19 rotations, both
  // ends included.
  fb->angularResolution = degrees;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_FBPatternMatchingGetAngularResolution(ImageBuffer* image, int* status) try {
  FBStructure* fb = nullptr;
  const int s = nxr::CheckStructure(image, kFbFamily, &fb);
  SetStatus(status, s);
  // A failed call returns 0, a value the setter refuses, and fb is not read because it may still
  // be null.
  return s == NXR_OK ? fb->angularResolution : 0.0f;
} NXR_CATCH_INTO(status)

int NXR_FBPatternMatchingSetAngularSearchRange(ImageBuffer* image, FBAngularSearchRange range) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  // Equal ends are allowed and give a single rotation. The span must stay below a full turn, so
  // -180 to 179 passes while -180 to 180 is refused, as its two ends are the same rotation. NaN in
  // either end fails the comparisons.
  if (!(range.start > -360.0f && range.start <= range.end && range.end < 360.0f &&
        range.end - range.start < 360.0f))
    return NXR_INVALID_PARAMETER;
  fb->angularSearchStart = range.start;
  fb->angularSearchEnd = range.end;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingGetAngularSearchRange(ImageBuffer* image, float* range) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!range) return NXR_INVALID_PARAMETER;
  // The caller's array must hold two floats, start first and then end, both in degrees.
  range[0] = fb->angularSearchStart;
  range[1] = fb->angularSearchEnd;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingSetCalculationParams(ImageBuffer* image,
                                              const FBCalculationParams* params) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  const FBCalculationParams& p = *params;
  // The form of the first test refuses NaN, and the unsigned casts refuse negative numbers along
  // with those that are too large. A decimation below 1 has no meaning as a step between voting
  // pixels.
  if (!(p.minimumEdgeMagnitude >= 0.0f && p.minimumEdgeMagnitude <= 1.0f) || p.decimation < 1 ||
      static_cast<unsigned>(p.gradientOperator) > 3u ||
      static_cast<unsigned>(p.degreesForAveraging) > 179u ||
      static_cast<unsigned>(p.edgeWeighting) > 1u || static_cast<unsigned>(p.correlationKind) > 1u)
    return NXR_INVALID_PARAMETER;
  fb->minimumEdgeMagnitude = p.minimumEdgeMagnitude;
  fb->decimation = p.decimation;
  fb->gradientOperator = p.gradientOperator;
  // In degrees, the tolerance on either side of a voter's direction when the search picks bins.
  // With 0 each voter looks in a single bin per rotation; larger values cost more votes.
  fb->degreesForAveraging = p.degreesForAveraging;
  // Stored as given, the one field of the set without a range test.
  fb->optimizeForNegativeImages = p.optimizeForNegativeImages;
  // With 1 every voter counts 1.0; with 0 it counts its gradient magnitude.
  fb->edgeWeighting = p.edgeWeighting;
  // LoadPattern sets the pattern's mean to 0 when this is 1, so a change reaches that mean at the
  // next teaching.
  fb->correlationKind = p.correlationKind;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_FBPatternMatchingGetCalculationParams(ImageBuffer* image, FBCalculationParams* params) try {
  FBStructure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, kFbFamily, &fb)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  *params = FBCalculationParams{fb->minimumEdgeMagnitude,   fb->decimation,
                                fb->gradientOperator,       fb->degreesForAveraging,
                                fb->optimizeForNegativeImages, fb->edgeWeighting,
                                fb->correlationKind};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

FBPatternStructure* NXR_FBPatternMatchingGetPattern(ImageBuffer* image, int* status) try {
  return FBOps::GetPattern(image, status);
} NXR_CATCH_INTO(status)
int NXR_FBPatternMatchingSetPattern(ImageBuffer* image, FBPatternStructure* pattern) try {
  // Ownership passes to the structure, which ends by calling std::free on the object; a pattern
  // from new or on the stack must not be given.
  return FBOps::SetPattern(image, pattern);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingUnLoadPattern(ImageBuffer* image) try {
  // The pattern's contents go but the empty object stays attached, so GetPattern still succeeds
  // and a new pattern can be loaded.
  return FBOps::UnloadPattern(image);
} NXR_CATCH_AS_STATUS
