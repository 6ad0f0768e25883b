// Rasterisation of the drawing primitives onto a locked pixel surface.
//
// Coordinates are device pixels; pixel (x, y) is addressed by its centre at
// integer coordinates. Everything here clips to the surface, so callers may
// pass any coordinates (they are limited to +-kCoordLimit first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace plat::gdi {

// Coordinates beyond this are clamped before rasterising, which keeps every
// product of two coordinates inside 64 bits.
constexpr std::int64_t kCoordLimit = std::int64_t{1} << 27;
int ClampCoord(std::int64_t v);

// A locked view of pixels: 24-bit (blue, green, red) or 32-bit (blue, green,
// red, fourth byte) rows, bottom-up or top-down.
struct Surface {
  std::uint8_t* bits = nullptr;
  int width = 0, height = 0;
  std::ptrdiff_t stride = 0;
  int bytesPerPixel = 3;
  bool topDown = false;
  std::uint8_t fourthByte = 0;  // written into 32-bit pixels

  bool Empty() const { return bits == nullptr || width <= 0 || height <= 0; }
  std::uint8_t* Row(int y) const {
    return bits + static_cast<std::ptrdiff_t>(topDown ? y : height - 1 - y) * stride;
  }
  std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Put(int x, int y, Color c) const {
    if (Inside(x, y)) Store(At(x, y), c);
  }
  Color Get(int x, int y) const;
  // Pixels x0 .. x1-1 of row y, clipped.
  void Span(int y, int x0, int x1, Color c) const;
  // Mixes colour c into pixel (x, y) with coverage a (0 .. 255).
  void Blend(int x, int y, Color c, unsigned a) const;
  void Store(std::uint8_t* p, Color c) const {
    p[0] = static_cast<std::uint8_t>(BlueOf(c));
    p[1] = static_cast<std::uint8_t>(GreenOf(c));
    p[2] = static_cast<std::uint8_t>(RedOf(c));
    if (bytesPerPixel == 4) p[3] = fourthByte;
  }
};

// How a pen lays its pixels.
struct Stroke {
  int width = 1;            // >= 1
  Color color = 0;
  const int* dashes = nullptr;  // on/off run lengths in pixels, null for solid
  int dashCount = 0;
  bool opaqueGaps = false;  // gaps of a styled pen take the background colour
  Color gapColor = 0;
};
// Dash pattern of a 1-pixel pen style (null for solid and the others).
void DashPatternOf(int style, const int** dashes, int* count);

struct PointF { double x = 0, y = 0; };

// Keeps the position inside a dash pattern along a chain of segments.
class StrokePainter {
 public:
  StrokePainter(const Surface& surface, const Stroke& stroke) : s_(surface), st_(stroke) {}
  // A 1-pixel segment from (x0, y0) towards (x1, y1); the end pixel is left
  // out. The pixel on the line at each step of the major axis is the one
  // nearest to the exact line (ties go to the larger coordinate), so a
  // segment and its reverse cover the same pixels apart from their ends.
  void ThinSegment(int x0, int y0, int x1, int y1);
  void ThinPixel(int x, int y);  // one pixel of the pattern
  // Wide pens: every pixel whose centre lies closer than width / 2 to the
  // segment (round caps and joins). Even widths sit half a pixel up-left.
  void WideSegment(PointF a, PointF b);
  // A chain of points: thin pens join 1-pixel segments (the last end pixel
  // is left out unless includeLast), wide pens lay capsules.
  void Chain(const std::vector<Point>& points, bool closed, bool includeLast);
  void ChainF(const std::vector<PointF>& points, bool closed, bool includeLast);

 private:
  // Where a 1-pixel pen's pattern stands: in which on or off run, and how
  // many pixels of it are left.
  class Dashes {
   public:
    Dashes() = default;
    Dashes(const Stroke& stroke, long long phase);
    bool On() const { return run_ % 2 == 0; }
    long long Left() const { return left_; }
    void Skip(long long count);  // moves on by count pixels

   private:
    void Next() {
      run_ = run_ + 1 == count_ ? 0 : run_ + 1;
      left_ = dashes_[run_];
    }
    const int* dashes_ = nullptr;
    int count_ = 0;
    int run_ = 0;
    long long left_ = 1;
  };

  void PatternPixel(int x, int y);
  void StraightRun(std::uint8_t* p, std::ptrdiff_t step, std::int64_t count, long long phase);
  void StoreRun(std::uint8_t* p, std::ptrdiff_t step, std::int64_t count, Color c) const;
  const Surface& s_;
  const Stroke& st_;
  long long phase_ = 0;
};

// Alternate (even-odd) fill of a polygon: a pixel is filled when its centre
// lies inside; centres exactly on a left or top edge are inside, on a right
// or bottom edge outside. The result does not depend on the vertex order.
void FillPolygon(const Surface& s, const std::vector<PointF>& points, Color c);

// The 1-pixel outline of the ellipse through the pixel centres of the box
// (left, top) .. (right, bottom), inclusive, mirrored so that it is
// symmetric about both axes. Only pixels inside clip (a surface-sized box)
// are produced when clipW > 0.
std::vector<Point> EllipseOutline(int left, int top, int right, int bottom,
                                  int clipW, int clipH);
// Fills the pixels whose centres lie inside (or, with inclusive, on) that
// ellipse.
void FillEllipse(const Surface& s, int left, int top, int right, int bottom,
                 bool inclusive, Color c);
// Points along that ellipse (pixel-centre coordinates) from ray angle
// `from` sweeping `sweep` radians (counter-clockwise on screen when
// positive), about one point per pixel.
std::vector<PointF> EllipsePath(int left, int top, int right, int bottom,
                                double from, double sweep);

// Bézier flattening: appends points of the cubic from p0 (excluded) to p3.
void FlattenCubic(PointF p0, PointF p1, PointF p2, PointF p3, std::vector<PointF>* out);

}  // namespace plat::gdi
