// "Part Reorientation: Correction Coefficients": what it shows of the
// values its hooks give (scheme number from 1, lengths and angles in the
// current units), relabelling on a units switch, refreshes while closed or
// from another thread, the display-only check box, and the multipliers
// dialog its "Settings" item opens.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "config_fixture.h"
#include "motion/five_axis.h"
#include "motion/ids.h"
#include "motion/reorientation_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "settings/units.h"

namespace app {
namespace {

namespace t = plat::test;

// Feeds the reorientation window from a fake source and checks the text and state of its controls.
// The fixture installs two hooks that read one global record; a test changes the record, causes a
// refresh and looks at the dialog items. The record holds metres, radians and a scheme counted
// from 0, while the expected strings are in the current units. The read counter is atomic because
// a refresh can be asked for from another thread.
struct FakeReorientation {
  float values[6] = {0.001f, -0.002f, 0, 0.01f, 0, -0.02f};
  int scheme = 0;
  int on = 1;
  std::atomic<int> reads{0};
};
FakeReorientation gFake;

// The first three entries are lengths and the last three angles: 0.001 m shows as 1.0000 in
// millimetres, 0.01 rad as 0.0100.
void FakeGet(float c[6], int* scheme) {
  ++gFake.reads;
  for (int i = 0; i < 6; ++i) c[i] = gFake.values[i];
  *scheme = gFake.scheme;
}
int FakeIsOn() { return gFake.on; }

class ReorientationWindow : public motiontest::StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    // The units outlive a test, so the values found here are put back in TearDown.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    fixedDecimals = Units_GetFixedDecimals();
    decimals = Units_GetNumberOfDecimals();
    Units_SetUnits(kUnitMillimeter, kAngleRadians);
    // Fixed at four decimals, so that expected texts such as 1.0000 do not depend on an automatic
    // choice.
    Units_SetDecimals(1, 4);
    Units_InitAngleConstants();  // as start-up does
    // Resets just the entries that the tests change. A test that alters another value must have it
    // reset here too, as the record is global.
    gFake.values[2] = 0, gFake.scheme = 0, gFake.on = 1, gFake.reads = 0;
    MotionControl_SetReorientationHooks({&FakeGet, &FakeIsOn});
    MotionControl_RegisterReorientationWindow();
  }
  void TearDown() override {
    // Several tests end with the window open, so it is closed before the units are put back.
    MotionControl_CloseReorientationWindow();
    MotionControl_ResetReorientationMultipliers();
    Units_SetUnits(linearUnit, angleUnit);
    Units_SetDecimals(fixedDecimals, decimals);
    StageConfiguration::TearDown();
  }
  static plat::Window* W() { return MotionControl_GetReorientationWindow(); }
  static std::string Text(unsigned id) { return plat::GetDlgItemText(W(), static_cast<int>(id)); }
  // Value and label ids of a row lie two apart from the next row's, so the value of row 3 is
  // kReoRowValue + 6.
  static std::string Value(int row) { return Text(kReoRowValue + 2 * static_cast<unsigned>(row)); }
  static std::string Label(int row) { return Text(kReoRowLabel + 2 * static_cast<unsigned>(row)); }

  int linearUnit = 0, angleUnit = 0, fixedDecimals = 0, decimals = 0;
};

