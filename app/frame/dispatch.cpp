// Main window procedure and command dispatch.
#include "frame/dispatch.h"

#include <functional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "buttons/buttons.h"
#include "cad/dxf_overlay.h"
#include "calibration/calibration.h"
#include "calibration/laser_calibration.h"
#include "common/commands.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/focus_meter.h"
#include "display/display.h"
#include "frame/mainwindow.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "generalsteps/step_hooks.h"
#include "imagesteps/manual_assist.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"
#include "imagetools/horizontal_profile.h"
#include "imagetools/image_geometry.h"
#include "imagetools/magnifier.h"
#include "imagetools/pixel_viewer.h"
#include "imagetools/vertical_profile.h"
#include "measure/measure.h"
#include "motion/autofocus.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/movement_conditions.h"
#include "motion/parcentrality.h"
#include "motion/settings_dialog.h"
#include "operatormode/operatormode.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "presetter/presetter.h"
#include "security/security.h"
#include "statusbox/statusbox.h"
#include "runtime/toolbox.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/focus_blending.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

using Hook = int (*)(plat::Window*, unsigned, plat::WParam, plat::LParam);

// A step kind's mouse hook, as the kind registered it.
template <int Kind>
int StepKindHook(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // A plain function pointer carries no data, so the step kind is a template argument: each kind
  // gets its own function, which fits the hook table and passes its number on.
  return ProgTbx_CallKindMouseHook(Kind, w, m, wp, lp);
}

// The order matters: the first hook whose mode is active takes the message.
constexpr Hook kHooks[] = {
    APF_CrossSectionAnalysisMouseHandler, CoordinateToolbox_MouseHook,
    DistortionCorrection_RadialCalibrationMouseHandler, FocusMeter_RoiMouseHandler,
    StepKindHook<kStepMotionControl>, MotionControl_AutoFocusRoiMouseHandler, StepKindHook<kStepOcr>,
    StepKindHook<kStepColorVerification>, StepKindHook<kStepImageManipulation>, StepKindHook<kStepImageCapture>,
    StepKindHook<kStepCountingAndSizing>, StepKindHook<kStepAlign>, StepKindHook<kStepFbPatternMatching>,
    StepKindHook<kStepFastFbPatternMatching>, StepKindHook<kStepNgcPatternMatching>,
    StepKindHook<kStepInvariantPatternMatching>, Calibration_MouseHandler, StepKindHook<kStepMeasurement>,
    VerticalProfile_MouseHook, HorizontalProfile_MouseHook,
    ImageGeometry_CutoutMouseHook, PixelViewer_MouseHook, Magnifier_MouseHook, Display_FullScreenMessageHook,
    Joystick_HandleJoystick1Message, Joystick_HandleJoystick2Message, Measure_MouseHandler,
    AnnotationToolbox_MouseHook, CountingAndSizing_MouseHandler, ProgTbxStep_ManualAssistClick,
    FocusBlending_MessageHandler, StepKindHook<kStepBarcode1D>, StepKindHook<kStepBarcode2D>,
    StepKindHook<kStepImageThresholding>, APF_AddControlSectionMouseHandler, APF_AddEntityMouseHandler,
    APF_SelectEntityMouseHandler, APF_ControlSectionPickMouseHandler, DXFOverlay_RotationCentreMouseHandler,
    MotionControl_PickModeMouseHandler, LASERCalibration_MouseHandler,
    LASERCalibration_AngleCorrectionMouseHandler, MultiMagParcentrality_SetupMouseHandler,
    QNPS_GetToolShapeMouseHandler,
};

// ---- guards ------------------------------------------------------------------

constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";

bool Error(const char* text) {
  App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  return false;
}

// Decides one guard of a command; true lets the next one be tried. Some guards refuse with a box,
// while kOperatorPermits refuses without showing one here, and kStopsLiveVideo never refuses.
bool Passes(const Guard& g, plat::Window* main, unsigned id) {
  switch (g.kind) {
    case Guard::kLiveVideoOff:
      return Acquisition_IsLiveVideoOn() ? Error("You cannot carry out this operation while Live Video is ON.") : true;
    // A paused program passes here, whereas kProgramStopped below refuses it too. A guard's own
    // text, when set, replaces the standard one.
    case Guard::kProgramStoppedOrPaused:
      return ProgTbx_GetRunState() == kRunRunning ? Error(g.text ? g.text : kProgramRunning) : true;
    case Guard::kProgramStopped:
      return ProgTbx_GetRunState() != kRunStopped ? Error(g.text ? g.text : kProgramRunning) : true;
    case Guard::kNotAutoFocusing:
      return MotionControl_IsAutoFocusRunning()
                 ? Error("You cannot carry out this operation while the system is Auto-Focusing.")
                 : true;
    case Guard::kOperatorModeOff:
      if (!OperatorMode_IsEnabled()) return true;
      App_MessageBox(main, "Operator Mode is enabled and prohibits this operation.", "Warning!", 0);
      return false;
    case Guard::kOperatorPermits:
      return !OperatorMode_IsEnabled() || OperatorMode_IsCommandPermitted(id) == 1;
    case Guard::kPassword:
      return SecurityManager_CheckPassword(main, g.protectionClass) == 1;
    // This guard acts rather than tests. Guards run in row order, so one that can refuse belongs
    // before it; otherwise the video is stopped for a command that then does not run.
    case Guard::kStopsLiveVideo:
      if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
      return true;
    case Guard::kCustom:
      return g.test();
  }
  return true;
}

