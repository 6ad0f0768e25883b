// The Min / Max Tool step as a run executes it: the extremum of a numerical
// data group refined by a parabola through it and its two neighbours,
// judged against the tolerances, reported, optionally sent on, and the
// axis moved to where the extremum lies between the stored stage positions.
#include "generalsteps/minmax_step.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/run_hooks.h"
#include "runtime/whole_image.h"
#include "stagestate/stage_model.h"
#include "nxr/numerics.h"
#include "settings/units.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr const char* kInvalidData =
    "Invalid data: the data group's extreme value is either its first or last value.\n"
    "You have most likely not captured the extreme value\n"
    "and the Min / Max tool cannot carry out its interpolation.";
constexpr const char* kAtLeast = "The Min / Max tool requires that there be at least";
constexpr const char* kValuesInGroup = "values in the Data Group";
constexpr const char* kWhenDisregarding = "when the tool disregards the first and last data points";
constexpr const char* kAxisPositionError = "Min / Max tool: error computing axis position of extremum";

// The group's values oldest first, each with the stage positions stored
// with it (base units), copied out under the table lock.
struct Series {
  std::vector<float> values;
  std::vector<std::array<float, 20>> positions;
};

void ReportLine(int index, const char* text, int group) {
  char message[256];
  std::snprintf(message, sizeof message, "%s%d - %s%d", "Line #", index + 1, text, group);
  ProgTbx_ReportStepError(message);
}

// The series of group `group` (1-based), or false after the step error.
bool ReadSeries(int index, int group, Series* out) {
  if (DataPack_CheckInitialized() != kDpOk) {
    ProgTbx_ReportStepError("DataPack not initialized.");
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  if (!DataPack_IsTablePresent(table)) {
    ProgTbx_ReportStepError("Invalid DataPack structure (there are no data groups).");
    return false;
  }
  // A file may hold any number: below 1 is as invalid as above the count.
  if (group < 1 || group > table->count()) {
    ReportLine(index, "Invalid data group number", group);
    return false;
  }
  const DataGroup* g = table->groups[static_cast<size_t>(group - 1)].get();
  if (g == nullptr || g->kind != kKindNumerical || g->hasValues != 1) {
    ProgTbx_ReportStepError("Invalid data group type");
    return false;
  }
  // Storage order breaks neighbours once the ring has wrapped: walk it
  // oldest to newest so that slot neighbours are neighbours in time.
  const int n = g->count;
  out->values.reserve(static_cast<size_t>(n));
  out->positions.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto slot = static_cast<size_t>(g->SlotOf(i));
    out->values.push_back(g->values[slot]);
    out->positions.push_back(slot < g->stagePositions.size() ? g->stagePositions[slot] : std::array<float, 20>{});
  }
  return true;
}

// The index of the extremum the parabola goes through, or -1 when it lies
// at an end (or beside a disregarded end that lies beyond it).
int FindExtremum(const std::vector<float>& v, int maximum, int disregardEnds) {
  const int n = static_cast<int>(v.size());
  const auto beyond = [maximum](float a, float b) { return maximum ? a > b : a < b; };
  const int first = disregardEnds ? 1 : 0;
  const int last = disregardEnds ? n - 2 : n - 1;
  if (last < first + 2) return -1;
  int k = first;
  for (int i = first + 1; i <= last; ++i)
    if (beyond(v[static_cast<size_t>(i)], v[static_cast<size_t>(k)])) k = i;
  if (!disregardEnds) return k == 0 || k == n - 1 ? -1 : k;
  const auto at = [&v](int i) { return v[static_cast<size_t>(i)]; };
  if (k == 1 && beyond(at(0), at(1))) return -1;
  if (k == n - 2 && beyond(at(n - 1), at(n - 2))) return -1;
  return k;
}

}  // namespace

