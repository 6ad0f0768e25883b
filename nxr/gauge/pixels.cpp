// Single pixels, whole-image fills, and channel and grayscale operations on
// a region.
#include "nxr/pixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/gauge/common.h"
#include "nxr/gauge/edge_search.h"

using nxr::SetStatus;

namespace {

// The caller's position as a memory row and column; false when outside.
bool Locate(const ImageBuffer* image, NXR_POINT_2Di p, int* row) {
  if (p.x < 0 || p.x >= image->width || p.y < 0 || p.y >= image->height) return false;
  *row = nxr::gauge::GridRow(image, p.y);
  return true;
}

bool HasExtendedPlane(const ImageBuffer* image) {
  return image->extendedBitDepth == 1 && image->extendedPlane;
}

std::uint16_t* ExtendedPixel(ImageBuffer* image, int x, int row) {
  return image->extendedPlane + (static_cast<std::size_t>(row) * image->width + x) * 3;
}

// A portion's memory rows; 15 when it is not inside the image or has fewer
// than two rows.
int PortionRows(const ImageBuffer* image, NXR_POINT_2Di origin, NXR_SIZE_2Di size, int* first,
                int* last) {
  if (size.width < 0 || size.height < 0) return NXR_INVALID_PARAMETER;
  const int w = image->width, h = image->height;
  if (image->coordinateSystemFlag == 1) {
    *first = h - origin.y - size.height;
    *last = h - 1 - origin.y;
  } else {
    *first = origin.y;
    *last = origin.y + size.height - 1;
  }
  if (*first < 0 || *first >= *last || *last > h - 1) return NXR_INVALID_PARAMETER;
  // The first pixel is read even for an empty width, so it must exist.
  if (origin.x < 0 || origin.x > w - 1 || origin.x + size.width - 1 > w - 1)
    return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

// The checks of the two grayscale region operations; left and right
// receive the region's columns in order. The operations convert one row at
// a time: a band across a large frame costs its own rows, not a plane of
// the whole image.
int CheckGrayscaleRegion(ImageBuffer* image, ROI region, int grayscaleVariable, int* left, int* right) {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  const int w = image->width, h = image->height;
  // Every corner must lie inside: the scan starts at (left, bottom) even
  // when the corners come in reverse order.
  const bool inside = region.left >= 0 && region.left < w &&
                      region.right >= 0 && region.right < w && region.bottom >= 0 &&
                      region.bottom < h && region.top >= 0 && region.top < h;
  if (!inside) return NXR_REGION_OUTSIDE_IMAGE;
  if (grayscaleVariable < 0 || grayscaleVariable > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  *left = std::min(region.left, region.right);
  *right = std::max(region.left, region.right);
  return NXR_OK;
}

void FillRows(ImageBuffer* image, std::uint8_t value) {
  std::memset(image->bits, value, static_cast<std::size_t>(nxr::RowStride(image->width)) * image->height);
}

}  // namespace

RgbColor NXR_GetPixelColor(ImageBuffer* image, NXR_POINT_2Di p, int* status) try {
  int row = 0;
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) {
    SetStatus(status, st);
    return RgbColor{0, 0, 0};
  }
  if (!Locate(image, p, &row)) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return RgbColor{0, 0, 0};
  }
  const std::uint8_t* px = nxr::gauge::PixelAt(image, p.x, row);
  SetStatus(status, NXR_OK);
  return RgbColor{px[2], px[1], px[0]};
} NXR_CATCH_INTO(status)

int NXR_SetPixelColor(ImageBuffer* image, NXR_POINT_2Di p, RgbColor c) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  int row = 0;
  if (!Locate(image, p, &row)) return NXR_INVALID_PARAMETER;
  std::uint8_t* px = nxr::gauge::PixelAt(image, p.x, row);
  px[0] = c.B;
  px[1] = c.G;
  px[2] = c.R;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

