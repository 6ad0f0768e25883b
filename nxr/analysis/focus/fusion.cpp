// Fusion of the focus stack into one fully focused image and its surface map.
//
// Components are visited once each, in load order, and folded into running
// per-pixel accumulators: the best focus value and its component for the
// picking algorithms, the weighted channel and height sums for the blending
// ones. Work memory is therefore a fixed number of planes whatever the
// stack's depth, and every sum is taken in the same order (component 0
// first) as a pass over all components per pixel would take it.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "nxr/analysis/focus/focus_stack.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/kernels/gradient.h"
#include "nxr/image.h"

namespace nxr::focus {
namespace {

struct ImageDeleter {
  void operator()(ImageBuffer* image) const { NXR_DestroyImageBuffer(image); }
};
using OwnedImage = std::unique_ptr<ImageBuffer, ImageDeleter>;

// Mean of |focus| over the pixel and its neighbours inside the image.
void NeighbourhoodMean(const float* focus, float* out, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const int y0 = y > 0 ? y - 1 : 0, y1 = y < h - 1 ? y + 1 : h - 1;
    for (int x = 0; x < w; ++x) {
      const int x0 = x > 0 ? x - 1 : 0, x1 = x < w - 1 ? x + 1 : w - 1;
      float sum = 0.0f;
      for (int j = y0; j <= y1; ++j) {
        const float* row = focus + static_cast<std::ptrdiff_t>(j) * w;
        for (int i = x0; i <= x1; ++i) sum += std::fabs(row[i]);
      }
      out[static_cast<std::ptrdiff_t>(y) * w + x] =
          sum / static_cast<float>((y1 - y0 + 1) * (x1 - x0 + 1));
    }
  }
}

// Algorithms 1 and 4: the first component with the strictly largest value.
struct SharpestPick {
  std::vector<float> best;
  std::vector<int> index;

  explicit SharpestPick(std::size_t pixels) : best(pixels), index(pixels, 0) {}

  void Fold(int k, const float* values, bool absolute) {
    const std::size_t n = best.size();
    float* b = best.data();
    int* id = index.data();
    for (std::size_t p = 0; p < n; ++p) {
      const float g = absolute ? std::fabs(values[p]) : values[p];
      if (k == 0 || g > b[p]) b[p] = g, id[p] = k;
    }
  }

  void Finish(const PerfectFocusHandle& h, ImageBuffer* result, float* surface) const {
    const int w = h.width;
    for (int row = 0; row < h.height; ++row) {
      std::uint8_t* out = MemoryRow(result, row);
      const std::size_t base = static_cast<std::size_t>(row) * w;
      for (int x = 0; x < w; ++x) {
        const int k = index[base + x];
        const std::uint8_t* in = h.components[k].data() + 3 * (base + x);
        out[3 * x] = in[0], out[3 * x + 1] = in[1], out[3 * x + 2] = in[2];
        surface[base + x] = h.z[k];
      }
    }
  }
};

// Algorithms 2 and 3: sums of the channels and heights weighted by the
// focus value (or its square), with the plain channel sums for pixels where
// no component has any weight.
struct WeightedBlend {
  bool squared;
  std::vector<float> weights, blue, green, red, height;
  std::vector<std::uint32_t> plainBlue, plainGreen, plainRed;

  WeightedBlend(std::size_t pixels, bool squareWeights)
      : squared(squareWeights), weights(pixels), blue(pixels), green(pixels), red(pixels),
        height(pixels), plainBlue(pixels), plainGreen(pixels), plainRed(pixels) {}

  void Fold(const std::uint8_t* pixels, const float* focus, float z) {
    const std::size_t n = weights.size();
    for (std::size_t p = 0; p < n; ++p) {
      const float g = std::fabs(focus[p]);
      const float wk = squared ? g * g : g;
      const std::uint8_t* c = pixels + 3 * p;
      weights[p] += wk;
      blue[p] += static_cast<float>(c[0]) * wk;
      green[p] += static_cast<float>(c[1]) * wk;
      red[p] += static_cast<float>(c[2]) * wk;
      height[p] += z * wk;
      plainBlue[p] += c[0];
      plainGreen[p] += c[1];
      plainRed[p] += c[2];
    }
  }

