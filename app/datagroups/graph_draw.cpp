// The pictures of a group's graphs: the numerical graph (values, and the
// nominal and limits beside them, against the value number) drawn with the
// line chart of the image tools, and the pass/fail bar chart. Both copy
// what they draw from the group under the table lock and draw after
// letting it go, so a value added meanwhile never waits for a drawing.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/desktop_font.h"
#include "datagroups/graph_windows.h"
#include "datagroups/data_pack.h"
#include "imagetools/xy_graph.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Draws a data group either as curves or as a pass/fail bar chart, onto a device context given by
// the caller. Both paths validate the group, copy its values out in display order, choose a screen
// or print palette, fill a chart description and hand that to a renderer. The curves go to
// XYGraph_Draw, while the bars go to DataPack_RenderPassFailGraph, which paints a memory bitmap
// and copies it to the target in one step. The chart descriptions borrow pointers to the copied
// vectors, so those must live until the renderer returns. Picture sizes derive from the desktop
// font and not from the target.
struct GraphColors {
  RgbColor background, axes, title;
  std::array<RgbColor, 4> curves;  // value, lower limit, upper limit, nominal
};
constexpr GraphColors kNumericalScreen{{0, 0, 100}, {192, 192, 192}, {255, 255, 255},
                                       {{{255, 255, 255}, {255, 0, 0}, {255, 0, 0}, {0, 255, 0}}}};
constexpr GraphColors kNumericalPrint{{255, 255, 255}, {0, 0, 0}, {0, 0, 0},
                                      {{{0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 255, 0}}}};
constexpr std::array<RgbColor, 10> kPassFailScreen{{{0, 0, 100},
                                                    {192, 192, 192},
                                                    {255, 255, 255},
                                                    {255, 255, 255},
                                                    {255, 255, 255},
                                                    {0, 255, 0},
                                                    {41, 205, 50},
                                                    {255, 0, 0},
                                                    {210, 17, 75},
                                                    {255, 255, 255}}};
constexpr std::array<RgbColor, 10> kPassFailPrint{{{255, 255, 255},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 0, 0},
                                                   {0, 255, 0},
                                                   {41, 205, 50},
                                                   {255, 0, 0},
                                                   {210, 17, 75},
                                                   {0, 0, 0}}};
// These are indexes into the two ten-colour palettes above, so the order here and there must
// change together; kPassLine is 5 and picks {0, 255, 0} in both.
enum : std::size_t { kBack, kAxes, kTitle, kSubtitle, kXCaption, kPassLine, kPassFill, kFailLine, kFailFill, kTicks };

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }

// The desktop font's metrics, measured once: the graphs keep one size for
// the whole session, as the windows that show them do.
GraphSize SizeOf(bool numerical) {
  // The static is initialised by the first call and reused by both graph kinds. The fallbacks of 8
  // and 16 keep the size positive when the measurement yields nothing usable.
  static const DesktopFontMetrics metrics = [] {
    DesktopFontMetrics m = App_MeasureDesktopFont();
    if (m.charWidth <= 0) m.charWidth = 8;
    if (m.height <= 0) m.height = 16;
    return m;
  }();
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  // With a font 8 wide and 16 high the numerical graph is 560 by 400; the pass/fail graph is 560
  // by 240 less the menu height, and at least 1 high.
  return {70 * metrics.charWidth, numerical ? 25 * metrics.height : std::max(1, 15 * metrics.height - menu)};
}

// The pointer is borrowed from the table, so it may be used only while the table lock is held. The
// drawing functions run Check first, which rules out the null result for a bad table or index.
DataGroup* GroupAt(DataGroupTable* table, int index) {
  if (!table || index < 0 || index >= table->count()) return nullptr;
  return table->groups[static_cast<std::size_t>(index)].get();
}

// Callers return early on a nonzero result, which relies on kDpOk being zero. The table is tested
// for null before its count is read.
int Check(DataGroupTable* table, int index) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  if (!table) return kDpNoTable;
  if (index < 0 || index >= table->count()) return kDpBadIndex;
  return kDpOk;
}

plat::Font* ChartFont(int height, int weight) {
  plat::LogFont lf;
  // A negative height asks GDI for the character height without the internal leading, so the
  // measured line height can be larger than this number. The caller owns the font and deletes it.
  lf.height = -height;
  lf.weight = weight;
  lf.quality = 2;
  lf.pitchAndFamily = 0x11;
  std::strncpy(lf.faceName, "Times New Roman", sizeof lf.faceName - 1);
  return plat::CreateFontIndirect(lf);
}

