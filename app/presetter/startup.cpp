// The presetter's place in the program's start and end: its start-up (the
// files, the homing warning, the homing move and a reference image under
// light source 1), its shut-down, its menu item, the two buttons of the
// Check Toolset window that only name themselves, and the views' refresh
// after a change of units. GUI thread only.
#include <array>
#include <cstdint>
#include <utility>

#include "acquisition/acquisition.h"
#include "drawing/settings.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/illumination.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/move_progress.h"
#include "motion/move_workers.h"
#include "presetter/register.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr const char* kWarningText =
    "The system is about to go to its home position.\nPlease remove all tools and ensure\nthat the system is clear to move.";
constexpr const char* kHomingText =
    "The system is going to its home position.\nCancel stops the stage; the program then starts without homing.";
constexpr const char* kNotHomedText =
    "The homing was cancelled and the stage stopped where it stood.\nThe stage has not been homed.";
constexpr const char* kNoAnswerText = "The stage controller did not answer.\nThe stage has not been homed.";
constexpr const char* kNotHomedCaption = "Stage Homing";
// The tool's images need room to search around the traced shape.
constexpr float kSearchRangeFactor = 5.0f;
// The presetter's Z axis; the rotary axis that turns the tool is index 0.
constexpr int kZAxis = 1;
constexpr float kLinearTravel = 2.0f;      // metres
constexpr float kRotaryTravel = 9.424778f;  // 3 pi radians
constexpr std::uint32_t kLightSettleMs = 1000;

WindowPlacement& WarningPlacement() {
  static WindowPlacement placement;
  return placement;
}

std::function<void(plat::Window*)>& ReferenceGrab() {
  static std::function<void(plat::Window*)> grab;
  return grab;
}

std::intptr_t WarningProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, WarningPlacement());
    plat::SetDlgItemText(dialog, kStartupWarningText, kWarningText);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id != plat::kIdOk && id != plat::kIdCancel) return 0;
  App_RememberPlacement(dialog, WarningPlacement());
  plat::EndDialog(dialog, id == plat::kIdOk ? 1 : 0);
  return 1;
}

// The reference image: light source 1 alone at full intensity while one
// image is grabbed, with the Z axis' position as its zero; the lights the
// table held are put back afterwards. The one-source setting is sent to
// the lights before the wait, so the image is taken under the light the
// illumination window shows.
void TakeReferenceImage(plat::Window* owner) {
  std::array<float, kLightSourceCount> saved{};
  CCI_GetIntensities(saved.data());
  for (int source = 0; source < kLightSourceCount; ++source) CCI_SetIntensity(source, 0.0f);
  CCI_SetIntensity(0, 1.0f);
  CCI_RefreshWindowValues();
  CCI_ApplyIntensities(owner, 0);
  plat::Sleep(kLightSettleMs);
  MotionControl_ZeroEncoderBoardAxis(kZAxis);
  if (ReferenceGrab()) ReferenceGrab()(owner);
  else Acquisition_GrabSingleImage(owner, 1);
  for (int source = 0; source < kLightSourceCount; ++source)
    CCI_SetIntensity(source, saved[static_cast<std::size_t>(source)]);
  CCI_ApplyIntensities(owner, 0);
  CCI_RefreshWindowValues();
}

void RefreshAfterUnits(plat::Window*, float, float) { QNPS_RefreshViews(); }

const UnitsListener kUnitsListener{nullptr, RefreshAfterUnits};

}  // namespace

void QNPS_RegisterUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

int QNPS_ShowStartupWarning(plat::Window* owner) {
  return plat::DialogBoxParam(App_Instance(), kStartupWarningDialog, owner, &WarningProc, 0) == 1 ? 1 : 0;
}

