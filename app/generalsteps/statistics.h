// The Statistics & Data Groups step's settings as its executor and its
// dialog read them from the step record: the group worked on, the outputs
// of a test and the Excel settings it gives a group.
#pragma once

#include "generalsteps/statistics_dde.h"
#include "runtime/output_triggers.h"
#include "runtime/step_record.h"

namespace app {

// The 1-based group every operation works on.
inline int Statistics_GroupNumber(const StepStatisticsSettings& s) { return s.statisticsSetting12; }
inline void Statistics_SetGroupNumber(StepStatisticsSettings& s, int group) { s.statisticsSetting12 = group; }

// The result-variable parts are the step-wide ones, the signal and
// data-group parts the kind's.
OutputTriggerSettings Statistics_Outputs(const ProgTbxStepRecord& step);
void Statistics_WriteOutputs(const OutputTriggerSettings& outputs, ProgTbxStepRecord& step);

StatisticsDdeSettings Statistics_Dde(const StepStatisticsSettings& s);
void Statistics_WriteDde(const StatisticsDdeSettings& dde, StepStatisticsSettings& s);

}  // namespace app