// Puts the previous font back, so no chart font is still selected when the renderer deletes them.
// The text colour and alignment stay set, which is harmless as each call sets its own.
void Text(plat::Dc* dc, plat::Font* font, RgbColor color, unsigned align, int x, int y, const std::string& text) {
  plat::GdiObject* old = plat::SelectObject(dc, font);
  plat::SetTextColor(dc, ToColor(color));
  plat::SetTextAlign(dc, align);
  plat::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  plat::SelectObject(dc, old);
}

int TextHeight(plat::Dc* dc, plat::Font* font) {
  plat::GdiObject* old = plat::SelectObject(dc, font);
  plat::Size size;
  plat::GetTextExtentPoint32(dc, "0", 1, &size);
  plat::SelectObject(dc, old);
  return size.cy;
}

// The right and bottom edges are exclusive. Empty or inverted rectangles are skipped, so callers
// may pass the inside of a very flat bar without testing it.
void Fill(plat::Dc* dc, int left, int top, int right, int bottom, RgbColor color) {
  if (right <= left || bottom <= top) return;
  plat::Brush* brush = plat::CreateSolidBrush(ToColor(color));
  plat::FillRect(dc, {left, top, right, bottom}, brush);
  plat::DeleteObject(brush);
}

}  // namespace

GraphSize DataPack_NumericalGraphSize() { return SizeOf(true); }
GraphSize DataPack_PassFailGraphSize() { return SizeOf(false); }

// Rounds up to a multiple of five, at least 5, so that five equal intervals fall on whole numbers:
// 0 and 5 give 5, 6 gives 10, 12 gives 15. The wider type keeps the added 4 from overflowing.
int DataPack_GraphXMaximum(int count) {
  const long long fifths = (static_cast<long long>(std::max(count, 0)) + 4) / 5;
  return static_cast<int>(std::max(5LL, 5 * fifths));
}

int DataPack_DrawNumericalGraph(plat::Dc* dc, DataGroupTable* table, int index, int forPrinting) {
  // The four curves: value, lower limit, upper limit, nominal.
  std::vector<float> x;
  std::array<std::vector<float>, 4> y;
  bool limits = false;
  int decimals = 3, count = 0;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    const DataGroup& g = *GroupAt(table, index);
    if (g.hasValues != 1) return kDpBadIndex;
    // Both flags are needed: the group must have limits and also be set to show them. Otherwise
    // the three other curves stay empty and are not added below.
    limits = g.graphShowsLimits == 1 && g.hasLimits == 1;
    decimals = g.decimals;
    const int n = count = g.count;
    // At least one element is allocated so that the data pointers are valid for an empty group;
    // the series still get the true count of 0.
    x.resize(static_cast<std::size_t>(std::max(n, 1)));
    const int curves = limits ? 4 : 1;
    for (int c = 0; c < curves; ++c) y[static_cast<std::size_t>(c)].assign(x.size(), 0.0f);
    for (int i = 0; i < n; ++i) {
      // SlotOf maps the display position to the storage slot. Using one slot for all four arrays
      // keeps each value beside its own limits and nominal.
      const std::size_t s = static_cast<std::size_t>(g.SlotOf(i)), at = static_cast<std::size_t>(i);
      x[at] = static_cast<float>(i + 1);
      y[0][at] = g.values[s];
      if (limits) {
        y[1][at] = g.lowerLimits[s];
        y[2][at] = g.upperLimits[s];
        y[3][at] = g.nominals[s];
      }
    }
  }
  const GraphColors& colors = forPrinting == 1 ? kNumericalPrint : kNumericalScreen;
  const GraphSize size = DataPack_NumericalGraphSize();
  XYGraph graph;
  graph.width = size.width;
  graph.height = size.height;
  graph.background = colors.background;
  graph.axes = colors.axes;
  graph.titleColor = colors.title;
  if (limits) {
    graph.title = "Measured Value, Nominal, and Lower & Upper Limits";
    // The colour names in this legend describe the palettes at the top; changing a curve colour
    // there means changing the text here.
    graph.xLabel = forPrinting == 1 ? "(Limits are in red, nominal is in green, and measured values are in black)"
                                    : "(Limits are in red, nominal is in green, and measured values are in white)";
  } else {
    graph.title = "Measured Value";
  }
  graph.titleHeight = 18;
  graph.xLabelHeight = graph.yLabelHeight = graph.xTickHeight = graph.yTickHeight = 12;
  // The series keep raw pointers into x and y, so neither may be resized or destroyed before
  // XYGraph_Draw returns. The index order matches that of the curve colours.
  for (int c = 0; c < (limits ? 4 : 1); ++c)
    graph.series.push_back({x.data(), y[static_cast<std::size_t>(c)].data(), count,
                            colors.curves[static_cast<std::size_t>(c)]});
  graph.fixedX = true;
  graph.xMin = 0;
  // With 12 values the axis runs from 0 to 15 in five steps of 3, which labels without decimals
  // show exactly.
  graph.xMax = static_cast<float>(DataPack_GraphXMaximum(count));
  graph.customXTicks = true;
  graph.xIntervals = 5;
  graph.fixedXDecimals = true;
  graph.xDecimals = 0;
  graph.fixedYDecimals = true;
  graph.yDecimals = decimals;
  XYGraph_Draw(dc, graph);
  return kDpOk;
}

