// Whole-image enhancement: edge map, brightness, contrast, colour and
// flat-field correction, conversion to grey.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/enhance.h"
#include "nxr/kernels/gradient.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Applies y' = change(y) to every pixel, clamping lower bound first.
template <class Change>
void RemapLuminance(ImageBuffer* image, Change change) {
  for (int row = 0; row < image->height; ++row) {
    std::uint8_t* p = nxr::MemoryRow(image, row);
    for (int x = 0; x < image->width; ++x, p += 3) {
      const Yiq c = ToYiq(p);
      // The permitted range is worked out from the pixel's own i and q, and those two are stored
      // back unchanged. One change can therefore stop at different luminances in pixels of
      // different chroma.
      const float y = ClampLowerThenUpper(change(c.y), BoundsOf(c.i, c.q));
      StoreYiq(p, y, c.i, c.q);
    }
  }
}

// Corners are inclusive and run left, top, right, bottom, with top the larger row: a 640 x 480
// image gives {0, 479, 639, 0}.
ROI WholeImage(const ImageBuffer* image) { return ROI{0, image->height - 1, image->width - 1, 0}; }

}  // namespace

int NXR_ComputeEdgeMap(ImageBuffer* image, int grayscaleVariable, int edgeOperator,
                       int normalize) try {
  if (const int s = nxr::CheckImage(image)) return s;
  // The cast turns a negative value into a very large one, so a single comparison rejects both
  // ends of the range 0 .. 7.
  if (static_cast<unsigned>(grayscaleVariable) > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (static_cast<unsigned>(edgeOperator) > 3) return NXR_INVALID_PARAMETER;
  const std::size_t n = PlaneSize(image);
  auto magnitude = nxr::NewArrayOrNull<float>(n);
  auto scalar = nxr::NewArrayOrNull<float>(n);
  // Both planes are secured before any pixel is written, so running out of memory leaves the image
  // as it was.
  if (!magnitude || !scalar) return NXR_OUT_OF_MEMORY;
  const ROI whole = WholeImage(image);
  // The output loop reads every magnitude whatever the next two steps manage to do, so each needs
  // a defined value first.
  std::fill_n(magnitude.get(), n, 0.0f);
  // Neither failure is reported: the plane then stays (partly) zero.
  if (nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, scalar.get(), &whole) == 0) {
    const nxr::GradientPlanes out{magnitude.get(), nullptr, nullptr, nullptr, 0, 0};
    nxr::ComputeGradient(edgeOperator, image, whole, out, scalar.get(), 0);
  }
  scalar.reset();
  float s = 1.0f;
  // Only the value 1 asks for scaling to the peak. With a peak of 0.5, s is 2 and the factor 510,
  // so the peak lands on 255. Without scaling a magnitude of 1.0 lands there. A practically flat
  // image keeps s at 1, which avoids dividing by zero.
  if (normalize == 1) {
    float m = 0.0f;
    for (std::size_t i = 0; i < n; ++i) m = std::max(m, std::fabs(magnitude[i]));
    if (m > 1e-10f) s = 1.0f / m;
  }
  const float factor = s * 255.0f;
  for (int row = 0; row < image->height; ++row) {
    std::uint8_t* p = nxr::MemoryRow(image, row);
    // The plane is packed, exactly width floats to a row, while the image's rows have to be
    // located through MemoryRow.
    const float* in = magnitude.get() + static_cast<std::size_t>(row) * image->width;
    for (int x = 0; x < image->width; ++x, p += 3) {
      const std::uint8_t v = ToByte(std::fabs(in[x]) * factor);
      p[0] = p[1] = p[2] = v;
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_AdjustBrightness(ImageBuffer* image, float offset) try {
  if (const int s = nxr::CheckImage(image)) return s;
  RemapLuminance(image, [offset](float y) { return y + offset; });
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_AdjustContrast(ImageBuffer* image, float factor) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (factor < 0.0f) return NXR_INVALID_PARAMETER;
  // The scaling pivots on zero, not on a middle grey: a factor of 1.5 takes 100 to 150 and leaves
  // 0 alone, so a factor above 1 also brightens.
  RemapLuminance(image, [factor](float y) { return y * factor; });
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_ColorCorrection(ImageBuffer* image, const float factors[3]) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (!factors) return NXR_NULL_IMAGE;
  if (factors[0] < 0.0f || factors[1] < 0.0f || factors[2] < 0.0f) return NXR_INVALID_PARAMETER;
  // The caller's order is red, green, blue but a pixel's bytes run blue, green, red, so factors
  // {1, 1, 0.5} halve p[0].
  const float red = factors[0], green = factors[1], blue = factors[2];
  for (int row = 0; row < image->height; ++row) {
    std::uint8_t* p = nxr::MemoryRow(image, row);
    for (int x = 0; x < image->width; ++x, p += 3) {
      p[0] = ToByte(p[0] * blue);
      p[1] = ToByte(p[1] * green);
      p[2] = ToByte(p[2] * red);
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_FlatFieldCorrection(ImageBuffer* image, int halfWindow) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (halfWindow <= 0) return NXR_INVALID_PARAMETER;
  const int w = image->width, h = image->height;
  const std::size_t n = PlaneSize(image);
  auto plane = nxr::NewArrayOrNull<float>(n);
  // Summed-area table of the luminance, (w + 1) x (h + 1), in double so that
  // window means come out as exact as a direct sum.
  auto sums = nxr::NewArrayOrNull<double>(static_cast<std::size_t>(w + 1) * (h + 1));
  if (!plane || !sums) return NXR_OUT_OF_MEMORY;
  const ROI whole = WholeImage(image);
  nxr::ConvertRoiToGrayscalePlane(image, 3, plane.get(), &whole);
  const std::size_t stride = static_cast<std::size_t>(w) + 1;
  // This zero row and the zero that starts each later row let windows touching the image's edge
  // use the same four lookups as the others.
  std::fill_n(sums.get(), stride, 0.0);
  double total = 0.0;
  for (int y = 0; y < h; ++y) {
    double* out = sums.get() + (y + 1) * stride;
    const double* below = out - stride;
    const float* in = plane.get() + static_cast<std::size_t>(y) * w;
    double rowSum = 0.0;
    out[0] = 0.0;
    for (int x = 0; x < w; ++x) {
      rowSum += in[x];
      // Entry (x + 1, y + 1) now holds the sum over columns 0 .. x and rows 0 .. y: the row so far
      // plus everything beneath it.
      out[x + 1] = below[x + 1] + rowSum;
    }
    total += rowSum;
  }
  const float mean = static_cast<float>(total / static_cast<double>(n));
  // A window reaching past both edges covers the same pixels as one just as
  // wide as the image; limiting it keeps y + k and x + k within int.
  const int k = std::min(halfWindow, std::max(w, h));
  for (int y = 0; y < h; ++y) {
    // Windows are cut at the edges, not padded, and the divisor counts just the pixels left. With
    // k = 5, row 2 of a tall image averages rows 0 .. 7, eight instead of eleven.
    const int y0 = std::max(y - k, 0), y1 = std::min(y + k, h - 1);
    const double* lo = sums.get() + y0 * stride;
    const double* hi = sums.get() + (y1 + 1) * stride;
    std::uint8_t* p = nxr::MemoryRow(image, y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int x0 = std::max(x - k, 0), x1 = std::min(x + k, w - 1);
      // Rows up to y1 minus rows before y0, each limited to columns x0 .. x1; the corner
      // subtracted twice is added back. The cost per pixel is thus independent of the window's
      // size.
      const double sum = hi[x1 + 1] - hi[x0] - lo[x1 + 1] + lo[x0];
      const float background =
          static_cast<float>(sum / static_cast<double>((y1 - y0 + 1) * (x1 - x0 + 1)));
      // A background of 60 under an image mean of 120 doubles the luminance. A background near
      // zero gets a huge finite gain instead of a division by zero, and the clamp then limits the
      // result.
      const float gain = std::fabs(background) > 1e-10f ? mean / background : 1e10f;
      const Yiq c = ToYiq(p);
      // Writing in place is fine because the window sums come from the table, not from the pixels.
      // The upper bound is applied first here, the reverse of RemapLuminance, which matters where
      // the two bounds cross.
      StoreYiq(p, ClampUpperThenLower(c.y * gain, BoundsOf(c.i, c.q)), c.i, c.q);
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_TransformToGrayscale(ImageBuffer* image, int grayscaleVariable) try {
  if (const int s = nxr::CheckImage(image)) return s;
  if (static_cast<unsigned>(grayscaleVariable) > 7) return NXR_INVALID_GRAYSCALE_VARIABLE;
  auto plane = nxr::NewArrayOrNull<float>(PlaneSize(image));
  if (!plane) return NXR_OUT_OF_MEMORY;
  const ROI whole = WholeImage(image);
  // Unlike the edge map, a failed conversion is returned, and before the loop below has
  // overwritten a pixel.
  if (const int s = nxr::ConvertRoiToGrayscalePlane(image, grayscaleVariable, plane.get(), &whole))
    return s;
  for (int row = 0; row < image->height; ++row) {
    std::uint8_t* p = nxr::MemoryRow(image, row);
    const float* in = plane.get() + static_cast<std::size_t>(row) * image->width;
    for (int x = 0; x < image->width; ++x, p += 3) p[0] = p[1] = p[2] = ToByte(in[x]);
  }
  return 0;
} NXR_CATCH_AS_STATUS
