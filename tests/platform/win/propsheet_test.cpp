// Property sheets: which page sees which notification in which order,
// refusals by kill-active, query-cancel and apply, the sheet's buttons
// (hidden, added, Apply enabled by a changed page), the result, and tabs
// wider than the pages wrapping into rows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/layout_check.h"
#include "platform/tab_rows.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

enum : int { kPageEdit = 100, kAddedOk = 13760 };

struct Event {
  int page;
  int code;  // notification code, or kWmInitDialog / kWmDestroy / kWmCommand id as positive values
  LParam lParam;
  bool operator==(const Event&) const = default;
};
void PrintTo(const Event& e, std::ostream* os) { *os << "{page " << e.page << ", " << e.code << ", " << e.lParam << "}"; }
std::vector<Event> gEvents;
bool gRefuseLeave[3];
bool gRefuseCancel;
int gApplyAnswer[3];
bool gAddButtons;

int PageIndex(Window* page) { return static_cast<int>(GetWindowLongPtr(page, kDwlUser)); }

std::intptr_t PageProc(Window* page, unsigned m, WParam wp, LParam lp) {
  switch (m) {
    case kWmInitDialog: {
      int index = static_cast<int>(reinterpret_cast<const PropSheetPage*>(lp)->param);
      SetWindowLongPtr(page, kDwlUser, index);
      gEvents.push_back({index, static_cast<int>(kWmInitDialog), 0});
      if (gAddButtons) {
        // The program's own sheet buttons replace the standard ones.
        Window* sheet = GetParent(page);
        for (int id : {kIdOk, kIdCancel, kIdHelp}) ShowWindow(GetDlgItem(sheet, id), kSwHide);
        CreateWindowEx(0, kButtonClass, "OK", kWsChild | kWsVisible, 10, 10, 70, 23, sheet, kAddedOk, nullptr, nullptr);
      }
      return 1;
    }
    case kWmNotify: {
      auto* nm = reinterpret_cast<NmPropSheet*>(lp);
      int index = PageIndex(page);
      gEvents.push_back({index, nm->hdr.code, nm->lParam});
      LParam result = 0;
      if (nm->hdr.code == kPsnKillActive) result = gRefuseLeave[index] ? 1 : 0;
      if (nm->hdr.code == kPsnQueryCancel) result = gRefuseCancel ? 1 : 0;
      if (nm->hdr.code == kPsnApply) result = gApplyAnswer[index];
      SetWindowLongPtr(page, kDwlMsgResult, result);
      return 1;
    }
    case kWmCommand:
      if (LoWord(wp) == kPageEdit) {
        if (HiWord(wp) == kEnChange) SendMessage(GetParent(page), kPsmChanged, reinterpret_cast<WParam>(page), 0);
        return 1;
      }
      gEvents.push_back({PageIndex(page), static_cast<int>(LoWord(wp)), 0});
      if (LoWord(wp) == kAddedOk) EndDialog(GetParent(page), 5);
      return 1;
    case kWmDestroy:
      gEvents.push_back({PageIndex(page), static_cast<int>(kWmDestroy), 0});
      return 0;
  }
  return 0;
}

class PropSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    const char* names[] = {"SheetPageA", "SheetPageB", "SheetPageC"};
    const char* captions[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      DialogTemplate t;
      t.caption = captions[i];
      t.cx = 200 + 20 * i;  // pages of different sizes: the sheet takes the largest
      t.cy = 120;
      t.items = {{kEditClass, kPageEdit, "", 10, 10, 80, 12, kWsTabStop | kWsBorder}};
      RegisterDialogTemplate(names[i], t);
    }
  }
  void SetUp() override {
    gEvents.clear();
    for (int i = 0; i < 3; ++i) gRefuseLeave[i] = false, gApplyAnswer[i] = kPsnRetNoError;
    gRefuseCancel = false;
    gAddButtons = false;
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { test::DisableResponder(); }

  static PropSheetHeader Header(unsigned pageFlags = 0) {
    PropSheetHeader h;
    h.caption = "Settings";
    const char* names[] = {"SheetPageA", "SheetPageB", "SheetPageC"};
    for (int i = 0; i < 3; ++i) {
      PropSheetPage p;
      p.templateName = names[i];
      p.proc = &PageProc;
      p.flags = pageFlags;
      p.param = i;
      h.pages.push_back(p);
    }
    return h;
  }
  static Window* Page(Window* sheet) { return reinterpret_cast<Window*>(SendMessage(sheet, kPsmGetCurrentPageHwnd, 0, 0)); }
  static std::vector<Event> Take() {
    auto e = gEvents;
    gEvents.clear();
    return e;
  }
  static constexpr int kInit = static_cast<int>(kWmInitDialog);
  static constexpr int kDestroy = static_cast<int>(kWmDestroy);
};