void ProgTbxStep_ExecuteMinMaxTool(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepMinMaxSettings& s = step.settings.minMax;
  const MinMaxStep st{s};

  Series series;
  if (!ReadSeries(index, st.dataGroup(), &series)) return;
  const int n = static_cast<int>(series.values.size());
  const int needed = st.disregardEnds() ? 5 : 3;
  if (n < needed) {
    char message[256];
    if (st.disregardEnds())
      std::snprintf(message, sizeof message, "%s %d %s\n%s", kAtLeast, 5, kValuesInGroup, kWhenDisregarding);
    else
      std::snprintf(message, sizeof message, "%s %d %s", kAtLeast, 3, kValuesInGroup);
    ProgTbx_ReportStepError(message);
    return;
  }
  const int k = FindExtremum(series.values, st.findMaximum(), st.disregardEnds());
  if (k < 0) {
    ProgTbx_ReportStepError(kInvalidData);
    return;
  }

  const auto v = [&series](int i) { return series.values[static_cast<size_t>(i)]; };
  const NXR_POINT_2Df p1{static_cast<float>(k - 1), v(k - 1)}, p2{static_cast<float>(k), v(k)},
      p3{static_cast<float>(k + 1), v(k + 1)};
  int status = 0;
  const NXR_POINT_2Df vertex = st.findMaximum() ? NXR_FindMaxOf2DFunctUsingQuadInterpol(p1, p2, p3, &status)
                                                : NXR_FindMinOf2DFunctUsingQuadInterpol(p1, p2, p3, &status);
  // Points too flat for a parabola come back as (0, 0), which can be no
  // vertex here (it lies strictly between k - 1 and k + 1, and k >= 1).
  if (status != 0 || (vertex.x == 0.0f && vertex.y == 0.0f)) {
    ProgTbx_ReportStepError(st.findMaximum()
                                ? "Min / Max tool: error carrying out interpolation to find the maximum value"
                                : "Min / Max tool: error carrying out interpolation to find the minimum value");
    return;
  }
  const float x = vertex.x, y = vertex.y;

  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float lower = f * s.dataGroupMinimum, upper = f * s.dataGroupMaximum, nominal = f * s.dataGroupNominal;
  const int pass = lower <= y && y <= upper ? 1 : 0;

  const OutputTriggerSettings outputs = ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, s, kMinMaxOutputs);
  const bool filtered =
      (outputs.whichResults == kAddPassesOnly && pass != 1) || (outputs.whichResults == kAddFailsOnly && pass == 1);
  if (outputs.sendToDataGroup == 1 && !filtered) {
    const int decimals = Units_GetAutoDecimals(nullptr, ProgTbx_ProgramImage(), kKindLength);
    // A group that refuses the value is no failure of this step.
    ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, y, kKindLength, nominal, lower, upper, pass, decimals, "",
                                ProgTbxStep_WholeCurrentImage());
  }

  if (st.moveAxis()) {
    const int j = static_cast<int>(std::floor(x));
    const int axis = st.axis() - 1;
    if (j < 0 || j + 1 >= n || axis < 0 || axis >= MotionControl_ConfiguredAxisCount()) {
      ProgTbx_ReportStepError(kAxisPositionError);
    } else {
      const float pj = series.positions[static_cast<size_t>(j)][static_cast<size_t>(axis)];
      const float pk = series.positions[static_cast<size_t>(j + 1)][static_cast<size_t>(axis)];
      std::array<int32_t, 20> flags{};
      std::array<float, 20> targets{};
      flags[static_cast<size_t>(axis)] = 1;
      targets[static_cast<size_t>(axis)] = pj + (pk - pj) * (x - static_cast<float>(j));
      ProgTbxStep_MoveToTarget(index, flags.data(), targets.data(), 0, 0.0f);
    }
  }

  const std::string value =
      Units_FormatValue(nullptr, ProgTbx_ProgramImage(), Units_GetNumberOfDecimals(), kKindLength, y);
  const std::string text = std::string("Min / Max Tool - Extremum = ") + value + "  " + (pass ? "PASS" : "FAIL");
  ProgTbxStep_PostResultLine(index, text.c_str(), -1);
  ProgTbxStep_FireOutputs(pass, outputs);
}

}  // namespace app
