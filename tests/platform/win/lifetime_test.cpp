// Window lifetime: dialogs opened and closed many times leave nothing
// behind (windows, widgets), and handles of destroyed windows stay invalid
// and are never given to a later window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

// Each cycle gives out seven handles: 2000 cycles fill and give back about
// a hundred blocks of the window store, which is what reuse would need to
// show, while a sanitized cycle costs several milliseconds.
constexpr int kCycles = 2000;
constexpr int kItemIds[] = {101, 102, 103, 104, kIdOk, kIdCancel};

std::set<Window*> gSeen;  // every dialog and control handle given out
Window* gLast = nullptr;
bool gModal = false;

std::intptr_t Proc(Window* dlg, unsigned m, WParam wp, LParam) {
  if (m == kWmInitDialog) {
    gLast = dlg;
    gSeen.insert(dlg);
    for (int id : kItemIds) gSeen.insert(GetDlgItem(dlg, id));
    // Closing through the queue makes the modal loop run at least once.
    if (gModal) PostMessage(dlg, kWmCommand, MakeWParam(kIdOk, kBnClicked), 0);
    return 1;
  }
  if (m == kWmCommand && LoWord(wp) == kIdOk && gModal) {
    EndDialog(dlg, kIdOk);
    return 1;
  }
  return 0;
}

class LifetimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    DialogTemplate t;
    t.caption = "Cycle";
    t.cx = 160;
    t.cy = 90;
    t.items = {GroupBox(-1, "Values", 4, 4, 150, 50),  LeftText(-1, "Count:", 10, 16, 40, 10),
               EditBox(101, "0", 50, 14, 40, 12),       UpDown(102, 90, 14, 10, 12),
               CheckBox(103, "Auto", 10, 32, 60, 10),   ComboBox(104, 80, 32, 60, 60),
               DefaultButton(kIdOk, "OK", 40, 70, 50, 14), PushButton(kIdCancel, "Cancel", 100, 70, 50, 14)};
    RegisterDialogTemplate("Cycle", t);
  }
  void SetUp() override {
    test::EnableResponder(5000, [](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override { test::DisableResponder(); }
};

TEST_F(LifetimeTest, OpeningAndClosingDialogsKeepsWindowAndWidgetCountsFlat) {
  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    gModal = modal;
    gSeen.clear();
    std::size_t windows0 = 0, widgets0 = 0;
    Window* first = nullptr;
    for (int i = 0; i < kCycles; ++i) {
      gLast = nullptr;
      if (modal) {
        ASSERT_EQ(DialogBoxParam(nullptr, "Cycle", nullptr, Proc, 0), kIdOk) << "cycle " << i;
      } else {
        Window* dlg = CreateDialogParam(nullptr, "Cycle", nullptr, Proc, 0);
        ASSERT_NE(dlg, nullptr) << "cycle " << i;
        DestroyWindow(dlg);
      }
      ASSERT_NE(gLast, nullptr);
      if (!first) first = gLast;
      if (i % 50 == 0) test::Pump();  // lets deferred widget deletions run
      if (i == 100) {
        windows0 = LiveWindowCount();
        widgets0 = test::WidgetCount();
      }
    }
    test::Pump();
    EXPECT_EQ(LiveWindowCount(), windows0);
    EXPECT_LE(test::WidgetCount(), widgets0);
    // Every handle was new, and the first one still names nothing.
    EXPECT_EQ(gSeen.size(), static_cast<std::size_t>(kCycles) * (1 + std::size(kItemIds)));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetWindowText(first), "");
    EXPECT_EQ(SendMessage(first, kWmGetTextLength, 0, 0), 0);
    EXPECT_FALSE(PostMessage(first, kWmCommand, kIdOk, 0));
    EXPECT_EQ(GetDlgItem(first, kIdOk), nullptr);
  }
}

}  // namespace
}  // namespace plat