TEST_F(PropSheetTest, OpensOnTheStartPageRefusesToLeaveAndAppliesToEveryShownPage) {
  PropSheetHeader h = Header();
  h.startPage = 1;
  test::OnDialog("Settings", [](Window* sheet) {
    Window* tab = test::Control(sheet, kIdSheetTab);
    EXPECT_EQ(test::Selection(tab), 1);
    EXPECT_EQ(SendMessage(tab, kTcmGetItemCount, 0, 0), 3);
    EXPECT_EQ(Take(), (std::vector<Event>{{1, kInit, 0}, {1, kPsnSetActive, 0}}));
    EXPECT_EQ(GetParent(Page(sheet)), sheet);
    EXPECT_TRUE(test::IsVisible(Page(sheet)));

    gRefuseLeave[1] = true;
    test::Select(tab, 0);
    EXPECT_EQ(test::Selection(tab), 1);
    EXPECT_EQ(PageIndex(Page(sheet)), 1);
    EXPECT_EQ(Take(), (std::vector<Event>{{1, kPsnKillActive, 0}}));
    EXPECT_EQ(SendMessage(sheet, kPsmSetCurSel, 2, 0), 0);  // the program is refused as the user is
    Take();

    gRefuseLeave[1] = false;
    Window* beta = Page(sheet);
    test::Select(tab, 0);
    EXPECT_EQ(test::Selection(tab), 0);
    EXPECT_FALSE(test::IsVisible(beta));
    EXPECT_EQ(Take(), (std::vector<Event>{{1, kPsnKillActive, 0}, {0, kInit, 0}, {0, kPsnSetActive, 0}}));
    // Back to a page that exists: set-active again, no second creation.
    EXPECT_EQ(SendMessage(sheet, kPsmSetCurSel, 1, 0), 1);
    EXPECT_EQ(Take(), (std::vector<Event>{{0, kPsnKillActive, 0}, {1, kPsnSetActive, 0}}));
    test::Click(test::Control(sheet, kIdOk));
  });
  EXPECT_EQ(PropertySheet(h), 1);
  // OK: the shown page lets go, the two created pages apply (lParam 1 for
  // OK), the third was never shown and hears nothing; then both go.
  EXPECT_EQ(Take(), (std::vector<Event>{{1, kPsnKillActive, 0}, {0, kPsnApply, 1}, {1, kPsnApply, 1},
                                        {1, kDestroy, 0}, {0, kDestroy, 0}}));
}

TEST_F(PropSheetTest, QueryCancelCanRefuseAndCancelResetsEveryCreatedPage) {
  test::OnDialog("Settings", [](Window* sheet) {
    SendMessage(sheet, kPsmSetCurSel, 2, 0);
    Take();
    gRefuseCancel = true;
    test::Key(test::Control(Page(sheet), kPageEdit), kVkEscape);  // Escape in a page cancels the sheet
    test::Pump();
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(Take(), (std::vector<Event>{{2, kPsnQueryCancel, 0}}));
    gRefuseCancel = false;
    test::Click(test::Control(sheet, kIdCancel));
  });
  EXPECT_EQ(PropertySheet(Header()), 0);
  auto e = Take();
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(std::vector<Event>(e.begin(), e.begin() + 3),
            (std::vector<Event>{{2, kPsnQueryCancel, 0}, {0, kPsnReset, 0}, {2, kPsnReset, 0}}));
}

TEST_F(PropSheetTest, ChangedPageEnablesApplyAndARefusedApplyKeepsTheSheetOpen) {
  test::OnDialog("Settings", [](Window* sheet) {
    Window* apply = test::Control(sheet, kIdApplyNow);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(test::IsEnabled(apply));
    test::Type(test::Control(Page(sheet), kPageEdit), "5");
    EXPECT_TRUE(test::IsEnabled(apply));
    Take();
    test::Click(apply);
    EXPECT_EQ(Take(), (std::vector<Event>{{0, kPsnKillActive, 0}, {0, kPsnApply, 0}}));
    EXPECT_FALSE(test::IsEnabled(apply));

    // A page that refuses its values (invalid) is shown and the sheet stays.
    SendMessage(sheet, kPsmSetCurSel, 1, 0);
    gApplyAnswer[0] = kPsnRetInvalid;
    Take();
    test::Click(test::Control(sheet, kIdOk));
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(PageIndex(Page(sheet)), 0);
    EXPECT_EQ(Take(), (std::vector<Event>{{1, kPsnKillActive, 0}, {0, kPsnApply, 1}, {0, kPsnSetActive, 0}}));
    test::Click(test::Control(sheet, kIdCancel));
  });
  // Cancelled at the end, but Apply had applied once.
  EXPECT_EQ(PropertySheet(Header()), 1);
}

