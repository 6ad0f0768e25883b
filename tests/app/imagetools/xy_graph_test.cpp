// The XY graph drawn into a memory context: tick numbers, the widened flat
// range, what is drawn for short and empty series, and segments outside a
// fixed x range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imagetools/xy_graph.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace app {
namespace {

// Charts are drawn into a bitmap and checked in two ways: through the layout that XYGraph_Draw
// returns, with its ranges, plot edges and tick texts, and by counting or probing pixels of a
// known colour. The series and background colours differ, so a matching pixel tells what was
// drawn. The bitmap has to be selected into the context before drawing and stays so until
// teardown.
constexpr RgbColor kBackground{0, 0, 100}, kSeries{255, 255, 0};

// A memory context on a white bitmap the chart is copied into.
class Chart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    plat::BitmapInfoHeader header;
    header.width = kW;
    header.height = kH;
    void* bits = nullptr;
    bitmap = plat::CreateDibSection(nullptr, header, &bits);
    dc = plat::CreateCompatibleDc(nullptr);
    old = plat::SelectObject(dc, bitmap);
  }
  // The bitmap the context came with goes back first, because a bitmap should not be deleted while
  // it is selected.
  void TearDown() override {
    plat::SelectObject(dc, old);
    plat::DeleteDc(dc);
    plat::DeleteObject(bitmap);
  }
  // The graph is exactly as large as the bitmap, so a bare background covers kW * kH pixels.
  XYGraph Graph(std::vector<XYSeries> series) {
    XYGraph g;
    g.width = kW;
    g.height = kH;
    g.background = kBackground;
    g.title = "Profile";
    g.xLabel = "x";
    g.yLabel = "y";
    g.series = std::move(series);
    return g;
  }
  int CountColour(RgbColor c) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += plat::GetPixel(dc, x, y) == plat::Rgb(c.R, c.G, c.B);
    return n;
  }
  static constexpr int kW = 640, kH = 400;
  plat::Bitmap* bitmap = nullptr;
  plat::Dc* dc = nullptr;
  plat::GdiObject* old = nullptr;
};

TEST_F(Chart, TickNumbersFollowTheRangeAndTheTickCount) {
  const float xs[2] = {0, 640}, ys[2] = {0, 255};
  XYGraph g = Graph({XYSeries{xs, ys, 2, kSeries}});
  XYGraphLayout layout = XYGraph_Draw(dc, g);
  // Four intervals over 255 step by 63.75, so 63.75, 127.5 and 191.25 print as 64, 128 and 191.
  // The x axis has six steps of about 106.67.
  EXPECT_EQ(layout.yTicks, (std::vector<std::string>{"0", "64", "128", "191", "255"}));
  EXPECT_EQ(layout.xTicks, (std::vector<std::string>{"0", "107", "213", "320", "427", "533", "640"}));

  g.customXTicks = true;
  g.xIntervals = 4;
  g.fixedYDecimals = true;
  g.yDecimals = 2;
  layout = XYGraph_Draw(dc, g);
  EXPECT_EQ(layout.xTicks, (std::vector<std::string>{"0", "160", "320", "480", "640"}));
  EXPECT_EQ(layout.yTicks.front(), "0.00");
}

TEST_F(Chart, NumberFormatFollowsTheSpan) {
  // Smaller spans get more decimals, from none at 11 to six at 0.00005, so that neighbouring ticks
  // stay distinct.
  struct Case {
    double span;
    const char* expected;
  } cases[] = {{11, "1"}, {5, "1.2"}, {0.5, "1.23"}, {0.05, "1.235"}, {0.005, "1.2346"}, {0.0005, "1.23457"},
               {0.00005, "1.234568"}};
  for (const Case& c : cases) EXPECT_EQ(XYGraph_FormatTick(1.2345678, c.span, false, 0), c.expected) << c.span;
  // Twelve fixed decimals are requested and nine are printed, which is the cap.
  EXPECT_EQ(XYGraph_FormatTick(1.5, 100, true, 12), "1.500000000");
}

TEST_F(Chart, AFlatSeriesIsWidenedAndDrawnAtMidHeight) {
  const float xs[3] = {0, 10, 20}, ys[3] = {5, 5, 5};
  XYGraphLayout layout = XYGraph_Draw(dc, Graph({XYSeries{xs, ys, 3, kSeries}}));
  // A range of zero height could not be scaled, so it is widened by 0.00005 to either side.
  EXPECT_NEAR(layout.yMin, 5 - 0.00005, 1e-6);
  EXPECT_NEAR(layout.yMax, 5 + 0.00005, 1e-6);
  // Rounding of the float range may move the line by a pixel.
  const int mid = (layout.top + layout.bottom) / 2;
  int row = -1;
  for (int y = mid - 1; y <= mid + 1; ++y)
    if (plat::GetPixel(dc, (layout.left + layout.right) / 2, y) == plat::Rgb(kSeries.R, kSeries.G, kSeries.B)) row = y;
  EXPECT_NE(row, -1) << "no line near row " << mid;
}

TEST_F(Chart, OnePointDrawsNothingAndNoSeriesOnlyTheBackground) {
  const float xs[1] = {3}, ys[1] = {4};
  // A line needs two points, so a single one leaves no pixel in the series colour.
  XYGraph_Draw(dc, Graph({XYSeries{xs, ys, 1, kSeries}}));
  EXPECT_EQ(CountColour(kSeries), 0);
  XYGraph_Draw(dc, Graph({}));
  EXPECT_EQ(CountColour(kBackground), kW * kH);
}

TEST_F(Chart, AFixedXRangeDropsSegmentsLeavingIt) {
  const float xs[3] = {0, 9, 11}, ys[3] = {0, 10, 0};
  XYGraph g = Graph({XYSeries{xs, ys, 3, kSeries}});
  g.fixedX = true;
  g.xMin = 0;
  g.xMax = 10;
  XYGraphLayout layout = XYGraph_Draw(dc, g);
  // The rising segment is there; the falling one to x = 11 is not: nothing
  // of the series colour right of x = 9.
  const int x9 = layout.left + static_cast<int>(9 * (layout.right - layout.left) / 10.0);
  int right = 0, left = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (plat::GetPixel(dc, x, y) == plat::Rgb(kSeries.R, kSeries.G, kSeries.B)) (x > x9 + 1 ? right : left)++;
  // Without this check a chart that drew no line at all would pass.
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);
}

}  // namespace
}  // namespace app