void QNPS_HomeStage(plat::Window* owner) {
  std::array<std::int32_t, kMaxAxes> moveFlags{};
  moveFlags[0] = 1;
  moveFlags[1] = 1;
  std::array<float, kMaxAxes> targets{};
  const std::array<std::int32_t, kMaxAxes> correctionFlags{};
  std::array<float, kMaxAxes> velocities;
  velocities.fill(1.0f);

  const float linearFactor = Units_GetLinearFactor(Units_GetLinearUnit());
  const float angleFactor = Units_GetAngleFactor(Units_GetAngleUnit());
  // An axis whose kind is neither linear nor rotary keeps the travel and
  // factor of the axis before it.
  float travel = 0.0f, factor = linearFactor;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) {
    const auto i = static_cast<std::size_t>(axis);
    const StageAxisRecord& record = MotionControl_AxisRecord(axis);
    moveFlags[i] = axis == kZAxis ? 1 : 0;
    if (record.rotary == 0) {
      travel = kLinearTravel;
      factor = linearFactor;
    } else if (record.rotary == 1) {
      travel = kRotaryTravel;
      factor = angleFactor;
    }
    const float position = MotionControl_GetAxisPosition(axis);
    switch (record.homePolarity) {
      case 0: targets[i] = position + travel * factor; break;
      case 1: targets[i] = position - travel * factor; break;
      case 2: targets[i] = position; break;
      default: targets[i] = 0.0f; break;
    }
    velocities[i] = MotionControl_ActiveAxisSettings(axis).velocity;
  }
  const int silencesBefore = MotionControl_ControllerSilenceCount();
  MotionControl_StartAllAxisGoTo(owner, moveFlags.data(), targets.data(), correctionFlags.data(), velocities.data());
  // Two metres at a slow velocity take minutes: the wait shows itself and
  // may be cancelled, and the start-up goes on without the homing. A
  // controller that did not answer (it has said so) did not home either.
  if (MotionControl_WaitForMoveEndShowingProgress(owner, kHomingText) == 0)
    App_MessageBox(owner, kNotHomedText, kNotHomedCaption, plat::kMbOk | plat::kMbIconWarning);
  else if (MotionControl_ControllerSilenceCount() != silencesBefore)
    App_MessageBox(owner, kNoAnswerText, kNotHomedCaption, plat::kMbOk | plat::kMbIconWarning);
}

int QNPS_Startup(plat::Window* owner) {
  QNPS_SetDefaultSettings();
  QNPS_ClearToolsetRecord();
  QNPS_ReadSettings(owner);
  APFSettings apf = APF_GetSettings();
  apf.searchRangeFactor = kSearchRangeFactor;
  APF_SetSettings(apf);
  QNPS_EnableDebugImages();
  QNPS_SetDefaultMachines();
  QNPS_ReadMachineInfo(owner);
  if (QNPS_ShowStartupWarning(owner) == 0) return 0;
  QNPS_HomeStage(owner);
  TakeReferenceImage(owner);
  return 1;
}

int QNPS_Shutdown(plat::Window* owner) {
  QNPS_WriteSettings(owner);
  QNPS_FreeShapePointList();
  QNPS_DestroyShapePointVector();
  return 1;
}

void QNPS_EnableMenuItems() { App_EnableMenuCommand(kCmdMachineManager, true); }

void QNPS_ShowProfileViewPlaceholder(plat::Window* owner) {
  App_MessageBox(owner, "ID_QNPS_CHECK_TOOLSET_PROFILE_VIEW_BTN", "Caption", plat::kMbOk);
}

void QNPS_ShowToolsetViewPlaceholder(plat::Window* owner) {
  App_MessageBox(owner, "ID_QNPS_CHECK_TOOLSET_TOOLSET_VIEW_BTN", "Caption", plat::kMbOk);
}

void QNPS_RefreshViews() {
  if (QNPS_IsCheckToolsetWindowOpen() == 0) return;
  QNPS_FillCheckToolsetWindow();
  QNPS_RescaleToolShapeDrawing();
  QNPS_RepaintEccentricityView();
  QNPS_RepaintUnfoldedView();
}

void QNPS_SetReferenceGrabForTest(std::function<void(plat::Window* owner)> grab) { ReferenceGrab() = std::move(grab); }

}  // namespace app
