// The measurement codes 0-50 and what runs for each: a tool, or no tool
// (the step fails). Codes 43 and 48 run for their effect and give no
// verdict.
#include <array>

#include "measstep/tools.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum RowKind { kNoTool, kTool, kEffectOnly };

// A kNoTool row holds a null tool, so the kind has to be looked at before the pointer is called.
struct ToolRow {
  int code;
  RowKind kind;
  ProgTbxMeasTool tool;
};

// A row's position is its code: ProgTbxMeas_RunTool indexes the table and does not search it.
// Codes without a tool (14, 15, 28, 29, 34 and 37) therefore keep a row of their own. Without row
// 14, code 15 would sit at index 14 and the later codes would each run their neighbour's tool.
constexpr ToolRow kRows[] = {
    {0, kTool, ProgTbxMeas_PointToPointDistance},
    {1, kTool, ProgTbxMeas_HorizontalDistance},
    {2, kTool, ProgTbxMeas_VerticalDistance},
    {3, kTool, ProgTbxMeas_LineWidth},
    {4, kTool, ProgTbxMeas_PointBasedRadius},
    {5, kTool, ProgTbxMeas_PointBasedDiameter},
    {6, kTool, ProgTbxMeas_MarkerToMarker},
    {7, kTool, ProgTbxMeas_AngleFourPointTwoLine},
    {8, kTool, ProgTbxMeas_CableInsideDiameter},
    {9, kTool, ProgTbxMeas_CableOutsideDiameter},
    {10, kTool, ProgTbxMeas_CableConcentricity},
    {11, kTool, ProgTbxMeas_CableInsulatorThicknesses},
    {12, kTool, ProgTbxMeas_CableInsulatorArea},
    {13, kTool, ProgTbxMeas_AngleTwoPointOneLine},
    {14, kNoTool, nullptr},
    {15, kNoTool, nullptr},
    {16, kTool, ProgTbxMeas_LASERProfiling},
    {17, kTool, ProgTbxMeas_WidthOfVerticalLine},
    {18, kTool, ProgTbxMeas_WidthOfHorizontalLine},
    {19, kTool, ProgTbxMeas_Perpendicularity},
    {20, kTool, ProgTbxMeas_Parallelism},
    {21, kTool, ProgTbxMeas_CableInsulationShieldThickness},
    {22, kTool, ProgTbxMeas_CablePrimaryInsulationThickness},
    {23, kTool, ProgTbxMeas_CableConductorShieldThickness},
    {24, kTool, ProgTbxMeas_CableOverallOD},
    {25, kTool, ProgTbxMeas_CablePrimaryInsulationOD},
    {26, kTool, ProgTbxMeas_CableConductorShieldOD},
    {27, kTool, ProgTbxMeas_CableConductorShieldID},
    {28, kNoTool, nullptr},
    {29, kNoTool, nullptr},
    {30, kTool, ProgTbxMeas_CalipersLightToDarkOutToIn},
    {31, kTool, ProgTbxMeas_CalipersLightToDarkInToOut},
    {32, kTool, ProgTbxMeas_CalipersDarkToLightOutToIn},
    {33, kTool, ProgTbxMeas_CalipersDarkToLightInToOut},
    {34, kNoTool, nullptr},
    {35, kTool, ProgTbxMeas_HorizontalTraceWidth},
    {36, kTool, ProgTbxMeas_VerticalTraceWidth},
    {37, kNoTool, nullptr},
    {38, kTool, ProgTbxMeas_GageLineOnTaper},
    {39, kTool, ProgTbxMeas_RightDiminishingDiameter},
    {40, kTool, ProgTbxMeas_LeftDiminishingDiameter},
    {41, kTool, ProgTbxMeas_ThresholdedCircleDiameter},
    {42, kTool, ProgTbxMeas_ThresholdedCircleRadius},
    {43, kEffectOnly, ProgTbxMeas_LineFinder},
    {44, kTool, ProgTbxMeas_RightIncreasingDiameter},
    {45, kTool, ProgTbxMeas_LeftIncreasingDiameter},
    {46, kTool, ProgTbxMeas_RollPinDistance},
    {47, kTool, ProgTbxMeas_TruePosition},
    {48, kEffectOnly, ProgTbxMeas_EdgeBreak},
    {49, kTool, ProgTbxMeas_RS232DeviceValue},
    {50, kTool, ProgTbxMeas_Threads},
};

// Compares each row's code with its index; being constexpr, it can be evaluated by the
// static_assert below and costs nothing at run time.
constexpr bool RowsFollowTheirCodes() {
  for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i)
    if (kRows[i].code != i) return false;
  return true;
}
// A row added, dropped or swapped by mistake stops the build here. A new code 51 goes at the end
// of the table, and the count of 51 rises to 52 with it.
static_assert(std::size(kRows) == 51 && RowsFollowTheirCodes());

}  // namespace

// Gives 1 for a pass, 0 for a fail and kMeasNoVerdict for the effect-only codes. An index outside
// the program's steps fails before the step array is touched.
int ProgTbxMeas_RunTool(int index, float k) {
  if (index < 0 || index >= kMaxSteps) return 0;
  const int code = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.meas.measurementCode;
  // The code comes from the step's settings and may be any int, so it is bounded before it serves
  // as a table index.
  if (code < 0 || code >= static_cast<int>(std::size(kRows))) return 0;
  const ToolRow& row = kRows[code];
  switch (row.kind) {
    // Only an exact 1 counts as a pass; any other value a tool returns becomes 0.
    case kTool: return row.tool(index, k) == 1 ? 1 : 0;
    // The tool's own return value is dropped, so callers must handle kMeasNoVerdict as a third
    // outcome beside 1 and 0.
    case kEffectOnly: row.tool(index, k); return kMeasNoVerdict;
    case kNoTool: return 0;
  }
  return 0;
}

}  // namespace app
