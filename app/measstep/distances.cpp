// Codes 0-2: an edge point in each of two ROIs and the distance between
// them, straight, along x only or along y only.
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/tools.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum Along { kStraight, kAlongX, kAlongY };

// What sets codes 0, 1 and 2 apart: the axis measured along and the name the result is reported
// under. The rest of the measurement is shared.
struct DistanceTool {
  Along along;
  const char* resultName;
};

// The lines that show the result on the main image: the segment between the
// points, or two hash lines across the image through each point.
void DrawResult(MeasFrame& frame, Along along, NXR_POINT_2Df p1, NXR_POINT_2Df p2) {
  // The straight case needs no image size and returns before it is queried.
  if (along == kStraight) {
    ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, p1, p2),
                             "Error drawing line between the two points for the Measurement operation.");
    return;
  }
  int status = 0;
  const float w = static_cast<float>(NXR_GetImageWidth(frame.main, &status));
  const float h = static_cast<float>(NXR_GetImageHeight(frame.main, &status));
  for (const NXR_POINT_2Df& p : {p1, p2}) {
    // A distance along x is shown by vertical lines, one per point, and one along y by horizontal
    // lines. In an image 480 high, a point at x = 100 gives the line from (100, 0) to (100, 479).
    const NXR_POINT_2Df a = along == kAlongX ? NXR_POINT_2Df{p.x, 0} : NXR_POINT_2Df{0, p.y};
    const NXR_POINT_2Df b = along == kAlongX ? NXR_POINT_2Df{p.x, h - 1} : NXR_POINT_2Df{w - 1, p.y};
    ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, a, b), "Error drawing hash lines for Measurement operation.");
  }
}

// Registers both ROIs before either is searched, then finds one edge point in each. Drawing goes
// to the main image and uses the points as found, while the distance is computed on the program
// image.
int MeasureDistance(int index, float k, DistanceTool tool) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  PixelRoi rois[2] = {ProgTbxMeas_Roi(m, 0), ProgTbxMeas_Roi(m, 1)};
  ProgTbxMeas_RegisterRois(frame, rois, 2);
  const NXR_POINT_2Df p1 = ProgTbxMeas_FindEdgePoint(frame, rois[0], 1);
  const NXR_POINT_2Df p2 = ProgTbxMeas_FindEdgePoint(frame, rois[1], 1);
  if (frame.display) {
    DrawResult(frame, tool.along, p1, p2);
    ProgTbxMeas_ShowMainImage();
  }
  // For a single axis the second point takes the first one's other coordinate, so one distance
  // routine serves the three codes. With p1 = (10, 20) and p2 = (40, 60), the straight distance is
  // 50 pixels; along x, b = (40, 20) gives 30; along y, b = (10, 60) gives 40.
  const NXR_POINT_2Df b = tool.along == kAlongX   ? NXR_POINT_2Df{p2.x, p1.y}
                          : tool.along == kAlongY ? NXR_POINT_2Df{p1.x, p2.y}
                                                  : p2;
  int status = 0;
  const float value = NXR_MeasurementPointToPointDistance(frame.program, p1, b, &status);
  ProgTbxMeas_Check(frame, status, "Error computing point-to-point distance.");
  return ProgTbxMeas_ReportResult(frame, tool.resultName, ProgTbxMeas_ApplyK(frame, value), kMeasLength);
}

}  // namespace

int ProgTbxMeas_PointToPointDistance(int index, float k) {
  return MeasureDistance(index, k, {kStraight, "Point-to-point distance"});
}
int ProgTbxMeas_HorizontalDistance(int index, float k) {
  return MeasureDistance(index, k, {kAlongX, "Horizontal distance"});
}
int ProgTbxMeas_VerticalDistance(int index, float k) {
  return MeasureDistance(index, k, {kAlongY, "Vertical distance"});
}

}  // namespace app
