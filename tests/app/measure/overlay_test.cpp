// The overlays drawn into a black image with the default drawing settings:
// red for clicks and found points, cyan for the measured quantity, green
// for regions; error flags leave only the clicks.
#include "fixture.h"
#include "nxr/drawing.h"
#include "nxr/pixels.h"
#include "settings/general_preferences.h"

namespace app::test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kCyan = 0x00FFFF, kBlack = 0;

class Overlay : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    GeneralPreferences_InitDefaults();
    int st = 0;
    target = NXR_CreateImageBuffer(320, 240, &st);
  }
  void TearDown() override {
    NXR_DestroyImageBuffer(target);
    MeasureTest::TearDown();
  }
  std::uint32_t At(int x, int y) {
    int st = 0;
    const RgbColor c = NXR_GetPixelColor(target, {x, y}, &st);
    return (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
  }
  void Draw() { Measure_DrawOverlay(target); }
  ImageBuffer* target = nullptr;
};

TEST_F(Overlay, PointToPointShowsPlusesAndTheSegment) {
  Measure_Start();
  Click(50, 100);
  Move(150, 100);
  Draw();
  // The pluses' arms reach beyond the segment's ends; the segment between.
  EXPECT_EQ(At(50, 100 + 5), kRed);
  EXPECT_EQ(At(150, 100 - 5), kRed);
  EXPECT_EQ(At(100, 100), kCyan);
  EXPECT_EQ(At(100, 120), kBlack);
}

TEST_F(Overlay, CalipersWithTheirErrorShowOnlyTheClicks) {
  Settings().mode = 30;
  Measure_Start();
  Click(40, 100);
  Move(200, 100);  // a uniform image: no edges, the flag stays set
  ASSERT_EQ(Measure_HasCalipersError(), 1);
  Draw();
  EXPECT_EQ(At(40, 100 + 5), kRed);
  EXPECT_EQ(At(200, 100 + 5), kRed);
  // Nothing red beyond the two pluses: no edge points are drawn.
  int stray = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool onPlus = (y == 100 && (std::abs(x - 40) <= 10 || std::abs(x - 200) <= 10)) ||
                          ((x == 40 || x == 200) && std::abs(y - 100) <= 10);
      stray += At(x, y) == kRed && !onPlus;
    }
  EXPECT_EQ(stray, 0);
}

TEST_F(Overlay, MidlineLinesShowOnlyOnTheFinishedMeasurement) {
  Settings().mode = 62;
  Measure_Start();
  for (NXR_POINT_2Df p : {NXR_POINT_2Df{10, 20}, {300, 20}, {40, 100}, {80, 120}, {50, 180}}) Click(p.x, p.y);
  Move(90, 200);
  Draw();
  int cyan = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) cyan += At(x, y) == kCyan;
  EXPECT_EQ(cyan, 0);
  Click(90, 200);  // n = 6: finished, drawn as it would be left on the image
  Draw();
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) cyan += At(x, y) == kCyan;
  EXPECT_GT(cyan, 0);
}

TEST_F(Overlay, EquivalentDiameterPaintsTheRegionGreen) {
  SetImage(GreyImage(320, 240, [](int x, int y) { return x >= 50 && x < 60 && y >= 70 && y < 80 ? 20 : 240; }));
  Settings().mode = 50;
  Settings().leaveOnImage = 1;
  // The label it offers is declined.
  plat::test::OnDialog("AnnotationGetLabelDialogBox",
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
  Measure({{55, 75}});
  int green = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      int st = 0;
      const RgbColor c = NXR_GetPixelColor(App_CurrentImage(), {x, y}, &st);
      green += c.R == 0 && c.G == 255 && c.B == 0;
    }
  EXPECT_EQ(green, 100);  // left on the image: exactly the grown region
}

TEST_F(Overlay, HorizontalDistanceDrawsFullHeightLines) {
  Settings().mode = 1;
  Measure_Start();
  Click(30, 50);
  Move(200, 90);
  Draw();
  for (int y : {0, 120, 239}) {
    EXPECT_EQ(At(30, y), kCyan) << y;
    EXPECT_EQ(At(200, y), kCyan) << y;
  }
}

}  // namespace
}  // namespace app::test
