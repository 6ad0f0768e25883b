// Raw pixel formats: packed YUV 4:2:2 (two pixels share one chroma pair),
// RGB and BGR triples, and grey bytes.
#include "convert.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "../frame_copy.h"

namespace nxrcap::v4l2 {
namespace {

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void YuvToBgr(int y, int u, int v, std::uint8_t* out) {
  const int c = y - 16, d = u - 128, e = v - 128;
  out[0] = Clamp((298 * c + 516 * d + 128) >> 8);
  out[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
  out[2] = Clamp((298 * c + 409 * e + 128) >> 8);
}

// One packed 4:2:2 row. Byte offsets inside a two-pixel group of the two
// orders: first luma, first chroma (U), second luma, second chroma (V).
struct PackedOrder {
  int y0, u, y1, v;
};

void ConvertPackedRow(const PackedOrder& o, const std::uint8_t* s, std::size_t rowBytes, int width,
                      std::uint8_t* d) {
  int x = 0;
  for (; x + 1 < width; x += 2, s += 4, d += 6) {
    YuvToBgr(s[o.y0], s[o.u], s[o.v], d);
    YuvToBgr(s[o.y1], s[o.u], s[o.v], d + 3);
  }
  if (x == width) return;
  // An odd width ends in half a group: its luma and U are inside the row's
  // 2 * width bytes; its V is there only when the row is padded to whole
  // groups, else the previous group's V (or neutral chroma) stands in.
  const std::size_t at = static_cast<std::size_t>(x) * 2;
  int v = 128;
  if (at + static_cast<std::size_t>(o.v) < rowBytes)
    v = s[o.v];
  else if (x >= 2)
    v = s[o.v - 4];
  YuvToBgr(s[o.y0], s[o.u], v, d);
}

constexpr PackedOrder kYuyv{0, 1, 2, 3};
constexpr PackedOrder kUyvy{1, 0, 3, 2};

}  // namespace

int ConvertibleBits(std::uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY: return 16;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return 24;
    case V4L2_PIX_FMT_GREY: return 8;
    default: return 0;
  }
}

bool IsCompressed(std::uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG; }

std::size_t MinRowBytes(std::uint32_t fourcc, int width) {
  const std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY: return 2 * w;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24: return 3 * w;
    case V4L2_PIX_FMT_GREY: return w;
    default: return 0;
  }
}

bool ConvertRaw(std::uint32_t fourcc, const std::uint8_t* src, std::size_t srcBytes, std::size_t srcStride,
                int width, int height, std::uint8_t* dst) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t need = MinRowBytes(fourcc, width);
  const std::size_t rows = static_cast<std::size_t>(height);
  if (need == 0 || srcStride < need) return false;
  // The last row needs only its pixels, not the padding after them.
  if (srcBytes < (rows - 1) * srcStride + need) return false;
  const std::size_t dstStride = FrameStride(width);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* s = src + y * srcStride;
    const std::size_t rowBytes = y + 1 < rows ? srcStride : std::min(srcStride, srcBytes - y * srcStride);
    std::uint8_t* d = dst + (rows - 1 - y) * dstStride;
    switch (fourcc) {
      case V4L2_PIX_FMT_YUYV: ConvertPackedRow(kYuyv, s, rowBytes, width, d); break;
      case V4L2_PIX_FMT_UYVY: ConvertPackedRow(kUyvy, s, rowBytes, width, d); break;
      case V4L2_PIX_FMT_BGR24: std::memcpy(d, s, need); break;
      case V4L2_PIX_FMT_RGB24:
        for (int x = 0; x < width; ++x, s += 3, d += 3) {
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
        }
        break;
      case V4L2_PIX_FMT_GREY:
        for (int x = 0; x < width; ++x, ++s, d += 3) d[0] = d[1] = d[2] = *s;
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace nxrcap::v4l2
