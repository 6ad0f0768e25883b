// An image as the program's window shows it, to find it in a screenshot of
// the virtual screen at the client origin.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nxr/image.h"
#include "support/virtual_screen.h"

namespace qntest {

// The picture as the screen shows it: rows top-down, 0xRRGGBB.
struct ShownPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const ShownPicture&) const = default;
};

inline ShownPicture Shown(ImageBuffer* image) {
  ShownPicture shown;
  int st = 0;
  shown.width = NXR_GetImageWidth(image, &st);
  shown.height = NXR_GetImageHeight(image, &st);
  const int w = std::max(shown.width, 0), h = std::max(shown.height, 0);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, rgb.data(), w, h);
  shown.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
      shown.pixels[static_cast<size_t>(y) * w + x] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  return shown;
}

// The fewest differing pixels of the picture placed at the client origin
// (x = 0, its top within two rows of `top`, the menu band's last rows may be
// its border).
inline int FewestDiffering(const Image& screen, const ShownPicture& picture, int top) {
  const int w = picture.width, h = picture.height;
  int fewest = w * h;
  for (int dy = -2; dy <= 2; ++dy) {
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differing += screen.At(x, top + dy + y) != picture.pixels[static_cast<size_t>(y) * w + x];
    fewest = std::min(fewest, differing);
  }
  return fewest;
}

}  // namespace qntest
