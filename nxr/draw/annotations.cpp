// Arrows, point markers and full-image cross hairs.
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"
#include "nxr/utilities.h"

namespace {

using nxr::DrawLineSegment;
using nxr::draw::Canvas;
using nxr::CheckImage;
using nxr::draw::DeviceRow;
using nxr::draw::GridRow;

// Radians between the shaft and each side of the head, about 20 degrees, so the head opens about
// 40 degrees in all.
constexpr float kHeadHalfAngle = 0.35f;

// The two corners of an arrow head at one end, in device coordinates; the
// head opens toward the other end and is 30 % of the arrow's length.
struct ArrowGeometry {
  // Distance from tip to tail in pixels.
  float length;
  // Slope angle of the shaft from atan, between -90 and 90 degrees. It does not tell which end is
  // the tip; the sign of m does.
  float theta;
  // Signed side length of the head: stepping m along theta from the tip leads toward the tail.
  float m;
};

// Tip (10, 0) and tail (0, 0) give length 10, theta 0 and m = -3, so the head's corners lie left
// of the tip, on the tail's side. Coinciding points give length 0 and a head shrunk to that point.
ArrowGeometry Geometry(plat::Point tip, plat::Point tail) {
  const float dy = static_cast<float>(tip.y - tail.y);
  const float dx = static_cast<float>(tip.x - tail.x);
  const float length = std::sqrt(dx * dx + dy * dy);
  // Coordinates are whole pixels, so the small-dx case is a vertical arrow or a single point. The
  // tiny negative divisor avoids dividing by zero and picks the sign of theta that fits a positive
  // m. Tip (5, 10) over tail (5, 0) gives theta near -90 degrees, and three pixels along it from
  // the tip is row 7, toward the tail.
  const float theta = std::fabs(dx) <= 1e-10f ? std::atan(dy / (dx >= 0.0f ? -1e-10f : 1e-10f))
                                              : std::atan(dy / dx);
  float m = 0.3f * length;
  // With the tip to the right, theta points from tail to tip, so the step has to be negative to go
  // back to the tail.
  if (dx > 0.0f) m = -m;
  return {length, theta, m};
}

// Kept as floats, so that each caller chooses between truncating and rounding.
struct HeadCorners {
  float px, py, mx, my;  // P+ and P-
};

// sign +1 for the head at the tip, -1 for the one at the tail.
HeadCorners Corners(const ArrowGeometry& g, plat::Point at, float sign) {
  // One geometry serves both ends, since sign turns the direction round at the tail. For tip (10,
  // 0) and tail (0, 0), the tip's corners are near (7.18, -1.03) and (7.18, 1.03), the tail's near
  // (2.82, 1.03) and (2.82, -1.03).
  return {at.x + sign * g.m * std::cos(g.theta + kHeadHalfAngle),
          at.y + sign * g.m * std::sin(g.theta + kHeadHalfAngle),
          at.x + sign * g.m * std::cos(g.theta - kHeadHalfAngle),
          at.y + sign * g.m * std::sin(g.theta - kHeadHalfAngle)};
}

// Columns pass through unchanged. The row goes through GridRow first, because DeviceRow expects a
// grid row.
plat::Point Device(const ImageBuffer* image, NXR_POINT_2Di p) {
  return {p.x, DeviceRow(image, GridRow(image, p.y))};
}

void FilledHead(plat::Dc* dc, plat::Point at, const HeadCorners& c) {
  const plat::Point triangle[3] = {at, {nxr::draw::Trunc(c.px), nxr::draw::Trunc(c.py)},
                                   {nxr::draw::Trunc(c.mx), nxr::draw::Trunc(c.my)}};
  // Polygon outlines with the context's pen and fills with its brush, so the canvas has to be made
  // with a fill.
  plat::Polygon(dc, triangle, 3);
}

// Uses the same truncated corners as FilledHead, so the result matches the triangle drawn. Tip
// (10, 0) with corners (7, -1) and (7, 1) gives (8, 0).
plat::Point Centroid(plat::Point at, const HeadCorners& c) {
  const int px = nxr::draw::Trunc(c.px), py = nxr::draw::Trunc(c.py);
  const int mx = nxr::draw::Trunc(c.mx), my = nxr::draw::Trunc(c.my);
  return {(at.x + px + mx) / 3, (at.y + py + my) / 3};
}

enum class Ends { kOne, kBoth };

// The geometry is worked out in device coordinates, after the row conversion, so its angles match
// what is drawn. The shaft comes first and the heads are painted over its ends.
int FilledArrow(ImageBuffer* image, NXR_POINT_2Di tipPoint, NXR_POINT_2Di tailPoint, Ends ends) {
  if (const int status = CheckImage(image)) return status;
  const plat::Point tip = Device(image, tipPoint), tail = Device(image, tailPoint);
  const ArrowGeometry g = Geometry(tip, tail);
  Canvas canvas(image, Canvas::Fill::kImageFillColor);
  DrawLineSegment(canvas.dc(), tip.x, tip.y, tail.x, tail.y, false);
  FilledHead(canvas.dc(), tip, Corners(g, tip, 1.0f));
  if (ends == Ends::kBoth) FilledHead(canvas.dc(), tail, Corners(g, tail, -1.0f));
  return NXR_OK;
}

// The pen and brush of an auto arrow: its width grows with the length.
int AutoArrow(ImageBuffer* image, NXR_POINT_2Di tipPoint, NXR_POINT_2Di tailPoint, Ends ends) {
  if (const int status = CheckImage(image)) return status;
  const plat::Point tip = Device(image, tipPoint), tail = Device(image, tailPoint);
  const ArrowGeometry g = Geometry(tip, tail);
  int width = nxr::draw::Trunc(g.length / 10.0f);
  // Lengths below 20 pixels get a pen of width 1. From there the width is a tenth of the length,
  // cut to a whole number: 20 gives 2 and 55 gives 5.
  if (width < 2) width = 1;
  const plat::Color color = nxr::draw::ToColor(image->settings.line.color);
  // Only the style and colour come from the image's line settings; the computed width replaces the
  // stored one for this canvas. Brush and pen share one colour, so the head and its outline look
  // like one shape.
  Canvas canvas(image, {image->settings.line.penStyle, width, color}, &color);
  const HeadCorners head = Corners(g, tip, 1.0f);
  // The shaft starts inside the head instead of at its point, so a wide pen does not blunt the
  // tip.
  const plat::Point start = Centroid(tip, head);
  DrawLineSegment(canvas.dc(), start.x, start.y, tail.x, tail.y, false);
  FilledHead(canvas.dc(), tip, head);
  if (ends == Ends::kBoth) FilledHead(canvas.dc(), tail, Corners(g, tail, -1.0f));
  return NXR_OK;
}

void OpenHead(plat::Dc* dc, plat::Point at, const HeadCorners& c, bool round) {
  // The choice can move a corner by a pixel: 7.18 becomes 7 either way, but 7.6 becomes 8 when
  // rounded and 7 when truncated.
  const auto convert = [round](float v) { return round ? nxr::draw::RoundF(v) : nxr::draw::Trunc(v); };
  DrawLineSegment(dc, at.x, at.y, convert(c.px), convert(c.py), false);
  DrawLineSegment(dc, at.x, at.y, convert(c.mx), convert(c.my), false);
}

// Expects device points and an image the caller has already checked.
void LineArrow(ImageBuffer* image, plat::Point tip, plat::Point tail, Ends ends) {
  const ArrowGeometry g = Geometry(tip, tail);
  Canvas canvas(image);
  // The single arrow rounds its corners, the double one truncates them.
  OpenHead(canvas.dc(), tip, Corners(g, tip, 1.0f), ends == Ends::kOne);
  if (ends == Ends::kBoth) OpenHead(canvas.dc(), tail, Corners(g, tail, -1.0f), false);
  DrawLineSegment(canvas.dc(), tip.x, tip.y, tail.x, tail.y, false);
}

struct MarkerPixel {
  int x, r;
};

// Rounds to a whole pixel before the row conversion, which works on integer rows.
MarkerPixel RoundedMarkerPixel(const ImageBuffer* image, NXR_POINT_2Df center) {
  return {nxr::draw::RoundF(center.x),
          DeviceRow(image, GridRow(image, nxr::draw::RoundF(center.y)))};
}

// s is the reach of each arm from the centre, in columns and in rows. The image has to be checked
// by the caller, who already reads the marker size from it.
int XMarker(ImageBuffer* image, NXR_POINT_2Df center, int s) {
  const MarkerPixel p = RoundedMarkerPixel(image, center);
  Canvas canvas(image);
  DrawLineSegment(canvas.dc(), p.x - s, p.r - s, p.x + s, p.r + s, false);
  DrawLineSegment(canvas.dc(), p.x - s, p.r + s, p.x + s, p.r - s, false);
  return NXR_OK;
}

// One line of the rotated cross hair through (e, d): vertical lines are
// drawn as two strokes toward the centre from the top and bottom edges,
// others from the left and right edges.
void CrossHairLine(plat::Dc* dc, int width, int height, float cx, float cy, float degrees) {
  // Both strokes end on this whole pixel, while the slope and intercept below use the unrounded
  // centre.
  const int e = nxr::draw::Trunc(cx), d = nxr::draw::Trunc(cy);
  float radians = 0.0f;
  NXR_ConvertDecimalDegreesToRadians(degrees, &radians);
  // A line has no direction, so half a turn covers each slope, and a single comparison with 90
  // then finds the vertical ones.
  NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(&radians);
  float normalized = 0.0f;
  NXR_ConvertRadiansToDecimalDegrees(radians, &normalized);
  // The tolerance absorbs float error from converting to radians and back. Near 90 degrees the
  // tangent grows without useful bound, so these lines cannot use the slope form.
  if (std::fabs(normalized - 90.0f) <= 0.0001f) {
    DrawLineSegment(dc, e, 0, e, d, false);
    DrawLineSegment(dc, e, height, e, d, false);
    return;
  }
  const float t = std::tan(radians);
  // Intercept of row = t * column + b. Rows grow downward, so a positive slope falls to the right
  // on screen. A centre of (50, 50) at 45 degrees gives b near 0 and, for a width of 101, a right
  // end near row 100.
  const float b = cy - t * cx;
  const float right = static_cast<float>(width - 1);
  DrawLineSegment(dc, 0, nxr::draw::Trunc(b), e, d, false);
  DrawLineSegment(dc, width - 1, nxr::draw::Trunc(right * t + b), e, d, false);
}

}  // namespace

