// Rotation-translation alignment: the structure on the source image, the
// transform computed from two point pairs, and the resampling through it.
#include <cmath>
#include <cstdint>
#include <new>

#include "nxr/align.h"
#include "nxr/core/boundary.h"
#include "nxr/core/tool_structure.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/numerics.h"
#include "nxr/pixels.h"
#include "nxr/utilities.h"

namespace nxr::align {
namespace {

struct RTAlignmentStructure {
  nxr::RoiRecord roi;
  // Scaling mode: maps a destination pixel (x, y, 1) to its source position.
  float matrix[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  // Rotation mode.
  float translationX = 0.0f;
  float translationY = 0.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float angle = 0.0f;
};

nxr::RoiRecord& RoiOf(void* structure) {
  return static_cast<RTAlignmentStructure*>(structure)->roi;
}

const nxr::ToolFamilyAccess kFamily{kAlignment, NXR_NO_ALIGNMENT, RoiOf, nullptr, nullptr};

int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kAlignment];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_ALIGNMENT;
  delete static_cast<RTAlignmentStructure*>(nxr::DetachStructure(image, kAlignment));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kAlignment];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_ALIGNMENT;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  auto* copy = new (std::nothrow)
      RTAlignmentStructure(*static_cast<const RTAlignmentStructure*>(slot.structure));
  if (copy == nullptr) return NXR_OUT_OF_MEMORY;
  Destroy(destination);
  nxr::AttachStructure(destination, kAlignment, copy);
  return NXR_OK;
}

const bool registered = RegisterToolFamily(kAlignment, {NXR_NO_ALIGNMENT, Destroy, Duplicate});

// Solves the similarity transform that maps a to b and c to d exactly.
int ComputeScaling(RTAlignmentStructure& s, NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c,
                   NXR_POINT_2Df d) {
  float m[4][4] = {{a.x, a.y, 1.0f, 0.0f},
                   {a.y, -a.x, 0.0f, 1.0f},
                   {c.x, c.y, 1.0f, 0.0f},
                   {c.y, -c.x, 0.0f, 1.0f}};
  float* rows[4] = {m[0], m[1], m[2], m[3]};
  float v[4] = {b.x, b.y, d.x, d.y};
  if (const int status = NXR_LU_SolveSetOfLinearAlgebraicEquations(rows, v, 4, 1)) return status;
  const float sa = v[0], sb = v[1], tx = v[2], ty = v[3];
  const float solved[3][3] = {{sa, sb, tx}, {-sb, sa, ty}, {0.0f, 0.0f, 1.0f}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.matrix[i][j] = solved[i][j];
  return NXR_OK;
}

void ComputeRotation(RTAlignmentStructure& s, NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c,
                     NXR_POINT_2Df d) {
  const float u = std::atan2(c.y - a.y, c.x - a.x);
  const float w = std::atan2(d.y - b.y, d.x - b.x);
  float angle = w - u;
  NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(&angle);
  s.angle = angle;
  s.centreX = (a.x + c.x) / 2.0f;
  s.centreY = (a.y + c.y) / 2.0f;
  s.translationX = (b.x + d.x) / 2.0f - s.centreX;
  s.translationY = (b.y + d.y) / 2.0f - s.centreY;
}

struct Resampler {
  const ImageBuffer* source;
  ImageBuffer* destination;
  int interpolation;

  void Write(int x, int y, float xs, float ys) const {
    const int w = source->width, h = source->height;
    // Positions that cannot truncate into the image (NaN included) are
    // skipped before the conversion to int.
    if (!(xs > -1.0f && xs < static_cast<float>(w) && ys > -1.0f && ys < static_cast<float>(h)))
      return;
    const int ix = static_cast<int>(xs), iy = static_cast<int>(ys);
    std::uint8_t* out = MemoryRow(destination, y) + 3 * x;
    if (interpolation == 0) {
      const std::uint8_t* in = MemoryRow(source, iy) + 3 * ix;
      out[0] = in[0], out[1] = in[1], out[2] = in[2];
      return;
    }
    if (!(ix > 0 && ix < w - 1 && iy > 0 && iy < h - 1)) return;
    // Both are positive here, so truncation is the floor and the ceiling
    // is one more unless the position is whole: no library rounding calls
    // on the per-pixel path.
    const float fx0 = static_cast<float>(ix), fy0 = static_cast<float>(iy);
    const float fx = xs - fx0, fy = ys - fy0;
    const int x0 = ix, x1 = ix + (xs > fx0 ? 1 : 0);
    const int y0 = iy, y1 = iy + (ys > fy0 ? 1 : 0);
    const std::uint8_t* r0 = MemoryRow(source, y0);
    const std::uint8_t* r1 = MemoryRow(source, y1);
    for (int ch = 0; ch < 3; ++ch) {
      const float g00 = r0[3 * x0 + ch], g10 = r0[3 * x1 + ch];
      const float g01 = r1[3 * x0 + ch], g11 = r1[3 * x1 + ch];
      float value = g00 + (g10 - g00) * fx + (g01 - g00) * fy + (g11 - g10 - g01 + g00) * fx * fy;
      value = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
      out[ch] = static_cast<std::uint8_t>(value);
    }
  }
};

}  // namespace
}  // namespace nxr::align

