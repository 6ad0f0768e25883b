// Dialogs and controls driven by the test driver: the notifications the
// dialog procedure sees, up-down deltas, end-dialog results and Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace plat {
namespace {

// Runs dialogs built from two registered templates and checks what the dialog procedure receives
// and what DialogBox returns. A test hands a script to OnDialog and then calls DialogBox; the
// script drives the controls while the dialog is open and has to bring about its end. Proc appends
// what it sees to gNotes, which the tests search with Has or read directly. SetUp empties gNotes
// and resets gRefuseTab, so these globals carry nothing from one test into the next.
enum : int { kEdit = 1001, kCheck = 1002, kRadioA = 1003, kRadioB = 1004, kCombo = 1005,
             kList = 1006, kSpin = 1007, kTabs = 1008, kLeave = 1011, kInches = 1012, kApply = 1013 };

// For a scroll, code is the low word of wParam and delta holds the new position, not a step. For
// an up-down notification delta is the requested step; other records leave it 0.
struct Note {
  unsigned message;
  int id;
  int code;
  int delta;
};
std::vector<Note> gNotes;
// Read by Proc at the moment a tab change is proposed, so a script can flip it between two
// selections in the same dialog.
bool gRefuseTab = false;

// Records a message before acting on it, so the command that ends the dialog is in gNotes too. A
// return of 1 means handled; 0 leaves the message to the default handling.
std::intptr_t Proc(Window* dlg, unsigned m, WParam wp, LParam lp) {
  switch (m) {
    case kWmInitDialog:
      gNotes.push_back({m, 0, 0, 0});
      SetDlgItemText(dlg, kEdit, "start");
      SendDlgItemMessage(dlg, kCombo, kCbAddString, 0, reinterpret_cast<LParam>("red"));
      SendDlgItemMessage(dlg, kCombo, kCbAddString, 0, reinterpret_cast<LParam>("green"));
      SendDlgItemMessage(dlg, kList, kLbAddString, 0, reinterpret_cast<LParam>("one"));
      SendDlgItemMessage(dlg, kList, kLbAddString, 0, reinterpret_cast<LParam>("two"));
      SendDlgItemMessage(dlg, kTabs, kTcmInsertItem, 0, reinterpret_cast<LParam>("First"));
      SendDlgItemMessage(dlg, kTabs, kTcmInsertItem, 1, reinterpret_cast<LParam>("Second"));
      return 1;
    case kWmCommand:
      gNotes.push_back({m, static_cast<int>(LoWord(wp)), static_cast<int>(HiWord(wp)), 0});
      if (LoWord(wp) == kIdOk) EndDialog(dlg, 77);
      if (LoWord(wp) == kIdCancel) EndDialog(dlg, kIdCancel);
      return 1;
    case kWmNotify: {
      auto* hdr = reinterpret_cast<NotifyHeader*>(lp);
      // Every notification begins with a NotifyHeader, but the larger NmUpDown is there just for
      // the up-down code, so the code is checked before lp is read as one.
      int delta = hdr->code == kUdnDeltaPos ? reinterpret_cast<NmUpDown*>(lp)->delta : 0;
      gNotes.push_back({m, static_cast<int>(hdr->idFrom), hdr->code, delta});
      if (hdr->code == kTcnSelChanging) {
        // The return value of a dialog procedure says whether the message was handled, so the
        // answer itself goes through kDwlMsgResult: 1 refuses the change, 0 allows it. Without the
        // return of 1 the stored answer would not count.
        SetWindowLongPtr(dlg, kDwlMsgResult, gRefuseTab ? 1 : 0);
        return 1;
      }
      return 0;
    }
    case kWmVScroll:
      // A scroll message carries the control's window in lParam instead of its id. The position is
      // the signed high word: 0xFFFF reads as -1, where a plain widening would give 65535.
      gNotes.push_back({m, GetDlgCtrlId(reinterpret_cast<Window*>(lp)), static_cast<int>(LoWord(wp)),
                        static_cast<int>(static_cast<std::int16_t>(HiWord(wp)))});
      return 1;
  }
  return 0;
}

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    DialogTemplate t;
    t.caption = "Driven";
    t.cx = 220;
    t.cy = 160;
    // A kWsGroup item opens a group that lasts until the next such item. Radio A opens one and the
    // combo box ends it, so A and B exclude each other and a click on B clears A.
    t.items = {
        {kEditClass, kEdit, "", 10, 10, 80, 12, kEsLeft | kWsTabStop | kWsBorder},
        {kButtonClass, kCheck, "Check", 10, 26, 80, 10, kBsAutoCheckBox | kWsTabStop},
        {kButtonClass, kRadioA, "A", 10, 40, 40, 10, kBsAutoRadioButton | kWsGroup},
        {kButtonClass, kRadioB, "B", 60, 40, 40, 10, kBsAutoRadioButton},
        {kComboBoxClass, kCombo, "", 10, 54, 80, 60, kCbsDropDownList | kWsGroup},
        {kListBoxClass, kList, "", 100, 10, 80, 40, kLbsNotify},
        {kEditClass, 1010, "0", 100, 54, 40, 12, kEsNumber},
        {kUpDownClass, kSpin, "", 140, 54, 10, 12, 0},
        {kTabControlClass, kTabs, "", 10, 80, 150, 20, 0},
        {kButtonClass, kIdOk, "OK", 10, 130, 50, 14, kBsDefPushButton},
        {kButtonClass, kIdCancel, "Cancel", 70, 130, 50, 14, kBsPushButton},
    };
    RegisterDialogTemplate("DrivenDialog", t);
    DialogTemplate m;
    m.caption = "Mnemonics";
    m.cx = 200;
    m.cy = 80;
    m.items = {
        {kButtonClass, kLeave, "&Leave measurements on image", 10, 10, 180, 10, kBsAutoCheckBox | kWsTabStop},
        {kButtonClass, kInches, "&Inches", 10, 24, 60, 10, kBsAutoRadioButton | kWsGroup},
        {kButtonClass, kApply, "&Apply", 10, 40, 50, 14, kBsPushButton},
        {kButtonClass, kIdOk, "OK", 70, 40, 50, 14, kBsDefPushButton},
    };
    RegisterDialogTemplate("MnemonicDialog", m);
  }
  // A dialog still open at the responder's deadline is reported through the callback, so a script
  // that forgets to end its dialog fails the test instead of hanging it.
  void SetUp() override {
    gNotes.clear();
    gRefuseTab = false;
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override { test::DisableResponder(); }
  // Searches everything recorded since SetUp, so in a test that opens several dialogs a match may
  // come from an earlier one. The delta is not compared.
  static bool Has(unsigned m, int id, int code) {
    for (auto& n : gNotes)
      if (n.message == m && n.id == id && n.code == code) return true;
    return false;
  }
};