RgbColor16 NXR_GetExtendedBitDepthPixelColor(ImageBuffer* image, NXR_POINT_2Di p, int* status) try {
  int row = 0;
  int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels);
  if (st == NXR_OK && !HasExtendedPlane(image)) st = NXR_NULL_IMAGE;
  if (st == NXR_OK && !Locate(image, p, &row)) st = NXR_INVALID_PARAMETER;
  SetStatus(status, st);
  if (st != NXR_OK) return RgbColor16{0, 0, 0};
  const std::uint16_t* px = ExtendedPixel(image, p.x, row);
  return RgbColor16{px[2], px[1], px[0]};
} NXR_CATCH_INTO(status)

int NXR_SetExtendedBitDepthPixelColor(ImageBuffer* image, NXR_POINT_2Di p, RgbColor16 c) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  if (!HasExtendedPlane(image)) return NXR_NULL_IMAGE;
  int row = 0;
  if (!Locate(image, p, &row)) return NXR_INVALID_PARAMETER;
  std::uint16_t* px = ExtendedPixel(image, p.x, row);
  px[0] = c.B;
  px[1] = c.G;
  px[2] = c.R;
  // Samples carry 10 bits; a larger one saturates rather than wrapping.
  auto byte = [](unsigned short v) { return static_cast<std::uint8_t>(std::min(v >> 2, 255)); };
  std::uint8_t* bgr = nxr::gauge::PixelAt(image, p.x, row);
  bgr[0] = byte(c.B);
  bgr[1] = byte(c.G);
  bgr[2] = byte(c.R);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_SetImageColor(ImageBuffer* image, RgbColor c) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  const int w = image->width;
  std::uint8_t* first = nxr::MemoryRow(image, 0);
  for (int x = 0; x < w; ++x) {
    first[3 * x] = c.B;
    first[3 * x + 1] = c.G;
    first[3 * x + 2] = c.R;
  }
  for (int y = 1; y < image->height; ++y) std::memcpy(nxr::MemoryRow(image, y), first, 3 * static_cast<std::size_t>(w));
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlackOutImage(ImageBuffer* image) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  FillRows(image, 0);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_WhiteOutImage(ImageBuffer* image) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  FillRows(image, 255);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_RANGE_2Di NXR_GetMinMaxChannelValuesInImagePortion(ImageBuffer* image, NXR_POINT_2Di origin,
                                                       NXR_SIZE_2Di size, int* status) try {
  int first = 0, last = 0;
  int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels);
  if (st == NXR_OK) st = PortionRows(image, origin, size, &first, &last);
  SetStatus(status, st);
  if (st != NXR_OK) return NXR_RANGE_2Di{0, 0};
  int lo = nxr::gauge::PixelAt(image, origin.x, first)[2];
  int hi = lo;
  for (int y = first; y <= last; ++y) {
    const std::uint8_t* p = nxr::gauge::PixelAt(image, origin.x, y);
    for (int k = 0; k < 3 * size.width; ++k) {
      lo = std::min<int>(lo, p[k]);
      hi = std::max<int>(hi, p[k]);
    }
  }
  return NXR_RANGE_2Di{lo, hi};
} NXR_CATCH_INTO(status)