TEST_F(ReorientationWindow, ShowsTheValuesInTheCurrentUnitsAndTheSchemeFromOne) {
  MotionControl_RefreshReorientationWindow();  // closed: asks nothing
  EXPECT_EQ(gFake.reads.load(), 0);
  MotionControl_ToggleReorientationWindow();
  ASSERT_NE(W(), nullptr);
  EXPECT_EQ(MotionControl_IsReorientationWindowOpen(), 1);
  EXPECT_EQ(plat::GetWindowText(W()), "Part Reorientation: Correction Coefficients");
  EXPECT_EQ(Text(kReoScheme), "1");
  EXPECT_EQ(Value(0), "1.0000");
  EXPECT_EQ(Value(1), "-2.0000");
  EXPECT_EQ(Value(3), "0.0100");
  EXPECT_EQ(Value(5), "-0.0200");
  EXPECT_EQ(Label(0), "Dx (" + Units_GetUnitName(kKindLength, 0) + ") =");
  EXPECT_EQ(Label(4), "Ry (" + Units_GetUnitName(kKindAngle, 0) + ") =");
  plat::Window* box = plat::GetDlgItem(W(), static_cast<int>(kReoEnabled));
  EXPECT_EQ(plat::IsDlgButtonChecked(W(), static_cast<int>(kReoEnabled)), plat::kBstChecked);
  EXPECT_FALSE(plat::IsWindowEnabled(box));  // display only

  gFake.scheme = 3;
  gFake.on = 0;
  // One refresh must bring both changes: the hook's scheme 3 is shown as 4, and the box loses its
  // check.
  MotionControl_RefreshReorientationWindow();
  EXPECT_EQ(Text(kReoScheme), "4");
  EXPECT_EQ(plat::IsDlgButtonChecked(W(), static_cast<int>(kReoEnabled)), plat::kBstUnchecked);

  MotionControl_ToggleReorientationWindow();
  EXPECT_EQ(W(), nullptr);
  EXPECT_EQ(MotionControl_IsReorientationWindowOpen(), 0);
}

TEST_F(ReorientationWindow, AUnitsSwitchRelabelsTheRowsAndShowsTheValuesAnew) {
  Units_SetUnits(kUnitMillimeter, kAngleRadians);
  MotionControl_ToggleReorientationWindow();
  ASSERT_NE(W(), nullptr);
  // No refresh is asked for here; the switch alone must relabel and convert. 0.001 m / 0.0254 is
  // 0.03937, shown as 0.0394, and 0.01 rad is 0.57296 degrees, shown as 0.5730.
  Units_Switch(nullptr, kUnitInch, kAngleDegrees, 0);
  EXPECT_EQ(Label(0), "Dx (inch) =");
  EXPECT_EQ(Label(3), "Rx (" + Units_GetUnitName(kKindAngle, 0) + ") =");
  EXPECT_EQ(Value(0), "0.0394");  // 1 mm
  EXPECT_EQ(Value(3), "0.5730");  // 0.01 rad
}

TEST_F(ReorientationWindow, ARefreshFromTheRunThreadIsDoneByTheWindowsOwnThread) {
  MotionControl_ToggleReorientationWindow();
  ASSERT_NE(W(), nullptr);
  gFake.values[2] = 0.003f;
  std::thread run([] { MotionControl_RefreshReorientationWindow(); });
  run.join();
  // Joining the thread does not mean that the text has changed, because the refresh is posted to
  // the window's thread. The check therefore waits instead of comparing at once.
  EXPECT_TRUE(t::WaitFor([] { return Value(2) == "3.0000"; }, 30000, "the posted refresh"));
}

TEST_F(ReorientationWindow, TheMultipliersDialogShowsResetsAndStoresTheSix) {
  MotionControl_StoreReorientationMultipliers({1.5, 2, 1, 1, 1, 0.25});
  MotionControl_ToggleReorientationWindow();
  ASSERT_NE(W(), nullptr);
  // The handler is set before the command is sent, since the dialog runs its course inside
  // SendMessage and the stored result is checked right after it.
  t::OnDialog("Part Reorientation: Set Multipliers", [](plat::Window* d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kReoMultiplierFirst), "1.500");
    EXPECT_EQ(plat::GetDlgItemText(d, kReoMultiplierFirst + 5), "0.250");
    t::Click(t::Control(d, kReoMultiplierReset));
    EXPECT_EQ(plat::GetDlgItemText(d, kReoMultiplierFirst + 5), "1.000");
    // Typed after Reset, so OK must store 3.25 among ones; the earlier 1.5 and 0.25 must be gone.
    plat::SetDlgItemText(d, kReoMultiplierFirst + 1, "3.25");
    t::Click(t::Control(d, plat::kIdOk));
  });
  plat::SendMessage(W(), plat::kWmCommand, kReoSettings, 0);
  EXPECT_EQ(MotionControl_CopyFiveAxisSettings().reorientationMultipliers,
            (std::array<double, 6>{1, 3.25, 1, 1, 1, 1}));
  MotionControl_ResetReorientationMultipliers();
  EXPECT_EQ(MotionControl_CopyFiveAxisSettings().reorientationMultipliers, (std::array<double, 6>{1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace app
