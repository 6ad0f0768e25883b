// Windowing core: messages a window receives and their packing, queue
// order, sends across threads while the other side waits or sends back,
// timers and painting into the back buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

struct Seen {
  unsigned message;
  WParam wParam;
  LParam lParam;
};
std::vector<Seen> gSeen;
std::atomic<std::uint64_t> gProcThread{0};

LResult RecordingProc(Window* w, unsigned m, WParam wp, LParam lp) {
  gProcThread = GetCurrentThreadId();
  gSeen.push_back({m, wp, lp});
  if (m == kWmUser + 7) return 4242;
  if (m == kWmPaint) {
    PaintStruct ps;
    Dc* dc = BeginPaint(w, &ps);
    FillRect(dc, Rect{0, 0, 10, 10}, GetStockObject(kBlackBrush));
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

class CoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "CoreTestClass";
    cls.proc = &RecordingProc;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    gSeen.clear();
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { test::DisableResponder(); }
  bool SawMessage(unsigned m) {
    for (auto& s : gSeen)
      if (s.message == m) return true;
    return false;
  }
  const Seen* Last(unsigned m) {
    for (auto it = gSeen.rbegin(); it != gSeen.rend(); ++it)
      if (it->message == m) return &*it;
    return nullptr;
  }
};

TEST_F(CoreTest, WindowGetsCreateSizePaintMouseAndKeyMessagesWithTheirPacking) {
  Window* w = CreateWindowEx(0, "CoreTestClass", "Core", kWsOverlappedWindow | kWsVisible, 10, 10,
                             300, 200, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(gSeen.front().message, kWmNcCreate);
  ASSERT_TRUE(SawMessage(kWmCreate));
  const Seen* size = Last(kWmSize);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(LoWord(size->lParam), 300u);
  EXPECT_EQ(HiWord(size->lParam), 200u);

  ASSERT_TRUE(test::WaitFor([&] { return SawMessage(kWmPaint); }, 2000, "paint"));
  EXPECT_EQ(test::PixelAt(w, 5, 5), 0x000000u);
  EXPECT_EQ(test::PixelAt(w, 50, 50), 0xFFFFFFu);

  gSeen.clear();
  test::Mouse(w, kWmLButtonDown, 12, 34);
  test::Mouse(w, kWmMouseMove, -1, 40);  // implicit grab: left of the client area
  test::Mouse(w, kWmLButtonUp, 12, 34);
  test::Key(w, 'A');
  test::Pump();
  const Seen* down = Last(kWmLButtonDown);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->lParam, PackPoint(12, 34));
  EXPECT_EQ(down->wParam & kMkLButton, kMkLButton);
  const Seen* move = Last(kWmMouseMove);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(LoWord(move->lParam), 65535u);  // unsigned 16-bit
  EXPECT_EQ(SignedX(move->lParam), -1);
  const Seen* key = Last(kWmKeyDown);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->wParam, WParam{'A'});
  const Seen* ch = Last(kWmChar);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->wParam, WParam{'a'});
  EXPECT_TRUE(SawMessage(kWmKeyUp));

  gSeen.clear();
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_TRUE(SawMessage(kWmDestroy));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(CoreTest, AltF4AsksTheTopLevelWindowToClose) {
  Window* w = CreateWindowEx(0, "CoreTestClass", "Core", kWsOverlappedWindow | kWsVisible, 10, 10,
                             300, 200, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  gSeen.clear();
  test::Key(w, kVkF4);
  test::Pump();
  EXPECT_FALSE(SawMessage(kWmClose));
  EXPECT_TRUE(IsWindow(w));
  test::Key(w, kVkF4, 4);
  test::Pump();
  EXPECT_TRUE(SawMessage(kWmClose));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(CoreTest, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
  Window* w = CreateWindowEx(0, "CoreTestClass", "Order", kWsOverlappedWindow, 0, 0, 100, 100,
                             nullptr, 0, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  gSeen.clear();
  for (unsigned i = 0; i < 5; ++i) PostMessage(w, kWmUser + 1, i, 0);
  PostQuitMessage(17);
  EXPECT_EQ(RunMessageLoop(), 17);
  std::vector<WParam> order;
  for (auto& s : gSeen)
    if (s.message == kWmUser + 1) order.push_back(s.wParam);
  EXPECT_EQ(order, (std::vector<WParam>{0, 1, 2, 3, 4}));
  DestroyWindow(w);
}

TEST_F(CoreTest, PeekWithoutRemovingLeavesTheMessage) {
  PostMessage(nullptr, kWmUser + 3, 1, 2);
  Msg m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, kWmUser + 3, kWmUser + 3, kPmNoRemove));
  ASSERT_TRUE(PeekMessage(&m, nullptr, kWmUser + 3, kWmUser + 3, kPmRemove));
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, kWmUser + 3, kWmUser + 3, kPmRemove));
}

