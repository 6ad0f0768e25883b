// Optical calibration and the current scale.
#include "calibration/calibration.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "calibration/dialogs.h"
#include "calibration/register.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "settings/general_preferences.h"
#include "settings/snap_mode.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Polarity, sampling and search mode of the edge tool's searches: the first
// light-to-dark edge from the segment's start, sampled bilinearly.
constexpr int kLightToDark = 1, kBilinear = 1, kFirstEdge = 1;

// The pair travels as one 64-bit word, so readers on other threads never
// see x of one calibration with y of another.
std::uint64_t Pack(CalibrationCoefficients c) { return std::bit_cast<std::uint64_t>(c); }
// Reverses Pack bit for bit. bit_cast compiles only when both types have the same size, so the
// pair must stay exactly 8 bytes.
CalibrationCoefficients Unpack(std::uint64_t word) { return std::bit_cast<CalibrationCoefficients>(word); }

// Apart from the atomic coefficients, these fields have no locking of their own, so they must be
// touched from the GUI thread only.
struct OpticalCalibrationState {
  // Starts at 1 by 1, so until a calibration succeeds the current scale equals the stretching
  // coefficients alone.
  std::atomic<std::uint64_t> coefficients{Pack({1.0f, 1.0f})};
  float referenceLength = 1.0f;
  int tool = kCalibrationPointToPoint;
  float minimumEdgeMagnitude = 100.0f;
  int inProgress = 0;
  // Number of points already fixed by clicks, and also the index of the slot in points that
  // follows the mouse.
  int count = 0;
  // Point to point uses slots 0 and 1 as A and B. The edge tool uses 0 and 1 as start and end of
  // the first search segment, 2 and 3 for the second.
  NXR_POINT_2Df points[4] = {};
  std::vector<void (*)(plat::Window*)> completionListeners;
};

// A function-local static is built on first use, so setters and registrations may run before
// anything else here has.
OpticalCalibrationState& State() {
  static OpticalCalibrationState state;
  return state;
}

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the scale pair must be one 8-byte store");

int PointsNeeded() { return State().tool == kCalibrationLightToDarkEdge ? 4 : 2; }

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// Overwrites the last status line instead of adding one, so the outcome takes the place of "Start
// calibration" if nothing was posted since.
void EndWithStatus(const char* line) {
  StatusBox_ReplaceLastLine(line);
  StatusBox_Paint();
}

// The edge point along a search segment; the segment's start when no edge
// reaches the magnitude (the overlay shows the marker there).
NXR_POINT_2Df FindEdge(ImageBuffer* image, NXR_POINT_2Df from, NXR_POINT_2Df to, int* status) {
  float position = 0;
  NXR_POINT_2Df edge = NXR_MeasurementGetEdgePointAlongLineSegment(
      image, from, to, kLightToDark, State().minimumEdgeMagnitude, kBilinear, &position, kFirstEdge, 0.0f, status);
  // The fallback point is only good for drawing. The status stays nonzero, and Calibration_Compute
  // relies on that to reject the search.
  return *status == 0 ? edge : from;
}

// The point under the mouse in image pixels; the point-to-point tool snaps
// it to an edge when snap mode is on.
void TakeMousePoint(plat::Window* window, plat::LParam lParam, NXR_POINT_2Df* point) {
  ImageBuffer* current = App_CurrentImage();
  Display_MouseToImagePoint(current, lParam, &point->x, &point->y);
  if (State().tool == kCalibrationPointToPoint) SnapMode_SnapToEdge(window, current, point);
}

}  // namespace

void Calibration_RegisterScaleSource() {
  Units_SetCurrentScaleSource(&Calibration_GetCurrentScaleXY);
  OverlayRow row;
  row.holds = [] { return Calibration_IsInProgress(); };
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) { Calibration_DrawOverlay(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kCalibration, row);
}

CalibrationCoefficients Calibration_GetCurrentScaleXY() {
  float sx = 1.0f, sy = 1.0f;
  Units_GetStretchingCoefficients(&sx, &sy);
  // In pixels the stored pair is left out, not erased: with a stored X of 0.002 and a stretch of
  // 1.5, the result is 1.5 here and 0.003 in any other unit.
  if (Units_GetLinearUnit() == kUnitPixel) return {1.0f * sx, 1.0f * sy};
  const CalibrationCoefficients c = Unpack(State().coefficients.load());
  return {c.X * sx, c.Y * sy};
}

CalibrationCoefficients Calibration_GetCoefficients() { return Unpack(State().coefficients.load()); }

