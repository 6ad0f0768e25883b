// The threads tool (code 50): its settings as its page and its executor
// name them. Each of the six results has its own tolerances, K switch and
// outputs (signals, result variables, data group and the label its values
// carry); six points of the profile may be saved as datums. The record's
// own field names follow the program file; docs/program-files.md gives the
// mapping.
#pragma once

#include <array>

#include "datagroups/labels.h"
#include "runtime/output_triggers.h"

namespace app {

struct StepMeasSettings;

inline constexpr int kThreadRowCount = 6;

// The results in row order.
enum ThreadResult : int {
  kThreadMinorDiameter = 0, kThreadMajorDiameter, kThreadPitchDiameter, kThreadMinimumPitchDiameter,
  kThreadMaximumPitchDiameter, kThreadAveragePitch,
};
inline constexpr const char* kThreadResultNames[kThreadRowCount] = {
    "Average Minor Diameter", "Average Major Diameter", "Average Pitch Diameter",
    "Minimum Pitch Diameter", "Maximum Pitch Diameter", "Average Pitch"};

// The datum choices in record order. Edge A is the top edge of vertical
// threads and the left edge of horizontal ones.
enum ThreadDatum : int {
  kThreadCrestA = 0, kThreadCrestB, kThreadRootA, kThreadRootB, kThreadMajorCentre, kThreadPitchCentre,
};

struct ThreadResultRow {
  int on = 0;
  // Base unit: metres, pixels while the unit is pixel.
  float minimum = 0.000254f, maximum = 0.000508f, nominal = 0.000381f;
  int applyK = 0;
};

struct ThreadDatumChoice {
  int save = 0;
  int number = 1;  // 1..500; a file may hold any number
};

struct ThreadRowOutputs {
  OutputTriggerSettings outputs;
  StepLabelSettings label;
};

struct MeasThreadSettings {
  float edgeMagnitude = 80.0f;  // 0..255 as the page brings it; a file may hold any value
  int orientation = 0;          // 0 vertical threads, 1 horizontal threads
  std::array<ThreadResultRow, kThreadRowCount> rows{};
  std::array<ThreadDatumChoice, kThreadRowCount> datums{};
  std::array<ThreadRowOutputs, kThreadRowCount> outputs{};
};

MeasThreadSettings ProgTbxMeas_ThreadSettings(const StepMeasSettings& s);
void ProgTbxMeas_WriteThreadSettings(const MeasThreadSettings& threads, StepMeasSettings& s);

// A minimum edge magnitude as the profile searches take it and the page
// stores it: within 0..255, 0 for a value that is no number.
float ProgTbxMeas_ThreadEdgeMagnitude(double value);

}  // namespace app