namespace nxr {

// Here pixel.y is already a grid row, so only DeviceRow is applied. A caller with image
// coordinates has to go through GridRow first, as NXR_DrawPlusMarker does.
int DrawPlusMarkerAtPixel(ImageBuffer* image, NXR_POINT_2Di pixel) {
  if (const int status = CheckImage(image)) return status;
  const int s = image->settings.markerSize;
  const int x = pixel.x, r = DeviceRow(image, pixel.y);
  Canvas canvas(image);
  DrawLineSegment(canvas.dc(), x - s, r, x + s, r, false);
  DrawLineSegment(canvas.dc(), x, r - s, x, r + s, false);
  return NXR_OK;
}

// The angle is in radians and turns the long arm clockwise on screen, as rows grow downward. The
// short arm is perpendicular and half as long: size 10 at angle 0 reaches 20 columns to each side
// and 10 rows up and down.
int DrawRotatedCrossMarker(ImageBuffer* image, NXR_POINT_2Di pixel, float angle) {
  if (const int status = CheckImage(image)) return status;
  const int s = image->settings.markerSize;
  const int x = pixel.x, r = image->height - pixel.y - 1;
  const int longX = draw::Trunc(2.0f * s * std::cos(angle)), longY = draw::Trunc(2.0f * s * std::sin(angle));
  const int shortX = draw::Trunc(s * std::sin(angle)), shortY = draw::Trunc(s * std::cos(angle));
  Canvas canvas(image);
  DrawLineSegment(canvas.dc(), x - longX, r - longY, x + longX, r + longY, false);
  DrawLineSegment(canvas.dc(), x + shortX, r - shortY, x - shortX, r + shortY, false);
  return NXR_OK;
}

}  // namespace nxr

