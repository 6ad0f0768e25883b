// Main window procedure and command dispatch.
#include "frame/dispatch.h"

#include <functional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/live_video.h"
#include "buttons/buttons.h"
#include "cad/cad.h"
#include "calibration/calibration.h"
#include "correction/correction.h"
#include "datagroups/datagroups.h"
#include "display/display.h"
#include "frame/entry.h"
#include "frame/folders.h"
#include "frame/help.h"
#include "frame/mainwindow.h"
#include "frame/msgbox.h"
#include "frame/placement.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "imagecmds/imagecmds.h"
#include "imagetools/imagetools.h"
#include "io/io.h"
#include "measure/measure.h"
#include "motion/motion.h"
#include "operatormode/operatormode.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "presetter/presetter.h"
#include "security/security.h"
#include "settings/settings.h"
#include "setupfiles/setupfiles.h"
#include "statusbox/statusbox.h"
#include "toolbox/toolbox.h"
#include "toolwindows/toolwindows.h"

namespace app {
namespace {

using Hook = int (*)(plat::Window*, unsigned, plat::WParam, plat::LParam);

// The order matters: the first hook whose mode is active takes the message.
constexpr Hook kHooks[] = {
    APF_CrossSectionAnalysisMouseHandler, CoordinateToolbox_MouseHandler,
    DistortionCorrection_RadialCalibrationMouseHandler, FocusMeter_RoiMouseHandler,
    ProgTbxStep_AutoFocusMouseHook, ProgTbxStep_LaserAutoFocusMouseHook, MotionControl_SettingsMouseHandler,
    ProgTbxStep_OcrMouseHook, ProgTbxStep_ColorVerificationMouseHook, ProgTbxStep_ImageManipulationMouseHook,
    ProgTbxStep_SmartCaptureMouseHook, ProgTbxStep_CountingAndSizingMouseHook, ProgTbxStep_AlignmentMouseHook,
    ProgTbxStep_FbPatternMatchingMouseHook, ProgTbxStep_FastFbPatternMatchingMouseHook,
    ProgTbxStep_NgcPatternMatchingMouseHook, ProgTbxStep_InvariantPatternMatchingMouseHook,
    Calibration_MouseHandler, ProgTbxMeas_RoiMouseHook, VerticalProfile_MouseHook, HorizontalProfile_MouseHook,
    ImageGeometry_CutoutMouseHook, PixelViewer_MouseHook, Magnifier_MouseHook, Display_FullScreenMessageHook,
    Joystick_HandleJoystick1Message, Joystick_HandleJoystick2Message, Measure_MouseHandler,
    AnnotationToolbox_MouseHandler, CountingAndSizing_MouseHandler, ProgTbxStep_ManualAssistClick,
    FocusBlending_MessageHandler, ProgTbxStep_1DBarcodeMouseHook, ProgTbxStep_2DBarcodeMouseHook,
    ProgTbxStep_ImageThresholdingMouseHook, APF_AddControlSectionMouseHandler, APF_AddEntityMouseHandler,
    APF_SelectEntityMouseHandler, APF_ControlSectionPickMouseHandler, DXFOverlay_RotationCentreMouseHandler,
    MotionControl_PickModeMouseHandler, LASERCalibration_MouseHandler,
    LASERCalibration_AngleCorrectionMouseHandler, MultiMagParcentrality_SetupMouseHandler,
    QNPS_GetToolShapeMouseHandler,
};

// ---- guards ------------------------------------------------------------------

constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";
constexpr const char* kStopFirst = "You must first stop the program to be\nable to carry out this operation.";

struct Guard {
  enum Kind { L, P, PPlus, Pm, A, O, Of, W, S, Custom } kind;
  int protectionClass = 0;
  const char* text = nullptr;
  std::function<bool()> custom;  // Custom: true lets the command go on
};

Guard G(Guard::Kind k) { return {k, 0, nullptr, {}}; }
Guard Pm(const char* text) { return {Guard::Pm, 0, text, {}}; }
Guard W(int protectionClass) { return {Guard::W, protectionClass, nullptr, {}}; }
Guard Only(std::function<bool()> test) { return {Guard::Custom, 0, nullptr, std::move(test)}; }
Guard Refuse(std::function<bool()> when, const char* text) {
  return {Guard::Custom, 0, nullptr, [when = std::move(when), text] {
            if (!when()) return true;
            App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
            return false;
          }};
}

bool Error(const char* text) {
  App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  return false;
}

bool Passes(const Guard& g, plat::Window* main, unsigned id) {
  switch (g.kind) {
    case Guard::L:
      return Acquisition_IsLiveVideoOn() ? Error("You cannot carry out this operation while Live Video is ON.") : true;
    case Guard::P:
      return ProgTbx_GetRunState() == kRunRunning ? Error(kProgramRunning) : true;
    case Guard::PPlus:
      return ProgTbx_GetRunState() != kRunStopped ? Error(kProgramRunning) : true;
    case Guard::Pm:
      return ProgTbx_GetRunState() == kRunRunning ? Error(g.text) : true;
    case Guard::A:
      return MotionControl_IsAutoFocusRunning()
                 ? Error("You cannot carry out this operation while the system is Auto-Focusing.")
                 : true;
    case Guard::O:
      if (!OperatorMode_IsEnabled()) return true;
      App_MessageBox(main, "Operator Mode is enabled and prohibits this operation.", "Warning!", 0);
      return false;
    case Guard::Of:
      return !OperatorMode_IsEnabled() || OperatorMode_IsCommandPermitted(id) == 1;
    case Guard::W:
      return SecurityManager_CheckPassword(main, g.protectionClass) == 1;
    case Guard::S:
      if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
      return true;
    case Guard::Custom:
      return g.custom();
  }
  return true;
}

struct Command {
  unsigned first, last;
  std::vector<Guard> guards;
  std::function<void(plat::Window* main, unsigned id)> action;
};

void Redraw() {
  Display_LayoutImageView(0, 1);
  Display_RefreshImage();
}

std::vector<Command> BuildCommands() {
  using K = Guard::Kind;
  auto I = [] { return App_MainWindowState().instance; };
  std::vector<Command> t = {
      {220, 220, {G(K::L), G(K::PPlus), G(K::A), G(K::O)},
       [](plat::Window* m, unsigned) {
         SetupFile_Open();
         if (OperatorMode_IsConfigured() == 1) {
           OperatorMode_ClearConfigured();
           App_MessageBox(m, "A new .set file has been read in. Enter the Operator Mode Setup to restart Operator Mode.",
                          "Warning!", 0);
         }
       }},
      {221, 221, {G(K::L), G(K::PPlus), G(K::A), G(K::O)}, [](plat::Window*, unsigned) { SetupFile_SaveAs(); }},
      {210, 210, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Undo_SaveImage(); App_OpenImageFileDialog(); }},
      {215, 215, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { App_SaveImageAs(); }},
      {216, 216, {G(K::P), G(K::S)}, [](plat::Window*, unsigned) { ExtendedQuickSave_QuickSaveImage(); }},
      {222, 222, {G(K::L), G(K::PPlus), G(K::A)}, [](plat::Window*, unsigned) { DataFile_StartOutput(); }},
      {223, 223, {G(K::L), G(K::PPlus), G(K::A)}, [](plat::Window*, unsigned) { DataFile_StopOutput(); }},
      {224, 224, {G(K::L), G(K::PPlus), G(K::A)}, [](plat::Window*, unsigned) { ProLink_SendAccumulatedDataCommand(); }},
      {230, 230, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { ImagePrint_PrintCurrentImage(); }},
      {200, 200, {}, [](plat::Window* m, unsigned) { plat::SendMessage(m, plat::kWmClose, 0, 0); }},
      {350, 350, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { SwapUndoImage(); Redraw(); }},
      {355, 355, {G(K::L), G(K::P), G(K::A)}, [](plat::Window* m, unsigned) { App_CopyImageToClipboard(m); }},
      {356, 356, {G(K::L), G(K::P), G(K::A)}, [](plat::Window* m, unsigned) { App_PasteImageFromClipboard(m); }},
      {362, 362, {G(K::L), G(K::P), G(K::A)},
       [](plat::Window*, unsigned) {
         Undo_SaveImage();
         if (ImageGeometry_FlipTopToBottom() != 0) Error("Error flipping image.");
         Display_RefreshImage();
       }},
      {363, 363, {G(K::L), G(K::P), G(K::A)},
       [](plat::Window*, unsigned) {
         Undo_SaveImage();
         if (ImageGeometry_FlipLeftToRight() != 0) Error("Error flipping image.");
         Display_RefreshImage();
       }},
      {364, 364, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Undo_SaveImage(); ImageGeometry_RotateClockwise(); Redraw(); }},
      {365, 365, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Undo_SaveImage(); ImageGeometry_RotateCounterClockwise(); Redraw(); }},
      {366, 366, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Undo_SaveImage(); ImageGeometry_RotateArbitrary(); Redraw(); }},
      {391, 391, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Undo_SaveImage(); ImageGeometry_ResizeImage(); }},
      {392, 392, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { ImageGeometry_StartCutout(); }},
      {395, 395, {G(K::L), G(K::P), G(K::A)}, [](plat::Window* m, unsigned) { Magnifier_Start(m); plat::SetFocus(m); }},
      {396, 396, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Display_ShowFullScreen(); }},
      {399, 399, {G(K::Of)}, [](plat::Window*, unsigned) { StatusBox_TogglePopOut(); }},
      {397, 397, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { App_ShowImageInfoDialog(); }},
      {398, 398, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Acquisition_ShowHardwareInfoDialog(); }},
      {14310, 14310, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { Computation_ShowSettingsDialog(); }},
      {11000, 11000, {W(0)}, [](plat::Window*, unsigned) { UiCustomisation_ShowDialog(); }},
      {11010, 11010, {W(0)}, [](plat::Window*, unsigned) { ExcelDDE_ShowCustomizeDialog(); }},
      {11030, 11030, {W(0)}, [](plat::Window*, unsigned) { ProLink_ShowCustomizeDialog(); }},
      {15000, 15000, {}, [](plat::Window*, unsigned) { SecurityManager_ShowSetupDialog(); }},
      {15002, 15002, {W(0)}, [](plat::Window*, unsigned) { OperatorMode_ShowSetupDialog(); }},
      {6490, 6498, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned id) { Acquisition_SelectCamera(static_cast<int>(id - 6490)); }},
      {400, 400, {W(3), G(K::L), G(K::PPlus), G(K::A)}, [](plat::Window*, unsigned) { Acquisition_ShowDirectXPropertyPage(Acquisition_GetConfiguredDeviceType()); }},
      {401, 401, {W(3), G(K::L), G(K::PPlus), G(K::A)}, [](plat::Window*, unsigned) { Acquisition_ShowDirectXFormatPage(Acquisition_GetConfiguredDeviceType()); }},
      {405, 405, {G(K::PPlus), G(K::A), W(0)}, [I](plat::Window* m, unsigned) { Acquisition_ShowCaptureSettingsDialog(Acquisition_GetConfiguredDeviceType(), I(), m); }},
      {408, 408, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { Display_ShowImageDisplaySettings(); }},
      {14707, 14707, {G(K::L), G(K::PPlus), G(K::A)},
       [](plat::Window*, unsigned) {
         if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
         Units_ShowSettingsDialog();
       }},
      {14706, 14706, {G(K::L), G(K::PPlus), G(K::A), W(0)}, [](plat::Window*, unsigned) { App_ShowFovZeroOffsetsDialog(); }},
      {757, 757, {G(K::L), G(K::P), Only([] { Measure_Abort(); return true; }), G(K::A)},
       [I](plat::Window* m, unsigned) { Measure_ShowSettingsSheet(I(), m); }},
      {890, 890, {G(K::P)}, [](plat::Window*, unsigned) { SnapMode_ShowDialog(); }},
      {411, 411, {G(K::L), G(K::P), G(K::A), W(0)}, [I](plat::Window* m, unsigned) { GeneralPreferences_ShowDialog(I(), m); }},
      {10010, 10010, {}, [](plat::Window*, unsigned) { AnnotationToolbox_ShowPreferencesDialog(); }},
      {502, 502, {}, [I](plat::Window* m, unsigned) { LiveImageOverlay_ShowDialog(I(), m); }},
      {4977, 4977, {Pm("You must first stop the program\nto modify the Motion Control settings."), W(0)},
       [I](plat::Window* m, unsigned) { MotionControl_ShowSettingsDialog(I(), m); }},
      {21320, 21320, {}, [](plat::Window*, unsigned) { QNPS_ShowMachineManagerDialog(); }},
      {14702, 14702, {G(K::L), G(K::P), G(K::A)}, [](plat::Window* m, unsigned) { Acquisition_GrabSingleImage(m, 1); }},
      {11050, 11050, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { DistortionCorrection_StartRadialCalibration(); }},
      {11060, 11060, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { DistortionCorrection_StartNonUniformCalibration(); }},
      {11090, 11090, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { DistortionCorrection_CalibrateUniversalNonUniform(); }},
      {11059, 11059, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window* m, unsigned) { DistortionCorrection_RefreshFromFile(m); }},
      {14770, 14770, {G(K::P), G(K::A), W(0), G(K::S)}, [](plat::Window*, unsigned) { MultiMagParcentrality_OpenSetup(); }},
      {750, 750, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { DeadPixelCorrection_Calibrate(); DeadPixelCorrection_WriteFile(); }},
      {14703, 14703, {G(K::L), G(K::P), G(K::A), W(0)}, [](plat::Window*, unsigned) { Calibration_Start(); }},
      {14704, 14704, {G(K::P), G(K::A), W(0), G(K::S)}, [](plat::Window*, unsigned) { LASERCalibration_StartHorizontal(); }},
      {14705, 14705, {G(K::P), G(K::A), W(0), G(K::S)}, [](plat::Window*, unsigned) { LASERCalibration_StartVertical(); }},
      {14713, 14713, {G(K::P), G(K::A), W(0), G(K::S)}, [](plat::Window*, unsigned) { LASERCalibration_StartAngleCorrection(); }},
      {14709, 14709, {G(K::S), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { Measure_StartCommand(); }},
      {14710, 14710, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { CountingAndSizing_Toggle(); }},
      {14708, 14708, {G(K::P), G(K::A)}, [](plat::Window* m, unsigned) { Acquisition_StartLiveVideo(); plat::SetFocus(m); }},
      {14712, 14712, {G(K::Of)}, [](plat::Window*, unsigned) { ProgTbx_ToggleWindow(); }},
      {3700, 3700,
       {Pm("You must first stop the program to access\nthe Computer-Controlled Illumination window."),
        Only([] { return IlluminationConfigured() != 0; }), G(K::Of)},
       [I](plat::Window* m, unsigned) { CCI_ToggleWindow(I(), m); }},
      {3800, 3800, {Pm(kStopFirst), Only([] { return MotorizedOptics_IsConfigured() != 0; }), G(K::Of)},
       [I](plat::Window* m, unsigned) { MotorizedOptics_ToggleWindow(I(), m); }},
      {11300, 11300, {W(0)}, [](plat::Window*, unsigned) { MultiMag_ToggleWindow(); }},
      {11360, 11360, {W(0)}, [](plat::Window*, unsigned) { MotionControl_OpenStageMap2DDialog(); }},
      {5038, 5038, {Only([] { return MotionControl_IsPresent() != 0; }), G(K::Of)},
       [I](plat::Window* m, unsigned) { MotionControl_ToggleWindow(I(), m); }},
      {3540, 3540, {G(K::Of)}, [](plat::Window*, unsigned) { SettingsToolbox_ToggleWindow(); }},
      {10300, 10300, {G(K::Of)}, [](plat::Window*, unsigned) { MeasurementToolbox_ToggleWindow(); }},
      {3600, 3600, {G(K::Of)}, [](plat::Window*, unsigned) { DXFOverlayToolbox_Toggle(); }},
      {10600, 10600, {}, [](plat::Window*, unsigned) { MotionToolbox_ToggleWindow(); }},
      {10000, 10000, {G(K::Of)}, [](plat::Window*, unsigned) { AnnotationToolbox_ToggleWindow(); }},
      {10011, 10011, {}, [](plat::Window*, unsigned) { AnnotationToolbox_StartTextTool(); }},
      {10012, 10012, {}, [](plat::Window*, unsigned) { AnnotationToolbox_StartLabelTool(); }},
      {10013, 10023, {}, [](plat::Window*, unsigned id) { AnnotationToolbox_StartTool(static_cast<int>(id)); }},
      {8320, 8320, {}, [](plat::Window*, unsigned) { TimerTool_ToggleWindow(); }},
      {14711, 14711, {}, [](plat::Window*, unsigned) { CoordinateToolbox_Toggle(); }},
      {3690, 3690, {}, [](plat::Window*, unsigned) { PixelViewer_Toggle(); }},
      {6500, 6500, {Refuse([] { return ProgTbx_GetRunState() == kRunRunning && !FocusMeter_IsOpen(); }, kStopFirst)},
       [](plat::Window*, unsigned) { FocusMeter_Toggle(); }},
      {3693, 3693, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { HorizontalProfile_Toggle(); }},
      {3694, 3694, {G(K::L), G(K::P), G(K::A)}, [](plat::Window*, unsigned) { VerticalProfile_Toggle(); }},
      {8200, 8200, {Pm(kStopFirst)}, [](plat::Window*, unsigned) { ImageCommand_EdgeMap(); }},
      {8700, 8700,
       {Pm(kStopFirst), G(K::A),
        Refuse([] { return FocusMeter_IsOpen() != 0; }, "You cannot carry out this operation while the Focus Meter is open."),
        Refuse([] { return CountingAndSizing_IsActive() != 0; },
               "You cannot carry out this operation while the Counting & Sizing window is open.")},
       [](plat::Window*, unsigned) { FocusBlending_ToggleWindow(); }},
      {3320, 3320, {Pm(kStopFirst), G(K::A)}, [](plat::Window*, unsigned) { RemoteComm_ToggleLogWindow(); }},
      {4400, 4400, {W(2), Pm("You must first stop the program\nto carry out this operation.")},
       [I](plat::Window* m, unsigned) { DataPack_ShowSetupDialog(I(), m); }},
      {4403, 4403, {W(2), Pm("You must first stop the program\nto carry out this operation.")},
       [I](plat::Window* m, unsigned) { DataPack_ShowManageDialog(I(), m); }},
      {4401, 4401, {G(K::Of)}, [](plat::Window*, unsigned) { DataPack_OpenAllDataGroupWindows(); }},
      {4402, 4402, {G(K::Of)}, [](plat::Window*, unsigned) { DataPack_CloseAllDataGroupWindows(); }},
      {17000, 18000, {G(K::Of)}, [](plat::Window* m, unsigned id) { DataPack_ToggleDataGroupWindow(m, static_cast<int>(id - 17000)); }},
      {6600, 6600, {}, [](plat::Window*, unsigned) { DigitalIO_ShowTestInputsDialog(); }},
      {6601, 6601, {}, [](plat::Window*, unsigned) { DigitalIO_ShowSetOutputsDialog(); }},
      {6603, 6603, {W(0)}, [](plat::Window*, unsigned) { IOMonitoring_ShowSetupSheet(); }},
      {6602, 6602, {}, [](plat::Window*, unsigned) { AnalogInput_ShowReadDialog(); }},
      {3305, 3305, {}, [I](plat::Window* m, unsigned) { Variables_ToggleNumericalWindow(I(), m); }},
      {3306, 3306, {}, [I](plat::Window* m, unsigned) { Variables_ToggleStringWindow(I(), m); }},
      {3290, 3291, {}, [](plat::Window* m, unsigned) { App_ShowHelp(m, 0, 0); }},
      {3292, 3292, {}, [I](plat::Window* m, unsigned) { App_ShowAboutDialog(I(), m); }},
      {11200, 11206, {W(3), G(K::L), G(K::PPlus), G(K::A)},
       [](plat::Window* m, unsigned id) {
         Acquisition_CheckCrossbarInputMenuItem(static_cast<int>(id));
         Acquisition_SetCrossbarInput(m, Acquisition_GetConfiguredDeviceType(), static_cast<int>(id - 11200));
       }},
      {9200, 9200, {G(K::P), G(K::S)}, [](plat::Window*, unsigned) { ExtendedQuickSave_ToggleWindow(); }},
      {16699, 16699, {}, [](plat::Window*, unsigned) { IOMonitoring_ToggleQuickSwitch(); }},
      {19000, 19000, {G(K::Of)}, [](plat::Window*, unsigned) { DataPack_OpenAllDataGroupWindows(); }},
      {905, 905, {}, [](plat::Window*, unsigned) { ProgTbx_CloseWindow(); }},
      {9109, 9109, {Only([] { return DXFOverlay_IsTranslationRotationWindowOpen() != 0; })},
       [](plat::Window*, unsigned) { DXFOverlay_OutputButton(); }},
      {50000, 50000, {Only([] { return QNPS_IsCheckToolsetWindowOpen() == 0; })},
       [](plat::Window*, unsigned) { QNPS_ShowNewToolsetDialog(); }},
      {52000, 52000, {Only([] { return QNPS_IsCheckToolsetWindowOpen() == 0; })},
       [](plat::Window* m, unsigned) { App_MessageBox(m, "case ID_QNPS_RECALL_TOOLSET_BTN:", "Test", 0); }},
  };
  return t;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = BuildCommands();
  return table;
}

