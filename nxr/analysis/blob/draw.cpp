// Painting blob results into an image: objects (outline in the line colour,
// inside in the fill colour), outlines, background, one separated perimeter,
// a skeleton, or a principal axis. The direct forms paint into the analysed
// image; the Indirect forms into a destination of the same size, with the
// destination's colours.
#include <cmath>
#include <cstring>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"

namespace nxr::blob {
namespace {

// The analysed image's structure, checked with the object (object < 0: no
// object argument) and the destination's size, its outlines complete.
int CheckDrawing(ImageBuffer* image, ImageBuffer* destination, int object,
                 BlobAnalysisStructure** blob) {
  // Both images are checked before either is used, and the structure is found before the sizes are
  // compared, which fixes the status returned when several things are wrong.
  if (const int check = nxr::CheckImages({image, destination})) return check;
  const int status = object < 0 ? FindBlob(image, blob) : FindBlobObject(image, object, blob);
  if (status != NXR_OK) return status;
  if (const int check = nxr::CheckSameSize(image, destination)) return check;
  // While outlines are pending the boundary plane holds stale marks, so they are completed before
  // any painting reads them. This can fail for lack of memory, and then nothing has been drawn
  // yet.
  return CompleteOutlines(**blob, *image);
}

// Writes single pixels and spans into a target with three bytes per pixel in blue, green, red
// order. The colours are read once at construction, and coordinates are not checked, so callers
// must stay inside the target.
class Painter {
 public:
  explicit Painter(ImageBuffer* target)
      : target_(target),
        stride_(RowStride(target->width)),
        line_(target->settings.line.color),
        fill_(target->settings.fillColor) {
    // Sixteen fill pixels are laid out in advance so that FillSpan can copy blocks instead of
    // setting bytes one at a time.
    for (int k = 0; k < kPatternPixels; ++k) {
      fillPattern_[3 * k] = fill_.B;
      fillPattern_[3 * k + 1] = fill_.G;
      fillPattern_[3 * k + 2] = fill_.R;
    }
  }

  void Line(int x, int y) { Put(x, y, line_); }
  void Fill(int x, int y) { Put(x, y, fill_); }
  // Columns [first, end) of row y in the fill colour.
  void FillSpan(int first, int end, int y) {
    std::uint8_t* p = Row(y) + 3 * static_cast<std::ptrdiff_t>(first);
    int n = end - first;
    // A span of 37 pixels takes two block copies of 16 and a final copy of 5 pixels, 15 bytes. An
    // empty span copies nothing, but end must not be less than first, since a negative n would
    // become a huge size below.
    for (; n >= kPatternPixels; n -= kPatternPixels, p += sizeof fillPattern_)
      std::memcpy(p, fillPattern_, sizeof fillPattern_);
    std::memcpy(p, fillPattern_, 3 * static_cast<std::size_t>(n));
  }

