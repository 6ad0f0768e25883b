// The menu bar from the keyboard (F10, a lone Alt) and its geometry as shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/menus.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

std::vector<WParam> gCommands;
std::vector<WParam> gKeys;
bool gEatF10 = false;

LResult KeysProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmCommand) gCommands.push_back(wp);
  if (m == kWmKeyDown) gKeys.push_back(wp);
  // A program that wants F10 for itself keeps it from the default procedure.
  if ((m == kWmSysKeyDown || m == kWmSysKeyUp) && wp == static_cast<WParam>(kVkF10) && gEatF10) return 0;
  return DefWindowProc(w, m, wp, lp);
}

class MenuKeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    RegisterMenuTemplate("KeysTestMenu", {
        {"&File", {{"&Open...", 210}, {"E&xit", 200}}},
        {"&View", {{"&Live Video", 301}, {"&Status", 302}}},
        {"&Help", {{"&About", 401}}},
    });
    WindowClass cls;
    cls.name = "MenuKeysTestClass";
    cls.proc = &KeysProc;
    cls.menuName = "KeysTestMenu";
    RegisterClass(cls);
  }
  void SetUp() override {
    gCommands.clear();
    gKeys.clear();
    gEatF10 = false;
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    w = CreateWindowEx(0, "MenuKeysTestClass", "Keys", kWsOverlappedWindow | kWsVisible, 30, 40, 400, 300, nullptr, 0,
                       nullptr, nullptr);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    DestroyWindow(w);
    test::DisableResponder();
  }
  void Press(int vk, unsigned mods = 0) {
    test::Key(w, vk, mods);
    test::Pump();
  }
  bool BarFocused() {
    MenuBarInfo info;
    return GetMenuBarInfo(w, kObjIdMenu, 0, &info) && info.barFocused;
  }
  Window* w = nullptr;
};

TEST_F(MenuKeysTest, F10RightDownReturnChoosesTheFirstItemOfTheSecondMenu) {
  Press(kVkF10);
  EXPECT_TRUE(BarFocused());
  MenuBarInfo first;
  ASSERT_TRUE(GetMenuBarInfo(w, kObjIdMenu, 1, &first));
  EXPECT_TRUE(first.focused);
  Press(kVkRight);
  Press(kVkDown);
  Press(kVkReturn);
  ASSERT_TRUE(test::WaitFor([] { return !gCommands.empty(); }, 2000, "menu command"));
  EXPECT_EQ(gCommands, std::vector<WParam>{MakeWParam(301, kFromMenu)});
  EXPECT_FALSE(BarFocused());
  // The keys went to the menu, not to the window.
  EXPECT_TRUE(gKeys.empty());
}

TEST_F(MenuKeysTest, KeysTypedAheadOfTheBarReachItInOrder) {
  // F10 reaches the bar through the window's queue; keys typed before the
  // program took it wait in the queue behind it and belong to the bar too,
  // not to the window. The same for a lone Alt and a mnemonic.
  struct Case {
    const char* name;
    std::vector<std::pair<int, unsigned>> keys;
    WParam command;
  };
  const Case cases[] = {
      {"F10 Right Down Return", {{kVkF10, 0}, {kVkRight, 0}, {kVkDown, 0}, {kVkReturn, 0}}, MakeWParam(301, kFromMenu)},
      {"F10 Left Down Return", {{kVkF10, 0}, {kVkLeft, 0}, {kVkDown, 0}, {kVkReturn, 0}}, MakeWParam(401, kFromMenu)},
      {"F10 Down Down Return", {{kVkF10, 0}, {kVkDown, 0}, {kVkDown, 0}, {kVkReturn, 0}}, MakeWParam(200, kFromMenu)},
      {"Alt V Down Return", {{kVkMenu, 4}, {'V', 0}, {kVkDown, 0}, {kVkReturn, 0}}, MakeWParam(302, kFromMenu)},
  };
  for (const Case& c : cases) {
    gCommands.clear();
    gKeys.clear();
    for (auto [vk, mods] : c.keys) test::Key(w, vk, mods);
    test::Pump();
    ASSERT_TRUE(test::WaitFor([] { return !gCommands.empty(); }, 2000, "menu command")) << c.name;
    EXPECT_EQ(gCommands, std::vector<WParam>{c.command}) << c.name;
    EXPECT_TRUE(gKeys.empty()) << c.name << ": a key went to the window";
    EXPECT_FALSE(BarFocused()) << c.name;
  }

  // A key the bar has no use for gives the keyboard back: it and the keys
  // after it reach the window, as typed.
  gKeys.clear();
  for (int vk : {kVkF10, kVkEscape, int{'A'}, int{'B'}}) test::Key(w, vk);
  test::Pump();
  EXPECT_FALSE(BarFocused());
  EXPECT_EQ(gKeys, (std::vector<WParam>{'A', 'B'}));
}

