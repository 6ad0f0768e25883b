// Lines, rectangles, triangles, circles, ellipses and text.
#include <cmath>
#include <string>

#include "nxr/core/boundary.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"

namespace {

using nxr::draw::Canvas;
using nxr::CheckImage;
using nxr::draw::DeviceRow;
using nxr::draw::GridRow;

// Turns a caller's point into device coordinates: GridRow first takes y from the image's
// coordinate system to a memory row, then DeviceRow takes that to the device row. Swapping the two
// steps would hand each function a row of the wrong kind.
plat::Point DevicePoint(const ImageBuffer* image, NXR_POINT_2Di p) {
  return {nxr::draw::ClipCoordinate(p.x), DeviceRow(image, GridRow(image, p.y))};
}

// Joins each point to the next, and the modulo leads the last one back to the first: 3 points give
// 0-1, 1-2 and 2-0. Sides are drawn without their end pixel because the following side starts
// there, so a corner is not drawn twice.
void ClosedOutline(plat::Dc* dc, const plat::Point* points, int count) {
  for (int i = 0; i < count; ++i) {
    const plat::Point& from = points[i];
    const plat::Point& to = points[(i + 1) % count];
    nxr::DrawLineSegment(dc, from.x, from.y, to.x, to.y, false);
  }
}

}  // namespace

namespace nxr {

void DrawLineSegment(plat::Dc* dc, int x1, int y1, int x2, int y2, bool bothEnds) {
  plat::MoveToEx(dc, x1, y1, nullptr);
  plat::LineTo(dc, x2, y2);
  // The stroke back starts at the current position (x2, y2) and so sets the pixel the first stroke
  // left out. From (0, 0) to (3, 0), the first stroke sets x 0 to 2 and the second x 3 down to 1.
  // A flag value other than 1 counts as off.
  if (bothEnds && DrawingAccelerations() != 1) plat::LineTo(dc, x1, y1);
}

// The bitmap, pen and accelerations flag are taken once, so later changes to the settings do not
// reach a run already made. The image is read without a check, which callers must do first, and
// its bitmap must outlive the run because the destructor still draws.
SegmentRun::SegmentRun(ImageBuffer* image)
    : bitmap_(image->bitmap),
      pen_{image->settings.line.penStyle, image->settings.line.width, draw::ToColor(image->settings.line.color)},
      backToo_(DrawingAccelerations() != 1) {}

void SegmentRun::Flush() {
  // A bitmap that another context holds takes nothing, as a context that
  // could not select it would draw nothing on it.
  if (count_ > 0) plat::DrawSegmentsOnBitmap(bitmap_, pen_, ends_.points, count_);
  // Cleared even when nothing could be drawn: such segments are dropped, not retried. Without the
  // reset the destructor would draw the run again, and Put would write past the array after a full
  // one.
  count_ = 0;
}

int DrawRoiRectangle(ImageBuffer* image, NXR_POINT_2Di corner, NXR_POINT_2Di opposite) {
  if (const int status = CheckImage(image)) return status;
  const int y1 = DeviceRow(image, corner.y), y2 = DeviceRow(image, opposite.y);
  const int x1 = draw::ClipCoordinate(corner.x), x2 = draw::ClipCoordinate(opposite.x);
  // Straight onto the bitmap: a context per rectangle cost more than the
  // drawing of a few hundred pixels (the sheet draws a hundred ROIs).
  SegmentRun run(image);
  // The four sides follow one another around the outline, each starting where the one before
  // ended, so the left-out end pixels are filled by the next side.
  run.Add(x1, y1, x2, y1, false);
  run.Add(x2, y1, x2, y2, false);
  run.Add(x2, y2, x1, y2, false);
  run.Add(x1, y2, x1, y1, false);
  // Four segments do not fill the run, so the drawing happens when its destructor flushes on the
  // way out.
  return NXR_OK;
}

void DrawCircleOutline(plat::Dc* dc, float cx, float cy, float r, int penStyle) {
  constexpr float kTwoPi = 6.2831855f;
  const float perimeter = kTwoPi * r;
  // Written as a negated comparison because a NaN fails every comparison and would slip through a
  // plain test for less than zero.
  if (!(perimeter >= 0.0f)) return;  // negative or not a number: no outline
  // A radius of 10 has a perimeter of about 62.8 and gets 63 segments. The cap keeps the
  // conversion to int in range for huge or infinite radii, and the added 1 keeps n from being zero
  // in the division below.
  const int n = perimeter + 2.0f > 1000000.0f ? 999999 : static_cast<int>(perimeter) + 1;
  const float step = kTwoPi / static_cast<float>(n);
  // The counter is compared before it is raised, so a limit of 10 gives dashes of 11 segments, a
  // limit of 3 gives 4, and the gap of 3 skips 4.
  const int dashLimit = penStyle == 1 ? 10 : 3;
  constexpr int kGap = 3;
  // Starting at the limit ends the first dash after a single segment. With pen style 1, segment 1
  // is drawn, 2 to 5 are skipped, 6 to 16 are drawn and 17 to 20 are skipped.
  int counter = dashLimit;
  bool down = true;
  int px = draw::RoundF(cx + r), py = draw::RoundF(cy);
  for (int i = 1; i <= n; ++i) {
    // Computed from i each time rather than summed up, so rounding errors do not build up and the
    // last segment comes back to the starting point.
    const float angle = static_cast<float>(i) * step;
    const int x = draw::RoundF(std::cos(angle) * r + cx);
    const int y = draw::RoundF(std::sin(angle) * r + cy);
    if (penStyle == 0) {
      DrawLineSegment(dc, px, py, x, y, false);
    } else if (down) {
      DrawLineSegment(dc, px, py, x, y, false);
      if (counter == dashLimit) {
        counter = 0;
        down = false;
      } else {
        ++counter;
      }
    } else if (counter == kGap) {
      counter = 0;
      down = true;
    } else {
      ++counter;
    }
    // The position moves on through gaps as well; otherwise the next dash would begin with a line
    // across the gap.
    px = x;
    py = y;
  }
}

}  // namespace nxr

