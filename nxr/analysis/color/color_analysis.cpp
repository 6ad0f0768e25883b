// Colour analysis: the structure, the one-pass measurement of a grayscale
// variable over the ROI, and the getters of its results.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/tool_structure.h"
#include "nxr/color.h"
#include "nxr/core/grayscale.h"
#include "nxr/grayscale.h"
#include "nxr/core/library.h"

namespace nxr::color {
namespace {

// Measures the average, the extremes with their positions and the centre of mass of one grayscale
// variable over a region, and keeps them in the image's colour slot. Analyse chooses between two
// paths: a selector that is a plain channel is summed straight from the image bytes by
// ChannelTotals, and the others go through the float plane in PlaneTotals. Both deliver a Totals,
// from which the stored results are derived. The getters compute no measurements; they return
// zeros until NXR_ColorAnalysis has succeeded. Positions are stored by memory row and turned into
// the caller's coordinate system only when read.
struct ColorAnalysisStructure {
  nxr::RoiRecord roi;
  // Only PlaneTotals writes here. An analysis of a plain channel leaves the plane untouched, so it
  // may still hold values from an earlier run or selector.
  std::vector<float> plane;  // width x height, rewritten over the ROI by each analysis
  int grayscaleVariable = NXR_GRAY_LUMINANCE;
  float average = 0.0f;
  float minimum = 0.0f;
  float maximum = 0.0f;
  NXR_POINT_2Di minimumPosition{0, 0};
  NXR_POINT_2Di maximumPosition{0, 0};
  NXR_POINT_2Df centreOfMass{0.0f, 0.0f};
};

nxr::RoiRecord& RoiOf(void* structure) {
  return static_cast<ColorAnalysisStructure*>(structure)->roi;
}
int& GrayscaleVariableOf(void* structure) {
  return static_cast<ColorAnalysisStructure*>(structure)->grayscaleVariable;
}

const nxr::ToolFamilyAccess kFamily{kColorAnalysis, NXR_NO_COLOR_ANALYSIS, RoiOf,
                                         GrayscaleVariableOf, nullptr};

int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kColorAnalysis];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_COLOR_ANALYSIS;
  delete static_cast<ColorAnalysisStructure*>(nxr::DetachStructure(image, kColorAnalysis));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kColorAnalysis];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_COLOR_ANALYSIS;
  // The copy brings its plane along, and PlaneTotals indexes that plane by the image's own width,
  // so the sizes must match.
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  // Without this, Destroy below would delete the structure of the very image being copied.
  if (destination == source) return NXR_OK;
  ColorAnalysisStructure* copy = nullptr;
  try {
    // The copy is made before the destination's own structure is removed, so running out of memory
    // leaves the destination as it was. Results already measured are copied along with the region
    // and selector.
    copy = new ColorAnalysisStructure(*static_cast<const ColorAnalysisStructure*>(slot.structure));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  nxr::AttachStructure(destination, kColorAnalysis, copy);
  return NXR_OK;
}

// The initialiser does the registering, which gives the registry this family's destroy and
// duplicate functions.
const bool registered =
    RegisterToolFamily(kColorAnalysis, {NXR_NO_COLOR_ANALYSIS, Destroy, Duplicate});

// The byte of a pixel that a channel selector reads, or -1 for the
// selectors that compute their value from all three.
int ChannelByte(int selector) {
  // The offsets follow pixels stored as blue, green, red, and two different selectors read the red
  // byte.
  switch (selector) {
    case NXR_GRAY_RED:
    case NXR_GRAY_RED_AGAIN: return 2;
    case NXR_GRAY_GREEN: return 1;
    case NXR_GRAY_BLUE: return 0;
    default: return -1;
  }
}

// Short enough that its sums fit in 32 bits: 255 x (2048 x 2047 / 2) < 2^32.
constexpr int kSpan = 2048;

// Valid for at most kSpan bytes, since the 32-bit sums could wrap on longer runs. weighted counts
// positions from the start of the span, not of the row, so the caller has to shift it.
struct SpanTotals {
  std::uint32_t sum, weighted;  // of v and of i x v
  std::uint8_t minimum, maximum;
};

