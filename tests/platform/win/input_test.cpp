// Mouse capture and leave tracking, subclassed built-in controls, the order
// of queued input and a control's command, and the test driver's pointer
// actions (clicks by caption, drags, wheel turns).
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

struct Seen {
  Window* window;
  unsigned message;
  WParam wParam;
  LParam lParam;
};
std::vector<Seen> gSeen;
// Runs after the recorder has noted a message (a test's reaction to it).
std::function<void(Window*, unsigned)> gThen;

LResult Recorder(Window* w, unsigned m, WParam wp, LParam lp) {
  if ((m >= kWmMouseMove && m <= kWmMouseWheel) || m == kWmMouseLeave || m == kWmCaptureChanged ||
      m == kWmQueryEndSession || m == kWmEndSession || m == kWmCommand || m == kWmChar)
    gSeen.push_back({w, m, wp, lp});
  if (gThen) gThen(w, m);
  if (m == kWmQueryEndSession) return 1;
  return DefWindowProc(w, m, wp, lp);
}

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "InputTestClass";
    cls.proc = &Recorder;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    gSeen.clear();
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    a_ = Make("Left", 10, 10);
    b_ = Make("Right", 400, 10);
  }
  void TearDown() override {
    gThen = nullptr;
    ReleaseCapture();
    DestroyWindow(a_);
    DestroyWindow(b_);
    test::Pump();
    test::DisableResponder();
  }
  static Window* Make(const char* title, int x, int y) {
    return CreateWindowEx(0, "InputTestClass", title, kWsOverlappedWindow | kWsVisible, x, y, 200, 150, nullptr,
                          0, nullptr, nullptr);
  }
  std::vector<Seen> Of(unsigned message) {
    std::vector<Seen> out;
    for (auto& s : gSeen)
      if (s.message == message) out.push_back(s);
    return out;
  }
  Window* a_ = nullptr;
  Window* b_ = nullptr;
};

TEST_F(InputTest, CapturedWindowGetsMovesOutsideItInItsOwnCoordinates) {
  ASSERT_EQ(SetCapture(a_), nullptr);
  EXPECT_EQ(GetCapture(), a_);
  // Left of and above a's client area, then over the other window.
  test::Mouse(a_, kWmMouseMove, -5, -3);
  Point overB{20, 20};
  ClientToScreen(b_, &overB);
  ScreenToClient(a_, &overB);
  test::Mouse(a_, kWmMouseMove, overB.x, overB.y);
  test::Pump();
  auto moves = Of(kWmMouseMove);
  ASSERT_EQ(moves.size(), 2u);
  for (auto& m : moves) EXPECT_EQ(m.window, a_);
  EXPECT_EQ(LoWord(moves[0].lParam), 65531u);  // -5 as unsigned 16-bit
  EXPECT_EQ(SignedX(moves[0].lParam), -5);
  EXPECT_EQ(SignedY(moves[0].lParam), -3);
  EXPECT_EQ(SignedX(moves[1].lParam), overB.x);
  EXPECT_EQ(SignedY(moves[1].lParam), overB.y);

  // Capture moves to b: a hears that it lost it; then released, a move
  // over b goes to b.
  EXPECT_EQ(SetCapture(b_), a_);
  ASSERT_EQ(Of(kWmCaptureChanged).size(), 1u);
  EXPECT_EQ(Of(kWmCaptureChanged)[0].window, a_);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  gSeen.clear();
  test::Mouse(b_, kWmMouseMove, 20, 20);
  test::Mouse(a_, kWmMouseMove, -5, -3);  // outside a, over no window: nobody
  test::Pump();
  ASSERT_EQ(Of(kWmMouseMove).size(), 1u);
  EXPECT_EQ(Of(kWmMouseMove)[0].window, b_);
}

