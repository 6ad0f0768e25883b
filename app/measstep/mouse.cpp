// The sheet's mouse hook. Only the first armed edit mode, in the fixed order
// measurement ROI, LASER ROI, marker segment, marker ROI, calipers segment,
// looks at a message. Its first left click collapses the object onto the
// pixel, the next fixes the far corner or end and ends the mode; between
// the two the object follows the cursor. A click outside the image area
// neither counts nor disarms, and goes on to the main window.
#include <array>

#include "common/session.h"
#include "display/display.h"
#include "measstep/calipers.h"
#include "measstep/laser.h"
#include "measstep/edit_modes.h"
#include "measstep/page_markers.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "platform/messages.h"

namespace app {
namespace {

enum class Mode { kNone, kRoi, kLaserRoi, kSegment, kMarkerRoi, kCalipers };

Mode FirstArmed(const MeasEditModes& m) {
  if (m.roi.armed) return Mode::kRoi;
  if (m.laserRoi.armed) return Mode::kLaserRoi;
  if (m.segment.armed) return Mode::kSegment;
  if (m.markerRoi.armed) return Mode::kMarkerRoi;
  if (m.calipers.armed) return Mode::kCalipers;
  return Mode::kNone;
}

int Clicks(const MeasEditModes& m, Mode mode) {
  switch (mode) {
    case Mode::kRoi: return m.roi.corners;
    case Mode::kLaserRoi: return m.laserRoi.clicks;
    case Mode::kSegment: return m.segment.clicks;
    case Mode::kMarkerRoi: return m.markerRoi.clicks;
    case Mode::kCalipers: return m.calipers.clicks;
    case Mode::kNone: break;
  }
  return 0;
}

// The cursor's main-image pixel, each coordinate truncated; false outside
// the image area.
bool CursorPixel(plat::LParam lParam, int* x, int* y) {
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr || !Display_IsPointInImageArea(lParam)) return false;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  *x = static_cast<int>(fx);
  *y = static_cast<int>(fy);
  return true;
}

// The current measurement ROI {left, top, right, bottom}, in the record:
// the first click sets every side, later ones and the moves between right
// and top. Its sides are put in order only when the mode ends.
int EditMeasurementRoi(unsigned message, int x, int y) {
  std::array<int, 4> roi = ProgTbxMeas_GetCurrentROIRectangle();
  const int clicks = ProgTbxMeas_GetROIDragFlag();
  if (message == plat::kWmLButtonDown && clicks == 0) {
    roi = {x, y, x, y};
  } else {
    roi[2] = x;
    roi[1] = y;
  }
  ProgTbxMeas_SetCurrentROIRectangle(roi);
  if (message == plat::kWmMouseMove) {
    Display_RefreshImage();
    return 1;
  }
  ProgTbxMeas_SetROIDragFlag(clicks + 1);
  ProgTbxMeas_ShowROIRectangle(ProgTbxMeas_Sheet().currentPage);
  if (clicks + 1 >= 2) ProgTbxMeas_EndROIEditing();  // redraws
  else Display_RefreshImage();
  return 1;
}

// The calipers segment: the first click puts both ends on the pixel, the
// next and the moves between set its end. A click shows it on the current
// page; the image is redrawn only as the cursor moves.
int EditCalipersSegment(unsigned message, int x, int y) {
  CalipersSettings& c = ProgTbxMeas_CalipersSettings();
  MeasEditMode& mode = ProgTbxMeas_EditModes().calipers;
  if (message == plat::kWmLButtonDown && mode.clicks == 0) c.startX = x, c.startY = y;
  c.endX = x, c.endY = y;
  if (message == plat::kWmMouseMove) {
    Display_RefreshImage();
    return 1;
  }
  ++mode.clicks;
  ProgTbxMeas_ShowCalipersLine(ProgTbxMeas_Sheet().currentPage);
  if (mode.clicks >= 2) ProgTbxMeas_ResetCalipersEdit();
  return 1;
}

// The current LASER ROI of the LASER profiling page, edited as the
// measurement ROI is; put in order and shown when the mode ends.
int EditLaserRoi(unsigned message, int x, int y) {
  PixelRoi& roi = ProgTbxMeas_GetCurrentLASERROI();
  const int clicks = ProgTbxMeas_GetLASERROIClickCount();
  if (message == plat::kWmLButtonDown && clicks == 0) {
    roi = PixelRoi{x, y, x, y};
  } else {
    roi.right = x;
    roi.top = y;
  }
  if (message == plat::kWmMouseMove) {
    Display_RefreshImage();
    return 1;
  }
  ProgTbxMeas_SetLASERROIClickCount(clicks + 1);
  if (clicks + 1 >= 2) {
    ProgTbxMeas_EndLASERROIEditing();
    ProgTbxMeas_NormalizeLASERROI();
  }
  ProgTbxMeas_ShowLASERROI(ProgTbxMeas_Sheet().currentPage);
  Display_RefreshImage();
  return 1;
}

// The segment of the marker being set up, in the sheet: the first click
// sets both ends, the moves after it and the second click set the end. It
// keeps the direction it was drawn in.
int EditMarkerSegment(unsigned message, int x, int y) {
  const int marker = ProgTbxMeas_GetCurrentMarker();
  std::array<int, 4>& segment = ProgTbxMeas_MarkerSetup(marker).segment;
  const int clicks = ProgTbxMeas_GetSegmentClickCount();
  if (message == plat::kWmLButtonDown && clicks == 0) {
    segment = {x, y, x, y};
  } else {
    segment[2] = x;
    segment[3] = y;
  }
  if (message == plat::kWmLButtonDown) {
    ProgTbxMeas_SetSegmentClickCount(clicks + 1);
    ProgTbxMeas_ShowMarkerSegment(ProgTbxMeas_Sheet().currentPage, marker);
    if (clicks + 1 >= 2) ProgTbxMeas_EndSegmentPlacing();
  }
  // Redrawn after a click too, so the image never lags the page's fields.
  Display_RefreshImage();
  return 1;
}

// The current ROI of the marker being set up, in the record, as the
// measurement ROI is edited.
int EditMarkerRoi(unsigned message, int x, int y) {
  const int marker = ProgTbxMeas_GetCurrentMarker(), k = ProgTbxMeas_GetMarkerROINumber();
  std::array<int, 4> roi = ProgTbxMeas_GetMarkerROI(marker, k);
  const int clicks = ProgTbxMeas_GetMarkerROIClickCount();
  if (message == plat::kWmLButtonDown && clicks == 0) {
    roi = {x, y, x, y};
  } else {
    roi[2] = x;
    roi[1] = y;
  }
  ProgTbxMeas_SetMarkerROI(marker, k, roi);
  if (message == plat::kWmLButtonDown) {
    ProgTbxMeas_SetMarkerROIClickCount(clicks + 1);
    ProgTbxMeas_ShowMarkerROI(ProgTbxMeas_Sheet().currentPage, marker, k);
    if (clicks + 1 >= 2) ProgTbxMeas_EndMarkerROIPlacing();
  }
  Display_RefreshImage();
  return 1;
}

}  // namespace

int ProgTbxMeas_SheetMouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!ProgTbxMeas_IsSheetOpen()) return 0;
  if (message != plat::kWmLButtonDown && message != plat::kWmMouseMove) return 0;
  const MeasEditModes& modes = ProgTbxMeas_EditModes();
  const Mode mode = FirstArmed(modes);
  if (mode == Mode::kNone) return 0;
  // A mode that is not between its clicks lets no move pass to the next one.
  if (message == plat::kWmMouseMove && Clicks(modes, mode) != 1) return 0;
  int x = 0, y = 0;
  if (!CursorPixel(lParam, &x, &y)) return 0;
  switch (mode) {
    case Mode::kRoi: return EditMeasurementRoi(message, x, y);
    case Mode::kCalipers: return EditCalipersSegment(message, x, y);
    case Mode::kLaserRoi: return EditLaserRoi(message, x, y);
    case Mode::kSegment: return EditMarkerSegment(message, x, y);
    case Mode::kMarkerRoi: return EditMarkerRoi(message, x, y);
    case Mode::kNone: break;
  }
  return 0;
}

}  // namespace app