using nxr::align::kFamily;
using nxr::align::RTAlignmentStructure;

int NXR_RTAlignmentCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  auto* structure = new (std::nothrow) RTAlignmentStructure();
  if (structure == nullptr) return NXR_OUT_OF_MEMORY;
  nxr::align::Destroy(image);
  nxr::AttachStructure(image, nxr::kAlignment, structure);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentDestroyStructure(ImageBuffer* image) try {
  RTAlignmentStructure* structure = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &structure)) return status;
  return nxr::align::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::align::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kAlignment, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_RTAlignmentGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentComputeTransformationCoefficients(ImageBuffer* image, NXR_POINT_2Df reference1,
                                                    NXR_POINT_2Df found1,
                                                    NXR_POINT_2Df reference2,
                                                    NXR_POINT_2Df found2, int includeScaling) try {
  RTAlignmentStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  if (includeScaling == 1)
    return nxr::align::ComputeScaling(*s, reference1, found1, reference2, found2);
  nxr::align::ComputeRotation(*s, reference1, found1, reference2, found2);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentApplyTransformation(ImageBuffer* destination, ImageBuffer* source, int fillFlag,
                                      const RgbColor* fillColor, int interpolation,
                                      int includeScaling) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  RTAlignmentStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(source, kFamily, &s)) return status;
  if (fillFlag == 1 && fillColor == nullptr) return NXR_INVALID_PARAMETER;
  if (const int status = nxr::CheckSameSize(destination, source)) return status;
  // Reading and writing the same pixels would resample already moved ones.
  if (destination == source) return NXR_INVALID_PARAMETER;
  if (fillFlag == 1) NXR_SetImageColor(destination, *fillColor);

  const nxr::GridRegion region =
      nxr::EffectiveRoi(s->roi, source->width, source->height);
  const nxr::align::Resampler resample{source, destination, interpolation};
  if (includeScaling == 1) {
    const auto& m = s->matrix;
    for (int y = region.bottom; y <= region.top; ++y)
      for (int x = region.left; x <= region.right; ++x) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        resample.Write(x, y, m[0][0] * fx + m[0][1] * fy + m[0][2],
                       m[1][0] * fx + m[1][1] * fy + m[1][2]);
      }
    return NXR_OK;
  }
  const float c = std::cos(s->angle), sn = std::sin(s->angle);
  const float cx = s->centreX, cy = s->centreY, tx = s->translationX, ty = s->translationY;
  for (int y = region.bottom; y <= region.top; ++y)
    for (int x = region.left; x <= region.right; ++x) {
      const float dx = static_cast<float>(x) + tx - cx, dy = static_cast<float>(y) + ty - cy;
      resample.Write(x, y, cx + c * dx - sn * dy, cy + sn * dx + c * dy);
    }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
