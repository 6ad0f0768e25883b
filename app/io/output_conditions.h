// Output conditions: digital outputs that show the program's run state,
// its verdict, silent mode, the stage in position and the emergency stop.
// An active condition writes its level, an inactive one the other level;
// nothing is written unless output conditions are on and the condition is
// enabled. A condition with "Block Signal Reset" reserves its channel:
// only these outputs write it then.
#pragma once

#include <array>

namespace app {

struct OutputCondition {
  int enabled = 0;
  int level = 1;
  int channel = 8;
  int reserved = 0;  // "Block Signal Reset"
};

inline constexpr int kInPositionAxes = 20;

struct OutputConditionSlots {
  int master = 0;
  OutputCondition ready, running, paused, error, completed, result, silentMode, inPosition, emergencyStop;
  int resultGroup = 0;  // the data group whose last verdict Program Result shows
  int inPositionIntervalMs = 100;
  std::array<int, kInPositionAxes> axisIncluded{};
  std::array<float, kInPositionAxes> axisTarget{}, axisError{};
};

OutputConditionSlots OutputConditions_GetSlots();
void OutputConditions_SetSlots(const OutputConditionSlots& slots);

// The reserved-channel table: cleared, then with output conditions on each
// enabled, reserved condition's channel (and the Check Software Status
// reply output while its flag is on).
void OutputConditions_BuildReservedChannelTable();
// The in-position monitor, started and stopped with input monitoring.
void OutputConditions_StartMonitors();
void OutputConditions_StopMonitors();

// 1 while the stop-motion input holds (monitoring, its switch and the
// action on).
int InputMonitoring_IsStopMotionActive();

// What the Program Toolbox signals.
void OutputConditions_UpdateProgramReady();
void OutputConditions_ClearCompletedAndResult();
void OutputConditions_ClearProgramReady();
void OutputConditions_UpdatePausedOutput();
void OutputConditions_SignalProgramRunning();
void OutputConditions_SignalProgramError();
// flag 0 leaves a reserved error output as it is.
void OutputConditions_ClearProgramError(int flag);
void OutputConditions_SignalProgramCompleted();
void OutputConditions_UpdateRunStateOutputs();
// Silent mode and the emergency stop.
void OutputConditions_UpdateSilentModeOutput();
void OutputConditions_SignalEmergencyStop();
void OutputConditions_ClearEmergencyStop();
// Writes the unit label of the open In-Position page ("(%s)").
void OutputConditions_UpdateUnitLabel();

// Input monitoring sets the stop-motion state.
void InputMonitoring_SetStopMotionActive(int active);

}  // namespace app