NXR_API int NXR_DrawArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  return FilledArrow(image, tip, tail, Ends::kOne);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_DrawDoubleArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  return FilledArrow(image, tip, tail, Ends::kBoth);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_DrawAutoArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  return AutoArrow(image, tip, tail, Ends::kOne);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_DrawDoubleAutoArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  return AutoArrow(image, tip, tail, Ends::kBoth);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawLineArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  // LineArrow makes no check of its own, and Device already needs the image for its row
  // conversion.
  if (const int status = CheckImage(image)) return status;
  LineArrow(image, Device(image, tip), Device(image, tail), Ends::kOne);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawDoubleLineArrow(ImageBuffer* image, NXR_POINT_2Di tip, NXR_POINT_2Di tail) try {
  if (const int status = CheckImage(image)) return status;
  LineArrow(image, Device(image, tip), Device(image, tail), Ends::kBoth);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawLineArrowF(ImageBuffer* image, NXR_POINT_2Df tip, NXR_POINT_2Df tail) try {
  if (const int status = CheckImage(image)) return status;
  // Rounding to whole pixels first lets the float version share the integer path, so its geometry
  // comes from the rounded ends.
  const NXR_POINT_2Di t{nxr::draw::RoundF(tip.x), nxr::draw::RoundF(tip.y)};
  const NXR_POINT_2Di l{nxr::draw::RoundF(tail.x), nxr::draw::RoundF(tail.y)};
  LineArrow(image, Device(image, t), Device(image, l), Ends::kOne);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawPlusMarker(ImageBuffer* image, NXR_POINT_2Df center) try {
  if (const int status = CheckImage(image)) return status;
  return nxr::DrawPlusMarkerAtPixel(
      image, {nxr::draw::RoundF(center.x), GridRow(image, nxr::draw::RoundF(center.y))});
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawXMarker(ImageBuffer* image, NXR_POINT_2Df center) try {
  if (const int status = CheckImage(image)) return status;
  return XMarker(image, center, image->settings.markerSize);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawHalfSizedXMarker(ImageBuffer* image, NXR_POINT_2Df center) try {
  if (const int status = CheckImage(image)) return status;
  // Integer division: a marker size of 7 gives arms of 3.
  return XMarker(image, center, image->settings.markerSize / 2);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawCenterOfRotationMarker(ImageBuffer* image, const NXR_POINT_2Dd* center) try {
  if (const int status = CheckImage(image)) return status;
  if (!center) return NXR_NULL_DATA;
  // Narrowed to float because the shared rounding helper takes float coordinates.
  const MarkerPixel p = RoundedMarkerPixel(
      image, {static_cast<float>(center->x), static_cast<float>(center->y)});
  const int s = image->settings.markerSize;
  const int x = p.x, r = p.r;
  Canvas canvas(image);
  plat::Dc* dc = canvas.dc();
  // Two strokes per arm with gaps at the centre and between them.
  DrawLineSegment(dc, x - 3, r, x - s - 3, r, false);
  // With a marker size of 10, each arm has strokes from 3 to 13 and from 16 to 26 pixels off the
  // centre.
  DrawLineSegment(dc, x + 3, r, x + s + 3, r, false);
  DrawLineSegment(dc, x - s - 6, r, x - 2 * s - 6, r, false);
  DrawLineSegment(dc, x + s + 6, r, x + 2 * s + 6, r, false);
  DrawLineSegment(dc, x, r - 3, x, r - s - 3, false);
  DrawLineSegment(dc, x, r + 3, x, r + s + 3, false);
  DrawLineSegment(dc, x, r - s - 6, x, r - 2 * s - 6, false);
  DrawLineSegment(dc, x, r + s + 6, x, r + 2 * s + 6, false);
  // The circles follow the marker size too: for size 10 their radii are 5 and 20, so the outer one
  // crosses the outer strokes.
  nxr::DrawCircleOutline(dc, static_cast<float>(x), static_cast<float>(r), s * 0.5f, 0);
  nxr::DrawCircleOutline(dc, static_cast<float>(x), static_cast<float>(r), 2.0f * s, 0);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawCenteredFullScreenCrossHair(ImageBuffer* image) try {
  if (const int status = CheckImage(image)) return status;
  const int w = image->width, h = image->height;
  Canvas canvas(image);
  // For an even size this is the pixel just past the middle: a width of 100 gives column 50, a
  // width of 101 also gives 50.
  DrawLineSegment(canvas.dc(), w / 2, 0, w / 2, h - 1, false);
  DrawLineSegment(canvas.dc(), 0, h / 2, w - 1, h / 2, false);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawTranslatedAndRotatedFullScreenCrossHair(ImageBuffer* image, NXR_POINT_2Df offset,
                                                            float angle) try {
  if (const int status = CheckImage(image)) return status;
  const int w = image->width, h = image->height;
  // The integer division happens before the conversion to float, so the unshifted centre is a
  // whole pixel: a width of 100 gives 49, not 49.5.
  const float cx = static_cast<float>((w - 1) / 2) + offset.x;
  // Subtracted because device rows grow downward, so a positive offset moves the cross hair up.
  const float cy = static_cast<float>((h - 1) / 2) - offset.y;
  Canvas canvas(image);
  CrossHairLine(canvas.dc(), w, h, cx, cy, angle);
  // The sum may pass 180 degrees, since CrossHairLine brings each angle into range itself.
  CrossHairLine(canvas.dc(), w, h, cx, cy, angle + 90.0f);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
