// The two markers of the marker-to-marker tool (code 6) in a Measurement
// step's record, and what each marker kind takes: how many ROIs or datums,
// how many Line-table lines. The page and the tool's run both go through
// these, so each record field has one meaning.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/step_settings.h"

namespace app {

inline constexpr int kMarkerKindCount = 22;
inline constexpr int kMarkerKindFixedPosition = 3;  // offered for marker #1 only
inline constexpr int kMarkerKindDatum = 4;
inline constexpr int kMarkerDatumMaximum = 500;  // datum numbers 1..500
inline constexpr int kMarkerLineMaximum = 100;   // Line-table numbers 1..100

// One marker's fields in the record, by reference. The registration of both
// markers' ROIs is the step's one registration block.
struct MarkerRecordFields {
  std::int32_t& kind;
  std::int32_t& roiCount;
  std::array<std::int32_t, 100>& left;
  std::array<std::int32_t, 100>& top;
  std::array<std::int32_t, 100>& right;
  std::array<std::int32_t, 100>& bottom;
  std::int32_t& startX;
  std::int32_t& startY;
  std::int32_t& endX;
  std::int32_t& endY;
  float& edgeMagnitude;
  std::int32_t& grayMinimum;
  std::int32_t& grayMaximum;
  std::int32_t& definedUsing;  // 0 ROIs, 1 datums, 2 Line#
  std::int32_t& datumCount;
  std::array<std::int32_t, 100>& datums;   // entry i: the datum of point i
  std::array<std::int32_t, 100>& origins;  // entry i: "Location at stage origin"
  std::int32_t& lineCount;
  std::array<std::int32_t, 100>& lines;  // Line-table numbers
  std::int32_t& save;                    // save the marker's location as a datum
  std::int32_t& saveDatum;
};

// marker 0 is marker #1, anything else marker #2.
MarkerRecordFields ProgTbxMeas_MarkerFields(StepMeasSettings& m, int marker);

// Whether a marker (0 or 1) offers a kind.
int ProgTbxMeas_MarkerOffersKind(int marker, int kind);
// The count limits of a kind, the same for ROIs and datums; a kind outside
// 0..21 takes exactly 1.
int ProgTbxMeas_MarkerMinCount(int kind);
int ProgTbxMeas_MarkerMaxROIs(int kind);
int ProgTbxMeas_MarkerMaxDatums(int kind);
// Lines a kind needs when defined by Line#: 2 for kinds 5 and 19, 1 for 8.
int ProgTbxMeas_MarkerLinesNeeded(int kind);

}  // namespace app
