// The cross-section analysis: the Error value, the pick's order, square and
// filters, the label placed with the mouse through the main window's chain
// and taken back by Stop and Clear, the settings dialog's radius edit and
// the refusal while a program runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "apf/ids.h"
#include "imagecmds/ids.h"
#include "cross_section_windows_fixture.h"
#include "platform/testdriver.h"

namespace app::apftest {
namespace {

TEST(CrossSectionError, IsTheExcessOverTheNearerLimit) {
  struct Case {
    float deviation, positive, negative, error;
  } cases[] = {
      {0.08f, 0.05f, 0.05f, 0.03f},   // above +p
      {-0.07f, 0.05f, 0.05f, -0.02f},  // below -n
      {0.10f, 0.02f, 0.05f, 0.08f},   // asymmetric limits
      {-0.30f, 0.20f, 0.10f, -0.20f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(APF_CrossSectionError(c.deviation, c.positive, c.negative), c.error, 1e-6) << c.deviation;
}

TEST(CrossSectionAnalysisSettings, TheRadiusEditKeepsOneToForty) {
  const std::pair<const char*, int> cases[] = {{"0", 1}, {"", 1}, {"-4", 1}, {"55", 40}, {"7", 7}, {"40", 40}};
  for (auto [text, radius] : cases) EXPECT_EQ(APF_ClampAnalysisSnapRadius(text), radius) << '"' << text << '"';
}

class CrossSectionAnalysis : public CrossSectionWindowsTest {};

TEST_F(CrossSectionAnalysis, EqualDistancesGoToTheFirstTypeOfTheSearchOrder) {
  Choose({{kApfLine, 0}, {kApfCircle, 0}, {kApfArc, 0}});
  Place(kApfArc, 0, 0, 90, 100);
  Place(kApfCircle, 0, 1, 110, 100);
  Place(kApfLine, 0, 2, 100, 110);
  Found f = Nearest(100, 100);
  ASSERT_EQ(f.found, 1);
  EXPECT_EQ(f.type, kApfLine);
  EXPECT_EQ(f.section, 2);
  EXPECT_FLOAT_EQ(f.at.x, 100);
  EXPECT_FLOAT_EQ(f.at.y, 110);

  // Strictly nearer wins whatever its type.
  Place(kApfArc, 0, 0, 95, 100);
  f = Nearest(100, 100);
  EXPECT_EQ(f.type, kApfArc);
  EXPECT_EQ(f.section, 0);
}

TEST_F(CrossSectionAnalysis, TheSnapAreaIsASquareInsideTheImage) {
  Choose({{kApfLine, 0}});
  // 18 pixels off in x and y: about 25 away, beyond the radius of 20 but
  // in the square's corner.
  Place(kApfLine, 0, 0, 118, 118);
  Found f = Nearest(100, 100);
  EXPECT_EQ(f.found, 1);
  Place(kApfLine, 0, 0, 121, 100);
  EXPECT_EQ(Nearest(100, 100).found, 0);
  // Left of the image, within the radius of the mouse.
  Place(kApfLine, 0, 0, -3, 100);
  EXPECT_EQ(Nearest(2, 100).found, 0);
  // A hidden entity the last drawing did not see is not picked.
  Place(kApfLine, 0, 0, 100, 100);
  DXFOverlay_GetDrawing(kSetNominal)->lines[0].box.visible = 0;
  EXPECT_EQ(Nearest(100, 100).found, 0);
}

TEST_F(CrossSectionAnalysis, TheFiltersSkipPassingSectionsAndSectionsWithoutEdge) {
  Choose({{kApfLine, 0}, {kApfArc, 0}});
  Place(kApfLine, 0, 0, 100, 100, 1);
  Place(kApfArc, 0, 0, 110, 100, 0);
  Place(kApfArc, 0, 1, 104, 100, 0, 0);
  EXPECT_EQ(Nearest(100, 100).type, kApfLine);

  CrossSectionAnalysisSettings s = APF_GetCrossSectionAnalysisSettings();
  s.failedOnly = 1;
  APF_SetCrossSectionAnalysisSettings(s);
  Found f = Nearest(100, 100);
  EXPECT_EQ(f.type, kApfArc);
  EXPECT_EQ(f.section, 1);
  s.foundEdgesOnly = 1;
  APF_SetCrossSectionAnalysisSettings(s);
  f = Nearest(100, 100);
  EXPECT_EQ(f.type, kApfArc);
  EXPECT_EQ(f.section, 0);
}

TEST_F(CrossSectionAnalysis, TheDescriptionHasAnErrorLineOnlyForAFailureWithAnEdge) {
  EntityCrossSection c;
  c.positiveTolerance = c.negativeTolerance = 0.05f;
  c.deviation = 0.08f, c.pass = 0, c.edgeFound = 1;
  CrossSectionLines l = APF_DescribeCrossSection(kApfLine, 0, 4, c, false);
  EXPECT_EQ(l.type, "Entity Type: LINE");
  EXPECT_EQ(l.entity, "Entity Number in Type: 1");
  EXPECT_EQ(l.section, "Cross Section Number in Type: 5");
  EXPECT_TRUE(l.hasError);
  EXPECT_EQ(l.error.rfind("Error: 0.03", 0), 0u) << l.error;
  EXPECT_EQ(l.error.back(), ' ');
  EXPECT_EQ(APF_DescribeCrossSection(kApfLine, 0, 4, c, true).error.rfind("   Error: ", 0), 0u);

  c.edgeFound = 0;
  l = APF_DescribeCrossSection(kApfSolid, 3, 0, c, false);
  EXPECT_EQ(l.deviation, "Deviation From Nominal: No edge found.");
  EXPECT_FALSE(l.hasError);
  EXPECT_FALSE(l.passed);
  c.pass = 1, c.edgeFound = 1;
  EXPECT_FALSE(APF_DescribeCrossSection(kApfLine, 0, 0, c, false).hasError);
}

TEST_F(CrossSectionAnalysis, TwoClicksDropALabelThatStopAndClearTakeBack) {
  Choose({{kApfLine, 0}});
  Place(kApfLine, 0, 3, 100, 20, 0);
  const std::vector<unsigned char> before = Pixels();
  APF_ToggleCrossSectionAnalysis(main);
  ASSERT_EQ(APF_IsCrossSectionAnalysisOpen(), 1);
  EXPECT_EQ(APF_IsCrossSectionWindowOpen(), 1);
  plat::Window* window = APF_CrossSectionAnalysisWindow();
  EXPECT_FALSE(plat::test::IsEnabled(Item(window, kCsaClear)));

  // Stop while a label follows the mouse: the image is as it was.
  Move(101, 22);
  Click(101, 22);
  ASSERT_EQ(APF_IsCrossSectionAnnotationPlacing(), 1);
  Move(100, 120);
  EXPECT_NE(Pixels(), before);
  plat::SendMessage(window, plat::kWmCommand, kCsaStop, 0);
  EXPECT_EQ(APF_IsCrossSectionAnnotationPlacing(), 0);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(Text(window, kCsaStop), "Start");
  plat::SendMessage(window, plat::kWmCommand, kCsaStop, 0);
  EXPECT_EQ(Text(window, kCsaStop), "Stop");

  // Two labels dropped: the box's fill stays in the image.
  Move(101, 22);
  Click(101, 22);
  Move(100, 120);
  Click(100, 120);
  EXPECT_EQ(APF_IsCrossSectionAnnotationPlacing(), 0);
  const RgbColor fill = PixelAt(100 + 30, 120 - 20);
  EXPECT_EQ(fill.R + fill.G + fill.B, 3 * 255);
  Move(101, 22);
  Click(101, 22);
  Move(100, 60);
  Click(100, 60);
  EXPECT_TRUE(plat::test::IsEnabled(Item(window, kCsaClear)));
  EXPECT_NE(Pixels(), before);

  plat::SendMessage(window, plat::kWmCommand, kCsaClear, 0);
  EXPECT_EQ(Pixels(), before);
  EXPECT_FALSE(plat::test::IsEnabled(Item(window, kCsaClear)));

  // Any other main-window command closes the window.
  Send(plat::kWmCommand, 0, 9999);
  EXPECT_EQ(APF_IsCrossSectionAnalysisOpen(), 0);
}

// A setup file may give the annotation font height 0, its default size:
// the label's lines still stand apart, each as tall as its text.
TEST_F(CrossSectionAnalysis, ALabelInAFontOfHeightZeroIsAsTallAsItsLines) {
  CrossSectionAnalysisSettings s = APF_GetCrossSectionAnalysisSettings();
  s.font.height = 0;
  APF_SetCrossSectionAnalysisSettings(s);
  Choose({{kApfLine, 0}});
  Place(kApfLine, 0, 3, 100, 20, 0);
  APF_ToggleCrossSectionAnalysis(main);
  Move(101, 22);
  Click(101, 22);
  Move(100, 100);
  Click(100, 100);
  ASSERT_EQ(APF_IsCrossSectionAnnotationPlacing(), 0);
  // The rows the box's white fill reaches.
  const std::vector<unsigned char> rgb = Pixels();
  int white = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const unsigned char* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * kSize + x);
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) {
        ++white;
        break;
      }
    }
  EXPECT_GE(white, 8 * 8) << "rows the label's fill reaches";
}

TEST_F(CrossSectionAnalysis, UndoTakesBackTheLabelBeingPlaced) {
  Choose({{kApfLine, 0}});
  Place(kApfLine, 0, 3, 100, 20, 0);
  const std::vector<unsigned char> before = Pixels();
  APF_ToggleCrossSectionAnalysis(main);
  Move(100, 21);
  Click(100, 21);
  Move(100, 120);
  ASSERT_EQ(APF_IsCrossSectionAnnotationPlacing(), 1);
  EXPECT_EQ(APF_CrossSectionAnalysisMouseHandler(main, plat::kWmCommand, kCmdUndoRedo, 0), 0);
  EXPECT_EQ(APF_IsCrossSectionAnnotationPlacing(), 0);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(APF_IsCrossSectionAnalysisOpen(), 1);
}

// File > "Save image..." writes the image with the label that was dropped.
TEST_F(CrossSectionAnalysis, SaveImageWritesTheDroppedLabel) {
  Choose({{kApfLine, 0}});
  Place(kApfLine, 0, 3, 100, 20, 0);
  APF_ToggleCrossSectionAnalysis(main);
  Move(101, 22);
  Click(101, 22);
  Move(100, 120);
  Click(100, 120);
  ASSERT_EQ(APF_IsCrossSectionAnnotationPlacing(), 0);
  const std::string bmp = (root / "labelled.BMP").string();
  plat::ScriptedAnswer a;
  a.result = 1;
  a.strings = {bmp};
  plat::test::Answer("save", a);
  plat::SendMessage(APF_CrossSectionAnalysisWindow(), plat::kWmCommand, kCsaSaveImage, 0);
  std::ifstream in(bmp, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 54u);
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  ASSERT_EQ(u32(18), static_cast<std::uint32_t>(kSize));
  const std::size_t stride = (3 * kSize + 3) / 4 * 4;
  // Bottom-up rows: the label's white fill around (130, 100), the part's
  // black below it.
  const std::size_t fill = u32(10) + 100 * stride + 3 * 130, away = u32(10) + 5 * stride + 3 * 190;
  ASSERT_LT(fill + 2, file.size());
  EXPECT_EQ(file[fill] + file[fill + 1] + file[fill + 2], 3 * 255);
  EXPECT_EQ(file[away] + file[away + 1] + file[away + 2], 0);
}

// The data panel as painted: red "FAIL" over a failing section, nothing
// red away from every section.
TEST_F(CrossSectionAnalysis, ThePanelShowsTheResultInItsColour) {
  Choose({{kApfLine, 0}});
  Place(kApfLine, 0, 3, 100, 20, 0);
  APF_ToggleCrossSectionAnalysis(main);
  plat::Window* w = APF_CrossSectionAnalysisWindow();
  auto red = [w] {
    int width = 0, height = 0, n = 0;
    for (std::uint32_t p : plat::test::Grab(w, &width, &height))
      n += ((p >> 16) & 0xFFu) > 200 && ((p >> 8) & 0xFFu) < 60 && (p & 0xFFu) < 60;
    return n;
  };
  Move(101, 22);
  EXPECT_GT(red(), 10);
  Move(150, 150);
  EXPECT_EQ(red(), 0);
}

TEST_F(CrossSectionAnalysis, TheSettingsRadiusEditClampsAsItIsTyped) {
  plat::test::OnDialog(kCsaSettingsDialog, [](plat::Window* dialog) {
    EXPECT_EQ(Text(dialog, kCsasRadius), "20");
    plat::test::Type(Item(dialog, kCsasRadius), "0");
    EXPECT_EQ(Text(dialog, kCsasRadius), "1");
    plat::test::Type(Item(dialog, kCsasRadius), "");
    EXPECT_EQ(Text(dialog, kCsasRadius), "1");
    plat::test::Type(Item(dialog, kCsasRadius), "55");
    EXPECT_EQ(Text(dialog, kCsasRadius), "40");
    plat::test::UpDown(Item(dialog, kCsasRadiusSpin), false);
    EXPECT_EQ(Text(dialog, kCsasRadius), "39");
    Press(dialog, kCsasFailedOnly);
    Press(dialog, kCsasOk);
  });
  EXPECT_EQ(APF_ShowCrossSectionAnalysisSettings(main), 1);
  EXPECT_EQ(APF_GetCrossSectionAnalysisSettings().snapRadius, 39);
  EXPECT_EQ(APF_GetCrossSectionAnalysisSettings().failedOnly, 1);
}

TEST_F(CrossSectionAnalysis, IsRefusedWhileAProgramRuns) {
  Session_SetRunState(kRunRunning);
  plat::test::Answer("messagebox", 1);
  APF_ToggleCrossSectionAnalysis(main);
  EXPECT_EQ(APF_IsCrossSectionAnalysisOpen(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You cannot carry out this operation while a program is running.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

}  // namespace
}  // namespace app::apftest
