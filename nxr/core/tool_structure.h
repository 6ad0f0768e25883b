// The operations every tool family offers on its tool structure, written
// once: the slot and its present flag, the region of interest with its
// effective-region rule and coordinate mirroring, the grayscale variable and
// the drawing of the region. A family describes where its fields live with a
// ToolFamilyAccess and forwards its exports here; exports that differ from
// these build on the slot and ROI helpers below.
#pragma once

#include "nxr/core/allocation.h"
#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/tool_families.h"
#include "nxr/types.h"

namespace nxr {

// The ROI as a structure keeps it: grid rows, top the larger row, unclamped.
struct RoiRecord {
  int flag = 0;  // 1: the tool works inside the stored ROI, else on the whole image
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A rectangle of grid coordinates, both edges included. Clamping a stored
// ROI that lies beyond the image can leave it empty.
struct GridRegion {
  int left = 0;
  int top = -1;
  int right = -1;
  int bottom = 0;
  bool Empty() const { return right < left || top < bottom; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : top - bottom + 1; }
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
  bool operator==(const GridRegion&) const = default;
  ROI Rect() const { return ROI{left, top, right, bottom}; }
};

// The region every computation and drawing of a family runs over.
GridRegion EffectiveRoi(const RoiRecord& roi, int width, int height);

// The caller's ROI as a structure stores it (flag 1, grid rows); false when
// it is empty or inverted after the row conversion.
bool RoiRecordFrom(const ImageBuffer* image, const ROI& roi, RoiRecord* record);
// The effective ROI in the caller's rows, as the ROI getters report it.
ROI ReportedRoi(const ImageBuffer* image, const RoiRecord& roi);

// The structure on the slot, or null when the slot is empty.
void* FindStructure(const ImageBuffer* image, ToolFamily slot);
template <typename Structure>
Structure* FindStructure(const ImageBuffer* image, ToolFamily slot) {
  return static_cast<Structure*>(FindStructure(image, slot));
}
// CheckImage, then notPresentCode when the slot is empty; on 0 *structure
// is the slot's structure.
int CheckStructure(const ImageBuffer* image, ToolFamily slot, int notPresentCode,
                   void** structure);
template <typename Structure>
int CheckStructure(const ImageBuffer* image, ToolFamily slot, int notPresentCode,
                   Structure** structure) {
  void* found = nullptr;
  const int status = CheckStructure(image, slot, notPresentCode, &found);
  *structure = static_cast<Structure*>(found);
  return status;
}

struct ToolFamilyAccess {
  ToolFamily slot;
  int notPresentCode;
  RoiRecord& (*roi)(void* structure);
  int& (*grayscaleVariable)(void* structure);
  // Run before the ROI or its flag changes; null when the family has nothing
  // tied to the region.
  void (*beforeRoiChange)(void* structure);
  // What SetRoi answers for a null ROI.
  int nullRoiCode = NXR_INVALID_PARAMETER;
};

// CheckImage, then the family's code when its structure is absent; on 0
// *structure is the family's structure.
int CheckStructure(const ImageBuffer* image, const ToolFamilyAccess& family, void** structure);

template <typename Structure>
int CheckStructure(const ImageBuffer* image, const ToolFamilyAccess& family,
                   Structure** structure) {
  void* found = nullptr;
  const int status = CheckStructure(image, family, &found);
  *structure = static_cast<Structure*>(found);
  return status;
}

// Hangs a new structure on the slot, or takes it off (the caller frees it).
void AttachStructure(ImageBuffer* image, ToolFamily slot, void* structure);
void* DetachStructure(ImageBuffer* image, ToolFamily slot);

// The duplicate export of a family whose structure copies as a value:
// 1 / 20, notPresentCode when the source has none, 90 for images of
// different sizes, 5 when the copy cannot be made (the destination's
// structure is gone by then). Copying onto itself changes nothing.
template <typename Structure>
int DuplicateStructure(ImageBuffer* destination, const ImageBuffer* source, ToolFamily slot,
                       int notPresentCode) {
  if (const int check = CheckImages({destination, source})) return check;
  const Structure* model = FindStructure<Structure>(source, slot);
  if (!model) return notPresentCode;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  delete static_cast<Structure*>(DetachStructure(destination, slot));
  Structure* copy = NewOrNull<Structure>(*model);
  if (!copy) return NXR_OUT_OF_MEMORY;
  AttachStructure(destination, slot, copy);
  return NXR_OK;
}

int IsStructurePresent(const ImageBuffer* image, ToolFamily slot, int* status);
int ClearRoi(ImageBuffer* image, const ToolFamilyAccess& family);
int SetRoi(ImageBuffer* image, const ToolFamilyAccess& family, const ROI* roi);
ROI GetRoi(const ImageBuffer* image, const ToolFamilyAccess& family, int* status);
int GetRoiFlag(const ImageBuffer* image, const ToolFamilyAccess& family, int* status);
int SetRoiFlag(ImageBuffer* image, const ToolFamilyAccess& family, int flag);
// errorValue is what the family's getter returns on an error.
int GetGrayscaleVar(const ImageBuffer* image, const ToolFamilyAccess& family, int errorValue,
                    int* status);
int SetGrayscaleVar(ImageBuffer* image, const ToolFamilyAccess& family, int selector);
int DrawRoi(ImageBuffer* image, const ToolFamilyAccess& family);
int DrawRoiIndirect(const ImageBuffer* source, ImageBuffer* destination,
                    const ToolFamilyAccess& family, int copyFlag);

// 1, 20 (either null) or 90 when the two images differ in size.
int CheckSameSize(const ImageBuffer* a, const ImageBuffer* b);
// Copies the source's pixel rows into an image of the same size.
void CopyPixelRows(const ImageBuffer* source, ImageBuffer* destination);

}  // namespace nxr
