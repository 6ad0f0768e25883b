// Codes 3, 17, 18: the width of a line (a trace) that crosses the step's one
// ROI, in any orientation, or of a vertical or a horizontal line. They
// measure first and draw after.
#include <cmath>

#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/tools.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The moved ROI 1, set and with its edges computed.
PixelRoi PrepareTheRoi(MeasFrame& frame, int edgeOperator) {
  // Index 0 is the step's first ROI. Registration gets it by pointer and comes first, so that the
  // preparation works on the ROI as registration leaves it.
  PixelRoi roi = ProgTbxMeas_Roi(frame.step->settings.meas, 0);
  ProgTbxMeas_RegisterRois(frame, &roi, 1);
  ProgTbxMeas_PrepareRoi(frame, roi, edgeOperator);
  return roi;
}

// The drawing call is the argument, so it has already run when this reports its status and shows
// the image.
void ShowWidth(int drawStatus) {
  ProgTbxMeas_ReportStatus(drawStatus, "Error drawing the Measured trace.");
  ProgTbxMeas_ShowMainImage();
}

// The width of a straight line in any orientation, no narrower than 5 pixels.
float TraceWidth(MeasFrame& frame) {
  // The plain Sobel operator is used because the direction of the trace is not known here; the
  // axis tools below pick a directional one.
  PrepareTheRoi(frame, NXR_EDGE_SOBEL);
  int status = 0;
  // The 5 pixel minimum is measured between two points of the image itself, which puts it in the
  // unit the library gives distances in. If a pixel were 0.01 units wide, the limit would be 0.05.
  const float minimum = std::fabs(NXR_MeasurementPointToPointDistance(frame.program, {0, 0}, {5, 0}, &status));
  ProgTbxMeas_Check(frame, status, "Error defining the minimum line width value for the Measurement operation.");
  // The trace call further down takes neither the ROI nor the limit as an argument, so all
  // preparation on frame.program has to be done before it.
  ProgTbxMeas_Check(frame, NXR_MeasurementSetTraceWidthCalculationParameters(frame.program, minimum),
                    "Error setting the line width calculation parameters for the Measurement operation.");
  ProgTbxMeas_Check(frame, NXR_MeasurementSetMinimumTraceWidthFlag(frame.program, 1),
                    "Error setting the minimum line width flag for the Measurement operation.");
  NormalFormLine edges[2] = {};
  status = 0;
  // The two edge lines found are kept, because the drawing below needs them.
  const float width = NXR_MeasurementTraceWidth(frame.program, edges, nullptr, &status);
  ProgTbxMeas_Check(frame, status, "Error carrying out the line width calculations for the Measurement operation.");
  if (frame.display) {
    ProgTbxMeas_DrawRoi(frame);
    ShowWidth(NXR_MeasurementDrawTraceIndirect(frame.program, frame.main, edges, 0));
  }
  return width;
}

// Each line is measured on the derivative across it: a vertical line's edges
// lie along x, a horizontal line's along y.
struct AxisWidth {
  // What differs between the two directions: the operator that prepares the ROI, the function that
  // returns the width and writes the two edge positions, and the function that draws from those
  // positions.
  int edgeOperator;
  float (*measure)(ImageBuffer*, float*, float*, int*);
  int (*draw)(ImageBuffer*, ImageBuffer*, float, float, int);
  const char* parametersError;
  const char* widthError;
};

// The crossed names are intended: a vertical line is bounded along x, so it goes with the
// horizontal Sobel operator. Swapping the operators would bring out the ends of the line instead
// of its sides.
constexpr AxisWidth kVertical{
    NXR_EDGE_HORIZONTAL_SOBEL, NXR_MeasurementWidthOfVerticalLine, NXR_MeasurementDrawWidthOfVerticalLineIndirect,
    "Error setting the vertical line width calculation parameters.", "Error measuring the width of the vertical line."};
constexpr AxisWidth kHorizontal{NXR_EDGE_VERTICAL_SOBEL, NXR_MeasurementWidthOfHorizontalLine,
                                NXR_MeasurementDrawWidthOfHorizontalLineIndirect,
                                "Error setting the horizontal line width calculation parameters.",
                                "Error measuring the width of the horizontal line."};

// Runs either direction from its table entry: prepare the ROI, set the parameters, measure, then
// draw if the frame has a display. A fix to this sequence reaches both tools.
float LineWidthAlongAxis(MeasFrame& frame, const AxisWidth& axis) {
  PrepareTheRoi(frame, axis.edgeOperator);
  // One pair of parameters serves both directions, so changing it alters vertical and horizontal
  // widths alike.
  ProgTbxMeas_Check(frame,
                    NXR_MeasurementSetHorizontalAndVerticalLineWidthCalculationParameters(frame.program, {0.4f, 0.2f}),
                    axis.parametersError);
  float first = 0, second = 0;
  int status = 0;
  const float width = axis.measure(frame.program, &first, &second, &status);
  ProgTbxMeas_Check(frame, status, axis.widthError);
  if (frame.display) {
    ProgTbxMeas_DrawRoi(frame);
    // Measured on the program image but drawn on the main one, from the positions the measurement
    // wrote.
    ShowWidth(axis.draw(frame.program, frame.main, first, second, 0));
  }
  return width;
}

}  // namespace

// The factor k is applied after the measurement and its drawing, so it affects the reported figure
// and not the edges drawn. The two functions below follow the same order.
int ProgTbxMeas_LineWidth(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const float width = TraceWidth(frame);
  return ProgTbxMeas_ReportResult(frame, "Line width (arbitrary orientation)", ProgTbxMeas_ApplyK(frame, width),
                                  kMeasLength);
}

int ProgTbxMeas_WidthOfVerticalLine(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const float width = LineWidthAlongAxis(frame, kVertical);
  return ProgTbxMeas_ReportResult(frame, "Width of a vertical line", ProgTbxMeas_ApplyK(frame, width), kMeasLength);
}

int ProgTbxMeas_WidthOfHorizontalLine(int index, float k) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const float width = LineWidthAlongAxis(frame, kHorizontal);
  return ProgTbxMeas_ReportResult(frame, "Width of a horizontal line", ProgTbxMeas_ApplyK(frame, width), kMeasLength);
}

}  // namespace app