// The totals of count bytes three apart from p. Written for the vector
// clones: byte shuffles gather every third byte.
NXR_VECTOR_KERNEL(SpanTotals, Span, (const std::uint8_t* p, int count),
                  (p, count)) {
  std::uint32_t sum = 0, weighted = 0;
  // The starting values are the opposite ends of the byte range, so any byte read can only tighten
  // them.
  std::uint8_t minimum = 255, maximum = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t v = p[3 * i];
    sum += v;
    // The weight is the position within the span: bytes 10, 20, 30 give a sum of 60 and a weighted
    // sum of 0 + 20 + 60 = 80.
    weighted += static_cast<std::uint32_t>(i) * v;
    minimum = v < minimum ? v : minimum;
    maximum = v > maximum ? v : maximum;
  }
  return {sum, weighted, minimum, maximum};
}

// The first of count bytes three apart from p that equals v (one is there).
int FirstEqual(const std::uint8_t* p, int count, std::uint8_t v) {
  // The loop stops at the last position without comparing it, so a value that is missing would be
  // reported there. Callers pass an extreme just found in the same row, which guarantees a match.
  int i = 0;
  while (i < count - 1 && p[3 * i] != v) ++i;
  return i;
}

// What Analyse records.
struct Totals {
  // sumX and sumY weight each value by its column and row in the whole image, so dividing them by
  // sum gives a centre of mass in image coordinates, not relative to the region.
  double sum = 0.0, sumX = 0.0, sumY = 0.0;
  float minimum = 0.0f, maximum = 0.0f;
  NXR_POINT_2Di minimumAt{0, 0}, maximumAt{0, 0};
};

// One channel's bytes read in place. Its values are whole, so integer sums
// are exact and equal the double sums of the plane in any order, and the
// extremes are the first in row order as the plane's scan finds them.
Totals ChannelTotals(const ImageBuffer* image, const nxr::GridRegion& region, int channel) {
  const int n = region.Width();
  std::uint64_t sum = 0, sumX = 0, sumY = 0;
  // Both starts lie outside the byte range, so the first row always sets both positions, even when
  // all its bytes are 0 or all are 255.
  int minimum = 256, maximum = -1;
  Totals t;
  for (int y = region.bottom; y <= region.top; ++y) {
    // Points at the wanted channel byte of the region's first pixel, from where steps of three
    // stay on that channel. With left = 10 and the green byte the offset is 31.
    const std::uint8_t* row = MemoryRow(image, y) + 3 * static_cast<std::ptrdiff_t>(region.left) + channel;
    std::uint64_t rowSum = 0, rowX = 0;
    std::uint8_t rowMinimum = 255, rowMaximum = 0;
    // Cuts the row into pieces that Span can sum in 32 bits: a width of 5000 becomes 2048, 2048
    // and 904.
    for (int first = 0; first < n; first += kSpan) {
      const int count = n - first < kSpan ? n - first : kSpan;
      const SpanTotals span = Span(row + 3 * static_cast<std::ptrdiff_t>(first), count);
      rowSum += span.sum;
      // Moves the span's weights to positions within the region's row. A byte of 10 at position 1
      // of the span starting at 2048 gives 10 + 2048 x 10 = 20490, which is 2049 x 10.
      rowX += span.weighted + static_cast<std::uint64_t>(first) * span.sum;
      if (span.minimum < rowMinimum) rowMinimum = span.minimum;
      if (span.maximum > rowMaximum) rowMaximum = span.maximum;
    }
    // The strict comparison keeps the earliest row when values tie, and the row is searched for
    // the position only when it improves on the extreme so far.
    if (rowMinimum < minimum) {
      minimum = rowMinimum;
      t.minimumAt = {region.left + FirstEqual(row, n, rowMinimum), y};
    }
    if (rowMaximum > maximum) {
      maximum = rowMaximum;
      t.maximumAt = {region.left + FirstEqual(row, n, rowMaximum), y};
    }
    sum += rowSum;
    // Shifts the weights from the region's left edge to image columns: with left = 100, a row sum
    // of 50 and a rowX of 80 the row adds 5080.
    sumX += rowX + static_cast<std::uint64_t>(region.left) * rowSum;
    sumY += static_cast<std::uint64_t>(y) * rowSum;
  }
  t.sum = static_cast<double>(sum), t.sumX = static_cast<double>(sumX), t.sumY = static_cast<double>(sumY);
  t.minimum = static_cast<float>(minimum), t.maximum = static_cast<float>(maximum);
  return t;
}

