// A window's own scroll bars: client area, the classic position rules,
// showing and hiding, the messages user actions send; scrolling the back
// buffer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scrolling.h"
#include "platform/testdriver.h"
#include "platform/testdriver_extras.h"
#include "platform/window.h"

namespace plat {
namespace {

// One message as the procedure received it. ScrollProc appends these to gSeen in order of arrival,
// and the tests read the parameters back from there.
struct Seen {
  unsigned message;
  WParam wParam;
  LParam lParam;
};
std::vector<Seen> gSeen;
// Any negative value switches the reaction off. Zero is a valid position and so can't serve for
// that.
int gPosOnLineDown = -1;  // what the procedure sets on a line down

// Records first and then hands everything to DefWindowProc, so default handling still takes place.
// Size messages are kept as well, because the first test reads the client size from them. Creating
// a window already fills gSeen this way, which is why tests clear it before the action they
// measure.
LResult ScrollProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmHScroll || m == kWmVScroll || m == kWmSize) gSeen.push_back({m, wp, lp});
  // The position is set while the line down is being handled, so it is already in force when the
  // end of the action is reported.
  if (m == kWmVScroll && LoWord(wp) == kSbLineDown && gPosOnLineDown >= 0) SetScrollPos(w, kSbVert, gPosOnLineDown, true);
  return DefWindowProc(w, m, wp, lp);
}

class ScrollingTest : public ::testing::Test {
 protected:
  // The class is registered once for the whole suite. Make() then refers to it by name in each
  // test.
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "ScrollingTestClass";
    cls.proc = &ScrollProc;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    gSeen.clear();
    gPosOnLineDown = -1;
    // A failure reported by the responder marks the running test as failed without stopping it.
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  // Destroys what made_ lists, so a test that creates a top-level window without Make() has to add
  // it there itself.
  void TearDown() override {
    for (Window* w : made_) DestroyWindow(w);
    test::DisableResponder();
  }
  // The outer size is fixed at 300 by 200, and the tests work out their expected client areas from
  // these numbers. The style argument is added to an overlapped, visible window.
  Window* Make(unsigned style) {
    Window* w = CreateWindowEx(0, "ScrollingTestClass", "Scrolling", kWsOverlapped | kWsVisible | style, 10, 10, 300,
                               200, nullptr, 0, nullptr, nullptr);
    made_.push_back(w);
    return w;
  }
  // Leaves out the size messages, which come along whenever a bar appears or goes, so that counts
  // and indexes refer to scroll messages only. The result is a copy and survives a later
  // gSeen.clear().
  std::vector<Seen> Scrolls() {
    std::vector<Seen> out;
    for (auto& s : gSeen)
      if (s.message != kWmSize) out.push_back(s);
    return out;
  }
  std::vector<Window*> made_;
};

TEST_F(ScrollingTest, BarsTakeTheirRoomFromTheClientAreaFromTheStart) {
  // One extent serves both directions here: the same number is taken from the width for the
  // vertical bar and from the height for the horizontal one.
  const int ext = GetSystemMetrics(kSmCxVScroll);
  ASSERT_GT(ext, 0);
  Window* w = Make(kWsVScroll | kWsHScroll);
  ASSERT_NE(w, nullptr);
  Rect client, window;
  GetClientRect(w, &client);
  GetWindowRect(w, &window);
  EXPECT_EQ(client.right, 300 - ext);
  EXPECT_EQ(client.bottom, 200 - ext);
  // The bars lie inside the window, so its outer width is unchanged.
  EXPECT_EQ(window.right - window.left, 300);
  // The first size message already has the smaller client area.
  ASSERT_FALSE(gSeen.empty());
  // A size message carries the client width in the low word of lParam and the height in the high
  // word, which is read further down.
  EXPECT_EQ(LoWord(gSeen.front().lParam), static_cast<unsigned>(300 - ext));
  EXPECT_TRUE(test::WindowBarVisible(w, kSbVert));
  EXPECT_TRUE(test::WindowBarVisible(w, kSbHorz));

  // Hiding one gives its room back and says so with a size message.
  gSeen.clear();
  ASSERT_TRUE(ShowScrollBar(w, kSbHorz, false));
  GetClientRect(w, &client);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_FALSE(test::WindowBarVisible(w, kSbHorz));
  // The style bit goes with the hidden bar, while the other bar's bit must stay set.
  EXPECT_EQ(GetWindowLongPtr(w, kGwlStyle) & kWsHScroll, 0);
  EXPECT_NE(GetWindowLongPtr(w, kGwlStyle) & kWsVScroll, 0);
  ASSERT_FALSE(gSeen.empty());
  // Without the horizontal bar the client area has the full 200 rows again.
  EXPECT_EQ(HiWord(gSeen.back().lParam), 200u);
}