TEST_F(PropSheetTest, TitleHiddenAndAddedButtonsHelpAndCommandsForThePage) {
  PropSheetHeader h = Header(kPspHasHelp);
  h.flags = kPshPropTitle | kPshNoApplyNow;
  gAddButtons = true;
  test::OnDialog("Properties for Settings", [](Window* sheet) {
    EXPECT_EQ(test::Control(sheet, kIdApplyNow), nullptr);
    for (int id : {kIdOk, kIdCancel, kIdHelp}) {
      ASSERT_NE(test::Control(sheet, id), nullptr) << id;
      EXPECT_FALSE(test::IsVisible(test::Control(sheet, id))) << id;
    }
    SendMessage(sheet, kPsmSetTitle, 0, reinterpret_cast<LParam>("Renamed"));
    EXPECT_EQ(test::Text(sheet), "Renamed");
    Take();
    SendMessage(sheet, kPsmPressButton, kPsbtnHelp, 0);
    test::Pump();
    EXPECT_EQ(Take(), (std::vector<Event>{{0, kPsnHelp, 0}}));
    test::Click(test::Control(sheet, kAddedOk));  // reaches the page, which ends the sheet
  });
  EXPECT_EQ(PropertySheet(h), 5);
  EXPECT_EQ(gEvents.front(), (Event{0, kAddedOk, 0}));
}

// Pages whose titles need more than the pages' width: the sheet keeps the
// largest page's width and its tabs wrap into rows; the pages and the
// buttons sit below the last row, and a tab of the lower row shows its page
// there. Short titles keep the one row of the template.
TEST_F(PropSheetTest, TabsWiderThanThePagesWrapIntoRowsAboveThePages) {
  PropSheetHeader h = Header(kPspUseTitle);
  const char* titles[] = {"A first page with a long title", "The second page's long title too",
                          "And a third long page title"};
  for (int i = 0; i < 3; ++i) h.pages[static_cast<size_t>(i)].title = titles[i];
  test::OnDialog("Settings", [](Window* sheet) {
    Point origin{0, 0};
    ClientToScreen(sheet, &origin);
    auto placed = [&](Window* w) {
      Rect r{};
      GetWindowRect(w, &r);
      return Rect{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    };
    Rect client{}, widest{0, 0, 240, 120}, margin{0, 0, 4, 4};
    GetClientRect(sheet, &client);
    MapDialogRect(sheet, &widest);
    MapDialogRect(sheet, &margin);
    EXPECT_NEAR(client.right, widest.right + 2 * margin.right, 1);
    Window* tab = GetDlgItem(sheet, kIdSheetTab);
    const Rect strip = placed(tab);
    EXPECT_GE(SendMessage(tab, kTcmGetRowCount, 0, 0), 2);
    Rect last{};
    ASSERT_EQ(SendMessage(tab, kTcmGetItemRect, 2, reinterpret_cast<LParam>(&last)), 1);
    EXPECT_GT(last.top, 0);
    EXPECT_LE(strip.top + last.bottom, strip.bottom);
    const Rect page = placed(Page(sheet));
    EXPECT_EQ(page.right - page.left, widest.right);
    EXPECT_GE(page.top, strip.bottom);
    EXPECT_GE(placed(GetDlgItem(sheet, kIdOk)).top, page.bottom);
    EXPECT_LE(placed(GetDlgItem(sheet, kIdApplyNow)).bottom, client.bottom);
    for (const test::LayoutFault& f : test::LayoutFaults(sheet)) ADD_FAILURE() << f.what;

    // The third tab, in the lower row, takes a click and shows its page
    // below the rows.
    test::Mouse(tab, kWmLButtonDown, (last.left + last.right) / 2, (last.top + last.bottom) / 2);
    test::Mouse(tab, kWmLButtonUp, (last.left + last.right) / 2, (last.top + last.bottom) / 2);
    EXPECT_EQ(test::Selection(tab), 2);
    EXPECT_EQ(PageIndex(Page(sheet)), 2);
    EXPECT_EQ(placed(Page(sheet)).top, page.top);
    test::Click(test::Control(sheet, kIdCancel));
  });
  EXPECT_EQ(PropertySheet(h), 0);

  test::OnDialog("Settings", [](Window* sheet) {
    Window* tab = GetDlgItem(sheet, kIdSheetTab);
    Rect strip{}, template_{0, 0, 0, 14};
    GetWindowRect(tab, &strip);
    MapDialogRect(sheet, &template_);
    EXPECT_EQ(SendMessage(tab, kTcmGetRowCount, 0, 0), 1);
    EXPECT_EQ(strip.bottom - strip.top, template_.bottom);
    test::Click(test::Control(sheet, kIdCancel));
  });
  EXPECT_EQ(PropertySheet(Header()), 0);
}

TEST_F(PropSheetTest, SheetsThatCannotBeBuiltReturnMinusOne) {
  PropSheetHeader none;
  EXPECT_EQ(PropertySheet(none), -1);
  PropSheetHeader unknown = Header();
  unknown.pages[2].templateName = "NoSuchTemplate";
  EXPECT_EQ(PropertySheet(unknown), -1);
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
}  // namespace plat
