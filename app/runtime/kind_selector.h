// The kind selector "Program Toolbox: Select Tool": names the current step,
// chooses its kind among 48 and opens that kind's settings dialog. A kind's
// settings dialog ends the selector by posting it OK (1) or Cancel (2)
// through the published handle. It owns the GUI side of the step kinds:
// their settings launchers and mouse hooks, which the kinds register at
// start-up (step_module.h).
#pragma once

#include <functional>

#include "platform/window.h"

namespace app {

// A kind's settings dialog, opened from the kind selector with the current step.
using ProgTbxSettingsLauncher = int (*)(plat::Instance instance, plat::Window* owner);
// A kind's mouse hook on the main window: 1 when it consumed the message.
using ProgTbxStepMouseHook = int (*)(plat::Window*, unsigned, plat::WParam, plat::LParam);

// The GUI side of kind `kind` (1-48; others are ignored).
void ProgTbx_SetKindDialogSide(int kind, ProgTbxSettingsLauncher settings, ProgTbxStepMouseHook mouseHook);
// Offers a main-window message to the mouse hook of `kind`; 0 (not
// consumed) for a kind without one.
int ProgTbx_CallKindMouseHook(int kind, plat::Window* window, unsigned message, plat::WParam wParam,
                              plat::LParam lParam);

// The modal selector for the current step.
void ProgTbx_ShowToolSettingsDialog(plat::Window* owner);
// The selector while it is open, else null.
plat::Window* ProgTbx_SelectorWindow();
// The next selector opens the chosen kind's settings as soon as it shows.
void ProgTbx_RequestSettingsAtOnce();
// The settings dialog of the chosen kind; for a kind without one (Circle
// Locator) and kinds outside 1-48 nothing opens and the result is the kind
// minus 1.
int ProgTbx_OpenStepSettingsDialog(plat::Window* owner);
int ProgTbx_ChosenKind();

// The radio button text of a kind as shown ("&&" read as "&"); null outside 1-48.
const char* ProgTbx_KindRadioText(int kind);
int ProgTbx_KindRadioId(int kind);

// What the selector asks of the equipment to grey kinds it cannot use,
// read from the acquisition, illumination, stage and motorized-optics
// configurations at every opening.
struct SelectorEquipment {
  int illuminationSources = 0;
  bool dcMotorsThroughIo = false;
  bool motorizedOptics = false;
  bool stage = false;
  int axes = 0;
  bool cameraSelection = false;
  int cameras = 1;
  bool cameraLinkSerial = false;
};
SelectorEquipment ProgTbx_SelectorEquipment();
// 1 when the radio button of `kind` is enabled for that equipment, by the
// rule of the kind's row (a kind without a rule is offered everywhere).
int ProgTbx_KindAvailable(int kind, const SelectorEquipment& equipment);

// Test seams: the equipment the selector sees, and a kind's settings
// dialog (empty function: the real one back).
void ProgTbx_SetSelectorEquipmentForTest(const SelectorEquipment* equipment);
using ProgTbxSettingsDialog = std::function<int(plat::Window* owner)>;
void ProgTbx_SetSettingsDialogForTest(int kind, ProgTbxSettingsDialog dialog);

}  // namespace app