 private:
  static constexpr int kPatternPixels = 16;
  // Rows count from the bottom as in the label plane, so label coordinates are used unchanged. The
  // multiplication is done in the wider type to avoid int overflow on large images.
  std::uint8_t* Row(int y) { return target_->bits + static_cast<std::ptrdiff_t>(y) * stride_; }
  void Put(int x, int y, RgbColor c) {
    std::uint8_t* p = Row(y) + 3 * x;
    p[0] = c.B;
    p[1] = c.G;
    p[2] = c.R;
  }
  ImageBuffer* target_;
  std::ptrdiff_t stride_;
  RgbColor line_, fill_;
  std::uint8_t fillPattern_[3 * kPatternPixels];
};

// The first column after `first` (at most end) whose value differs from
// values[first]: sixteen values a test while they agree, so that long runs
// of background or of one object cost little more than their reading (one
// register of labels a test in the wider clones).
NXR_VECTOR_KERNEL(int, SameRunEnd, (const std::int32_t* values, int first, int end),
                  (values, first, end)) {
  // Reads values[first] without a test, so first must be less than end.
  const std::int32_t v = values[first];
  int x = first + 1;
  // XOR leaves zero only for equal values, and OR gathers any difference in the block. For first =
  // 0, end = 40 and a change at 20, the block 1..16 passes, the block 17..32 stops the loop, and
  // the single steps below go from 17 to 20.
  for (; x + 16 <= end; x += 16) {
    std::int32_t differs = 0;
    for (int k = 0; k < 16; ++k) differs |= values[x + k] ^ v;
    if (differs) break;
  }
  while (x < end && values[x] == v) ++x;
  return x;
}

// What a label asks of its pixels: nothing, the fill colour, the line colour
// on its boundary marks and the fill elsewhere, or the line colour on its
// boundary marks only.
enum class Paint { kNone, kFill, kOutlinedFill, kOutline };

// Paints the rows and columns given as choose(label) asks, a run of one
// label at a time; the boundary plane is read only inside runs that
// outline.
template <typename Choose>
void PaintLabels(const BlobAnalysisStructure& blob, const ImageBuffer& image,
                 const nxr::GridRegion& region, ImageBuffer* target, Choose choose) {
  Painter painter(target);
  // Region bounds are inclusive, while the runs below use an exclusive end.
  const int end = region.right + 1;
  for (int y = region.bottom; y <= region.top; ++y) {
    const std::size_t offset = static_cast<std::size_t>(y) * image.width;
    const std::int32_t* labels = blob.labels.data() + offset;
    const std::int32_t* boundary = blob.boundary.data() + offset;
    // There is no step in the loop header: x jumps to runEnd at the bottom, which is always past
    // x, so the loop ends. The label at x stands for the whole run, so choose is asked once per
    // run.
    for (int x = region.left; x < end;) {
      const int runEnd = SameRunEnd(labels, x, end);
      switch (choose(labels[x])) {
        case Paint::kNone:
          break;
        case Paint::kFill:
          painter.FillSpan(x, runEnd, y);
          break;
        case Paint::kOutlinedFill:
          // Alternates single marked pixels with spans of unmarked ones. In a run over columns
          // 10..15 marked at 10 and 15, it draws 10 in the line colour, fills 11..14 as one span,
          // then draws 15.
          for (int k = x; k < runEnd;) {
            if (boundary[k] == 1) {
              painter.Line(k++, y);
              continue;
            }
            // Column k is already known to be unmarked, so the search starts one further on and
            // the span holds at least one pixel.
            int unmarked = k + 1;
            while (unmarked < runEnd && boundary[unmarked] != 1) ++unmarked;
            painter.FillSpan(k, unmarked, y);
            k = unmarked;
          }
          break;
        case Paint::kOutline:
          for (int k = x; k < runEnd; ++k)
            if (boundary[k] == 1) painter.Line(k, y);
          break;
      }
      x = runEnd;
    }
  }
}

// Inclusive bounds with the bottom row 0: a 640 x 480 image gives columns 0..639 and rows 0..479.
nxr::GridRegion WholeImage(const ImageBuffer& image) {
  return nxr::GridRegion{0, image.height - 1, image.width - 1, 0};
}

// Selects both which labels are painted and how, through the choose function that DrawLabels hands
// to PaintLabels.
enum class Kind { kAllObjects, kAllPerimeters, kBackground, kObject, kObjectPerimeter };

// Shared by the direct and Indirect label drawings. It checks everything, copies the source if
// asked, then makes one pass over the label plane with a rule that depends on kind.
int DrawLabels(ImageBuffer* image, ImageBuffer* destination, int object, int copyFlag,
               Kind kind) {
  BlobAnalysisStructure* blob = nullptr;
  // Only the single-object kinds have their object number range checked; for the others -1 tells
  // CheckDrawing that there is none.
  const bool oneObject = kind == Kind::kObject || kind == Kind::kObjectPerimeter;
  if (const int status = CheckDrawing(image, destination, oneObject ? object : -1, &blob))
    return status;
  // The copy comes after the checks, so a rejected call leaves the destination's pixels alone, and
  // before the painting, which it would otherwise overwrite. Any flag other than 1 paints over
  // what the destination already holds.
  if (copyFlag == 1) nxr::CopyPixelRows(image, destination);
  const std::vector<char> qualifies = QualifyingObjects(*blob, image);
  const int n = blob->objectCount;
  // Background and the other special labels are negative, so the range test must come before the
  // lookup in qualifies.
  const auto qualifying = [&](std::int32_t label) {
    return label >= 0 && label < n && qualifies[label];
  };
  switch (kind) {
    case Kind::kAllObjects:
      PaintLabels(*blob, *image, WholeImage(*image), destination,
                  [&](std::int32_t l) { return qualifying(l) ? Paint::kOutlinedFill : Paint::kNone; });
      break;
    case Kind::kAllPerimeters:
      PaintLabels(*blob, *image, WholeImage(*image), destination,
                  [&](std::int32_t l) { return qualifying(l) ? Paint::kOutline : Paint::kNone; });
      break;
    // Limited to the effective ROI, so pixels outside it keep their values. Objects that do not
    // qualify are filled along with the true background.
    case Kind::kBackground:
      PaintLabels(*blob, *image, EffectiveRoi(*blob, *image), destination,
                  [&](std::int32_t l) { return qualifying(l) ? Paint::kNone : Paint::kFill; });
      break;
    // The single-object kinds compare the label alone, so an object is drawn even when it does not
    // qualify.
    case Kind::kObject:
      PaintLabels(*blob, *image, WholeImage(*image), destination,
                  [&](std::int32_t l) { return l == object ? Paint::kOutlinedFill : Paint::kNone; });
      break;
    case Kind::kObjectPerimeter:
      PaintLabels(*blob, *image, WholeImage(*image), destination,
                  [&](std::int32_t l) { return l == object ? Paint::kOutline : Paint::kNone; });
      break;
  }
  return NXR_OK;
}

int DrawIndividualPerimeter(ImageBuffer* image, ImageBuffer* destination, int object,
                            int perimeter, int copyFlag) {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = CheckDrawing(image, destination, object, &blob)) return status;
  // Adds the checks for the separated-perimeters table and the perimeter number, without which the
  // indexing below could run out of range.
  if (const int status = FindPerimeter(image, object, perimeter, &blob)) return status;
  if (copyFlag == 1) nxr::CopyPixelRows(image, destination);
  Painter painter(destination);
  // Indices count along rows of the analysed image: with a width of 640, index 1290 is column 10
  // of row 2. The equal sizes checked earlier make the same coordinates valid in the destination.
  for (const std::int32_t index : blob->separatedPerimeters[object].pixels[perimeter])
    painter.Line(index % image->width, index / image->width);
  return NXR_OK;
}

int DrawSkeleton(ImageBuffer* image, ImageBuffer* destination, int object, int copyFlag) {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = CheckDrawing(image, destination, object, &blob)) return status;
  // Two different states are reported apart: no skeletons at all, and skeletons present but not
  // computed for this object. The flag is tested first because the table is indexed by object
  // right after it.
  if (blob->skeletonsFlag != 1) return NXR_BLOB_NO_SKELETONS;
  const SkeletonRecord& record = blob->skeletons[object];
  if (record.computed != 1) return NXR_BLOB_SKELETON_NOT_COMPUTED;
  if (copyFlag == 1) nxr::CopyPixelRows(image, destination);
  Painter painter(destination);
  for (const SkeletonPoint& p : record.points) painter.Line(p.column, p.row);
  return NXR_OK;
}

