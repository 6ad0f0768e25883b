// The measurement block of a step record as the measurement tools and the
// "Measurement Settings" sheet name its parts: the angle options, the
// outputs, and the counts and rectangles the tools walk. The record's own
// field names follow the program file; docs/program-files.md gives the
// mapping.
#pragma once

#include <array>

#include "datagroups/data_pack.h"
#include "measstep/sheet.h"
#include "runtime/output_triggers.h"

namespace app {

struct ProgTbxStepRecord;
struct StepMeasSettings;

struct MeasAngleOptions {
  int quadrant = 0;      // 0 "0 - 90 deg." .. 3 "270 - 360 deg."
  int useDirection = 0;  // 1: "Use Angle Direction"
  int direction = 0;     // 0 "Clockwise", 1 "Counter-Clockwise"
  int range = 0;         // 0 "0 - 180 deg.", 1 "180 - 360 deg."
  int baseline = 0;      // 0 "From Horizontal", 1 "From Vertical" (code 13)
};
MeasAngleOptions ProgTbxMeas_AngleOptions(const StepMeasSettings& s);
void ProgTbxMeas_WriteAngleOptions(const MeasAngleOptions& options, StepMeasSettings& s);

// The pass and fail outputs: digital signals of the measurement block, the
// step-wide result variables, the data group of the first data-group output
// pair (the program file keeps these three); "which results" only in the
// measurement block, which no file line carries.
OutputTriggerSettings ProgTbxMeas_Outputs(const ProgTbxStepRecord& step);
void ProgTbxMeas_WriteOutputs(const OutputTriggerSettings& outputs, ProgTbxStepRecord& step);

// The counts a tool walks, within what the record holds: ROIs and datums
// 0-100, Line # entries 0-4.
int ProgTbxMeas_RoiCount(const StepMeasSettings& s);
int ProgTbxMeas_DatumCount(const StepMeasSettings& s);
int ProgTbxMeas_LineCount(const StepMeasSettings& s);
// Measurement ROI i (0-based, within the record) as {left, top, right, bottom}.
PixelRoi ProgTbxMeas_Roi(const StepMeasSettings& s, int i);
// Datum number of point i and Line # entry i (0-based); 0, an undefined
// number, outside the record.
int ProgTbxMeas_DatumNumber(const StepMeasSettings& s, int i);
int ProgTbxMeas_LineNumber(const StepMeasSettings& s, int i);

}  // namespace app
