// The two dialogs of the 2D XY map's homing: the warning before the
// start-up homing, and "2D XY Stage Mapping Control", which disables,
// reactivates and loads maps and homes X and Y again.
//
// GUI thread; both modal. A homing started from the control dialog waits
// for its moves while serving messages, so the dialog's buttons can be
// pressed again meanwhile: they are ignored while the homing runs.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/stage_homing_state.h"
#include "motion/stage_map_2d.h"
#include "motion/startup_homing.h"
#include "motion/startup_settings.h"
#include "motion/templates.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace app {
namespace {

using plat::Window;

constexpr const char* kDefaultWarning =
    "The stage is about to go to its home position.\nPlease ensure that it is clear to move.";
constexpr uint32_t kSettleMs = 1000;

// ---- the warning ----

std::intptr_t WarningProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, StageHoming().warningPlacement);
    const MotionStartupSettings& s = MotionControl_StartupSettings();
    std::string text = s.customizeHomingMessage == 1 ? s.homingMessage : kDefaultWarning;
    // The setting keeps CR LF; the static breaks on the line feed alone.
    std::erase(text, '\r');
    plat::SetDlgItemText(dialog, kStageMapWarningText, text.c_str());
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id != plat::kIdOk && id != plat::kIdCancel) return 0;
  App_RememberPlacement(dialog, StageHoming().warningPlacement);
  plat::EndDialog(dialog, id == plat::kIdOk ? 1 : 0);
  return 1;
}

// ---- the control dialog ----

void RefreshStageMap2DDialog(Window* dialog) {
  const bool active = MotionControl_IsStageMap2DActive() == 1;
  const std::string path = MotionControl_GetStageMap2DPath();
  const std::string mapText = active ? "2D XY Stage Map '" + path + "' Active" : "2D XY Stage Map Disabled";
  plat::SetDlgItemText(dialog, kSmMapText, mapText.c_str());
  plat::SetDlgItemText(dialog, kSmHomingText, MotionControl_IsStageMapHomingCompleted() == 1
                                                  ? "Homing has been completed."
                                                  : "Homing has not been completed.");
  // The buttons' enabling follows the map.
  plat::EnableWindow(plat::GetDlgItem(dialog, kSmDisable), active);
  plat::EnableWindow(plat::GetDlgItem(dialog, kSmReactivate), !active && !path.empty());
}

// Why an action cannot run now, in the order the operator is told; null
// when nothing stands in the way.
const char* Refusal() {
  if (Session_RunState() == kRunRunning) return "You cannot carry out this operation while a program is running.";
  if (MotionControl_IsAutoFocusRunning() == 1)
    return "You cannot carry out this operation while the system is Auto-Focusing.";
  if (MotionControl_IsHoming() == 1) return "You cannot carry out this operation while the system is homing.";
  if (MotionControl_IsMoving() == 1 || MotionControl_IsButtonJogActive() == 1 || Joystick_IsJogActive() == 1)
    return "A \"move\" operation is already taking place.\nTwo \"move\" operations cannot be run at the same time.";
  return nullptr;
}

bool Refused(Window* dialog) {
  const char* why = Refusal();
  if (why == nullptr) return false;
  App_MessageBox(dialog, why, "ERROR!", plat::kMbOk);
  return true;
}

void DropMap() {
  MotionControl_SetStageMap2DActive(0);
  MotionControl_FreeStageMap2D();
}

void StartHoming() {
  MotionControl_ClearAbortFlag();
  if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
  MotionControl_SetStartupHomingRunning(1);
}

void ZeroXY(Window* dialog) {
  MotionControl_ZeroAxisPosition(dialog, 0);
  MotionControl_ZeroAxisPosition(dialog, 1);
}

// A failed homing leaves homingCompleted as it was; its message has been
// shown.
void HomeXY(Window* dialog) {
  StartHoming();
  if (MotionControl_RunHomingSequence(dialog, 0) != 1) {
    MotionControl_SetStartupHomingRunning(0);
    return;
  }
  plat::Sleep(kSettleMs);
  ZeroXY(dialog);
  MotionControl_SetMachineCoordinateOffsets(dialog, 0);
  MotionControl_SetStartupHomingRunning(0);
  StageHoming().homingCompleted = 1;
  RefreshStageMap2DDialog(dialog);
}

