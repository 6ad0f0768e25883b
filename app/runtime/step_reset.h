// Giving step records their defaults, and the program a fresh start.
#pragma once

#include "runtime/step_record.h"

namespace app {

// One record's defaults from the program file's line table; names empty,
// kind 1, whole-image regions of the current main image, the image folder
// for the saved images, pattern images destroyed; the point series freed and, when `release` is 0, made again
// with one row. A null record does nothing.
void ProgTbx_ResetStepRecord(ProgTbxStepRecord* record, int release);
// `record` as ProgTbx_ResetStepRecord (release 0) leaves it, with the
// defaults `reset` holds, a record that was just reset: the current image
// size, font and folder are not asked for again, so many records (a
// scratch record once per step of a file being checked) are reset cheaply,
// on any thread.
void ProgTbx_ResetStepRecordLike(ProgTbxStepRecord& record, const ProgTbxStepRecord& reset);
// Records from the 0-based `first` to the last in use; beyond nothing.
void ProgTbx_ResetStepRecordsFrom(int first, int release);

// The records a program may use: kMaxSteps, unless a fuzz target or a test
// of many loads lowered it, so that each load resets a few records rather
// than 2000 (a file of more steps is then refused as one of more than 2000
// is).
int ProgTbx_StepCapacity();
void ProgTbx_SetStepCapacityForTest(int steps);
// Every record with release 1: frees every image and point series.
void ProgTbx_ResetAllStepRecords();
// No steps, cursor and first visible step 1, nothing unsaved, every record
// reset (release 0), five-axis settings and multipliers at their defaults.
// The options and the program file name stay.
void ProgTbx_NewProgram();

// Frees the series and, for rows >= 1, makes one of rows x 20 axes. Failures
// are reported (step error while a program runs, else a message box); 1 when
// the series is as asked.
int ProgTbx_AllocatePointSeries(PointSeries& series, int rows);

inline constexpr int kPointSeriesAxes = 20;

}  // namespace app
