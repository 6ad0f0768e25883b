// The Counting & Sizing step's settings as its dialog, preview and run read
// them: the 21 judged results in their order, the datum outputs, the
// adaptive thresholds and the outputs, each named by the record field that
// keeps it. The record is laid out as the program file grew, so the result
// rows sit in the order their fields were added; this is the one place that
// says which field is which result.
#pragma once

#include <cstdint>

#include "runtime/output_triggers.h"
#include "runtime/step_settings.h"
#include "toolwindows/counting_analysis.h"

namespace app {

inline constexpr int kCnsResultCount = 21;

// What a result's value is: it decides the scaling, the text and the data
// group's decimals and value kind.
enum CnsResultKind : int { kCnsCount = 0, kCnsPercent = 1, kCnsArea = 2, kCnsLength = 3 };

struct CnsResultRow {
  const char* label;       // the dialog's
  const char* statusName;  // the result line's
  const char* refusal;     // the dialog's message when its tolerances are invalid
  CnsResultKind kind;
  int baseControl;  // check box; label +1, min +2, max +3, current +4, apply K +5
};
extern const CnsResultRow kCnsResults[kCnsResultCount];

// A result's tolerance in the record: enabled flag and the two limits
// (metres, square metres, percent; the count's are whole numbers).
struct CnsTolerance {
  int enabled;
  double lower, upper;
};
CnsTolerance CountingAndSizing_Tolerance(const StepCountingSettings& s, int row);
void CountingAndSizing_SetTolerance(StepCountingSettings& s, int row, const CnsTolerance& t);
// "Apply K" of rows 1-20 (row 0 has none).
int CountingAndSizing_ApplyK(const StepCountingSettings& s, int row);
void CountingAndSizing_SetApplyK(StepCountingSettings& s, int row, int on);

// The three datum outputs: largest object, centre of the extents of all
// objects, centermost object.
inline constexpr int kCnsDatumOutputs = 3;
struct CnsDatumOutput {
  std::int32_t StepCountingSettings::*enabled;
  std::int32_t StepCountingSettings::*number;
  float StepCountingSettings::*referenceX;
  float StepCountingSettings::*referenceY;
  float StepCountingSettings::*referenceAngle;
};
extern const CnsDatumOutput kCnsDatums[kCnsDatumOutputs];

// One side's adaptive threshold (0 lower, 1 upper).
struct CnsAdaptive {
  std::int32_t StepCountingSettings::*on;
  float StepCountingSettings::*percentile;
  std::int32_t StepCountingSettings::*limitFlag;
  float StepCountingSettings::*limit;
};
extern const CnsAdaptive kCnsAdaptive[2];

// The step's morphology flags (CnsMorphology of the shared analysis).
CnsMorphology CountingAndSizing_Morphology(const StepCountingSettings& s);
void CountingAndSizing_SetMorphology(StepCountingSettings& s, const CnsMorphology& m);

// Signal outputs, result variables and the data-group output of a step.
OutputTriggerSettings CountingAndSizing_Outputs(const StepKindSettings& s);
void CountingAndSizing_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& s);

}  // namespace app
