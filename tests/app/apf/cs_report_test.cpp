// The cross-section report: rows under the three filters and the row
// limit, the magnifier's sizes and the inset's place, and the window
// itself: its empty text, the painted rows, the hover marker, the wheel and
// the options dialog.
#include <gtest/gtest.h>

#include "apf/ids.h"
#include "common/desktop_font.h"
#include "cross_section_windows_fixture.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/ids.h"
#include "settingsdialogs/dialogs.h"

namespace app::apftest {
namespace {

TEST(CrossSectionReportMaths, MagnifierSizes) {
  struct Case {
    bool large;
    int W, H, dw, dh;
    float k, z;
    ReportMagnifier expected;
  } cases[] = {
      {true, 640, 480, 640, 480, 1, 2, {320, 240, 160, 120}},
      {false, 640, 480, 640, 480, 1, 2, {160, 120, 80, 60}},
      // Half the image shown: a quarter of the view, not of the image.
      {true, 640, 480, 300, 200, 1, 2, {150, 100, 75, 50}},
      // Reduced display: the view's pixels stand for k image pixels.
      {true, 1280, 960, 400, 300, 2, 4, {400, 300, 100, 75}},
      // A tiny zoom cannot cut out more than the image.
      {false, 100, 80, 100, 80, 1, 0.01f, {25, 20, 100, 80}},
  };
  for (const Case& c : cases) {
    const ReportMagnifier m = APF_ReportMagnifierSize(c.large, c.W, c.H, c.dw, c.dh, c.k, c.z);
    EXPECT_EQ(m.rw, c.expected.rw) << c.W << " " << c.dw;
    EXPECT_EQ(m.rh, c.expected.rh);
    EXPECT_EQ(m.cw, c.expected.cw);
    EXPECT_EQ(m.ch, c.expected.ch);
  }
}

TEST(CrossSectionReportMaths, TheInsetStaysInsideTheVisibleImage) {
  struct Case {
    NXR_POINT_2Df p;
    int xLow, xHigh, yLow, yHigh;
    NXR_POINT_2Di expected;
  } cases[] = {
      {{300, 200}, 0, 640, -1, 480, {250, 150}},  // centred on the point
      {{630, 200}, 0, 640, -1, 480, {539, 150}},  // right edge: pushed left
      {{5, 200}, 0, 640, -1, 480, {0, 150}},      // left edge
      {{300, 470}, 0, 640, -1, 480, {250, 379}},  // top
      {{300, 3}, 0, 640, -1, 480, {250, 0}},      // bottom
      {{700, 300}, 100, 400, 99, 379, {299, 250}},  // scrolled view: its own edges
  };
  for (const Case& c : cases) {
    const NXR_POINT_2Di at = APF_PlaceReportBox(c.p, 100, 100, c.xLow, c.xHigh, c.yLow, c.yHigh);
    EXPECT_EQ(at.x, c.expected.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(at.y, c.expected.y) << c.p.x << "," << c.p.y;
  }
}

class CrossSectionReport : public CrossSectionWindowsTest {
 protected:
  // Every section of the chosen entities as gathering would list them.
  static std::vector<ReportList> Lists(const std::vector<std::pair<int, int>>& entities) {
    std::vector<ReportList> lists;
    for (int type : kReportOrder) {
      ReportList list;
      list.type = type;
      for (auto [t, n] : entities) {
        if (t != type) continue;
        ReportEntityItem item;
        item.entity = n;
        for (std::size_t j = 0; j < Rec(t, n).crossSections.size(); ++j)
          item.sections.push_back({static_cast<int>(j), 0, 0, 0, Rec(t, n).crossSections[j].pass});
        list.entities.push_back(item);
      }
      lists.push_back(list);
    }
    return lists;
  }
  static std::vector<std::array<int, 4>> Plain(const std::vector<ReportRow>& rows) {
    std::vector<std::array<int, 4>> out;
    for (const ReportRow& r : rows) out.push_back({r.kind, r.type, r.entity, r.section});
    return out;
  }
  // LINE 0 passes everywhere, LINE 1 fails at section 2 (and at 3 without
  // an edge), the CIRCLE passes.
  void Part() {
    Choose({{kApfLine, 0}, {kApfLine, 1}, {kApfCircle, 0}});
    for (auto [t, n] : std::vector<std::pair<int, int>>{{kApfLine, 0}, {kApfLine, 1}, {kApfCircle, 0}})
      for (int j = 0; j < Sections(t, n); ++j) Place(t, n, j, 20 + j, t == kApfLine ? 20 + 20 * n : 110, 1, 1);
    Place(kApfLine, 1, 2, 22, 40, 0, 1);
    Place(kApfLine, 1, 3, 23, 40, 0, 0);
  }
  static int Ch() { return App_MeasureDesktopFont().height; }
  static void Hover(plat::Window* w, int y) { plat::SendMessage(w, plat::kWmMouseMove, 0, plat::PackPoint(50, y)); }
  static void Wheel(plat::Window* w, int delta) {
    const plat::WParam wp = plat::MakeWParam(0, static_cast<unsigned>(delta));
    plat::SendMessage(w, plat::kWmMouseWheel, wp, plat::PackPoint(50, 50));
  }
};

TEST_F(CrossSectionReport, RowsFollowTheFilters) {
  Part();
  const auto lists = Lists({{kApfLine, 0}, {kApfLine, 1}, {kApfCircle, 0}});
  CrossSectionReportSettings s;  // failing sections with found edges
  using Rows = std::vector<std::array<int, 4>>;
  EXPECT_EQ(Plain(APF_BuildReportRows(lists, s, Data())),
            (Rows{{kRowHeading, kApfLine, 1, 0}, {kRowTitles, kApfLine, 1, 0}, {kRowSection, kApfLine, 1, 2},
                  {kRowEnd, kApfLine, 1, 0}}));
  s.foundEdgesOnly = 0;
  EXPECT_EQ(APF_BuildReportRows(lists, s, Data()).size(), 5u);
  s.filter = kFilterPassOnly;
  const int passing = Sections(kApfLine, 0) + Sections(kApfLine, 1) - 2 + Sections(kApfCircle, 0);
  EXPECT_EQ(APF_BuildReportRows(lists, s, Data()).size(), static_cast<std::size_t>(passing + 3 * 3));
  s.filter = kFilterPassAndFail;
  EXPECT_EQ(APF_BuildReportRows(lists, s, Data()).size(), static_cast<std::size_t>(passing + 2 + 3 * 3));

  // One row per entity with a largest deviation, whatever the filter.
  Rec(kApfLine, 1).largestDeviationFound = 1;
  Rec(kApfLine, 1).largestDeviationSection = 2;
  Rec(kApfCircle, 0).largestDeviationFound = 1;
  Rec(kApfCircle, 0).largestDeviationSection = 7;
  s.maxDeviationOnly = 1;
  s.filter = kFilterFailOnly;
  EXPECT_EQ(Plain(APF_BuildReportRows(lists, s, Data())),
            (Rows{{kRowHeading, kApfLine, 1, 0}, {kRowTitles, kApfLine, 1, 0}, {kRowSection, kApfLine, 1, 2},
                  {kRowEnd, kApfLine, 1, 0}, {kRowHeading, kApfCircle, 0, 0}, {kRowTitles, kApfCircle, 0, 0},
                  {kRowSection, kApfCircle, 0, 7}, {kRowEnd, kApfCircle, 0, 0}}));
}

TEST_F(CrossSectionReport, TheTableStopsAtItsLimit) {
  Choose({{kApfLine, 0}});
  EntityPassFailRecord& r = Rec(kApfLine, 0);
  ASSERT_EQ(APF_AllocCrossSections(&r, 40000), 0);
  r.crossSectionsValid = 1;
  for (auto& c : r.crossSections) c.pass = 0, c.edgeFound = 1;
  const std::vector<ReportRow> rows = APF_BuildReportRows(Lists({{kApfLine, 0}}), {}, Data());
  ASSERT_EQ(rows.size(), kReportRowLimit);
  EXPECT_EQ(rows.front().kind, kRowHeading);
  EXPECT_EQ(rows.back().kind, kRowSection);
  EXPECT_EQ(rows.back().section, static_cast<int>(kReportRowLimit) - 3);
}

TEST_F(CrossSectionReport, APartPassingEverywhereGivesTheEmptyText) {
  Choose({{kApfLine, 0}});
  APF_ToggleCrossSectionReport();
  ASSERT_EQ(APF_IsCrossSectionReportOpen(), 1);
  EXPECT_TRUE(APF_GetReportRows().empty());
  plat::Window* w = APF_CrossSectionReportWindow();
  int width = 0, height = 0;
  const std::vector<std::uint32_t> shot = plat::test::Grab(w, &width, &height);
  ASSERT_GT(width, 0);
  // Black text in the row band at (cw, ch), grey everywhere below it.
  auto dark = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < std::min(y1, height); ++y)
      for (int x = 0; x < width / 2; ++x) n += (shot[static_cast<std::size_t>(y * width + x)] & 0xFFu) < 64;
    return n;
  };
  EXPECT_GT(dark(Ch(), 3 * Ch()), 20);
  EXPECT_EQ(dark(4 * Ch(), height), 0);
  APF_ToggleCrossSectionReport();
  EXPECT_EQ(APF_IsCrossSectionReportOpen(), 0);
}

TEST_F(CrossSectionReport, PaintsEveryRowOnTheGreyBackground) {
  Part();
  Place(kApfLine, 0, 5, 25, 20, 0, 1);
  APF_ToggleCrossSectionReport();
  const std::vector<ReportRow>& rows = APF_GetReportRows();
  ASSERT_EQ(rows.size(), 8u);
  plat::Window* w = APF_CrossSectionReportWindow();
  plat::UpdateWindow(w);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> shot = plat::test::Grab(w, &width, &height);
  const int ch = Ch();
  ASSERT_GT(height, 10 * ch + 40);
  auto ink = [&](int y0, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < width; ++x) dark += (shot[static_cast<std::size_t>(y * width + x)] & 0xFFu) < 64;
    return dark;
  };
  for (int r = 0; r < 8; ++r)
    if (rows[static_cast<std::size_t>(r)].kind != kRowEnd) { EXPECT_GT(ink(r * ch, (r + 1) * ch), 0) << "row " << r; }
  // Nothing below the last row's text; the background is light grey.
  EXPECT_EQ(ink(8 * ch + 24, height), 0);
  EXPECT_EQ(shot[static_cast<std::size_t>((height - 2) * width + width / 2)] & 0xFFFFFFu, 0xC0C0C0u);
}