TEST_F(CoreTest, WorkerSendReachesGuiWindowWhileGuiSitsInAModalDialog) {
  Window* w = CreateWindowEx(0, "CoreTestClass", "Target", kWsOverlappedWindow, 0, 0, 100, 100,
                             nullptr, 0, nullptr, nullptr);
  DialogTemplate t;
  t.caption = "Waiting";
  t.cx = 100;
  t.cy = 50;
  t.items.push_back({kButtonClass, kIdOk, "OK", 10, 10, 40, 14, kBsDefPushButton | kWsTabStop});
  RegisterDialogTemplate("CoreWaitDialog", t);

  std::atomic<LResult> result{0};
  std::atomic<std::uint64_t> procThread{0};
  test::OnDialog("CoreWaitDialog", [&](Window* dlg) {
    std::thread worker([&] { result = SendMessage(w, kWmUser + 7, 0, 0); procThread = gProcThread.load(); });
    EXPECT_TRUE(test::WaitFor([&] { return result.load() != 0; }, 2000, "worker's send"));
    worker.join();
    test::Click(test::Control(dlg, kIdOk));
  });
  std::intptr_t (*proc)(Window*, unsigned, WParam, LParam) = [](Window* d, unsigned m, WParam wp, LParam) -> std::intptr_t {
    if (m == kWmCommand && LoWord(wp) == kIdOk) { EndDialog(d, 5); return 1; }
    return 0;
  };
  EXPECT_EQ(DialogBoxParam(nullptr, "CoreWaitDialog", w, proc, 0), 5);
  EXPECT_EQ(result.load(), 4242);
  EXPECT_EQ(procThread.load(), GetCurrentThreadId());
  EXPECT_TRUE(IsWindowEnabled(w));  // the owner is enabled again
  DestroyWindow(w);
}

TEST_F(CoreTest, GuiSendToWorkerWindowThatSendsBackCompletes) {
  Window* gui = CreateWindowEx(0, "CoreTestClass", "Gui", kWsOverlappedWindow, 0, 0, 100, 100,
                               nullptr, 0, nullptr, nullptr);
  static Window* sGui;
  sGui = gui;
  WindowClass cls;
  cls.name = "CoreWorkerClass";
  cls.proc = [](Window* w, unsigned m, WParam wp, LParam lp) -> LResult {
    if (m == kWmUser + 9) return SendMessage(sGui, kWmUser + 7, 0, 0) + 1;  // back to the GUI thread
    if (m == kWmUser + 10) { DestroyWindow(w); PostQuitMessage(0); return 0; }
    return DefWindowProc(w, m, wp, lp);
  };
  RegisterClass(cls);
  std::atomic<Window*> workerWindow{nullptr};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    workerWindow = CreateWindowEx(0, "CoreWorkerClass", "", 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    RunMessageLoop();
    finished = true;
  });
  ASSERT_TRUE(test::WaitFor([&] { return workerWindow.load() != nullptr; }, 2000, "worker window"));
  EXPECT_EQ(SendMessage(workerWindow, kWmUser + 9, 0, 0), 4243);
  PostMessage(workerWindow, kWmUser + 10, 0, 0);
  // The worker's widgets live on this thread: keep serving it until it ends.
  EXPECT_TRUE(test::WaitFor([&] { return finished.load(); }, 2000, "worker loop end"));
  worker.join();
  DestroyWindow(gui);
}

TEST_F(CoreTest, TimersFireOnTheOwningThreadAndStopWhenKilled) {
  Window* w = CreateWindowEx(0, "CoreTestClass", "Timer", kWsOverlappedWindow, 0, 0, 100, 100,
                             nullptr, 0, nullptr, nullptr);
  gSeen.clear();
  SetTimer(w, 3, 10, nullptr);
  ASSERT_TRUE(test::WaitFor([&] { return SawMessage(kWmTimer); }, 2000, "timer message"));
  EXPECT_EQ(Last(kWmTimer)->wParam, 3u);
  static std::atomic<int> calls{0};
  calls = 0;
  SetTimer(w, 4, 5, [](Window*, unsigned, std::uintptr_t id, std::uint32_t) { if (id == 4) ++calls; });
  ASSERT_TRUE(test::WaitFor([&] { return calls.load() >= 2; }, 2000, "timer callbacks"));
  EXPECT_TRUE(KillTimer(w, 3));
  EXPECT_TRUE(KillTimer(w, 4));
  EXPECT_FALSE(KillTimer(w, 4));
  DestroyWindow(w);
}

// An idle GUI thread sleeps until its next deadline: a wait that woke short
// of it and looped would call its predicate thousands of times.
TEST_F(CoreTest, AnIdleWaitSleepsUntilItsDeadlineInsteadOfSpinning) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int checks = 0;
  ASSERT_TRUE(test::WaitFor([&] {
    ++checks;
    return std::chrono::steady_clock::now() >= end;
  }, 5000, "the end of the idle wait"));
  // The driver wakes every 10 ms to look again, a few checks each time.
  EXPECT_LT(checks, 300);
}

