// The program's dialogs opened as the program opens them, through their
// procedures with the settings a fresh start has: edits then hold the
// values they show (a default keyword, a tolerance, a time-out), property
// sheets carry their page tabs and every page is visited, and the layout
// check (platform/layout_check.h) judges them as the user sees them; a
// sheet wider than its pages shows an empty band.
// Every step kind's settings dialog is opened from the kind selector, so a
// kind that gets its dialog is checked without a row here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "app/runtime/fixture.h"
#include "correction/focus_meter.h"
#include "datagroups/graph_windows.h"
#include "display/display.h"
#include "frame/resources.h"
#include "imagecmds/imagecmds.h"
#include "io/analog_input.h"
#include "io/com_port_measurement.h"
#include "io/com_port_output.h"
#include "io/device_dialogs.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "io/io_monitoring.h"
#include "io/multi_function_board.h"
#include "io/remote_settings.h"
#include "measure/measure.h"
#include "motion/movement_conditions.h"
#include "stagestate/stage_model.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/layout_check.h"
#include "settings/general_preferences.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/options_dialog.h"

namespace app {
namespace {

class OpenedDialogs : public RuntimeTest {
 protected:
  static void SetUpTestSuite() {
    RuntimeTest::SetUpTestSuite();
    App_RegisterResources();
  }

  // Checks the next dialog to open, whatever it is (a property sheet page
  // by page), then cancels it.
  void CheckNext(const std::string& what) {
    plat::test::OnDialog("*", [this, what](plat::Window* dialog) {
      ++opened;
      const std::string name = what + " (\"" + plat::GetWindowText(dialog) + "\")";
      Record(name, dialog);
      if (plat::Window* tabs = plat::GetDlgItem(dialog, plat::kIdSheetTab)) {
        const int pages = static_cast<int>(plat::SendMessage(tabs, plat::kTcmGetItemCount, 0, 0));
        int widest = 0;
        for (int i = 0; i < pages; ++i) {
          if (!plat::SendMessage(dialog, plat::kPsmSetCurSel, static_cast<plat::WParam>(i), 0)) {
            ADD_FAILURE() << name << ": page " << i << " could not be shown";
            continue;
          }
          auto* page = reinterpret_cast<plat::Window*>(plat::SendMessage(dialog, plat::kPsmGetCurrentPageHwnd, 0, 0));
          Record(name + " page \"" + plat::GetWindowText(page) + "\"", page);
          plat::Rect r{};
          plat::GetWindowRect(page, &r);
          widest = std::max(widest, r.right - r.left);
        }
        CheckNoEmptyBand(name, dialog, widest);
      }
      plat::PostMessage(dialog, plat::kWmCommand, plat::MakeWParam(plat::kIdCancel, plat::kBnClicked), 0);
    });
  }

  // A sheet is as wide as its widest page and its margins: wider, it shows
  // an empty band beside every page.
  void CheckNoEmptyBand(const std::string& name, plat::Window* sheet, int widestPage) {
    plat::Rect client{}, margins{0, 0, 8, 0};
    plat::GetClientRect(sheet, &client);
    plat::MapDialogRect(sheet, &margins);
    const int empty = client.right - widestPage - margins.right;
    if (empty > 1) {
      ++faults;
      report += name + ": an empty band of " + std::to_string(empty) + " pixels beside its pages (" +
                std::to_string(widestPage) + " of " + std::to_string(client.right) + " pixels)\n";
    }
  }

  void Record(const std::string& name, plat::Window* dialog) {
    for (const plat::test::LayoutFault& f : plat::test::LayoutFaults(dialog)) {
      ++faults;
      report += name + ": " + f.what + "\n";
    }
  }