TEST_F(InputTest, LeaveTrackingSendsOneLeaveWhenThePointerLeaves) {
  test::Mouse(a_, kWmMouseMove, 10, 10);
  TrackMouseEventRecord track;
  track.flags = kTmeLeave;
  track.window = a_;
  ASSERT_TRUE(TrackMouseEvent(&track));
  test::Mouse(a_, kWmMouseMove, 20, 20);  // still inside: nothing
  test::Pump();
  EXPECT_TRUE(Of(kWmMouseLeave).empty());
  test::Mouse(b_, kWmMouseMove, 10, 10);
  test::Mouse(a_, kWmMouseMove, 10, 10);
  test::Mouse(b_, kWmMouseMove, 10, 10);  // left again, but tracking ended
  test::Pump();
  ASSERT_EQ(Of(kWmMouseLeave).size(), 1u);
  EXPECT_EQ(Of(kWmMouseLeave)[0].window, a_);

  // Cancelled tracking sends nothing.
  gSeen.clear();
  test::Mouse(a_, kWmMouseMove, 10, 10);
  TrackMouseEvent(&track);
  track.flags = kTmeLeave | kTmeCancel;
  TrackMouseEvent(&track);
  test::Mouse(b_, kWmMouseMove, 10, 10);
  test::Pump();
  EXPECT_TRUE(Of(kWmMouseLeave).empty());
  TrackMouseEventRecord stale{kTmeLeave, nullptr, 0};
  EXPECT_FALSE(TrackMouseEvent(&stale));
}

TEST_F(InputTest, DriverClicksByCaptionDragsAndTurnsTheWheel) {
  ASSERT_TRUE(test::ClickAt("Right", 30, 40));
  EXPECT_FALSE(test::ClickAt("No such window", 1, 1));
  test::Pump();
  ASSERT_EQ(Of(kWmLButtonDown).size(), 1u);
  EXPECT_EQ(Of(kWmLButtonDown)[0].window, b_);
  EXPECT_EQ(Of(kWmLButtonDown)[0].lParam, PackPoint(30, 40));
  ASSERT_EQ(Of(kWmLButtonUp).size(), 1u);

  // A drag that ends outside the window: the moves and the release follow
  // the press, as they do on a desktop while the button is held.
  gSeen.clear();
  test::Drag(a_, 50, 50, -10, 60, 2);
  test::Pump();
  ASSERT_EQ(Of(kWmLButtonUp).size(), 1u);
  EXPECT_EQ(Of(kWmLButtonUp)[0].window, a_);
  EXPECT_EQ(SignedX(Of(kWmLButtonUp)[0].lParam), -10);
  auto moves = Of(kWmMouseMove);
  ASSERT_GE(moves.size(), 2u);
  EXPECT_NE(moves.back().wParam & kMkLButton, 0u);

  gSeen.clear();
  test::Wheel(a_, 5, 6, -240);
  test::Pump();
  ASSERT_EQ(Of(kWmMouseWheel).size(), 1u);
  EXPECT_EQ(static_cast<std::int16_t>(HiWord(Of(kWmMouseWheel)[0].wParam)), -240);
  Point screen{5, 6};
  ClientToScreen(a_, &screen);
  EXPECT_EQ(Of(kWmMouseWheel)[0].lParam, PackPoint(screen.x, screen.y));  // screen coordinates

  std::vector<std::string> captions;
  for (auto& t : test::TopLevelWindows()) captions.push_back(t.caption);
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Left"), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Right"), captions.end());
}

