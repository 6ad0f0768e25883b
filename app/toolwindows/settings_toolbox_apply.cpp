// Applying a Settings Toolbox set-up, in the order the station needs it:
// live video off, lights, camera, capture properties, motion settings, the
// lens (zoom, or a magnification with its parcentrality correction), then
// calibration and units, which the lens may have changed on the way. Also
// the start-up button and the notice shown while a lens turns.
#include <algorithm>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "common/desktop_font.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "io/illumination.h"
#include "motion/config_file.h"
#include "motion/dispatch.h"
#include "motion/motorized_optics.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "toolwindows/settings_toolbox.h"
#include "toolwindows/settings_toolbox_state.h"

namespace app {
namespace {

// Puts a stored set-up into force on the station and shows a small notice while a lens moves.
// SettingsToolbox_ApplyButton hands a call from another thread to the main window; on the GUI
// thread Apply takes a copy of the button and runs one helper per group of settings, asking a
// RunStop between most of them. A stop part way leaves the finished steps in force and does not
// mark the button as applied. The notice's state sits in gNotice, and its window class has to be
// registered before a lens step can show it.
constexpr const char* kNoticeClass = "SettingsToolbox_ZoomLensChangingNotificationWindowWindowClass";

// ---- the notice while a lens turns (GUI thread) -------------------------------------

struct Notice {
  // While this is 0 OpenNotice does nothing, so the lens still moves, only without a notice.
  int registered = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
  // Used as they stand when the font cannot be measured; OpenNotice replaces both together or
  // neither.
  int charWidth = 8, charHeight = 16;
};
Notice gNotice;

// kWmCreate arrives inside CreateWindowEx, when gNotice.window is still null, so the handler uses
// its own `window` and needs the character sizes set beforehand.
plat::LResult NoticeProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      App_PlaceWindow(window, gNotice.placement);
      plat::Rect client;
      plat::GetClientRect(window, &client);
      // With the 8 by 16 default a line is 400 wide and 16 * 13 / 10 = 20 high.
      const int w = 50 * gNotice.charWidth, h = gNotice.charHeight * 13 / 10;
      // `free` is the height the two lines leave over, shared as equal gaps above, between and
      // below: a client height of 100 with h = 20 leaves 60, so the lines start at 20 and 60.
      const int x = (client.right - client.left - w) / 2, free = client.bottom - client.top - 2 * h;
      const char* lines[2] = {"The lens is being changed to the stored set-up.", "Please Wait..."};
      for (int i = 0; i < 2; ++i) {
        plat::Window* line = plat::CreateWindowEx(0, plat::kStaticClass, lines[i],
                                                  plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x,
                                                  free / 3 + i * (free / 3 + h), w, h, window, 0, nullptr, nullptr);
        plat::SendMessage(line, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
      }
      return 0;
    }
    case plat::kWmClose: return 0;  // it closes when the lens has arrived
    case plat::kWmDestroy: App_RememberPlacement(window, gNotice.placement); return 0;
    default: return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

void OpenNotice(plat::Window* owner) {
  // A notice that is already up is kept, so there is at most one window for CloseNotice to
  // destroy.
  if (!gNotice.registered || gNotice.window) return;
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  if (m.charWidth > 0 && m.height > 0) gNotice.charWidth = m.charWidth, gNotice.charHeight = m.height;
  // 56 characters across leave a margin around the 50 that NoticeProc gives its lines.
  const int width = 56 * gNotice.charWidth + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = 7 * gNotice.charHeight + plat::GetSystemMetrics(plat::kSmCyFrame) +
                     plat::GetSystemMetrics(plat::kSmCyCaption);
  gNotice.window = plat::CreateWindowEx(plat::kWsExControlParent, kNoticeClass, "Settings Toolbox",
                                        plat::kWsCaption | plat::kWsSysMenu, plat::kUseDefault, plat::kUseDefault,
                                        width, height, owner, 0, nullptr, nullptr);
  if (!gNotice.window) return;
  plat::ShowWindow(gNotice.window, plat::kSwShowNormal);
  // This thread stays busy until the lens has arrived: the lines are drawn now.
  plat::RedrawWindow(gNotice.window, nullptr, nullptr, plat::kRdwUpdateNow | plat::kRdwAllChildren);
}

void CloseNotice() {
  if (!gNotice.window) return;
  // Destroying sends kWmDestroy to NoticeProc, which remembers the placement for the next notice.
  // The pointer is cleared afterwards, or OpenNotice would take the notice as still open.
  plat::DestroyWindow(gNotice.window);
  gNotice.window = nullptr;
}

// ---- the apply (GUI thread) ----------------------------------------------------------

// A program's STOP ends an apply its recall step asked for.
class RunStop {
 public:
  // Whether a program is running is settled once, at the start. An apply clicked while none runs
  // therefore never reports a stop, although the run state may read kRunStopped all the while.
  RunStop() : forRun_(Session_RunState() == kRunRunning) {}
  bool Stopped() const { return forRun_ && Session_RunState() == kRunStopped; }

