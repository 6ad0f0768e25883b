// Five-axis stages: the fourth axis turns the part in its chuck, the fifth
// turns the fixture in the XY plane, and the X, Y and Z targets of a move
// follow the part as it turns. Three transforms change a target vector of
// all 20 axes held in metres (rotary axes in metre-equivalents, one inch
// being one degree): the centre-of-rotation (C.O.R.) offset of the fixture,
// the chuck offset (the part's height above the fourth axis) and the
// measured correction table "qnZozuza.5ac" of X and Y errors over Z and the
// fourth-axis angle. Also here: their program and machine settings and the
// "5-Axis Transforms Settings" dialog.
//
// Threads: the table is read at start-up and freed at shut-down on the GUI
// thread and never changes in between, so the move workers and the run
// thread read it freely. The program's settings are written on the GUI
// thread (the dialogs, a new or read program) and read on the run thread
// and the move workers: every reader takes a copy under the module's lock
// and every writer stores under it, so nobody sees half a record.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

// The five-axis settings saved with the inspection program (and, since they
// travel in the same trailer of the program file, the part reorientation's
// six multipliers). The fields keep the names the program file gave them;
// in the dialog's words:
//   apply               "Apply 5-Axis Transforms" (transformsOn)
//   fixtureHeight       "Fixture Height", metres
//   firstAxisReverse    "Y-Axis polarity:" 0 "Forward", 1 "Reverse" (yPolarityReverse)
//   secondAxisReverse   "Z-Axis polarity:" 0 "Forward", 1 "Reverse" (zPolarityReverse)
//   applyFixtureOffset  "Apply fixture C.O.R. offset correction" (corOn)
//   rotationOffsetX/Y   "Center of rotation offset" "X:" / "Y:", metres (corX, corY)
//   applyToPart         "Also Apply to Part"
struct FiveAxisSettings {
  double fixtureHeight = 0.0;
  double rotationOffsetX = 0.0;
  double rotationOffsetY = 0.0;
  int apply = 1;
  int firstAxisReverse = 0;
  int secondAxisReverse = 0;
  int applyToPart = 0;
  int applyFixtureOffset = 0;
  std::array<double, 6> reorientationMultipliers{1.0, 1.0, 1.0, 1.0, 1.0, 1.0};  // Dx Dy Dz Rx Ry Rz
};
// A copy of the program's record taken under the module's lock (any thread).
FiveAxisSettings MotionControl_CopyFiveAxisSettings();
// Replaces the program's record under the lock (a program read).
void MotionControl_StoreFiveAxisSettings(const FiveAxisSettings& program);
// Replaces the part reorientation's six multipliers alone under the lock
// (its multipliers dialog, a new program).
void MotionControl_StoreReorientationMultipliers(const std::array<double, 6>& multipliers);
// A new program and a program about to be read: the transform settings take
// their reset values (the multipliers are the part reorientation's and stay).
void MotionControl_ResetFiveAxisTransforms();

// The five-axis settings of the machine, saved in the complete-setup file;
// all 0 until it is read.
struct FiveAxisMachineSettings {
  float chuckOffset = 0.0f;  // metres, "Chuck Offset"
  int correctionsOn = 0;     // "Apply 5-Axis Corrections"
  int correctionsManual = 0;  // "Also Apply to Manual (Go All) Operations" of each group
  int transformsManual = 0;
  int corManual = 0;
  int reverseXYCrossPolarity = 0;
  int reverseYXCrossPolarity = 0;
};
FiveAxisMachineSettings& MotionControl_FiveAxisMachineSettings();
// A copy of the machine's record taken under the module's lock, and the
// record replaced alone under it (the complete setup's lines).
FiveAxisMachineSettings MotionControl_CopyFiveAxisMachineSettings();
void MotionControl_StoreFiveAxisMachineSettings(const FiveAxisMachineSettings& machine);
// Replaces both records at once under the module's lock (the dialog's OK).
void MotionControl_StoreFiveAxisSettings(const FiveAxisSettings& program, const FiveAxisMachineSettings& machine);

// ---- the correction table ---------------------------------------------------

// One Z curve: the fourth-axis angles (current angle unit, increasing) and
// the X and Y errors (metres) at them.
struct FiveAxisCurve {
  std::vector<float> angles, dx, dy;
};
struct FiveAxisCorrectionTable {
  int fileOn = 0;  // line 1; the table is used only when it is 1
  float lengthScale = 1.0f;
  float xScale = 1.0f, yScale = 1.0f;
  std::vector<float> z;  // increasing, one per curve
  std::vector<FiveAxisCurve> curves;
  int loaded = 0;  // 1 when the whole file was read
};

// What reading the file's text came to: the table as far as it was read and
// the message to show (empty when it was read whole, or when line 1 said
// the file is off).
struct FiveAxisCorrectionRead {
  FiveAxisCorrectionTable table;
  std::string message;
};
// The reader on the file's text, with no effect on the program: the fuzz
// target and the tests drive it. A table above 1,000,000 points or one that
// cannot be held gives the memory message; a number that is not finite
// counts as a missing line.
FiveAxisCorrectionRead MotionControl_ReadFiveAxisCorrectionText(std::string_view text);
std::string MotionControl_FiveAxisCorrectionPath();
// Start-up, last of the stage correction files: reads the file of the root
// folder on a stage of at least 5 axes; its errors are shown in "ERROR!"
// boxes and leave the correction off.
void MotionControl_LoadFiveAxisCorrection();
// Shut-down: releases the table.
void MotionControl_FreeFiveAxisCorrection();
// 1 when the file was read whole.
int MotionControl_IsFiveAxisCorrectionLoaded();

// ---- the transforms (20 targets in metres) -------------------------------------

// Subtracts the table's errors interpolated at `z` and the fourth-axis
// angle from targets[0] and targets[1]; nothing unless the file is on and
// loaded and "Apply 5-Axis Corrections" is on.
void MotionControl_ApplyFiveAxisCorrection(float z, float targets[20]);
// The C.O.R. transform at the fifth-axis angle; nothing unless corOn.
void MotionControl_ApplyRotationTransform(float targets[20]);
// The chuck-offset transform at the fourth-axis angle; always applied.
void MotionControl_ApplyChuckOffsetTransform(float targets[20]);

// What the Go All worker and the Motion Control step ask of the settings:
// "Apply 5-Axis Transforms" with the transforms' manual box, the C.O.R. and
// the corrections' manual boxes, the chuck offset in metres, and the
// program's "Apply 5-Axis Transforms".
int MotionControl_AreManualTransformsOn();
int MotionControl_IsManualRotationTransformOn();
int MotionControl_AreManualCorrectionsOn();
float MotionControl_GetChuckOffset();
int MotionControl_AreProgramTransformsOn();

// The Motion Control window's "&5-Axis Transforms Settings...": the modal
// "5-Axis Transforms Settings" dialog, unless it is already open.
void MotionControl_Show5AxisTransformsSettings(plat::Instance instance, plat::Window* owner);

// Test seams: install a table as if read from the file (fileOn and loaded
// as given), and forget the dialog's remembered position.
void MotionControl_SetFiveAxisCorrectionForTest(const FiveAxisCorrectionTable& table);
void MotionControl_ResetFiveAxisDialogForTest();

}  // namespace app
