// Pattern structures and match records: allocation and freeing of the
// records the program keeps one per taught pattern, deep copies, the entry
// tables of the feature-based patterns, the accessors of a feature-based
// match and its drawing.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/kernels/gradient.h"
#include "nxr/utilities.h"

namespace nxr::pattern {
namespace {

// Hands out raw storage from malloc without running a constructor, so the fields of a new record
// are indeterminate and the caller sets them before anything reads them. A null return comes with
// either NXR_NOT_INITIALIZED or NXR_OUT_OF_MEMORY in status.
template <typename T>
T* AllocateRecord(std::size_t bytes, int* status) {
  if (!IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  // malloc(0) may legally return null, which the next line would report as out of memory, so an
  // empty request asks for one byte instead.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  SetStatus(status, p ? NXR_OK : NXR_OUT_OF_MEMORY);
  return static_cast<T*>(p);
}

// Counterpart of AllocateRecord and AllocateVector: it releases one malloc block and follows no
// pointers inside it. Null is accepted, since free ignores it. Before the library is initialised
// nothing is freed and the block stays with the caller.
int FreeRecord(void* p) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  std::free(p);
  return NXR_OK;
}

// Makes room for n pointers, not for the records they will point to. The slots are not cleared, so
// each must be filled before it is read.
template <typename T>
T** AllocateVector(int n, int* status) {
  // A negative count would become a huge size once cast to size_t. Treated as 0, it yields a valid
  // one-byte block with no usable slots and status NXR_OK.
  if (n < 0) n = 0;
  return AllocateRecord<T*>(static_cast<std::size_t>(n) * sizeof(T*), status);
}

// Only y depends on the image: it goes through GridRow, while x is returned as stored. An
// unreadable image gives the point (0, 0), so callers tell that from a real match at the origin by
// status.
NXR_POINT_2Df MatchCoords(ImageBuffer* image, const FBMatchResult* result, int* status) {
  if (!ReadableImage(image, status)) return {0.0f, 0.0f};
  return {result->x, nxr::GridRow(image, result->y)};
}

// The caller has already read the value out of its record, so the record must be valid even when
// the library turns out not to be initialised. A returned 0 can be a genuine value; status tells
// the two apart.
float Field(float value, int* status) {
  if (!IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  return value;
}

// The record keeps the angle in radians, as DrawMatchAxes needs it, and degrees are made only
// here: a stored pi/2 comes back as 90. A failed conversion returns 0 and passes its own status
// on.
float Orientation(const FBMatchResult* result, int* status) {
  float degrees = 0.0f;
  const int s = NXR_ConvertRadiansToDecimalDegrees(result->orientation, &degrees);
  SetStatus(status, s);
  return s == NXR_OK ? degrees : 0.0f;
}

NXR_POINT_2Di TruncatedPixel(float x, float y) {
  return {draw::Trunc(x), draw::Trunc(y)};
}

// The image is checked before the point, so when both are bad the image's status is the one
// returned.
int DrawReferencePoint(ImageBuffer* image, const NXR_POINT_2Df* point) {
  if (const int check = nxr::CheckImage(image)) return check;
  if (!point) return NXR_INVALID_PARAMETER;
  return DrawPlusMarkerAtPixel(image, TruncatedPixel(point->x, point->y));
}

int DrawReferencePointIndirect(ImageBuffer* source, ImageBuffer* destination,
                               const NXR_POINT_2Df* point, int copyFlag) {
  if (const int s = nxr::CheckSameSize(source, destination)) return s;
  if (!point) return NXR_INVALID_PARAMETER;
  // Only the value 1 copies the source; with any other value the marker goes on top of what the
  // destination already holds. Both parameters are checked by now, so a rejected call leaves the
  // destination as it was.
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  return DrawPlusMarkerAtPixel(destination, TruncatedPixel(point->x, point->y));
}

// The current pattern's size and reference point, read through the family.
template <typename Structure>
int DrawAxesOf(ImageBuffer* source, ImageBuffer* destination, const nxr::ToolFamilyAccess& family,
               const FBMatchResult* result) {
  Structure* structure = nullptr;
  // The structure is looked up on the source image, even when the drawing goes to another one.
  if (const int s = nxr::CheckStructure(source, family, &structure)) return s;
  if (!result) return NXR_INVALID_PARAMETER;
  const auto* p = structure->pattern;
  // Without a taught pattern the size and reference point are all 0, so both axes shrink to the
  // match position itself.
  if (!p) return DrawMatchAxes(destination, *result, 0, 0, 0.0f, 0.0f);
  return DrawMatchAxes(destination, *result, p->width, p->height, p->referenceX, p->referenceY);
}

// Draws as DrawAxesOf does, on a destination of the same size that may first receive the source's
// pixels.
template <typename Structure>
int DrawAxesIndirect(ImageBuffer* source, ImageBuffer* destination,
                     const nxr::ToolFamilyAccess& family, const FBMatchResult* result,
                     int copyFlag) {
  if (const int s = nxr::CheckSameSize(source, destination)) return s;
  Structure* structure = nullptr;
  // This lookup serves only as a check ahead of the copy: if the source has no usable structure,
  // the destination keeps its pixels. DrawAxesOf fetches the structure again for itself.
  if (const int s = nxr::CheckStructure(source, family, &structure)) return s;
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  return DrawAxesOf<Structure>(source, destination, family, result);
}

}  // namespace

// Builds one separately allocated float array per bin, holding counts[b] entries of stride floats
// each: 3 entries with a stride of 4 take 12 floats. On success the caller owns every array as
// well as the table and frees the arrays first. On failure entries is not written.
bool AllocateEntryTable(int binCount, const int* counts, int stride, float*** entries) {
  // calloc leaves each slot null, and a bin without entries stays that way, so readers must go by
  // the count or test for null.
  auto** table = static_cast<float**>(std::calloc(static_cast<std::size_t>(binCount), sizeof(float*)));
  if (!table) return false;
  for (int b = 0; b < binCount; ++b) {
    if (counts[b] <= 0) continue;
    table[b] = static_cast<float*>(
        std::malloc(static_cast<std::size_t>(counts[b]) * stride * sizeof(float)));
    if (!table[b]) {
      // Slots below b are either arrays made earlier or null for empty bins, and free takes both.
      // Slot b and those after it hold nothing yet.
      for (int k = 0; k < b; ++k) std::free(table[k]);
      std::free(table);
      return false;
    }
  }
  *entries = table;
  return true;
}

// The copy shares no memory with its source. Record and data are two malloc blocks, so the owner
// frees data first and then the record.
NGCPatternStructure* CopyPattern(const NGCPatternStructure& source) {
  auto* copy = static_cast<NGCPatternStructure*>(std::malloc(sizeof(NGCPatternStructure)));
  if (!copy) return nullptr;
  *copy = NGCPatternStructure{source.width, source.height, nullptr, source.mean};
  const std::size_t pixels = static_cast<std::size_t>(source.width) * source.height;
  // A source without pixels still gives a valid copy: width, height and mean are carried over and
  // data stays null.
  if (source.width != 0 && source.height != 0 && source.data) {
    copy->data = static_cast<float*>(std::malloc(pixels * sizeof(float)));
    if (!copy->data) {
      std::free(copy);
      return nullptr;
    }
    // The data is a packed block of width x height floats without row padding, so one memcpy moves
    // it all; a 4 x 3 pattern is 12 floats.
    std::memcpy(copy->data, source.data, pixels * sizeof(float));
  }
  return copy;
}

// Sizes the two planes in out to the pattern and lets ComputeGradient fill them over the whole
// image, returning its status.
int ComputePatternGradient(ImageBuffer* pattern, int gradientOperator, const float* data,
                           int angleRange, PatternGradient* out) {
  const std::size_t pixels = static_cast<std::size_t>(pattern->width) * pattern->height;
  try {
    // Both planes are sized before their addresses are taken below; resizing either one later
    // could move its storage and leave the pointers in planes dangling.
    out->magnitude.assign(pixels, 0.0f);
    out->direction.assign(pixels, 0.0f);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  const GradientPlanes planes{out->magnitude.data(), out->direction.data(), nullptr, nullptr, 1,
                              0};
  // The region's bounds are inclusive, hence the - 1: a 64 x 48 pattern ends at column 63 and row
  // 47.
  return ComputeGradient(gradientOperator, pattern,
                         ROI{0, pattern->height - 1, pattern->width - 1, 0}, planes, data,
                         angleRange);
}

// Draws two perpendicular lines that cross at the match position and span the pattern's width and
// height, turned by the match's orientation in radians. The reference point sets how much of each
// line lies on either side of the crossing.
int DrawMatchAxes(ImageBuffer* destination, const FBMatchResult& result, int width, int height,
                  float referenceX, float referenceY) {
  const float c = std::cos(result.orientation), s = std::sin(result.orientation);
  const float x = result.x, y = result.y, w = static_cast<float>(width),
              h = static_cast<float>(height);
  // The first line follows the direction (c, s), going back by referenceX and forward by the rest
  // of the width. At orientation 0, with the match at (100, 50), width 40 and referenceX 10, it
  // runs from (90, 50) to (130, 50).
  const int x1 = draw::Trunc(x - c * referenceX), y1 = draw::Trunc(y - s * referenceX);
  const int x2 = draw::Trunc(x + c * (w - referenceX)), y2 = draw::Trunc(y + s * (w - referenceX));
  // The second line follows (-s, c), a quarter turn from the first. In the same example, with
  // height 20 and referenceY 5, it runs from (100, 45) to (100, 65).
  const int x3 = draw::Trunc(x + s * referenceY), y3 = draw::Trunc(y - c * referenceY);
  const int x4 = draw::Trunc(x - s * (h - referenceY)), y4 = draw::Trunc(y + c * (h - referenceY));
  // The canvas supplies the drawing context for both segments, so it has to live until the second
  // is drawn. Rows are converted by DeviceRow only after the geometry is finished.
  draw::Canvas canvas(destination);
  DrawLineSegment(canvas.dc(), x1, draw::DeviceRow(destination, y1), x2,
                  draw::DeviceRow(destination, y2), true);
  DrawLineSegment(canvas.dc(), x3, draw::DeviceRow(destination, y3), x4,
                  draw::DeviceRow(destination, y4), true);
  return NXR_OK;
}

}  // namespace nxr::pattern

using nxr::pattern::AllocateRecord;
using nxr::pattern::AllocateVector;
using nxr::pattern::FreeRecord;

NGCPatternStructure* NXR_PatternMatchingNGCAllocatePatternStructureExport(int* status) try {
  // The record comes back unset, data pointer included, and goes back through the matching free
  // export, which uses free.
  return AllocateRecord<NGCPatternStructure>(sizeof(NGCPatternStructure), status);
} NXR_CATCH_INTO(status)
FBPatternStructure* NXR_FBPatternMatchingAllocatePatternStructureExport(int* status) try {
  return AllocateRecord<FBPatternStructure>(sizeof(FBPatternStructure), status);
} NXR_CATCH_INTO(status)
FastFBPatternStructure* NXR_FastFBPatternMatchingAllocatePatternStructureExport(int* status) try {
  return AllocateRecord<FastFBPatternStructure>(sizeof(FastFBPatternStructure), status);
} NXR_CATCH_INTO(status)

// Family records are C++ objects: a fresh one holds the defaults, and the
// free export releases whatever planes it holds rather than leaking them.
template <typename Structure>
Structure* AllocateFamilyRecord(int* status) {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  // The parentheses value-initialise the record, and the nothrow form reports a failed allocation
  // as null, which the next line turns into a status. Such a record must be released with delete,
  // not through FreeRecord.
  auto* record = new (std::nothrow) Structure();
  nxr::SetStatus(status, record ? NXR_OK : NXR_OUT_OF_MEMORY);
  return record;
}

NGCStructure* NXR_PatternMatchingNGCAllocateStructureExport(int* status) try {
  return AllocateFamilyRecord<NGCStructure>(status);
} NXR_CATCH_INTO(status)
FBStructure* NXR_FBPatternMatchingAllocateStructureExport(int* status) try {
  return AllocateFamilyRecord<FBStructure>(status);
} NXR_CATCH_INTO(status)
FastFBStructure* NXR_FastFBPatternMatchingAllocateStructureExport(int* status) try {
  return AllocateFamilyRecord<FastFBStructure>(status);
} NXR_CATCH_INTO(status)

NGCPatternStructure** NXR_PatternMatchingNGCAllocatePatternStructureVectorExport(int n,
                                                                               int* status) try {
  return AllocateVector<NGCPatternStructure>(n, status);
} NXR_CATCH_INTO(status)
FBPatternStructure** NXR_FBPatternMatchingAllocatePatternStructureVectorExport(int n,
                                                                               int* status) try {
  return AllocateVector<FBPatternStructure>(n, status);
} NXR_CATCH_INTO(status)
FastFBPatternStructure** NXR_FastFBPatternMatchingAllocatePatternStructureVectorExport(
    int n, int* status) try {
  return AllocateVector<FastFBPatternStructure>(n, status);
} NXR_CATCH_INTO(status)

int NXR_PatternMatchingNGCFreePatternStructureExport(NGCPatternStructure* pattern) try {
  // Only the record itself goes. Its data is a block of its own, so its owner releases it
  // beforehand, while the pointer can still be read.
  return FreeRecord(pattern);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingFreePatternStructureExport(FBPatternStructure* pattern) try {
  return FreeRecord(pattern);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingFreePatternStructureExport(FastFBPatternStructure* pattern) try {
  return FreeRecord(pattern);
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCFreeStructureExport(NGCStructure* structure) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  // delete runs the destructor, matching the new in AllocateFamilyRecord; a null structure is
  // accepted and gives NXR_OK.
  delete structure;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingFreeStructureExport(FBStructure* structure) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  delete structure;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
int NXR_PatternMatchingNGCFreePatternStructureVectorExport(NGCPatternStructure** vector) try {
  // Releases the array of pointers only; the patterns it lists remain allocated and are freed one
  // by one, before the array if it holds the only pointers to them.
  return FreeRecord(vector);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingFreePatternStructureVectorExport(FBPatternStructure** vector) try {
  return FreeRecord(vector);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingFreePatternStructureVectorExport(FastFBPatternStructure** vector) try {
  return FreeRecord(vector);
} NXR_CATCH_AS_STATUS

NXR_POINT_2Df NXR_FBPatternMatchingGetMatchCoords(ImageBuffer* image, const FBMatchResult* result,
                                                 int* status) try {
  return nxr::pattern::MatchCoords(image, result, status);
} NXR_CATCH_INTO(status)
NXR_POINT_2Df NXR_FastFBPatternMatchingGetMatchCoords(ImageBuffer* image,
                                                     const FBMatchResult* result, int* status) try {
  return nxr::pattern::MatchCoords(image, result, status);
} NXR_CATCH_INTO(status)
float NXR_FBPatternMatchingGetMatchCorrelationCoefficient(const FBMatchResult* result,
                                                          int* status) try {
  return nxr::pattern::Field(result->correlation, status);
} NXR_CATCH_INTO(status)
float NXR_FastFBPatternMatchingGetMatchCorrelationCoefficient(const FBMatchResult* result,
                                                              int* status) try {
  return nxr::pattern::Field(result->correlation, status);
} NXR_CATCH_INTO(status)
float NXR_FBPatternMatchingGetMatchOrientation(const FBMatchResult* result, int* status) try {
  return nxr::pattern::Orientation(result, status);
} NXR_CATCH_INTO(status)
float NXR_FastFBPatternMatchingGetMatchOrientation(const FBMatchResult* result, int* status) try {
  return nxr::pattern::Orientation(result, status);
} NXR_CATCH_INTO(status)
float NXR_FBPatternMatchingGetMatchScore(const FBMatchResult* result, int* status) try {
  return nxr::pattern::Field(result->score, status);
} NXR_CATCH_INTO(status)
float NXR_FastFBPatternMatchingGetMatchScore(const FBMatchResult* result, int* status) try {
  return nxr::pattern::Field(result->score, status);
} NXR_CATCH_INTO(status)

int NXR_FBPatternMatchingDrawMatchReferencePoint(ImageBuffer* image,
                                                 const NXR_POINT_2Df* point) try {
  return nxr::pattern::DrawReferencePoint(image, point);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawMatchReferencePoint(ImageBuffer* image,
                                                     const NXR_POINT_2Df* point) try {
  return nxr::pattern::DrawReferencePoint(image, point);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDrawMatchReferencePointIndirect(ImageBuffer* source,
                                                         ImageBuffer* destination,
                                                         const NXR_POINT_2Df* point,
                                                         int copyFlag) try {
  return nxr::pattern::DrawReferencePointIndirect(source, destination, point, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawMatchReferencePointIndirect(ImageBuffer* source,
                                                             ImageBuffer* destination,
                                                             const NXR_POINT_2Df* point,
                                                             int copyFlag) try {
  return nxr::pattern::DrawReferencePointIndirect(source, destination, point, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDrawMatchReferencePointAndOrientation(ImageBuffer* image,
                                                               const FBMatchResult* result) try {
  // The same image serves as source and destination, so the axes are drawn in place over its
  // pixels.
  return nxr::pattern::DrawAxesOf<FBStructure>(image, image, nxr::pattern::kFbFamily, result);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawMatchReferencePointAndOrientation(
    ImageBuffer* image, const FBMatchResult* result) try {
  return nxr::pattern::DrawAxesOf<FastFBStructure>(image, image, nxr::pattern::kFastFbFamily,
                                                   result);
} NXR_CATCH_AS_STATUS
int NXR_FBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(
    ImageBuffer* source, ImageBuffer* destination, const FBMatchResult* result, int copyFlag) try {
  return nxr::pattern::DrawAxesIndirect<FBStructure>(source, destination, nxr::pattern::kFbFamily,
                                                     result, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_FastFBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(
    ImageBuffer* source, ImageBuffer* destination, const FBMatchResult* result, int copyFlag) try {
  // The family constant and the template argument have to name the same family, because
  // CheckStructure fills a pointer of the template's type from that family's access.
  return nxr::pattern::DrawAxesIndirect<FastFBStructure>(
      source, destination, nxr::pattern::kFastFbFamily, result, copyFlag);
} NXR_CATCH_AS_STATUS