// Any selector through the grayscale plane.
int PlaneTotals(ImageBuffer* image, const nxr::GridRegion& region, ColorAnalysisStructure& s,
                Totals* t) {
  const ROI rect{region.left, region.top, region.right, region.bottom};
  // A failed conversion returns before *t is written, and Analyse then leaves the stored results
  // alone.
  if (const int status = ConvertRoiToGrayscalePlane(image, s.grayscaleVariable, s.plane.data(), &rect))
    return status;
  const int w = image->width;
  // The scan starts from a real sample because the computed variables need not stay within a fixed
  // range. This reads one pixel unconditionally, so the region must not be empty; Analyse sees to
  // that.
  const float first = s.plane[static_cast<std::size_t>(region.bottom) * w + region.left];
  float minimum = first, maximum = first;
  NXR_POINT_2Di minimumAt{region.left, region.bottom}, maximumAt = minimumAt;
  // Sums over a whole frame (millions of pixels) run in double: a float sum
  // stops taking small values in once it is large.
  double sum = 0.0, sumX = 0.0, sumY = 0.0;
  for (int y = region.bottom; y <= region.top; ++y) {
    const float* row = s.plane.data() + static_cast<std::ptrdiff_t>(y) * w;
    for (int x = region.left; x <= region.right; ++x) {
      const float v = row[x];
      // Strict comparisons keep the first pixel in row order among equal values, matching the
      // channel path.
      if (v < minimum) minimum = v, minimumAt = {x, y};
      if (v > maximum) maximum = v, maximumAt = {x, y};
      sum += v;
      sumX += static_cast<double>(x) * v;
      sumY += static_cast<double>(y) * v;
    }
  }
  *t = Totals{sum, sumX, sumY, minimum, maximum, minimumAt, maximumAt};
  return NXR_OK;
}

// Writes the results only after the totals have succeeded, so a failed run leaves those of the
// previous one in place.
int Analyse(ImageBuffer* image, ColorAnalysisStructure& s) {
  const nxr::GridRegion region = nxr::EffectiveRoi(s.roi, image->width, image->height);
  // An empty region has no first sample and a pixel count of zero, so it must be turned away
  // before either is used.
  if (region.Empty()) return NXR_INVALID_PARAMETER;
  Totals t;
  if (const int channel = ChannelByte(s.grayscaleVariable); channel >= 0)
    t = ChannelTotals(image, region, channel);
  else if (const int status = PlaneTotals(image, region, s, &t))
    return status;
  const double count = static_cast<double>(region.Width()) * static_cast<double>(region.Height());
  s.average = static_cast<float>(t.sum / count);
  s.minimum = t.minimum;
  s.maximum = t.maximum;
  s.minimumPosition = t.minimumAt;
  s.maximumPosition = t.maximumAt;
  // A sum of practically zero, as in an all-black region, has no centre, and (0, 0) is stored
  // instead of dividing. Otherwise, values of 10 in column 4 and 30 in column 8 give 280 / 40 = 7.
  s.centreOfMass = std::fabs(t.sum) > 1e-10
                       ? NXR_POINT_2Df{static_cast<float>(t.sumX / t.sum), static_cast<float>(t.sumY / t.sum)}
                       : NXR_POINT_2Df{0.0f, 0.0f};
  return NXR_OK;
}

// Reads one stored result; *status gets the check's code.
template <typename T, typename Read>
T Result(ImageBuffer* image, int* status, T errorValue, Read read) {
  // When the check fails, read is not called, so the pointer is used only after a successful
  // check.
  ColorAnalysisStructure* s = nullptr;
  const int check = nxr::CheckStructure(image, kFamily, &s);
  SetStatus(status, check);
  return check == NXR_OK ? read(*s) : errorValue;
}

