// The "Setup IO Monitoring/Conditions" sheet: monitoring stops while it is
// open and restarts after it; only OK stores the pages and rebuilds the
// reserved table; Load Current Position loads the machine coordinate and
// warns without the machine coordinate system.
#include <gmock/gmock.h>

#include "fixture.h"
#include "io/ids.h"
#include "motion/dispatch.h"
#include "stagestate/machine_coordinates.h"
#include "stagestate/stage_model.h"
#include "platform/dialogs.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

plat::Window* Page(plat::Window* sheet) {
  return reinterpret_cast<plat::Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
}
void ShowPage(plat::Window* sheet, int index) { plat::SendMessage(sheet, plat::kPsmSetCurSel, index, 0); }

constexpr int kErrorRow = kOcBase + 4 * 3;  // Program Error

class SheetTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    UseDevice(kDioPciDio24);
  }
  // Opens the sheet, makes Program Error reserve channel 14 on the second
  // page, and ends it with `button`.
  void EditErrorCondition(int button) {
    plat::test::OnDialog("Setup IO Monitoring/Conditions", [button](plat::Window* sheet) {
      ShowPage(sheet, 1);
      plat::Window* page = Page(sheet);
      Click(Control(page, kOcMaster));
      Click(Control(page, kErrorRow));
      Type(Control(page, kErrorRow + 2), "14");
      Click(Control(page, kErrorRow + 3));
      Click(Control(sheet, button));
    });
    IOMonitoring_ShowSetupSheet();
  }
};

TEST_F(SheetTest, OnlyOkStoresThePagesAndReservesTheirChannels) {
  EditErrorCondition(plat::kIdCancel);
  EXPECT_EQ(OutputConditions_GetSlots().master, 0);
  EXPECT_EQ(DigitalIO_IsChannelReserved(14), 0);
  EditErrorCondition(plat::kIdOk);
  const OutputConditionSlots s = OutputConditions_GetSlots();
  EXPECT_EQ(s.master, 1);
  EXPECT_EQ(s.error.enabled, 1);
  EXPECT_EQ(s.error.channel, 14);
  EXPECT_EQ(DigitalIO_IsChannelReserved(14), 1);
}

TEST_F(SheetTest, MonitoringStopsWhileTheSheetIsOpenAndRestartsAfterIt) {
  InputMonitoringSettings in;
  in.master = 1;
  in.switchOn = 1;
  in.startProgram = {1, 1, 1, 5};
  IOMonitoring_SetSettings(in);
  IOMonitoring_Restart();
  ASSERT_TRUE(ReadTwice({1}));  // the first read primes the action
  // The sheet ends the monitor before it shows: while it is open nothing
  // reads the input, whatever it does.
  plat::test::OnDialog("Setup IO Monitoring/Conditions", [this](plat::Window* sheet) {
    const int reads = sim.readCount(0, 1);
    sim.setInput(0, 1, 1, 0);
    sim.setInput(0, 1, 0, 0);
    Click(Control(sheet, plat::kIdCancel));
    EXPECT_EQ(sim.readCount(0, 1), reads) << "stopped while open";
    EXPECT_EQ(Hooks().runs.load(), 0) << "stopped while open";
  });
  IOMonitoring_ShowSetupSheet();
  ASSERT_TRUE(ReadTwice({1}));  // restarted, and primed again
  sim.setInput(0, 1, 1, 0);
  EXPECT_TRUE(plat::test::WaitFor([] { return Hooks().runs.load() == 1; }, 30000, "the restarted monitor"));
}

TEST_F(SheetTest, LoadCurrentPositionWarnsWithoutMachineCoordinates) {
  plat::test::Answer("messagebox", 1);
  std::string target;
  plat::test::OnDialog("Setup IO Monitoring/Conditions", [&](plat::Window* sheet) {
    ShowPage(sheet, 1);
    plat::Window* page = Page(sheet);
    Type(Control(page, kOcTarget), "3.5");
    Click(Control(page, kOcLoadPosition));
    target = plat::test::Text(Control(page, kOcTarget));
    Click(Control(sheet, plat::kIdCancel));
  });
  IOMonitoring_ShowSetupSheet();
  ASSERT_EQ(plat::test::Requests().size(), 1u);
  EXPECT_EQ(plat::test::Requests()[0].text,
            "The Machine Coordinate System has not been initialized (either by homing the system or during 2D XY "
            "Mapping). The In-Position stage values will not be correct.");
  EXPECT_EQ(target, "0.0000") << "the stage's position is loaded all the same";
}

TEST_F(SheetTest, LoadCurrentPositionLoadsTheMachineCoordinate) {
  MotionControl_SetDefaultStageModel();
  MotionControl_Config().controllerType = kControllerNone;
  MotionControl_SetAxisHomedOffset(0);
  MotionControl_StoreAxisPosition(0, 10.0f);
  MotionControl_SetAxisPosition(nullptr, 0, 0.0f, 0.0f, 0, 0);  // the user zero moves to the homed 10
  std::string target;
  plat::test::OnDialog("Setup IO Monitoring/Conditions", [&](plat::Window* sheet) {
    ShowPage(sheet, 1);
    plat::Window* page = Page(sheet);
    Click(Control(page, kOcLoadPosition));
    target = plat::test::Text(Control(page, kOcTarget));
    Click(Control(sheet, plat::kIdCancel));
  });
  IOMonitoring_ShowSetupSheet();
  EXPECT_TRUE(plat::test::Requests().empty()) << "no warning once homed";
  EXPECT_EQ(target, "10.0000");
  MotionControl_ResetMachineCoordinates();
  MotionControl_SetDefaultStageModel();
}

}  // namespace
}  // namespace app::test
