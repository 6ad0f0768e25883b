// Multi-line tab controls: where the row layout puts tabs, and a strip too
// narrow for its tabs in a dialog: the tabs in rows, a click on a tab of a
// lower row choosing it, the page's room below the last row; a single-line
// strip with the same tabs keeps one row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/layout_check.h"
#include "platform/tab_rows.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

TEST(TabRowLayout, FillsEachRowFromTheLeftAndBeginsTheNextWithATabThatDoesNotFit) {
  struct Case {
    const char* what;
    std::vector<int> widths;
    int strip;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {"all fit one row", {50, 60, 70}, 200, {{0, 0, 50, 20}, {50, 0, 110, 20}, {110, 0, 180, 20}}},
      {"a row filled exactly", {100, 100, 30}, 200, {{0, 0, 100, 20}, {100, 0, 200, 20}, {0, 20, 30, 40}}},
      {"three rows", {120, 120, 120}, 200, {{0, 0, 120, 20}, {0, 20, 120, 40}, {0, 40, 120, 60}}},
      {"a short tab after a long one in the row below",
       {150, 80, 40},
       200,
       {{0, 0, 150, 20}, {0, 20, 80, 40}, {80, 20, 120, 40}}},
      {"a tab wider than the strip alone in its row, cut",
       {50, 300, 40},
       200,
       {{0, 0, 50, 20}, {0, 20, 200, 40}, {0, 40, 40, 60}}},
      {"no tabs", {}, 200, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> got = TabRowLayout(c.widths, c.strip, 20);
    ASSERT_EQ(got.size(), c.rects.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      const Rect& g = got[i];
      const Rect& e = c.rects[i];
      EXPECT_TRUE(g.left == e.left && g.top == e.top && g.right == e.right && g.bottom == e.bottom)
          << c.what << ", tab " << i << ": " << g.left << "," << g.top << "-" << g.right << "," << g.bottom;
    }
  }
}

enum : int { kMulti = 300, kSingle = 301 };
std::vector<int> gCodes;

std::intptr_t Proc(Window* dlg, unsigned m, WParam, LParam lp) {
  if (m == kWmInitDialog) {
    const char* captions[] = {"General", "Calipers", "Marker-to-marker", "Trace width", "Circle", "Threads"};
    for (int id : {kMulti, kSingle})
      for (int i = 0; i < 6; ++i) SendDlgItemMessage(dlg, id, kTcmInsertItem, static_cast<WParam>(i), reinterpret_cast<LParam>(captions[i]));
    return 1;
  }
  if (m == kWmNotify) {
    auto* hdr = reinterpret_cast<NotifyHeader*>(lp);
    if (static_cast<int>(hdr->idFrom) == kMulti) gCodes.push_back(hdr->code);
    SetWindowLongPtr(dlg, kDwlMsgResult, 0);
    return 1;
  }
  return 0;
}

class TabRowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    DialogTemplate t;
    t.caption = "Rows";
    t.cx = 160;
    t.cy = 150;
    t.items = {
        {kTabControlClass, kMulti, "", 5, 5, 150, 60, kTcsMultiline},
        {kTabControlClass, kSingle, "", 5, 80, 150, 60, 0},
    };
    RegisterDialogTemplate("TabRowsDialog", t);
  }
  void SetUp() override {
    gCodes.clear();
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { test::DisableResponder(); }
};

Rect ItemRect(Window* tabs, int index) {
  Rect r{};
  EXPECT_EQ(SendMessage(tabs, kTcmGetItemRect, static_cast<WParam>(index), reinterpret_cast<LParam>(&r)), 1);
  return r;
}

TEST_F(TabRowsTest, TabsThatDoNotFitWrapIntoRowsAndATabOfALowerRowTakesAClick) {
  test::OnDialog("TabRowsDialog", [](Window* dlg) {
    Window* multi = test::Control(dlg, kMulti);
    Window* single = test::Control(dlg, kSingle);
    Rect strip{};
    GetClientRect(multi, &strip);

    // Rows, each tab whole and inside the strip, the last tab below the first.
    const int rows = static_cast<int>(SendMessage(multi, kTcmGetRowCount, 0, 0));
    EXPECT_GE(rows, 2);
    EXPECT_EQ(SendMessage(single, kTcmGetRowCount, 0, 0), 1);
    int lowest = 0;
    for (int i = 0; i < 6; ++i) {
      const Rect r = ItemRect(multi, i);
      EXPECT_GE(r.left, 0) << i;
      EXPECT_LE(r.right, strip.right) << i;
      lowest = std::max(lowest, r.bottom);
    }
    const Rect first = ItemRect(multi, 0), last = ItemRect(multi, 5);
    EXPECT_GE(last.top, first.bottom);
    EXPECT_EQ(SendMessage(multi, kTcmGetItemRect, 6, reinterpret_cast<LParam>(&strip)), 0);
    for (const test::LayoutFault& f : test::LayoutFaults(dlg))
      if (f.id == kMulti) ADD_FAILURE() << f.what;

    // The page's room begins below the last row.
    Rect page = strip;
    SendMessage(multi, kTcmAdjustRect, 0, reinterpret_cast<LParam>(&page));
    EXPECT_EQ(page.top, lowest);
    Rect oneRow = strip;
    SendMessage(single, kTcmAdjustRect, 0, reinterpret_cast<LParam>(&oneRow));
    EXPECT_LT(oneRow.top, lowest);

    // The lower row is drawn: the last tab's label leaves ink in its box.
    Rect placed{};
    GetWindowRect(multi, &placed);
    Point at{placed.left, placed.top};
    ScreenToClient(dlg, &at);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shot = test::Grab(dlg, &width, &height);
    int dark = 0;
    for (int y = at.y + last.top; y < at.y + last.bottom && y < height; ++y)
      for (int x = at.x + last.left; x < at.x + last.right && x < width; ++x) {
        const std::uint32_t c = shot[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 96;
      }
    EXPECT_GT(dark, 10) << "no label drawn in the lower row";

    // A click in the middle of the last tab chooses it, asking the parent.
    test::Mouse(multi, kWmLButtonDown, (last.left + last.right) / 2, (last.top + last.bottom) / 2);
    test::Mouse(multi, kWmLButtonUp, (last.left + last.right) / 2, (last.top + last.bottom) / 2);
    EXPECT_EQ(test::Selection(multi), 5);
    EXPECT_EQ(gCodes, (std::vector<int>{kTcnSelChanging, kTcnSelChange}));
    // The rows keep their places whichever tab is chosen.
    const Rect after = ItemRect(multi, 5);
    EXPECT_TRUE(after.left == last.left && after.top == last.top);
    EndDialog(dlg, 1);
  });
  EXPECT_EQ(DialogBoxParam(nullptr, "TabRowsDialog", nullptr, &Proc, 0), 1);
}

}  // namespace
}  // namespace plat