// Control states are checked inside the script because the controls are gone once DialogBox
// returns; the notes outlive the dialog and can be checked afterwards.
TEST_F(DialogTest, ProcedureSeesInitAndControlNotificationsAndEndDialogValueReturns) {
  std::vector<int> deltas;
  std::vector<int> scrolls;
  test::OnDialog("DrivenDialog", [&](Window* dlg) {
    test::Type(test::Control(dlg, kEdit), "12a");
    test::Click(test::Control(dlg, kCheck));
    test::Click(test::Control(dlg, kRadioA));
    test::Click(test::Control(dlg, kRadioB));
    test::Select(test::Control(dlg, kCombo), 1);
    test::Select(test::Control(dlg, kList), 1);
    test::Focus(test::Control(dlg, kEdit));
    test::Focus(test::Control(dlg, kCheck));  // the edit loses the focus
    // At position 0 this asks for -1, which lies outside 0 to 100, so there is a delta but no
    // move. That is why three arrow clicks leave three deltas and just two scrolls.
    test::UpDown(test::Control(dlg, kSpin), true);
    test::UpDown(test::Control(dlg, kSpin), false);
    SendDlgItemMessage(dlg, kSpin, kUdmSetRange32, 0, 10);
    test::UpDown(test::Control(dlg, kSpin), true);

    EXPECT_EQ(test::Text(test::Control(dlg, kEdit)), "12a");
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), kBstChecked);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioA), kBstUnchecked);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioB), kBstChecked);
    EXPECT_EQ(test::Selection(test::Control(dlg, kCombo)), 1);
    EXPECT_EQ(test::Items(test::Control(dlg, kList)), (std::vector<std::string>{"one", "two"}));
    test::Type(test::Control(dlg, 1010), "x7");  // number-only edit refuses letters
    EXPECT_EQ(test::Text(test::Control(dlg, 1010)), "7");
    for (auto& n : gNotes) {
      if (n.message == kWmNotify && n.code == kUdnDeltaPos) deltas.push_back(n.delta);
      if (n.message == kWmVScroll) scrolls.push_back(n.delta);
    }
    test::Click(test::Control(dlg, kIdOk));
  });
  // 77 is no button's id, so getting it back shows that the value given to EndDialog is returned
  // and not the id of the clicked button.
  EXPECT_EQ(DialogBox(nullptr, "DrivenDialog", nullptr, &Proc), 77);
  EXPECT_EQ(gNotes.front().message, kWmInitDialog);
  EXPECT_TRUE(Has(kWmCommand, kEdit, kEnChange));
  EXPECT_TRUE(Has(kWmCommand, kCheck, kBnClicked));
  EXPECT_TRUE(Has(kWmCommand, kRadioB, kBnClicked));
  EXPECT_TRUE(Has(kWmCommand, kCombo, kCbnSelChange));
  EXPECT_TRUE(Has(kWmCommand, kList, kLbnSelChange));
  EXPECT_TRUE(Has(kWmCommand, kEdit, kEnKillFocus));
  // Default range (lower 100, upper 0): the up arrow gives -1, the down
  // arrow +1; with 0..10 the up arrow gives +1.
  EXPECT_EQ(deltas, (std::vector<int>{-1, 1, 1}));
  // Position changes reach the parent as thumb-position scrolls: 0 -> 1
  // (down arrow moves toward lower 100), then 1 -> 2 in 0..10.
  EXPECT_EQ(scrolls, (std::vector<int>{1, 2}));
}