void OnClose(plat::Window* window) {
  if (ProgTbx_GetRunState() != kRunStopped) {
    App_MessageBox(window, "You must first stop the program\nto shutdown the application.", "ERROR!", 0);
    return;
  }
  int answer = App_MessageBox(window, "Are you sure that you want to exit?", "Confirm",
                              plat::kMbYesNo | plat::kMbIconQuestion);
  if (answer == plat::kIdNo) return;
  if (App_Shutdown(window) == 1) plat::DestroyWindow(window);
}

void OnCreate(plat::Window* window, plat::LParam lParam) {
  MainWindowState& state = App_MainWindowState();
  state.mainWindow.store(window);
  auto* cs = reinterpret_cast<plat::CreateStruct*>(lParam);
  state.instance = cs ? cs->instance : plat::GetModuleInstance();
  int previous = plat::SetCursorShape(plat::kCursorAppStarting);
  if (!App_InitFolders(window)) {
    plat::DestroyWindow(window);
    return;
  }
  plat::SetCursorShape(previous);
  state.floatingMenuResource = plat::LoadMenu(state.instance, kFloatingMenuName);
  state.floatingMenu = plat::GetSubMenu(state.floatingMenuResource, 0);
  state.accelerators = plat::LoadAccelerators(state.instance, kAcceleratorsName);
  if (App_Initialize(window) != 1) plat::DestroyWindow(window);
}

}  // namespace