TEST_F(MenuKeysTest, RightOnAnItemWithoutSubMenuMovesOnToTheNextMenu) {
  // The open menu hands the key on to the bar, which must not send it back.
  Press(kVkF10);
  Press(kVkDown);
  Press(kVkRight);
  Press(kVkReturn);
  ASSERT_TRUE(test::WaitFor([] { return !gCommands.empty(); }, 2000, "menu command"));
  EXPECT_EQ(gCommands, std::vector<WParam>{MakeWParam(301, kFromMenu)});
}

TEST_F(MenuKeysTest, LoneAltOpensTheBarAndAMnemonicOpensItsMenu) {
  Press(kVkMenu, 4);
  EXPECT_TRUE(BarFocused());
  Press('H');
  Press(kVkReturn);
  ASSERT_TRUE(test::WaitFor([] { return !gCommands.empty(); }, 2000, "menu command"));
  EXPECT_EQ(gCommands.back(), MakeWParam(401, kFromMenu));

  // Left from the first item wraps to the last; Escape gives the keyboard
  // back and later keys reach the window again.
  Press(kVkF10);
  Press(kVkLeft);
  MenuBarInfo last;
  ASSERT_TRUE(GetMenuBarInfo(w, kObjIdMenu, 3, &last));
  EXPECT_TRUE(last.focused);
  Press(kVkEscape);
  EXPECT_FALSE(BarFocused());
  Press('A');
  EXPECT_EQ(gKeys, std::vector<WParam>{'A'});

  // Alt with another key is no lone Alt.
  Press('X', 4);
  EXPECT_FALSE(BarFocused());
}

TEST_F(MenuKeysTest, ASecondWindowsBarShowsItsOwnHighlight) {
  Window* other = CreateWindowEx(0, "MenuKeysTestClass", "Other", kWsOverlappedWindow | kWsVisible, 460, 40, 400, 300,
                                 nullptr, 0, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  const int band = GetSystemMetrics(kSmCyMenu);
  auto barPixels = [&] {
    int width = 0, height = 0;
    std::vector<std::uint32_t> all = test::Grab(other, &width, &height);
    all.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(std::min(band, height)));
    return all;
  };
  // The keyboard on the first window's bar, then given back.
  Press(kVkF10);
  Press(kVkEscape);
  test::Pump();
  const std::vector<std::uint32_t> idle = barPixels();
  ASSERT_FALSE(idle.empty());
  test::Key(other, kVkF10);
  test::Pump();
  MenuBarInfo info;
  ASSERT_TRUE(GetMenuBarInfo(other, kObjIdMenu, 0, &info));
  EXPECT_TRUE(info.barFocused);
  EXPECT_NE(barPixels(), idle) << "the highlight stayed on the first window's bar";
  test::Key(other, kVkEscape);
  test::Pump();
  DestroyWindow(other);
}

TEST_F(MenuKeysTest, ProgramCanKeepF10) {
  gEatF10 = true;
  Press(kVkF10);
  EXPECT_FALSE(BarFocused());
}

TEST_F(MenuKeysTest, BarHeightMetricAndItemRectanglesMatchTheShownBar) {
  const int height = GetSystemMetrics(kSmCyMenu);
  EXPECT_GT(height, 10);
  Rect window, client;
  GetWindowRect(w, &window);
  GetClientRect(w, &client);
  // The client area starts below a bar of that height.
  Point origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.y - window.top, height);

  Rect file, view;
  ASSERT_TRUE(GetMenuItemRect(w, GetMenu(w), 0, &file));
  ASSERT_TRUE(GetMenuItemRect(w, GetMenu(w), 1, &view));
  EXPECT_GE(file.left, window.left);
  EXPECT_GE(file.top, window.top);
  EXPECT_LE(file.bottom, window.top + height);
  EXPECT_GT(file.right, file.left);
  EXPECT_GE(view.left, file.right);
  EXPECT_EQ(view.top, file.top);

  MenuBarInfo bar;
  ASSERT_TRUE(GetMenuBarInfo(w, kObjIdMenu, 0, &bar));
  EXPECT_EQ(bar.bar.left, window.left);
  EXPECT_EQ(bar.bar.top, window.top);
  EXPECT_EQ(bar.bar.bottom - bar.bar.top, height);
  EXPECT_EQ(bar.menu, GetMenu(w));
  EXPECT_FALSE(bar.barFocused);

  EXPECT_FALSE(GetMenuItemRect(w, GetMenu(w), 3, &file));
  EXPECT_FALSE(GetMenuItemRect(w, GetSubMenu(GetMenu(w), 0), 0, &file));
  EXPECT_FALSE(GetMenuBarInfo(w, 0, 0, &bar));
  EXPECT_FALSE(GetMenuBarInfo(w, kObjIdMenu, 4, &bar));
}

}  // namespace
}  // namespace plat