// ---- input order ------------------------------------------------------------
// A window's clicks and keys are queued for its procedure while a control's
// click reaches its parent at once; a control's press must not overtake
// input given before it (a rectangle's second corner, then "Set").
class InputOrderTest : public InputTest {
 protected:
  static void SetUpTestSuite() {
    InputTest::SetUpTestSuite();
    DialogTemplate t;
    t.caption = "Order";
    t.cx = 100;
    t.cy = 40;
    t.items = {DefaultButton(kIdOk, "OK", 5, 20, 50, 14)};
    RegisterDialogTemplate("InputOrderDialog", t);
    RegisterAcceleratorTable("InputOrderKeys", {{kFVirtKey | kFControl, 'N', kNewCommand}});
  }
  void SetUp() override {
    InputTest::SetUp();
    set_ = CreateWindowEx(0, kButtonClass, "Set", kWsChild | kWsVisible | kBsPushButton, 10, 10, 80, 24, b_, kSetId,
                          nullptr, nullptr);
    ASSERT_NE(set_, nullptr);
    test::Pump();
    gSeen.clear();
  }
  void ClickWindow(Window* w) {
    test::Mouse(w, kWmLButtonDown, 30, 40);
    test::Mouse(w, kWmLButtonUp, 30, 40);
  }
  void ClickSet() {
    test::Mouse(set_, kWmLButtonDown, 5, 5);
    test::Mouse(set_, kWmLButtonUp, 5, 5);
  }
  // What the procedures read, in order: clicks, characters and commands.
  std::vector<std::string> Read() {
    std::vector<std::string> out;
    for (const Seen& s : gSeen) {
      const std::string who = s.window == a_ ? "a " : s.window == b_ ? "b " : "? ";
      if (s.message == kWmLButtonDown) out.push_back(who + "down");
      if (s.message == kWmLButtonUp) out.push_back(who + "up");
      if (s.message == kWmChar) out.push_back(who + "char " + std::string(1, static_cast<char>(s.wParam)));
      if (s.message == kWmCommand) out.push_back(who + "command " + std::to_string(LoWord(s.wParam)));
    }
    return out;
  }
  static constexpr int kSetId = 77;
  static constexpr unsigned kNewCommand = 901;
  Window* set_ = nullptr;
};

std::intptr_t OkCloses(Window* dlg, unsigned m, WParam wp, LParam) {
  if (m == kWmInitDialog) return 1;
  if (m == kWmCommand && LoWord(wp) == kIdOk) {
    EndDialog(dlg, kIdOk);
    return 1;
  }
  return 0;
}

TEST_F(InputOrderTest, ClicksQueuedBeforeAControlsPressAreReadBeforeItsCommand) {
  ClickWindow(a_);
  ClickSet();
  test::Pump();
  EXPECT_EQ(Read(), (std::vector<std::string>{"a down", "a up", "b command 77"}));
}

TEST_F(InputOrderTest, QueuedKeysGoThroughTheRunningLoopsAcceleratorsAndCharacters) {
  AccelTable* keys = LoadAccelerators(nullptr, "InputOrderKeys");
  ASSERT_NE(keys, nullptr);
  SetFocus(a_);
  PostMessage(a_, kWmUser, 0, 0);
  gThen = [&](Window* w, unsigned m) {
    if (w != a_ || m != kWmUser) return;
    test::Key(a_, 'N', 2);  // Ctrl+N, the main loop's accelerator
    ClickSet();
    test::Key(a_, 'X');
    ClickSet();
    PostQuitMessage(0);
  };
  EXPECT_EQ(RunMessageLoop(keys, a_), 0);
  EXPECT_EQ(Read(), (std::vector<std::string>{"a command 901", "b command 77", "a char x", "b command 77"}));
  DestroyAcceleratorTable(keys);
}

TEST_F(InputOrderTest, InputGivenWhileAServedClickRunsADialogWaitsForThePress) {
  // The first click on a opens a modal dialog, inside which b is clicked
  // and the dialog closed: that click came after the press on "Set" began
  // to be served, so it is read after its command.
  bool opened = false;
  gThen = [&](Window* w, unsigned m) {
    if (w != a_ || m != kWmLButtonUp || opened) return;
    opened = true;
    test::OnDialog("InputOrderDialog", [this](Window* dlg) {
      ClickWindow(b_);
      test::Click(test::Control(dlg, kIdOk));
    });
    EXPECT_EQ(DialogBoxParam(nullptr, "InputOrderDialog", a_, OkCloses, 0), kIdOk);
  };
  ClickWindow(a_);
  ClickSet();
  test::Pump();
  EXPECT_TRUE(opened);
  EXPECT_EQ(Read(), (std::vector<std::string>{"a down", "a up", "b command 77", "b down", "b up"}));
}