TEST_F(ScrollingTest, PositionFollowsTheClassicRules) {
  Window* w = Make(kWsVScroll);
  // The rows run in order on one window, and each starts from the state the row before it left, so
  // they can't be reordered or removed singly. The second row, for example, sets only a position
  // and relies on range 0 to 99 and page 10 from the first: 99 - 10 + 1 = 90, so 95 becomes 90. In
  // the range 10 to 20 a page of 50 is cut to 20 - 10 + 1 = 11, which leaves 10 as the only
  // position and hides the bar.
  struct Case {
    const char* name;
    ScrollInfo set;
    int min, max;
    unsigned page;
    int pos;
    bool visible;
  } cases[] = {
      {"range and page", {kSifRange | kSifPage | kSifPos, 0, 99, 10, 50, 0}, 0, 99, 10, 50, true},
      {"position clamps to max - page + 1", {kSifPos, 0, 0, 0, 95, 0}, 0, 99, 10, 90, true},
      {"below min clamps to min", {kSifPos, 0, 0, 0, -5, 0}, 0, 99, 10, 0, true},
      {"page 0: position may reach max", {kSifPage | kSifPos, 0, 0, 0, 99, 0}, 0, 99, 0, 99, true},
      {"smaller range pulls the position in", {kSifRange, 10, 20, 0, 0, 0}, 10, 20, 0, 20, true},
      {"page wider than the range is cut, bar hides", {kSifPage, 0, 0, 50, 0, 0}, 10, 20, 11, 10, false},
      {"scrollable again shows it", {kSifRange | kSifPage, 0, 100, 20, 0, 0}, 0, 100, 20, 10, true},
      {"empty range hides", {kSifRange, 5, 5, 0, 0, 0}, 5, 5, 1, 5, false},
  };
  for (const Case& k : cases) {
    // The return value is the position after clamping, not the one asked for and not the previous
    // one.
    const int pos = SetScrollInfo(w, kSbVert, k.set, true);
    EXPECT_EQ(pos, k.pos) << k.name;
    ScrollInfo got;
    got.mask = kSifAll;
    ASSERT_TRUE(GetScrollInfo(w, kSbVert, &got)) << k.name;
    EXPECT_EQ(got.min, k.min) << k.name;
    EXPECT_EQ(got.max, k.max) << k.name;
    EXPECT_EQ(got.page, k.page) << k.name;
    EXPECT_EQ(got.pos, k.pos) << k.name;
    // No drag is under way, so the track position equals the position.
    EXPECT_EQ(got.trackPos, k.pos) << k.name;
    EXPECT_EQ(test::WindowBarVisible(w, kSbVert), k.visible) << k.name;
  }
  // The mask says which fields are read.
  ScrollInfo only;
  only.mask = kSifPos;
  // The value -7 lies in none of the ranges used above. Finding it again in min shows that a field
  // outside the mask is not written.
  only.min = only.max = -7;
  GetScrollInfo(w, kSbVert, &only);
  EXPECT_EQ(only.min, -7);

  // With kSifDisableNoScroll the bar stays, disabled.
  SetScrollRange(w, kSbVert, 0, 50, true);
  EXPECT_TRUE(test::WindowBarEnabled(w, kSbVert));
  // Only the mask is filled in. The range comes from the defaults of ScrollInfo and has to leave
  // nothing to scroll.
  ScrollInfo none;
  none.mask = kSifRange | kSifDisableNoScroll;
  SetScrollInfo(w, kSbVert, none, true);
  EXPECT_TRUE(test::WindowBarVisible(w, kSbVert));
  EXPECT_FALSE(test::WindowBarEnabled(w, kSbVert));

  // A window that never had the bar reports none; setting a range gives it one.
  Window* plain = Make(0);
  ScrollInfo si;
  si.mask = kSifAll;
  EXPECT_FALSE(GetScrollInfo(plain, kSbHorz, &si));
  EXPECT_TRUE(SetScrollRange(plain, kSbHorz, 0, 10, true));
  EXPECT_TRUE(test::WindowBarVisible(plain, kSbHorz));
  int mn = -1, mx = -1;
  EXPECT_TRUE(GetScrollRange(plain, kSbHorz, &mn, &mx));
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 10);
  // Unlike SetScrollInfo above, this returns the previous position, hence 0 and not 4.
  EXPECT_EQ(SetScrollPos(plain, kSbHorz, 4, true), 0);
  EXPECT_EQ(GetScrollPos(plain, kSbHorz), 4);
  // The result tells whether the state changed: enabling an enabled bar gives false, disabling it
  // gives true.
  EXPECT_FALSE(EnableScrollBar(plain, kSbHorz, kEsbEnableBoth));
  EXPECT_TRUE(EnableScrollBar(plain, kSbHorz, kEsbDisableBoth));
  EXPECT_FALSE(test::WindowBarEnabled(plain, kSbHorz));
}