void Calibration_SetCoefficients(CalibrationCoefficients coefficients) { State().coefficients.store(Pack(coefficients)); }

int Calibration_GetTool() { return State().tool; }
float Calibration_GetMinimumEdgeMagnitude() { return State().minimumEdgeMagnitude; }
float Calibration_GetReferenceLength() { return State().referenceLength; }

void Calibration_SetTool(int tool, float minimumEdgeMagnitude) {
  // Any value other than the edge tool becomes point to point, so PointsNeeded and the drawing
  // code have two cases to handle.
  State().tool = tool == kCalibrationLightToDarkEdge ? kCalibrationLightToDarkEdge : kCalibrationPointToPoint;
  State().minimumEdgeMagnitude = minimumEdgeMagnitude;
}

void Calibration_SetReferenceLength(float length) { State().referenceLength = length; }

void Calibration_AddCompletionListener(void (*listener)(plat::Window* owner)) {
  App_NoteRegistration("Calibration_AddCompletionListener", listener != nullptr);
  auto& held = State().completionListeners;
  // Null is ignored and duplicates are found by comparing function pointers. Appending keeps the
  // order of registration, which is the order of the calls.
  if (listener && std::find(held.begin(), held.end(), listener) == held.end()) held.push_back(listener);
}

int Calibration_IsInProgress() { return State().inProgress; }
int Calibration_GetPointCount() { return State().count; }

void Calibration_Start() {
  plat::Window* owner = App_MainWindow();
  if (!CalibrationDialogs_SelectTool(owner)) return;
  if (Units_GetLinearUnit() == kUnitPixel) {
    Error(owner, "You cannot calibrate the system when the linear measurement units are in Pixels.");
    return;
  }
  StatusBox_PostMessage("Start calibration");
  StatusBox_Paint();
  OpticalCalibrationState& s = State();
  s.inProgress = 1;
  s.count = 0;
  ImageBuffer* current = App_CurrentImage();
  int status = 0;
  // A structure already present on the image is kept; one is created only when the check returns
  // 0.
  if (NXR_MeasurementIsStructurePresent(current, &status) == 0 && NXR_MeasurementCreateStructure(current) != 0) {
    // The mode stays armed: the user leaves it with a key or a click outside.
    Error(owner, "Error creating measurement structure.");
    return;
  }
  Units_ApplyScaleAndUnitsToImage(current);
}

// Returns 1 when the message was consumed and 0 when it is left to the other hooks. Outside the
// mode everything is passed on.
int Calibration_MouseHandler(plat::Window* window, unsigned message, plat::WParam, plat::LParam lParam) {
  OpticalCalibrationState& s = State();
  if (!s.inProgress) return 0;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown: Calibration_Abort(); return 1;
    case plat::kWmMouseMove:
      // Moving rewrites the pending slot without advancing the count, so the overlay drawn by the
      // refresh tracks the mouse.
      TakeMousePoint(window, lParam, &s.points[s.count]);
      Display_RefreshImage();
      return 1;
    case plat::kWmLButtonDown: {
      if (!Display_IsPointInImageArea(lParam)) {
        Calibration_Abort();
        return 0;  // the click goes on to the other hooks
      }
      TakeMousePoint(window, lParam, &s.points[s.count]);
      ++s.count;
      if (s.count < PointsNeeded()) {
        // Seeds the next slot with the point just clicked, so the overlay has a sensible end
        // before the mouse moves. With point to point, the first click fixes slot 0, sets the
        // count to 1 and copies slot 0 into slot 1; the second click fixes slot 1 and starts the
        // computation.
        s.points[s.count] = s.points[s.count - 1];
      } else {
        Calibration_Compute(window, App_CurrentImage());
        // The mode is cleared before the listeners run, so they already see
        // Calibration_IsInProgress return 0. They run after failures too, since
        // Calibration_Compute returns no result.
        s.inProgress = 0;
        s.count = 0;
        // Iterating over a copy keeps the loop valid if a listener registers another one, which
        // could reallocate the vector.
        const auto listeners = s.completionListeners;
        for (auto listener : listeners) listener(window);
      }
      Display_RefreshImage();
      return 1;
    }
    default: return 0;
  }
}

void Calibration_Abort() {
  State().inProgress = 0;
  State().count = 0;
  Display_RefreshImage();
  EndWithStatus("Calibration aborted.");
}

