// Zero on centre point: the operator marks two points on opposite sides of
// a feature with the live crosshair, and axes 1 and 2 are set so that the
// origin lies midway between them. The marks take the crosshair's offset
// from the image centre into account, so the live overlay must be the
// crosshair; a question offers to switch to it first.
//
// One procedure at a time (a second start is ignored); it ends with the
// second mark, "Cancel", or the Motion Control window closing. GUI thread
// only.
#include "acquisition/acquisition.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "common/session.h"
#include "motion/control_window.h"
#include "motion/control_window_hooks.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "platform/dialogs.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::Window;

struct ZeroOnCenter {
  WindowPlacement placement;
  bool active = false;
  Window* dialog = nullptr;
  int markCount = 0;
  float marks[2][2] = {};  // (x, y) of the first and second mark
};

ZeroOnCenter& Z() {
  static ZeroOnCenter state;
  return state;
}

// Every configured axis is read; the mark is where the crosshair points.
void TakeMark(Window* dialog, int mark) {
  const int axes = MotionControl_Config().axisCount;
  for (int a = 0; a < axes && a < kMaxAxes; ++a) MotionControl_ReadAxisPosition(dialog, a);
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  float ox = 0.0f, oy = 0.0f;
  MotionControl_WindowLiveOverlayHooks().offset(&ox, &oy);
  Z().marks[mark][0] = MotionControl_GetAxisPosition(0) - ox * f;
  Z().marks[mark][1] = MotionControl_GetAxisPosition(1) - oy * f;
}

void OnMark(Window* dialog) {
  ZeroOnCenter& z = Z();
  if (z.markCount == 0) {
    TakeMark(dialog, 0);
    plat::SetDlgItemText(dialog, kZeroOnCenterPrompt, "Pick Second Point.");
    z.markCount = 1;
    return;
  }
  TakeMark(dialog, 1);
  MotionControl_SetAxisPosition(dialog, 0, (z.marks[1][0] - z.marks[0][0]) * 0.5f, 0.0f, 1, 0);
  MotionControl_SetAxisPosition(dialog, 1, (z.marks[1][1] - z.marks[0][1]) * 0.5f, 0.0f, 1, 0);
  plat::DestroyWindow(dialog);
}

void OnCancel(Window* dialog) {
  // The procedure is over before the box shows: the dialog does nothing more.
  Z().active = false;
  App_MessageBox(App_MainWindow(), "Operation aborted.", kProductLine, 0);
  plat::DestroyWindow(dialog);
}

std::intptr_t ZeroOnCenterProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(dialog, Z().placement);
      return 1;
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, Z().placement);
      Z().active = false;
      Z().dialog = nullptr;
      return 1;
    case plat::kWmClose:
      if (Z().active) OnCancel(dialog);
      return 1;
    case plat::kWmCommand: break;
    default: return 0;
  }
  if (!Z().active) return 1;
  switch (plat::LoWord(wParam)) {
    case kZeroOnCenterMark: OnMark(dialog); return 1;
    case plat::kIdCancel: OnCancel(dialog); return 1;
    case kZeroOnCenterHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

std::intptr_t CrosshairQuestionProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) return 1;
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: plat::EndDialog(dialog, 1); return 1;
    case plat::kIdCancel: plat::EndDialog(dialog, 0); return 1;
    case kZeroOnCenterHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_StartZeroOnCenterPoint(Window* owner) {
  ZeroOnCenter& z = Z();
  if (z.active) return;
  z.active = true;  // also while the question is open
  const MotionWindowLiveOverlayHooks h = MotionControl_WindowLiveOverlayHooks();
  if (h.isCrosshair() == 0) {
    if (plat::DialogBoxParam(App_Instance(), kCrosshairQuestionDialog, owner, &CrosshairQuestionProc, 0) != 1) {
      z.active = false;
      return;
    }
    h.switchToCrosshair();
  }
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
  z.markCount = 0;
  z.dialog = plat::CreateDialogParam(App_Instance(), kZeroOnCenterDialog, owner, &ZeroOnCenterProc, 0);
  if (z.dialog == nullptr) z.active = false;
}

void MotionControl_EndZeroOnCenterPoint() {
  ZeroOnCenter& z = Z();
  z.active = false;
  if (z.dialog != nullptr) plat::DestroyWindow(z.dialog);
}

void MotionControl_RegisterZeroOnCenterTemplates() {
  using namespace plat;
  RegisterDialogTemplate(
      kCrosshairQuestionDialog,
      ModalDialogTemplate("Crosshair overlay...", 200, 56,
                          {LeftText(-1, "This operation requires a crosshair overlay.", 7, 7, 186, 10),
                           LeftText(-1, "Do you want to change to a crosshair overlay?", 7, 19, 186, 10),
                           DefaultButton(kIdOk, "OK", 7, 35, 55, 14), PushButton(kIdCancel, "Cancel", 72, 35, 55, 14),
                           PushButton(kZeroOnCenterHelp, "Help", 138, 35, 55, 14)}));
  DialogTemplate t = ModalDialogTemplate("Zero on center point...", 200, 50,
                                         {LeftText(kZeroOnCenterPrompt, "Pick First Point.", 7, 9, 186, 10),
                                          DefaultButton(kZeroOnCenterMark, "Mark", 7, 29, 55, 14),
                                          PushButton(kIdCancel, "Cancel", 72, 29, 55, 14),
                                          PushButton(kZeroOnCenterHelp, "Help", 138, 29, 55, 14)});
  t.style |= kWsVisible;
  RegisterDialogTemplate(kZeroOnCenterDialog, std::move(t));
}

}  // namespace app
