// Lifecycle of the measurement Structure and its region-of-interest
// operations.
#include "nxr/gauge/structure.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"
#include "nxr/gauge/common.h"

namespace nxr::gauge {
namespace {

// A new Structure with a zeroed plane of the image's size, or null when
// memory runs out.
MeasurementStructure* NewStructure(const ImageBuffer* image, const MeasurementStructure* model) {
  try {
    auto* s = model ? new MeasurementStructure(*model) : new MeasurementStructure;
    if (!model)
      s->workPlane.assign(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height), 0.0f);
    return s;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

void Attach(ImageBuffer* image, MeasurementStructure* s) {
  ToolSlot& slot = image->slots[kMeasurement];
  slot.structure = s;
  slot.present = s ? 1 : 0;
}

void Release(ImageBuffer* image) {
  delete FindMeasurement(image);
  Attach(image, nullptr);
}

int DestroyOp(ImageBuffer* image) { return NXR_MeasurementDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  return NXR_MeasurementDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

const bool registered =
    RegisterToolFamily(kMeasurement, ToolFamilyOps{NXR_NO_MEASUREMENT, &DestroyOp, &DuplicateOp});

}  // namespace

MeasurementStructure* FindMeasurement(const ImageBuffer* image) {
  const ToolSlot& slot = image->slots[kMeasurement];
  return slot.present == 1 ? static_cast<MeasurementStructure*>(slot.structure) : nullptr;
}

int CheckMeasurement(const ImageBuffer* image, MeasurementStructure** structure) {
  if (const int status = CheckImage(image)) return status;
  *structure = FindMeasurement(image);
  return *structure ? static_cast<int>(NXR_OK) : static_cast<int>(NXR_NO_MEASUREMENT);
}

ROI EffectiveRoi(const ImageBuffer* image, const MeasurementStructure& structure) {
  if (structure.roiFlag != 1) return ROI{0, image->height - 1, image->width - 1, 0};
  ROI r = structure.roi;
  r.left = std::max(r.left, 0);
  r.right = std::min(r.right, image->width - 1);
  r.bottom = std::max(r.bottom, 0);
  r.top = std::min(r.top, image->height - 1);
  return r;
}

}  // namespace nxr::gauge

using nxr::SetStatus;
using nxr::gauge::CheckMeasurement;
using nxr::gauge::MeasurementStructure;

int NXR_MeasurementCreateStructure(ImageBuffer* image) {
  if (int st = nxr::CheckImage(image)) return st;
  nxr::gauge::Release(image);
  MeasurementStructure* s = nxr::gauge::NewStructure(image, nullptr);
  if (!s) return NXR_OUT_OF_MEMORY;
  nxr::gauge::Attach(image, s);
  return NXR_OK;
}

int NXR_MeasurementDestroyStructure(ImageBuffer* image) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  nxr::gauge::Release(image);
  return NXR_OK;
}

int NXR_MeasurementDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!destination || !source) return NXR_NULL_IMAGE;
  const MeasurementStructure* model = nxr::gauge::FindMeasurement(source);
  if (!model) return NXR_NO_MEASUREMENT;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  nxr::gauge::Release(destination);
  MeasurementStructure* copy = nxr::gauge::NewStructure(destination, model);
  if (!copy) return NXR_OUT_OF_MEMORY;
  nxr::gauge::Attach(destination, copy);
  return NXR_OK;
}

int NXR_MeasurementIsStructurePresent(ImageBuffer* image, int* status) {
  return nxr::ReadableImage(image, status) && nxr::gauge::FindMeasurement(image) ? 1 : 0;
}

int NXR_MeasurementSetBestFitParameters(ImageBuffer* image, BestFitParameters parameters) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (!(parameters.fraction >= 0.0f && parameters.fraction <= 1.0f)) return NXR_INVALID_PARAMETER;
  s->bestFit = parameters;
  return NXR_OK;
}

int NXR_MeasurementGetBestFitParameters(ImageBuffer* image, BestFitParameters* parameters) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (!parameters) return NXR_NULL_IMAGE;
  *parameters = s->bestFit;
  return NXR_OK;
}

int NXR_MeasurementSetROI(ImageBuffer* image, const ROI* roi) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  if (!roi) return NXR_NULL_IMAGE;
  const int low = std::min(roi->top, roi->bottom), high = std::max(roi->top, roi->bottom);
  s->roi.left = std::min(roi->left, roi->right);
  s->roi.right = std::max(roi->left, roi->right);
  if (image->coordinateSystemFlag == 1) {
    s->roi.top = image->height - 1 - low;
    s->roi.bottom = image->height - 1 - high;
  } else {
    s->roi.top = high;
    s->roi.bottom = low;
  }
  s->roiFlag = 1;
  return NXR_OK;
}

ROI NXR_MeasurementGetROI(ImageBuffer* image, int* status) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) {
    SetStatus(status, st);
    return ROI{0, 0, 0, 0};
  }
  ROI r = nxr::gauge::EffectiveRoi(image, *s);
  if (image->coordinateSystemFlag == 1) {
    r.top = image->height - 1 - r.top;
    r.bottom = image->height - 1 - r.bottom;
  }
  SetStatus(status, NXR_OK);
  return r;
}

int NXR_MeasurementClearROI(ImageBuffer* image) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  s->roiFlag = 0;
  s->roi = ROI{0, 0, 0, 0};
  return NXR_OK;
}

int NXR_MeasurementSetROIFlag(ImageBuffer* image, int flag) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) return st;
  s->roiFlag = flag;
  return NXR_OK;
}

int NXR_MeasurementGetROIFlag(ImageBuffer* image, int* status) {
  MeasurementStructure* s = nullptr;
  if (int st = CheckMeasurement(image, &s)) {
    SetStatus(status, st);
    return 0;
  }
  SetStatus(status, NXR_OK);
  return s->roiFlag;
}
