/*
 * Binds one marker's share of the two-marker settings to references into the caller's record, and
 * answers per-kind questions: which marker offers a kind, how many ROIs or datums it takes and how
 * many Line-table lines it needs. The limits build on each other: the datum limit is the ROI
 * limit, which falls back to the minimum for kinds of fixed count.
 */
#include "measstep/marker_fields.h"

namespace app {

// The initializers follow the member order of MarkerRecordFields. Neighbours often share a type,
// so a swapped pair still compiles and binds the wrong field. The references are valid only as
// long as `m` is.
MarkerRecordFields ProgTbxMeas_MarkerFields(StepMeasSettings& m, int marker) {
  if (marker == 0)
    return {m.marker1Kind,         m.numberMarker1Regions, m.marker1RegionLeft,
            m.marker1RegionTop,    m.marker1RegionRight,   m.marker1RegionBottom,
            m.lineSegment1StartX,  m.lineSegment1StartY,   m.lineSegment1EndX,
            m.lineSegment1EndY,    m.edgeMagnitudeThresholdSegment1,
            m.marker1GrayscaleRangeMinimum, m.marker1GrayscaleRangeMaximum,
            m.measurementSetting5, m.measurementSetting7,  m.regionParameter1,
            m.regionParameter3,    m.numberLine1Segments,  m.regionEdgeSelector,
            m.saveMarker1LocationDatum, m.markerDatumNumber1};
  return {m.marker2Kind,         m.numberMarker2Regions, m.marker2RegionLeft,
          m.marker2RegionTop,    m.marker2RegionRight,   m.marker2RegionBottom,
          m.lineSegment2StartX,  m.lineSegment2StartY,   m.lineSegment2EndX,
          m.lineSegment2EndY,    m.edgeMagnitudeThresholdSegment2,
          m.marker2GrayscaleRangeMinimum, m.marker2GrayscaleRangeMaximum,
          m.measurementSetting6, m.measurementSetting9,  m.regionParameter2,
          m.regionParameter4,    m.numberLine2Segments,  m.regionRegionDirection,
          m.saveMarker2LocationDatum, m.markerDatumNumber2};
}

int ProgTbxMeas_MarkerOffersKind(int marker, int kind) {
  if (kind < 0 || kind >= kMarkerKindCount) return 0;
  if (marker != 0) return kind != kMarkerKindFixedPosition ? 1 : 0;
  switch (kind) {
    // These kinds measure from marker #1's position, so marker #1 itself cannot be one of them.
    case 8: case 9: case 14: case 15: case 17: case 19: case 21: return 0;
    default: return 1;
  }
}

int ProgTbxMeas_MarkerMinCount(int kind) {
  switch (kind) {
    case 5: case 19: return 4;
    case 6: case 14: case 15: return 3;
    case 8: case 16: return 2;
    case 17: return 3;
    // Kind 20 needs 3 points for its circle and 2 for its line, hence 5.
    case 18: case 20: return 5;
    case 21: return 4;
    default: return 1;
  }
}

int ProgTbxMeas_MarkerMaxROIs(int kind) {
  switch (kind) {
    case 6: case 14: case 15: case 20: case 21: return 100;
    default: return ProgTbxMeas_MarkerMinCount(kind);
  }
}

int ProgTbxMeas_MarkerMaxDatums(int kind) { return ProgTbxMeas_MarkerMaxROIs(kind); }

int ProgTbxMeas_MarkerLinesNeeded(int kind) {
  switch (kind) {
    case 5: case 19: return 2;
    case 8: return 1;
    default: return 0;
  }
}

}  // namespace app
