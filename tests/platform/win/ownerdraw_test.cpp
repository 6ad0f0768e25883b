// Owner-drawn press-and-hold buttons: the parent's draw requests on press,
// drag off and back, and release; a timer started on the press keeps
// repeating while the button is held and stops with the release; the click
// comes only for a release over the button.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/controls.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr int kArrow = 9110;
constexpr std::uintptr_t kRepeatTimer = 9120;

struct Draw {
  unsigned action;
  unsigned state;
};
std::vector<Draw> gSelectDraws;
std::vector<int> gClicks;
int gTicks = 0;

LResult HostProc(Window* w, unsigned m, WParam wp, LParam lp) {
  switch (m) {
    case kWmDrawItem: {
      auto* dis = reinterpret_cast<DrawItemStruct*>(lp);
      bool down = dis->itemState & kOdsSelected;
      FillRect(dis->dc, dis->rcItem, GetStockObject(down ? kBlackBrush : kWhiteBrush));
      if (dis->itemAction == kOdaSelect) {
        gSelectDraws.push_back({dis->itemAction, dis->itemState});
        // As the stage and overlay windows do: anything but "focus only"
        // is the press.
        if (dis->itemState != kOdsFocus) SetTimer(w, kRepeatTimer, 20, nullptr);
        else KillTimer(w, kRepeatTimer);
      }
      return 1;
    }
    case kWmTimer:
      if (wp == kRepeatTimer) ++gTicks;
      return 0;
    case kWmCommand:
      if (HiWord(wp) == kBnClicked) gClicks.push_back(static_cast<int>(LoWord(wp)));
      return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

// Serves the queue for a while; waits that expect nothing to happen.
void Idle(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    WaitMessage(5);
    test::Pump();
  }
}

class OwnerDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "OwnerDrawHost";
    cls.proc = &HostProc;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    gSelectDraws.clear();
    gClicks.clear();
    gTicks = 0;
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    host = CreateWindowEx(0, "OwnerDrawHost", "Jog", kWsOverlappedWindow | kWsVisible, 50, 50, 300, 200,
                          nullptr, 0, nullptr, nullptr);
    button = CreateWindowEx(0, kButtonClass, "", kWsChild | kWsVisible | kBsOwnerDraw, 10, 10, 60, 30, host,
                            kArrow, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    test::Pump();
  }
  void TearDown() override {
    DestroyWindow(host);
    test::DisableResponder();
  }
  Window* host = nullptr;
  Window* button = nullptr;
};

TEST_F(OwnerDrawTest, HoldingRepeatsUntilReleaseThenClicks) {
  test::Mouse(button, kWmLButtonDown, 30, 15);
  ASSERT_EQ(gSelectDraws.size(), 1u);
  EXPECT_EQ(gSelectDraws[0].state, kOdsSelected | kOdsFocus);
  EXPECT_EQ(test::PixelAt(button, 5, 5), 0x000000u);  // the parent's pressed drawing shows
  EXPECT_EQ(SendMessage(button, kBmGetState, 0, 0) & kBstPushed, kBstPushed);
  EXPECT_TRUE(test::WaitFor([] { return gTicks >= 3; }, 2000, "repeats while held"));
  EXPECT_TRUE(gClicks.empty());

  test::Mouse(button, kWmLButtonUp, 30, 15);
  ASSERT_EQ(gSelectDraws.size(), 2u);
  EXPECT_EQ(gSelectDraws[1].state, kOdsFocus);  // "focus only" is the release
  EXPECT_EQ(gClicks, std::vector<int>{kArrow});
  EXPECT_EQ(test::PixelAt(button, 5, 5), 0xFFFFFFu);
  int ticks = gTicks;
  Idle(120);
  EXPECT_EQ(gTicks, ticks);
}

TEST_F(OwnerDrawTest, DraggingOffReleasesAndAReleaseOutsideDoesNotClick) {
  test::Mouse(button, kWmLButtonDown, 30, 15);
  test::Mouse(button, kWmMouseMove, 200, 15);
  test::Mouse(button, kWmMouseMove, 210, 15);  // still outside: no new draw
  test::Mouse(button, kWmMouseMove, 31, 16);
  test::Mouse(button, kWmMouseMove, 200, 15);
  test::Mouse(button, kWmLButtonUp, 200, 15);
  std::vector<unsigned> states;
  for (const Draw& d : gSelectDraws) states.push_back(d.state);
  EXPECT_EQ(states, (std::vector<unsigned>{kOdsSelected | kOdsFocus, kOdsFocus, kOdsSelected | kOdsFocus, kOdsFocus}));
  EXPECT_TRUE(gClicks.empty());
  int ticks = gTicks;
  Idle(80);
  EXPECT_EQ(gTicks, ticks);
}

TEST_F(OwnerDrawTest, DisabledButtonIgnoresThePress) {
  EnableWindow(button, false);
  test::Mouse(button, kWmLButtonDown, 30, 15);
  test::Mouse(button, kWmLButtonUp, 30, 15);
  EXPECT_TRUE(gSelectDraws.empty());
  EXPECT_TRUE(gClicks.empty());
}

}  // namespace
}  // namespace plat
