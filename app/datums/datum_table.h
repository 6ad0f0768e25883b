// The datum and line tables: reference points and reference lines that one
// operation finds on an image and a later one refers to by number ("Datum #"
// 1-500, "Line #" 1-100). Measurement mode, the program's steps and
// registration share them; they survive from one run to the next and are
// cleared only when a run starts and when a new program is made.
//
// No lock guards them: interactive measurement is refused while a program
// runs, so the GUI thread and the run thread never use them at once.
#pragma once

#include <array>

namespace app {

inline constexpr int kDatumCount = 500;
inline constexpr int kLineCount = 100;
inline constexpr int kStageAxisCount = 20;

// The 46 floats of one datum, in the order the datums file keeps them.
// Positions are image pixels with y up; stage positions are metres; angles
// radians, counter-clockwise positive.
struct DatumRecord {
  float referenceX = 0, referenceY = 0;
  float currentX = 0, currentY = 0;
  std::array<float, kStageAxisCount> referenceStage{};
  std::array<float, kStageAxisCount> currentStage{};
  float referenceAngle = 0, currentAngle = 0;
};
static_assert(sizeof(DatumRecord) == 46 * sizeof(float));

// A saved line in normal form: x cos(angle) + y sin(angle) = distance, with
// the stage position at the moment it was saved.
struct LineRecord {
  std::array<float, kStageAxisCount> stage{};
  float distance = 0, angle = 0;
};
static_assert(sizeof(LineRecord) == 22 * sizeof(float));

struct DatumTable {
  std::array<int, kDatumCount> defined{};  // only 1 counts as defined
  std::array<DatumRecord, kDatumCount> records{};
};

struct LineTable {
  std::array<int, kLineCount> defined{};
  std::array<LineRecord, kLineCount> records{};
};

// The one program-wide instance of each table; entries are read and written
// in place by number - 1.
DatumTable& ProgTbx_Datums();
LineTable& Measure_Lines();

// The datum (1-500) or line (1-100) when it is defined; null otherwise,
// including numbers out of range.
const DatumRecord* ProgTbx_DefinedDatum(int number);
const LineRecord* Measure_DefinedLine(int number);

// Every entry undefined and every field 0.
void ProgTbx_ClearDatums();
void Measure_ClearLines();

}  // namespace app
