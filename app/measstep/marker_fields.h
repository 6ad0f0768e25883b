// The record fields of the marker-to-marker tool (code 6) as its two
// markers and its result read them, every count and number bounded by what
// the record holds. The record's own names follow the program file;
// docs/program-files.md gives the mapping.
#pragma once

#include "datagroups/data_pack.h"
#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

struct StepMeasSettings;

inline constexpr int kMarkerKindCount = 22;  // kinds 0-21

// One marker's settings (marker 0 is marker #1, 1 is marker #2).
struct MeasMarkerFields {
  int marker = 0;
  int kind = 0;
  int definedUsing = 0;  // MeasDefinedUsing, within 0-2
  int roiCount = 0;                    // within 0-100
  int datumCount = 0;                  // within the datum numbers the record keeps
  NXR_POINT_2Df segmentStart{}, segmentEnd{};
  float magnitude = 0;  // minimum edge magnitude of the edge kinds
  GrayscaleRange range{};
  int stageOrigin = 0;  // "Location at stage origin" of the datum kind
};
MeasMarkerFields ProgTbxMeas_MarkerFields(const StepMeasSettings& s, int marker);

// ROI i (0-based) of a marker; an empty rectangle outside the record.
PixelRoi ProgTbxMeas_MarkerRoi(const StepMeasSettings& s, int marker, int i);
// Datum number and Line # of entry i (0-based); 0, a number no table
// holds, outside the record.
int ProgTbxMeas_MarkerDatumNumber(const StepMeasSettings& s, int marker, int i);
int ProgTbxMeas_MarkerLineNumber(const StepMeasSettings& s, int marker, int i);

// The result's fields: the returned value (0 horizontal, 1 vertical, any
// other value straight-line), the sign, and whether each marker's location
// is saved as a datum, and as which.
struct MeasMarkerResultFields {
  int returnedValue = 2;
  int absolute = 1;
  int save[2] = {0, 0};
  int saveNumber[2] = {1, 2};
};
MeasMarkerResultFields ProgTbxMeas_MarkerResultFields(const StepMeasSettings& s);

}  // namespace app