 private:
  bool forRun_;
};

void ApplyLights(plat::Window* owner, const SettingsToolboxButton& b) {
  // All 12 values are set first, and one CCI_ApplyIntensities call then follows for the whole set.
  for (int i = 0; i < kSettingsToolboxLights; ++i) CCI_SetIntensity(i, b.intensities[static_cast<size_t>(i)]);
  CCI_ApplyIntensities(owner, 0);
  CCI_RefreshWindowValues();
}

// The camera's strings, sent as loading a setup sends them, then its format file.
void ApplyCamera(plat::Window* owner, const SettingsToolboxButton& b) {
  // This is a reference to the station's own capture settings, so the strings stay in force after
  // the apply. The serial delay is not part of a set-up and keeps the station's value.
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.sendString = b.cameraSendString;
  c.startupCommandOn = b.cameraStartupCommandOn;
  c.startupCommand = b.cameraStartupCommand;
  c.escapesOn = b.cameraEscapes;
  Acquisition_SendCameraSerialStringAll(owner, c.startupCommandOn, c.escapesOn, c.serialDelayMs,
                                        c.startupCommand.c_str());
  if (!b.cameraFormatFile.empty()) Acquisition_LoadCameraFormatFile(owner, b.cameraFormatFile);
  if (b.holdsCaptureProperties == 1) Acquisition_SetCaptureProperties(owner, b.captureProperties.data());
}

void ApplyMotion(plat::Window* owner, const SettingsToolboxButton& b) {
  // A set-up stored without motion settings, or a station without a controller, leaves the axes as
  // they are.
  if (b.holdsMotion != 1 || MotionControl_IsPresent() != 1) return;
  for (int i = 0; i < kMaxAxes; ++i) {
    AxisMotionSettings& axis = MotionControl_ActiveAxisSettings(i);
    axis.velocity = b.motion.velocity[i];
    axis.acceleration = b.motion.acceleration[i];
    axis.deceleration = b.motion.deceleration[i];
    axis.convergenceTolerance = b.motion.convergenceTolerance[i];
  }
  MotionControl_SetAccelerationDeceleration(owner);
}

// The zoom lens to its stored position, or the multi-magnification lens
// homed and turned to the stored magnification, whose parcentrality is
// then corrected.
void ApplyLens(plat::Window* owner, const SettingsToolboxButton& b, const RunStop& run) {
  if (b.holdsZoom == 1 && MotorizedOptics_IsConfigured() == 1) {
    OpenNotice(owner);
    MotorizedOptics_GoToZoomFocus(b.zoomPercent, b.focusPercent, 1);
    CloseNotice();
  }
  // The stop is asked again here because the zoom move above may have taken a while, and homing
  // should not start after it.
  if (b.selectsMagnification != 1 || MultiMag_Settings().enabled != 1 || run.Stopped()) return;
  SettingsToolboxModule& m = SettingsToolbox_Module();
  const int target = std::clamp(b.magnification, 0, kMultiMagPositionCount - 1);
  // Read before the move, since the field is overwritten below and the parcentrality correction
  // needs both the old and the new magnification.
  const int previous = m.lensMagnification;
  // A lens already at the target is neither homed nor corrected.
  if (target == previous) return;
  OpenNotice(owner);
  MultiMag_Home(owner);
  if (!run.Stopped()) MultiMag_MoveToPosition(owner, MultiMag_Settings().positions[target], 1);
  CloseNotice();
  if (run.Stopped()) return;
  m.lensMagnification = target;
  MultiMagParcentrality_Correct(target, previous);
}

// The stored calibration and units; the image on screen takes them, and
// the status box says which scale is now current.
void ApplyCalibration(plat::Window* owner, const SettingsToolboxButton& b) {
  Calibration_SetCoefficients(b.calibration);
  Units_Switch(owner, b.linearUnit, b.angleUnit, 1);
  int status = 0;
  {
    // The lock covers only the change to the image; the block ends before the message box, which
    // waits for the user.
    auto lock = Display_LockCurrentImage();
    // Without a current image the status stays 0 and no error is shown.
    if (ImageBuffer* current = App_CurrentImage()) status = Units_ApplyScaleAndUnitsToImage(current);
  }
  if (status != 0) App_MessageBox(owner, "An error occured when setting the calibration coefficients.", "ERROR!", 0);
  // The text is made from the values read back from the station, not from the button.
  StatusBox_PostMessage(SettingsToolbox_ScaleText(Calibration_GetCoefficients(), Units_GetLinearUnit()).c_str());
  StatusBox_Paint();
}

void Apply(plat::Window* owner, int index, int restartLiveVideo) {
  const SettingsToolboxButton b = SettingsToolbox_GetButton(index);
  if (b.holdsSetup != 1) return;
  const RunStop run;
  // Asked before the stop below, after which the answer would be lost.
  const bool wasLive = Acquisition_IsLiveVideoOn() != 0;
  if (wasLive) Acquisition_StopLiveVideo();
  StatusBox_PostMessage(plat::FormatC("Settings Toolbox button %d \"%s\"", index + 1, b.name.c_str()).c_str());
  ApplyLights(owner, b);
  if (run.Stopped()) return;
  ApplyCamera(owner, b);
  if (run.Stopped()) return;
  ApplyMotion(owner, b);
  ApplyLens(owner, b, run);
  if (run.Stopped()) return;
  ApplyCalibration(owner, b);
  // Counted from 1, as 0 means none: index 4 is kept as 5, while the current button on the next
  // line stays 4.
  SettingsToolbox_Module().lastApplied.store(index + 1);
  // Has to come after ApplyCalibration, because a new calibration leaves no button current and
  // would wipe the mark.
  SettingsToolbox_SetCurrentButton(index);
  if (restartLiveVideo == 1 && wasLive) Acquisition_StartLiveVideo();
}

}  // namespace

void SettingsToolbox_ApplyButton(plat::Window* owner, int index, int restartLiveVideo) {
  if (index < 0 || index >= kSettingsToolboxButtons) return;
  plat::Window* main = App_MainWindow();
  // SendMessage to a window of another thread returns only when that thread has handled the
  // message, which is what makes the caller wait. The owner is not passed on.
  if (main && plat::GetCurrentThreadId() != plat::GetWindowThreadId(main)) {
    plat::SendMessage(main, kMsgApplySettingsToolboxButton, static_cast<plat::WParam>(index), restartLiveVideo);
    return;
  }
  Apply(owner ? owner : main, index, restartLiveVideo);
}

void SettingsToolbox_ApplyStartupButton() {
  const int button = SettingsToolbox_GetOptions().startupButton;
  // The option counts from 1 and the apply from 0, so start-up button 3 applies index 2. Value 0
  // applies nothing.
  if (button >= 1 && button <= kSettingsToolboxButtons) SettingsToolbox_ApplyButton(App_MainWindow(), button - 1, 0);
}

void SettingsToolbox_RegisterZoomNoticeClass() {
  plat::WindowClass cls;
  cls.name = kNoticeClass;
  cls.proc = &NoticeProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  gNotice.registered = plat::RegisterClass(cls) ? 1 : 0;
}

void SettingsToolbox_UnregisterZoomNoticeClass() {
  // The window goes first, because Windows does not unregister a class that still has a window.
  CloseNotice();
  if (gNotice.registered) plat::UnregisterClass(kNoticeClass);
  gNotice.registered = 0;
}

}  // namespace app