int DataPack_DrawPassFailGraph(plat::Dc* dc, DataGroupTable* table, int index, int forPrinting) {
  std::vector<int> work;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (int r = Check(table, index)) return r;
    const DataGroup& g = *GroupAt(table, index);
    if (g.hasPassFail != 1) return kDpBadIndex;
    work.assign(static_cast<std::size_t>(std::max(g.count, 1)), 0);
    for (int i = 0; i < g.count; ++i) work[static_cast<std::size_t>(i)] = g.passFail[static_cast<std::size_t>(g.SlotOf(i))];
    // An empty group leaves the vector empty, so the chart count is 0 and the axes are drawn
    // without bars.
    if (g.count == 0) work.clear();
  }
  const GraphSize size = DataPack_PassFailGraphSize();
  PassFailChart chart;
  chart.width = size.width;
  chart.height = size.height;
  chart.colors = forPrinting == 1 ? kPassFailPrint : kPassFailScreen;
  chart.title = "Pass/Fail Graph";
  chart.xCaption = "No.";
  chart.passCaption = "Pass";
  chart.failCaption = "Fail";
  chart.count = static_cast<int>(work.size());
  chart.passFlags = work.data();
  DataPack_RenderPassFailGraph(dc, chart);
  return kDpOk;
}

int DataPack_DrawNumericalGraphForPrinting(plat::Dc* dc, DataGroupTable* table, int index) {
  return DataPack_DrawNumericalGraph(dc, table, index, 1);
}
int DataPack_DrawPassFailGraphForPrinting(plat::Dc* dc, DataGroupTable* table, int index) {
  return DataPack_DrawPassFailGraph(dc, table, index, 1);
}

