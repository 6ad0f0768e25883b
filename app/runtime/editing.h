// The editing commands of the Program Toolbox window: new, open, save, save
// as, insert, delete, the quick buttons, block copy and append. They run on
// the GUI thread while no program runs (the window refuses them otherwise)
// and move whole records through ProgTbx_CopyStepRecord.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

inline constexpr const char* kStopProgramFirst = "You must stop the program to be able to carry out this operation.";
inline constexpr const char* kNoProgramData = "There is no program data.";
inline constexpr const char* kTooManySteps = "The program cannot hold more than 2000 steps.";

void ProgTbx_NewCommand(plat::Window* window);
void ProgTbx_OpenCommand(plat::Window* window);
// Save without a file name works as Save As.
void ProgTbx_SaveCommand(plat::Window* window);
void ProgTbx_SaveAsCommand(plat::Window* window);
// 1 when a step was inserted (the current step duplicated below itself).
int ProgTbx_InsertStep(plat::Window* window);
void ProgTbx_DeleteStep(plat::Window* window);
// Makes every step up to `step` (1-based) a step named "Step <n>"; 0 with
// the message shown when that would pass 2000 steps.
int ProgTbx_ExtendProgramTo(plat::Window* window, int step);
// Quick button i (0-based): the step under it becomes current (extending
// the program when it lies beyond the end) and the kind selector opens.
void ProgTbx_QuickButton(plat::Window* window, int index);

struct StepBlockCopy {
  int first = 1, last = 1, copies = 1, target = 1;  // 1-based lines
};
// The refusal of a copy for a program of `stepCount` steps, "" when allowed.
std::string ProgTbx_CheckStepBlockCopy(const StepBlockCopy& copy, int stepCount);
// Copies the block; refuses (0, message shown) past 2000 steps.
int ProgTbx_CopyStepBlock(plat::Window* window, const StepBlockCopy& copy);
// The copy dialog; does nothing for an empty program.
void ProgTbx_ShowCopyDialog(plat::Window* window);

// Append: the open dialog, then the file's steps behind the current ones.
void ProgTbx_AppendCommand(plat::Window* window);
// The same without the dialog.
int ProgTbx_AppendFile(plat::Window* window, const std::string& path);

}  // namespace app