// The zero set first is where X and Y return to after the homing.
void HomeXYAndReturn(Window* dialog) {
  ZeroXY(dialog);
  StartHoming();
  bool ok = MotionControl_RunHomingSequence(dialog, 0) == 1;
  if (ok) {
    plat::Sleep(kSettleMs);
    MotionControl_SetMachineCoordinateOffsets(dialog, 0);
    ok = MotionControl_MoveToStartPosition(dialog, 0) == 1;
  }
  MotionControl_SetStartupHomingRunning(0);
  if (!ok) return;
  StageHoming().homingCompleted = 1;
  RefreshStageMap2DDialog(dialog);
}

void OnCommand(Window* dialog, int id) {
  switch (id) {
    case kSmClose:
    case plat::kIdCancel:
      App_RememberPlacement(dialog, StageHoming().controlPlacement);
      plat::EndDialog(dialog, 0);
      return;
    case kSmDisable:
      if (Refused(dialog)) return;
      DropMap();
      break;
    case kSmReactivate: {
      if (Refused(dialog)) return;
      DropMap();
      const std::string path = MotionControl_GetStageMap2DPath();
      if (!path.empty()) MotionControl_LoadStageMap2D(dialog, path);
      break;
    }
    case kSmLoad:
      // A map holds machine coordinates, which only a homing sets up.
      if (MotionControl_IsStageMapHomingCompleted() != 1) {
        App_MessageBox(dialog, "2D XY Mapping files cannot be loaded until the stage has been homed.", "ERROR!",
                       plat::kMbOk);
        return;
      }
      if (Refused(dialog)) return;
      DropMap();
      MotionControl_BrowseStageMap2D(dialog);
      break;
    case kSmHomeXY:
      if (!Refused(dialog)) HomeXY(dialog);
      return;
    case kSmHomeXYAndReturn:
      if (!Refused(dialog)) HomeXYAndReturn(dialog);
      return;
    default: return;
  }
  RefreshStageMap2DDialog(dialog);
}

std::intptr_t ControlProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, StageHoming().controlPlacement);
    RefreshStageMap2DDialog(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  if (MotionControl_IsStartupHomingRunning() == 1) return 1;
  OnCommand(dialog, plat::LoWord(wParam));
  return 1;
}

}  // namespace

int MotionControl_ShowStageMapHomingWarning(plat::Window* owner) {
  return plat::DialogBoxParam(App_Instance(), kStageMapWarningDialog, owner, &WarningProc, 0) == 1 ? 1 : 0;
}

void MotionControl_OpenStageMap2DDialog(plat::Window* owner) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, "You must first stop the program to be able to open the 2D XY Mapping Control Window.",
                   "ERROR!", plat::kMbOk);
    return;
  }
  plat::DialogBoxParam(App_Instance(), kStageMapControlDialog, owner, &ControlProc, 0);
}

void MotionControl_RegisterStageMapDialogTemplates() {
  using namespace plat;
  RegisterDialogTemplate(kStageMapWarningDialog,
                         ModalDialogTemplate("2D XY Stage Mapping Homing Procedure", 240, 84,
                                             {LeftText(kStageMapWarningText, "", 10, 10, 220, 42),
                                              DefaultButton(kIdOk, "OK", 62, 60, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 128, 60, 50, 14)}));
  RegisterDialogTemplate(
      kStageMapControlDialog,
      ModalDialogTemplate("2D XY Stage Mapping Control", 260, 174,
                          // Three lines for the map's line: a path wraps.
                          {CenterText(kSmMapText, "", 7, 6, 246, 28),
                           CenterText(kSmHomingText, "", 7, 38, 246, 10),
                           PushButton(kSmDisable, "Disable 2D XY Stage Mapping", 40, 54, 180, 14),
                           PushButton(kSmReactivate, "Reactivate 2D XY Stage Mapping", 40, 72, 180, 14),
                           PushButton(kSmLoad, "Load and Apply a New 2D XY Stage Map", 40, 90, 180, 14),
                           PushButton(kSmHomeXY, "Home X+Y Axes", 40, 114, 180, 14),
                           PushButton(kSmHomeXYAndReturn, "Home X+Y Axes and Return to Current Position", 40, 132,
                                      180, 14),
                           PushButton(kSmClose, "Close", 105, 154, 50, 14)}));
}

}  // namespace app
