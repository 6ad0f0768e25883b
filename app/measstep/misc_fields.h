// The settings of the Miscellaneous tools (codes 19, 20, 38-40, 44-46, 49)
// as they and their page name them, and the datums these tools save. The
// record's own field names follow the program file; docs/program-files.md
// gives the mapping.
#pragma once

#include <array>

#include "datagroups/data_pack.h"
#include "nxr/types.h"

namespace app {

struct StepMeasSettings;

inline constexpr int kMiscDatumSlots = 8;  // Datum #1-#8
inline constexpr int kMiscLineSlots = 4;   // Line #1-#4
inline constexpr int kMiscCentreSlots = 4; // approximate-centre datums

struct MeasMiscSettings {
  int definedUsing = 0;  // 0 ROIs, 1 datums, 2 Line# (`MeasDefinedUsing`)
  // Counts as stored; the tools walk at most the slots.
  int datumCount = 4;
  std::array<int, kMiscDatumSlots> datums{1, 2, 3, 4, 5, 6, 7, 8};
  int lineCount = 4;
  std::array<int, kMiscLineSlots> lines{1, 2, 3, 4};
  int centreCount = 4;
  std::array<int, kMiscCentreSlots> centres{1, 2, 3, 4};
  // Taper gauges.
  int midPointDatum = 1;
  float taperWidth = 0.01f;  // metres at the gage line
  float criteria = 3.0f;     // percent
  // Roll pins.
  float rollPinRadius = 0.00254f;  // metres
  int rollPinDistance = 0;         // 0 centre to centre, 1 maximum, 2 minimum
  int saveCentres = 0;
  int centreDatum1 = 1, centreDatum2 = 2;
  // RS-232 value and the projected point of parallelism and perpendicularity.
  int device = 1;
  int projectPoint = 0;
  float projectDistance = 0;  // metres
};
MeasMiscSettings ProgTbxMeas_MiscSettings(const StepMeasSettings& s);
void ProgTbxMeas_WriteMiscSettings(const MeasMiscSettings& misc, StepMeasSettings& s);

// How many of a list's slots a tool may walk: the stored count cut to 0..slots.
int ProgTbxMeas_MiscSlots(int count, int slots);

// The whole of `image` as a data-group region: {0, height - 1, width - 1, 0}.
PixelRoi ProgTbxMeas_WholeImageRoi(ImageBuffer* image);

// Saves `point` as datum `number` (1-500) with the program axis positions of
// the run and both angles 0; the reference values stay. A number outside
// the table saves nothing. 1 when saved.
int ProgTbxMeas_SaveMeasuredDatum(int number, NXR_POINT_2Df point);
// Datum `number` no longer holds a point (a search that found none).
void ProgTbxMeas_ForgetDatum(int number);

}  // namespace app
