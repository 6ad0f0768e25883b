// Menus shared between trees, pop-up choices, accelerators through the
// message loop, menu-bar clicks as non-client messages, and message boxes
// answered by the scripted responder from a worker thread or withdrawn by
// another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "support/live_heap.h"

namespace plat {
namespace {

std::vector<std::pair<unsigned, WParam>> gMsgs;
bool gPassNcClicks = true;
// Posted to the window: another thread withdraws the box gWithdrawal asks.
constexpr unsigned kWithdrawBox = kWmUser + 9;
MessageBoxWithdrawal* gWithdrawal = nullptr;

LResult Proc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWithdrawBox) std::thread([] { gWithdrawal->Withdraw(); }).join();
  if (m == kWmCommand || m == kWmNcLButtonDown || m == kWmMenuSelect) gMsgs.emplace_back(m, wp);
  if (m == kWmNcLButtonDown && !gPassNcClicks) return 0;  // a hook consumes it
  return DefWindowProc(w, m, wp, lp);
}

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    RegisterMenuTemplate("TestMainMenu", {
        {"&File", {{"&Open...", 210}, {}, {"E&xit", 200}}},
        {"&View", {{"&Live Video", 14708}, {"&Status", 399}}},
    });
    RegisterMenuTemplate("TestBarWithItems", {
        {"&File", {{"&Open...", 210}, {"&Recent", {{"a.prg", 211}, {"b.prg", 212}}}}},
        {"&Settings", 213},
        {"&Help", 214},
    });
    RegisterAcceleratorTable("TestAccels", {{0, 12, 14708}, {kFVirtKey, kVkF2, 14708},
                                            {kFVirtKey | kFAlt, kVkBack, 350},
                                            {kFVirtKey | kFControl, 'X', 351}});
    WindowClass cls;
    cls.name = "MenuTestClass";
    cls.proc = &Proc;
    cls.menuName = "TestMainMenu";
    RegisterClass(cls);
  }
  void SetUp() override {
    gMsgs.clear();
    gPassNcClicks = true;
    test::EnableResponder(2000, [](const std::string& m) { ADD_FAILURE() << m; });
    w = CreateWindowEx(0, "MenuTestClass", "Menus", kWsOverlappedWindow | kWsVisible, 0, 0, 400, 300,
                       nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    DestroyWindow(w);
    test::DisableResponder();
  }
  std::vector<unsigned> Commands() {
    std::vector<unsigned> out;
    for (auto& m : gMsgs)
      if (m.first == kWmCommand) out.push_back(static_cast<unsigned>(m.second));
    return out;
  }
  Window* w = nullptr;
};

TEST_F(MenuTest, SharedPopupShowsChecksInBothTreesAndTextChangesByPosition) {
  Menu* main = GetMenu(w);
  Menu* floating = CreatePopupMenu();
  Menu* view = GetSubMenu(main, 1);
  ASSERT_NE(view, nullptr);
  AppendMenu(floating, kMfPopup, reinterpret_cast<std::uintptr_t>(view), "View");
  CheckMenuItem(main, 399, kMfChecked);
  EXPECT_TRUE(GetMenuState(floating, 399, 0) & kMfChecked);
  EnableMenuItem(floating, 14708, kMfGrayed);
  EXPECT_TRUE(GetMenuState(main, 14708, 0) & kMfGrayed);
  EXPECT_TRUE(ModifyMenu(GetSubMenu(main, 0), 0, kMfByPosition, 211, "&Open image..."));
  EXPECT_EQ(GetMenuString(main, 211, 0), "&Open image...");
  EXPECT_EQ(GetMenuItemId(GetSubMenu(main, 0), 1), 0u);  // separator
  EXPECT_TRUE(InsertMenu(GetSubMenu(main, 0), 1, kMfByPosition, 215, "Save"));
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(main, 0)), 4);
  EXPECT_TRUE(RemoveMenu(floating, 0, kMfByPosition));
  EXPECT_TRUE(IsMenu(view));  // removing keeps the pop-up the main menu still holds
  DestroyMenu(floating);
  test::ChooseMenu(w, {0, 3});  // Exit, after the inserted item and the separator
  test::Pump();
  EXPECT_EQ(Commands(), (std::vector<unsigned>{200}));
}

// A program greys and enables its menu items and redraws the bar on every
// run: the bar built again each time keeps nothing of the last one (its
// pop-up menus, its own items), however often it is redrawn.
TEST_F(MenuTest, RedrawingTheBarKeepsNothingOfTheBarBefore) {
  Menu* menu = LoadMenu(nullptr, "TestBarWithItems");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(SetMenu(w, menu));
  std::size_t widgets = 0, heap = 0;
  for (int i = 0; i < 600; ++i) {
    EnableMenuItem(menu, 213, i % 2 ? kMfGrayed : kMfEnabled);
    DrawMenuBar(w);
    if (i % 50 == 0) test::Pump();  // lets the replaced menus go
    if (i == 100) {
      widgets = test::WidgetCount();
      heap = qntest::LiveHeapBytes();
    }
  }
  test::Pump();
  EXPECT_LE(test::WidgetCount(), widgets);
  const std::size_t now = qntest::LiveHeapBytes();
  EXPECT_LT(now > heap ? now - heap : 0, 500u * 64u) << "bytes kept by 500 redraws";
}

