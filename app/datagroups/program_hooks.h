// What data groups need of the program above them: the step-error report,
// the facts of the step being run and the loaded program file, and of the
// general steps the current point of a series and the Data File step's
// dialog. Each table is registered whole at start-up; until then a step
// error is shown as an "ERROR!" box while a program runs and nothing else
// is known about the step or the program.
#pragma once

#include <string>

namespace app {

struct StepLabelSettings;
struct ProLinkOutputSettings;

// Filled by runtime (the Program Toolbox).
struct DataPackProgramHooks {
  // Shows and logs `text` as the current step's error (called only while a
  // program runs).
  void (*reportStepError)(const char* text) = nullptr;
  // The running step's name, 1-based number and label settings; false when
  // no program is loaded.
  bool (*currentStep)(std::string* name, int* number, StepLabelSettings* settings) = nullptr;
  int (*completedIterations)() = nullptr;
  // The loaded program's file, empty when none is loaded.
  std::string (*programFileName)() = nullptr;
  // The running step's ProLink output settings (its send switch among
  // them); false when no program is loaded.
  bool (*currentStepProLink)(ProLinkOutputSettings* settings) = nullptr;
};
void DataPack_SetProgramHooks(const DataPackProgramHooks& hooks);
DataPackProgramHooks DataPack_GetProgramHooks();

// Filled by generalsteps (the general step kinds).
struct DataPackStepHooks {
  // The current point of a series of points, 0 when the step has none.
  int (*currentPointNumber)() = nullptr;
  // Lets an open Data File step dialog follow a changed ProLink mode.
  void (*enableDataFileProLinkOptions)() = nullptr;
};
void DataPack_SetStepHooks(const DataPackStepHooks& hooks);
DataPackStepHooks DataPack_GetStepHooks();

// The Settings Toolbox sits above the data groups: a value stored in a group
// keeps the number of the toolbox button last applied (1-20, 0 none), as
// the toolbox registers at start-up. Unregistered, 0.
void DataPack_SetSettingsToolboxQuery(int (*lastAppliedButton)());
int DataPack_LastAppliedSettingsButton();

// The step-error report: shown and logged while a program runs, silent
// otherwise.
void DataPack_ReportStepError(const char* text);

}  // namespace app