TEST_F(ScrollingTest, UserActionsSendScrollMessagesWithANullControl) {
  Window* w = Make(kWsVScroll);
  ScrollInfo si;
  // The highest position is 100 - 10 + 1 = 91, so the positions used below, up to 70, are never
  // clamped.
  si.mask = kSifRange | kSifPage | kSifPos;
  si.min = 0;
  si.max = 100;
  si.page = 10;
  si.pos = 30;
  SetScrollInfo(w, kSbVert, si, true);
  gSeen.clear();

  // A line down: the code, then the end of the action. The bar moves only
  // because the procedure sets the position.
  gPosOnLineDown = 31;
  test::ScrollWindowBar(w, kSbVert, kSbLineDown);
  test::Pump();
  auto got = Scrolls();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, kWmVScroll);
  EXPECT_EQ(LoWord(got[0].wParam), kSbLineDown);
  // A null lParam marks the window's own bar. A scroll bar control passes its handle there, as the
  // last test checks.
  EXPECT_EQ(got[0].lParam, 0);
  EXPECT_EQ(LoWord(got[1].wParam), kSbEndScroll);
  EXPECT_EQ(GetScrollPos(w, kSbVert), 31);

  // A page up the procedure ignores leaves the position alone.
  gSeen.clear();
  test::ScrollWindowBar(w, kSbVert, kSbPageUp);
  got = Scrolls();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LoWord(got[0].wParam), kSbPageUp);
  EXPECT_EQ(GetScrollPos(w, kSbVert), 31);

  // Dragging the thumb: tracks carry the thumb's place, the track position
  // follows while the position stays; the release gives thumb position and
  // end scroll.
  gSeen.clear();
  test::ScrollWindowBar(w, kSbVert, kSbThumbTrack, 60);
  got = Scrolls();
  // Exactly one message, because the drag is still going on and no end of scroll may be sent yet.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(LoWord(got[0].wParam), kSbThumbTrack);
  // For thumb messages the high word of wParam carries the thumb's place.
  EXPECT_EQ(HiWord(got[0].wParam), 60u);
  ScrollInfo track;
  track.mask = kSifTrackPos | kSifPos;
  GetScrollInfo(w, kSbVert, &track);
  EXPECT_EQ(track.trackPos, 60);
  EXPECT_EQ(track.pos, 31);
  gSeen.clear();
  test::ScrollWindowBar(w, kSbVert, kSbThumbPosition, 70);
  got = Scrolls();
  // More track messages may come before the release, so the last two are picked by counting from
  // the end.
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(LoWord(got[got.size() - 2].wParam), kSbThumbPosition);
  EXPECT_EQ(HiWord(got[got.size() - 2].wParam), 70u);
  EXPECT_EQ(LoWord(got.back().wParam), kSbEndScroll);

  // The horizontal bar sends the horizontal message.
  SetScrollRange(w, kSbHorz, 0, 50, true);
  gSeen.clear();
  test::ScrollWindowBar(w, kSbHorz, kSbPageDown);
  got = Scrolls();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, kWmHScroll);
  EXPECT_EQ(LoWord(got[0].wParam), kSbPageDown);
}

