// Common operations of the analysis tool structures.
#include "nxr/core/tool_structure.h"

#include <algorithm>
#include <cstring>

#include "nxr/core/grid_rows.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/draw/primitives.h"

namespace nxr {
namespace {

// The region's outline with the image's pen: corners (left, bottom) and
// (right, top) in grid rows.
int DrawRegionOutline(ImageBuffer* image, const GridRegion& region) {
  return DrawRoiRectangle(image, NXR_POINT_2Di{region.left, region.bottom},
                          NXR_POINT_2Di{region.right, region.top});
}

}  // namespace

// Each side is clamped only against the image edge it could pass, so a ROI wholly beyond the image
// comes out empty instead of being pulled back in: left 700 and right 800 on a width of 640 give
// left 700 and right 639.
GridRegion EffectiveRoi(const RoiRecord& roi, int width, int height) {
  // Any flag other than 1 ignores the stored coordinates. The top edge is height - 1 because top
  // is the larger grid row.
  if (roi.flag != 1) return GridRegion{0, height - 1, width - 1, 0};
  return GridRegion{std::max(roi.left, 0), std::min(roi.top, height - 1),
                    std::min(roi.right, width - 1), std::max(roi.bottom, 0)};
}

bool RoiRecordFrom(const ImageBuffer* image, const ROI& roi, RoiRecord* record) {
  const ROI grid = FlipRoiRows(image, roi);
  // The comparison follows the flip because top is the larger row only in grid rows. It is strict,
  // so a ROI with left equal to right is refused, and *record then stays untouched. Nothing is
  // clamped here; EffectiveRoi does that when the ROI is used.
  if (grid.left >= grid.right || grid.bottom >= grid.top) return false;
  *record = RoiRecord{1, grid.left, grid.top, grid.right, grid.bottom};
  return true;
}

// Clamps before flipping back, so a caller may read a smaller ROI than it set, or the whole image
// while the flag is not 1.
ROI ReportedRoi(const ImageBuffer* image, const RoiRecord& roi) {
  return FlipRoiRows(image, EffectiveRoi(roi, image->width, image->height).Rect());
}

void* FindStructure(const ImageBuffer* image, ToolFamily slot) {
  const ToolSlot& s = image->slots[slot];
  // The present flag decides, not the pointer. The image must have passed CheckImage already,
  // since it is dereferenced here.
  return s.present == 1 ? s.structure : nullptr;
}

int CheckStructure(const ImageBuffer* image, ToolFamily slot, int notPresentCode,
                   void** structure) {
  *structure = nullptr;
  // Has to come before the slot lookup, which dereferences the image. *structure is already null,
  // so it stays null on failure.
  if (const int status = CheckImage(image)) return status;
  *structure = FindStructure(image, slot);
  return *structure ? static_cast<int>(NXR_OK) : notPresentCode;
}

int CheckStructure(const ImageBuffer* image, const ToolFamilyAccess& family, void** structure) {
  return CheckStructure(image, family.slot, family.notPresentCode, structure);
}

// Overwrites the slot without freeing what it held, so an earlier structure must be detached and
// freed first, as DuplicateStructure does.
void AttachStructure(ImageBuffer* image, ToolFamily slot, void* structure) {
  image->slots[slot].structure = structure;
  image->slots[slot].present = 1;
}

void* DetachStructure(ImageBuffer* image, ToolFamily slot) {
  void* structure = image->slots[slot].structure;
  image->slots[slot].structure = nullptr;
  image->slots[slot].present = 0;
  return structure;
}

int IsStructurePresent(const ImageBuffer* image, ToolFamily slot, int* status) {
  const int check = CheckImage(image);
  SetStatus(status, check);
  // A result of 0 means either an empty slot or a failed image check; the status tells them apart.
  return check == NXR_OK ? image->slots[slot].present : 0;
}

int ClearRoi(ImageBuffer* image, const ToolFamilyAccess& family) {
  void* structure = nullptr;
  if (const int status = CheckStructure(image, family, &structure)) return status;
  if (family.beforeRoiChange) family.beforeRoiChange(structure);
  // A default record has flag 0, so EffectiveRoi goes back to the whole image.
  family.roi(structure) = RoiRecord{};
  return NXR_OK;
}

int SetRoi(ImageBuffer* image, const ToolFamilyAccess& family, const ROI* roi) {
  void* structure = nullptr;
  if (const int status = CheckStructure(image, family, &structure)) return status;
  if (roi == nullptr) return family.nullRoiCode;
  RoiRecord record;
  // The ROI is converted and validated in a local record before the hook runs, so a refused one
  // leaves the structure as it was.
  if (!RoiRecordFrom(image, *roi, &record)) return NXR_INVALID_PARAMETER;
  if (family.beforeRoiChange) family.beforeRoiChange(structure);
  family.roi(structure) = record;
  return NXR_OK;
}

ROI GetRoi(const ImageBuffer* image, const ToolFamilyAccess& family, int* status) {
  void* structure = nullptr;
  const int check = CheckStructure(image, family, &structure);
  SetStatus(status, check);
  if (check != NXR_OK) return ROI{0, 0, 0, 0};
  return ReportedRoi(image, family.roi(structure));
}

int GetRoiFlag(const ImageBuffer* image, const ToolFamilyAccess& family, int* status) {
  void* structure = nullptr;
  const int check = CheckStructure(image, family, &structure);
  SetStatus(status, check);
  return check == NXR_OK ? family.roi(structure).flag : 0;
}

int SetRoiFlag(ImageBuffer* image, const ToolFamilyAccess& family, int flag) {
  void* structure = nullptr;
  if (const int status = CheckStructure(image, family, &structure)) return status;
  if (family.beforeRoiChange) family.beforeRoiChange(structure);
  // Keeps the coordinates, so a ROI can be switched off and on again. After ClearRoi they are all
  // 0, and flag 1 then selects the single pixel (0, 0).
  family.roi(structure).flag = flag;
  return NXR_OK;
}

int GetGrayscaleVar(const ImageBuffer* image, const ToolFamilyAccess& family, int errorValue,
                    int* status) {
  void* structure = nullptr;
  const int check = CheckStructure(image, family, &structure);
  SetStatus(status, check);
  return check == NXR_OK ? family.grayscaleVariable(structure) : errorValue;
}

int SetGrayscaleVar(ImageBuffer* image, const ToolFamilyAccess& family, int selector) {
  void* structure = nullptr;
  if (const int status = CheckStructure(image, family, &structure)) return status;
  // The unsigned cast rejects negatives with the same test: -1 becomes a huge value, leaving 0 to
  // 7.
  if (static_cast<unsigned>(selector) > 7u) return NXR_INVALID_GRAYSCALE_VARIABLE;
  family.grayscaleVariable(structure) = selector;
  return NXR_OK;
}

int DrawRoi(ImageBuffer* image, const ToolFamilyAccess& family) {
  void* structure = nullptr;
  if (const int status = CheckStructure(image, family, &structure)) return status;
  return DrawRegionOutline(image,
                           EffectiveRoi(family.roi(structure), image->width, image->height));
}

int CheckSameSize(const ImageBuffer* a, const ImageBuffer* b) {
  if (const int check = nxr::CheckImages({a, b})) return check;
  if (a->width != b->width || a->height != b->height) return NXR_DIFFERENT_IMAGES;
  return NXR_OK;
}

void CopyPixelRows(const ImageBuffer* source, ImageBuffer* destination) {
  // memcpy must not be given overlapping ranges, and a self-copy has nothing to do.
  if (source == destination) return;
  std::memcpy(destination->bits, source->bits,
              static_cast<std::size_t>(RowStride(source->width)) *
                  static_cast<std::size_t>(source->height));
}

int DrawRoiIndirect(const ImageBuffer* source, ImageBuffer* destination,
                    const ToolFamilyAccess& family, int copyFlag) {
  if (const int check = nxr::CheckImages({source, destination})) return check;
  void* structure = nullptr;
  if (const int status = CheckStructure(source, family, &structure)) return status;
  if (const int status = CheckSameSize(source, destination)) return status;
  // The copy has to precede the drawing, or it would wipe out the outline.
  if (copyFlag == 1) CopyPixelRows(source, destination);
  return DrawRegionOutline(destination,
                           EffectiveRoi(family.roi(structure), source->width, source->height));
}

}  // namespace nxr
