// What a step kind gives the Program Toolbox. The kinds live above the
// runtime and register at start-up, one entry per kind, so that the run
// thread, the kind selector and the main window's mouse hooks reach a kind
// only through the tables of runtime/dispatch.h and runtime/kind_selector.h.
// Registering again replaces the entry. Beside it, the services every
// kind's settings dialog and executor share.
#pragma once

#include <cstdint>
#include <string>

#include "datagroups/data_pack.h"
#include "display/overlay_order.h"
#include "nxr/types.h"
#include "platform/window.h"
#include "runtime/dispatch.h"
#include "runtime/kind_selector.h"
#include "runtime/output_triggers.h"
#include "runtime/registration_settings.h"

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
// The same, where OK and "OK All" first have the kind check and write its
// settings: `store` returns 0 when it refused them (the dialog stays).
int ProgTbxStep_FinishSettingsDialog(plat::Window* dialog, int command, int (*store)(plat::Window* dialog));
// The record a kind's settings dialog edits: the current step's.
ProgTbxStepRecord& ProgTbxStep_SettingsRecord();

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
// Enables or disables a dialog's control, if the dialog has it.
void ProgTbxStep_EnableItem(plat::Window* d, int id, bool on);
// A number as a dialog field shows it, through a printf format taking one
// double.
std::string ProgTbxStep_FormatNumber(const char* format, double value);
// Of a dialog's notification: +1 for a spin arrow that raises its value
// (the one pressed upwards), -1 for the other, with the arrow's id in *id;
// 0 for any other notification.
int ProgTbxStep_SpinStep(plat::LParam lParam, int* id);
// A spin arrow on a side (delta +1 up, -1 down) within 0 and the image's
// width or height minus 1; the sides are put in order after a change. 1
// when the side changed.
int ProgTbxStep_RoiSpin(StepRoiEdit& edit, int side, int delta, ImageBuffer* image);
// A typed side; a negative value becomes 0. The value taken, for the field.
int ProgTbxStep_RoiTyped(StepRoiEdit& edit, int side, int value);

// The OK of a kind whose dialog edits a region: the stage position the
// region was taught at, per axis in metres (rotary axes in the angle
// unit's terms); zeros without motion control.
void ProgTbxStep_WriteTaughtStagePosition(ProgTbxStepRecord& record);
// The "Registration" button: the step's registration settings in
// "RegistrationDialogBox", written straight into the record on OK. 1 on OK.
int ProgTbxStep_EditRegistration(plat::Window* owner, ProgTbxStepRecord& record);
// The "Output" button: the dialog's working copy of the kind's outputs in
// "OutputTriggersDialogBox", updated on OK (the record follows with the
// settings dialog's own OK); its "Configure Label" writes the step's label
// straight into the record. 1 on OK.
int ProgTbxStep_EditOutputs(plat::Window* owner, OutputTriggerSettings& working);

// A hub row of the display for a kind whose dialog edits on the image: it
// holds while the kind's dialog is open and draws the preview.
void ProgTbxStep_RegisterPreview(OverlayOrder row, int (*isOpen)(), void (*draw)(ImageBuffer* display),
                                 const char* file = __builtin_FILE(), int line = __builtin_LINE());

// ---- what executors share -----------------------------------------------------

// Moves regions {left, top, right, bottom} (pixels, top the larger y) of
// step `index` with its registration against the program image and the
// stage position recorded with it. 1, or 0 after a reported error (the
// regions then are as far as they got).
int ProgTbxStep_RegisterRois(int index, int (*rois)[4], int count);
// "<step name> - <text>", with " - PASS" or " - FAIL" for verdict 1 or 0
// (none for -1), to the data file and as the newest status line.
void ProgTbxStep_PostResultLine(int index, const char* text, int verdict);
// A value to data group `group` (1-based; one that does not exist takes
// nothing and is a step error, ProgTbxStep_DataGroupExists), labelled as
// step `index` labels its values, with the program image and its recorded
// axis positions. valueKind: 0 length, 1 angle, 2 area. The status.
int ProgTbxStep_SendToDataGroup(int index, int group, float value, int valueKind, float nominal, float lower,
                                float upper, int verdict, int decimals, const char* text, PixelRoi roi);
// The step's outputs of its outcome: the pass side when it passed, else the fail side.
void ProgTbxStep_FireOutputs(int passed, const OutputTriggerSettings& outputs);

// The Motion Control step's move to a target, which other kinds borrow
// (the Image Overlay step turning the part after an alignment): its
// targets are base units, `moveFlags` picks the axes, and the step's own
// offsets and waits apply only when step `stepIndex` is a Motion Control
// step. The general steps register it with their kinds.
using ProgTbxMoveToTarget = void (*)(int stepIndex, const int32_t moveFlags[20], const float targets[20],
                                     int applyChuckOffset, float fiveAxisZ);
void ProgTbxStep_SetMoveToTarget(ProgTbxMoveToTarget move);
// Moves through the registered move; nothing when none is registered.
void ProgTbxStep_MoveStageToTarget(int stepIndex, const int32_t moveFlags[20], const float targets[20],
                                   int applyChuckOffset, float fiveAxisZ);

// ---- the runtime's waits and series --------------------------------------------

// Waits ms milliseconds by polling, checking the emergency stop and
// peeking messages each pass; returns early when the program is no longer
// running or its abort was requested.
void ProgTbxStep_WaitMilliseconds(int ms);
// Test seam: the millisecond ticks the waits count; null gives back the
// monotonic clock.
void ProgTbxStep_SetTickSourceForTest(uint64_t (*ticks)());

// Replaces a series of points by a zero-filled one of newCount rows of 20
// floats (none for newCount 0 or less). Failures go to the step-error
// report while a program runs, else to an "ERROR!" box; the count is then
// 0 and the handle null.
void ProgTbxStep_ResizePointSeries(float*** rows, int* count, int newCount);

}  // namespace app
