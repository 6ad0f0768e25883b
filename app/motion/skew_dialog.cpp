// "Establish the part's skew...": the modeless dialog in which the user
// marks two points along the part's X edge, the "&Skew..." and "&Un-Skew"
// commands and their menu state.
//
// The measurement is taken on uncorrected positions, so the skew is off
// while the dialog is open; however the dialog ends, the skew is on again
// afterwards, with the angle of the last measurement that succeeded (the
// identity when none did). GUI thread only.
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "motion/templates.h"
#include "platform/dialogs.h"
#include "platform/menus.h"

namespace app {
namespace {

using plat::Window;

constexpr const char* kAborted = "Skew correction aborted.";

struct SkewDialog {
  WindowPlacement placement;
  Window* dialog = nullptr;  // while open
  // Set once the dialog is on its way out: a box it shows then keeps the
  // dialog alive, and its buttons do nothing more.
  bool ending = false;
};

SkewDialog& D() {
  static SkewDialog dialog;
  return dialog;
}

// Every configured axis is read, then X and Y kept.
void TakeMark(Window* dialog, int mark) {
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a) MotionControl_ReadAxisPosition(dialog, a);
  SkewState& s = MotionControl_Skew();
  s.marks[mark][0] = MotionControl_GetAxisPosition(0);
  s.marks[mark][1] = MotionControl_GetAxisPosition(1);
}

// The skew goes back on, whatever ended the dialog.
void Finish() {
  SkewState& s = MotionControl_Skew();
  if (s.measuring == 0) return;
  s.active.store(1);
  s.measuring = 0;
  MotionControl_UpdateSkewMenus();
}

void OnMark(Window* dialog) {
  SkewState& s = MotionControl_Skew();
  if (s.markCount == 0) {
    TakeMark(dialog, 0);
    plat::SetDlgItemText(dialog, kSkewPrompt, "Mark a second point along the X axis");
    s.markCount = 1;
    return;
  }
  D().ending = true;
  TakeMark(dialog, 1);
  const double dx = static_cast<double>(s.marks[1][0]) - s.marks[0][0];
  const double dy = static_cast<double>(s.marks[1][1]) - s.marks[0][1];
  if (std::fabs(dx) <= 1e-10) {
    const std::string text = std::string("The X coordinate of the two points is the same.") + "\n" + kAborted;
    App_MessageBox(App_MainWindow(), text.c_str(), "ERROR!", 0);
  } else {
    const double angle = std::atan(dy / dx);
    s.cosine.store(static_cast<float>(std::cos(angle)));
    s.sine.store(static_cast<float>(std::sin(angle)));
  }
  plat::DestroyWindow(dialog);
}

void OnCancel(Window* dialog) {
  D().ending = true;
  App_MessageBox(App_MainWindow(), kAborted, kProductLine, 0);
  plat::DestroyWindow(dialog);
}

std::intptr_t SkewProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      D().dialog = dialog;
      App_PlaceWindow(dialog, D().placement);
      return 1;
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, D().placement);
      D().dialog = nullptr;
      Finish();
      return 1;
    case plat::kWmClose:
      if (!D().ending) OnCancel(dialog);
      return 1;
    case plat::kWmCommand: break;
    default: return 0;
  }
  if (D().ending) return 1;
  switch (plat::LoWord(wParam)) {
    case kSkewMark: OnMark(dialog); return 1;
    case plat::kIdCancel: OnCancel(dialog); return 1;
    case kSkewHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_StartSkewCorrection(plat::Window* owner) {
  SkewState& s = MotionControl_Skew();
  if (s.measuring != 0) return;
  if (s.active.load() != 0) {
    s.active.store(0);
    MotionControl_UpdateSkewMenus();
  }
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
  s.measuring = 1;
  s.markCount = 0;
  s.marks[0][0] = s.marks[0][1] = s.marks[1][0] = s.marks[1][1] = 0.0f;
  D().ending = false;
  if (plat::CreateDialogParam(App_Instance(), kSkewDialog, owner, &SkewProc, 0) == nullptr)
    Finish();  // never opened: ends as an abort does
}

void MotionControl_EndSkewCorrection() {
  Window* dialog = D().dialog;
  if (!dialog) return;
  D().ending = true;
  plat::DestroyWindow(dialog);
}

void MotionControl_Unskew() {
  SkewState& s = MotionControl_Skew();
  if (s.active.load() == 0) return;
  s.active.store(0);
  MotionControl_UpdateSkewMenus();
}

void MotionControl_UpdateSkewMenus() {
  const bool active = MotionControl_Skew().active.load() != 0;
  const MotionControlMenus menus = MotionControl_GetWindowMenus();
  for (plat::Menu* menu : {menus.bar, menus.floating}) {
    if (!menu) continue;
    plat::EnableMenuItem(menu, kCmdSkew, plat::kMfByCommand | (active ? plat::kMfGrayed : plat::kMfEnabled));
    plat::EnableMenuItem(menu, kCmdUnskew, plat::kMfByCommand | (active ? plat::kMfEnabled : plat::kMfGrayed));
  }
}

void MotionControl_RegisterSkewDialogTemplates() {
  using namespace plat;
  DialogTemplate t = ModalDialogTemplate("Establish the part's skew...", 200, 50,
                                         {LeftText(kSkewPrompt, "Mark a first point along the X axis", 7, 9, 186, 10),
                                          DefaultButton(kSkewMark, "Mark", 7, 29, 55, 14),
                                          PushButton(kIdCancel, "Cancel", 72, 29, 55, 14),
                                          PushButton(kSkewHelp, "Help", 138, 29, 55, 14)});
  t.style |= kWsVisible;
  RegisterDialogTemplate(kSkewDialog, std::move(t));
}

}  // namespace app
