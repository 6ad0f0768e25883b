// Tool tips for windows and rectangles, hot keys, the cursor's display
// count and the alert sound.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "platform/testdriver_extras.h"
#include "platform/tooltips.h"

namespace plat {
namespace {

// Drives tool tips, hot keys and the cursor count through the test driver and checks what windows
// receive or show. The windows of TipsTestClass share one procedure, which records hot key and
// key-down messages in these two lists; SetUp empties them and makes a fresh window for each test.
// Key presses are followed by a Pump before the lists are read.
std::vector<std::pair<WParam, LParam>> gHotKeys;
std::vector<WParam> gKeyDowns;

LResult Proc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmHotKey) gHotKeys.emplace_back(wp, lp);
  if (m == kWmKeyDown) gKeyDowns.push_back(wp);
  // Recorded messages are passed on too, so recording changes nothing in how the window behaves.
  return DefWindowProc(w, m, wp, lp);
}

class TipsTest : public ::testing::Test {
 protected:
  // The window class is registered once for the suite; only the windows are made anew for each
  // test.
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "TipsTestClass";
    cls.proc = &Proc;
    RegisterClass(cls);
  }
  void SetUp() override {
    gHotKeys.clear();
    gKeyDowns.clear();
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    w = CreateWindowEx(0, "TipsTestClass", "Tips", kWsOverlappedWindow | kWsVisible, 0, 0, 300, 200, nullptr, 0,
                       nullptr, nullptr);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    DestroyWindow(w);
    test::DisableResponder();
  }
  Window* w = nullptr;
};

TEST_F(TipsTest, WindowAndRectangleToolsShowTheirTextOnHover) {
  Window* button = CreateWindowEx(0, kButtonClass, "Go", kWsChild | kWsVisible, 10, 10, 60, 24, w, 7, nullptr, nullptr);
  Window* tips = CreateWindowEx(0, kToolTipsClass, "", kWsPopup | kTtsAlwaysTip, 0, 0, 0, 0, w, 0, nullptr, nullptr);
  ASSERT_NE(tips, nullptr);

  ToolInfo byWindow;
  byWindow.flags = kTtfIdIsHwnd | kTtfSubclass;
  byWindow.window = w;
  // With kTtfIdIsHwnd the id is the handle of the window that the tip covers; without it, as in
  // the second tool, the id is just a number and the rectangle says where the tip applies.
  byWindow.id = reinterpret_cast<std::uintptr_t>(button);
  byWindow.text = "Starts the run";
  EXPECT_EQ(SendMessage(tips, kTtmAddTool, 0, reinterpret_cast<LParam>(&byWindow)), 1);
  ToolInfo byRect;
  byRect.flags = kTtfSubclass;
  byRect.window = w;
  byRect.id = 1;
  byRect.rect = Rect{100, 100, 150, 150};
  byRect.text = "Live image";
  EXPECT_EQ(SendMessage(tips, kTtmAddTool, 0, reinterpret_cast<LParam>(&byRect)), 1);
  EXPECT_EQ(SendMessage(tips, kTtmGetToolCount, 0, 0), 2);

  EXPECT_EQ(test::HoverToolTip(button, 5, 5), "Starts the run");
  EXPECT_EQ(test::HoverToolTip(w, 120, 120), "Live image");
  // This point lies in neither the button nor the rectangle.
  EXPECT_EQ(test::HoverToolTip(w, 20, 150), "");

  byRect.text = "Live image (paused)";
  // The tool is found again by its window and id, so the same structure with new text is enough.
  SendMessage(tips, kTtmUpdateTipText, 0, reinterpret_cast<LParam>(&byRect));
  // 149 is the last pixel inside, as right and bottom are exclusive.
  EXPECT_EQ(test::HoverToolTip(w, 149, 149), "Live image (paused)");

  // Switching the tips off keeps the tools: the rectangle's tip shows again once they are switched
  // on.
  SendMessage(tips, kTtmActivate, 0, 0);
  EXPECT_EQ(test::HoverToolTip(button, 5, 5), "");
  EXPECT_EQ(test::HoverToolTip(w, 120, 120), "");
  SendMessage(tips, kTtmActivate, 1, 0);
  // The result says nothing about success, so the hover and the tool count below check the
  // removal.
  EXPECT_EQ(SendMessage(tips, kTtmDelTool, 0, reinterpret_cast<LParam>(&byWindow)), 0);
  EXPECT_EQ(test::HoverToolTip(button, 5, 5), "");
  EXPECT_EQ(test::HoverToolTip(w, 120, 120), "Live image (paused)");
  EXPECT_EQ(SendMessage(tips, kTtmGetToolCount, 0, 0), 1);

  DestroyWindow(tips);
  EXPECT_EQ(test::HoverToolTip(w, 120, 120), "");
}

