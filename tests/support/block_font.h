// Printed text for the tests that read characters: a 5 x 7 block font drawn
// dark on light, each font pixel `scale` image pixels square, characters
// two font columns apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nxr/image.h"

namespace qntest {

// Rows top to bottom; '#' is ink. Characters outside the table draw nothing.
inline const char* const* BlockGlyph(char c) {
  static const char* const kA[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
  static const char* const kB[7] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
  static const char* const k1[7] = {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."};
  static const char* const k2[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"};
  static const char* const kI[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"};
  switch (c) {
    case 'A': return kA;
    case 'B': return kB;
    case '1': return k1;
    case '2': return k2;
    case 'I': return kI;
    default: return nullptr;
  }
}

// Width and height of the text in image pixels.
inline int BlockTextWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : scale * (7 * static_cast<int>(text.size()) - 2);
}
inline int BlockTextHeight(int scale) { return 7 * scale; }

// Whether image pixel (x, y) of the text, counted from its top-left corner
// with y going down, is ink.
inline bool BlockTextInk(const std::string& text, int scale, int x, int y) {
  if (x < 0 || y < 0 || y >= BlockTextHeight(scale) || x >= BlockTextWidth(text, scale)) return false;
  const int column = x / scale, row = y / scale;
  const char* const* glyph = BlockGlyph(text[static_cast<size_t>(column / 7)]);
  return glyph != nullptr && column % 7 < 5 && glyph[row][column % 7] == '#';
}

// A w x h image, light grey 235, with the text in grey 20 whose top-left
// corner is at (left, top) counted from the image's top-left.
inline ImageBuffer* BlockTextImage(const std::string& text, int scale, int w, int h, int left, int top) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 235);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (BlockTextInk(text, scale, x - left, (h - 1 - y) - top))
        for (int c = 0; c < 3; ++c) rgb[3 * (static_cast<size_t>(y) * w + x) + c] = 20;  // rows bottom first
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

}  // namespace qntest