// Paints a column pattern: x < 50 black, the rest white.
LResult PaintHalfProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmPaint) {
    PaintStruct ps;
    Dc* dc = BeginPaint(w, &ps);
    // Draws at fixed client coordinates whatever has been scrolled, so a repaint puts the black
    // columns back at x 0 to 49.
    FillRect(dc, Rect{0, 0, 50, 100}, GetStockObject(kBlackBrush));
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

TEST_F(ScrollingTest, ScrollWindowMovesTheBufferAndInvalidatesWhatItUncovers) {
  WindowClass cls;
  cls.name = "ScrollingPaintClass";
  cls.proc = &PaintHalfProc;
  RegisterClass(cls);
  Window* w = CreateWindowEx(0, "ScrollingPaintClass", "Paint", kWsOverlapped | kWsVisible, 10, 10, 200, 100, nullptr,
                             0, nullptr, nullptr);
  made_.push_back(w);
  Dc* dc = GetDc(w);
  // The pattern is drawn straight into the buffer instead of waiting for a paint message, so the
  // pixels are known before the first scroll.
  FillRect(dc, Rect{0, 0, 200, 100}, GetStockObject(kWhiteBrush));
  FillRect(dc, Rect{0, 0, 50, 100}, GetStockObject(kBlackBrush));
  // Drops any update still pending from creation, so that no repaint is left over to disturb the
  // pixel checks.
  ValidateRect(w, nullptr);

  Rect update;
  // A move of 30 to the right uncovers columns 0 to 29 over the full height. The update rectangle
  // excludes its right edge, hence 30. With flags 0 the area is only reported.
  EXPECT_EQ(ScrollWindowEx(w, 30, 0, nullptr, nullptr, nullptr, &update, 0), kSimpleRegion);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 30);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.bottom, 100);
  // Black now spans 30..79; the uncovered strip keeps its old pixels.
  EXPECT_EQ(GetPixel(dc, 29, 10), Rgb(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 79, 10), Rgb(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 80, 10), Rgb(255, 255, 255));

  // Only inside the scroll rectangle; the clip keeps the rest untouched.
  Rect scroll{100, 0, 200, 100}, clip{100, 0, 200, 100};
  // The distance equals the width of the rectangle, so all of it is uncovered and the update
  // covers 100 to 200.
  EXPECT_EQ(ScrollWindowEx(w, -100, 0, &scroll, &clip, nullptr, &update, 0), kSimpleRegion);
  EXPECT_EQ(GetPixel(dc, 79, 10), Rgb(0, 0, 0));
  EXPECT_EQ(update.left, 100);
  EXPECT_EQ(update.right, 200);
  // A scroll by nothing uncovers nothing, which is reported as an empty region and not as an
  // error.
  EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, nullptr, &update, 0), kNullRegion);
  ReleaseDc(w, dc);

  // ScrollWindow invalidates: the procedure repaints the strip.
  ScrollWindow(w, 0, 40, nullptr, nullptr);
  // The repaint comes through a paint message, so the pixel is waited for. The point (10, 10) lies
  // in rows 0 to 39, which the move by 40 uncovered.
  ASSERT_TRUE(test::WaitFor([&] { return test::PixelAt(w, 10, 10) == 0x000000u; }, 2000, "repaint"));
  EXPECT_EQ(ScrollWindowEx(nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr, 0), kRegionError);
}

TEST_F(ScrollingTest, ScrollBarControlsKeepTheirOwnBehaviour) {
  // The parent uses ScrollProc, so what the control sends to its parent ends up in gSeen.
  Window* parent = Make(0);
  Window* bar = CreateWindowEx(0, "SCROLLBAR", "", kWsChild | kWsVisible | kSbsVert, 0, 0, 16, 100, parent, 5,
                               nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  ScrollInfo si;
  si.mask = kSifRange | kSifPage | kSifPos;
  si.max = 100;
  si.page = 10;
  si.pos = 95;
  // Controls follow the same rule as window bars: 100 - 10 + 1 = 91, so 95 is pulled back to 91.
  EXPECT_EQ(SetScrollInfo(bar, kSbCtl, si, true), 91);
  EXPECT_EQ(GetScrollPos(bar, kSbCtl), 91);
  gSeen.clear();
  test::Scroll(bar, kSbLineUp);
  test::Pump();
  ASSERT_FALSE(Scrolls().empty());
  EXPECT_EQ(Scrolls()[0].lParam, reinterpret_cast<LParam>(bar));
}

}  // namespace
}  // namespace plat
