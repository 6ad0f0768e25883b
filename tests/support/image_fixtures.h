// Small images for the program's tests, through the image library's own
// exports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"

namespace qntest {

// A picture whose every pixel differs from its neighbours, so that a
// mirrored, shifted or swapped copy never compares equal.
inline ImageBuffer* Pattern(int w, int h, int seed = 0) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * 7 + seed * 31 + i / 3) & 0xFF);
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

// Dark grey 400 x 200 with two white marks three pixels wide centred on
// columns `left` and `right`: a known spacing for calibrations.
inline ImageBuffer* TwoMarks(int left, int right) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(400, 200, &st);
  std::vector<unsigned char> rgb(400 * 200 * 3, 64);
  for (int y = 0; y < 200; ++y)
    for (int mark : {left, right})
      for (int x = mark - 1; x <= mark + 1; ++x)
        for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * 400 + x) * 3 + k] = 255;
  NXR_SetImageData(image, rgb.data(), 400, 200);
  return image;
}

// Writes packed RGB rows, as NXR_SetImageData takes them, to a bitmap
// file; false when the library refuses any of it.
inline bool WriteRgbBitmap(const std::string& path, const std::vector<unsigned char>& rgb, int w, int h) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  if (image == nullptr) return false;
  const bool written = NXR_SetImageData(image, rgb.data(), w, h) == 0 && NXR_WriteWindowsBitmapFile(image, path.c_str()) == 0;
  NXR_DestroyImageBuffer(image);
  return written;
}

// The Counting & Sizing cases' scene: five dark discs in a row on white,
// their centres on one row counted from the top.
namespace discs {
inline constexpr int kWidth = 640, kHeight = 480;
inline constexpr int kY = 240, kRadius = 25;
inline constexpr int kX[5] = {100, 220, 340, 460, 580};
inline constexpr unsigned char kGrey = 40;

inline bool Write(const std::string& path) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int cx : kX) {
        const int top = kHeight - 1 - y;  // rows are stored bottom row first
        if ((x - cx) * (x - cx) + (top - kY) * (top - kY) <= kRadius * kRadius) {
          unsigned char* p = &rgb[3 * (static_cast<std::size_t>(y) * kWidth + x)];
          p[0] = p[1] = p[2] = kGrey;
        }
      }
  return WriteRgbBitmap(path, rgb, kWidth, kHeight);
}
}  // namespace discs

// Packed RGB rows, bottom row first, as the library hands them out.
inline std::vector<unsigned char> Pixels(ImageBuffer* image) {
  int s = 0;
  const int w = NXR_GetImageWidth(image, &s), h = NXR_GetImageHeight(image, &s);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, rgb.data(), w, h);
  return rgb;
}

inline int Width(ImageBuffer* image) {
  int s = 0;
  return NXR_GetImageWidth(image, &s);
}
inline int Height(ImageBuffer* image) {
  int s = 0;
  return NXR_GetImageHeight(image, &s);
}

}  // namespace qntest