TEST_F(MenuTest, PopupMenuChoiceArrivesAsCommand) {
  test::Answer("popupmenu", 399);
  EXPECT_EQ(TrackPopupMenu(GetSubMenu(GetMenu(w), 1), kTpmLeftAlign, 10, 10, 0, w, nullptr), 1);
  test::Pump();
  EXPECT_EQ(Commands(), (std::vector<unsigned>{399}));
  ASSERT_EQ(test::Requests().size(), 1u);
  EXPECT_EQ(test::Requests()[0].kind, "popupmenu");
}

TEST_F(MenuTest, AcceleratorsTranslateInTheMessageLoop) {
  AccelTable* accel = LoadAccelerators(nullptr, "TestAccels");
  ASSERT_NE(accel, nullptr);
  auto loop = [&] {
    Msg m;
    while (PeekMessage(&m, nullptr, 0, 0, kPmRemove)) {
      if (TranslateAccelerator(w, accel, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  };
  test::Key(w, 'L', 2);  // Ctrl+L: character 12
  loop();
  loop();
  test::Key(w, kVkF2);
  loop();
  test::Key(w, kVkBack, 4);  // Alt+Backspace
  loop();
  test::Key(w, 'L');  // plain L is no accelerator
  loop();
  const unsigned fromAccel = 1u << 16;
  EXPECT_EQ(Commands(), (std::vector<unsigned>{14708 | fromAccel, 14708 | fromAccel, 350 | fromAccel}));
  DestroyAcceleratorTable(accel);
}

// A key is translated with the modifiers held when it was pressed, not
// with those held when the loop takes it: a busy program takes a Ctrl+X
// only after the keys typed next, without Ctrl, have arrived too.
TEST_F(MenuTest, AKeyTakenLateKeepsTheModifiersItWasPressedWith) {
  AccelTable* accel = LoadAccelerators(nullptr, "TestAccels");
  ASSERT_NE(accel, nullptr);
  test::Key(w, 'X', 2);
  test::Key(w, 'A');
  Msg m;
  while (PeekMessage(&m, nullptr, 0, 0, kPmRemove)) {
    if (TranslateAccelerator(w, accel, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(Commands(), (std::vector<unsigned>{351 | (1u << 16)}));
  EXPECT_GE(GetKeyState(kVkControl), 0) << "let go with the last key taken";
  DestroyAcceleratorTable(accel);
}

TEST_F(MenuTest, MenuBarClickArrivesAsNonClientClick) {
  gPassNcClicks = false;
  test::ClickMenuBar(w, 1);
  ASSERT_FALSE(gMsgs.empty());
  EXPECT_EQ(gMsgs[0].first, kWmNcLButtonDown);
  EXPECT_EQ(gMsgs[0].second, static_cast<WParam>(kHtMenu));
}

TEST_F(MenuTest, MessageBoxFromWorkerIsAnsweredAndRecorded) {
  test::Answer("messagebox", kIdNo);
  std::atomic<int> result{0};
  std::thread worker([&] { result = MessageBox(w, "Are you sure that you want to exit?", "Confirm", kMbYesNo | kMbIconQuestion); });
  worker.join();
  EXPECT_EQ(result.load(), kIdNo);
  auto reqs = test::Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].caption, "Confirm");
  EXPECT_EQ(reqs[0].text, "Are you sure that you want to exit?");
  EXPECT_EQ(reqs[0].flags, 36u);
}

TEST_F(MenuTest, UnansweredMessageBoxFailsAtTheDeadline) {
  std::vector<std::string> failures;
  test::EnableResponder(200, [&](const std::string& m) { failures.push_back(m); });
  struct Case { unsigned flags; int expected; };
  for (Case c : {Case{kMbOk, kIdOk}, Case{kMbYesNo, kIdNo}, Case{kMbYesNoCancel, kIdCancel}})
    EXPECT_EQ(MessageBox(nullptr, "text", "ERROR!", c.flags), c.expected);
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_NE(failures[0].find("ERROR!"), std::string::npos);
}

TEST_F(MenuTest, AWithdrawnBoxAnswersWhatEscapeWouldAndKeepsTheAnswersQueued) {
  MessageBoxWithdrawal withdrawal;
  std::atomic<int> result{0};
  std::thread asker([&] { result = MessageBox(w, "Pause?", "Confirm", kMbYesNo, withdrawal); });
  ASSERT_TRUE(test::WaitFor([] { return test::Requests().size() == 1; }, 10000, "the question"));
  withdrawal.Withdraw();
  asker.join();
  EXPECT_EQ(result.load(), kIdNo);
  // Asked again once withdrawn, it never shows; the answer queued meanwhile
  // is the next box's.
  test::Answer("messagebox", kIdYes);
  EXPECT_EQ(MessageBox(w, "Pause?", "Confirm", kMbYesNoCancel, withdrawal), kIdCancel);
  EXPECT_EQ(test::Requests().size(), 1u);
  EXPECT_EQ(MessageBox(w, "Pause?", "Confirm", kMbYesNo), kIdYes);
}

TEST_F(MenuTest, AShownBoxClosesWhenAnotherThreadWithdrawsIt) {
  // The driver's own close comes only if the withdrawal never arrives.
  test::ShowRealDialogs(20000);
  MessageBoxWithdrawal withdrawal;
  gWithdrawal = &withdrawal;
  // Dispatched from inside the box's own loop, once it shows.
  PostMessage(w, kWithdrawBox, 0, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(MessageBox(w, "Pause?", "Confirm", kMbYesNo, withdrawal), kIdNo);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  test::ShowRealDialogs(0);
  gWithdrawal = nullptr;
}

}  // namespace
}  // namespace plat
