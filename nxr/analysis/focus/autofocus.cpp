// Autofocus: the structure with its two planes, the focus metric over the
// ROI and the three-sample parabola fit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/tool_structure.h"
#include "nxr/core/grayscale.h"
#include "nxr/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/focus.h"
#include "nxr/kernels/gradient.h"
#include "nxr/numerics.h"

namespace nxr::focus {
namespace {

// Gives an image a focus measure and turns three such measures into a search direction or a best
// height. The image's autofocus slot owns a structure with the ROI, the settings and two work
// planes, so it must be created before the other calls can use it. A metric call converts the ROI
// to grayscale, takes its gradient and reduces the absolute values inside the border to one
// number. The caller gathers that number at three rising heights and passes them to NXR_AutoFocus,
// which decides from these arguments alone.
struct AutoFocusStructure {
  nxr::RoiRecord roi;
  // Both planes are made with the structure and reused by every metric.
  std::vector<float> grayscale;
  // Holds width * height values, indexed y * width + x with y growing from the ROI's bottom to its
  // top.
  std::vector<float> gradient;
  int grayscaleVariable = NXR_GRAY_LUMINANCE;
  int gradientOperator = 0;
  // 0 gives the mean, 1 the maximum and 2 the midpoint of both, as chosen at the end of
  // ComputeMetric.
  int metricKind = 0;
};

nxr::RoiRecord& RoiOf(void* structure) {
  return static_cast<AutoFocusStructure*>(structure)->roi;
}
int& GrayscaleVariableOf(void* structure) {
  return static_cast<AutoFocusStructure*>(structure)->grayscaleVariable;
}

// The shared ROI and grayscale functions receive the structure as an untyped pointer and reach its
// fields through these accessors.
const nxr::ToolFamilyAccess kFamily{kAutofocus, NXR_NO_AUTOFOCUS, RoiOf, GrayscaleVariableOf,
                                         nullptr};

// Detaches the structure from the slot and then frees it. Create and Duplicate call this to clear
// a slot and ignore the result, since having nothing to remove is fine there.
int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kAutofocus];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_AUTOFOCUS;
  delete static_cast<AutoFocusStructure*>(nxr::DetachStructure(image, kAutofocus));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kAutofocus];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_AUTOFOCUS;
  // The copied planes keep the source's size while ComputeMetric indexes them by the width of the
  // image it is given, so both images must agree.
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  AutoFocusStructure* copy = nullptr;
  try {
    // The copy is complete before the destination's own structure goes, so running out of memory
    // leaves the destination as it was.
    copy = new AutoFocusStructure(*static_cast<const AutoFocusStructure*>(slot.structure));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  nxr::AttachStructure(destination, kAutofocus, copy);
  return NXR_OK;
}

// The initialiser runs the registration during static initialisation, before any call needs the
// family.
const bool registered = RegisterToolFamily(kAutofocus, {NXR_NO_AUTOFOCUS, Destroy, Duplicate});

typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));
// The memcpy puts no alignment demand on p, which may point at any column. Masking clears the sign
// bit of each lane, so -2.5 becomes 2.5.
inline Float4 Load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return reinterpret_cast<Float4>(reinterpret_cast<Int4>(v) & 0x7fffffff);  // |v|
}

