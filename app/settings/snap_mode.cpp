// Snap mode's values and the snapping itself; the dialog is in dialogs.cpp.
#include "settings/snap_mode.h"

#include <atomic>
#include <algorithm>
#include <cstdint>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "nxr/measurement.h"
#include "settings/dialog_hooks.h"

namespace app {
namespace {

// Holds the snap switch and radius and moves a picked point onto an edge the measurement library
// finds near it. SnapMode_SnapToEdge sets a square region around the point, detects edges in it
// and writes the point back only after every step has succeeded. Switch and radius are separate
// atomics, so a reader on another thread may meet a new switch with the old radius.
std::atomic<int> gSnap{0};
std::atomic<int> gRadius{kSnapRadiusDefault};
std::function<void()> gConfirmed;  // GUI thread

}  // namespace

int SnapMode_IsEnabled() { return gSnap.load(); }
int SnapMode_GetRadius() { return gRadius.load(); }
void SnapMode_SetEnabled(int on) { gSnap.store(on); }
void SnapMode_SetRadius(int radius) { gRadius.store(radius); }

void SnapMode_SetConfirmedListener(std::function<void()> listener) {
  App_NoteRegistration("SnapMode_SetConfirmedListener", static_cast<bool>(listener));
  gConfirmed = std::move(listener);
}
void SnapMode_NotifyConfirmed() {
  if (gConfirmed) gConfirmed();
}

void SnapMode_SnapToEdge(plat::Window* owner, ImageBuffer* image, NXR_POINT_2Df* point) {
  // Only exactly 1 counts as on, although the setter stores any int.
  if (gSnap.load() != 1 || !image || !point) return;
  int status = 0;
  if (NXR_MeasurementIsStructurePresent(image, &status) != 1 || status != 0) {
    if (NXR_MeasurementCreateStructure(image) != 0) return;
  }
  // Truncation as the picked pixel's integer coordinates; the square is
  // one pixel wider than the radius on every side.
  const long long r = gRadius.load();
  // With radius 5 and the point (100.7, 50.2), x is 100 and y is 50, and the region's members
  // become 94, 56, 106 and 44. The sums are made in 64 bits so that a large stored radius cannot
  // overflow before the clamp.
  const long long x = static_cast<long long>(point->x), y = static_cast<long long>(point->y);
  auto clampInt = [](long long v) { return static_cast<int>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v))); };
  const ROI roi{clampInt(x - r - 1), clampInt(y + r + 1), clampInt(x + r + 1), clampInt(y - r - 1)};
  if (NXR_MeasurementSetROI(image, &roi) != 0) {
    App_MessageBox(owner, "Error setting the Measurement Region Of Interest.", "ERROR!", 0);
    return;
  }
  if (NXR_MeasurementEdgeDetect(image, 3, 0) != 0) {
    App_MessageBox(owner, "Error carrying out edge detection", "ERROR!", 0);
    return;
  }
  int found = 0;
  NXR_POINT_2Df edge = NXR_MeasurementFindPoint(image, &status, &found);
  if (status != 0) {
    App_MessageBox(owner, "Error finding the edge point", "ERROR!", 0);
    return;
  }
  // Finding no edge is not an error: the point stays as picked and no message appears.
  if (found) *point = edge;
}

}  // namespace app
