// The unfolded view: the deviation colours, its title, its picture against
// a reference drawn with one image-library call per box, the text without
// results, a tool without a tolerance band, and its place over openings.
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "nxr/drawing.h"
#include "views_fixture.h"

namespace app::presettertest {
namespace {

// Drives the unfolded view from the tool's records to its pixels. The tests open a toolset, set
// the current tool's variation, fill its results and then show, refresh or repaint the view, whose
// picture is read back as RGB. The main check compares that picture byte for byte with one that
// DrawReference builds from the same deviation map, so a change in layout, rounding or drawing
// order has to be made on both sides. Map, window and remembered place outlive a single call, so
// the order of these steps matters.
constexpr float kVariation = 0.0004f;  // the tool's maximum profile variation, metres

class UnfoldedView : public ViewsTest {
 protected:
  static plat::Window* Window() { return QNPS_UnfoldedViewWindow(); }
  // Writes to whichever tool is current, so it comes after OpenToolset; the tests follow it with a
  // show, refresh or repaint.
  static void SetVariation(float metres) {
    QNPS_Toolset().tools[static_cast<std::size_t>(QNPS_CurrentToolIndex())].maximumProfileVariation = metres;
  }
  // Two analysed images whose bands run from below the tolerance band to
  // above it.
  static void AnalyseSlope() {
    ToolCalculationResults& r = Results();
    r.analysed = 1;
    for (int i = 0; i < 2; ++i) {
      ImageResults& image = r.imageResults[static_cast<std::size_t>(i)];
      image.collected = 1;
      for (int k = 0; k < image.numberOfCrossSections; ++k) {
        ToolCrossSectionResult& s = image.crossSections[static_cast<std::size_t>(k)];
        s.edgeFound = 1;
        s.axialPosition = 0.001f * static_cast<float>(k);
        // With 40 sections image 0 climbs from 2 x -0.4 = -0.8p to 2 x 0.575 = 1.15p, and image 1
        // falls from 0.4p to -0.575p. The band ends at 0.5p either way, so both images leave it
        // below and the first one also above.
        s.deviation = (i == 0 ? 2.0f : -1.0f) * kVariation * (static_cast<float>(k) / image.numberOfCrossSections - 0.4f);
      }
      Capture().angles[static_cast<std::size_t>(i)] = i == 0 ? 0.0f : 300.0f;
    }
  }