  int opened = 0, faults = 0;
  std::string report;
};

TEST_F(OpenedDialogs, ShowTheirValuesAndTabsWholeAndKeepTheirControlsInPlace) {
  struct Opener {
    const char* what;
    std::function<void()> open;
  };
  const Opener openers[] = {
      {"Image Capture Settings",
       [&] { Acquisition_ShowCaptureSettingsDialog(kTypeDirectX, App_Instance(), main); }},
      {"General Preferences", [&] { GeneralPreferences_ShowDialog(App_Instance(), main); }},
      {"Units", [] { Units_ShowSettingsDialog(); }},
      {"Image Display Settings", [] { Display_ShowImageDisplaySettings(); }},
      {"Snap Mode", [&] { SnapMode_ShowDialog(main); }},
      {"User Interface", [&] { UiCustomisation_ShowDialog(main); }},
      {"Setup Operator Mode", [&] { OperatorMode_ShowSetupDialog(main); }},
      {"Measurement Mode Settings", [&] { Measure_ShowSettingsSheet(App_Instance(), main); }},
      {"IO Monitoring", [] { IOMonitoring_ShowSetupSheet(); }},
      {"Remote Program Communication Settings",
       [&] {
         RemoteSettings settings;
         RemoteSettings_ShowDialog(main, &settings);
       }},
      {"COM Port Output",
       [&] {
         ComOutputFile settings;
         COMPortOutput_ShowSettingsDialog(main, &settings);
       }},
      {"COM Port Measurement",
       [&] {
         ComPortDeviceFile device;
         COMPortMeasurement_ShowSettingsDialog(main, &device);
       }},
      {"Digital I/O",
       [&] {
         DigitalIOConfig config;
         DigitalIO_ShowHardwareDialog(main, &config);
       }},
      {"Analog Input",
       [&] {
         AnalogInputConfig config;
         AnalogInput_ShowConfigDialog(main, &config);
       }},
      {"Multi-Function Board",
       [&] {
         MultiFunctionBoardConfig config;
         MultiFunctionBoard_ShowConfigDialog(main, &config);
       }},
      {"Illumination",
       [&] {
         IlluminationConfig config;
         CCI_ShowConfigDialog(main, &config);
       }},
      {"Focus Meter Settings", [&] { FocusMeter_ShowSettingsDialog(main); }},
      {"FOV Zero Offsets", [] { App_ShowFovZeroOffsetsDialog(); }},
      {"Program Toolbox Options", [&] { ProgTbx_ShowOptionsDialog(main); }},
      {"Data Group Options", [&] { DataPack_ShowOptionsDialog(main, OnlyAWidthsGroup(), 0); }},
      // The motion policy dialogs with their longest unit, a rotary axis in
      // degrees, minutes and seconds.
      {"Setup Axis Movement Conditions",
       [&] {
         const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
         Units_SetUnits(linear, kAngleDms);
         MotionControl_AxisRecord(0).rotary = 1;
         MotionControl_MovementConditions().count = 1;
         MotionControl_ShowMovementConditionsDialog(App_Instance(), main);
         MotionControl_MovementConditions() = {};
         MotionControl_AxisRecord(0).rotary = 0;
         Units_SetUnits(linear, angle);
       }},
      {"Setup Axis Retraction Parameters",
       [&] {
         const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
         Units_SetUnits(linear, kAngleDms);
         MotionControl_AxisRecord(0).rotary = 1;
         MotionControl_ShowRetractionDialog(App_Instance(), main);
         MotionControl_AxisRecord(0).rotary = 0;
         Units_SetUnits(linear, angle);
       }},
  };
  for (const Opener& o : openers) {
    const int before = opened;
    CheckNext(o.what);
    o.open();
    plat::test::Pump();
    EXPECT_EQ(opened, before + 1) << o.what << " did not open";
    plat::test::DisableResponder();  // forgets a script no dialog took
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  }

  // Each kind's settings, from the selector as a user opens them.
  SelectorEquipment everything;
  everything.illuminationSources = 1;
  everything.motorizedOptics = everything.stage = everything.cameraSelection = everything.cameraLinkSerial = true;
  everything.axes = 6;
  everything.cameras = 2;
  ProgTbx_SetSelectorEquipmentForTest(&everything);
  int kinds = 0;
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    if (!ProgTbx_KindAvailable(kind, everything)) continue;
    MakeProgram(1, kind);
    const int before = opened;
    plat::test::OnDialog(kSelectorDialog, [](plat::Window* selector) {
      plat::test::Click(plat::test::Control(selector, kSelSettings));
      plat::test::Click(plat::test::Control(selector, plat::kIdCancel));
    });
    CheckNext("step kind " + std::to_string(kind));
    ProgTbx_ShowToolSettingsDialog(main);
    plat::test::Pump();
    ++kinds;
    EXPECT_EQ(opened, before + 1) << "kind " << kind << ": no settings dialog opened";
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  ProgTbx_SetSelectorEquipmentForTest(nullptr);

  std::cout << opened << " dialogs opened (" << kinds << " step kinds), " << faults << " layout faults\n" << report;
  EXPECT_GT(kinds, 20);
  EXPECT_EQ(faults, 0) << report;
}

}  // namespace
}  // namespace app