int NXR_LimitChannelValuesInImagePortion(ImageBuffer* image, NXR_POINT_2Di origin,
                                         NXR_SIZE_2Di size, NXR_RANGE_2Di range,
                                         unsigned char value) try {
  if (int st = nxr::CheckImage(image, nxr::ImageNeeds::kPixels)) return st;
  int first = 0, last = 0;
  if (int st = PortionRows(image, origin, size, &first, &last)) return st;
  for (int y = first; y <= last; ++y) {
    std::uint8_t* p = nxr::gauge::PixelAt(image, origin.x, y);
    for (int x = 0; x < size.width; ++x, p += 3)
      if (p[2] < range.minimum || p[2] > range.maximum) p[0] = p[1] = p[2] = value;
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_RANGE_2Df NXR_GetMinMaxGrayscaleValuesInImagePortion(ImageBuffer* image, ROI region,
                                                         int grayscaleVariable, int* status) try {
  int left = 0, right = 0;
  const int st = CheckGrayscaleRegion(image, region, grayscaleVariable, &left, &right);
  SetStatus(status, st);
  if (st != NXR_OK) return NXR_RANGE_2Df{0.0f, 255.0f};
  // The range starts at the region's first corner; columns and rows given
  // in reverse order scan nothing more.
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  nxr::WidenRangeByRowSpan(*image, grayscaleVariable, region.bottom, region.left, region.left, &lo, &hi);
  if (region.left <= region.right)
    for (int y = region.bottom; y <= region.top; ++y)
      nxr::WidenRangeByRowSpan(*image, grayscaleVariable, y, region.left, region.right, &lo, &hi);
  return NXR_RANGE_2Df{lo, hi};
} NXR_CATCH_INTO(status)

namespace {

// Paints the pixels of a row whose bits are set (first pixel at row, bit 0
// of words[0]), a run at a time from `colour`, a row of the colour.
void PaintMarkedRuns(std::uint8_t* row, const std::uint64_t* words, int n, const std::uint8_t* colour) {
  for (int w = 0; w * 64 < n; ++w) {
    std::uint64_t bits = words[w];
    while (bits != 0) {
      const int start = std::countr_zero(bits);
      const std::uint64_t rest = ~(bits >> start);
      const int length = rest == 0 ? 64 - start : std::countr_zero(rest);
      std::memcpy(row + 3 * (static_cast<std::size_t>(w) * 64 + start), colour, 3 * static_cast<std::size_t>(length));
      bits = length + start >= 64 ? 0 : bits & (~std::uint64_t{0} << (start + length));
    }
  }
}

}  // namespace

int NXR_SetImageColorBasedOnThresholdsInImagePortion(ImageBuffer* image, ROI region,
                                                     int grayscaleVariable,
                                                     NXR_RANGE_2Df thresholds, RgbColor c) try {
  int left = 0, right = 0;
  if (int st = CheckGrayscaleRegion(image, region, grayscaleVariable, &left, &right)) return st;
  if (region.left > region.right) return NXR_OK;  // the columns in reverse order paint nothing
  const int n = region.right - region.left + 1;
  // Where the values can be compared as they are made: a bit per pixel,
  // then the marked runs copied from a row of the colour. A threshold that
  // is not a number lets every pixel through, which the marks do not.
  const bool ordered = !std::isnan(thresholds.minimum) && !std::isnan(thresholds.maximum);
  std::vector<std::uint64_t> words;
  std::vector<std::uint8_t> colour;
  // The first pixel's marks ask whether the processor offers that path.
  if (ordered && nxr::TryAssign(words, static_cast<std::size_t>(n + 63) / 64) &&
      nxr::MarkRowSpanInBand(*image, grayscaleVariable, region.bottom, region.left, region.left,
                             thresholds.minimum, thresholds.maximum, words.data())) {
    if (!nxr::TryAssign(colour, 3 * static_cast<std::size_t>(std::min(n, 64)))) return NXR_OUT_OF_MEMORY;
    for (std::size_t i = 0; i < colour.size(); i += 3) colour[i] = c.B, colour[i + 1] = c.G, colour[i + 2] = c.R;
    for (int y = region.bottom; y <= region.top; ++y) {
      nxr::MarkRowSpanInBand(*image, grayscaleVariable, y, region.left, region.right, thresholds.minimum,
                             thresholds.maximum, words.data());
      PaintMarkedRuns(nxr::gauge::PixelAt(image, region.left, y), words.data(), n, colour.data());
    }
    return NXR_OK;
  }
  std::vector<float> row;
  if (!nxr::TryAssign(row, static_cast<std::size_t>(right - left + 1))) return NXR_OUT_OF_MEMORY;
  for (int y = region.bottom; y <= region.top; ++y) {
    nxr::ConvertRowSpanToGrayscale(*image, grayscaleVariable, y, left, right, row.data());
    for (int x = region.left; x <= region.right; ++x) {
      const float v = row[x - left];
      if (v < thresholds.minimum || v > thresholds.maximum) continue;
      std::uint8_t* p = nxr::gauge::PixelAt(image, x, y);
      p[0] = c.B;
      p[1] = c.G;
      p[2] = c.R;
    }
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