TEST_F(TipsTest, HotKeysReachTheirWindowInsteadOfTheFocusedOne) {
  ASSERT_TRUE(RegisterHotKey(w, 42, kModControl | kModShift, 'L'));
  // The same key for another id is taken; the same id again moves it.
  EXPECT_FALSE(RegisterHotKey(w, 43, kModControl | kModShift, 'L'));
  Window* other = CreateWindowEx(0, "TipsTestClass", "Other", kWsOverlappedWindow | kWsVisible, 0, 0, 100, 100,
                                 nullptr, 0, nullptr, nullptr);
  test::Key(other, 'L', 1 | 2);
  test::Pump();
  ASSERT_EQ(gHotKeys.size(), 1u);
  EXPECT_EQ(gHotKeys[0].first, 42u);
  // The low word carries the modifiers and the high word the key.
  EXPECT_EQ(LoWord(gHotKeys[0].second), kModControl | kModShift);
  EXPECT_EQ(HiWord(gHotKeys[0].second), static_cast<unsigned>('L'));
  // Both windows record into this list, so an empty one shows that neither got the press as an
  // ordinary key.
  EXPECT_TRUE(gKeyDowns.empty());

  // Other modifiers are other keys.
  test::Key(other, 'L', 2);
  test::Pump();
  EXPECT_EQ(gHotKeys.size(), 1u);

  ASSERT_TRUE(RegisterHotKey(w, 42, kModAlt, kVkF5));
  // The old combination is pressed first and must add nothing: the count goes from 1 to 2 by the
  // F5 press alone.
  test::Key(other, 'L', 1 | 2);
  test::Key(other, kVkF5, 4);
  test::Pump();
  ASSERT_EQ(gHotKeys.size(), 2u);
  EXPECT_EQ(HiWord(gHotKeys[1].second), static_cast<unsigned>(kVkF5));

  EXPECT_TRUE(UnregisterHotKey(w, 42));
  // The registration is already gone, so a second removal fails.
  EXPECT_FALSE(UnregisterHotKey(w, 42));
  test::Key(other, kVkF5, 4);
  test::Pump();
  EXPECT_EQ(gHotKeys.size(), 2u);
  DestroyWindow(other);
}

TEST_F(TipsTest, CursorCountHidesBelowZeroAndBeepAnswers) {
  EXPECT_FALSE(test::CursorHidden());
  // ShowCursor returns the new count, and the cursor is hidden while that is below 0: from -2 one
  // call to show it gives -1, still hidden, and the next gives 0, visible.
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_TRUE(test::CursorHidden());
  EXPECT_EQ(ShowCursor(false), -2);
  EXPECT_EQ(ShowCursor(true), -1);
  EXPECT_TRUE(test::CursorHidden());
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_FALSE(test::CursorHidden());
  EXPECT_EQ(ShowCursor(true), 1);
  // Brings the count back to 0, where the test began, so that later tests in this process are not
  // affected.
  EXPECT_EQ(ShowCursor(false), 0);
  EXPECT_FALSE(test::CursorHidden());
  EXPECT_TRUE(MessageBeep(kMbIconError));
}

}  // namespace
}  // namespace plat
