// The 2D barcode structure: creation, destruction and duplication (which
// carry the image's blob analysis structure along), the common
// tool-structure operations, the parameters and PrepareCalculations.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/blob.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr::barcode2d {
namespace {

// The shared ROI and grayscale-variable operations hold only an untyped structure pointer and
// reach this family's fields through these two accessors, by way of kBarcode2DFamily. The
// references allow writing in place. The cast is unchecked, so the pointer must be a
// BarCode2DStructure.
nxr::RoiRecord& RoiOf(void* s) { return static_cast<BarCode2DStructure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) {
  return static_cast<BarCode2DStructure*>(s)->grayscaleVariable;
}

// Takes this family's structure off the image; the blob analysis structure
// is its own slot's business.
int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kBarcode2D];
  // The flag and the pointer must both be set before anything is detached, so a second Destroy
  // reports the missing structure instead of deleting twice.
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BARCODE_2D;
  // The slot's pointer is untyped; the cast back makes delete run the destructor, which frees the
  // plane and grid vectors.
  delete static_cast<BarCode2DStructure*>(nxr::DetachStructure(image, kBarcode2D));
  return NXR_OK;
}

// A deep copy whose grid pointer refers to its own grid.
std::unique_ptr<BarCode2DStructure> Copy(const BarCode2DStructure& from) {
  std::unique_ptr<BarCode2DStructure> copy(new (std::nothrow) BarCode2DStructure());
  if (!copy) return nullptr;
  // The assignment copies the vectors and may throw. The half-filled copy is then freed by its
  // unique_ptr, and the caller sees null for either kind of allocation failure.
  try {
    *copy = from;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The member-wise copy still points into the source's grid and would dangle once that is freed.
  // Null stays null, because SampleModuleGrid refuses to run while a grid pointer is set.
  copy->parse.moduleGrid = from.parse.moduleGrid ? copy->grid.data() : nullptr;
  return copy;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kBarcode2D];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BARCODE_2D;
  // The plane is indexed as y * width + x, so a copy only fits an image of the same dimensions.
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  // The copy is finished before the destination's own structure is removed, so running out of
  // memory leaves the destination as it was.
  auto copy = Copy(*static_cast<const BarCode2DStructure*>(slot.structure));
  if (!copy) return NXR_OUT_OF_MEMORY;
  // The status is ignored on purpose: a destination without a structure returns NXR_NO_BARCODE_2D,
  // which is no failure here.
  Destroy(destination);
  nxr::AttachStructure(destination, kBarcode2D, copy.release());
  return NXR_OK;
}

// Initialising this constant is what performs the registration, during static initialisation; its
// value is not read here.
const bool registered = RegisterToolFamily(kBarcode2D, {NXR_NO_BARCODE_2D, Destroy, Duplicate});

// A NaN fails both comparisons and is therefore rejected.
bool InUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

// Values are made a stretch of a row at a time into a buffer that stays in
// the nearest cache, then stored as levels.
constexpr int kLevelStretch = 512;
constexpr int kMinRowsPerBand = 16;

// Sixteen at a time where the processor allows; the compiler leaves the
// rounding up of a plain loop unvectorised. Every step is masked, which
// also keeps GCC from believing an undefined source is read.
[[gnu::target("avx512f")]] void StoreLevelsAvx512(const float* values, int count,
                                                  std::uint8_t* levels) {
  const __m512 lowest = _mm512_setzero_ps(), highest = _mm512_set1_ps(255.0f);
  for (int i = 0; i < count; i += 16) {
    // Bit i enables lane i. With count = 20 the second pass has 4 values left, giving (1 << 4) - 1
    // = 0xf; the masked load and store then touch nothing beyond them.
    const auto lanes = static_cast<__mmask16>(count - i >= 16 ? 0xffff : (1u << (count - i)) - 1);
    __m512 v = _mm512_maskz_loadu_ps(lanes, values + i);
    // Rounding up keeps comparisons with a whole-number threshold exact: at threshold 100 a value
    // of 99.2 becomes 100 and stays dark, while 100.3 becomes 101 and stays light. Rounding to
    // nearest would turn 100.3 dark.
    v = _mm512_maskz_roundscale_ps(lanes, v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    // The operand order matters for NaN: the maximum returns its second operand then, so a NaN
    // becomes level 0.
    v = _mm512_maskz_min_ps(lanes, _mm512_maskz_max_ps(lanes, v, lowest), highest);
    // The values are whole and within 0..255 by now, so neither the truncation nor the narrowing
    // to bytes loses anything.
    _mm512_mask_cvtepi32_storeu_epi8(levels + i, lanes, _mm512_maskz_cvttps_epi32(lanes, v));
  }
}

// Both paths must give the same levels, or a symbol's reading would depend on the processor.
void StoreLevels(const float* values, int count, std::uint8_t* levels) {
  if (nxr::CpuHasAvx512F()) return StoreLevelsAvx512(values, count, levels);
  for (int i = 0; i < count; ++i) levels[i] = GreyLevel(values[i]);
}

}  // namespace

