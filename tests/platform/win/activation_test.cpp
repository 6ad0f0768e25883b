// Activation and focus after modal windows close: the owner is active and
// has the keyboard again, so an accelerator works without a click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/holding.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr unsigned kNewCommand = 4321;
// The main window's timer that presses Return at whatever has the keyboard.
constexpr std::uintptr_t kPressReturn = 7;
std::vector<unsigned> gCommands;

LResult MainProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmCommand) gCommands.push_back(LoWord(wp));
  if (m == kWmTimer && wp == kPressReturn) test::Key(nullptr, kVkReturn);
  return DefWindowProc(w, m, wp, lp);
}

// A tool window that counts its close requests and stays.
int gToolCloses = 0;
LResult ToolProc(Window* w, unsigned m, WParam wp, LParam lp) {
  if (m == kWmClose) {
    ++gToolCloses;
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

std::intptr_t OkCloses(Window* dlg, unsigned m, WParam wp, LParam) {
  if (m == kWmInitDialog) return 1;
  if (m == kWmCommand && (LoWord(wp) == kIdOk || LoWord(wp) == kIdCancel)) {
    EndDialog(dlg, LoWord(wp));
    return 1;
  }
  return 0;
}
std::intptr_t Page(Window*, unsigned m, WParam, LParam) { return m == kWmInitDialog ? 1 : 0; }

class ActivationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "ActivationMain";
    cls.proc = &MainProc;
    RegisterClass(cls);
    DialogTemplate t;
    t.caption = "Question";
    t.cx = 120;
    t.cy = 50;
    t.items = {EditBox(10, "", 5, 5, 100, 12), DefaultButton(kIdOk, "OK", 5, 30, 50, 14),
               PushButton(kIdCancel, "Cancel", 60, 30, 50, 14)};
    RegisterDialogTemplate("ActivationDialog", t);
    t.caption = "Page";
    t.items = {EditBox(10, "", 5, 5, 100, 12)};
    RegisterDialogTemplate("ActivationPage", t);
    RegisterAcceleratorTable("ActivationKeys", {{kFVirtKey | kFControl, 'N', kNewCommand}});
    cls.name = "ActivationTool";
    cls.proc = &ToolProc;
    RegisterClass(cls);
  }
  void SetUp() override {
    gCommands.clear();
    test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main_ = CreateWindowEx(0, "ActivationMain", "Main", kWsOverlappedWindow | kWsVisible, 10, 10, 300, 200, nullptr,
                           0, nullptr, nullptr);
    keys_ = LoadAccelerators(nullptr, "ActivationKeys");
    test::Pump();  // the desktop activates the new window
  }
  void TearDown() override {
    DestroyAcceleratorTable(keys_);
    test::ShowRealDialogs(0);
    DestroyWindow(main_);
    test::DisableResponder();
  }
  // Ctrl+N typed at whatever has the keyboard, through a loop that
  // translates accelerators for the main window.
  bool AcceleratorWorks() {
    gCommands.clear();
    test::Key(nullptr, 'N', 2);
    Msg msg;
    while (PeekMessage(&msg, nullptr, 0, 0, kPmRemove)) {
      if (TranslateAccelerator(main_, keys_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return gCommands == std::vector<unsigned>{kNewCommand};
  }
  Window* main_ = nullptr;
  AccelTable* keys_ = nullptr;
};

TEST_F(ActivationTest, OwnerIsActiveWithTheKeyboardAfterEachKindOfModal) {
  SetFocus(main_);
  ASSERT_TRUE(AcceleratorWorks());
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"dialog box",
       [&] {
         test::OnDialog("ActivationDialog", [](Window* dlg) { test::Click(test::Control(dlg, kIdOk)); });
         EXPECT_EQ(DialogBoxParam(nullptr, "ActivationDialog", main_, OkCloses, 0), kIdOk);
       }},
      {"message box",
       [&] {
         test::ShowRealDialogs(200);
         MessageBox(main_, "Done", "Box", kMbOk);
         test::ShowRealDialogs(0);
       }},
      {"property sheet",
       [&] {
         PropSheetHeader h;
         h.owner = main_;
         h.caption = "Sheet";
         h.pages.push_back({"ActivationPage", &Page, 0, "", 0});
         test::OnDialog("Sheet", [](Window* sheet) { test::Click(test::Control(sheet, kIdOk)); });
         PropertySheet(h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
    EXPECT_EQ(GetActiveWindow(), main_);
    EXPECT_EQ(GetFocus(), main_);
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_TRUE(AcceleratorWorks());
  }
}

TEST_F(ActivationTest, OwnerOfAModalDialogGreysItsMenuBarKeepsTheRestAndTakesNoInput) {
  RegisterMenuTemplate("ActivationMenu", {{"&File", {{"&New", kNewCommand}}}, {"&Help", {{"&About", 5}}}});
  Menu* menu = LoadMenu(nullptr, "ActivationMenu");
  SetMenu(main_, menu);
  Window* button = CreateWindowEx(0, kButtonClass, "Go", kWsChild | kWsVisible, 10, 10, 80, 24, main_, 77, nullptr,
                                  nullptr);
  test::Pump();
  int width = 0, height = 0, barHeight = 0;
  {
    Rect window{}, client{};
    GetWindowRect(main_, &window);
    Point origin{0, 0};
    ClientToScreen(main_, &origin);
    barHeight = origin.y - window.top;
    GetClientRect(main_, &client);
  }
  ASSERT_GT(barHeight, 0);
  const auto before = test::Grab(main_, &width, &height);
  std::vector<std::uint32_t> during;
  test::OnDialog("ActivationDialog", [&](Window* dlg) {
    test::Pump();
    during = test::Grab(main_, &width, &height);
    test::Click(button);
    test::Mouse(main_, kWmLButtonDown, 150, 100);
    test::Mouse(main_, kWmLButtonUp, 150, 100);
    test::Pump();
    test::Click(test::Control(dlg, kIdOk));
  });
  gCommands.clear();
  EXPECT_EQ(DialogBoxParam(nullptr, "ActivationDialog", main_, OkCloses, 0), kIdOk);
  test::Pump();
  EXPECT_TRUE(gCommands.empty());  // the button's click never arrived
  ASSERT_EQ(during.size(), before.size());
  const std::size_t barPixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(barHeight);
  auto differing = [&](std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += before[i] != during[i];
    return n;
  };
  EXPECT_GT(differing(0, barPixels), 0u);              // the bar greyed
  EXPECT_EQ(differing(barPixels, before.size()), 0u);  // client and button as they were
  const auto after = test::Grab(main_, &width, &height);
  EXPECT_EQ(after, before);
  DestroyWindow(button);
  SetMenu(main_, nullptr);
  DestroyMenu(menu);
}

// A box owned by a window that a modal dialog holds disabled is a window of
// its own: it takes the keyboard, though its owner refuses input.
TEST_F(ActivationTest, ABoxOwnedByAWindowThatAModalDialogHoldsTakesTheKeyboard) {
  // Closed as by Escape (No) only when the key never reaches it.
  test::ShowRealDialogs(20000);
  int answer = 0;
  test::OnDialog("ActivationDialog", [&](Window* dlg) {
    // Ticks inside the box's own loop, as a user pressing Return would.
    SetTimer(main_, kPressReturn, 20, nullptr);
    answer = MessageBox(main_, "Go on?", "Box", kMbYesNo);
    KillTimer(main_, kPressReturn);
    // The keyboard is back where it was, in the dialog, not with the owner
    // that refuses it.
    test::Pump();
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetFocus(), test::Control(dlg, 10));
    test::Click(test::Control(dlg, kIdOk));
  });
  EXPECT_EQ(DialogBoxParam(nullptr, "ActivationDialog", main_, OkCloses, 0), kIdOk);
  test::ShowRealDialogs(0);
  EXPECT_EQ(answer, kIdYes);
}

// A tool window that holds its owner: a press anywhere on the owner brings
// it forward with the keyboard (the owner still gets the press), and Escape
// anywhere in it is its close box; neither once the hold ends.
TEST_F(ActivationTest, AToolWindowHoldingItsOwnerComesForwardAtAPressOnItAndClosesOnEscape) {
  Window* ownerButton = CreateWindowEx(0, kButtonClass, "Go", kWsChild | kWsVisible, 10, 10, 80, 24, main_, 77,
                                       nullptr, nullptr);
  Window* tool = CreateWindowEx(kWsExControlParent, "ActivationTool", "Tool", kWsPopup | kWsCaption | kWsVisible, 400,
                                10, 200, 120, main_, 0, nullptr, nullptr);
  ASSERT_NE(tool, nullptr);
  Window* edit = CreateWindowEx(0, kEditClass, "", kWsChild | kWsVisible | kWsBorder, 5, 5, 100, 22, tool, 10, nullptr,
                                nullptr);
  Window* close = CreateWindowEx(0, kButtonClass, "Close", kWsChild | kWsVisible, 5, 40, 80, 24, tool, 11, nullptr,
                                 nullptr);
  EXPECT_FALSE(SetHoldsOwner(main_, true));  // owned by nobody
  EXPECT_FALSE(SetHoldsOwner(edit, true));   // not a top-level window
  ASSERT_TRUE(SetHoldsOwner(tool, true));
  test::Pump();

  struct Press {
    const char* name;
    Window* on;
    int x, y;
  };
  const Press presses[] = {{"owner's client area", main_, 150, 100}, {"owner's control", ownerButton, 5, 5}};
  gCommands.clear();
  for (const Press& p : presses) {
    SCOPED_TRACE(p.name);
    BringWindowToTop(main_);
    SetFocus(main_);
    ASSERT_EQ(GetActiveWindow(), main_);
    test::Mouse(p.on, kWmLButtonDown, p.x, p.y);
    test::Mouse(p.on, kWmLButtonUp, p.x, p.y);
    test::Pump();
    EXPECT_EQ(GetActiveWindow(), tool);
    ASSERT_NE(GetFocus(), nullptr);
    EXPECT_EQ(GetAncestorRoot(GetFocus()), tool);
  }
  EXPECT_EQ(gCommands, std::vector<unsigned>{77});  // the owner's control took its click

  // A modal dialog over the tool window is what to answer: a press on the
  // owner leaves it in front with the keyboard.
  test::OnDialog("ActivationDialog", [&](Window* dlg) {
    test::Pump();
    test::Mouse(main_, kWmLButtonDown, 150, 100);
    test::Mouse(main_, kWmLButtonUp, 150, 100);
    test::Pump();
    EXPECT_EQ(GetActiveWindow(), dlg);
    test::Click(test::Control(dlg, kIdOk));
  });
  EXPECT_EQ(DialogBoxParam(nullptr, "ActivationDialog", tool, OkCloses, 0), kIdOk);

  struct Escape {
    const char* name;
    Window* in;
  };
  const Escape escapes[] = {{"client area", tool}, {"edit", edit}, {"button", close}};
  for (const Escape& e : escapes) {
    SCOPED_TRACE(e.name);
    gToolCloses = 0;
    test::Key(e.in, kVkEscape);
    test::Pump();
    EXPECT_EQ(gToolCloses, 1);
  }

  ASSERT_TRUE(SetHoldsOwner(tool, false));
  BringWindowToTop(main_);
  SetFocus(main_);
  test::Mouse(main_, kWmLButtonDown, 150, 100);
  test::Mouse(main_, kWmLButtonUp, 150, 100);
  test::Pump();
  EXPECT_EQ(GetActiveWindow(), main_);
  gToolCloses = 0;
  test::Key(edit, kVkEscape);
  test::Pump();
  EXPECT_EQ(gToolCloses, 0);
  DestroyWindow(tool);
  DestroyWindow(ownerButton);
}

}  // namespace
}  // namespace plat