// Returns 0 with a nonzero *status when either conversion step fails. The gradient reads the
// grayscale plane, so that plane has to be filled first.
float ComputeMetric(ImageBuffer* image, AutoFocusStructure& s, int* status) {
  const nxr::GridRegion region = nxr::EffectiveRoi(s.roi, image->width, image->height);
  const ROI rect{region.left, region.top, region.right, region.bottom};
  if ((*status = ConvertRoiToGrayscalePlane(image, s.grayscaleVariable, s.grayscale.data(), &rect)))
    return 0.0f;
  const GradientPlanes planes{s.gradient.data(), nullptr, nullptr, nullptr, 0, 0};
  if ((*status = ComputeGradient(s.gradientOperator, image, rect, planes, s.grayscale.data(), 1)))
    return 0.0f;

  // Eight single-precision partial sums and maxima, so that the pass over
  // the interior vectorises; this runs on every frame of a focus search.
  Float4 sums0{}, sums1{}, maxima0{}, maxima1{};
  float sum = 0.0f, maximum = 0.0f;
  int count = 0;
  const int w = image->width;
  // The outermost pixel on each side is left out. Columns 0 to 9 give 1 to 8, exactly one block of
  // eight; columns 0 to 5 give 1 to 4, all handled by the scalar loop.
  const int first = region.left + 1, last = region.right - 1;
  for (int y = region.bottom + 1; y <= region.top - 1; ++y) {
    const float* row = s.gradient.data() + static_cast<std::ptrdiff_t>(y) * w;
    int x = first;
    // The test is on the block's last pixel, so a block never reaches into the border column.
    for (; x + 7 <= last; x += 8) {
      const Float4 a = Load4(row + x), b = Load4(row + x + 4);
      sums0 += a;
      sums1 += b;
      // The comparison selects lane by lane, so each lane keeps a maximum of its own until the
      // lanes are merged below.
      maxima0 = a > maxima0 ? a : maxima0;
      maxima1 = b > maxima1 ? b : maxima1;
    }
    for (; x <= last; ++x) {
      const float a = std::fabs(row[x]);
      sum += a;
      maximum = std::max(maximum, a);
    }
    // A region under two columns wide would give a negative number here, so it is held at zero.
    count += std::max(last - first + 1, 0);
  }
  // Merges the eight lanes with the scalar remainder; before this, sum and maximum cover only the
  // leftover columns.
  for (int lane = 0; lane < 4; ++lane) {
    sum += sums0[lane] + sums1[lane];
    maximum = std::max({maximum, maxima0[lane], maxima1[lane]});
  }
  // A region without interior pixels yields 0 instead of a division by zero.
  const float mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;
  switch (s.metricKind) {
    case 1: return maximum;
    case 2: return (maximum + mean) * 0.5f;
    default: return mean;
  }
}

// Vertex of the parabola m = a0 + a1 z + a2 z^2 through the three samples.
int FitParabola(const float z[3], const float m[3], float* bestZ) {
  // Each row holds 1, z and z squared of one sample, so the inverse times the metrics gives the
  // coefficients. For heights 0, 1, 2 and metrics 1, 3, 1 this makes a1 = 4 and a2 = -2, with the
  // vertex at 1.
  float rows[3][3];
  for (int i = 0; i < 3; ++i) rows[i][0] = 1.0f, rows[i][1] = z[i], rows[i][2] = z[i] * z[i];
  float* table[3] = {rows[0], rows[1], rows[2]};
  // The inverse replaces the contents of rows, which the next two lines read.
  if (const int status = NXR_LU_InvertMatrix(table, 3)) return status;
  // Row 0 of the inverse would give a0, which shifts the curve up or down without moving its
  // vertex.
  const float a1 = rows[1][0] * m[0] + rows[1][1] * m[1] + rows[1][2] * m[2];
  const float a2 = rows[2][0] * m[0] + rows[2][1] * m[1] + rows[2][2] * m[2];
  // With almost no curvature the samples lie on a line, which has no vertex, and the division
  // below would blow up.
  if (std::fabs(2.0 * a2) <= 1e-10) return NXR_MISSING_RESULT;
  *bestZ = -a1 / (2.0f * a2);
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::focus

using nxr::SetStatus;
using nxr::focus::AutoFocusStructure;
using nxr::focus::kFamily;

int NXR_AutoFocusCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  const std::size_t pixels =
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  AutoFocusStructure* s = nullptr;
  try {
    // The pointer is declared outside the try so that a failing resize can still free the
    // structure; deleting null is harmless if new itself failed.
    s = new AutoFocusStructure();
    s->grayscale.resize(pixels);
    s->gradient.resize(pixels);
  } catch (const std::bad_alloc&) {
    delete s;
    return NXR_OUT_OF_MEMORY;
  }
  // An existing structure is replaced only once the new one is complete, so a failed call keeps
  // the old one and its settings.
  nxr::focus::Destroy(image);
  nxr::AttachStructure(image, nxr::kAutofocus, s);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusDestroyStructure(ImageBuffer* image) try {
  AutoFocusStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  return nxr::focus::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::focus::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kAutofocus, status);
} NXR_CATCH_INTO(status)

