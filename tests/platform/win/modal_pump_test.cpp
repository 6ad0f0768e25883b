// While a Qt-native modal is open (message box, pop-up menu, file dialog)
// the GUI thread keeps delivering its timers and posted messages, as it
// does under the layer's own dialog loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/commondlg.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr int kPosts = 27;
constexpr unsigned kProbe = kWmUser + 27;
std::atomic<int> gTicks{0};
std::atomic<int> gPosted{0};

LResult ProbeProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmTimer) ++gTicks;
  if (m == kProbe) ++gPosted;
  return DefWindowProc(w, m, wp, lp);
}

class ModalPumpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "ModalPumpProbe";
    cls.proc = &ProbeProc;
    RegisterClass(cls);
  }
  void SetUp() override {
    test::EnableResponder(10000, [](const std::string& m) { ADD_FAILURE() << m; });
    test::ShowRealDialogs(3000);
    w_ = CreateWindowEx(0, "ModalPumpProbe", "Probe", kWsOverlappedWindow | kWsVisible, 10, 10, 200, 100, nullptr,
                        0, nullptr, nullptr);
  }
  void TearDown() override {
    test::ShowRealDialogs(0);
    DestroyWindow(w_);
    test::DisableResponder();
  }
  // Runs the modal with a 100 ms timer and a worker posting kPosts
  // messages 100 ms apart; checks what arrived while it was open.
  void Probe(const std::function<void()>& modal) {
    gTicks = 0;
    gPosted = 0;
    ASSERT_NE(SetTimer(w_, 1, 100, nullptr), 0u);
    Window* target = w_;
    std::thread poster([target] {
      for (int i = 0; i < kPosts; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostMessage(target, kProbe, 0, 0);
      }
    });
    auto start = std::chrono::steady_clock::now();
    modal();
    auto open = std::chrono::steady_clock::now() - start;
    int ticks = gTicks, posted = gPosted;
    poster.join();
    KillTimer(w_, 1);
    test::Pump();
    // The modal really ran its loop for the driver's 3 s.
    EXPECT_GE(open, std::chrono::milliseconds(2500));
    // A loop that stopped pumping would see none or one of either; a loaded
    // machine delays the timer and the poster, so only a fair share of the
    // 3 s is asked for.
    EXPECT_GE(posted, kPosts / 3);
    EXPECT_GE(ticks, 5);
  }
  Window* w_ = nullptr;
};

TEST_F(ModalPumpTest, MessageBoxKeepsTimersAndPostedMessagesFlowing) {
  Probe([&] { EXPECT_EQ(MessageBox(w_, "Waiting", "Probe box", kMbOkCancel), kIdCancel); });
}

TEST_F(ModalPumpTest, PopupMenuKeepsTimersAndPostedMessagesFlowing) {
  Menu* menu = CreatePopupMenu();
  AppendMenu(menu, 0, 100, "&First");
  AppendMenu(menu, 0, 101, "&Second");
  Probe([&] { EXPECT_EQ(TrackPopupMenu(menu, kTpmReturnCmd, 20, 20, 0, w_, nullptr), 0); });
  DestroyMenu(menu);
}

TEST_F(ModalPumpTest, FileDialogKeepsTimersAndPostedMessagesFlowing) {
  FileDialogRecord r;
  r.owner = w_;
  r.filter = "Images|*.bmp|";
  r.initialDir = "/";
  r.flags = kOfnNoChangeDir;
  Probe([&] { EXPECT_FALSE(GetOpenFileName(r)); });
}

}  // namespace
}  // namespace plat