  // The drawing as the view's description reads, one image-library call
  // per line, text and filled box.
  static void DrawReference(ImageBuffer* image, int W, int H, float p, float f, plat::Window* window) {
    const int ch = App_MeasureDesktopFont().height;
    const auto font = [&](unsigned alignment) {
      DrawingFont d{plat::SystemFontLogFont(), {0, 0, 0}, static_cast<int>(alignment)};
      d.font.height = -ch;
      NXR_DrawingSetFont(image, &d);
    };
    // Line and fill get the same colour, so no outline shows. Corners are cut down to whole
    // pixels, not rounded; rounding could move an edge by a pixel and break the byte comparison.
    const auto box = [&](float ax, float ay, float bx, float by, RgbColor c) {
      const LineParameters line{1, 0, c};
      NXR_DrawingSetLineParameters(image, &line);
      NXR_DrawingSetFillColor(image, &c);
      NXR_DrawFilledRectangle(image, {static_cast<int>(ax), static_cast<int>(ay)},
                              {static_cast<int>(bx), static_cast<int>(by)});
    };
    const auto text = [&](float x, float y, const std::string& s) {
      NXR_DrawText(image, {static_cast<int>(x), static_cast<int>(y)}, s.c_str());
    };
    const auto line = [&](float ax, float ay, float bx, float by) {
      // The line call takes float points, so the cut to whole pixels is made by hand to match the
      // boxes and text.
      NXR_DrawLine(image, {static_cast<float>(static_cast<int>(ax)), static_cast<float>(static_cast<int>(ay))},
                   {static_cast<float>(static_cast<int>(bx)), static_cast<float>(static_cast<int>(by))});
    };
    NXR_WhiteOutImage(image);
    // The alignment holds for the text calls after it: the angles hang centred below y0, the later
    // labels end at their x.
    font(plat::kTaCenter | plat::kTaTop);
    const LineParameters black{1, 0, {0, 0, 0}};
    NXR_DrawingSetLineParameters(image, &black);
    // Image y runs upward, so y0 is the bottom. For a 1000 x 500 image y0 is about 50 and y1 460,
    // the scale's band runs from 132 to 378 with zero at 255, and the map spans x 200 to 970.
    const float y0 = 0.1f * H, y1 = 0.92f * H, span = y1 - y0, yTop = y0 + 0.8f * span, yBottom = y0 + 0.2f * span;
    const float yMid = (yBottom + yTop) * 0.5f, x0 = 0.2f * W, x1 = 0.97f * W, xL = 0.06f * W, xR = 0.12f * W;
    // The axes come before the boxes because a box call replaces the black line setting.
    line(x0, y1, x0, y0);
    line(x1, y0, x0, y0);
    const char* angles[] = {"0", "45", "90", "135", "180", "225", "270", "315", "360"};
    // In the same example k = 2 gives 200 + 2 x 770 / 8 = 392.5, cut to 392.
    for (int k = 0; k <= 8; ++k) text(k == 8 ? x1 : x0 + k * (x1 - x0) / 8, y0, angles[k]);
    font(plat::kTaRight | plat::kTaBaseline);
    text(x0, y1, "100%");
    // The factor f scales the half band for display: 1000 x 0.5 x 0.0004 = 0.2, so the formatter
    // gets -0.2, 0.2 and 0.
    const float half = f * 0.5f * p;
    const auto value = [&](float v) { return Units_FormatValue(window, App_CurrentImage(), -1, 0, v); };
    text(xL - 5, yBottom, value(-half));
    text(xL - 5, yTop, value(half));
    text(xL - 5, yMid, value(0));
    box(xL, yTop, xR, y1, {255, 0, 0});
    // Each half of the bar takes 255 steps away from white at zero. The last step has i = 254,
    // just short of the limit, and the plain red and violet ends lie beyond. Red is drawn before
    // these steps and violet after them; boxes that meet share an edge coordinate, so keep that
    // order.
    for (int i = 0; i < 255; ++i)
      box(xL, yMid + (i * (yTop - yMid) / 255), xR, yMid + ((i + 1) * (yTop - yMid) / 255),
          QNPS_DeviationColour(half * i / 255, half, -half));
    for (int i = 0; i < 255; ++i)
      box(xL, yMid + (i * (yBottom - yMid) / 255), xR, yMid + ((i + 1) * (yBottom - yMid) / 255),
          QNPS_DeviationColour(-half * i / 255, half, -half));
    box(xL, yBottom, xR, y0, {213, 3, 255});
    const float rh = span / 100, cw = (x1 - x0) / 360;
    const UnfoldedDeviationMap& map = QNPS_UnfoldedMap();
    // Row 0 lies at the bottom and a column is one degree. At a width of 1000 a column is 770 /
    // 360 = 2.14 pixels, so the cut edges give columns of 2 or 3. The extra pixel in the origin
    // keeps the cells off the axes. The limits are without f, like the map's deviations.
    for (int r = 0; r < 100; ++r)
      for (int c = 0; c < 360; ++c)
        box(x0 + 1 + c * cw, y0 + 1 + r * rh, x0 + 1 + c * cw + cw, y0 + 1 + r * rh + rh,
            QNPS_DeviationColour(map.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], 0.5f * p,
                                 -0.5f * p));
  }
};

// Pins the limits and the arithmetic: a value on a limit still belongs to the band, one slightly
// beyond it does not. Half way up is 255 x 0.5 = 127.5, cut to 127, while 1e-10 must still give a
// full 255.
TEST_F(UnfoldedView, DeviationColours) {
  const float p = kVariation;
  struct Case {
    const char* name;
    float value;
    RgbColor colour;
  };
  const std::vector<Case> cases = {
      {"zero", 0, {255, 255, 255}},
      {"the band's upper end", 0.5f * p, {0, 255, 0}},
      {"above the band", 0.5001f * p, {255, 0, 0}},
      {"the band's lower end", -0.5f * p, {0, 0, 255}},
      {"below the band", -0.5001f * p, {213, 3, 255}},
      {"half way up", 0.25f * p, {127, 255, 127}},
      {"half way down", -0.25f * p, {127, 127, 255}},
      {"just above zero", 1e-10f, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const RgbColor got = QNPS_DeviationColour(c.value, 0.5f * p, -0.5f * p);
    EXPECT_TRUE(Is(got, c.colour.R, c.colour.G, c.colour.B))
        << c.name << ": " << int(got.R) << "," << int(got.G) << "," << int(got.B);
  }
  // Without a band only a deviation of 0 is neutral.
  EXPECT_TRUE(Is(QNPS_DeviationColour(0, 0, 0), 255, 255, 255));
  EXPECT_TRUE(Is(QNPS_DeviationColour(-1e-11f, 0, 0), 213, 3, 255));
}

TEST_F(UnfoldedView, DrawsTheMapItsScaleAndLabelsAsDescribed) {
  // The third argument makes Tool #3 current instead of the fixture's usual #4; the title must
  // show it and ends in a space.
  OpenToolset(40, 5, 3);
  SetVariation(kVariation);
  AnalyseSlope();
  QNPS_ShowUnfoldedView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(QNPS_IsUnfoldedViewOpen(), 1);
  EXPECT_EQ(t::Text(Window()), "Unfolded View - Tool #3 ");
  ASSERT_EQ(QNPS_UnfoldedMap().ready, 1);
  ImageBuffer* image = QNPS_UnfoldedViewImage();
  ASSERT_NE(image, nullptr);
  const int W = QNPS_UnfoldedViewWidth(), H = QNPS_UnfoldedViewHeight();
  int status = 0;
  ImageBuffer* reference = NXR_CreateImageBuffer(W, H, &status);
  ASSERT_NE(reference, nullptr);
  DrawReference(reference, W, H, kVariation, 1000, Window());
  EXPECT_TRUE(Pixels(image) == Pixels(reference)) << "the view differs from the reference drawing";
  NXR_DestroyImageBuffer(reference);
  // The bar's ends and cells of every kind.
  const int xBar = static_cast<int>(0.09f * W);
  // 0.9H lies above the band's top at 0.756H and 0.12H below its bottom at 0.264H; 0.09W is the
  // middle of the bar.
  EXPECT_TRUE(Is(Pixel(image, xBar, static_cast<int>(0.9f * H)), 255, 0, 0));
  EXPECT_TRUE(Is(Pixel(image, xBar, static_cast<int>(0.12f * H)), 213, 3, 255));
  // The reference uses the same map and colour function, so a map of one colour would still match
  // it. These counts show that the slope reached both ends and both halves.
  int red = 0, violet = 0, green = 0, blue = 0;
  for (int y = static_cast<int>(0.1f * H) + 2; y < static_cast<int>(0.92f * H); ++y)
    for (int x = static_cast<int>(0.2f * W) + 2; x < static_cast<int>(0.97f * W); ++x) {
      const RgbColor c = Pixel(image, x, y);
      red += Is(c, 255, 0, 0), violet += Is(c, 213, 3, 255);
      // A green tint has equal red and blue below 255, which leaves out white; violet fails the
      // blue test because 213 differs from 3.
      green += c.G == 255 && c.R == c.B && c.R < 255, blue += c.B == 255 && c.R == c.G && c.R < 255;
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(violet, 0);
  EXPECT_GT(green, 0);
  EXPECT_GT(blue, 0);
}

TEST_F(UnfoldedView, WithoutResultsItSaysSoAndWithoutABandItKeepsItsPicture) {
  OpenToolset();
  SetVariation(kVariation);
  QNPS_ShowUnfoldedView(QNPS_CheckToolsetWindow());
  ImageBuffer* image = QNPS_UnfoldedViewImage();
  ASSERT_NE(image, nullptr);
  const int W = QNPS_UnfoldedViewWidth(), H = QNPS_UnfoldedViewHeight();
  const int ch = App_MeasureDesktopFont().height;
  int inked = 0, stray = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (Is(Pixel(image, x, y), 255, 255, 255)) continue;
      // Centred and hanging from the middle: image y runs upward.
      if (y <= H / 2 && y > H / 2 - 2 * ch) ++inked;
      else ++stray;
    }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(stray, 0);

  const std::vector<unsigned char> before = Pixels(image);
  SetVariation(0);
  AnalyseSlope();
  // The map is built even with a variation of 0; just the drawing is left out. So a repaint is
  // enough below once the band is back.
  QNPS_RefreshUnfoldedView();
  EXPECT_EQ(QNPS_UnfoldedMap().ready, 1);
  EXPECT_TRUE(Pixels(QNPS_UnfoldedViewImage()) == before) << "a tool without a band draws nothing";
  SetVariation(kVariation);
  QNPS_RepaintUnfoldedView();
  EXPECT_FALSE(Pixels(QNPS_UnfoldedViewImage()) == before);
}

TEST_F(UnfoldedView, OpensCentredFirstThenWhereAndAsLargeAsItWasLeft) {
  // The place outlives the window and may come from an earlier test, so it is dropped to get the
  // centred opening.
  QNPS_ForgetUnfoldedViewPlaceForTest();
  OpenToolset();
  SetVariation(kVariation);
  QNPS_ShowUnfoldedView(QNPS_CheckToolsetWindow());
  // Centred on the screen, then pulled onto the desktop.
  plat::Rect r;
  plat::GetWindowRect(Window(), &r);
  // A window 900 wide on a 1920 screen would start at (1920 - 900) / 2 = 510, before the desktop
  // check shifts it if need be.
  int x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
  int y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
  App_KeepWindowOnDesktop(&x, &y, r);
  EXPECT_EQ(r.left, x);
  EXPECT_EQ(r.top, y);
  // Well inside the screen with the window system's frame round it.
  const int width = 600, height = 500;
  plat::SetWindowPos(Window(), nullptr, 100, 120, width, height, plat::kSwpNoZOrder);
  // SendMessage returns after the close has run, so the closed state can be read at once.
  plat::SendMessage(Window(), plat::kWmCommand, kUvClose, 0);
  EXPECT_EQ(QNPS_IsUnfoldedViewOpen(), 0);
  EXPECT_EQ(QNPS_UnfoldedViewImage(), nullptr);

  QNPS_ShowUnfoldedView(QNPS_CheckToolsetWindow());
  plat::GetWindowRect(Window(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, height);
  // The Check Toolset window takes both views with it.
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  QNPS_CloseCheckToolsetWindow();
  EXPECT_EQ(QNPS_IsUnfoldedViewOpen(), 0);
  EXPECT_EQ(QNPS_IsEccentricityViewOpen(), 0);
}

}  // namespace
}  // namespace app::presettertest