// Everything is drawn off-screen, so the target changes only in the final copy; if the bitmap
// cannot be made, it is left as it was.
void DataPack_RenderPassFailGraph(plat::Dc* target, const PassFailChart& c) {
  if (!target || c.width <= 0 || c.height <= 0) return;
  plat::Dc* dc = plat::CreateCompatibleDc(target);
  plat::BitmapInfoHeader header;
  header.width = c.width;
  header.height = c.height;
  void* bits = nullptr;
  plat::Bitmap* bitmap = dc ? plat::CreateDibSection(target, header, &bits) : nullptr;
  if (!bitmap) {
    if (dc) plat::DeleteDc(dc);
    return;
  }
  plat::GdiObject* oldBitmap = plat::SelectObject(dc, bitmap);
  Fill(dc, 0, 0, c.width, c.height, c.colors[kBack]);
  plat::SetBkMode(dc, plat::kTransparent);
  plat::Font* titleFont = ChartFont(c.titleSize, 700);
  plat::Font* subtitleFont = ChartFont(c.subtitleSize, 400);
  plat::Font* captionFont = ChartFont(c.captionSize, 400);
  plat::Font* tickFont = ChartFont(c.tickSize, 400);

  const int th = TextHeight(dc, titleFont), sh = TextHeight(dc, subtitleFont);
  const int ch = TextHeight(dc, captionFont), kh = TextHeight(dc, tickFont);
  Text(dc, titleFont, c.colors[kTitle], plat::kTaCenter | plat::kTaTop, c.width / 2, 4, c.title);
  if (!c.subtitle.empty())
    Text(dc, subtitleFont, c.colors[kSubtitle], plat::kTaCenter | plat::kTaTop, c.width / 2, 4 + th, c.subtitle);

  // The plot: "Pass" and "Fail" beside the middle line on the left, the
  // value numbers and "No." below.
  const int top = 8 + th + (c.subtitle.empty() ? 0 : sh);
  const int bottom = c.height - ch - kh - 8;
  plat::Size captionWidth{};
  {
    plat::GdiObject* old = plat::SelectObject(dc, captionFont);
    plat::GetTextExtentPoint32(dc, "Pass ", 5, &captionWidth);
    plat::SelectObject(dc, old);
  }
  // The caption text starts at 4, so the 10 leaves a gap before the axis. The right margin gives
  // the last tick label, centred on the edge, room to extend.
  const int left = captionWidth.cx + 10, right = c.width - 2 * ch;
  const int middle = (top + bottom) / 2;
  const int xMax = DataPack_GraphXMaximum(c.count);
  // A plot this small is left out, but the background and title are still copied to the target.
  if (bottom - top > 4 && right - left > 4) {
    // Baseline alignment places "Pass" above the middle line and top alignment places "Fail" below
    // it, each half a caption height away.
    Text(dc, captionFont, c.colors[kPassLine], plat::kTaLeft | plat::kTaBaseline, 4, middle - ch / 2, c.passCaption);
    Text(dc, captionFont, c.colors[kFailLine], plat::kTaLeft | plat::kTaTop, 4, middle + ch / 2, c.failCaption);

    // One bar per value, from the middle line up (pass) or down (fail);
    // bars too narrow for an outline are drawn in their outline colour.
    const int span = right - left, up = middle - top - 2, down = bottom - middle - 2;
    for (int i = 0; i < c.count && c.passFlags; ++i) {
      // Both edges come from the same formula, so neighbouring bars meet without gaps or
      // accumulated rounding. With a span of 400 and xMax 15 the first bars cover 0 to 26, 26 to
      // 53 and 53 to 80.
      const int x0 = left + static_cast<int>(static_cast<long long>(i) * span / xMax);
      // A bar is kept at least one pixel wide; when there are more values than pixels, later bars
      // paint over earlier ones in the same column.
      const int x1 = std::max(x0 + 1, left + static_cast<int>(static_cast<long long>(i + 1) * span / xMax));
      // Only a flag of exactly 1 is a pass; other values draw a fail bar.
      const bool pass = c.passFlags[i] == 1;
      const int y0 = pass ? middle - up : middle, y1 = pass ? middle : middle + down;
      const RgbColor line = c.colors[pass ? kPassLine : kFailLine], fill = c.colors[pass ? kPassFill : kFailFill];
      // Three pixels is the least width that leaves one column of fill between the two outline
      // columns.
      if (x1 - x0 >= 3) {
        Fill(dc, x0, y0, x1, y1, line);
        Fill(dc, x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
      } else {
        Fill(dc, x0, y0, x1, y1, line);
      }
    }

    // Axes: the frame's left side, the middle line and the ticks below.
    Fill(dc, left, top, left + 1, bottom, c.colors[kAxes]);
    Fill(dc, left, middle, right + 1, middle + 1, c.colors[kAxes]);
    Fill(dc, left, bottom, right + 1, bottom + 1, c.colors[kAxes]);
    for (int t = 0; t <= 5; ++t) {
      // Multiplying before dividing puts the last tick exactly on the right edge. The labels
      // divide evenly too, as xMax is a multiple of five.
      const int xt = left + t * span / 5;
      Fill(dc, xt, bottom, xt + 1, bottom + kh / 3, c.colors[kAxes]);
      Text(dc, tickFont, c.colors[kTicks], plat::kTaCenter | plat::kTaTop, xt, bottom + kh / 3,
           plat::FormatC("%d", t * xMax / 5));
    }
    Text(dc, captionFont, c.colors[kXCaption], plat::kTaCenter | plat::kTaTop, left + span / 2, bottom + kh / 3 + kh,
         c.xCaption);
  }

  plat::BitBlt(target, 0, 0, c.width, c.height, dc, 0, 0, plat::kSrcCopy);
  for (plat::Font* f : {titleFont, subtitleFont, captionFont, tickFont}) plat::DeleteObject(f);
  // The bitmap has to be deselected before it is deleted, since GDI does not delete a bitmap still
  // selected into a device context.
  plat::SelectObject(dc, oldBitmap);
  plat::DeleteObject(bitmap);
  plat::DeleteDc(dc);
}

}  // namespace app
