// Scenes for the pattern matchers: smooth random texture that has a unique
// best placement for any pattern cut out of it.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "../../nxr_test_support.h"

namespace pattern_test {

// Grey texture: a sum of a few random blobs, values 20..235.
inline std::vector<unsigned char> Texture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> v(static_cast<std::size_t>(w) * h, 0.0f);
  for (int k = 0; k < 40; ++k) {
    const float cx = u(rng) * w, cy = u(rng) * h, r = 3.0f + u(rng) * 12.0f, a = u(rng) * 2 - 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r);
        v[static_cast<std::size_t>(y) * w + x] += a * std::exp(-d2);
      }
  }
  std::vector<unsigned char> g(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    g[i] = static_cast<unsigned char>(std::clamp(128.0f + 60.0f * v[i], 20.0f, 235.0f));
  return g;
}

inline nxrtest::Image GreyImage(const std::vector<unsigned char>& g, int w, int h) {
  nxrtest::Image image = nxrtest::MakeImage(w, h);
  std::vector<unsigned char> rgb(3 * g.size());
  for (std::size_t i = 0; i < g.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = g[i];
  EXPECT_EQ(NXR_SetImageData(image.get(), rgb.data(), w, h), 0);
  return image;
}

// The w x h block of g (row 0 the bottom row) whose bottom-left is (x0, y0).
inline std::vector<unsigned char> Cut(const std::vector<unsigned char>& g, int gw, int x0, int y0,
                                      int w, int h) {
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<std::size_t>(y) * w + x] = g[static_cast<std::size_t>(y0 + y) * gw + x0 + x];
  return out;
}

}  // namespace pattern_test
