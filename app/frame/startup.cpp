// Start-up and shut-down sequence. Later modules read what earlier ones set
// up, so the order below is the contract between modules.
#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "acquisition/acquisition.h"
#include "acquisition/computation.h"
#include "acquisition/frame_filters.h"
#include "apf/apf.h"
#include "buttons/buttons.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/live_image_overlay.h"
#include "calibration/laser_calibration.h"
#include "carryover/carryover.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/log.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/uitext.h"
#include "correction/dead_pixel.h"
#include "correction/distortion.h"
#include "correction/focus_meter.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/dde_server.h"
#include "datagroups/excel_dde.h"
#include "datagroups/prolink.h"
#include "display/display.h"
#include "frame/dialogs.h"
#include "frame/mainwindow.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "imagecmds/image_buffers.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "imagetools/pixel_viewer.h"
#include "io/analog_input.h"
#include "io/com_port_measurement.h"
#include "io/com_port_output.h"
#include "io/daq_board.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "io/io_monitoring.h"
#include "io/multi_function_board.h"
#include "io/remote_comm.h"
#include "io/timer_tool.h"
#include "measure/measure.h"
#include "motion/autofocus.h"
#include "motion/dispatch.h"
#include "motion/config_file.h"
#include "motion/control_window.h"
#include "motion/coordinate_systems.h"
#include "motion/encoder_readout.h"
#include "motion/five_axis.h"
#include "motion/joystick.h"
#include "motion/linear_correction.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "motion/motion_toolbox.h"
#include "motion/motorized_optics.h"
#include "motion/multi_mag.h"
#include "motion/nonlinear_correction.h"
#include "motion/parcentrality.h"
#include "motion/reorientation_window.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "motion/startup_move.h"
#include "motion/toggle_switch.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/transforms.h"
#include "platform/resources.h"
#include "operatormode/operatormode.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "presetter/presetter.h"
#include "security/security.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "setupfiles/setupfiles.h"
#include "statusbox/statusbox.h"
#include "runtime/result_variables.h"
#include "runtime/toolbox.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/customer_data_file.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/focus_blending.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/settings_toolbox.h"
#include "variables/variables.h"