// halfLengthFactor: 1 for the direct form, 0.5 for the Indirect one.
int DrawPrincipalAxis(ImageBuffer* image, ImageBuffer* destination, int object, float angle,
                      int copyFlag, float halfLengthFactor) {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = CheckDrawing(image, destination, object, &blob)) return status;
  if (copyFlag == 1) nxr::CopyPixelRows(image, destination);
  // CheckDrawing has range checked object, which these per-object lookups rely on.
  const NXR_POINT_2Df c = blob->objects.centroid[object];
  const float dx = blob->objects.xExtent[object], dy = blob->objects.yExtent[object];
  // This is the reach from the centroid to each end, so the line is twice as long. Extents of 30
  // and 40 give 50 with factor 1, a line of length 100, and 25 with factor 0.5, a line of length
  // 50.
  const float l = std::sqrt(dx * dx + dy * dy) * halfLengthFactor;
  // The angle is in radians, and since y grows upwards here, a positive angle turns
  // counterclockwise on the displayed image.
  const float cosine = std::cos(angle), sine = std::sin(angle);
  // The casts drop the fraction towards zero, so 12.9 becomes 12 and -0.5 becomes 0.
  const int x1 = static_cast<int>(c.x + l * cosine), y1 = static_cast<int>(c.y + l * sine);
  const int x2 = static_cast<int>(c.x - l * cosine), y2 = static_cast<int>(c.y - l * sine);
  const int lastRow = destination->height - 1;
  draw::Canvas canvas(destination);
  // The canvas counts rows from the top, so y is flipped: in an image 480 rows high, y = 0 goes to
  // canvas row 479.
  DrawLineSegment(canvas.dc(), x1, lastRow - y1, x2, lastRow - y2, false);
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::blob

