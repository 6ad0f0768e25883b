// What a step kind gives the Program Toolbox. The kinds live above the
// runtime and register at start-up, one entry per kind, so that the run
// thread, the kind selector and the main window's mouse hooks reach a kind
// only through the tables of toolbox/dispatch.h and toolbox/kind_selector.h.
// Registering again replaces the entry. Beside it, the services every
// kind's settings dialog and executor share.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"
#include "toolbox/dispatch.h"
#include "toolbox/kind_selector.h"

namespace app {

struct StepKindEntry {
  ProgTbxStepExecutor execute;
  ProgTbxSettingsLauncher settings = nullptr;
  ProgTbxStepMouseHook mouseHook = nullptr;
  StepRunHooks run;
  ProgTbxStepFactsAdder facts = nullptr;
};

// Kinds outside 1-48 are ignored.
void ProgTbx_RegisterStepKind(int kind, StepKindEntry entry);

// An executor of a kind that neither jumps nor stops the program.
template <void (*Execute)(int index)>
int ProgTbx_PlainExecutor(int index, int*) {
  Execute(index);
  return 1;
}

// ---- settings dialogs -------------------------------------------------------

// "OK All" and "Cancel All" of a kind's settings dialog: they end the kind
// selector too.
inline constexpr int kStepOkAll = 191;
inline constexpr int kStepCancelAll = 192;

// Where a kind's settings dialog stands while the program runs: centred at
// its first opening, then where it was last closed. Nothing of it is saved.
struct StepDialogMemory {
  int x = 0, y = 0;
  int firstOpening = 1;
  int open = 0;
};
// At WM_INITDIALOG: moves the dialog (kept on the desktop) and marks it open.
void ProgTbxStep_PlaceSettingsDialog(plat::Window* dialog, StepDialogMemory& memory);
// At WM_DESTROY: marks it closed and remembers its top-left corner.
void ProgTbxStep_ForgetSettingsDialog(plat::Window* dialog, StepDialogMemory& memory);
// Ends the dialog for OK (1), Cancel (2), "OK All" and "Cancel All" (the
// latter two also post OK or Cancel to the kind selector, which then
// commits or drops the kind and label); the kind has written its record
// before an OK. 1 when `command` was one of them.
int ProgTbxStep_FinishSettingsDialog(plat::Window* dialog, int command);

// ---- regions of interest on the main image ------------------------------------

// The sides of a region, in the order of its fields.
enum StepRoiSide : int { kRoiLeft = 0, kRoiRight = 1, kRoiTop = 2, kRoiBottom = 3 };

// A rectangle a settings dialog edits on the main image: "Set" arms it
// (armed 1, corners 0), the first click places the first corner, the
// second fixes the rectangle. Image pixels, y counted up from the bottom row.
struct StepRoiEdit {
  int armed = 0;
  int corners = 0;
  NXR_POINT_2Di first{};
  NXR_POINT_2Di last{};
  int roi[4] = {};  // left, right, top, bottom
};
// Takes a main-window mouse message for an armed region: clicks and moves
// strictly inside the shown image; redraws the display. 1 when consumed
// (then the kind rewrites its fields, and enables its controls again once
// `armed` is 0).
int ProgTbxStep_RoiEditMouse(StepRoiEdit& edit, unsigned message, plat::WParam wParam, plat::LParam lParam);
// A spin arrow on a side (delta +1 up, -1 down) within 0 and the image's
// width or height minus 1; the sides are put in order after a change. 1
// when the side changed.
int ProgTbxStep_RoiSpin(StepRoiEdit& edit, int side, int delta, ImageBuffer* image);
// A typed side; a negative value becomes 0. The value taken, for the field.
int ProgTbxStep_RoiTyped(StepRoiEdit& edit, int side, int value);

// ---- the runtime's waits and series --------------------------------------------

// Waits ms milliseconds by polling, checking the emergency stop and
// peeking messages each pass; returns early when the program is no longer
// running or its abort was requested.
void ProgTbxStep_WaitMilliseconds(int ms);

// Replaces a series of points by a zero-filled one of newCount rows of 20
// floats (none for newCount 0 or less). Failures go to the step-error
// report while a program runs, else to an "ERROR!" box; the count is then
// 0 and the handle null.
void ProgTbxStep_ResizePointSeries(float*** rows, int* count, int newCount);

}  // namespace app