NXR_API int NXR_DrawLine(ImageBuffer* image, NXR_POINT_2Df from, NXR_POINT_2Df to) try {
  if (const int status = CheckImage(image)) return status;
  const auto row = [&](float y) {
    // The fraction is kept through GridRow and rounded only afterwards, since DeviceRow works on
    // whole rows.
    return DeviceRow(image, nxr::draw::RoundF(GridRow(image, y)));
  };
  nxr::SegmentRun run(image);
  run.Add(nxr::draw::RoundF(from.x), row(from.y), nxr::draw::RoundF(to.x), row(to.y), true);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawRectangle(ImageBuffer* image, NXR_POINT_2Di corner,
                              NXR_POINT_2Di opposite) try {
  // DrawRoiRectangle checks the image too, but GridRow is handed it before that call.
  if (const int status = CheckImage(image)) return status;
  return nxr::DrawRoiRectangle(image, {corner.x, GridRow(image, corner.y)},
                               {opposite.x, GridRow(image, opposite.y)});
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawFilledRectangle(ImageBuffer* image, NXR_POINT_2Di corner,
                                    NXR_POINT_2Di opposite) try {
  if (const int status = CheckImage(image)) return status;
  const plat::Point a = DevicePoint(image, corner), b = DevicePoint(image, opposite);
  // The corners must go around the rectangle: (2, 3) and (8, 6) give (2, 3), (8, 3), (8, 6), (2,
  // 6). Listing them crosswise would fill two triangles meeting in the middle.
  const plat::Point polygon[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
  Canvas canvas(image, Canvas::Fill::kImageFillColor);
  plat::Polygon(canvas.dc(), polygon, 4);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawTriangle(ImageBuffer* image, NXR_POINT_2Di a, NXR_POINT_2Di b,
                             NXR_POINT_2Di c) try {
  if (const int status = CheckImage(image)) return status;
  const plat::Point outline[3] = {DevicePoint(image, a), DevicePoint(image, b), DevicePoint(image, c)};
  Canvas canvas(image);
  ClosedOutline(canvas.dc(), outline, 3);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawFilledTriangle(ImageBuffer* image, NXR_POINT_2Di a, NXR_POINT_2Di b,
                                   NXR_POINT_2Di c) try {
  if (const int status = CheckImage(image)) return status;
  const plat::Point polygon[3] = {DevicePoint(image, a), DevicePoint(image, b), DevicePoint(image, c)};
  Canvas canvas(image, Canvas::Fill::kImageFillColor);
  plat::Polygon(canvas.dc(), polygon, 3);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawCircle(ImageBuffer* image, NXR_POINT_2Df center, float radius) try {
  if (const int status = CheckImage(image)) return status;
  const float last = static_cast<float>(image->height - 1);
  // This y is a memory row and is flipped once more in the call below, all in floats so that a
  // fractional centre survives. With height 100 and center.y 20, flag 1 gives 79 and then device
  // row 20; any other flag gives 20 and then 79.
  const float y = image->coordinateSystemFlag == 1 ? last - center.y : center.y;
  Canvas canvas(image);
  nxr::DrawCircleOutline(canvas.dc(), center.x, last - y, radius, image->settings.line.penStyle);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawFilledCircle(ImageBuffer* image, NXR_POINT_2Df center, float radius) try {
  if (const int status = CheckImage(image)) return status;
  // The filled circle works on whole pixels, unlike the outline: the centre is truncated and the
  // radius rounded. A centre x of 10.7 with radius 4.6 becomes 10 and 5, a box from 5 to 15.
  const int x = nxr::draw::Trunc(center.x);
  const int y = DeviceRow(image, GridRow(image, nxr::draw::Trunc(center.y)));
  const int r = nxr::draw::RoundF(radius);
  Canvas canvas(image, Canvas::Fill::kImageFillColor);
  plat::Ellipse(canvas.dc(), x - r, y - r, x + r, y + r);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawEllipse(ImageBuffer* image, NXR_POINT_2Di center, NXR_SIZE_2Di size) try {
  if (const int status = CheckImage(image)) return status;
  const int y = DeviceRow(image, GridRow(image, center.y));
  // The size is the full extent, and integer halving drops an odd pixel: a width of 7 gives halves
  // of 3 and a box 6 wide.
  const int halfW = size.width / 2, halfH = size.height / 2;
  const int startX = center.x - size.width;
  Canvas canvas(image);
  // Equal start and end points make the platform draw the whole ellipse. They only give a
  // direction from the centre, here to the left for a positive width.
  plat::Arc(canvas.dc(), center.x - halfW, y - halfH, center.x + halfW, y + halfH, startX, y, startX, y);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawFilledEllipse(ImageBuffer* image, NXR_POINT_2Di center, NXR_SIZE_2Di size) try {
  if (const int status = CheckImage(image)) return status;
  const int y = DeviceRow(image, GridRow(image, center.y));
  const int halfW = size.width / 2, halfH = size.height / 2;
  Canvas canvas(image, Canvas::Fill::kImageFillColor);
  plat::Ellipse(canvas.dc(), center.x - halfW, y - halfH, center.x + halfW, y + halfH);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

namespace {

// Sets up the context, font, colour and alignment for both text exports, then calls output once
// with the device position. The callers differ only in the character type they put out.
template <typename Output>
int DrawTextWith(ImageBuffer* image, NXR_POINT_2Di position, Output output) {
  if (const int status = CheckImage(image)) return status;
  const int y = DeviceRow(image, GridRow(image, position.y));
  Canvas canvas(image);
  plat::Dc* dc = canvas.dc();
  plat::Font* font = plat::CreateFontIndirect(image->settings.font);
  // If the font cannot be created, the text is still drawn with the font the context already has,
  // and the status stays NXR_OK.
  plat::GdiObject* old = font ? plat::SelectObject(dc, font) : nullptr;
  plat::SetTextColor(dc, nxr::draw::ToColor(image->settings.textColor));
  plat::SetTextAlign(dc, static_cast<unsigned>(image->settings.textAlignment));
  plat::SetBkMode(dc, plat::kTransparent);
  output(dc, position.x, y);
  // The font has to leave the context before it is deleted, as the platform does not delete a
  // selected object properly.
  if (old) plat::SelectObject(dc, old);
  if (font) plat::DeleteObject(font);
  return NXR_OK;
}

}  // namespace

NXR_API int NXR_DrawText(ImageBuffer* image, NXR_POINT_2Di position, const char* text) try {
  // An image error takes precedence over missing text. A null image goes on to DrawTextWith, whose
  // own check comes before the output is called.
  if (image && !text) return CheckImage(image) ? CheckImage(image) : NXR_NULL_DATA;
  return DrawTextWith(image, position, [&](plat::Dc* dc, int x, int y) {
    plat::TextOut(dc, x, y, text, static_cast<int>(std::char_traits<char>::length(text)));
  });
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawTextW(ImageBuffer* image, NXR_POINT_2Di position, const char16_t* text) try {
  if (image && !text) return CheckImage(image) ? CheckImage(image) : NXR_NULL_DATA;
  return DrawTextWith(image, position, [&](plat::Dc* dc, int x, int y) {
    // The length is in UTF-16 units, so a surrogate pair counts as two.
    plat::TextOutW(dc, x, y, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
  });
} NXR_CATCH_AS_STATUS
