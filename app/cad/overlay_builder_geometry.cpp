// The builder's figures in image pixels, y counted up from the bottom row.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cad/overlay_builder.h"
#include "nxr/image.h"

namespace app {
namespace {

// Turns calibrated lengths into pixels and draws the crosshair, grid and bull's-eye as plain lines
// and circles. It also finds where an angle's ray ends and picks a text size. No state is kept
// between calls: the drawing functions read the image's size each time.
constexpr double kTiny = 1e-10;
// More rings than this lie closer than a pixel on any camera we know; the
// ring count is typed or read from a setup file.
constexpr int kMostRings = 4096;

// A failed read counts as size 0, whatever value came back with it.
int Width(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status);
  return status == 0 ? w : 0;
}
int Height(ImageBuffer* image) {
  int status = 0;
  const int h = NXR_GetImageHeight(image, &status);
  return status == 0 ? h : 0;
}

void Line(ImageBuffer* image, double x1, double y1, double x2, double y2) {
  NXR_DrawLine(image, {static_cast<float>(x1), static_cast<float>(y1)},
               {static_cast<float>(x2), static_cast<float>(y2)});
}

}  // namespace

float OverlayBuilder_LengthToPixels(double length, double unitFactor, double metresPerPixel, int imageSize) {
  // This is the length covered by one pixel: a factor of 1000 and 0.000001 metres per pixel give
  // 0.001, so a length of 0.05 becomes 50 pixels.
  const double per = unitFactor * metresPerPixel;
  // Written as a negation so that a NaN scale also ends here, along with a zero one that would
  // divide by nothing.
  if (!(std::fabs(per) > kTiny)) return 0.0f;
  const double pixels = length / per;
  if (std::isnan(pixels)) return 0.0f;
  // The floor of 1 keeps the lower clamp bound below the upper one when the size is 0 or negative.
  const double most = 4.0 * std::max(imageSize, 1);
  return static_cast<float>(std::clamp(pixels, -most, most));
}

void OverlayBuilder_DrawCrosshair(ImageBuffer* image, float x, float y) {
  const int w = Width(image), h = Height(image);
  Line(image, x, 0, x, h);
  Line(image, 0, y, w, y);
}

void OverlayBuilder_DrawGrid(ImageBuffer* image, float x, float y, std::int32_t gx, std::int32_t gy) {
  // A spacing of 0 would never advance the walks below.
  if (gx < 1 || gy < 1) return;
  const std::int64_t w = Width(image), h = Height(image);
  const std::int64_t x0 = static_cast<std::int64_t>(std::trunc(x)), y0 = static_cast<std::int64_t>(std::trunc(y));
  // Each walk ends at an edge: at most size / spacing + 1 lines.
  for (std::int64_t X = x0; X <= w; X += gx)
    if (X >= 0) Line(image, double(X), double(h), double(X), 0);
  // Starts one step back so the line at x0 is not drawn twice. With x 10.7, spacing 4 and width
  // 20, the lines fall at 10, 14, 18, then 6 and 2.
  for (std::int64_t X = x0 - gx; X >= 0; X -= gx)
    if (X <= w) Line(image, double(X), double(h), double(X), 0);
  for (std::int64_t Y = y0; Y <= h; Y += gy)
    if (Y >= 0) Line(image, 0, double(Y), double(w), double(Y));
  for (std::int64_t Y = y0 - gy; Y >= 0; Y -= gy)
    if (Y <= h) Line(image, 0, double(Y), double(w), double(Y));
}

void OverlayBuilder_DrawCentredCrosshair(ImageBuffer* image) {
  const double w = Width(image), h = Height(image);
  Line(image, w * 0.5, 0, w * 0.5, h);
  Line(image, 0, h * 0.5, w, h * 0.5);
}

void OverlayBuilder_DrawBullseye(ImageBuffer* image, int rings) {
  OverlayBuilder_DrawCentredCrosshair(image);
  if (rings < 1) return;
  // One pixel off the crosshair's centre, as the figure has always been.
  const float cx = static_cast<float>(Width(image)) * 0.5f - 1.0f;
  const float cy = static_cast<float>(Height(image)) * 0.5f - 1.0f;
  // The outermost ring reaches the nearer edge: 640 by 480 with 4 rings gives a step of 59.75 and
  // a last radius of 239.
  const float step = std::min(cx, cy) / static_cast<float>(rings);
  const int drawn = std::min(rings, kMostRings);
  for (int i = 1; i <= drawn; ++i) NXR_DrawCircle(image, {cx, cy}, static_cast<float>(i) * step);
}

// Angles run counterclockwise from the right, one branch per quadrant. For 45 degrees from (100,
// 100) in a width of 640 the end is (640, 640), which may lie outside the image.
NXR_POINT_2Df OverlayBuilder_AngleEnd(float degrees, NXR_POINT_2Df vertex, int width, int height) {
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  const double a = degrees, u = vertex.x, t = vertex.y, w = width, h = height;
  double x = 0, y = 0;
  if (a < 90) {
    x = w, y = t + std::tan(a * kRadians) * (w - u);
  } else if (a < 180) {
    x = u - std::tan((a - 90) * kRadians) * (h - t), y = h - 1;
  } else if (a < 270) {
    x = 0, y = t - std::tan((a - 180) * kRadians) * u;
  } else {
    x = u + std::tan((a - 270) * kRadians) * t, y = 0;
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

void OverlayBuilder_SetTextSize(DrawingFont& font, int displayMode) {
  switch (displayMode) {
    case 0: font.font.height = 20, font.font.width = 10; break;
    case 1: font.font.height = 40, font.font.width = 20; break;
    case 3: font.font.height = 80, font.font.width = 40; break;
    default: break;  // third and fifth: the size last set
  }
}

}  // namespace app
