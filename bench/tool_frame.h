// The presetter benchmarks' camera frame: a dark tool left of `edgeX` on a
// light ground, 24-bit, with a little texture on both sides so that
// neither is one flat value.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

inline std::vector<unsigned char> ToolFrame(int w, int h, int edgeX) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char v = static_cast<unsigned char>((x < edgeX ? 40 : 200) + ((x * 7 + y * 13) & 15));
      for (int k = 0; k < 3; ++k) rgb[(static_cast<std::size_t>(y) * w + x) * 3 + k] = v;
    }
  return rgb;
}

}  // namespace bench
