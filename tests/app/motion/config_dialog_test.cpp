// "Motion Control Settings" as the start-up shows it when "qnZoZuza.mc" is
// missing: what OK stores and writes, the checks that keep it open, its
// enabling rules, Cancel, and the "Overlay Tracking Setup".
#include <functional>

#include "config_fixture.h"
#include "motion/ids.h"

namespace app {
namespace motiontest {
namespace {

using plat::Window;
namespace t = plat::test;

Window* Item(Window* dialog, int id) { return t::Control(dialog, id); }
void Click(Window* dialog, int id) { t::Click(Item(dialog, id)); }
void Type(Window* dialog, int id, const std::string& text) { t::Type(Item(dialog, id), text); }
bool Enabled(Window* dialog, int id) { return t::IsEnabled(Item(dialog, id)); }

// Runs the start-up's load with `script` driving the dialog.
int LoadWith(std::function<void(Window*)> script) {
  t::OnDialog("Motion Control Settings", std::move(script));
  return MotionControl_LoadConfiguration(nullptr);
}

TEST_F(StageConfiguration, OkWritesTheFileTheNextStartReads) {
  ASSERT_EQ(LoadWith([](Window* d) {
              // A station has no encoder board until one is ticked.
              EXPECT_FALSE(t::IsChecked(Item(d, kMcEncoderBoard)));
              Click(d, kMcHardwarePresent);
              EXPECT_FALSE(t::IsChecked(Item(d, kMcEncoderBoard)));
              Click(d, kMcEncoderBoard);
              Click(d, kMcNoController);
              t::UpDown(Item(d, kMcAxisCountSpin), false);
              EXPECT_EQ(t::Text(Item(d, kMcAxisCount)), "2");
              Type(d, kMcAxisName, "z");
              Type(d, kMcEncoderResolution, "1.0");
              Click(d, plat::kIdOk);
            }),
            1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(MotionControl_IsPresent(), 1);
  const std::vector<std::string> lines = Lines(ReadFile());
  ASSERT_EQ(lines.size(), kFileLines);
  EXPECT_EQ(FirstLines(lines, 6), "1\n1\n1\n1\n0\n2\n");
  EXPECT_EQ(lines[11], "Z");
  EXPECT_EQ(lines[8], "0.00000100000000000000");
  EXPECT_EQ(lines[7 + 8], "0.00000100000000000000");  // axis 2: its 1.0 default, in microns too
  EXPECT_EQ(lines[kBlock4], "4");
  EXPECT_EQ(lines[kBlock15], "-1");

  MotionControl_SetDefaultStageModel();
  ASSERT_EQ(MotionControlConfig_Read(), 1);
  EXPECT_EQ(MotionControl_Config().controllerType, kControllerNone);
  EXPECT_EQ(MotionControl_AxisRecord(0).name, 'Z');
  EXPECT_DOUBLE_EQ(MotionControl_AxisRecord(0).encoderResolution, 1e-6);
  // Axes past the count keep what they had.
  EXPECT_DOUBLE_EQ(MotionControl_AxisRecord(2).encoderResolution, 1.0);
}

TEST_F(StageConfiguration, CancelEndsTheStartUpAndWritesNothing) {
  EXPECT_EQ(LoadWith([](Window* d) { Click(d, plat::kIdCancel); }), 0);
  EXPECT_FALSE(fs::exists(File()));
}

// Each refusal names what is wrong, keeps the dialog open and writes
// nothing; the dialog is then cancelled.
TEST_F(StageConfiguration, OkRefusesWhatCannotWork) {
  struct Case {
    const char* message;
    std::function<void(Window*)> setUp;
  } cases[] = {
      {"Motion Control Overlay Tracking Axes configuration error.",
       [](Window*) {
         DXFOverlay_SetStageAxisX(1);
         DXFOverlay_SetStageAxisY(1);
       }},
      {"Motion Control Overlay Tracking Axes configuration error.",
       [](Window* d) {
         Click(d, kMcHardwarePresent);
         t::UpDown(Item(d, kMcAxisCountSpin), false);
         t::UpDown(Item(d, kMcAxisCountSpin), false);  // one axis; y still tracks axis 2
       }},
      {"Invalid Drive IP Address for axis# 2.",
       [](Window* d) {
         Click(d, kMcHardwarePresent);
         Click(d, kMcEthernet);
         t::UpDown(Item(d, kMcAxisNumberSpin), true);
         Type(d, kMcDriveIp, "   ");
       }},
      {"Motion control parameters: invalid axis name.",
       [](Window* d) {
         Click(d, kMcHardwarePresent);
         Type(d, kMcAxisName, "");
       }},
      {"Velocity Limit must be greater than 0.0",
       [](Window* d) {
         Click(d, kMcHardwarePresent);
         Click(d, kMcLimitVelocity);
         Type(d, kMcMaxVelocity, "0");
       }},
      {"Invalid motion control parameters.",
       [](Window* d) {
         Click(d, kMcHardwarePresent);
         Click(d, kMcMotorController);  // and no encoder board, as at a first start
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    t::Answer("messagebox", 1);
    EXPECT_EQ(LoadWith([&](Window* d) {
                c.setUp(d);
                Click(d, plat::kIdOk);
                EXPECT_NE(t::FindWindow(nullptr, "Motion Control Settings"), nullptr);
                Click(d, plat::kIdCancel);
              }),
              0);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "ERROR!");
    EXPECT_FALSE(fs::exists(File()));
  }
}

TEST_F(StageConfiguration, ControlsFollowWhatIsPresent) {
  LoadWith([](Window* d) {
    // Without hardware only the hardware box, OK and Cancel take input.
    for (int id : {kMcMotorController, kMcAmp, kMcNoController, kMcComPort, kMcEncoderBoard, kMcAxisCount,
                   kMcAxisName, kMcMotorized, kMcTpi, kMcEncoderResolution, kMcOverlayTracking})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kMcHardwarePresent));
    EXPECT_TRUE(Enabled(d, plat::kIdOk));

    Click(d, kMcHardwarePresent);
    EXPECT_TRUE(Enabled(d, kMcTpi));
    EXPECT_FALSE(Enabled(d, kMcEncoderResolution)) << "no board yet";
    Click(d, kMcEncoderBoard);
    EXPECT_TRUE(Enabled(d, kMcEncoderResolution));
    EXPECT_TRUE(Enabled(d, kMcEthernet));  // the AMP controller is chosen
    EXPECT_FALSE(Enabled(d, kMcDriveIp));
    EXPECT_FALSE(Enabled(d, kMcMaxVelocity));
    Click(d, kMcEthernet);
    EXPECT_TRUE(Enabled(d, kMcDriveIp));
    EXPECT_FALSE(Enabled(d, kMcComPort));
    Click(d, kMcLimitVelocity);
    EXPECT_TRUE(Enabled(d, kMcMaxVelocity));

    // A controller that reads its own encoders takes the board's place.
    Click(d, kMcLudl);
    EXPECT_TRUE(t::IsChecked(Item(d, kMcBuiltInEncoder)));
    EXPECT_FALSE(Enabled(d, kMcPciQuad04));
    EXPECT_FALSE(Enabled(d, kMcBoardNumber));
    EXPECT_FALSE(Enabled(d, kMcEncoderResolution));
    EXPECT_FALSE(Enabled(d, kMcHasEncoder));
    Click(d, kMcBrisk);
    EXPECT_TRUE(t::IsChecked(Item(d, kMcPciQuad04)));
    EXPECT_TRUE(Enabled(d, kMcEncoderResolution));

    // The motor controls follow the shown axis' motorized box.
    Click(d, kMcMotorized);
    EXPECT_FALSE(Enabled(d, kMcTpi));
    EXPECT_FALSE(Enabled(d, kMcDcMotor));
    Click(d, plat::kIdCancel);
  });
  EXPECT_EQ(MotionControl_AxisRecord(0).motorized, 0);
  EXPECT_EQ(MotionControl_Config().encoderBoardKind, 0);
}

TEST_F(StageConfiguration, AxisSwitchStoresTheShownAxis) {
  LoadWith([](Window* d) {
    Click(d, kMcHardwarePresent);
    Type(d, kMcTpi, "40");
    Click(d, kMcRotary);
    t::UpDown(Item(d, kMcDcForwardSpin), false);  // never below 0
    t::UpDown(Item(d, kMcAxisNumberSpin), true);
    EXPECT_EQ(t::Text(Item(d, kMcAxisName)), "Y");
    EXPECT_TRUE(t::IsChecked(Item(d, kMcLinear)));
    // Lowering the count below the shown axis shows the last one.
    t::UpDown(Item(d, kMcAxisNumberSpin), true);
    t::UpDown(Item(d, kMcAxisCountSpin), false);
    EXPECT_EQ(t::Text(Item(d, kMcAxisNumber)), "2");
    Click(d, plat::kIdCancel);
  });
  EXPECT_FLOAT_EQ(MotionControl_AxisRecord(0).threadsPerInch, 40.0f);
  EXPECT_EQ(MotionControl_AxisRecord(0).rotary, 1);
  EXPECT_EQ(MotionControl_AxisRecord(0).dcForwardChannel, 0);
  EXPECT_EQ(MotionControl_Config().axisCount, 2);
}

TEST_F(StageConfiguration, OverlayTrackingSetupStoresTheChosenAxes) {
  t::OnDialog("Overlay Tracking Setup", [](Window* d) {
    EXPECT_EQ(t::Items(Item(d, kMcTrackingX)), (std::vector<std::string>{"N/A", "X", "Y", "Z"}));
    EXPECT_EQ(t::Selection(Item(d, kMcTrackingX)), 1);
    EXPECT_EQ(t::Selection(Item(d, kMcTrackingY)), 2);
    t::Select(Item(d, kMcTrackingX), 3);
    t::Select(Item(d, kMcTrackingY), 0);
    Click(d, plat::kIdOk);
  });
  t::OnDialog("Overlay Tracking Setup", [](Window* d) {
    Click(d, kMcTrackingReset);
    EXPECT_EQ(t::Selection(Item(d, kMcTrackingX)), 1);
    Click(d, plat::kIdCancel);
  });
  LoadWith([](Window* d) {
    Click(d, kMcHardwarePresent);
    Click(d, kMcEncoderBoard);
    Click(d, kMcOverlayTracking);
    EXPECT_EQ(DXFOverlay_GetStageAxisX(), 2);
    EXPECT_EQ(DXFOverlay_GetStageAxisY(), -1);
    Click(d, kMcOverlayTracking);
    Click(d, plat::kIdCancel);
  });
  // Reset sets the axes at once; Cancel keeps them.
  EXPECT_EQ(DXFOverlay_GetStageAxisX(), 0);
  EXPECT_EQ(DXFOverlay_GetStageAxisY(), 1);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