TEST_F(CrossSectionReport, HoveringASectionMarksItAndATitleRowClearsIt) {
  Part();
  APF_ToggleCrossSectionReport();
  ASSERT_EQ(APF_GetReportRows().size(), 4u);
  plat::Window* w = APF_CrossSectionReportWindow();
  const int ch = Ch();
  auto shown = [] {
    int st = 0;
    ImageBuffer* display = Display_GetDisplayBuffer();
    std::vector<unsigned char> a(3 * kSize * kSize), b(3 * kSize * kSize);
    EXPECT_EQ(NXR_GetImageWidth(display, &st), kSize);
    NXR_GetImageData(display, a.data(), kSize, kSize);
    NXR_GetImageData(App_CurrentImage(), b.data(), kSize, kSize);
    return a != b;
  };
  Hover(w, 2 * ch + ch / 2);
  EXPECT_TRUE(shown());
  Hover(w, ch + ch / 2);
  EXPECT_FALSE(shown());
  Hover(w, 2 * ch + ch / 2);
  EXPECT_TRUE(shown());
  Hover(w, ch / 2);
  EXPECT_FALSE(shown());
}

TEST_F(CrossSectionReport, OneWheelNotchAwayScrollsUpOneRow) {
  Part();
  CrossSectionReportSettings s = APF_GetCrossSectionReportSettings();
  s.filter = kFilterPassAndFail, s.foundEdgesOnly = 0;
  APF_SetCrossSectionReportSettings(s);
  APF_ToggleCrossSectionReport();
  plat::Window* w = APF_CrossSectionReportWindow();
  plat::SendMessage(w, plat::kWmVScroll, plat::kSbPageDown, 0);
  const int page = plat::GetScrollPos(w, plat::kSbVert);
  ASSERT_GT(page, 5);
  Wheel(w, 120);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kSbVert), page - 1);
  Wheel(w, -240);
  EXPECT_EQ(plat::GetScrollPos(w, plat::kSbVert), page + 1);
}

