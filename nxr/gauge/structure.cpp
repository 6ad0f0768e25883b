// Lifecycle of the measurement Structure and its region-of-interest
// operations.
#include "nxr/gauge/structure.h"

#include <algorithm>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"
#include "nxr/gauge/common.h"

namespace nxr::gauge {
namespace {

// A new Structure with a zeroed plane of the image's size, or null when
// memory runs out.
MeasurementStructure* NewStructure(const ImageBuffer* image) {
  std::size_t pixels = 0;
  if (!ElementCount(image->width, image->height, sizeof(float), &pixels)) return nullptr;
  auto* s = NewOrNull<MeasurementStructure>();
  // A null s falls through and is returned as it is. When only the plane cannot be had, the
  // Structure is deleted here, because no slot owns it yet.
  if (s && !TryAssign(s->workPlane, pixels, 0.0f)) {
    delete s;
    return nullptr;
  }
  return s;
}

// The Structure is found through the slot, so it has to be deleted before the slot is cleared; the
// other order would lose the pointer. An empty slot gives null, which delete ignores.
void Release(ImageBuffer* image) {
  delete FindMeasurement(image);
  DetachStructure(image, kMeasurement);
}

// Gives code that holds the Structure as void* its ROI record. The cast checks nothing, so the
// pointer must come from the measurement slot.
RoiRecord& RoiOf(void* structure) { return static_cast<MeasurementStructure*>(structure)->roi; }

// The family has no grayscale variable; its own SetROI takes corners in any
// order.
const ToolFamilyAccess kFamily{kMeasurement, NXR_NO_MEASUREMENT, RoiOf, nullptr, nullptr};

int DestroyOp(ImageBuffer* image) { return NXR_MeasurementDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  // The public function takes a non-const source while the registered operation has a const one,
  // hence the cast.
  return NXR_MeasurementDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

// The constant exists for its initialiser, which registers the family's operations during static
// initialisation.
const bool registered =
    RegisterToolFamily(kMeasurement, ToolFamilyOps{NXR_NO_MEASUREMENT, &DestroyOp, &DuplicateOp});

}  // namespace

MeasurementStructure* FindMeasurement(const ImageBuffer* image) {
  return FindStructure<MeasurementStructure>(image, kMeasurement);
}

int CheckMeasurement(const ImageBuffer* image, MeasurementStructure** structure) {
  return CheckStructure(image, kFamily, structure);
}

// The rectangle is worked out afresh on each call and the stored record stays as set.
ROI EffectiveRoi(const ImageBuffer* image, const MeasurementStructure& structure) {
  return nxr::EffectiveRoi(structure.roi, image->width, image->height).Rect();
}

}  // namespace nxr::gauge

using nxr::SetStatus;
using nxr::gauge::CheckMeasurement;
using nxr::gauge::MeasurementStructure;

int NXR_MeasurementCreateStructure(ImageBuffer* image) try {
  if (int st = nxr::CheckImage(image)) return st;
  // An existing Structure goes first, with its ROI and settings; the new one starts from the
  // defaults.
  nxr::gauge::Release(image);
  MeasurementStructure* s = nxr::gauge::NewStructure(image);
  // The old Structure is already gone here, so after this return the image has none.
  if (!s) return NXR_OUT_OF_MEMORY;
  nxr::AttachStructure(image, nxr::kMeasurement, s);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDestroyStructure(ImageBuffer* image) try {
  MeasurementStructure* s = nullptr;
  // Unlike creation, this demands a Structure, so destroying twice in a row gives
  // NXR_NO_MEASUREMENT the second time.
  if (int st = CheckMeasurement(image, &s)) return st;
  nxr::gauge::Release(image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  return nxr::DuplicateStructure<MeasurementStructure>(destination, source, nxr::kMeasurement,
                                                       NXR_NO_MEASUREMENT);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementIsStructurePresent(ImageBuffer* image, int* status) try {
  // The whole conjunction is the condition of ?:, so 0 stands both for an empty slot and for an
  // image that fails the check.
  return nxr::ReadableImage(image, status) && nxr::gauge::FindMeasurement(image) ? 1 : 0;
} NXR_CATCH_INTO(status)

int NXR_MeasurementSetBestFitParameters(ImageBuffer* image, BestFitParameters parameters) try {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too; 0
  // and 1 are accepted.
  if (!(parameters.fraction >= 0.0f && parameters.fraction <= 1.0f)) return NXR_INVALID_PARAMETER;
  s->bestFit = parameters;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetBestFitParameters(ImageBuffer* image, BestFitParameters* parameters) try {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (!parameters) return NXR_NULL_IMAGE;
  *parameters = s->bestFit;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_MeasurementSetROI(ImageBuffer* image, const ROI* roi) try {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (!roi) return NXR_NULL_IMAGE;
  // Corners in either order are accepted, and a ROI of one row or column.
  const ROI grid = nxr::FlipRoiRows(image, *roi);
  // Rows are ordered after the flip, since turning them over swaps which is larger. Grid corners
  // left 40, top 5, right 10, bottom 30 are stored as 10, 30, 40, 5, and flag 1 puts the ROI in
  // force at once.
  s->roi = nxr::RoiRecord{1, std::min(grid.left, grid.right), std::max(grid.top, grid.bottom),
                          std::max(grid.left, grid.right), std::min(grid.top, grid.bottom)};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

ROI NXR_MeasurementGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, nxr::gauge::kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_MeasurementClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, nxr::gauge::kFamily);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, nxr::gauge::kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_MeasurementGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, nxr::gauge::kFamily, status);
} NXR_CATCH_INTO(status)
