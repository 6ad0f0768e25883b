// Message boxes of worker threads and the main window's end: a box still
// queued when the window is destroyed is freed unshown, a box whose window
// goes while its sender waits answers 0, and nothing shows from then on
// until a new main window. Records that leaked would be reported by the
// leak checker when the executable ends.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

// Asks the main window to destroy itself, as the test's stand-in for the
// user closing the program while a worker waits for its box.
constexpr unsigned kMsgTestDestroy = plat::kWmUser + 900;

plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case kMsgMessageBox: return App_ShowRequestedMessageBox(lp);
    case kMsgTestDestroy: plat::DestroyWindow(w); return 0;
    case plat::kWmDestroy: App_EndMessageBoxes(); return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

class MessageBoxes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "MsgBoxTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(60000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = NewMain();
  }
  void TearDown() override {
    Session_SetLiveVideoOn(false);
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  static plat::Window* NewMain() {
    plat::Window* w = plat::CreateWindowEx(0, "MsgBoxTestMain", "main", plat::kWsOverlappedWindow, 0, 0, 320, 240,
                                           nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(w, nullptr);
    return w;
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r.text);
    return out;
  }
  // Runs `ask` on a worker thread and serves the main window until it ends.
  template <class Ask>
  static void OnWorker(Ask ask) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      ask();
      done.store(true);
    });
    plat::test::WaitFor([&] { return done.load(); }, plat::test::kMinimumWaitMs, "the worker's box");
    worker.join();
  }

  plat::Window* main = nullptr;
};

// The usual paths still work: a posted box shows when the window serves
// its queue, a sent one gives the user's answer.
TEST_F(MessageBoxes, AWorkersBoxShowsAndASentOneAnswers) {
  int answer = -1;
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdYes);
  OnWorker([] { EXPECT_EQ(App_MessageBoxPosted(nullptr, "posted", "Worker", 0), 0); });
  OnWorker([&] { answer = App_MessageBox(nullptr, "sent", "Worker", plat::kMbYesNo); });
  plat::test::WaitFor([] { return Shown().size() == 2; }, plat::test::kMinimumWaitMs, "both boxes");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"posted", "sent"}));
  EXPECT_EQ(answer, plat::kIdYes);
}

// Live video on: a worker's boxes are posted. Still queued when the window
// is destroyed, they are freed and never shown; boxes asked after that are
// only logged, also once the loop has cleared the main window, until a new
// main window comes.
TEST_F(MessageBoxes, BoxesQueuedWhenTheMainWindowIsDestroyedAreFreedUnshown) {
  Session_SetLiveVideoOn(true);
  std::thread worker([] {
    EXPECT_EQ(App_MessageBox(nullptr, "while live", "Worker", 0), 0);
    EXPECT_EQ(App_MessageBoxPosted(nullptr, "posted", "Worker", 0), 0);
  });
  worker.join();  // the GUI thread has served nothing meanwhile
  ASSERT_TRUE(plat::DestroyWindow(main));
  plat::test::Pump();
  EXPECT_TRUE(Session_IsMainWindowGone());
  EXPECT_EQ(App_MessageBox(nullptr, "after the window", "Late", 0), 0);
  Session_SetMainWindow(nullptr, nullptr);
  EXPECT_EQ(App_MessageBox(nullptr, "after the loop", "Late", 0), 0);
  EXPECT_TRUE(Shown().empty());

  main = NewMain();
  EXPECT_FALSE(Session_IsMainWindowGone());
  plat::test::Answer("messagebox", plat::kIdOk);
  OnWorker([] { App_MessageBoxPosted(nullptr, "next session", "Worker", 0); });
  plat::test::WaitFor([] { return !Shown().empty(); }, plat::test::kMinimumWaitMs, "the new window's box");
  EXPECT_EQ(Shown(), std::vector<std::string>{"next session"});
}

// The window is destroyed by a message the worker sends just before its
// box: whether the box was queued before the window went or asked after,
// the worker, whose record it still owns, gets no answer (0), and no box
// shows.
TEST_F(MessageBoxes, ASentBoxWhoseWindowGoesAnswersNothing) {
  int answer = -1;
  OnWorker([&] {
    plat::SendNotifyMessage(main, kMsgTestDestroy, 0, 0);
    answer = App_MessageBox(nullptr, "waiting", "Worker", plat::kMbYesNo);
  });
  EXPECT_FALSE(plat::IsWindow(main));
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace app
