// Every top-level window shows whole on the screen it opens on: one larger
// than the screen's work area is shrunk to it (its procedure hears the
// size), one reaching past an edge is moved back, one that fits stays as
// made; a dialog grown by its menu bar is placed on the screen as well, and
// one taller than the screen keeps its size, its top on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

Size gLastSize{};

LResult SizeProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmSize) gLastSize = {static_cast<int>(LoWord(static_cast<WParam>(lp))),
                                 static_cast<int>(HiWord(static_cast<WParam>(lp)))};
  return DefWindowProc(w, m, wp, lp);
}

std::intptr_t PlainDialogProc(Window*, unsigned m, WParam, LParam) { return m == kWmInitDialog ? 1 : 0; }

class ScreenFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "ScreenFitClass";
    cls.proc = &SizeProc;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    work = MonitorFromPoint({0, 0}).work;
  }
  void TearDown() override { test::DisableResponder(); }
  static int W(const Rect& r) { return r.right - r.left; }
  static int H(const Rect& r) { return r.bottom - r.top; }
  Rect work{};
};

// The window system may keep a few pixels of frame round a window: a
// window fitted to the screen is within the work area and at most that
// much smaller than it.
TEST_F(ScreenFit, ATopLevelWindowShowsWholeInTheWorkArea) {
  ASSERT_GT(W(work), 200);
  ASSERT_GT(H(work), 200);
  constexpr int kFrame = 16;
  struct Case {
    const char* name;
    int x, y, width, height;
    bool keepsPlace;
  } cases[] = {
      {"fits: stays as made", 20, 30, 150, 100, true},
      {"wider than the screen", 50, 10, W(work) + 340, 100, false},
      {"taller than the screen", 10, 40, 120, H(work) + 50, false},
      {"past the right and bottom edges", W(work) - 60, H(work) - 20, 150, 100, false},
      {"left of and above the screen", -80, -30, 150, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLastSize = {};
    Window* w = CreateWindowEx(0, "ScreenFitClass", "fit", kWsOverlappedWindow, work.left + c.x, work.top + c.y,
                               c.width, c.height, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, kSwShowNormal);
    test::Pump();
    Rect r{};
    GetWindowRect(w, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    EXPECT_GE(W(r), std::min(c.width, W(work) - kFrame));
    EXPECT_GE(H(r), std::min(c.height, H(work) - kFrame));
    EXPECT_LE(W(r), c.width);
    EXPECT_LE(H(r), c.height);
    if (c.keepsPlace) {
      EXPECT_EQ(r.left - work.left, c.x);
      EXPECT_EQ(r.top - work.top, c.y);
    }
    Rect client{};
    GetClientRect(w, &client);
    EXPECT_EQ(gLastSize.cx, W(client)) << "the procedure heard the size it has";
    EXPECT_EQ(gLastSize.cy, H(client));
    DestroyWindow(w);
  }
}

TEST_F(ScreenFit, ADialogGrownByItsMenuBarStaysOnTheScreen) {
  std::vector<MenuItemDecl> titles;
  for (int i = 0; i < 12; ++i) titles.push_back(MenuItemDecl("&Menu " + std::to_string(i), {MenuItemDecl("Item", 700 + i)}));
  RegisterMenuTemplate("ScreenFitMenu", titles);
  DialogTemplate t;
  t.caption = "Wrapped";
  t.cx = 80;
  t.cy = 40;
  // Its template's foot on the screen's last row: the bar, above the
  // template's client area, pushes it past.
  t.y = (H(work) - 1) * 8 / 14 - t.cy;
  t.items = {PushButton(kIdCancel, "Cancel", 5, 20, 50, 14)};
  t.menuName = "ScreenFitMenu";
  t.style |= kWsVisible;
  RegisterDialogTemplate("ScreenFitDialog", t);
  Window* d = CreateDialogParam(nullptr, "ScreenFitDialog", nullptr, PlainDialogProc, 0);
  ASSERT_NE(d, nullptr);
  test::Pump();
  Rect r{}, client{};
  GetWindowRect(d, &r);
  GetClientRect(d, &client);
  EXPECT_GT(H(r) - H(client), 0) << "the bar is there";
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.bottom, work.bottom);
  DestroyWindow(d);

  // Taller than the screen: its controls keep their places, its caption and
  // top on the screen.
  t.y = 200;
  t.cy = (H(work) + 100) * 8 / 14;
  RegisterDialogTemplate("ScreenFitTallDialog", t);
  d = CreateDialogParam(nullptr, "ScreenFitTallDialog", nullptr, PlainDialogProc, 0);
  ASSERT_NE(d, nullptr);
  test::Pump();
  GetWindowRect(d, &r);
  GetClientRect(d, &client);
  EXPECT_GE(H(client), H(work)) << "the template's size";
  EXPECT_GE(r.top, work.top);
  EXPECT_LT(r.top, work.top + 20);
  DestroyWindow(d);
}

}  // namespace
}  // namespace plat