// Neither path calls EndDialog in the script: both reach Proc as a kIdCancel command, and Proc
// ends the dialog.
TEST_F(DialogTest, EscapeAndTheCloseBoxCancel) {
  test::OnDialog("DrivenDialog", [](Window* dlg) { test::Key(test::Control(dlg, kEdit), kVkEscape); });
  EXPECT_EQ(DialogBox(nullptr, "DrivenDialog", nullptr, &Proc), kIdCancel);
  // This script is registered under the template's caption, not its registered name. The close
  // request is posted, so the script does not wait for it to be handled.
  test::OnDialog("Driven", [](Window* dlg) { PostMessage(dlg, kWmSysCommand, kScClose, 0); });
  EXPECT_EQ(DialogBox(nullptr, "DrivenDialog", nullptr, &Proc), kIdCancel);
}

TEST_F(DialogTest, TabChangeCanBeRefused) {
  test::OnDialog("DrivenDialog", [](Window* dlg) {
    Window* tabs = test::Control(dlg, kTabs);
    gRefuseTab = true;
    test::Select(tabs, 1);
    EXPECT_EQ(test::Selection(tabs), 0);
    // Has to come before the allowed change below: gNotes is not cleared in between, and that
    // change records the very note that must be absent here.
    EXPECT_FALSE(Has(kWmNotify, kTabs, kTcnSelChange));
    gRefuseTab = false;
    test::Select(tabs, 1);
    EXPECT_EQ(test::Selection(tabs), 1);
    EXPECT_TRUE(Has(kWmNotify, kTabs, kTcnSelChange));
    EndDialog(dlg, 3);
  });
  EXPECT_EQ(DialogBox(nullptr, "DrivenDialog", nullptr, &Proc), 3);
}

// A mnemonic acts at once, as in a classic dialog: a key typed right after
// it (Return for OK) finds the box ticked and the command sent, where an
// animated click would still be on its way.
TEST_F(DialogTest, AMnemonicClicksItsButtonAtOnce) {
  test::OnDialog("MnemonicDialog", [](Window* dlg) {
    // No Pump stands between the mnemonic and the check, so a click that needed the message queue
    // to finish would be missed and fail the test.
    for (int id : {kLeave, kInches, kApply}) {
      SCOPED_TRACE(id);
      test::Mnemonic(test::Control(dlg, id));
      EXPECT_TRUE(Has(kWmCommand, id, kBnClicked));
    }
    EXPECT_EQ(IsDlgButtonChecked(dlg, kLeave), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kInches), 1u);
    // An auto check box toggles, so the second mnemonic takes it from 1 back to 0.
    test::Mnemonic(test::Control(dlg, kLeave));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kLeave), 0u);
    EndDialog(dlg, 5);
  });
  EXPECT_EQ(DialogBox(nullptr, "MnemonicDialog", nullptr, &Proc), 5);
}

TEST_F(DialogTest, ModalDialogLeftOpenEndsAtTheDeadlineAsAFailure) {
  std::vector<std::string> failures;
  // Replaces the responder from SetUp, whose callback would fail this test, and collects the
  // message instead. No script is set, so nothing but the deadline ends the dialog.
  test::EnableResponder(300, [&](const std::string& m) { failures.push_back(m); });
  EXPECT_EQ(DialogBox(nullptr, "DrivenDialog", nullptr, &Proc), kIdCancel);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("DrivenDialog"), std::string::npos);
}

TEST_F(DialogTest, DialogItemIntegers) {
  Window* dlg = CreateDialogParam(nullptr, "DrivenDialog", nullptr, &Proc, 0);
  ASSERT_NE(dlg, nullptr);
  struct Case { const char* text; bool isSigned; bool ok; int value; };
  // Failures give the value 0 as well as ok false: a minus sign when unsigned is asked for, empty
  // text, or a trailing letter. Blanks around the number are accepted.
  const Case cases[] = {{"42", false, true, 42}, {"-5", true, true, -5}, {"-5", false, false, 0},
                        {"", true, false, 0}, {"7x", true, false, 0}, {" 8 ", true, true, 8}};
  for (const Case& c : cases) {
    SetDlgItemText(dlg, kEdit, c.text);
    // Starts as the opposite of the expected result, so a call that never writes ok fails the
    // check: for "42" it starts false and must become true.
    bool ok = !c.ok;
    EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace plat
