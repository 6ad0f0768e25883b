/*
 * Draws in a fixed sequence: it finds the data ranges, sizes the margins from measured text, draws
 * axes and ticks, then the polylines. All of this lands on a memory bitmap that is copied to the
 * target near the end. One pair of ranges, taken from the points or fixed by the caller, feeds
 * both the tick numbers and the pixel scales, so curve and axis agree. The same ranges, the plot
 * rectangle and the tick texts go back to the caller as the layout. GDI objects live for a single
 * call, and each is taken out of the device context before it is deleted.
 */
#include "imagetools/xy_graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/gdi_draw.h"
#include "platform/numbers.h"

namespace app {
namespace {

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }

// The height is negated so that the font is matched by character height, not by cell height.
// Escapement counts tenths of a degree, so 900 gives text that runs upwards. The caller owns the
// font and deletes it.
plat::Font* GraphFont(int height, int weight, int escapement) {
  plat::LogFont lf;
  lf.height = -height;
  lf.weight = weight;
  lf.escapement = escapement;
  lf.orientation = escapement;
  lf.quality = 2;            // proof
  lf.pitchAndFamily = 0x11;  // fixed pitch, roman family
  std::strncpy(lf.faceName, "Times New Roman", sizeof lf.faceName - 1);
  return plat::CreateFontIndirect(lf);
}

// Puts the previous font back, so the caller can delete its font afterwards. The alignment stays
// set on the device context, which is why each call passes its own.
void Text(plat::Dc* dc, plat::Font* font, unsigned align, int x, int y, const std::string& text) {
  plat::GdiObject* old = plat::SelectObject(dc, font);
  plat::SetTextAlign(dc, align);
  plat::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  plat::SelectObject(dc, old);
}

plat::Size Measure(plat::Dc* dc, plat::Font* font, const char* text) {
  plat::GdiObject* old = plat::SelectObject(dc, font);
  plat::Size size;
  plat::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  plat::SelectObject(dc, old);
  return size;
}

// A range of zero span is widened so that the scales stay finite.
void Widen(float* lo, float* hi) {
  // A flat series at 5 gets the range 4.99995 to 5.00005 and so runs at mid-height.
  if (*hi - *lo <= 0.0001f) {
    *lo -= 0.00005f;
    *hi += 0.00005f;
  }
}

}  // namespace

// The narrower the axis, the more decimals: a span of 50 gives none, 5 gives one, 0.5 gives two.
// The comparisons are strict, so a span of exactly 10 still gets one decimal.
std::string XYGraph_FormatTick(double value, double span, bool fixedDecimals, int decimals) {
  int places;
  // A fixed count outside 0 to 8 is replaced by 9 decimals.
  if (fixedDecimals) places = decimals >= 0 && decimals <= 8 ? decimals : 9;
  else if (span > 10) places = 0;
  else if (span > 1) places = 1;
  else if (span > 0.1) places = 2;
  else if (span > 0.01) places = 3;
  else if (span > 0.001) places = 4;
  else if (span > 0.0001) places = 5;
  else places = 6;
  return plat::FormatC("%.*f", places, value);
}