namespace app {
namespace {

// Brings the modules up in one long sequence, takes them down in another, and handles a desktop
// session that ends in between. App_Initialize runs straight through and returns 0 at the first
// gate that fails, while App_Shutdown can be turned back only by the unsaved-data questions at its
// top. App_OnEndSession is a short emergency stop that leaves a marker file in the root folder; at
// the next start App_TakeShutdownMarker notes it and App_CheckShutdownEvent reports and deletes
// it. The note is held in one function-local static. The carry-over flag, kept in the general
// preferences, decides which setup file is loaded at the start and whether one is saved at the
// end.
constexpr const char* kMarkerName = "qnZoZuza.sde";
constexpr const char* kStartupImageName = "QuarnelZoZuza.bmp";


std::string MarkerPath() { return plat::JoinPath(App_Folders().root, kMarkerName); }

// A marker that cannot be deleted (a program folder the user may not write)
// would bring the report back at every start. The marker reported last is
// remembered in the user's state folder, which is writable, and is not
// reported again.
std::string ReportedMarkerRecordPath() {
  // An empty variable counts as unset. With XDG_STATE_HOME=/s the record is
  // /s/qnZozuza/reported-shutdown-marker; with only HOME=/h it lies under /h/.local/state, and
  // with neither under /tmp.
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder = state && *state ? std::string(state)
                       : home && *home ? plat::JoinPath(home, ".local/state")
                                       : std::string("/tmp");
  // The name carries a subfolder that may not exist yet, which is why App_CheckShutdownEvent
  // creates the folders up to the last slash before it writes the record.
  return plat::JoinPath(folder, "qnZozuza/reported-shutdown-marker");
}

// The marker's text and modification time: a new session end writes a new
// marker even when the minute is the same.
std::string MarkerIdentity(const std::string& path, const std::string& content) {
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing. The time then counts as 0 and
  // the identity rests on the text alone.
  auto written = std::filesystem::last_write_time(path, ec);
  // The count is in ticks of the file clock, whose epoch depends on the implementation, so the
  // string is good for a comparison of equality and not for display.
  return content + "\n" + std::to_string(ec ? 0 : written.time_since_epoch().count()) + "\n";
}

// The marker found at start-up (GUI thread only).
struct PreviousMarker {
  // taken separates "looked and found no marker" from "not looked yet". present with empty content
  // means that the file was there but was empty or could not be read.
  bool taken = false, present = false;
  std::string content, identity;
};
PreviousMarker& Previous() {
  static PreviousMarker marker;
  return marker;
}

// Ends auto-focus and axis motion; a running program is dealt with by the callers, each in its own
// way. Auto-focus is aborted first so that the stop comes after anything it may still have sent.
// Without motion control the call does nothing.
void StopProgramAndMotion(plat::Window* mainWindow) {
  if (MotionControl_IsPresent()) {
    if (MotionControl_IsAutoFocusRunning()) MotionControl_AbortAutoFocus();
    MotionControl_StopAllMotion(mainWindow);
  }
}

}  // namespace

// The carry-over setting is General Preferences' own: start-up sets it from
// the interrupted-save check, the dialog changes it, shut-down reads it.
int App_IsCarryoverOn() { return GeneralPreferences_Get().carryover ? 1 : 0; }
void App_SetCarryover(int on) {
  // The preferences are read and written back whole, so the other fields keep their values. A
  // nonzero argument is stored as 1.
  DrawingDefaults preferences = GeneralPreferences_Get();
  preferences.carryover = on ? 1 : 0;
  GeneralPreferences_Set(preferences);
}

void App_InitializeMenuStates(plat::Window* mainWindow) {
  CCI_InitializeMenu();
  // The configured device type is asked for here, so the video configuration has to be read before
  // the menus are set up; App_Initialize calls this function well after
  // Acquisition_ReadVideoConfig.
  Acquisition_UpdateCaptureDeviceMenus(Acquisition_GetConfiguredDeviceType());
  Acquisition_BuildCameraMenu();
  MotorizedOptics_EnableMenu(mainWindow);
  MotionControl_UpdateMainMenu(mainWindow);
  DigitalIO_InitializeInputsMenu();
  DigitalIO_InitializeOutputsMenu();
  IOMonitoring_InitializeMenu();
  AnalogInput_InitializeMenu();
  MotionToolbox_UpdateMainMenu(mainWindow);
  MultiMag_InitializeMenu();
  MultiMagParcentrality_UpdateMenu();
  QNPS_EnableMenuItems();
}

// The status and the returned image are judged separately: a nonzero status is reported, and an
// image that came back is installed whatever the status. The view layout and the undo snapshot
// follow in either case, so a missing bitmap does not stop the start.
void App_LoadStartupImage(plat::Window* mainWindow) {
  int status = 0;
  // The image ships in the program folder; a name relative to the working
  // directory would fail whenever the program is started from elsewhere.
  std::string path = plat::JoinPath(App_Folders().root, kStartupImageName);
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
  if (status != 0) {
    std::string text = plat::FormatC("Error code = %d", status);
    App_MessageBox(mainWindow, text.c_str(), "Error calling NXR_ReadWindowsBitmapFile", 16);
  }
  if (image) GeneralPreferences_ReplaceCurrentImage(image);
  Display_LayoutImageView(0, 1);
  Undo_SaveImage();
}

// Paints straight onto the screen's device context and not into a window, so nothing redraws the
// picture once something else has painted over it.
void App_ShowIntroBitmap(plat::Instance instance, plat::Window*) {
  plat::Bitmap* intro = plat::LoadBitmap(instance, "IntroBMP");
  if (!intro) return;
  plat::BitmapInfo info;
  plat::GetBitmapInfo(intro, &info);
  plat::Dc* screen = plat::GetDc(nullptr);
  plat::Dc* source = plat::CreateCompatibleDc(screen);
  plat::GdiObject* previous = plat::SelectObject(source, intro);
  // A bitmap with its rows stored top-down has a negative height, so the magnitude is used. A
  // height of -480 on a screen 1080 high gives 480 and a top edge of (1080 - 480) / 2 = 300. A
  // bitmap larger than the screen gets a negative origin and loses the same amount on both sides.
  int height = info.height < 0 ? -info.height : info.height;
  plat::BitBlt(screen, (plat::ScreenMetric(plat::kSmCxScreen) - info.width) / 2,
               (plat::ScreenMetric(plat::kSmCyScreen) - height) / 2, info.width, height, source, 0, 0, plat::kSrcCopy);
  // The old object goes back first, because a bitmap must not be deleted while a device context
  // still has it selected. The context that was created is deleted, whereas the one obtained from
  // the screen is released.
  plat::SelectObject(source, previous);
  plat::DeleteDc(source);
  plat::ReleaseDc(nullptr, screen);
  plat::DeleteObject(intro);
}

void App_ApplyImageDisplaySettingsToImage(plat::Window* mainWindow) {
  int mode = Display_GetImageDisplayMode();
  ImageBuffer* image = App_CurrentImage();
  if (mode >= 1 && mode <= 4 && image) {
    // Modes 1-4 show the image reduced 2 to 5 times; the image is enlarged
    // by the same factor so that it keeps its size on the screen.
    int status = 0;
    // The factor is the mode plus one: in mode 2 an image of 640 by 480 becomes 1920 by 1440.
    ImageBuffer* resized = NXR_ResizeImage(image, static_cast<float>(mode + 1), &status);
    if (!resized || status != 0) {
      // A buffer can come back together with an error status; it is then still owned here and has
      // to be destroyed. The current image stays as it was.
      if (resized) NXR_DestroyImageBuffer(resized);
      App_MessageBox(mainWindow, "Error resizing image to match up with the current image display settings.",
                     "ERROR!", 0);
      return;
    }
    // The defaults go onto the new buffer before it becomes the current image, so the image is
    // never current without them. After the replacement this function no longer touches the
    // buffer.
    GeneralPreferences_ApplyDrawingDefaults(resized);
    App_ReplaceCurrentImage(resized);
    return;
  }
  GeneralPreferences_ApplyDrawingDefaults(image);
}

// The gates do not share one convention: some callees must return exactly 1, others fail only with
// 0, so a new test has to match its own callee. A failed gate returns at once, and nothing that
// ran before it is undone here.
int App_Initialize(plat::Window* mainWindow) {
  plat::Instance instance = App_Instance();
  App_RunningVersion();
  LoadDesktopGeometry();
  // Here 0 means success, the opposite of the gates further down. The library comes up before the
  // first image is read or resized.
  if (NXR_Initialize() != 0) {
    // A refused QN_CPU_MAX is said as the library said it: which value, and the ones it takes.
    const char* cap = NXR_GetCpuCapError();
    App_MessageBox(mainWindow, cap ? cap : "The image library could not be initialized.", "ERROR!", 16);
    return 0;
  }
  // Two owners of one overlay row are a fault of the build: said before
  // anything is drawn, the first owner drawing.
  for (const std::string& conflict : Display_OverlayRowConflicts())
    App_MessageBox(mainWindow, conflict.c_str(), "ERROR!", 16);
  GeneralPreferences_ApplyDrawingAccelerations();
  SecurityManager_Load();
  UiText_Initialize(mainWindow, plat::GetMenu(mainWindow), App_MainWindowState().floatingMenu, App_MenuLayout());
  // Changing the items of a menu bar does not repaint it, so the redraw has to follow the text
  // set-up.
  plat::DrawMenuBar(mainWindow);
  App_SetMaxOpenFiles();

  // These calls set defaults, clear tables and register window classes. They stand ahead of the
  // configuration, settings and setup files read below; run later, a default would overwrite a
  // value that had just been loaded.
  Measure_InitDefaultSettings();
  AnnotationToolbox_InitPreferences();
  AnnotationToolbox_RegisterClass();
  LASERCalibration_SetupHardware();
  DXFOverlay_RegisterCadNavigatorClass();
  DdeServer_Start();
  ExtendedQuickSave_InitLabels();
  DXFOverlayToolbox_SetDefaultCorrespondenceFile();
  ExcelDDE_Initialize();
  App_InitCustomColors();
  MotionControl_SetDefaultStageModel();
  ToggleSwitch_SetDefaults();
  DigitalIO_ResetPulseChannels();
  GeneralPreferences_InitDefaults();
  ResultVariables_ClearAll();
  Display_ReadScrollBarMetrics();
  Units_InitAngleConstants();
  MotionControl_RegisterAutoFocusNotificationClass();
  DAQBoard_ClearTables();

  StatusBox_Initialize();
  StatusBox_ShowBanner();

  DataFile_InitializeOutput();
  CountingAndSizing_Initialize();
  LiveImageOverlay_InitDefaults();
  DataPack_InitializeDataGroups();
  DataPack_SetCarryoverFilePath("");
  FocusMeter_InitRoi();
  MotionControl_ClearMovementConditions();

  if (RemoteComm_Startup(instance, mainWindow) != 1) return 0;
  App_ComputeButtonMetrics();
  App_CreateButtonColumn(mainWindow);
  App_LoadStartupImage(mainWindow);
  if (App_CheckDisplayAdapter(mainWindow) != 1) return 0;

  if (Acquisition_ReadVideoConfig() != 1) return 0;
  if (MultiFunctionBoard_Initialize() != 1) return 0;
  // For digital and analog inputs the configuration read is a gate, but the device initialisation
  // after it is not tested. A bad configuration therefore ends the start, while the outcome of the
  // device call does not.
  if (DigitalIO_ReadConfig() != 1) return 0;
  DigitalIO_InitializeDevice();
  if (AnalogInput_ReadConfig() != 1) return 0;
  AnalogInput_Initialize();
  if (MotionControl_LoadConfiguration(mainWindow) != 1) return 0;
  MotionControl_LoadAxisDirections();
  // From here the sense of the test varies: these two calls fail only with 0, and the two COM port
  // modules and the toggle switch must return exactly 1.
  if (CCI_Initialize(mainWindow, instance) == 0) return 0;
  if (MotorizedOptics_Configure(mainWindow, instance) == 0) return 0;
  if (COMPortMeasurement_Initialize() != 1) return 0;
  if (COMPortOutput_Initialize() != 1) return 0;
  if (ToggleSwitch_Configure(instance, mainWindow) != 1) return 0;

  // Shown only when all the gates above have passed, so a start that fails on its configuration
  // ends without the picture.
  App_ShowIntroBitmap(instance, mainWindow);

  MotorizedOptics_Start(mainWindow, instance);
  TimerTool_Initialize();
  GeneralPreferences_ApplyDrawingDefaults(App_CurrentImage());

  // Reset first, then load; the other way round would wipe the settings just read. The controller
  // is initialised after both, and the joystick and the toggle switch polling after the
  // controller.
  MotionControl_ResetStartupSettings();
  MotionControl_LoadStartupSettings(mainWindow);
  MotionControl_InitWindowModule();
  MotionControl_InitializeController(mainWindow);
  Joystick_Initialize(mainWindow);
  ToggleSwitch_StartPolling();
  MotionControl_LoadLinearErrorCorrection();
  MotionControl_LoadNzoZuzaarCorrection();
  MotionControl_LoadDefaultStageMap2D(mainWindow);
  MotionControl_LoadSquareness();
  MotionControl_LoadZxyPerpendicularity();
  MotionControl_LoadFiveAxisCorrection();
  MotionControl_ResetCoordinateSystems();

  ImageBuffer_ClearTable();
  Undo_SaveImage();
  APF_InitAtStartup();
  ProgTbx_InitDefaults();
  DistortionCorrection_ReadAtStartup(instance, mainWindow);
  Acquisition_InitializeDevice();
  MotionControl_ResetAutoFocusRoi();
  DeadPixelCorrection_ReadAtStartup();
  OperatorMode_Initialize();
  RemoteComm_RegisterLogWindowClass();
  IOMonitoring_Initialize();
  APF_InitCrossSectionAnalysisDefaults();
  APF_RegisterCrossSectionReportClass();

  // The result of the interrupted-save check becomes the flag, and the flag picks the setup file
  // on the next line. These two steps must therefore stay together and in this order.
  App_SetCarryover(Carryover_CheckInterruptedSave());
  if (App_IsCarryoverOn()) SetupFile_LoadCarryoverStartup();
  else SetupFile_LoadStartup();
  IOMonitoring_Restart();

  MotorizedOptics_GoToInitialPosition();
  MeasurementToolbox_LoadSavFile(mainWindow);
  // The display mode is read after the setup file has been loaded, so the image is enlarged for
  // the mode in force at this point.
  App_ApplyImageDisplaySettingsToImage(mainWindow);
  Halvard_DetectMode();
  Variables_InitNumerical();
  Variables_InitString();
  SettingsToolbox_Load(instance, mainWindow);
  if (MultiMag_Initialize() == 0) return 0;

  SettingsToolbox_RegisterZoomNoticeClass();
  App_InitializeMenuStates(mainWindow);
  DXFOverlayToolbox_Load();
  MotionToolbox_Load(mainWindow);
  Computation_SetupMultiProcessorSupport();
  NXR_SetTerminateAllCalculationsImmediatelyFlag(0);

  DXFOverlay_InitAngleConstants();
  APF_InitToothCheckerState();
  APF_RegisterTolerancesProgressClass();
  QNPS_RegisterMemoryAllocationNotificationClass();
  QNPS_RegisterCalculationsNotificationClass();
  QNPS_RegisterEccentricityViewClass();
  QNPS_RegisterUnfoldedViewClass();

  // The move to zero and the homing wait until the corrections, the setup file and the toolboxes
  // are loaded. A machine without motion control skips the whole block, including the homing gate.
  if (MotionControl_IsPresent()) {
    MotionControl_SetAccelerationDeceleration(mainWindow);
    MotionControl_StartupMoveToZero(mainWindow);
    if (MotionControl_StartupHoming(mainWindow) == 0) return 0;
    MotionControl_InitStageMap2DState();
  }
  MultiMagParcentrality_StartupProcedure();
  DistortionCorrection_PrecomputeAtStartup();
  SettingsToolbox_ApplyStartupButton();
  StatusBox_ApplyPopOutSetting();

  // Both completion flags are raised before the last gate, so QNPS_Startup already runs with the
  // start-up counted as complete, though it can still make this function return 0.
  App_MainWindowState().initialisationComplete.store(1);
  SetupFile_SetStartupComplete(true);
  Log_AppendEntry(mainWindow, "Successfully loaded", "Initialization");
  if (QNPS_Startup(mainWindow) == 0) return 0;
  // A failure to write the usage log is only passed on for reporting; the start still succeeds.
  App_ReportFailure(mainWindow, Log_WriteUsageStart());
  return 1;
}

int App_Shutdown(plat::Window* mainWindow) {
  // Both questions come before anything is saved or released, so a refusal leaves the program
  // fully usable. Past them there is no way back, and the function runs to its end. The message
  // box appears only when there are unsaved changes.
  if (ProgTbx_HasUnsavedChanges() &&
      App_MessageBox(mainWindow, "There is unsaved program data.\nAre you sure that you want to continue?",
                     "Quarnel(r) ZoZuza", plat::kMbYesNo | plat::kMbIconWarning) == plat::kIdNo)
    return 0;
  if (DataPack_ConfirmUnsavedData() != 1) return 0;

  Log_AppendEntry(mainWindow, "Started", "Shut Down");
  App_ShowMessageWindow(mainWindow, "Quarnel ZoZuza is shutting down.",
                        "Please do not power off the PC until this window has closed.", "Quarnel ZoZuza");
  plat::Instance instance = App_Instance();

  // Settings are captured and carry-over data is saved while the modules still hold their
  // contents. Moved below the calls that free data groups and images, these steps would find
  // nothing left to save.
  ExtendedQuickSave_CaptureSettings();
  APF_ShutdownCrossSectionAnalysis();
  APF_ShutdownCrossSectionReport();
  // Carryover_Save runs in both cases and is told the flag; only the setup file is skipped when
  // carry-over is off. The flag is read now, so a change made in the dialog during the session
  // counts.
  if (App_IsCarryoverOn()) {
    Carryover_Save(mainWindow, 1);
    SetupFile_SaveCarryoverStartup();
  } else {
    Carryover_Save(mainWindow, 0);
  }

  ProgTbx_WriteCarryoverFile();
  QNPS_Shutdown(mainWindow);
  MotionControl_FreeStageMap2D();
  QNPS_UnregisterWindowClasses();
  APF_UnregisterTolerancesProgressClass();
  APF_ShutdownToothChecker();
  IOMonitoring_Shutdown();
  RemoteComm_Shutdown();
  StatusBox_Shutdown();
  DistortionCorrection_CloseNonUniformCalibrationIfOpen();
  APF_FreeControlSectionSets();

  // Each toolbox file is written before the module that owns the data shuts down; the same order
  // holds for the settings toolbox further on.
  MeasurementToolbox_SaveSavFile(mainWindow);
  MeasurementToolbox_Shutdown();
  FocusBlending_Shutdown();
  ExtendedQuickSave_Shutdown();
  MotionToolbox_Shutdown();
  DXFOverlayToolbox_Save();
  SettingsToolbox_UnregisterZoomNoticeClass();
  MultiMag_Shutdown();
  SettingsToolbox_Save();
  LiveImageOverlay_FreeImages();
  Halvard_DisableMode();

  if (ProgTbx_IsWindowOpen()) ProgTbx_CloseWindow();
  DistortionCorrection_Shutdown(mainWindow);
  DataPack_FreeDataGroups();
  FocusMeter_CloseIfOpen();
  App_DestroyAllButtons();

  CCI_Shutdown(mainWindow, instance);
  DigitalIO_ShutdownDevice();
  CoordinateToolbox_Shutdown();
  PixelViewer_Close();
  MotionControl_CloseReorientationWindow();
  TimerTool_Shutdown();

  // The capture device goes down before the current image and the display buffer are given up, so
  // that no frame can arrive in memory already released.
  Acquisition_ShutdownDevice(mainWindow);
  DeadPixelCorrection_Shutdown(mainWindow);
  Undo_FreeImage();
  App_ReplaceCurrentImage(nullptr);
  Display_DestroyDisplayBuffer();

  COMPortMeasurement_Shutdown();
  COMPortOutput_Shutdown();
  MotorizedOptics_Shutdown(mainWindow, instance);
  ImageBuffer_FreeAll();
  MotionControl_FreeFiveAxisCorrection();
  // The polling and the joystick end before the controller is shut down; otherwise they could
  // still address a controller that is gone.
  ToggleSwitch_StopPolling();
  Joystick_Shutdown();
  MotionControl_ShutdownWindow();
  MotionControl_ShutdownController(mainWindow);
  MotionControl_UnregisterAutoFocusNotificationClass();

  FrameFilters_FreeNoiseReduction();
  FrameFilters_FreeMedian();
  FrameFilters_FreeSharpening();
  ProgTbx_ResetAllStepRecords();
  ProLink_FreeDatabases();
  CountingAndSizing_Shutdown();
  ExcelDDE_Shutdown();
  DdeServer_Stop();
  DXFOverlay_UnregisterCadNavigatorClass();
  AnnotationToolbox_Shutdown();
  App_FreeMonitorTable();

  // The window asks the user to leave the PC on until it closes, so it stays up through all the
  // saving and device work above.
  App_CloseMessageWindow();
  // The image library goes last of the modules, since the buffers released above belong to it.
  NXR_Shutdown();
  Log_AppendEntry(mainWindow, "Completed", "Shut Down");
  App_ReportFailure(mainWindow, Log_WriteUsageShutdown());
  return 1;
}

void App_RefuseEndSession(plat::Window* mainWindow) {
  // Only a program that is running is paused. One already paused is left alone, because the call
  // below serves both pause and resume. Its window is opened first so that the user can see the
  // program's state.
  if (ProgTbx_GetRunState() == kRunRunning) {
    if (!ProgTbx_IsWindowOpen()) ProgTbx_ToggleWindow();
    ProgTbx_PauseResumeProgram(nullptr, 6);
  }
  // The stop comes after the pause, so a move sent by the program just before it paused is caught
  // too.
  StopProgramAndMotion(mainWindow);
}

int App_OnEndSession(plat::Window* mainWindow) {
  // The stage first: whatever else the end does, no axis goes on moving.
  StopProgramAndMotion(mainWindow);
  Log_AppendEntry(mainWindow, "Shut Down", "Windows shutdown initiated while Quarnel(r) ZoZuza is still active.");
  // Any state but stopped counts, so a paused program is ended as well, unlike in
  // App_RefuseEndSession.
  if (ProgTbx_GetRunState() != kRunStopped) {
    ProgTbx_StopProgram(0);
    StopProgramAndMotion(mainWindow);  // a move the run sent as it stopped
  }
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  Log_AppendEntry(mainWindow, "Shut Down", "Completed");
  App_ReportFailure(mainWindow, Log_WriteUsageShutdown());
  plat::LocalTime t = plat::GetLocalTime();
  // The text has a fixed width of 16 characters and a line feed, well within the 79 characters
  // that App_CheckShutdownEvent keeps. It is written after the stops, so the machine is already at
  // rest if the process ends here.
  plat::WriteFile(MarkerPath(),
                  plat::FormatC("%02d/%02d/%04d %02d:%02d\n", t.month, t.day, t.year, t.hour, t.minute));
  // The full shut-down does not run after this, and the process may end
  // straight away (the display lost): the threads that serve peers or
  // watch inputs are stopped here, or the process would wait at its exit
  // for loops nobody told to end, holding their ports, or be aborted for
  // a thread still running.
  RemoteComm_Shutdown();
  DdeServer_Stop();
  IOMonitoring_Shutdown();
  return 1;
}

void App_TakeShutdownMarker() {
  PreviousMarker& m = Previous();
  m = PreviousMarker{};
  // Set before the file is looked for, so that "no marker" is remembered as an answer too.
  // Otherwise App_CheckShutdownEvent would look again and could take a marker of this session for
  // the previous one's.
  m.taken = true;
  const std::string path = MarkerPath();
  if (!plat::FileExists(path)) return;
  m.present = true;
  plat::Result<std::string> content = plat::ReadFile(path);
  // A file that cannot be read leaves the content empty with present still set: nothing is
  // reported, but App_CheckShutdownEvent still tries to delete it.
  if (content) m.content = content.value();
  m.identity = MarkerIdentity(path, m.content);
}

void App_CheckShutdownEvent() {
  if (!Previous().taken) App_TakeShutdownMarker();
  // The note is moved out and reset in one step, taken included, so a second call looks at the
  // disk afresh.
  const PreviousMarker m = std::exchange(Previous(), PreviousMarker{});
  if (!m.present) return;
  if (!m.content.empty()) {
    plat::Result<std::string> reported = plat::ReadFile(ReportedMarkerRecordPath());
    // A record that is missing or unreadable counts as "not reported yet". The comparison covers
    // text and time together, so a later marker with the same text is still shown.
    if (!reported || reported.value() != m.identity) {
      // Only the first line is shown, cut to 79 characters and then trimmed. From two blanks,
      // "ab", a blank and a carriage return, b is 2 and e is 3, which leaves "ab". A line of
      // nothing but blanks becomes empty, and the dialog appears all the same.
      std::string line = m.content.substr(0, m.content.find('\n'));
      line = line.substr(0, 79);
      size_t b = line.find_first_not_of(" \t\r\n");
      size_t e = line.find_last_not_of(" \t\r\n");
      line = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
      App_ShowShutdownEventDialog(App_MainWindow(), line);
      // The record is written after the dialog has returned, so a process that ends while the
      // dialog is open reports the marker again next time.
      std::string record = ReportedMarkerRecordPath();
      plat::CreateFolders(record.substr(0, record.rfind('/')));
      plat::WriteFile(record, m.identity);
    }
  }
  const std::string path = MarkerPath();
  plat::Result<std::string> now = plat::ReadFile(path);
  // The file is read again because the session may have ended while the dialog was open. A marker
  // written meanwhile has another identity and stays for the next start; the one noted, or one
  // that cannot be read, is deleted.
  if (!now || MarkerIdentity(path, now.value()) == m.identity) plat::DeleteFile(path);
}

}  // namespace app