// Edges are searched in the current image, while the calibration is applied to the image passed
// in; the mouse handler passes the current image, so there the two are the same.
void Calibration_Compute(plat::Window* owner, ImageBuffer* image) {
  OpticalCalibrationState& s = State();
  ImageBuffer* current = App_CurrentImage();
  NXR_POINT_2Df a = s.points[0], b = s.points[1];
  if (s.tool == kCalibrationLightToDarkEdge) {
    int status = 0;
    a = FindEdge(current, s.points[0], s.points[1], &status);
    if (status != 0) {
      Error(owner, "Error finding first edge point.");
      EndWithStatus("Calibration aborted.");
      return;
    }
    b = FindEdge(current, s.points[2], s.points[3], &status);
    if (status != 0) {
      Error(owner, "Error finding second edge point.");
      EndWithStatus("Calibration aborted.");
      return;
    }
  }
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  // The limit is in pixels: offsets of 0.05 and 0.05 give about 0.07 and are refused. Nearly
  // coinciding points would give no reliable direction or scale.
  if (std::sqrt(dx * dx + dy * dy) < 0.1) {
    Error(owner, "The distance between the 2 selected points is too small.");
    EndWithStatus("Calibration aborted.");
    return;
  }
  if (!CalibrationDialogs_AskReferenceLength(owner)) {
    EndWithStatus("Calibration aborted.");
    return;
  }
  // The reference object lies along the line A-B.
  const double theta = std::atan2(dy, dx);
  // Read only after the dialog has been accepted, so that a length entered there is the one used.
  const double length = s.referenceLength;
  // Splits the length into signed x and y parts along A-B. For A (10, 10), B (40, 50) and length
  // 1, the offsets 30 and 40 give 0.6 and 0.8; a B to the left of A makes the x part negative.
  const NXR_KNOWN_DISTANCE real{static_cast<float>(length * std::cos(theta)),
                                static_cast<float>(length * std::sin(theta))};
  if (NXR_Calibrate(image, a, b, real) != 0) {
    Error(owner, "An error occured during the calibration operation.");
    return;
  }
  int status = 0;
  const CalibrationCoefficients found = NXR_GetCalibrationCoefficients(image, &status);
  if (status != 0) {
    Error(owner, "An error occured when attempting to get the calibration coefficients.");
    return;
  }
  // Stored only after both library calls succeeded, so every earlier return leaves the previous
  // scale in force. It must precede the next call, because Calibration_GetCurrentScaleXY reads
  // this stored pair and multiplies in the stretching.
  s.coefficients.store(Pack(found));
  if (NXR_SetCalibrationCoefficients(current, Calibration_GetCurrentScaleXY()) != 0)
    Error(owner, "An error occured when setting the calibration coefficients.");
  EndWithStatus("Calibration complete.");
}

void Calibration_DrawOverlay(ImageBuffer* image) {
  const OpticalCalibrationState& s = State();
  const NXR_POINT_2Df* p = s.points;
  if (s.tool == kCalibrationPointToPoint) {
    NXR_DrawPlusMarker(image, p[0]);
    if (s.count >= 1) {
      NXR_DrawPlusMarker(image, p[1]);
      const DrawingDefaults defaults = GeneralPreferences_Get();
      // Set after the markers, so they keep the primary pen and only the connecting line takes the
      // secondary one.
      NXR_DrawingSetLineParameters(image, &defaults.secondary);
      NXR_DrawLine(image, p[0], p[1]);
    }
    return;
  }
  ImageBuffer* current = App_CurrentImage();
  int status = 0;
  if (s.count == 0) {
    NXR_DrawPlusMarker(image, p[0]);
    return;
  }
  NXR_DrawLineArrowF(image, p[1], p[0]);
  // The search is repeated at each redraw, in the current image rather than the buffer being drawn
  // into, so the marker shows where the edge falls while the segment's end is still moving.
  const NXR_POINT_2Df first = FindEdge(current, p[0], p[1], &status);
  NXR_DrawPlusMarker(image, first);
  // The first segment is fixed and slot 2 follows the mouse, so the line runs from the first edge
  // to the future start of the second segment. From count 3 on, it joins the two edges found, the
  // distance that will be calibrated.
  if (s.count == 2) {
    NXR_DrawPlusMarker(image, p[2]);
    NXR_DrawLine(image, first, p[2]);
  } else if (s.count >= 3) {
    NXR_DrawLineArrowF(image, p[3], p[2]);
    const NXR_POINT_2Df second = FindEdge(current, p[2], p[3], &status);
    NXR_DrawPlusMarker(image, second);
    NXR_DrawLine(image, first, second);
  }
}

}  // namespace app
