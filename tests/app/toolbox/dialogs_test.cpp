// The error settings, watchdog and output trigger dialogs, driven as a user
// would.
#include "fixture.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "toolbox/ids.h"
#include "toolbox/settings_dialogs.h"

namespace app {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// Each script goes to OnDialog before the call that opens the dialog, because that call returns
// only once the script has closed it with OK or Cancel. Both openings share `s`, so the second
// starts from what the first one stored.
TEST_F(RuntimeTest, ErrorSettingsForceTypedNumbersIntoRange) {
  ProgTbxErrorSettings s;
  // Stopping on errors must be off here, or the jump check box would start disabled.
  s.stopOnError = 0;
  s.setResultOnError = 1;
  plat::test::OnDialog(kErrorSettingsDialog, [](plat::Window* d) {
    EXPECT_TRUE(IsEnabled(Control(d, kErrJump)));
    EXPECT_FALSE(IsEnabled(Control(d, kErrJumpStep))) << "follows the jump check box";
    Click(Control(d, kErrJump));
    EXPECT_TRUE(IsEnabled(Control(d, kErrJumpStep)));
    // The step number is held to 1 to 2000 as it is typed, before OK: 0 becomes 1 and 2500 becomes
    // 2000.
    Type(Control(d, kErrJumpStep), "0");
    EXPECT_EQ(Text(Control(d, kErrJumpStep)), "1");
    Type(Control(d, kErrJumpStep), "2500");
    EXPECT_EQ(Text(Control(d, kErrJumpStep)), "2000");
    Type(Control(d, kErrVariable), "12");
    Click(Control(d, kErrTrue));
    // Stop comes last because it disables the jump box. The jump entered before it is still stored
    // on OK: jumpOnError is 1 and errorJumpStep 2000.
    Click(Control(d, kErrStop));
    EXPECT_FALSE(IsEnabled(Control(d, kErrJump))) << "stopping leaves nothing to jump to";
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowErrorSettings(main, &s), 1);
  EXPECT_EQ(s.errorJumpStep, 2000);
  EXPECT_EQ(s.jumpOnError, 1);
  EXPECT_EQ(s.errorResultVariable, 12);
  EXPECT_EQ(s.errorResultValue, 1);
  EXPECT_EQ(s.stopOnError, 1);

  const ProgTbxErrorSettings before = s;
  plat::test::OnDialog(kErrorSettingsDialog, [](plat::Window* d) {
    Click(Control(d, kErrSilence));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbx_ShowErrorSettings(main, &s), 0);
  EXPECT_EQ(s.silenceNonCriticalErrors, before.silenceNonCriticalErrors);
}

TEST_F(RuntimeTest, WithoutTheDrivesTheWatchdogDialogOffersOnlyTheInput) {
  // Starting from 1, the drives' source, makes the 0 after OK a change the dialog made, not a
  // value left alone.
  ProgTbx_Options().watchdogSource = 1;
  plat::test::OnDialog(kWatchdogDialog, [](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kWdMotion)));
    EXPECT_TRUE(IsEnabled(Control(d, kWdChannel)));
    Type(Control(d, kWdChannel), "3");
    Click(Control(d, kWdHigh));
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowWatchdogSettings(main), 1);
  EXPECT_EQ(ProgTbx_Options().watchdogSource, 0);
  EXPECT_EQ(ProgTbx_Options().watchdogChannel, 3);
  EXPECT_EQ(ProgTbx_Options().watchdogLevel, 1);
}

TEST_F(RuntimeTest, TheOutputDialogRefusesAChannelOutsideTheDeviceAndCancelKeepsTheStep) {
  OutputTriggerSettings step;
  // Channel 8 is valid on both sides, so the only bad channel is the one the script types.
  step.onPass.channel = step.onFail.channel = 8;
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kOutputTriggersDialog, [](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kOtPassChannel))) << "do nothing: no channel";
    Click(Control(d, kOtPassLow));
    EXPECT_TRUE(IsEnabled(Control(d, kOtPassChannel)));
    // Unlike a variable number, a channel out of range is not corrected while typing; OK checks it
    // and raises the box.
    Type(Control(d, kOtPassChannel), "0");
    Click(Control(d, kOtPassSetVar));
    Click(Control(d, plat::kIdOk));  // refused: the dialog stays
    Click(Control(d, plat::kIdCancel));
  });
  // 0 is Cancel's result; had OK accepted channel 0, this would be 1.
  EXPECT_EQ(ProgTbx_ShowOutputTriggers(main, &step), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Invalid \"On Pass\" channel number.");
  EXPECT_EQ(step.onPass.setVariable, 0) << "cancelled";

  // Cancel dropped the typed channel 0 along with the rest, so this opening starts from the
  // untouched step and its OK passes.
  plat::test::OnDialog(kOutputTriggersDialog, [](plat::Window* d) {
    Click(Control(d, kOtFailSetVar));
    Type(Control(d, kOtFailVar), "0");
    EXPECT_EQ(Text(Control(d, kOtFailVar)), "1");
    Type(Control(d, kOtFailVar), "3");
    Click(Control(d, kOtFailTrue));
    Click(Control(d, kOtFailLow));
    Type(Control(d, kOtFailDuration), "200");
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(ProgTbx_ShowOutputTriggers(main, &step), 1);
  EXPECT_EQ(step.onFail.setVariable, 1);
  EXPECT_EQ(step.onFail.variable, 3);
  EXPECT_EQ(step.onFail.value, 1);
  EXPECT_EQ(step.onFail.outputAction, 1);
  // The script never types a fail channel, so the step's own 8 comes back.
  EXPECT_EQ(step.onFail.channel, 8);
  EXPECT_EQ(step.onFail.durationMs, 200);
}

}  // namespace
}  // namespace app