  void Finish(const PerfectFocusHandle& h, ImageBuffer* result, float* surface) const {
    const int w = h.width;
    const float count = static_cast<float>(h.Count());
    float zSum = 0.0f;
    for (const float z : h.z) zSum += z;
    const float meanZ = zSum / count;
    for (int row = 0; row < h.height; ++row) {
      std::uint8_t* out = MemoryRow(result, row);
      const std::size_t base = static_cast<std::size_t>(row) * w;
      for (int x = 0; x < w; ++x) {
        const std::size_t p = base + x;
        const float G = weights[p];
        if (static_cast<double>(G) <= 1e-10) {
          out[3 * x] = static_cast<std::uint8_t>(static_cast<float>(plainBlue[p]) / count);
          out[3 * x + 1] = static_cast<std::uint8_t>(static_cast<float>(plainGreen[p]) / count);
          out[3 * x + 2] = static_cast<std::uint8_t>(static_cast<float>(plainRed[p]) / count);
          surface[p] = meanZ;
        } else {
          out[3 * x] = static_cast<std::uint8_t>(blue[p] / G);
          out[3 * x + 1] = static_cast<std::uint8_t>(green[p] / G);
          out[3 * x + 2] = static_cast<std::uint8_t>(red[p] / G);
          surface[p] = height[p] / G;
        }
      }
    }
  }
};

int Fuse(PerfectFocusHandle& h, int selector, int gradientOperator, ImageBuffer* result) {
  const std::size_t pixels = h.Pixels();
  const int w = h.width;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
  const ROI whole{0, h.height - 1, w - 1, 0};
  std::vector<float> gray(pixels), focus(pixels), neighbourhood;
  std::unique_ptr<SharpestPick> pick;
  std::unique_ptr<WeightedBlend> blend;
  if (h.algorithm == 2 || h.algorithm == 3) {
    blend = std::make_unique<WeightedBlend>(pixels, h.algorithm == 3);
  } else {
    pick = std::make_unique<SharpestPick>(pixels);
    if (h.algorithm == 4) neighbourhood.resize(pixels);
  }
  const GradientPlanes planes{focus.data(), nullptr, nullptr, nullptr, 0, 0};

  for (int k = 0; k < h.Count(); ++k) {
    const std::uint8_t* block = h.components[k].data();
    for (int row = 0; row < h.height; ++row)
      std::memcpy(MemoryRow(result, row), block + row * rowBytes, rowBytes);
    if (const int status = ConvertRoiToGrayscalePlane(result, selector, gray.data(), &whole))
      return status;
    if (const int status =
            ComputeGradient(gradientOperator, result, whole, planes, gray.data(), 1))
      return status;
    if (blend) {
      blend->Fold(block, focus.data(), h.z[k]);
    } else if (h.algorithm == 4) {
      NeighbourhoodMean(focus.data(), neighbourhood.data(), w, h.height);
      pick->Fold(k, neighbourhood.data(), false);
    } else {
      pick->Fold(k, focus.data(), true);
    }
  }
  // The surface map changes only when the fusion succeeds.
  if (blend)
    blend->Finish(h, result, h.surfaceMap.data());
  else
    pick->Finish(h, result, h.surfaceMap.data());
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::focus

ImageBuffer* NXR_PerfectFocusGetFullyFocusedImage(PerfectFocusHandle* handle, int grayscaleVariable,
                                                  int gradientOperator, int* status) try {
  int check = nxr::focus::CheckHandle(handle);
  if (check == NXR_OK && handle->Count() < 2) check = NXR_FOCUS_TOO_FEW_COMPONENTS;
  if (check == NXR_OK && static_cast<unsigned>(grayscaleVariable) > 7u)
    check = NXR_INVALID_GRAYSCALE_VARIABLE;
  if (check == NXR_OK && static_cast<unsigned>(gradientOperator) > 3u)
    check = NXR_INVALID_PARAMETER;
  if (check != NXR_OK) {
    nxr::SetStatus(status, check);
    return nullptr;
  }
  nxr::focus::OwnedImage result(NXR_CreateImageBuffer(handle->width, handle->height, &check));
  if (!result || check != NXR_OK) {
    nxr::SetStatus(status, check != NXR_OK ? check : NXR_OUT_OF_MEMORY);
    return nullptr;
  }
  try {
    check = nxr::focus::Fuse(*handle, grayscaleVariable, gradientOperator, result.get());
  } catch (const std::bad_alloc&) {
    check = NXR_OUT_OF_MEMORY;
  }
  nxr::SetStatus(status, check);
  return check == NXR_OK ? result.release() : nullptr;
} NXR_CATCH_INTO(status)
