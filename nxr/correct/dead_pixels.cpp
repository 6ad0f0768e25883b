// Dead-pixel correction: the map of pixels brighter than a threshold in a
// dark frame, and the repair of every later frame from good neighbours.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"
#include "nxr/deadpixel.h"

namespace {

struct DeadPixelStructure {
  int roiFlag = 0;
  ROI roi{0, 0, 0, 0};  // internal rows, top the larger row
  unsigned char threshold = 30;
  std::vector<unsigned char> map;  // 1 dead, 0 good; empty: no map
};

DeadPixelStructure* Find(const ImageBuffer* image) {
  const nxr::ToolSlot& slot = image->slots[nxr::kDeadPixelCorrection];
  return slot.present == 1 ? static_cast<DeadPixelStructure*>(slot.structure) : nullptr;
}

void Attach(ImageBuffer* image, DeadPixelStructure* s) {
  nxr::ToolSlot& slot = image->slots[nxr::kDeadPixelCorrection];
  slot.structure = s;
  slot.present = s ? 1 : 0;
}

int Check(const ImageBuffer* image, DeadPixelStructure** s) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!image) return NXR_NULL_IMAGE;
  *s = Find(image);
  return *s ? 0 : static_cast<int>(NXR_NO_DEAD_PIXEL_CORRECTION);
}

DeadPixelStructure* Copy(const DeadPixelStructure& model) {
  try {
    return new DeadPixelStructure(model);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ROI EffectiveRoi(const ImageBuffer* image, const DeadPixelStructure& s) {
  if (s.roiFlag != 1) return ROI{0, image->height - 1, image->width - 1, 0};
  return ROI{std::max(s.roi.left, 0), std::min(s.roi.top, image->height - 1),
             std::min(s.roi.right, image->width - 1), std::max(s.roi.bottom, 0)};
}

int DestroyOp(ImageBuffer* image) { return NXR_DeadPixelCorrectionDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  return NXR_DeadPixelCorrectionDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

const bool registered = nxr::RegisterToolFamily(
    nxr::kDeadPixelCorrection,
    nxr::ToolFamilyOps{NXR_NO_DEAD_PIXEL_CORRECTION, &DestroyOp, &DuplicateOp});

}  // namespace

int NXR_DeadPixelCorrectionCreateStructure(ImageBuffer* image) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!image) return NXR_NULL_IMAGE;
  if (Find(image)) return 0;
  DeadPixelStructure* s = nullptr;
  try {
    s = new DeadPixelStructure;
    s->map.assign(static_cast<std::size_t>(image->width) * image->height, 0);
  } catch (const std::bad_alloc&) {
    delete s;
    return NXR_OUT_OF_MEMORY;
  }
  Attach(image, s);
  return 0;
}

int NXR_DeadPixelCorrectionDestroyStructure(ImageBuffer* image) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  delete s;
  Attach(image, nullptr);
  return 0;
}

int NXR_DeadPixelCorrectionDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!destination || !source) return NXR_NULL_IMAGE;
  const DeadPixelStructure* s = Find(source);
  if (!s) return NXR_NO_DEAD_PIXEL_CORRECTION;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return 0;
  delete Find(destination);
  Attach(destination, nullptr);
  DeadPixelStructure* copy = Copy(*s);
  if (!copy) return NXR_OUT_OF_MEMORY;
  Attach(destination, copy);
  return 0;
}

int NXR_DeadPixelCorrectionIsStructurePresent(ImageBuffer* image, int* status) {
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), 0;
  if (!image) return nxr::SetStatus(status, NXR_NULL_IMAGE), 0;
  nxr::SetStatus(status, 0);
  return image->slots[nxr::kDeadPixelCorrection].present;
}

int NXR_DeadPixelCorrectionSetCalculationParams(ImageBuffer* image, unsigned threshold) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (threshold > 255) return NXR_INVALID_PARAMETER;
  s->threshold = static_cast<unsigned char>(threshold);
  return 0;
}

int NXR_DeadPixelCorrectionGetCalculationParams(ImageBuffer* image, int* threshold) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!threshold) return NXR_NULL_DATA;
  *threshold = s->threshold;
  return 0;
}

