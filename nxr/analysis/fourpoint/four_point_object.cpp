// Objects defined by four points: membership by the four corner triangles,
// counting, listing, and the histogram of a pixel list.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/tool_structure.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/fourpoint.h"

namespace nxr::fourpoint {
namespace {

// Finds the pixels that belong to an object spanned by four points and builds a histogram over
// them. No state survives between calls, so the caller carries the results along: the counting
// call yields the pixel count and bounding box, the listing call needs both as its capacity and
// box, and the histogram call takes the finished list. Counting and listing both scan the box row
// by row and ask a FourPointObject about each pixel. That object rests on the area formula below,
// whose absolute value makes the corner order irrelevant.
float TriangleArea(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c) {
  return std::fabs(a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y)) * 0.5f;
}

// The four triangles that three of the corners form. Areas of whole-pixel
// corners are exact in single precision, so a point on an edge (or, for
// collinear corners, on the segment) sums exactly to the triangle's area.
class FourPointObject {
 public:
  // Reads exactly four points, so callers must check the point count and the pointer first.
  explicit FourPointObject(const NXR_POINT_2Di* points) {
    NXR_POINT_2Df p[4];
    for (int i = 0; i < 4; ++i)
      p[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
    // Each row leaves out one corner. Together the four triangles cover the convex hull, so the
    // corners may come in any order, even crosswise, and one may lie inside the other three.
    static constexpr int kCorners[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (int t = 0; t < 4; ++t) {
      triangles_[t] = {p[kCorners[t][0]], p[kCorners[t][1]], p[kCorners[t][2]], 0.0f};
      triangles_[t].area = TriangleArea(triangles_[t].a, triangles_[t].b, triangles_[t].c);
    }
  }

  // Joining q to the corners gives three areas that add up to the triangle's area when q is inside
  // and to more when it is outside. For (0,0), (4,0), (0,4) the area is 8: q = (1,1) gives 4 + 2 +
  // 2 = 8, while q = (4,4) gives 24.
  bool Contains(int x, int y) const {
    const NXR_POINT_2Df q{static_cast<float>(x), static_cast<float>(y)};
    for (const Triangle& t : triangles_)
      if (t.area >= TriangleArea(q, t.b, t.c) + TriangleArea(q, t.a, t.b) + TriangleArea(q, t.a, t.c))
        return true;
    return false;
  }

 private:
  struct Triangle {
    NXR_POINT_2Df a, b, c;
    float area;
  };
  Triangle triangles_[4];
};

// All bounds are inclusive, and bottom is the smaller row, top the greater.
bool InsideImage(const ImageBuffer* image, int left, int top, int right, int bottom) {
  return left >= 0 && right <= image->width - 1 && bottom >= 0 && top <= image->height - 1;
}

}  // namespace
}  // namespace nxr::fourpoint

using nxr::fourpoint::FourPointObject;

int NXR_GetNumberOfPixelsInObjectDefinedByPoints(ImageBuffer* image, const NXR_POINT_2Di* points,
                                                 int n, int* count, ROI* box) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (n != 4 || points == nullptr || count == nullptr || box == nullptr)
    return NXR_INVALID_PARAMETER;
  // The members are left, top, right, bottom; the box starts as the first point and grows over the
  // other three.
  ROI b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < 4; ++i) {
    b.left = std::min(b.left, points[i].x);
    b.right = std::max(b.right, points[i].x);
    b.bottom = std::min(b.bottom, points[i].y);
    b.top = std::max(b.top, points[i].y);
  }
  *box = b;
  // The box is already written here, so the caller receives it even when it lies outside the
  // image; count stays untouched then.
  if (!nxr::fourpoint::InsideImage(image, b.left, b.top, b.right, b.bottom))
    return NXR_FOURPOINT_OUTSIDE;
  const FourPointObject object(points);
  int found = 0;
  // Both ends are included: corners (0,0), (2,0), (2,2), (0,2) give 9 pixels.
  for (int y = b.bottom; y <= b.top; ++y)
    for (int x = b.left; x <= b.right; ++x)
      if (object.Contains(x, y)) ++found;
  *count = found;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_GetPixelListOfObjectDefinedByPoints(ImageBuffer* image, const NXR_POINT_2Di* points, int n,
                                            NXR_POINT_2Di* list, int capacity, const ROI* box) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (n != 4 || points == nullptr || list == nullptr || box == nullptr)
    return NXR_INVALID_PARAMETER;
  if (!nxr::fourpoint::InsideImage(image, box->left, box->top, box->right, box->bottom))
    return NXR_FOURPOINT_OUTSIDE;
  const FourPointObject object(points);
  int found = 0;
  for (int y = box->bottom; y <= box->top; ++y)
    for (int x = box->left; x <= box->right; ++x) {
      if (!object.Contains(x, y)) continue;
      // Checked before the write, so the list never runs past capacity; on this failure it is
      // already full.
      if (found >= capacity) return NXR_INVALID_PARAMETER;
      list[found++] = NXR_POINT_2Di{x, y};
    }
  // Capacity must equal the number found, so too large a list is refused as well.
  return found == capacity ? NXR_OK : NXR_INVALID_PARAMETER;
} NXR_CATCH_AS_STATUS

int NXR_GetPixelListHistogram(ImageBuffer* image, const NXR_POINT_2Di* list, int count,
                              int grayscaleVariable, int* histogram, const ROI* roi) try {
  if (const int status = nxr::CheckImage(image)) return status;
  // The cast turns negative values into large ones, so one comparison rejects both sides of 0..7.
  if (static_cast<unsigned>(grayscaleVariable) > 7u) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (list == nullptr || histogram == nullptr) return NXR_INVALID_PARAMETER;
  // A pixel outside the image has no entry in the plane.
  for (int i = 0; i < count; ++i)
    if (list[i].x < 0 || list[i].x >= image->width || list[i].y < 0 || list[i].y >= image->height)
      return NXR_FOURPOINT_OUTSIDE;
  // Cleared after the argument checks, so a rejected call keeps the old contents, while a later
  // failure leaves zeros.
  for (int bin = 0; bin < 256; ++bin) histogram[bin] = 0;
  std::vector<float> plane;
  try {
    plane.assign(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height),
                 0.0f);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  if (const int status = nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, plane.data(), roi))
    return status;
  for (int i = 0; i < count; ++i) {
    // The plane is stored row by row: with width 100, pixel (5,2) is entry 205. A pixel listed
    // twice is counted twice.
    const float v = plane[static_cast<std::size_t>(list[i].y) * image->width + list[i].x];
    // Values are 0..255; the clamp only guards against rounding past the end.
    const int bin = static_cast<int>(std::floor(v));
    ++histogram[bin < 0 ? 0 : (bin > 255 ? 255 : bin)];
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