// Works on a copy of the point, so the stored position keeps its memory row and can be converted
// again on the next read.
NXR_POINT_2Di ToCaller(const ImageBuffer* image, NXR_POINT_2Di p) {
  p.y = nxr::GridRow(image, p.y);
  return p;
}

}  // namespace
}  // namespace nxr::color

using nxr::color::ColorAnalysisStructure;
using nxr::color::kFamily;

int NXR_ColorAnalysisCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  ColorAnalysisStructure* s = nullptr;
  try {
    s = new ColorAnalysisStructure();
    // Inside the try block so that a failed resize still frees the structure. If the new above is
    // what failed, s is null and the delete does nothing.
    s->plane.resize(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
  } catch (const std::bad_alloc&) {
    delete s;
    return NXR_OUT_OF_MEMORY;
  }
  // The previous structure is removed only once the new one is complete; a failed creation keeps
  // it.
  nxr::color::Destroy(image);
  nxr::AttachStructure(image, nxr::kColorAnalysis, s);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisDestroyStructure(ImageBuffer* image) try {
  ColorAnalysisStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  return nxr::color::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Only initialisation is tested here; null images, a missing structure and unequal sizes are
  // answered by Duplicate.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::color::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kColorAnalysis, status);
} NXR_CATCH_INTO(status)

int NXR_ColorAnalysisClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_ColorAnalysisGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_ColorAnalysisGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_ColorAnalysisSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kFamily, 0, status);
} NXR_CATCH_INTO(status)

int NXR_ColorAnalysisSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kFamily, selector);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysisDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                     int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_ColorAnalysis(ImageBuffer* image) try {
  ColorAnalysisStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  return nxr::color::Analyse(image, *s);
} NXR_CATCH_AS_STATUS

float NXR_ColorAnalysisGetAverage(ImageBuffer* image, int* status) try {
  // Zero is also a genuine average, so callers need the status to recognise a failure.
  return nxr::color::Result(image, status, 0.0f,
                            [](const ColorAnalysisStructure& s) { return s.average; });
} NXR_CATCH_INTO(status)

float NXR_ColorAnalysisGetMin(ImageBuffer* image, int* status) try {
  return nxr::color::Result(image, status, 0.0f,
                            [](const ColorAnalysisStructure& s) { return s.minimum; });
} NXR_CATCH_INTO(status)

float NXR_ColorAnalysisGetMax(ImageBuffer* image, int* status) try {
  return nxr::color::Result(image, status, 0.0f,
                            [](const ColorAnalysisStructure& s) { return s.maximum; });
} NXR_CATCH_INTO(status)

NXR_POINT_2Di NXR_ColorAnalysisGetMinPos(ImageBuffer* image, int* status) try {
  // The row is converted at the time of the call, so a change of coordinate system after the
  // analysis shows in the answer without measuring again.
  return nxr::color::Result(image, status, NXR_POINT_2Di{0, 0}, [image](const ColorAnalysisStructure& s) {
    return nxr::color::ToCaller(image, s.minimumPosition);
  });
} NXR_CATCH_INTO(status)

NXR_POINT_2Di NXR_ColorAnalysisGetMaxPos(ImageBuffer* image, int* status) try {
  return nxr::color::Result(image, status, NXR_POINT_2Di{0, 0}, [image](const ColorAnalysisStructure& s) {
    return nxr::color::ToCaller(image, s.maximumPosition);
  });
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_ColorAnalysisGetCenterOfMassPos(ImageBuffer* image, int* status) try {
  return nxr::color::Result(image, status, NXR_POINT_2Df{0.0f, 0.0f},
                            [image](const ColorAnalysisStructure& s) {
                              NXR_POINT_2Df p = s.centreOfMass;
                              // The centre has a fractional row, so it is flipped in floating
                              // point: with a height of 480, row 100.25 becomes 378.75.
                              if (image->coordinateSystemFlag != 0)
                                p.y = static_cast<float>(image->height) - 1.0f - p.y;
                              return p;
                            });
} NXR_CATCH_INTO(status)
