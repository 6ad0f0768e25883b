// Symbol location: the image's blob analysis finds the dark objects; the one
// with the largest extents is the L finder with the dark modules joined to
// it. Its longest chord joins the outer ends of the two bars, and its pixel
// furthest from that chord is the outer corner of the L.
#include <cmath>
#include <numbers>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/analysis/blob/find_objects.h"
#include "nxr/blob.h"
#include "nxr/core/boundary.h"

namespace nxr::barcode2d {
namespace {

// Direction of v in degrees, (-180, 180].
float AngleDegrees(Vec v) {
  if (std::fabs(v.x) < 1e-10f) return v.y > 0.0f ? 90.0f : -90.0f;
  return static_cast<float>(std::atan2(v.y, v.x) * 180.0 / std::numbers::pi);
}

// The blob analysis set up for dark objects in the tool's region, then run.
int FindDarkObjects(ImageBuffer* image, const BarCode2DStructure& tool) {
  const nxr::RoiRecord& roi = tool.roi;
  const ROI rectangle = nxr::FlipRoiRows(image, ROI{roi.left, roi.top, roi.right, roi.bottom});
  // The rectangle first: the blob analysis turns its ROI flag on when given
  // one, and the tool's own flag must decide whether the region applies.
  if (const int s = NXR_BlobAnalysisSetROI(image, &rectangle)) return s;
  if (const int s = NXR_BlobAnalysisSetROIFlag(image, roi.flag)) return s;
  const BarCode2DCalculationParams& p = tool.params;
  if (const int s = NXR_BlobAnalysisSetThresholds(
          image, {0.0f, static_cast<float>(p.threshold)}))
    return s;
  const BorderRemovalFlags borders{p.removeLeftBorder, p.removeRightBorder, p.removeTopBorder,
                                   p.removeBottomBorder};
  if (const int s = NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &borders)) return s;
  if (const int s = NXR_BlobAnalysisSetCalculationParams(image, 0)) return s;
  if (const int s = NXR_BlobAnalysisSetGrayscaleVar(image, tool.grayscaleVariable)) return s;
  // Location reads neither perimeters nor boundary marks; a later reader of
  // the image's blob analysis finds them as they would have been.
  return nxr::blob::FindObjects(image, nxr::blob::Outlines::kWhenRead);
}

}  // namespace

}  // namespace nxr::barcode2d

using nxr::barcode2d::Vec;

int NXR_2DBarCodeLocateBarcode(ImageBuffer* image) try {
  nxr::barcode2d::BarCode2DStructure* tool = nullptr;
  if (const int status = nxr::barcode2d::FindTool(image, &tool)) return status;
  const nxr::ToolSlot& blobSlot = image->slots[nxr::kBlobAnalysis];
  if (blobSlot.present != 1 || blobSlot.structure == nullptr) return NXR_NO_BLOB_ANALYSIS;
  BarCode2DLocationInfo& location = tool->location;
  location.located = 0;

  if (const int status = nxr::barcode2d::FindDarkObjects(image, *tool)) return status;
  NXR_POINT_2Df a{}, b{};
  float extent = 0.0f;
  int status = 0;
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestExtentsObject(image, &a, &b, &extent,
                                                                           &status);
  if (status != 0) return status;
  const NXR_POINT_2Df c =
      NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(image, object, a, b,
                                                                         &status);
  if (status != 0) return status;

  // The first end is the one reached by turning counter-clockwise from the
  // other by at most half a turn: the top of the left bar when upright.
  const Vec corner = nxr::barcode2d::ToVec(c);
  float turn = nxr::barcode2d::AngleDegrees(nxr::barcode2d::ToVec(a) - corner) -
               nxr::barcode2d::AngleDegrees(nxr::barcode2d::ToVec(b) - corner);
  if (turn < 0.0f) turn += 360.0f;
  const Vec first = nxr::barcode2d::ToVec(turn <= 180.0f ? a : b);
  const Vec second = nxr::barcode2d::ToVec(turn <= 180.0f ? b : a);
  const Vec centre = first + (second - first) * 0.5f;
  const Vec opposite = corner + (centre - corner) * 2.0f;
  location.firstEnd = nxr::barcode2d::ToPoint(first);
  location.secondEnd = nxr::barcode2d::ToPoint(second);
  location.corner = c;
  location.objectExtent = extent;
  location.objectNumber = object;
  location.centre = nxr::barcode2d::ToPoint(centre);
  location.oppositeCorner = nxr::barcode2d::ToPoint(opposite);
  if (!nxr::barcode2d::Inside(*tool, *image, opposite.x, opposite.y))
    return NXR_2DBARCODE_CORNER_OUTSIDE;
  location.diagonal = nxr::barcode2d::Length(opposite - corner);
  location.secondEndDistance = nxr::barcode2d::Length(second - centre);
  location.firstEndDistance = nxr::barcode2d::Length(first - centre);
  location.located = 1;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
