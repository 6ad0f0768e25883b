// The NGC matcher's structure: creation, destruction, duplication, the
// common tool-structure operations, its settings and the current pattern.
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

nxr::RoiRecord& RoiOf(void* s) { return static_cast<NGCStructure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) { return static_cast<NGCStructure*>(s)->grayscaleVar; }

void UnloadPattern(NGCPatternStructure* pattern) {
  std::free(pattern->data);
  *pattern = NGCPatternStructure{0, 0, nullptr, 0.0f};
}

// The work memory of the structure destroyed last, handed to the next one
// made: a caller that makes a structure for each search and destroys it
// after (the parcentrality correction does) would otherwise have the search
// plane, the match list, the scores and the transforms' work (megabytes)
// made, zeroed and faulted in page by page in every search, which took
// fifteen times as long as the search itself. The plane is zeroed again in
// place; the rest is not read before it is written: the list only up to the
// match count, and a kept spectrum serves only the pattern it was made
// from. One structure's work is kept at most; the plane and list only go to
// a structure of their size.
struct SpareWork {
  std::mutex lock;
  std::vector<float> searchPlane;
  std::vector<NgcMatch> matches;
  std::vector<float> scores, sums;
  PatternSpectrum spectrum;
  FourierWorkShelf fourierWork;
};

SpareWork& Spare() {
  static SpareWork spare;
  return spare;
}

// Swapped, so that what was kept before goes with the structure.
void KeepWork(NGCStructure& ngc) {
  SpareWork& spare = Spare();
  std::lock_guard<std::mutex> hold(spare.lock);
  std::swap(spare.searchPlane, ngc.searchPlane);
  std::swap(spare.matches, ngc.matches);
  std::swap(spare.scores, ngc.scores);
  std::swap(spare.sums, ngc.sums);
  std::swap(spare.spectrum, ngc.spectrum);
  std::swap(spare.fourierWork.works, ngc.fourierWork.works);
}

// A new structure's work: the spare's where it has it, the plane and list
// only at the image's size.
void TakeWork(NGCStructure& ngc, std::size_t pixels) {
  SpareWork& spare = Spare();
  std::lock_guard<std::mutex> hold(spare.lock);
  if (spare.searchPlane.size() == pixels && spare.matches.size() == pixels) {
    std::swap(spare.searchPlane, ngc.searchPlane);
    std::swap(spare.matches, ngc.matches);
  }
  std::swap(spare.scores, ngc.scores);
  std::swap(spare.sums, ngc.sums);
  std::swap(spare.spectrum, ngc.spectrum);
  std::swap(spare.fourierWork.works, ngc.fourierWork.works);
}

void DeleteStructure(NGCStructure* ngc) {
  KeepWork(*ngc);
  if (ngc->pattern) {
    UnloadPattern(ngc->pattern);
    std::free(ngc->pattern);
  }
  delete ngc;
}

int Destroy(ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kNgcPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_NGC_PATTERN;
  DeleteStructure(static_cast<NGCStructure*>(nxr::DetachStructure(image, kNgcPattern)));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (!destination || !source) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kNgcPattern];
  if (slot.present != 1 || !slot.structure) return NXR_NO_NGC_PATTERN;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  const auto& from = *static_cast<const NGCStructure*>(slot.structure);
  NGCStructure* copy = new (std::nothrow) NGCStructure();
  if (!copy) return NXR_OUT_OF_MEMORY;
  try {
    copy->roi = from.roi;
    copy->searchPlane = from.searchPlane;
    copy->matchThreshold = from.matchThreshold;
    copy->grayscaleVar = from.grayscaleVar;
    copy->decimation = from.decimation;
    copy->correlationKind = from.correlationKind;
    copy->matchCount = from.matchCount;
    copy->matches = from.matches;
  } catch (const std::bad_alloc&) {
    delete copy;
    return NXR_OUT_OF_MEMORY;
  }
  copy->pattern = from.pattern
                      ? CopyPattern(*from.pattern)
                      : static_cast<NGCPatternStructure*>(std::calloc(1, sizeof(NGCPatternStructure)));
  if (!copy->pattern) {
    delete copy;
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  nxr::AttachStructure(destination, kNgcPattern, copy);
  return NXR_OK;
}

const bool registered =
    RegisterToolFamily(kNgcPattern, {NXR_NO_NGC_PATTERN, Destroy, Duplicate});

}  // namespace

