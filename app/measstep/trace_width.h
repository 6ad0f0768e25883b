// The trace-width tools' own setting (codes 35 and 36): which edges of the
// band the library measures. The program file keeps it in
// `measurementSetting2` (docs/program-files.md).
#pragma once

namespace app {

struct StepMeasSettings;

inline constexpr int kMeasTraceOuterEdge = 0, kMeasTraceInnerEdge = 1;

int ProgTbxMeas_TraceEdge(const StepMeasSettings& s);
void ProgTbxMeas_SetTraceEdge(StepMeasSettings& s, int edge);

// The "Trace width" page's working copy of the trace edge.
int& ProgTbxMeas_SheetTraceEdge();

}  // namespace app
