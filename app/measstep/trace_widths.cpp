// Codes 35 and 36: the width of a straight band brighter or darker than its
// surroundings, running horizontally (measured along y) or vertically
// (along x), with the outer or inner edges the step chooses. No edge
// detection runs first: the library reads the band from the pixels.
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/tools.h"
#include "measstep/trace_width.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

struct TraceAxis {
  int (*measure)(ImageBuffer*, int traceEdge, float* first, float* second, float* width);
  bool horizontal;  // edges are y positions, drawn across the ROI
};
constexpr TraceAxis kHorizontalTrace{NXR_MeasurementHorizontalTraceWidth, true};
constexpr TraceAxis kVerticalTrace{NXR_MeasurementVerticalTraceWidth, false};

// The band's two edges as lines across the moved ROI, over the program image.
void DrawTraceEdges(MeasFrame& frame, const PixelRoi& roi, const TraceAxis& axis, const float edges[2]) {
  ProgTbxMeas_DrawRoi(frame);
  for (int i = 0; i < 2; ++i) {
    const NXR_POINT_2Df from = axis.horizontal ? NXR_POINT_2Df{static_cast<float>(roi.left), edges[i]}
                                               : NXR_POINT_2Df{edges[i], static_cast<float>(roi.bottom)};
    const NXR_POINT_2Df to = axis.horizontal ? NXR_POINT_2Df{static_cast<float>(roi.right), edges[i]}
                                             : NXR_POINT_2Df{edges[i], static_cast<float>(roi.top)};
    ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, from, to), "Error drawing the Measured trace.");
  }
  ProgTbxMeas_ShowMainImage();
}

// The width in the image's units; the value for undefined measurements when
// the library found no band, so that nothing it left is judged.
float MeasureTrace(MeasFrame& frame, const TraceAxis& axis) {
  PixelRoi roi = ProgTbxMeas_Roi(frame.step->settings.meas, 0);
  ProgTbxMeas_RegisterRois(frame, &roi, 1);
  frame.lastRoi = roi;
  const ROI r{roi.left, roi.top, roi.right, roi.bottom};
  ProgTbxMeas_Check(frame, NXR_MeasurementSetROI(frame.program, &r),
                    "Error setting the Measurement Region Of Interest.");
  float edges[2] = {0, 0}, width = 0;
  const int traceEdge = ProgTbxMeas_TraceEdge(frame.step->settings.meas);
  const bool measured = ProgTbxMeas_Check(frame, axis.measure(frame.program, traceEdge, &edges[0], &edges[1], &width),
                                          "Error carrying out the trace width measurement.");
  if (frame.display) {
    if (measured) {
      DrawTraceEdges(frame, roi, axis, edges);
    } else {
      ProgTbxMeas_DrawRoi(frame);
      ProgTbxMeas_ShowMainImage();
    }
  }
  return measured ? ProgTbxMeas_ApplyK(frame, width) : ProgTbxMeas_UndefinedValue();
}

}  // namespace

int ProgTbxMeas_HorizontalTraceWidth(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  return ProgTbxMeas_ReportResult(frame, "Trace width", MeasureTrace(frame, kHorizontalTrace), kMeasLength);
}

int ProgTbxMeas_VerticalTraceWidth(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  return ProgTbxMeas_ReportResult(frame, "Trace width", MeasureTrace(frame, kVerticalTrace), kMeasLength);
}

}  // namespace app