int NXR_DeadPixelCorrectionComputeCorrectionComponents(ImageBuffer* image, int* count) {
  nxr::SetStatus(count, 0);
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  const ROI r = EffectiveRoi(image, *s);
  const unsigned char t = s->threshold;
  int found = 0;
  for (int y = r.bottom; y <= r.top; ++y) {
    const std::uint8_t* p = nxr::MemoryRow(image, y) + 3 * r.left;
    unsigned char* m = s->map.data() + static_cast<std::size_t>(y) * image->width;
    for (int x = r.left; x <= r.right; ++x, p += 3) {
      const bool dead = p[0] > t || p[1] > t || p[2] > t;
      m[x] = dead ? 1 : 0;
      found += dead;
    }
  }
  nxr::SetStatus(count, found);
  return 0;
}

int NXR_DeadPixelCorrectionApplyCorrection(ImageBuffer* image) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  const ROI r = EffectiveRoi(image, *s);
  const int w = image->width;
  const int stride = nxr::RowStride(w);
  // Only pixels strictly inside the ROI are repaired, so all four
  // neighbours exist; good pixels are never written, so the order is free.
  for (int y = r.bottom + 1; y <= r.top - 1; ++y) {
    const unsigned char* m = s->map.data() + static_cast<std::size_t>(y) * w;
    std::uint8_t* row = nxr::MemoryRow(image, y);
    for (int x = r.left + 1; x <= r.right - 1; ++x) {
      if (m[x] != 1) continue;
      const unsigned char* neighbourMap[4] = {m - w + x, m + w + x, m + x - 1, m + x + 1};
      const std::uint8_t* neighbour[4] = {row - stride + 3 * x, row + stride + 3 * x,
                                          row + 3 * (x - 1), row + 3 * (x + 1)};
      int sum[3] = {0, 0, 0}, good = 0;
      for (int i = 0; i < 4; ++i) {
        if (*neighbourMap[i] != 0) continue;
        for (int c = 0; c < 3; ++c) sum[c] += neighbour[i][c];
        ++good;
      }
      if (!good) continue;
      std::uint8_t* p = row + 3 * x;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / good);
    }
  }
  return 0;
}

int NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(ImageBuffer* image, unsigned char** map,
                                                        int* length) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  if (!map || !length) return NXR_NULL_DATA;
  *map = s->map.data();
  *length = static_cast<int>(s->map.size());
  return 0;
}

int NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(ImageBuffer* image,
                                                        const unsigned char* map, int length) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  const long long size = static_cast<long long>(image->width) * image->height;
  if (!map || length != size) return NXR_INVALID_PARAMETER;
  try {
    s->map.assign(map, map + length);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  return 0;
}

int NXR_DeadPixelCorrectionSetROI(ImageBuffer* image, const ROI* roi) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!roi) return NXR_NULL_DATA;
  ROI r = *roi;
  if (image->coordinateSystemFlag == 1) {
    r.top = image->height - 1 - roi->top;
    r.bottom = image->height - 1 - roi->bottom;
  }
  if (!(r.left < r.right) || !(r.bottom < r.top)) return NXR_INVALID_PARAMETER;
  s->roi = r;
  s->roiFlag = 1;
  return 0;
}

ROI NXR_DeadPixelCorrectionGetROI(ImageBuffer* image, int* status) {
  DeadPixelStructure* s;
  if (const int st = Check(image, &s)) return nxr::SetStatus(status, st), ROI{0, 0, 0, 0};
  ROI r{0, image->height - 1, image->width - 1, 0};
  if (s->roiFlag == 1)
    r = ROI{std::max(s->roi.left, 0), std::min(s->roi.top, image->height - 1),
            std::min(s->roi.right, image->width - 1), s->roi.bottom};
  if (image->coordinateSystemFlag == 1) {
    r.top = image->height - 1 - r.top;
    r.bottom = image->height - 1 - r.bottom;
  }
  nxr::SetStatus(status, 0);
  return r;
}

int NXR_DeadPixelCorrectionGetROIFlag(ImageBuffer* image, int* status) {
  DeadPixelStructure* s;
  if (const int st = Check(image, &s)) return nxr::SetStatus(status, st), 0;
  nxr::SetStatus(status, 0);
  return s->roiFlag;
}

int NXR_DeadPixelCorrectionSetROIFlag(ImageBuffer* image, int flag) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  s->roiFlag = flag;
  return 0;
}

int NXR_DeadPixelCorrectionClearROI(ImageBuffer* image) {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  s->roiFlag = 0;
  s->roi = ROI{0, 0, 0, 0};
  return 0;
}
