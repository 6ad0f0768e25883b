// The ProLink dialogs: factors, a producer's output, the transfer options
// and the ProLink side of the data file type dialog.
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/ids.h"
#include "datagroups/prolink_ids.h"
#include "datagroups/prolink.h"
#include "fixture.h"
#include "platform/controls.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::IsChecked;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// Works each dialog from inside. A handler registered with OnDialog runs while the dialog is open,
// where it spins, types, clicks and checks the controls; the call that showed the dialog then
// returns 1 after OK or 0 after Cancel. Handlers and message box answers must be in place before
// that call, because it returns only once the dialog has closed. After it the tests compare the
// caller's settings, the current ProLink state and the message boxes recorded. That state outlives
// a single test, so the fixture resets it on both sides.
class ProLinkDialogsTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    ProLink_FreeDatabases();
    ProLink_InitializeFactors();
    ProLink_SetTransferOptions({});
  }
  // Two tests change the database name, and the type dialog test expects to find this one when its
  // dialog opens, so it is put back here.
  void TearDown() override {
    DataFile_StopOutput();
    ProLink_FreeDatabases();
    ProLink_SetTransferOptions({});
    ProLink_SetDatabaseName("qnZoZuza");
    DataGroupsTest::TearDown();
  }
  // Returns the message box texts without captions, in the order recorded. The record grows until
  // the responder is restarted, so a test that checks twice restarts it in between.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
};

void Spin(plat::Window* d, int id, bool up, int times = 1) {
  for (int i = 0; i < times; ++i) plat::test::UpDown(Control(d, id), up);
}