TEST_F(CrossSectionReport, OptionsRebuildTheRowsOnlyForTheirFilters) {
  Part();
  APF_ToggleCrossSectionReport();
  ASSERT_EQ(APF_GetReportRows().size(), 4u);
  plat::Window* w = APF_CrossSectionReportWindow();
  // The failing section loses its edge: only a rebuild drops it.
  Rec(kApfLine, 1).crossSections[2].edgeFound = 0;
  plat::test::OnDialog(kCsrOptionsDialog, [](plat::Window* d) {
    Press(d, kCsroSmall);
    Press(d, kCsroOk);
  });
  plat::SendMessage(w, plat::kWmCommand, kCsrOptions, 0);
  EXPECT_EQ(APF_GetReportRows().size(), 4u);
  EXPECT_EQ(APF_GetCrossSectionReportSettings().large, 0);

  plat::test::OnDialog(kCsrOptionsDialog, [](plat::Window* d) {
    EXPECT_TRUE(Enabled(d, kCsroFailOnly));
    Press(d, kCsroMaxDeviation);
    EXPECT_FALSE(Enabled(d, kCsroPassAndFail));
    EXPECT_FALSE(Enabled(d, kCsroFailOnly));
    EXPECT_FALSE(Enabled(d, kCsroPassOnly));
    Press(d, kCsroMagnify);
    EXPECT_FALSE(Enabled(d, kCsroLarge));
    Press(d, kCsroOk);
  });
  plat::SendMessage(w, plat::kWmCommand, kCsrOptions, 0);
  // No record has a largest deviation: nothing is left.
  EXPECT_TRUE(APF_GetReportRows().empty());
}

// A new zoom factor in General Preferences reaches the report's magnifier
// through the listener the report registered.
TEST_F(CrossSectionReport, TheMagnifierFollowsTheZoomOfGeneralPreferences) {
  const DrawingDefaults saved = GeneralPreferences_Get();
  Part();
  APF_ToggleCrossSectionReport();
  const ReportMagnifier before = APF_GetReportMagnifier();
  ASSERT_GT(before.cw, 0);
  plat::test::OnDialog(kGeneralPreferencesDialog, [](plat::Window* d) {
    plat::test::Type(Item(d, kPrefsZoom), plat::FormatC("%4.2f", 2 * GeneralPreferences_Get().zoom));
    Press(d, plat::kIdOk);
  });
  GeneralPreferences_ShowDialog(nullptr, main);
  EXPECT_FLOAT_EQ(GeneralPreferences_Get().zoom, 2 * saved.zoom);
  const ReportMagnifier after = APF_GetReportMagnifier();
  EXPECT_EQ(after.rw, before.rw);
  EXPECT_EQ(after.cw, before.rw / (2 * static_cast<int>(saved.zoom)));
  GeneralPreferences_Set(saved);
}

}  // namespace
}  // namespace app::apftest