// A worker's request that the GUI thread serves on its way to sleep may wait
// itself, and that inner wait uses up the wake-up the outer one had set.
// The outer wait must still wake when it is due, though nothing else comes
// to wake it: a watchdog's message rescues it (failing the test) should it
// sleep on.
TEST_F(CoreTest, AWaitStillWakesAfterAWaitServedOnItsWayToSleep) {
  static constexpr unsigned kWaitInside = kWmUser + 22;
  static std::atomic<bool> sInnerDone;
  sInnerDone = false;
  WindowClass cls;
  cls.name = "CoreNestedWaitClass";
  cls.proc = [](Window* w, unsigned m, WParam wp, LParam lp) -> LResult {
    if (m != kWaitInside) return DefWindowProc(w, m, wp, lp);
    EXPECT_FALSE(WaitMessage(20));  // nothing comes: it ends at its deadline
    sInnerDone = true;
    return 0;
  };
  RegisterClass(cls);
  Window* w = CreateWindowEx(0, "CoreNestedWaitClass", "", 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
  ValidateRect(w, nullptr);

  std::mutex mu;
  std::condition_variable ended;
  bool outerReturned = false;
  std::atomic<bool> rescued{false};
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mu);
    if (!ended.wait_for(lock, std::chrono::seconds(10), [&] { return outerReturned; })) {
      rescued = true;
      PostMessage(w, kWmNull, 0, 0);
    }
  });
  int looks = 0;
  EXPECT_TRUE(test::WaitFor([&] {
    // The second look is the wait's own, after it served what was sent and
    // before it sleeps: a worker's request sent now is served on the way.
    if (++looks == 2) std::thread([w] { SendNotifyMessage(w, kWaitInside, 0, 0); }).join();
    return sInnerDone.load();
  }, 5000, "the inner wait's end"));
  {
    std::lock_guard<std::mutex> lock(mu);
    outerReturned = true;
  }
  ended.notify_all();
  watchdog.join();
  EXPECT_GE(looks, 2);
  EXPECT_FALSE(rescued.load()) << "the outer wait slept on past its deadline";
  DestroyWindow(w);
  UnregisterClass("CoreNestedWaitClass");
}

TEST_F(CoreTest, ChildRectanglesAndCoordinateMapping) {
  Window* top = CreateWindowEx(0, "CoreTestClass", "Top", kWsOverlappedWindow, 100, 50, 400, 300,
                               nullptr, 0, nullptr, nullptr);
  Window* child = CreateWindowEx(0, "CoreTestClass", "", kWsChild | kWsVisible, 20, 30, 50, 40, top, 77,
                                 nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetDlgItem(top, 77), child);
  EXPECT_EQ(GetParent(child), top);
  Rect r;
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  Point p{0, 0};
  ClientToScreen(child, &p);
  Point q{0, 0};
  ClientToScreen(top, &q);
  EXPECT_EQ(p.x - q.x, 20);
  EXPECT_EQ(p.y - q.y, 30);
  MoveWindow(child, 5, 6, 70, 80, true);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left - q.x, 5);
  EXPECT_EQ(r.bottom - r.top, 80);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(child));
}

// A caller that shows a window and then keeps the thread busy gets it drawn
// first: UpdateWindow paints the window alone, RedrawWindow with
// kRdwUpdateNow and kRdwAllChildren its children too, each from its own
// paint message sent at once, with no message taken from the queue.
TEST_F(CoreTest, UpdateNowPaintsTheWindowAndWithAllChildrenItsChildrenWithoutTheQueue) {
  Window* top = CreateWindowEx(0, "CoreTestClass", "Top", kWsOverlappedWindow, 100, 50, 400, 300, nullptr, 0,
                               nullptr, nullptr);
  Window* child = CreateWindowEx(0, "CoreTestClass", "", kWsChild | kWsVisible, 20, 30, 50, 40, top, 77, nullptr,
                                 nullptr);
  ASSERT_NE(child, nullptr);
  ShowWindow(top, kSwShowNormal);
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_EQ(test::PixelAt(top, 5, 5), 0x000000u);
  EXPECT_EQ(test::PixelAt(child, 5, 5), 0xFFFFFFu) << "UpdateWindow painted a child";

  EXPECT_TRUE(RedrawWindow(top, nullptr, nullptr, kRdwUpdateNow | kRdwAllChildren));
  EXPECT_EQ(test::PixelAt(child, 5, 5), 0x000000u);
  EXPECT_EQ(test::PixelAt(child, 20, 20), 0xFFFFFFu);
  DestroyWindow(top);
}

}  // namespace
}  // namespace plat
