// The eccentricity view's curve: the minimum radius of every image of the
// current tool's last check at the image's angle, one point per distinct
// angle, closed over the full turn, and a one-dimensional kriging function
// through them (linear drift, linear variogram: between two points the
// curve is the straight line joining them). GUI thread only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/fileutil.h"
#include "common/folders.h"
#include "nxr/arrays.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "presetter/calculation_records.h"
#include "presetter/eccentricity_view.h"
#include "presetter/view_window.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// One coordinate, the value and the nugget per row.
constexpr int kDimensions = 1, kColumns = 3;
constexpr int kDriftOrder = 1, kLinearVariogram = 1;
// Fewer points than this leave the curve undrawn.
constexpr int kMinimumPoints = 5;
constexpr double kSameAngle = 1e-10;
// A last point this close to a full turn from the first closes the curve.
constexpr double kClosingGap = 10.0;
constexpr const char* kDebugFile = "QNPS_Ecentricity_Debug.txt";

EccentricityInterpolator& Curve() {
  static EccentricityInterpolator curve;
  return curve;
}

KrigingBuilder& Builder() {
  static KrigingBuilder builder;
  return builder;
}

void Post(const std::string& text) {
  StatusBox_PostMessage(text.c_str());
  StatusBox_Paint();
}

void DestroyPoints(EccentricityInterpolator& c) {
  if (c.points) {
    int status = 0;
    NXR_DestroyFloatArray(c.points, c.rows, &status);
  }
  c.points = nullptr;
  c.rows = 0;
  c.count = 0;
}

// The points of the images with a minimum radius, in image order; an image
// at the angle of the point before it replaces that point.
void CollectPoints(EccentricityInterpolator& c, const ToolCalculationResults& r, const ToolCaptureRecord* capture) {
  const std::size_t images = std::min(r.imageResults.size(), static_cast<std::size_t>(c.rows));
  for (std::size_t i = 0; i < images; ++i) {
    const ImageResults& image = r.imageResults[i];
    if (image.minimumRadiusValid != 1 || !capture || i >= capture->angles.size()) continue;
    const float angle = capture->angles[i];
    int row = c.count;
    if (c.count > 0 && std::fabs(static_cast<double>(angle) - c.points[c.count - 1][0]) < kSameAngle) row = c.count - 1;
    else ++c.count;
    c.points[row][0] = angle;
    c.points[row][1] = image.minimumRadius;
    c.points[row][2] = 0;
  }
  // The image that ends the revolution lies past the full turn.
  while (c.count > 0 && c.points[c.count - 1][0] > 360.0f) --c.count;
  if (c.count > 0) {
    float* first = c.points[0];
    float* last = c.points[c.count - 1];
    if (static_cast<double>(first[0]) + 360.0 - last[0] < kClosingGap) {
      last[0] = 360.0f;
      last[1] = first[1];
    }
  }
}

void WriteDebugFile(const std::string& message, const EccentricityInterpolator& c) {
  std::string text = message + "\n";
  text += plat::FormatC("QNPS_EccentricityView_NumKrigingDataPoints: %d\n", c.count);
  for (int i = 0; i < c.count; ++i)
    text += plat::FormatC("Pt:%d %f, %f\n", i, static_cast<double>(c.points[i][0]), static_cast<double>(c.points[i][1]));
  App_AppendToFile(plat::JoinPath(App_Folders().root, kDebugFile), text);
}

}  // namespace

const EccentricityInterpolator& QNPS_EccentricityInterpolator() { return Curve(); }

void QNPS_SetKrigingBuilderForTest(KrigingBuilder builder) { Builder() = std::move(builder); }

int QNPS_AreToolResultsAvailable() {
  const ToolCalculationResults* r = QNPS_CurrentToolResults();
  return r && r->imageRecordsAllocated == 1 && r->analysed == 1 && r->radiusValid == 1 && r->radius > 1e-10f ? 1 : 0;
}

int QNPS_BuildEccentricityInterpolator() {
  if (QNPS_AreToolResultsAvailable() != 1) return 0;
  EccentricityInterpolator& c = Curve();
  // A build that failed left its points behind; they go now.
  QNPS_FreeEccentricityInterpolator();
  const ToolCalculationResults& r = *QNPS_CurrentToolResults();
  const int rows = static_cast<int>(std::min<std::size_t>(r.imageResults.size(), INT32_MAX));
  int status = 0;
  c.points = rows > 0 ? NXR_CreateFloatArray(rows, kColumns, &status) : nullptr;
  if (!c.points) {
    Post("An error occurred allocating memory for Eccentricity View calculations.");
    return 0;
  }
  c.rows = rows;
  CollectPoints(c, r, QNPS_CurrentToolCapture());
  if (c.count < kMinimumPoints) {
    Post("There are an insufficient number of data points for the Eccentricity View.");
    return 0;
  }
  KrigingFunction handle = nullptr;
  const int code = Builder() ? Builder()(kDimensions, c.count, c.points, kDriftOrder, kLinearVariogram, &handle)
                             : NXR_CreateKrigingFunction(kDimensions, c.count, c.points, kDriftOrder, kLinearVariogram,
                                                         &handle);
  if (code == 0 && handle) {
    c.handle = handle;
    c.ready = 1;
    return 1;
  }
  const std::string message =
      plat::FormatC("%s (errCode:%d)", "An error occurred during calculations for the Eccentricity View.", code);
  Post(message);
  WriteDebugFile(message, c);
  return 0;
}

int QNPS_FreeEccentricityInterpolator() {
  EccentricityInterpolator& c = Curve();
  int freed = 1;
  if (c.ready == 1) {
    if (NXR_DestroyKrigingFunction(kDimensions, c.count, kDriftOrder, &c.handle) != 0) {
      Post("An error occurred de-allocating memory for Eccentricity View calculations.");
      freed = 0;
    }
    c.handle = nullptr;
    c.ready = 0;
  }
  DestroyPoints(c);
  return freed;
}

int QNPS_InterpolateScannedRadius(float degrees, float* radius) {
  const EccentricityInterpolator& c = Curve();
  if (c.ready != 1 || !radius) return 0;
  const float at[1] = {degrees};
  return NXR_InterpolateUsingKrigingFunction(kDimensions, c.count, c.points, kDriftOrder, kLinearVariogram, c.handle,
                                             at, radius) == 0
             ? 1
             : 0;
}

}  // namespace app
