// Codes 38-40, 44, 45: one characteristic point on a horizontal taper in
// ROI #1, saved as a datum for later steps. They judge nothing: no value,
// no status or data-file line, and the dispatch fires the fail outputs.
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/misc_fields.h"
#include "measstep/tools.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "settings/units.h"
#include "runtime/step_record.h"

namespace app {
namespace {

using TaperSearch = NXR_POINT_2Df (*)(ImageBuffer*, float, int*);

int LocateOnTaper(int index, float k, TaperSearch search, bool byWidth) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  const MeasMiscSettings misc = ProgTbxMeas_MiscSettings(m);
  PixelRoi roi = ProgTbxMeas_Roi(m, 0);
  ProgTbxMeas_RegisterRois(frame, &roi, 1);
  frame.lastRoi = roi;
  const ROI r{roi.left, roi.top, roi.right, roi.bottom};
  ProgTbxMeas_Check(frame, NXR_MeasurementSetROI(frame.program, &r),
                    "Error setting the Measurement Region Of Interest.");
  // The gage width goes in the unit the image measures in.
  const float parameter = byWidth ? misc.taperWidth * Units_GetLinearFactor(Units_GetLinearUnit()) : misc.criteria;
  int status = 0;
  const NXR_POINT_2Df point = search(frame.program, parameter, &status);
  const bool found = ProgTbxMeas_Check(frame, status, "Error locating gage line on horizontal taper.") != 0;
  // A search that found nothing leaves no point a later step could trust.
  if (found)
    ProgTbxMeas_SaveMeasuredDatum(misc.midPointDatum, point);
  else
    ProgTbxMeas_ForgetDatum(misc.midPointDatum);
  if (frame.display) {
    ProgTbxMeas_DrawRoi(frame);
    if (found) ProgTbxMeas_ReportStatus(NXR_DrawPlusMarker(frame.main, point), "Error drawing point marker.");
    ProgTbxMeas_ShowMainImage();
  }
  return 0;
}

}  // namespace

int ProgTbxMeas_GageLineOnTaper(int index, float k) {
  return LocateOnTaper(index, k, NXR_MeasurementGageLineMidPointOnHorizontalTaper, true);
}
int ProgTbxMeas_RightDiminishingDiameter(int index, float k) {
  return LocateOnTaper(index, k, NXR_MeasurementRightDiminishingHorizontalDiameter, false);
}
int ProgTbxMeas_LeftDiminishingDiameter(int index, float k) {
  return LocateOnTaper(index, k, NXR_MeasurementLeftDiminishingHorizontalDiameter, false);
}
int ProgTbxMeas_RightIncreasingDiameter(int index, float k) {
  return LocateOnTaper(index, k, NXR_MeasurementRightIncreasingHorizontalDiameter, false);
}
int ProgTbxMeas_LeftIncreasingDiameter(int index, float k) {
  return LocateOnTaper(index, k, NXR_MeasurementLeftIncreasingHorizontalDiameter, false);
}

}  // namespace app
