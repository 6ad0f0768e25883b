#include "measstep/marker_fields.h"

#include <algorithm>

#include "measstep/sheet.h"
#include "toolbox/step_record.h"

namespace app {
namespace {

template <typename Array>
int Entry(const Array& a, int i) {
  return i >= 0 && i < static_cast<int>(a.size()) ? a[static_cast<size_t>(i)] : 0;
}

}  // namespace

MeasMarkerFields ProgTbxMeas_MarkerFields(const StepMeasSettings& s, int marker) {
  const bool first = marker == 0;
  MeasMarkerFields f;
  f.marker = first ? 0 : 1;
  f.kind = first ? s.marker1Kind : s.marker2Kind;
  f.definedUsing = std::clamp(first ? s.datum : s.datumSetting, 0, 2);
  f.roiCount = std::clamp(first ? s.numberMarker1Regions : s.numberMarker2Regions, 0, kMeasMaxRois);
  f.datumCount = std::clamp(first ? s.datumList1Count : s.datumList2Count, 0, static_cast<int>(s.datumList1.size()));
  const auto point = [](int x, int y) { return NXR_POINT_2Df{static_cast<float>(x), static_cast<float>(y)}; };
  f.segmentStart = first ? point(s.lineSegment1StartX, s.lineSegment1StartY)
                         : point(s.lineSegment2StartX, s.lineSegment2StartY);
  f.segmentEnd = first ? point(s.lineSegment1EndX, s.lineSegment1EndY) : point(s.lineSegment2EndX, s.lineSegment2EndY);
  f.magnitude = first ? s.edgeMagnitudeThresholdSegment1 : s.edgeMagnitudeThresholdSegment2;
  f.range = first ? GrayscaleRange{s.marker1GrayscaleRangeMinimum, s.marker1GrayscaleRangeMaximum}
                  : GrayscaleRange{s.marker2GrayscaleRangeMinimum, s.marker2GrayscaleRangeMaximum};
  f.stageOrigin = first ? s.datum1Setting : s.datum2Setting;
  return f;
}

PixelRoi ProgTbxMeas_MarkerRoi(const StepMeasSettings& s, int marker, int i) {
  if (i < 0 || i >= kMeasMaxRois) return PixelRoi{};
  const auto k = static_cast<size_t>(i);
  return marker == 0 ? PixelRoi{s.marker1RegionLeft[k], s.marker1RegionTop[k], s.marker1RegionRight[k],
                                s.marker1RegionBottom[k]}
                     : PixelRoi{s.marker2RegionLeft[k], s.marker2RegionTop[k], s.marker2RegionRight[k],
                                s.marker2RegionBottom[k]};
}

int ProgTbxMeas_MarkerDatumNumber(const StepMeasSettings& s, int marker, int i) {
  return Entry(marker == 0 ? s.datumList1 : s.datumList2, i);
}

int ProgTbxMeas_MarkerLineNumber(const StepMeasSettings& s, int marker, int i) {
  return Entry(marker == 0 ? s.list1Values : s.list2Values, i);
}

MeasMarkerResultFields ProgTbxMeas_MarkerResultFields(const StepMeasSettings& s) {
  MeasMarkerResultFields f;
  f.returnedValue = s.returnedValueSelector == 0 || s.returnedValueSelector == 1 ? s.returnedValueSelector : 2;
  f.absolute = s.returnAbsoluteValue;
  f.save[0] = s.saveMarker1LocationDatum == 1, f.save[1] = s.saveMarker2LocationDatum == 1;
  f.saveNumber[0] = s.markerDatumNumber1, f.saveNumber[1] = s.markerDatumNumber2;
  return f;
}

}  // namespace app