void PrepareLevels(const ImageBuffer& image, int selector, const nxr::GridRegion& region,
                   std::uint8_t* plane) {
  // The region's bounds are inclusive, hence the - 1 here and the + 1 in the row count below.
  // Pixels outside the region keep the levels they had.
  const int left = std::max(region.left, 0), right = std::min(region.right, image.width - 1);
  const int bottom = std::max(region.bottom, 0), top = std::min(region.top, image.height - 1);
  if (left > right || bottom > top) return;
  // The wider type makes y * width below a ptrdiff_t product, not an int one.
  const std::ptrdiff_t width = image.width;
  nxr::ForEachRowBand(top - bottom + 1, kMinRowsPerBand, [&](int first, int end) {
    // Declared inside the lambda, so no two bands share the buffer.
    float values[kLevelStretch];
    for (int y = bottom + first; y < bottom + end; ++y)
      for (int x = left; x <= right; x += kLevelStretch) {
        // Inclusive end of the stretch: columns 0..1299 are handled as 0..511, 512..1023 and
        // 1024..1299, the last holding 276 values.
        const int last = std::min(right, x + kLevelStretch - 1);
        nxr::ConvertRowSpanToGrayscale(image, selector, y, x, last, values);
        StoreLevels(values, last - x + 1, plane + y * width + x);
      }
  });
}

const nxr::ToolFamilyAccess kBarcode2DFamily{kBarcode2D, NXR_NO_BARCODE_2D, RoiOf,
                                                  GrayscaleVariableOf, nullptr};

}  // namespace nxr::barcode2d

using nxr::barcode2d::BarCode2DStructure;
using nxr::barcode2d::FindTool;
using nxr::barcode2d::kBarcode2DFamily;

int NXR_2DBarCodeCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  std::unique_ptr<BarCode2DStructure> tool(new (std::nothrow) BarCode2DStructure());
  if (!tool) return NXR_OUT_OF_MEMORY;
  try {
    // The spare bytes past the last pixel are there because the vector sampling code reads four
    // bytes at each pixel's index. Allocating before the old structure is destroyed keeps that one
    // intact when memory runs out.
    tool->plane.assign(
        static_cast<std::size_t>(image->width) * image->height + nxr::barcode2d::kSpareLevels, 0);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  // A structure left on the slot would otherwise be lost.
  nxr::barcode2d::Destroy(image);
  // Ownership passes to the slot here; Destroy later deletes the structure.
  nxr::AttachStructure(image, nxr::kBarcode2D, tool.release());
  return NXR_BlobAnalysisCreateStructure(image);
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeDestroyStructure(ImageBuffer* image) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  // The blob analysis structure goes first; if that fails, the barcode structure is still
  // attached.
  if (const int status = NXR_BlobAnalysisDestroyStructure(image)) return status;
  return nxr::barcode2d::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  BarCode2DStructure* from = nullptr;
  if (const int status = FindTool(source, &from)) return status;
  if (const int status = nxr::CheckSameSize(destination, source)) return status;
  if (destination == source) return NXR_OK;
  if (const int status = nxr::barcode2d::Duplicate(destination, source)) return status;
  return NXR_BlobAnalysisDuplicateStructure(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kBarcode2D, status);
} NXR_CATCH_INTO(status)
int NXR_2DBarCodeClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kBarcode2DFamily);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kBarcode2DFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_2DBarCodeGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kBarcode2DFamily, status);
} NXR_CATCH_INTO(status)
int NXR_2DBarCodeGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kBarcode2DFamily, status);
} NXR_CATCH_INTO(status)
int NXR_2DBarCodeSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kBarcode2DFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kBarcode2DFamily, 3, status);
} NXR_CATCH_INTO(status)
int NXR_2DBarCodeSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kBarcode2DFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kBarcode2DFamily);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kBarcode2DFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeGetCalculationParams(ImageBuffer* image, BarCode2DCalculationParams* out) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  // Tested after the lookup, so a missing structure is reported ahead of a null output pointer.
  if (out == nullptr) return NXR_INVALID_PARAMETER;
  *out = tool->params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeSetCalculationParams(ImageBuffer* image,
                                      const BarCode2DCalculationParams* params) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  using nxr::barcode2d::InUnitRange;
  // The unsigned casts check both ends at once: a threshold of -1 becomes 4294967295 and fails the
  // test against 255. Nothing is stored unless every field passes.
  if (static_cast<unsigned>(params->windowMode) > 1u || params->windowHalfSize < 0 ||
      !InUnitRange(params->darkFraction) || static_cast<unsigned>(params->threshold) > 255u ||
      !InUnitRange(params->windowFraction))
    return NXR_2DBARCODE_INVALID_PARAMETERS;
  tool->params = *params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeGetSymbologyParams(ImageBuffer* image, int* out) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (out == nullptr) return NXR_INVALID_PARAMETER;
  *out = tool->symbology;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeSetSymbologyParams(ImageBuffer* image, int symbology) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  tool->symbology = symbology;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodePrepareCalculations(ImageBuffer* image) try {
  // Fills the plane of levels that SampleModuleGrid reads. Sampling does not refresh it, so this
  // must run again after the pixels change.
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  const nxr::GridRegion region =
      nxr::EffectiveRoi(tool->roi, image->width, image->height);
  if (static_cast<unsigned>(tool->grayscaleVariable) > 7u)
    return NXR_INVALID_GRAYSCALE_VARIABLE;
  // An empty region counts as success and leaves the plane untouched.
  if (region.Empty()) return NXR_OK;
  nxr::barcode2d::PrepareLevels(*image, tool->grayscaleVariable, region, tool->plane.data());
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeGetLocationInfo(ImageBuffer* image, BarCode2DLocationInfo* out) try {
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (out == nullptr) return NXR_INVALID_PARAMETER;
  *out = tool->location;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_2DBarCodeGetParsingResults(ImageBuffer* image, BarCode2DParsingResults* out) try {
  // The result is a plain copy, so its moduleGrid still points into the structure's own grid and
  // must not be used after the structure is destroyed.
  BarCode2DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (out == nullptr) return NXR_INVALID_PARAMETER;
  *out = tool->parse;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