TEST_F(ProLinkDialogsTest, FactorsKeepWhatWasTypedAcrossSpinsAndCancelDropsIt) {
  ProLinkFactorSet set;
  set.textOn = 1;
  set.text[2].label = "Old";
  plat::test::OnDialog("Configure ProLink Factors", [](plat::Window* d) {
    // Two steps from factor 1 land on factor 3, which is text[2]: the numbers on show start at 1,
    // the indexes at 0.
    Spin(d, kPfTextSpin, true, 2);
    EXPECT_EQ(Text(Control(d, kPfTextNumber)), "3");
    EXPECT_EQ(Text(Control(d, kPfTextName)), "Old");
    Type(Control(d, kPfTextName), "Lot");
    Click(Control(d, kPfTextUser));
    Type(Control(d, kPfTextValue), "A7");
    // Going to factor 4 and back makes the controls show factor 3 anew, so what is read below must
    // have been kept when the spin left it.
    Spin(d, kPfTextSpin, true);  // to 4
    Type(Control(d, kPfTextName), "Shift");
    Spin(d, kPfTextSpin, false);  // back to 3
    EXPECT_EQ(Text(Control(d, kPfTextName)), "Lot");
    EXPECT_EQ(Text(Control(d, kPfTextValue)), "A7");
    EXPECT_TRUE(IsChecked(Control(d, kPfTextUser)));
    EXPECT_TRUE(IsEnabled(Control(d, kPfTextValue)));
    EXPECT_FALSE(IsEnabled(Control(d, kPfTextVariable)));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProLink_ShowFactorsDialog(nullptr, &set), 0);
  // The caller's set is untouched although factors 3 and 4 were both edited: the dialog works on
  // its own copy until OK.
  EXPECT_EQ(set.text[2].label, "Old");
  EXPECT_EQ(set.text[3].label, "");

  plat::test::OnDialog("Configure ProLink Factors", [](plat::Window* d) {
    Spin(d, kPfTextSpin, true, 2);
    Type(Control(d, kPfTextName), "Lot");
    Spin(d, kPfTextSpin, true);
    Type(Control(d, kPfTextName), "Shift");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProLink_ShowFactorsDialog(nullptr, &set), 1);
  // OK stores every edited factor, not just the one on show: factor 3 had been left by a spin
  // before the click.
  EXPECT_EQ(set.text[2].label, "Lot");
  EXPECT_EQ(set.text[3].label, "Shift");
}

// A field's byte limit falls inside a two-byte character: the cut comes
// before it, never through it.
TEST_F(ProLinkDialogsTest, TextsLongerThanTheirLimitAreCutBetweenCharacters) {
  const std::string accent = "\xC3\xA9";
  ProLinkFactorSet set;
  set.textOn = 1;
  plat::test::OnDialog("Configure ProLink Factors", [&](plat::Window* d) {
    // 30 + 2 bytes make 32. Byte 31 would be the first half of the accent, so the whole character
    // goes and 30 bytes stay.
    Type(Control(d, kPfTextName), std::string(30, 'x') + accent);  // 31 bytes kept
    Click(Control(d, kPfTextUser));
    // Here the accent fills bytes 30 and 31 exactly and is kept; only the "w" at byte 32 is cut.
    Type(Control(d, kPfTextValue), std::string(29, 'v') + accent + "w");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProLink_ShowFactorsDialog(nullptr, &set), 1);
  EXPECT_EQ(set.text[0].label, std::string(30, 'x'));
  EXPECT_EQ(set.text[0].value, std::string(29, 'v') + accent);
  ProLink_SetDatabaseName(std::string(1022, 'd') + accent);  // 1023 bytes kept
  EXPECT_EQ(ProLink_GetDatabaseName(), std::string(1022, 'd'));
}

TEST_F(ProLinkDialogsTest, FactorNumbersStayInRangeAndResetGivesTheDefaults) {
  ProLinkFactorSet set;
  set.textOn = set.numericOn = 1;
  set.numeric[0] = {"Temp", kProLinkUserValue, 7, "21"};
  plat::test::OnDialog("Configure ProLink Factors", [](plat::Window* d) {
    Spin(d, kPfTextSpin, false, 3);
    EXPECT_EQ(Text(Control(d, kPfTextNumber)), "1");
    // Twenty steps up from 1 would reach 21; the number stops at 15 and does not wrap round.
    Spin(d, kPfNumericSpin, true, 20);
    EXPECT_EQ(Text(Control(d, kPfNumericNumber)), "15");
    Spin(d, kPfTextVariableSpin, true, 25);
    EXPECT_EQ(Text(Control(d, kPfTextVariable)), "20");
    // Factor 15 is on show by now, so its own variable number is spun. The 7 of factor 1 would
    // have come down to 4, not 1.
    Spin(d, kPfNumericVariableSpin, false, 3);
    EXPECT_EQ(Text(Control(d, kPfNumericVariable)), "1");
    // Reset covers the factors out of sight too: "Temp" was stored in numeric factor 1 while 15
    // was on show. The caller's set changes only with the OK that follows.
    Click(Control(d, kDpDialogReset));
    EXPECT_FALSE(IsChecked(Control(d, kPfTextOn)));
    EXPECT_FALSE(IsEnabled(Control(d, kPfTextName)));
    EXPECT_EQ(Text(Control(d, kPfNumericNumber)), "1");
    EXPECT_EQ(Text(Control(d, kPfNumericName)), "");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProLink_ShowFactorsDialog(nullptr, &set), 1);
  EXPECT_EQ(set.textOn, 0);
  EXPECT_EQ(set.numeric[0].label, "");
  EXPECT_EQ(set.numeric[0].source, kProLinkNumericalVariable);
  EXPECT_EQ(set.text[0].variable, 1);
}

TEST_F(ProLinkDialogsTest, OutputDialogRefusesVariableNumbersOutsideTheRange) {
  ProLinkOutputSettings settings;
  settings.note = {1, kProLinkUserValue, 4, "first"};
  // The values just outside 1 to 20, one on each side.
  for (const char* typed : {"0", "21"}) {
    SCOPED_TRACE(typed);
    plat::test::Answer("messagebox", plat::kIdOk);
    plat::test::OnDialog("Configure ProLink Data Output", [typed](plat::Window* d) {
      EXPECT_FALSE(IsEnabled(Control(d, kPoSourceVariable))) << "Source is off";
      EXPECT_TRUE(IsEnabled(Control(d, kPoNoteText)));
      Click(Control(d, kPoSourceOn));
      Type(Control(d, kPoSourceVariable), typed);
      Click(Control(d, kPoSourceOn));  // off again: the number is still checked
      EXPECT_FALSE(IsEnabled(Control(d, kPoSourceVariable)));
      Click(Control(d, plat::kIdOk));  // refused
      Type(Control(d, kPoNoteText), "changed");
      // Unlike the factors dialog, Reset here returns to the settings the dialog was opened with:
      // the note goes back to "first", not to an empty text. It also replaces the refused number,
      // so the last OK can pass.
      Click(Control(d, kDpDialogReset));
      EXPECT_EQ(Text(Control(d, kPoNoteText)), "first");
      EXPECT_EQ(Text(Control(d, kPoSourceVariable)), "1");
      Click(Control(d, kPoSend));
      EXPECT_FALSE(IsEnabled(Control(d, kPoNoteOn)));
      Click(Control(d, plat::kIdOk));
    });
    EXPECT_EQ(ProLink_ShowOutputDialog(nullptr, &settings), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Variable Number"});
    EXPECT_EQ(settings.send, 0);
    EXPECT_EQ(settings.note.text, "first");
    // The accepted OK stored send = 0. The next pass expects the note field to be enabled at
    // opening, which needs the switch on again.
    settings.send = 1;
    // Restarting the responder empties its record; otherwise the second pass would find two
    // messages where it expects one.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  EXPECT_EQ(ProLink_GetOutputSettings().send, 0) << "OK made them the current settings";
}

TEST_F(ProLinkDialogsTest, CustomizeRefusesAModeChangeWhileRunningAndAsksWhileSelected) {
  plat::test::OnDialog("Customize Data Transfer to ProLink", [](plat::Window* d) {
    EXPECT_TRUE(IsChecked(Control(d, kPlRealTime)));
    EXPECT_FALSE(IsEnabled(Control(d, kPlPrompt)));
    Click(Control(d, kPlOnCommand));
    EXPECT_TRUE(IsEnabled(Control(d, kPlManualOutput)));
    EXPECT_FALSE(IsEnabled(Control(d, kPlClearAfterOutput)));
    // Clearing after output can be chosen only with manual output on, and manual output only in
    // on-command mode.
    Click(Control(d, kPlManualOutput));
    EXPECT_TRUE(IsEnabled(Control(d, kPlClearAfterOutput)));
    // The run state changes while the dialog is open, so the refusal shows that it is tested at OK
    // and not only at opening.
    Session_SetRunState(kRunRunning);
    Click(Control(d, plat::kIdOk));  // refused
    Session_SetRunState(kRunStopped);
    Click(Control(d, plat::kIdOk));
  });
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ProLink_ShowCustomizeDialog(nullptr), 1);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"You cannot carry out this operation while a program is running."});
  EXPECT_EQ(ProLink_GetTransferOptions().mode, kProLinkOnCommand);
  EXPECT_EQ(ProLink_GetTransferOptions().manualOutput, 1);

  // Selected: the question, and Cancel keeps everything as it was.
  ProLink_SetActiveDatabase(ProLink_FindOrAddDatabase("db"));
  // The first half changed the mode without a question because no output was selected. Selecting
  // it and making it active brings the question up.
  ProLink_SelectOutput();
  DataFile_SetOutputActive();
  plat::test::DisableResponder();
  plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  // Answers are used in the order queued: Cancel meets the first OK click, OK the second. The
  // question therefore appears twice in the record.
  plat::test::Answer("messagebox", plat::kIdCancel);
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::OnDialog("Customize Data Transfer to ProLink", [](plat::Window* d) {
    Click(Control(d, kPlRealTime));
    Click(Control(d, plat::kIdOk));  // Cancel of the question: stays open
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProLink_ShowCustomizeDialog(nullptr), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "The ProLink Data File is currently opened and will be closed to change the ProLink Data "
                            "Output Mode.",
                            "The ProLink Data File is currently opened and will be closed to change the ProLink Data "
                            "Output Mode."}));
  EXPECT_EQ(ProLink_GetTransferOptions().mode, kProLinkRealTime);
  // Agreeing to the question closes the output as well as changing the mode, so it has to be
  // selected again before results flow.
  EXPECT_EQ(ProLink_IsOutputSelected(), 0);
  EXPECT_EQ(DataFile_IsOutputActive(), 0);
}

TEST_F(ProLinkDialogsTest, TypeDialogNeedsANameAndMakesItsDatabaseActive) {
  DataFile_SetOutputType(kOutputProLink);
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::OnDialog("Select Data File Type", [](plat::Window* d) {
    EXPECT_TRUE(IsEnabled(Control(d, kTypeProLink)));
    EXPECT_TRUE(IsChecked(Control(d, kTypeProLink)));
    EXPECT_EQ(Text(Control(d, kTypeProLinkName)), "qnZoZuza");
    // Blanks alone count as no name.
    Type(Control(d, kTypeProLinkName), "   ");
    Click(Control(d, plat::kIdOk));  // refused
    Type(Control(d, kTypeProLinkName), " Plant/Line2 ");
    // Registered from within the outer handler, and before the Factors button is clicked, since
    // that click opens the inner dialog.
    plat::test::OnDialog("Configure ProLink Factors", [](plat::Window* f) {
      Click(Control(f, kPfTextOn));
      Type(Control(f, kPfTextName), "Lot");
      Click(Control(f, plat::kIdOk));
    });
    Click(Control(d, kTypeProLinkFactors));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataFile_RunSelectTypeDialog(nullptr), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"You must enter the database name where results will be stored."});
  // The name is stored without its outer blanks and in lower case.
  EXPECT_EQ(ProLink_GetDatabaseName(), "plant/line2");
  ProLinkDatabase* active = ProLink_GetActiveDatabase();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active, ProLink_FindOrAddDatabase("Plant/Line2"));
  EXPECT_EQ(ProLink_GetFactors().text[0].label, "Lot");
  EXPECT_EQ(ProLink_GetFactors().textOn, 1);
}

}  // namespace
}  // namespace app::test