XYGraphLayout XYGraph_Draw(plat::Dc* target, const XYGraph& g) {
  XYGraphLayout out;
  if (!target || g.width <= 0 || g.height <= 0) return out;
  const bool anySeries = !g.series.empty();
  // Ranges over every point of every series.
  float xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  // The first usable point seeds the ranges. Starting from the zeros above would pull 0 into the
  // chart, so that values of 100 to 200 would be scaled as 0 to 200.
  bool first = true;
  for (const XYSeries& s : g.series)
    for (int i = 0; i < s.count && s.x && s.y; ++i) {
      if (first) {
        xLo = xHi = s.x[i];
        yLo = yHi = s.y[i];
        first = false;
      }
      xLo = std::min(xLo, s.x[i]);
      xHi = std::max(xHi, s.x[i]);
      yLo = std::min(yLo, s.y[i]);
      yHi = std::max(yHi, s.y[i]);
    }
  // Fixed limits are used as given, without widening, so the caller has to pass two different
  // values: the scales below divide by their difference.
  if (g.fixedY) {
    yLo = g.yMin;
    yHi = g.yMax;
  } else {
    Widen(&yLo, &yHi);
  }
  if (g.fixedX) {
    xLo = g.xMin;
    xHi = g.xMax;
  } else {
    Widen(&xLo, &xHi);
  }
  out.xMin = xLo;
  out.xMax = xHi;
  out.yMin = yLo;
  out.yMax = yHi;

  plat::Dc* dc = plat::CreateCompatibleDc(target);
  plat::BitmapInfoHeader header;
  header.width = g.width;
  header.height = g.height;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(target, header, &bits);
  // Either creation can fail alone, so each is released separately. The layout then carries the
  // ranges, but no plot rectangle or ticks.
  if (!dc || !bitmap) {
    if (dc) plat::DeleteDc(dc);
    if (bitmap) plat::DeleteObject(bitmap);
    return out;
  }
  plat::GdiObject* oldBitmap = plat::SelectObject(dc, bitmap);
  plat::Brush* backBrush = plat::CreateSolidBrush(ToColor(g.background));
  plat::Pen* backPen = plat::CreatePen(plat::kPenSolid, 1, ToColor(g.background));
  // Rectangle outlines with the selected pen, so a pen in the background colour avoids a visible
  // frame.
  plat::GdiObject* oldPen = plat::SelectObject(dc, backPen);
  plat::GdiObject* oldBrush = plat::SelectObject(dc, backBrush);
  plat::Rectangle(dc, 0, 0, g.width, g.height);

  if (anySeries) {
    plat::SetBkMode(dc, plat::kTransparent);
    plat::Font* titleFont = GraphFont(g.titleHeight, 500, 0);
    plat::Font* xLabelFont = GraphFont(g.xLabelHeight, 400, 0);
    plat::Font* yLabelFont = GraphFont(g.yLabelHeight, 400, 900);
    plat::Font* xTickFont = GraphFont(g.xTickHeight, 400, 0);
    plat::Font* yTickFont = GraphFont(g.yTickHeight, 400, 0);

    plat::SetTextColor(dc, ToColor(g.titleColor));
    Text(dc, titleFont, plat::kTaCenter | plat::kTaTop, g.width / 2, 5, g.title);
    // An empty title is measured as "0", which keeps the top margin the same as with a title.
    const int T = 2 * Measure(dc, titleFont, g.title.empty() ? "0" : g.title.c_str()).cy + 5;
    const plat::Size zeros = Measure(dc, xLabelFont, "00000");
    const int h = zeros.cy;
    // With h = 16 and "00000" 40 pixels wide, a 400 x 300 chart gets B = 242, L = 87, R = 347 and
    // PW = 260.
    const int B = g.height - 3 * h - 10, L = zeros.cx + 2 * h + 15, R = g.width - 3 * h - 5, PW = R - L;
    out.top = T;
    out.bottom = B;
    out.left = L;
    out.right = R;

    plat::SetTextColor(dc, ToColor(g.axes));
    Text(dc, xLabelFont, plat::kTaCenter | plat::kTaTop, L + PW / 2, B + 2 * h, g.xLabel);
    Text(dc, yLabelFont, plat::kTaCenter | plat::kTaTop, 5, (B + T) / 2, g.yLabel);

    plat::Pen* axesPen = plat::CreatePen(plat::kPenSolid, 1, ToColor(g.axes));
    plat::SelectObject(dc, axesPen);
    Gdi_DrawLine(dc, L, T, L, B);
    Gdi_DrawLine(dc, L, B, R, B);
    // At least two ticks, because the positions and values below divide by N - 1.
    const int N = g.customXTicks ? std::max(2, g.xIntervals + 1) : 7;
    const double xSpan = std::fabs(static_cast<double>(xHi) - xLo), ySpan = std::fabs(static_cast<double>(yHi) - yLo);
    for (int i = 0; i < N; ++i) {
      // Multiplying before dividing keeps rounding from adding up: with PW = 260 and seven ticks
      // the second is at L + 43 and the last exactly at R.
      const int xi = L + (i * PW) / (N - 1);
      Gdi_DrawLine(dc, xi, B, xi, B + static_cast<int>(0.3 * h));
      const double value = i * (static_cast<double>(xHi) - xLo) / (N - 1) + xLo;
      std::string text = XYGraph_FormatTick(value, xSpan, g.fixedXDecimals, g.xDecimals);
      Text(dc, xTickFont, plat::kTaCenter | plat::kTaTop, xi, B + static_cast<int>(0.6 * h), text);
      out.xTicks.push_back(text);
    }
    for (int i = 0; i <= 4; ++i) {
      const int yi = B - (i * (B - T)) / 4;
      Gdi_DrawLine(dc, L, yi, L - static_cast<int>(0.3 * h), yi);
      const double value = i * (static_cast<double>(yHi) - yLo) * 0.25 + yLo;
      std::string text = XYGraph_FormatTick(value, ySpan, g.fixedYDecimals, g.yDecimals);
      Text(dc, yTickFont, plat::kTaRight | plat::kTaBaseline, L - static_cast<int>(0.6 * h), yi, text);
      out.yTicks.push_back(text);
    }

    // Pixels per data unit: an x range of 0 to 100 over 260 pixels gives 2.6, so x = 50 lies at L
    // + 130. Y is subtracted from B because pixel rows count downwards.
    const double SX = PW / (static_cast<double>(xHi) - xLo), SY = (B - T) / (static_cast<double>(yHi) - yLo);
    for (const XYSeries& s : g.series) {
      // A single point has no segment to draw, though it has already counted towards the ranges.
      if (s.count <= 1 || !s.x || !s.y) continue;
      plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 1, ToColor(s.color));
      plat::SelectObject(dc, pen);
      for (int i = 0; i + 1 < s.count; ++i) {
        // With a fixed x range a segment needs both ends inside it. Segments are dropped, not
        // clipped, so a curve can stop short of the axis ends.
        if (g.fixedX && (s.x[i] < xLo || s.x[i] > xHi || s.x[i + 1] < xLo || s.x[i + 1] > xHi)) continue;
        const int x1 = static_cast<int>(L + (s.x[i] - xLo) * SX), y1 = static_cast<int>(B - (s.y[i] - yLo) * SY);
        const int x2 = static_cast<int>(L + (s.x[i + 1] - xLo) * SX), y2 = static_cast<int>(B - (s.y[i + 1] - yLo) * SY);
        Gdi_DrawLine(dc, x1, y1, x2, y2);
      }
      // Selecting another pen first releases this one, since a pen must not be deleted while it is
      // selected.
      plat::SelectObject(dc, axesPen);
      plat::DeleteObject(pen);
    }
    plat::SelectObject(dc, backPen);
    plat::DeleteObject(axesPen);
    for (plat::Font* f : {titleFont, xLabelFont, yLabelFont, xTickFont, yTickFont}) plat::DeleteObject(f);
  }

  plat::BitBlt(target, 0, 0, g.width, g.height, dc, 0, 0, plat::kSrcCopy);
  // The original objects go back in before the ones made here are deleted, and the bitmap goes
  // last, after the context that held it.
  plat::SelectObject(dc, oldPen);
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldBitmap);
  plat::DeleteObject(backPen);
  plat::DeleteObject(backBrush);
  plat::DeleteDc(dc);
  plat::DeleteObject(bitmap);
  return out;
}

}  // namespace app