const nxr::ToolFamilyAccess kNgcFamily{kNgcPattern, NXR_NO_NGC_PATTERN, RoiOf,
                                            GrayscaleVariableOf, nullptr};

}  // namespace nxr::pattern

using nxr::SetStatus;
using nxr::pattern::kNgcFamily;

int NXR_PatternMatchingNGCCreateStructure(ImageBuffer* image) try {
  if (const int s = nxr::CheckImage(image)) return s;
  auto* ngc = new (std::nothrow) NGCStructure();
  if (!ngc) return NXR_OUT_OF_MEMORY;
  const std::size_t pixels = static_cast<std::size_t>(image->width) * image->height;
  nxr::pattern::TakeWork(*ngc, pixels);
  try {
    // Zeroed as a new one is, for an analysis over more than was converted.
    ngc->searchPlane.assign(pixels, 0.0f);
    if (ngc->matches.size() != pixels) ngc->matches.assign(pixels, nxr::pattern::NgcMatch{0.0f, 0.0f, 0.0f});
  } catch (const std::bad_alloc&) {
    delete ngc;
    return NXR_OUT_OF_MEMORY;
  }
  ngc->pattern = static_cast<NGCPatternStructure*>(std::calloc(1, sizeof(NGCPatternStructure)));
  if (!ngc->pattern) {
    delete ngc;
    return NXR_OUT_OF_MEMORY;
  }
  // A structure already on the slot would otherwise be lost.
  nxr::pattern::Destroy(image);
  nxr::AttachStructure(image, nxr::kNgcPattern, ngc);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCDestroyStructure(ImageBuffer* image) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  return nxr::pattern::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::pattern::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kNgcPattern, status);
} NXR_CATCH_INTO(status)
int NXR_PatternMatchingNGCClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kNgcFamily);
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kNgcFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_PatternMatchingNGCGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kNgcFamily, status);
} NXR_CATCH_INTO(status)
int NXR_PatternMatchingNGCGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kNgcFamily, status);
} NXR_CATCH_INTO(status)
int NXR_PatternMatchingNGCSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kNgcFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCGetGrayscaleVar(ImageBuffer* image) try {
  int status = 0;
  const int selector = nxr::GetGrayscaleVar(image, kNgcFamily, 0, &status);
  return status == NXR_OK ? selector : status;
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kNgcFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kNgcFamily);
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                          int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kNgcFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCSetMatchThreshold(ImageBuffer* image, float threshold) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  if (!(threshold >= 0.0f && threshold <= 1.0f)) return NXR_NGC_BAD_THRESHOLD;
  ngc->matchThreshold = threshold;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_PatternMatchingNGCGetMatchThreshold(ImageBuffer* image, int* status) try {
  NGCStructure* ngc = nullptr;
  const int s = nxr::CheckStructure(image, kNgcFamily, &ngc);
  SetStatus(status, s);
  return s == NXR_OK ? ngc->matchThreshold : 0.0f;
} NXR_CATCH_INTO(status)

int NXR_PatternMatchingNGCSetCalculationParams(ImageBuffer* image,
                                               NGCCalculationParams params) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  if (params.decimation < 1 || static_cast<unsigned>(params.correlationKind) > 1u)
    return NXR_INVALID_PARAMETER;
  ngc->decimation = params.decimation;
  ngc->correlationKind = params.correlationKind;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCGetCalculationParams(ImageBuffer* image, int* params) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  params[0] = ngc->decimation;
  params[1] = ngc->correlationKind;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NGCPatternStructure* NXR_PatternMatchingNGCGetPattern(ImageBuffer* image, int* status) try {
  NGCStructure* ngc = nullptr;
  int s = nxr::CheckStructure(image, kNgcFamily, &ngc);
  if (s == NXR_OK && !ngc->pattern) s = NXR_NGC_NO_PATTERN;
  SetStatus(status, s);
  return s == NXR_OK ? ngc->pattern : nullptr;
} NXR_CATCH_INTO(status)

int NXR_PatternMatchingNGCSetPattern(ImageBuffer* image, NGCPatternStructure* pattern) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  if (!pattern) return NXR_NGC_NO_PATTERN;
  ngc->pattern = pattern;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_PatternMatchingNGCUnLoadPattern(ImageBuffer* image) try {
  NGCStructure* ngc = nullptr;
  if (const int s = nxr::CheckStructure(image, kNgcFamily, &ngc)) return s;
  if (!ngc->pattern) return NXR_NGC_NO_PATTERN;
  nxr::pattern::UnloadPattern(ngc->pattern);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
