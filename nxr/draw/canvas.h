// The common procedure of every drawing operation on an image: a memory
// device context with the image's bitmap selected, a pen (and, for filled
// shapes, a brush) selected, a transparent background; everything is put
// back and released when the canvas goes out of scope.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "platform/gdi.h"

namespace nxr::draw {

inline plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }

struct PenSpec {
  int style = 0;
  int width = 1;
  plat::Color color = 0;
};

inline PenSpec ImagePen(const ImageBuffer* image) {
  const auto& line = image->settings.line;
  return {line.penStyle, line.width, ToColor(line.color)};
}

class Canvas {
 public:
  // The image's own pen, with or without its fill brush.
  enum class Fill { kNone, kImageFillColor };
  Canvas(ImageBuffer* image, Fill fill = Fill::kNone);
  // An explicit pen and, when brushColor is set, a brush of that colour.
  Canvas(ImageBuffer* image, const PenSpec& pen, const plat::Color* brushColor);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  plat::Dc* dc() const { return memory_; }

 private:
  void Open(ImageBuffer* image, const PenSpec& pen, const plat::Color* brushColor);

  plat::Dc* screen_ = nullptr;
  plat::Dc* memory_ = nullptr;
  plat::GdiObject* oldBitmap_ = nullptr;
  plat::Pen* pen_ = nullptr;
  plat::GdiObject* oldPen_ = nullptr;
  plat::Brush* brush_ = nullptr;
  plat::GdiObject* oldBrush_ = nullptr;
};

// floor(v + 0.5) and trunc(v) as ints, limited to a range far outside any
// image so that wild coordinates cannot overflow the conversion.
constexpr double kCoordinateLimit = 1 << 28;

// An integer coordinate held within the same range, so that the drawing
// layer's differences and sums of coordinates cannot overflow; what lies
// beyond it is outside the image either way.
inline int ClipCoordinate(std::int64_t v) {
  constexpr auto limit = static_cast<std::int64_t>(kCoordinateLimit);
  return static_cast<int>(std::clamp(v, -limit, limit));
}

// Device row of a memory row, computed in 64 bits and clipped.
inline int DeviceRow(const ImageBuffer* image, int memoryRow) {
  return ClipCoordinate(std::int64_t{image->height} - 1 - memoryRow);
}
using nxr::GridRow;

inline int ClampToInt(double v) {
  if (!(v >= -kCoordinateLimit)) return static_cast<int>(-kCoordinateLimit);
  if (v > kCoordinateLimit) return static_cast<int>(kCoordinateLimit);
  return static_cast<int>(v);
}
inline int Round(double v) { return ClampToInt(std::floor(v + 0.5)); }
inline int RoundF(float v) { return ClampToInt(std::floor(v + 0.5f)); }
inline int Trunc(double v) { return ClampToInt(v); }

}  // namespace nxr::draw
