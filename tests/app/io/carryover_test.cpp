// The Illumination window (record 2) and the Timer tool (record 3) left
// open at shut-down come back where they were at the next start; the
// Illumination window only while illumination hardware is configured.
#include "carryover/carryover.h"
#include "common/placement.h"
#include "port_fixture.h"
#include "io/illumination.h"
#include "io/timer_tool.h"

namespace app::test {
namespace {

class IoCarryover : public PortsAndWindowsTest {
 protected:
  void SetUp() override {
    PortsAndWindowsTest::SetUp();
    LoadDesktopGeometry();  // windows are kept on it
    Carryover_ClearRegistrations();
    CCI_RegisterCarryoverWindow();
    TimerTool_RegisterCarryoverWindow();
    TimerTool_Initialize();
    CCI_SetChannelWriterForTest([](plat::Window*, int, float) { return 1; });
  }
  void TearDown() override {
    if (CCI_IsWindowOpen()) CCI_ToggleWindow(nullptr, main);
    TimerTool_Shutdown();
    CCI_SetChannelWriterForTest({});
    Carryover_ClearRegistrations();
    PortsAndWindowsTest::TearDown();
  }
  void Configure(const std::string& body) {
    std::ofstream(root / kIlluminationFile, std::ios::binary) << kHeader + body;
    ASSERT_EQ(CCI_Initialize(main, nullptr), 1);
  }
  static plat::Rect Where(plat::Window* w) {
    plat::Rect r{};
    plat::GetWindowRect(w, &r);
    return r;
  }
  // Both windows opened and moved, then a shut-down and a start.
  void SaveBothAndRestart() {
    CCI_ToggleWindow(nullptr, main);
    TimerTool_ToggleWindow();
    ASSERT_TRUE(CCI_GetWindow() && TimerTool_GetWindow());
    plat::SetWindowPos(CCI_GetWindow(), nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
    plat::SetWindowPos(TimerTool_GetWindow(), nullptr, 120, 340, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
    plat::test::Pump();
    Carryover_Save(main, 1);
    CCI_ToggleWindow(nullptr, main);
    TimerTool_ToggleWindow();
    ASSERT_FALSE(CCI_GetWindow() || TimerTool_GetWindow());
    Carryover_RestoreWindows(main);
    plat::test::Pump();
  }
};

TEST_F(IoCarryover, BothWindowsReopenWhereTheyWere) {
  Configure("1\n0\n1\n0\n0\n");
  SaveBothAndRestart();
  ASSERT_NE(CCI_GetWindow(), nullptr);
  ASSERT_NE(TimerTool_GetWindow(), nullptr);
  EXPECT_EQ(Where(CCI_GetWindow()).left, 300);
  EXPECT_EQ(Where(CCI_GetWindow()).top, 200);
  EXPECT_EQ(Where(TimerTool_GetWindow()).left, 120);
  EXPECT_EQ(Where(TimerTool_GetWindow()).top, 340);
}

TEST_F(IoCarryover, WithoutIlluminationOnlyTheTimerReopens) {
  Configure("1\n0\n1\n0\n0\n");
  CCI_ToggleWindow(nullptr, main);
  TimerTool_ToggleWindow();
  Carryover_Save(main, 1);
  CCI_ToggleWindow(nullptr, main);
  TimerTool_ToggleWindow();
  Configure("0\n");
  Carryover_RestoreWindows(main);
  EXPECT_EQ(CCI_GetWindow(), nullptr);
  EXPECT_NE(TimerTool_GetWindow(), nullptr);
}

}  // namespace
}  // namespace app::test
