// What a step kind gives the Program Toolbox: its row in the table of
// kinds. The kinds live above the runtime and register at start-up, one
// row per kind, filled by the kind's own folder; the listing, the kind
// selector, the run, the display and the main window's mouse hooks read a
// kind only through its row (and the tables of runtime/dispatch.h and
// runtime/kind_selector.h it feeds). Registering again replaces the row.
// Beside it, the services every kind's settings dialog and executor share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagroups/data_pack.h"
#include "display/overlay_order.h"
#include "nxr/types.h"
#include "platform/window.h"
#include "runtime/dispatch.h"
#include "runtime/kind_selector.h"
#include "runtime/output_triggers.h"
#include "runtime/program_image.h"
#include "runtime/registration_settings.h"

namespace app {

// What a kind states it has none of. A field of a row left empty without
// its statement is a kind not wholly registered: the step-kind test names
// it, so that a field cannot be forgotten silently.
enum StepKindNone : unsigned {
  kKindRunsNothing = 1u << 0,    // no executor: a run passes over its steps
  kKindNoSettings = 1u << 1,     // no settings dialog
  kKindNoMouseHook = 1u << 2,    // edits nothing on the main image
  kKindNoPreview = 1u << 3,      // draws nothing on the image while its dialog is open
  kKindNoRunHooks = 1u << 4,     // does nothing around a run
  kKindNoFacts = 1u << 5,        // its settings ask nothing of a run beyond the record's own facts
  kKindNeedsNothing = 1u << 6,   // needs nothing of the program image or the run's start
  kKindAlwaysOffered = 1u << 7,  // the kind selector offers it on every station
};

// A hub row of the display for a kind whose dialog edits on the image: it
// holds while the kind's dialog is open and draws the preview.
struct StepPreview {
  OverlayOrder row;
  int (*isOpen)() = nullptr;
  void (*draw)(ImageBuffer* display) = nullptr;
};

// Where a run resumed after a pause at a step of the kind goes on.
enum class StepResume : int {
  kUnstated,              // the row does not say: a gap
  kNextStep,              // with the next step
  kSameStep,              // with the paused step again: what it waited for was cut short
  kSameStepAtItsPosition  // the stage back where the pause found it, then the paused step again
};

// What a step of the kind, with its facts, needs of a run: the image-library
// structures of the program image, the camera, the run's start.
using ProgTbxStepNeeds = void (*)(const ProgTbxStepFacts& facts, ProgTbxNeededStructures& need);
// Whether the kind selector offers the kind on a station with `equipment`.
using ProgTbxKindOffered = int (*)(const SelectorEquipment& equipment);

struct StepKindEntry {
  const char* listingName = nullptr;  // in the listing and listing files: "Image Capture" ... "Units"
  ProgTbxStepExecutor execute;
  ProgTbxSettingsLauncher settings = nullptr;
  ProgTbxStepMouseHook mouseHook = nullptr;  // its place among the main window's hooks: frame/dispatch.cpp
  std::vector<StepPreview> previews;         // each row's place in the drawing: display/overlay_order.h
  StepRunHooks run;                          // where a run calls each slot: runtime/run_thread.cpp
  ProgTbxStepFactsAdder facts = nullptr;
  ProgTbxStepNeeds needs = nullptr;
  ProgTbxKindOffered offered = nullptr;
  StepResume resume = StepResume::kUnstated;
  unsigned none = 0;  // StepKindNone: what the kind states it has none of
};

// Kinds outside 1-48 are ignored. The previews register with the display
// as from the caller's file and line, which the defaults take, so that two
// kinds claiming one row are reported.
void ProgTbx_RegisterStepKind(int kind, StepKindEntry entry, const char* file = __builtin_FILE(),
                              int line = __builtin_LINE());
// The row of kind `kind` as registered; null outside 1-48.
const StepKindEntry* ProgTbx_StepKindRow(int kind);
// The fields a row leaves empty without stating it has none of them, by
// name ("listing name", "executor", ...); empty for a complete row.
std::vector<std::string> ProgTbx_StepKindRowGaps(const StepKindEntry& row);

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
