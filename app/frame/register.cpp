// The frame's registrations: the wiring between folders that no single
// folder below may do, as it needs code of several (frame/register.h).
#include "frame/register.h"

#include <mutex>

#include "buttons/buttons.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/live_image_overlay.h"
#include "cad/translation_rotation.h"
#include "carryover/carryover.h"
#include "common/session.h"
#include "correction/focus_meter.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "frame/mainwindow.h"
#include "frame/startup.h"
#include "imagecmds/imagecmds.h"
#include "io/illumination.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "measstep/measstep.h"
#include "motion/config_file.h"
#include "motion/control_window.h"
#include "motion/motion_control.h"
#include "motion/multi_mag.h"
#include "motion/optics_window.h"
#include "motion/parcentrality.h"
#include "operatormode/operatormode.h"
#include "presetter/presetter.h"
#include "runtime/ids.h"
#include "runtime/options.h"
#include "runtime/remote_load.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "settings/ui_customisation.h"
#include "stagestate/stage_model.h"
#include "statusbox/statusbox.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

// Input monitoring runs on its own thread: the window commands it asks for
// go to the Program Toolbox window as posted commands (nothing while it is
// closed); stop and pause act on the run state as a step error and a Pause
// step do.
IOProgramHooks InputMonitoringHooks() {
  IOProgramHooks io;
  io.runState = &ProgTbx_GetRunState;
  io.programHasSteps = [] { return ProgTbx_Program().stepCount > 0; };
  io.run = [] {
    if (plat::Window* w = ProgTbx_Window()) plat::PostMessage(w, plat::kWmCommand, kTbxRun, 0);
  };
  io.stop = [] { ProgTbx_StopProgram(1); };
  io.pause = [] { ProgTbx_PauseResumeProgram(App_MainWindow(), 1); };
  io.remoteLoad = [](const char* path) {
    plat::Window* w = ProgTbx_Window();
    if (!w) return 0;
    ProgTbx_SetRemoteLoadPath(1, path);
    return plat::PostMessage(w, plat::kWmCommand, kTbxDesignationLoad, 0) ? 1 : 0;
  };
  io.reportStepError = &ProgTbx_ReportStepError;
  io.lastPassFail = [](int group, int* pass) {
    std::lock_guard guard(DataPack_TableLock());
    return DataPack_GetLastPassFail(DataPack_GetTable(), group, pass) == 0;
  };
  io.pauseDuringOutputTriggers = [] { return ProgTbx_Options().pauseDuringOutputTriggers != 0; };
  return io;
}

}  // namespace

void Frame_Register() {
  Frame_RegisterCommands();
  App_RegisterOperatorModeCommands();
  CCI_SetToolCheckQuery(&QNPS_IsToolCheckInProgress);
  LiveImageOverlay_SetMaterialDrawer([](ImageBuffer* image) { QNPS_DrawMaterial(image); });
  DXFOverlay_SetPresetterQueries({&QNPS_IsToolShapeDefined, &QNPS_IsToolCheckInProgress});
  Carryover_RegisterWindow(kCarryMotionControl,
                           {[] { return MotionControl_GetWindow(); },
                            [](plat::Window* main) {
                              if (MotionControl_IsWindowOpen() != 1) MotionControl_ToggleWindow(App_Instance(), main);
                            },
                            [] {
                              return MotionControl_IsPresent() == 1 && MotionControl_Config().hardwarePresent == 1 &&
                                     MotionControl_Config().axisCount > 0;
                            }});
  Carryover_RegisterWindow(kCarryFocusMeter,
                           {[] { return FocusMeter_GetWindow(); }, [](plat::Window*) { FocusMeter_Open(); }, {}});
  // An opened image measures in the current calibration at once, not only
  // after measurement mode has applied it.
  ImageCmds_SetCalibrationApplier([](ImageBuffer* image) { ProgTbxMeas_ApplyCalibrationToImage(image); });
  App_SetDataGroupCountQuery([] {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroupTable* table = DataPack_GetTable();
    return table ? table->count() : 0;
  });
  // The restricted windows of folders above operator mode (it finds the
  // status box's itself; the data groups' windows take a posted message).
  OperatorModeHooks operatorMode;
  operatorMode.window = [](int window) -> plat::Window* {
    if (window == kOmIllumination) return CCI_GetWindow();
    if (window == kOmMotionControl) return MotionControl_GetWindow();
    if (window == kOmZoomFocus) return MotorizedOptics_GetWindow();
    if (window == kOmAnnotationToolbox) return AnnotationToolbox_GetWindow();
    if (window == kOmMeasurementToolbox) return MeasurementToolbox_GetWindow();
    if (window == kOmSettingsToolbox) return SettingsToolbox_GetWindow();
    if (window == kOmOverlayToolbox) return DXFOverlayToolbox_GetWindow();
    return window == kOmProgramToolbox ? ProgTbx_Window() : nullptr;
  };
  operatorMode.postToDataGroupWindows = [](unsigned message) { DataPack_PostToTableWindows(message); };
  operatorMode.axisCount = [] { return MotionControl_GetAxisCount(); };
  operatorMode.axisName = [](int axis) { return MotionControl_GetAxisName(axis - 1); };
  OperatorMode_SetHooks(std::move(operatorMode));
  IOMonitoring_SetProgramHooks(InputMonitoringHooks());
  // The parcentrality correction leaves the shown image alone until
  // start-up has completed, and its start-up procedure puts the start-up
  // image back when it is done.
  MultiMagParcentrality_SetFrameHooks(
      {[] { return App_MainWindowState().initialisationComplete.load(); }, &App_LoadStartupImage});
  // Silent mode is the user-interface customisation's; its output condition
  // follows each change.
  UiCustomisation_SetSilentModeOutput([] { OutputConditions_UpdateSilentModeOutput(); });
  // The status-box switch waits while the stage auto-focuses.
  UiCustomisation_SetAutoFocusQuery([] { return MotionControl_IsAutoFocusRunning() == 1; });
  // The main window follows the status box into and out of its pop-out
  // form: the image view takes or gives back the strip's height, and the
  // column (whose bottom position sits on the strip) is built again.
  StatusBox_SetPopOutLayoutHook([](plat::Window* main, int popOut) {
    App_EnableStatusBoxButton(popOut);
    Display_LayoutImageView(1, 1);
    App_RebuildButtonColumn(main);
  });
}

}  // namespace app
