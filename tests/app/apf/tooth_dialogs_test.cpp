// The tooth checker's label and its two dialogs: labels composed from the
// parts in their order (with variables), the preview's placeholders, the
// part order kept by the label dialog's boxes, the variable numbers held
// within 1 to 20, the threshold's check, and what each dialog's Cancel keeps.
#include <functional>

#include "apf/ids.h"
#include "apf/tooth_checker.h"
#include "apf_fixture.h"
#include "common/textconv.h"
#include "platform/dialogs.h"
#include "variables/variables.h"

namespace app {
namespace {

using apftest::ApfTest;

// The tooth settings and the label settings are program-wide, reached through accessors that
// return references. Both are put back to their defaults before and after each test, so no test
// sees what another one committed.
class ToothDialogs : public ApfTest {
 protected:
  void SetUp() override {
    ApfTest::SetUp();
    APF_ToothCheckerSettings() = ToothCheckerSettings{};
    APF_ResetToothCheckerLabelSettings();
  }
  void TearDown() override {
    APF_ToothCheckerSettings() = ToothCheckerSettings{};
    APF_ResetToothCheckerLabelSettings();
    ApfTest::TearDown();
  }
  // The settings dialog run with a script (and the label dialog with its
  // own, when given); its result.
  int Run(std::function<void(plat::Window*)> settings, std::function<void(plat::Window*)> label = nullptr) {
    // Both scripts are registered before the call below, which returns only once the settings
    // dialog has closed. A settings script therefore has to end by pressing OK (result 1) or
    // Cancel (result 0).
    plat::test::OnDialog(kToothSettingsDialog, std::move(settings));
    if (label) plat::test::OnDialog(kToothLabelDialog, std::move(label));
    return CADAutoPassFail_SetupEntitiesToothCheckerSettingsDialogBox(main);
  }
  // Types through the control instead of writing to the settings, so the dialog reacts as it does
  // to a user. The previews and clamped numbers that the tests read straight afterwards depend on
  // that reaction.
  static void Set(plat::Window* d, int id, const std::string& text) {
    plat::test::Type(plat::test::Control(d, id), text);
  }
  static void Press(plat::Window* d, int id) { plat::test::Click(plat::test::Control(d, id)); }
  static std::string Text(plat::Window* d, int id) { return plat::GetDlgItemText(d, id); }
  static bool Enabled(plat::Window* d, int id) { return plat::test::IsEnabled(plat::test::Control(d, id)); }
  static void Spin(plat::Window* d, int id, bool up) { plat::test::UpDown(plat::test::Control(d, id), up); }
};

using Order = std::array<std::int32_t, 5>;

TEST_F(ToothDialogs, LabelsJoinTheirPartsInTheirOrder) {
  Variables_SetStringVariable(2, "Batch 7");
  // Set up this way, variable 1 prints 3.14159 as 3.14. Variable 4 keeps its default kind, and its
  // 12.7 becomes 12, not 13.
  Variables_SetNumericalKind(1, 1, 2);
  Variables_SetNumericalVariable(1, 3.14159f);
  Variables_SetNumericalVariable(4, 12.7f);  // an integer variable: cut
  // Every part is switched on here but no order is given, because a part shows only when it is
  // both switched on and listed in partOrder. The codes are 1 for the label text, 2 for the string
  // variable, 3 for the numerical variable and 4 for the profile and point; 0 fills the unused
  // places.
  ToothCheckerLabelSettings gear;
  gear.customizeLabel = 1, gear.useLabelText = 1, gear.labelText = u"Gear A";
  gear.appendStringVariable = 1, gear.stringVariableNumber = 2;
  gear.appendNumericalVariable = 1, gear.numericalVariableNumber = 1;
  gear.appendPointNumbers = 1;
  struct Case {
    const char* name;
    std::function<void(ToothCheckerLabelSettings&)> change;
    const char16_t* label;
  };
  // A switched-off part and an unknown code behave differently. With {2, 1, 4} and the text off,
  // the label goes on to the profile part; with {1, 7, 2} it stops at 7, so "Batch 7" never
  // appears.
  const Case cases[] = {
      {"profile, then text", [](auto& l) { l.partOrder = {4, 1, 0, 0, 0}; }, u"Profile #2 - Root Point #3 Gear A"},
      {"text and both variables", [](auto& l) { l.partOrder = {1, 2, 3, 0, 0}; }, u"Gear A Batch 7 3.14"},
      {"an integer variable", [](auto& l) { l.partOrder = {3, 0, 0, 0, 0}, l.numericalVariableNumber = 4; }, u"12"},
      {"a part switched off is passed over", [](auto& l) { l.partOrder = {2, 1, 4, 0, 0}, l.useLabelText = 0; },
       u"Batch 7 Profile #2 - Root Point #3"},
      {"an unknown code ends the label", [](auto& l) { l.partOrder = {1, 7, 2, 0, 0}; }, u"Gear A"},
      {"every part off", [](auto& l) {
         l.partOrder = {1, 2, 3, 4, 0};
         l.useLabelText = l.appendStringVariable = l.appendNumericalVariable = l.appendPointNumbers = 0;
       }, u""},
      {"not customized", [](auto& l) { l.partOrder = {1, 0, 0, 0, 0}, l.customizeLabel = 0; }, u""},
      {"blanks trimmed", [](auto& l) { l.partOrder = {1, 0, 0, 0, 0}, l.labelText = u"  Gear A  "; }, u"Gear A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes its own copy, so switches cleared by one case are on again for the next.
    ToothCheckerLabelSettings label = gear;
    c.change(label);
    // The arguments after the settings are the profile, the kind and the point number. A kind of 0
    // gives "Root" here, the reverse of crestOrRoot in the entity records, where 0 is a crest.
    EXPECT_EQ(Utf16ToUtf8(APF_ComposeToothCheckerLabel(label, 2, 0, 3)), Utf16ToUtf8(c.label));
  }
  // At most 79 characters, never half a character.
  ToothCheckerLabelSettings longLabel = gear;
  longLabel.partOrder = {1, 4, 0, 0, 0};
  // The emoji takes two UTF-16 units and the limit counts units. 70 + 2 + 1 blank leaves room for
  // 6 units of the profile part, 79 in all.
  longLabel.labelText = std::u16string(70, u'x') + u"\U0001F600";
  const std::u16string cut = APF_ComposeToothCheckerLabel(longLabel, 1, 1, 12);
  EXPECT_EQ(cut.size(), 79u);
  EXPECT_EQ(cut.substr(70, 5), u"\U0001F600 Pr");
  // Now the emoji would fill units 79 and 80. A cut at 79 would split its surrogate pair, so the
  // whole pair goes and 78 units remain.
  longLabel.labelText = std::u16string(78, u'x') + u"\U0001F600";
  EXPECT_EQ(APF_ComposeToothCheckerLabel(longLabel, 1, 1, 12), std::u16string(78, u'x'));
}

TEST_F(ToothDialogs, TheLabelDialogKeepsThePartOrderAndThePreviewAndItsCommitWaitsForTheSettingsDialog) {
  std::vector<std::string> previews;
  std::vector<Order> orders;
  // Both start at the value that fails the checks below, so a label script that never ran could
  // not pass unnoticed.
  bool partsEnabledBefore = true, numberEnabledAfter = false;
  std::string high, low, spunAbove;
  auto label = [&](plat::Window* d) {
    partsEnabledBefore = Enabled(d, kTlString) || Enabled(d, kTlUseText) || Enabled(d, kTlText);
    Press(d, kTlCustomize);
    // The order of these three presses is the order of the parts in the preview: string variable,
    // profile, text.
    Press(d, kTlString);
    Press(d, kTlPointNumbers);
    Press(d, kTlUseText);
    numberEnabledAfter = Enabled(d, kTlStringNumber) && Enabled(d, kTlText) && !Enabled(d, kTlNumericalNumber);
    Set(d, kTlStringNumber, "3");
    previews.push_back(Text(d, kTlPreview));
    // Switching off the middle part closes the gap, so the text follows the string variable
    // directly.
    Press(d, kTlPointNumbers);
    previews.push_back(Text(d, kTlPreview));
    Set(d, kTlText, "  Gear A ");
    previews.push_back(Text(d, kTlPreview));
    // A typed number outside 1 to 20 is replaced by the nearer limit: 25 becomes 20 and 0 becomes
    // 1. The spin button also stops at 20.
    Set(d, kTlStringNumber, "25");
    high = Text(d, kTlStringNumber);
    Spin(d, kTlStringSpin, true);
    spunAbove = Text(d, kTlStringNumber);
    Set(d, kTlStringNumber, "0");
    low = Text(d, kTlStringNumber);
    Press(d, kTlOk);
  };
  // Cancel drops what the label dialog accepted.
  EXPECT_EQ(Run([](plat::Window* d) {
              Press(d, kTcConfigureLabel);
              Press(d, kTcCancel);
            },
            label),
            0);
  EXPECT_FALSE(partsEnabledBefore);
  EXPECT_TRUE(numberEnabledAfter);
  EXPECT_EQ(previews, (std::vector<std::string>{"[STRING VAR#3] [PROFILE CREST/ROOT #] [USER-DEFINED LABEL]",
                                                "[STRING VAR#3] [USER-DEFINED LABEL]", "[STRING VAR#3] Gear A"}));
  EXPECT_EQ(high, "20");
  EXPECT_EQ(spunAbove, "20");
  EXPECT_EQ(low, "1");
  // This reference is kept past the next run of the dialogs, so the checks at the end of the test
  // read the newly committed values through it.
  const ToothCheckerLabelSettings& committed = APF_ToothCheckerLabelSettings();
  EXPECT_EQ(committed.customizeLabel, 0);
  EXPECT_EQ(committed.partOrder, (Order{0, 0, 0, 0, 0}));
  EXPECT_EQ(committed.labelText, u"");

  // The order as the boxes were switched: string variable, profile, text; then the profile off.
  Run(
      [&](plat::Window* d) {
        // The label dialog opens twice within one settings dialog, with a new script registered
        // before each opening. The second opening starts from what the first one accepted,
        // although nothing has been committed yet.
        plat::test::OnDialog(kToothLabelDialog, [&](plat::Window* l) {
          Press(l, kTlCustomize);
          for (int id : {kTlString, kTlPointNumbers, kTlUseText}) Press(l, id);
          Press(l, kTlOk);
        });
        Press(d, kTcConfigureLabel);
        plat::test::OnDialog(kToothLabelDialog, [&](plat::Window* l) {
          // Reads the committed settings while both dialogs are open, to show that the label
          // dialog's OK has not reached them.
          orders.push_back(APF_ToothCheckerLabelSettings().partOrder);
          Press(l, kTlPointNumbers);
          Set(l, kTlText, "Gear A");
          Press(l, kTlOk);
        });
        Press(d, kTcConfigureLabel);
        Press(d, kTcOk);
      });
  EXPECT_EQ(orders, std::vector<Order>{(Order{0, 0, 0, 0, 0})}) << "nothing committed before the settings dialog's OK";
  EXPECT_EQ(committed.customizeLabel, 1);
  // The first opening built {2, 4, 1}. Switching the profile off in the second removed the 4 and
  // moved the 1 up.
  EXPECT_EQ(committed.partOrder, (Order{2, 1, 0, 0, 0}));
  EXPECT_EQ(committed.appendPointNumbers, 0);
  EXPECT_EQ(committed.labelText, u"Gear A");
}

TEST_F(ToothDialogs, TheLabelDialogsResetAndCancelGoBackToWhatItOpenedWith) {
  std::string previewAfterReset;
  Run([&](plat::Window* d) {
    plat::test::OnDialog(kToothLabelDialog, [&](plat::Window* l) {
      Press(l, kTlCustomize);
      Press(l, kTlNumerical);
      Spin(l, kTlNumericalSpin, true);
      // Reset undoes the two presses and the spin but leaves the dialog open. The changes made
      // after it are there for Cancel to drop.
      Press(l, kTlReset);
      previewAfterReset = Text(l, kTlPreview);
      Press(l, kTlCustomize);
      Press(l, kTlPointNumbers);
      Press(l, kTlCancel);
    });
    Press(d, kTcConfigureLabel);
    // The settings dialog is accepted on purpose: had the cancelled label changes been kept in its
    // pending copy, this OK would commit them and the checks below would fail.
    Press(d, kTcOk);
  });
  EXPECT_EQ(previewAfterReset, "");
  EXPECT_EQ(APF_ToothCheckerLabelSettings().customizeLabel, 0);
  EXPECT_EQ(APF_ToothCheckerLabelSettings().partOrder, (Order{0, 0, 0, 0, 0}));
}

TEST_F(ToothDialogs, OkTakesAThresholdFromZeroToOneAndEveryOtherSetting) {
  struct Typed {
    const char* text;
    bool taken;
  };
  // NaN needs its own case because it compares false with both limits, so a test for "below 0 or
  // above 1" alone would let it through. The accepted value has to come last, as it closes the
  // dialog.
  const Typed typed[] = {{"1.5", false}, {"-0.1", false}, {"nan", false}, {"abc", false}, {"1.0", true}};
  std::vector<bool> openAfter;
  bool groupEnabledBefore = true, groupEnabledAfter = false;
  std::string shown, belowOne, afterReset;
  const int result = Run([&](plat::Window* d) {
    shown = Text(d, kTcThreshold);
    groupEnabledBefore = Enabled(d, kTcGroup + 2) || Enabled(d, kTcGroupSpin + 2);
    Press(d, kTcOutput + 2);
    groupEnabledAfter = Enabled(d, kTcGroup + 2) && Enabled(d, kTcGroupSpin + 2);
    // Group numbers start at 1, 2, 3, 4. Two steps up take the third from 3 to 5, while three
    // steps down leave the first at 1, the lowest number.
    Spin(d, kTcGroupSpin + 2, true);
    Spin(d, kTcGroupSpin + 2, true);
    Press(d, kTcOutput);
    for (int i = 0; i < 3; ++i) Spin(d, kTcGroupSpin, false);
    belowOne = Text(d, kTcGroup);
    Press(d, kTcDisplayPoints);
    Set(d, kTcThreshold, "0.6");
    // Reset restores the threshold and clears the display box, which is why that box is pressed
    // again below. The output boxes and group numbers set above survive it, as the committed
    // values show.
    Press(d, kTcReset);
    afterReset = Text(d, kTcThreshold);
    Press(d, kTcDisplayPoints);
    for (const Typed& t : typed) {
      Set(d, kTcThreshold, t.text);
      // The answer is queued before OK is pressed, because a refused threshold brings up a message
      // box during that click.
      if (!t.taken) plat::test::Answer("messagebox", 1);
      Press(d, kTcOk);
      if (!t.taken) openAfter.push_back(plat::IsWindow(d));
    }
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown, "0.250");
  EXPECT_FALSE(groupEnabledBefore);
  EXPECT_TRUE(groupEnabledAfter);
  EXPECT_EQ(belowOne, "1");
  EXPECT_EQ(afterReset, "0.250");
  EXPECT_EQ(openAfter, std::vector<bool>(4, true));
  const std::vector<std::string> boxes = BoxTexts();
  // One box for each of the four refused texts and none for 1.0.
  ASSERT_EQ(boxes.size(), 4u);
  for (const auto& box : Boxes()) {
    EXPECT_EQ(box.text, "Invalid Tooth Checker threshold coefficient.");
    EXPECT_EQ(box.caption, "ERROR!");
  }
  const ToothCheckerSettings& s = APF_ToothCheckerSettings();
  EXPECT_FLOAT_EQ(s.thresholdCoefficient, 1.0f);
  EXPECT_FLOAT_EQ(s.thresholdCoefficientCopy, 1.0f);
  EXPECT_EQ(s.displayPoints, 1);
  EXPECT_EQ(s.outputEnabled, (std::array<std::int32_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(s.dataGroupNumber, (std::array<std::int32_t, 4>{1, 2, 5, 4}));

  // Cancel keeps all of it; 0.0 is taken as well.
  EXPECT_EQ(Run([&](plat::Window* d) {
              Press(d, kTcOutput + 1);
              Press(d, kTcCancel);
            }),
            0);
  EXPECT_EQ(APF_ToothCheckerSettings().outputEnabled, (std::array<std::int32_t, 4>{1, 0, 1, 0}));
  EXPECT_EQ(Run([&](plat::Window* d) {
              Set(d, kTcThreshold, "0.0");
              Press(d, kTcOk);
            }),
            1);
  EXPECT_FLOAT_EQ(APF_ToothCheckerSettings().thresholdCoefficient, 0.0f);
}

}  // namespace
}  // namespace app