using nxr::blob::Kind;

// The direct forms pass the image as both source and destination with a copy flag of 0. Painting
// alters pixels but not the labels, so several drawings can follow one analysis.
int NXR_BlobAnalysisDrawAllObjects(ImageBuffer* image) try {
  return nxr::blob::DrawLabels(image, image, -1, 0, Kind::kAllObjects);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawAllObjectsIndirect(ImageBuffer* image, ImageBuffer* destination,
                                           int copyFlag) try {
  // Labels come from image, while the colours and the painted pixels belong to destination.
  return nxr::blob::DrawLabels(image, destination, -1, copyFlag, Kind::kAllObjects);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawAllObjectsPerimeter(ImageBuffer* image) try {
  return nxr::blob::DrawLabels(image, image, -1, 0, Kind::kAllPerimeters);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(ImageBuffer* image, ImageBuffer* destination,
                                                    int copyFlag) try {
  return nxr::blob::DrawLabels(image, destination, -1, copyFlag, Kind::kAllPerimeters);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawBackground(ImageBuffer* image) try {
  // Uses the fill colour only, since background runs are never outlined.
  return nxr::blob::DrawLabels(image, image, -1, 0, Kind::kBackground);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawBackgroundIndirect(ImageBuffer* image, ImageBuffer* destination,
                                           int copyFlag) try {
  return nxr::blob::DrawLabels(image, destination, -1, copyFlag, Kind::kBackground);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObject(ImageBuffer* image, int object) try {
  // An object number below 0 takes CheckDrawing's path without an object check, and then the label
  // comparison uses that number as it is.
  return nxr::blob::DrawLabels(image, image, object, 0, Kind::kObject);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectIndirect(ImageBuffer* image, ImageBuffer* destination, int object,
                                       int copyFlag) try {
  return nxr::blob::DrawLabels(image, destination, object, copyFlag, Kind::kObject);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectPerimeter(ImageBuffer* image, int object) try {
  return nxr::blob::DrawLabels(image, image, object, 0, Kind::kObjectPerimeter);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectPerimeterIndirect(ImageBuffer* image, ImageBuffer* destination,
                                                int object, int copyFlag) try {
  return nxr::blob::DrawLabels(image, destination, object, copyFlag, Kind::kObjectPerimeter);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectIndividualPerimeter(ImageBuffer* image, int object,
                                                  int perimeter) try {
  // The perimeter number counts within the object, from 0.
  return nxr::blob::DrawIndividualPerimeter(image, image, object, perimeter, 0);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectIndividualPerimeterIndirect(ImageBuffer* image,
                                                          ImageBuffer* destination, int object,
                                                          int perimeter, int copyFlag) try {
  return nxr::blob::DrawIndividualPerimeter(image, destination, object, perimeter, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectSkeleton(ImageBuffer* image, int object) try {
  return nxr::blob::DrawSkeleton(image, image, object, 0);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectSkeletonIndirect(ImageBuffer* image, ImageBuffer* destination,
                                               int object, int /*perimeter*/, int copyFlag) try {
  // The perimeter argument is accepted but has no effect on the drawing.
  return nxr::blob::DrawSkeleton(image, destination, object, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectPrincipalAxis(ImageBuffer* image, int object, float angle) try {
  return nxr::blob::DrawPrincipalAxis(image, image, object, angle, 0, 1.0f);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(ImageBuffer* image, ImageBuffer* destination,
                                                    int object, float angle, int copyFlag) try {
  // The factor 0.5 makes this line half as long as the one the direct form draws for the same
  // object and angle.
  return nxr::blob::DrawPrincipalAxis(image, destination, object, angle, copyFlag, 0.5f);
} NXR_CATCH_AS_STATUS