void App_RunCommand(plat::Window* mainWindow, unsigned id) {
  for (const Command& c : Commands()) {
    if (id < c.first || id > c.last) continue;
    for (const Guard& g : c.guards)
      if (!Passes(g, mainWindow, id)) return;
    c.action(mainWindow, id);
    return;
  }
}

plat::LResult App_MainWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (Acquisition_StopLiveVideoOnMessage(message, plat::LoWord(wParam))) return 0;
  for (Hook hook : kHooks)
    if (hook(window, message, wParam, lParam)) return 0;

  switch (message) {
    case plat::kWmCreate:
      OnCreate(window, lParam);
      return 0;
    case plat::kWmSize:
      if ((wParam == plat::kSizeMaximized || wParam == plat::kSizeMaxShow || wParam == plat::kSizeMaxHide) &&
          App_IsMultiMonitorDesktop())
        App_MaximizeOnDesktop(window);
      StatusBox_Layout();
      Display_LayoutImageView(0, 1);
      App_RebuildButtonColumn(window);
      plat::RedrawWindow(window, nullptr, nullptr, plat::kRdwInvalidate | plat::kRdwAllChildren | plat::kRdwUpdateNow);
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::Dc* dc = plat::BeginPaint(window, &ps);
      plat::Rect client;
      plat::GetClientRect(window, &client);
      plat::SelectObject(dc, plat::GetStockObject(plat::kLightGrayBrush));
      plat::Rectangle(dc, client.left, client.top, client.right, client.bottom);
      if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
      StatusBox_Paint();
      plat::EndPaint(window, &ps);
      return 0;
    }
    case plat::kWmClose:
      OnClose(window);
      return 0;
    case plat::kWmQueryEndSession:
      App_RefuseEndSession(window);
      return 0;
    case plat::kWmEndSession:
      if (wParam == 1) App_OnEndSession(window);
      return 0;
    case plat::kWmHScroll:
      if (plat::GetDlgCtrlId(reinterpret_cast<plat::Window*>(lParam)) == 195)
        Display_OnHorizontalScroll(static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam)));
      return 0;
    case plat::kWmVScroll:
      if (plat::GetDlgCtrlId(reinterpret_cast<plat::Window*>(lParam)) == 196)
        Display_OnVerticalScroll(static_cast<int>(plat::LoWord(wParam)), static_cast<int>(plat::HiWord(wParam)));
      return 0;
    case plat::kWmMenuSelect:
      return 0;
    case plat::kWmDestroy:
      plat::PostQuitMessage(0);
      return 0;
    case plat::kWmRButtonDown: {
      plat::Point p{plat::SignedX(lParam), plat::SignedY(lParam)};
      plat::ClientToScreen(window, &p);
      plat::TrackPopupMenu(App_MainWindowState().floatingMenu, plat::kTpmLeftAlign | plat::kTpmTopAlign | plat::kTpmLeftButton,
                           p.x, p.y, 0, window, nullptr);
      return 0;
    }
    case kMsgStopLiveVideo:
      if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
      return 0;
    case kMsgMessageBox:
      return App_ShowRequestedMessageBox(lParam);
    case kMsgWaitForUser:
      ProgTbxStep_ShowWaitForUserDialog(App_MainWindowState().instance, window);
      return 0;
    case kMsgManualAssist:
      ProgTbxStep_CreateManualAssistWindow();
      return 0;
    case kMsgRemoveScrollBars:
      Display_DestroyScrollBars();
      return 0;
    case kMsgCreateHorizontalScrollBar:
      Display_CreateHorizontalScrollBar();
      return 0;
    case kMsgCreateVerticalScrollBar:
      Display_CreateVerticalScrollBar();
      return 0;
    case kMsgActivateInstance:
      plat::ShowWindow(window, plat::kSwShowMaximized);
      plat::BringWindowToTop(window);
      plat::SetForegroundWindow(window);
      return 0;
    case plat::kWmCommand:
      App_RunCommand(window, plat::LoWord(wParam));
      return 0;
    default:
      return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace app