int NXR_AutoFocusClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusSetROI(ImageBuffer* image, const ROI* roi) try {
  AutoFocusStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  if (roi == nullptr) return NXR_INVALID_PARAMETER;
  // The gradient needs a border pixel on each side and the metric an
  // interior of at least 4 x 4.
  const std::int64_t top = nxr::GridRow(image, roi->top);
  const std::int64_t bottom = nxr::GridRow(image, roi->bottom);
  // Bounds are inclusive: columns 10 to 15 differ by 5 and leave 11 to 14 inside the border. The
  // 64-bit subtraction cannot overflow for extreme coordinates, and reversed bounds fail the same
  // test.
  if (std::int64_t{roi->right} - roi->left < 5 || top - bottom < 5) return NXR_INVALID_PARAMETER;
  return nxr::SetRoi(image, kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_AutoFocusGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_AutoFocusGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_AutoFocusSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusGetGrayscaleVar(ImageBuffer* image) try {
  int status = 0;
  const int selector = nxr::GetGrayscaleVar(image, kFamily, 0, &status);
  return status == NXR_OK ? selector : status;
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kFamily, selector);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusGetParams(ImageBuffer* image, AutoFocusParams* params) try {
  AutoFocusStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  *params = AutoFocusParams{s->gradientOperator, s->metricKind};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_AutoFocusSetParams(ImageBuffer* image, AutoFocusParams params) try {
  AutoFocusStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  // As unsigned, a negative value becomes huge, so one comparison rejects both ends. Both fields
  // are checked before either is stored, so a refused call changes nothing.
  if (static_cast<unsigned>(params.gradientOperator) > 3u ||
      static_cast<unsigned>(params.metricKind) > 2u)
    return NXR_INVALID_PARAMETER;
  s->gradientOperator = params.gradientOperator;
  s->metricKind = params.metricKind;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_AutoFocusComputeMetric(ImageBuffer* image, int* status) try {
  AutoFocusStructure* s = nullptr;
  int check = nxr::CheckStructure(image, kFamily, &s);
  if (check != NXR_OK) {
    SetStatus(status, check);
    return 0.0f;
  }
  // A metric of 0 can also be a real result for an even image; only the status tells it from a
  // failure.
  const float metric = nxr::focus::ComputeMetric(image, *s, &check);
  SetStatus(status, check);
  return metric;
} NXR_CATCH_INTO(status)

int NXR_AutoFocus(ImageBuffer* image, float z1, float m1, float z2, float m2, float z3, float m3,
                  int* direction, float* bestZ) try {
  AutoFocusStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  if (direction == nullptr || bestZ == nullptr) return NXR_INVALID_PARAMETER;
  // The negated form also refuses NaN heights. Strictly rising heights keep the three rows of the
  // fit distinct.
  if (!(z1 < z2 && z2 < z3)) return NXR_INVALID_PARAMETER;
  *bestZ = 0.0f;
  // Metrics such as 2, 5, 9 are still rising at z3, so the answer is direction 1, towards larger
  // z, and *bestZ stays 0.
  if (m1 < m2 && m2 < m3) {
    *direction = 1;
    return NXR_OK;
  }
  // The mirror case: 9, 5, 2 gives direction 2, towards smaller z.
  if (m1 > m2 && m2 > m3) {
    *direction = 2;
    return NXR_OK;
  }
  // With the lowest value in the middle the parabola's vertex would be a minimum, so the higher
  // end decides: 7, 3, 5 gives 2, while a tie such as 7, 3, 7 gives 1.
  if (m1 > m2 && m3 > m2) {
    *direction = m1 > m3 ? 2 : 1;
    return NXR_OK;
  }
  *direction = 0;
  // What remains is a peak at z2 or metrics with equal neighbours. Direction 0 refers the caller
  // to *bestZ, which keeps its 0 when the fit returns an error.
  const float z[3] = {z1, z2, z3}, m[3] = {m1, m2, m3};
  return nxr::focus::FitParabola(z, m, bestZ);
} NXR_CATCH_AS_STATUS