// ---- subclassed controls ----------------------------------------------------
WndProc gOldEditProc = nullptr;
std::vector<unsigned> gSubclassSaw;

LResult DigitsOnlyEdit(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmKeyDown || m == kWmChar || m == kWmLButtonDown) gSubclassSaw.push_back(m);
  if (m == kWmChar && !(wp >= '0' && wp <= '9')) return 0;  // swallowed
  if (m == kWmKeyDown && wp == static_cast<WParam>(kVkEscape)) return 0;
  return CallWindowProc(gOldEditProc, w, m, wp, lp);
}

TEST_F(InputTest, SubclassedEditSeesKeysAndMouseFirstAndChainsToTheBuiltIn) {
  gSubclassSaw.clear();  // a repeated run starts counting afresh
  Window* edit = CreateWindowEx(0, kEditClass, "", kWsChild | kWsVisible | kWsBorder, 10, 10, 120, 22, a_, 55,
                                nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  gOldEditProc = reinterpret_cast<WndProc>(
      SetWindowLongPtr(edit, kGwlWndProc, reinterpret_cast<std::intptr_t>(&DigitsOnlyEdit)));
  ASSERT_NE(gOldEditProc, nullptr);
  EXPECT_EQ(GetWindowLongPtr(edit, kGwlWndProc), reinterpret_cast<std::intptr_t>(&DigitsOnlyEdit));
  test::Focus(edit);
  for (int vk : {'4', 'X', '2'}) test::Key(edit, vk);
  EXPECT_EQ(GetWindowText(edit), "42");
  test::Mouse(edit, kWmLButtonDown, 3, 3);
  test::Mouse(edit, kWmLButtonUp, 3, 3);
  auto count = [](unsigned m) { return std::count(gSubclassSaw.begin(), gSubclassSaw.end(), m); };
  EXPECT_EQ(count(kWmKeyDown), 3);
  EXPECT_EQ(count(kWmChar), 3);
  EXPECT_EQ(count(kWmLButtonDown), 1);
  // Messages the program sends still reach the built-in procedure.
  SetWindowText(edit, "7");
  EXPECT_EQ(GetWindowText(edit), "7");
  // Back to the built-in procedure: every key types again.
  SetWindowLongPtr(edit, kGwlWndProc, reinterpret_cast<std::intptr_t>(gOldEditProc));
  test::Key(edit, 'X');
  EXPECT_EQ(GetWindowText(edit), "7x");
}

// ---- session end ------------------------------------------------------------
TEST_F(InputTest, TerminationSignalEndsTheSessionThroughTheMainWindow) {
  EXPECT_FALSE(EnableSessionEndMessages(CreateWindowEx(0, kStaticClass, "", kWsChild, 0, 0, 1, 1, a_, 1, nullptr,
                                                       nullptr)));
  ASSERT_TRUE(EnableSessionEndMessages(a_));
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    gSeen.clear();
    std::raise(sig);
    PostMessage(a_, kWmUser, 0, 0);  // the loop must also have something else to do
    EXPECT_EQ(RunMessageLoop(nullptr, nullptr), 0);
    std::vector<unsigned> order;
    for (auto& s : gSeen)
      if (s.message == kWmQueryEndSession || s.message == kWmEndSession) order.push_back(s.message);
    EXPECT_EQ(order, (std::vector<unsigned>{kWmQueryEndSession, kWmEndSession}));
    EXPECT_EQ(Of(kWmEndSession).at(0).wParam, 1u);
  }
  EXPECT_TRUE(EnableSessionEndMessages(nullptr));
}

}  // namespace
}  // namespace plat