// Closing takes three steps: the program must be stopped, not just paused, the user is asked, and
// App_Shutdown must return 1. Stopping at any step leaves the window open and the application
// running.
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

// Runs inside CreateWindowEx, before App_MainWithSocket has the window pointer. Failure is
// signalled by destroying the window, which that caller detects with IsWindow.
void OnCreate(plat::Window* window, plat::LParam lParam) {
  MainWindowState& state = App_MainWindowState();
  auto* cs = reinterpret_cast<plat::CreateStruct*>(lParam);
  // Comes first so that code which asks the session for the window or the instance, such as the
  // loads below, gets them before CreateWindowEx has returned.
  Session_SetMainWindow(window, cs ? cs->instance : plat::GetModuleInstance());
  int previous = plat::SetCursorShape(plat::kCursorAppStarting);
  if (!App_InitFolders(window)) {
    plat::DestroyWindow(window);
    return;
  }
  App_CreateFolders();
  plat::SetCursorShape(previous);
  state.floatingMenuResource = plat::LoadMenu(App_Instance(), kFloatingMenuName);
  // The popup is part of the loaded menu, so only floatingMenuResource is destroyed at exit, and
  // both pointers are cleared together.
  state.floatingMenu = plat::GetSubMenu(state.floatingMenuResource, 0);
  state.accelerators = plat::LoadAccelerators(App_Instance(), kAcceleratorsName);
  App_SetMainMenus(plat::GetMenu(window), state.floatingMenu);
  if (App_Initialize(window) != 1) plat::DestroyWindow(window);
}

}  // namespace

void App_RunCommand(plat::Window* mainWindow, unsigned id) {
  const CommandRow* row = App_FindCommandRow(id);
  if (!row) return;
  for (const Guard& g : row->guards)
    if (!Passes(g, mainWindow, id)) return;
  // Reached only when every guard has passed, so a refused command triggers neither preludes nor
  // action.
  App_RunCommandPreludes(id);
  row->action(mainWindow, id);
}

// Each message goes through up to three stages: the live-video filter, the hooks in table order,
// then the switch. If the filter or a hook claims it, the walk ends there with 0.
plat::LResult App_MainWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (Acquisition_StopLiveVideoOnMessage(message, plat::LoWord(wParam), plat::HiWord(wParam))) return 0;
  // Hooks see every message that the filter leaves, not only mouse ones, and even kWmCreate before
  // OnCreate has run. A hook must therefore return 0 for what it does not handle, or the window
  // never gets it.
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
      // Rectangle fills with the selected brush, so grey covers the class's white background. It
      // must come before the image and the status box, which are painted over it.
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
    // wParam is 1 when the session is really ending; after a cancelled end there is nothing to do.
    case plat::kWmEndSession:
      if (wParam == 1) App_OnEndSession(window);
      return 0;
    // lParam holds the scroll bar's window, and only control 195 moves the image. The low word is
    // the scroll action and the high word the thumb position, so positions are limited to 16 bits,
    // 0 to 65535.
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
      // Boxes that workers queued for the window are freed unshown, and
      // later ones are only logged: shut-down has begun.
      App_EndMessageBoxes();
      plat::PostQuitMessage(0);
      return 0;
    case plat::kWmRButtonDown: {
      // Mouse positions are signed values relative to the client area, while TrackPopupMenu wants
      // screen coordinates. The choice comes back as kWmCommand and runs through App_RunCommand.
      plat::Point p{plat::SignedX(lParam), plat::SignedY(lParam)};
      plat::ClientToScreen(window, &p);
      plat::TrackPopupMenu(App_MainWindowState().floatingMenu, plat::kTpmLeftAlign | plat::kTpmTopAlign | plat::kTpmLeftButton,
                           p.x, p.y, 0, window, nullptr);
      return 0;
    }
    // This and the other private messages let worker threads have work done on the window's own
    // thread. The video may have stopped while the message was waiting, hence the test.
    case kMsgStopLiveVideo:
      if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
      return 0;
    // Gives the box's answer as the message result, so a sender that waits for it learns what the
    // user chose.
    case kMsgMessageBox:
      return App_ShowRequestedMessageBox(lParam);
    case kMsgWaitForUser:
      ProgTbxStep_ShowWaitForUserDialog(App_Instance(), window);
      return 0;
    case kMsgOpenAutoFocusNotification:
      MotionControl_OpenAutoFocusNotificationWindow();
      return 0;
    case kMsgRecallMeasurementTool:
      MeasurementToolbox_RecallButton(static_cast<unsigned>(wParam));
      return 0;
    case kMsgApplySettingsToolboxButton:
      SettingsToolbox_ApplyButton(window, static_cast<int>(wParam), static_cast<int>(lParam));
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
    case kMsgActivateInstance: {
      // With a modal dialog open the main window is disabled: the dialog is
      // what the user must see and answer.
      plat::ShowWindow(window, plat::kSwShowMaximized);
      // Gives the window itself when it has no popup open.
      plat::Window* target = plat::GetLastActivePopup(window);
      plat::BringWindowToTop(target);
      plat::SetForegroundWindow(target);
      return 0;
    }
    // The low word is the id for menu items, accelerators and controls alike, so they all take the
    // same guarded path.
    case plat::kWmCommand:
      App_RunCommand(window, plat::LoWord(wParam));
      return 0;
    default:
      return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace app
