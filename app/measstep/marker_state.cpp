// The Marker-to-marker page's state: loaded from the step with the sheet
// and written back with it, the two mouse modes that place a marker's
// segment and ROIs, the marker overlay and the page's scrolling.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "common/session.h"
#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/ids_markers.h"
#include "measstep/marker_fields.h"
#include "measstep/page_markers.h"
#include "measstep/register.h"
#include "measstep/sheet.h"
#include "measure/markers.h"
#include "measure/settings_record.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/general_preferences.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// std::string::copy adds no terminator, so stopping at 79 leaves the last of the 80 characters for
// it.
constexpr std::size_t kFixedTextMost = 79;  // the record's 80-character fields

// Turns a 1-based number into an array index, pulling anything outside the range to the nearest
// end: with most at 4, numbers 0 and 1 both give index 0, and 9 gives index 3.
size_t Slot(int k, int most) { return static_cast<size_t>(std::clamp(k, 1, most) - 1); }

// ---- loading and writing back -----------------------------------------------------

void LoadMarker(MarkerRecordFields f, MarkerSetup& m) {
  // A file may hold anything: counts, choices and numbers are brought into
  // what the page and the run can walk.
  m.roiCount = std::clamp<int>(f.roiCount, 0, kMeasMaxRois);
  m.definedUsing = std::clamp<int>(f.definedUsing, kMeasByRois, kMeasByLines);
  m.datumCount = std::clamp<int>(f.datumCount, 0, kMeasMaxDatums);
  m.lineCount = std::clamp<int>(f.lineCount, 0, kMeasMaxRois);
  // Held as start x, start y, end x, end y, so even indices are x and odd ones y. The values are
  // taken as recorded; they are only fitted to an image when a placing ends.
  m.segment = {f.startX, f.startY, f.endX, f.endY};
  m.edgeMagnitude = f.edgeMagnitude;
  m.grayMinimum = f.grayMinimum, m.grayMaximum = f.grayMaximum;
  m.save = f.save == 1 ? 1 : 0;
  m.saveDatum = std::clamp<int>(f.saveDatum, 1, kMarkerDatumMaximum);
  for (size_t i = 0; i < m.datums.size(); ++i) {
    m.datums[i] = std::clamp<int>(f.datums[i], 1, kMarkerDatumMaximum);
    m.origins[i] = f.origins[i] == 1 ? 1 : 0;
    // An entry never set stands for its own line.
    m.lines[i] = f.lines[i] == 0 ? static_cast<int>(i) + 1 : std::clamp<int>(f.lines[i], 1, kMarkerLineMaximum);
  }
}

// The fields are references into the step's record, so assigning through this by-value parameter
// changes the record itself. ROI sides are absent because the page state holds no copy of them:
// they are edited directly in the sheet's record.
void WriteMarker(const MarkerSetup& m, MarkerRecordFields f) {
  f.roiCount = m.roiCount;
  f.definedUsing = m.definedUsing;
  f.datumCount = m.datumCount;
  f.lineCount = m.lineCount;
  f.startX = m.segment[0], f.startY = m.segment[1], f.endX = m.segment[2], f.endY = m.segment[3];
  f.edgeMagnitude = m.edgeMagnitude;
  f.grayMinimum = m.grayMinimum, f.grayMaximum = m.grayMaximum;
  f.save = m.save;
  f.saveDatum = m.saveDatum;
  std::copy(m.datums.begin(), m.datums.end(), f.datums.begin());
  std::copy(m.origins.begin(), m.origins.end(), f.origins.begin());
  std::copy(m.lines.begin(), m.lines.end(), f.lines.begin());
}

// Fills the single page state from a record. Markers are loaded before the current ROI and datum
// go back to 1, so numbers chosen while another step was shown don't carry over.
void LoadPage(const ProgTbxStepRecord& record) {
  // Read only, through the same accessors the run uses.
  StepMeasSettings& m = const_cast<StepMeasSettings&>(record.settings.meas);
  MarkerPageState& p = ProgTbxMeas_MarkerPage();
  for (int marker = 0; marker < 2; ++marker) LoadMarker(ProgTbxMeas_MarkerFields(m, marker), p.markers[static_cast<size_t>(marker)]);
  ProgTbxMeas_ResetMarkerPageIndices();
  p.absoluteValue = m.returnAbsoluteValue == 1 ? 1 : 0;
  // Only 0 keeps its meaning; any other recorded value becomes 1, and that is what is written
  // back.
  p.fixedInPixels = m.fixedPositionUnitsSelector == 0 ? 0 : 1;
  p.fixedX = m.fixedMarkerPositionX.substr(0, kFixedTextMost);
  p.fixedY = m.fixedMarkerPositionY.substr(0, kFixedTextMost);
  p.sensitivity = m.markerSensitivityCoefficient;
  p.angleType = m.angleTypeSelector == 1 ? 1 : 0;
}

// Copies the page state back without checking it again, apart from cutting the two position texts
// to length, so whatever edits the page state has to keep its values within the ranges set on
// loading.
void WritePage(ProgTbxStepRecord& record) {
  StepMeasSettings& m = record.settings.meas;
  const MarkerPageState& p = ProgTbxMeas_MarkerPage();
  for (int marker = 0; marker < 2; ++marker) WriteMarker(p.markers[static_cast<size_t>(marker)], ProgTbxMeas_MarkerFields(m, marker));
  m.returnAbsoluteValue = p.absoluteValue;
  m.fixedPositionUnitsSelector = p.fixedInPixels;
  m.fixedMarkerPositionX = p.fixedX.substr(0, kFixedTextMost);
  m.fixedMarkerPositionY = p.fixedY.substr(0, kFixedTextMost);
  m.markerSensitivityCoefficient = p.sensitivity;
  m.angleTypeSelector = p.angleType;
}

}  // namespace

// Hands the sheet the pair of functions that load and write this page's fields.
void ProgTbxMeas_RegisterMarkersPageFields() {
  ProgTbxMeas_RegisterPageFields(kMeasPageMarkers, {&LoadPage, &WritePage, nullptr});
}

namespace {

// ---- the main image ----------------------------------------------------------------

int ImageExtent(bool across) {
  // Either size comes back as 0 when the library reports an error, so a caller can still build a
  // valid range from it.
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  const int extent = across ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  return status == 0 ? extent : 0;
}

// The returned references point into the sheet's own record, so a write through them is an edit of
// that record, even where the holder is const.
MarkerRecordFields CurrentFields(int marker) {
  return ProgTbxMeas_MarkerFields(ProgTbxMeas_SheetRecord().settings.meas, marker);
}

}  // namespace

// One state serves the whole program. It is created on the first call and outlives each opening of
// the page, which is why loading has to reset its indices.
MarkerPageState& ProgTbxMeas_MarkerPage() {
  static MarkerPageState state;
  return state;
}

// Marker 0 is marker #1; every other value selects marker #2, so the index can't leave the
// two-element array.
MarkerSetup& ProgTbxMeas_MarkerSetup(int marker) { return ProgTbxMeas_MarkerPage().markers[marker == 0 ? 0 : 1]; }

void ProgTbxMeas_ResetMarkerPageIndices() {
  for (MarkerSetup& m : ProgTbxMeas_MarkerPage().markers) m.currentRoi = m.currentDatum = 1;
}

int ProgTbxMeas_GetCurrentMarker() { return ProgTbxMeas_MarkerPage().current == 0 ? 0 : 1; }
int ProgTbxMeas_GetMarkerROINumber() { return ProgTbxMeas_MarkerSetup(ProgTbxMeas_GetCurrentMarker()).currentRoi; }
// The kind comes from the sheet's state rather than the page's, so the overlay follows the kind
// held there.
int ProgTbxMeas_GetMarkerKind(int marker) {
  const MeasurementSheetState& s = ProgTbxMeas_Sheet();
  return marker == 0 ? s.marker1Kind : s.marker2Kind;
}

// Sides come in the order left, top, right, bottom. The ROI number is 1-based and is pulled into
// range.
std::array<int, 4> ProgTbxMeas_GetMarkerROI(int marker, int roi) {
  const MarkerRecordFields f = CurrentFields(marker);
  const size_t i = Slot(roi, kMeasMaxRois);
  return {f.left[i], f.top[i], f.right[i], f.bottom[i]};
}

// Stores the sides exactly as given, even reversed, so a rectangle can be dragged in any
// direction; the order is put right when the placing ends.
void ProgTbxMeas_SetMarkerROI(int marker, int roi, const std::array<int, 4>& sides) {
  const MarkerRecordFields f = CurrentFields(marker);
  const size_t i = Slot(roi, kMeasMaxRois);
  f.left[i] = sides[0], f.top[i] = sides[1], f.right[i] = sides[2], f.bottom[i] = sides[3];
}

// ---- the two mouse modes -------------------------------------------------------------

void ProgTbxMeas_StartSegmentPlacing() { ProgTbxMeas_EditModes().segment = {1, 0}; }
int ProgTbxMeas_IsSegmentPlacing() { return ProgTbxMeas_EditModes().segment.armed; }
int ProgTbxMeas_GetSegmentClickCount() { return ProgTbxMeas_EditModes().segment.clicks; }
void ProgTbxMeas_SetSegmentClickCount(int clicks) { ProgTbxMeas_EditModes().segment.clicks = clicks; }

// Disarms the mode first, then fits the segment to the image and shows the corrected numbers on
// the page.
void ProgTbxMeas_EndSegmentPlacing() {
  ProgTbxMeas_EditModes().segment = {0, 0};
  const int marker = ProgTbxMeas_GetCurrentMarker();
  std::array<int, 4>& s = ProgTbxMeas_MarkerSetup(marker).segment;
  // The lower limit of 0 keeps the upper bound from becoming -1 when no size is available, since
  // std::clamp requires low not to exceed high.
  const int right = std::max(0, ImageExtent(true) - 1), top = std::max(0, ImageExtent(false) - 1);
  // On a 640 by 480 image x is held to 0..639 and y to 0..479.
  for (size_t i = 0; i < s.size(); ++i) s[i] = std::clamp(s[i], 0, i % 2 == 0 ? right : top);
  ProgTbxMeas_ShowMarkerSegment(ProgTbxMeas_Sheet().currentPage, marker);
}

void ProgTbxMeas_StartMarkerROIPlacing() { ProgTbxMeas_EditModes().markerRoi = {1, 0}; }
int ProgTbxMeas_IsMarkerROIPlacing() { return ProgTbxMeas_EditModes().markerRoi.armed; }
int ProgTbxMeas_GetMarkerROIClickCount() { return ProgTbxMeas_EditModes().markerRoi.clicks; }
void ProgTbxMeas_SetMarkerROIClickCount(int clicks) { ProgTbxMeas_EditModes().markerRoi.clicks = clicks; }

// Leaves the current ROI with left not above right and bottom not above top, as y grows upwards
// here. Corners placed as left 50, top 10, right 20, bottom 40 become 20, 40, 50, 10.
void ProgTbxMeas_EndMarkerROIPlacing() {
  ProgTbxMeas_EditModes().markerRoi = {0, 0};
  const int marker = ProgTbxMeas_GetCurrentMarker(), roi = ProgTbxMeas_GetMarkerROINumber();
  std::array<int, 4> r = ProgTbxMeas_GetMarkerROI(marker, roi);
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[3] > r[1]) std::swap(r[3], r[1]);
  ProgTbxMeas_SetMarkerROI(marker, roi, r);
  ProgTbxMeas_ShowMarkerROI(ProgTbxMeas_Sheet().currentPage, marker, roi);
}

// Does nothing unless the window exists and carries the segment fields, so it may be called with
// whichever page happens to be current.
void ProgTbxMeas_ShowMarkerSegment(plat::Window* page, int marker) {
  if (!plat::IsWindow(page) || !plat::GetDlgItem(page, kMkStartX)) return;
  const std::array<int, 4>& s = ProgTbxMeas_MarkerSetup(marker).segment;
  plat::SetDlgItemInt(page, kMkStartX, s[0], true);
  plat::SetDlgItemInt(page, kMkStartY, s[1], true);
  plat::SetDlgItemInt(page, kMkEndX, s[2], true);
  plat::SetDlgItemInt(page, kMkEndY, s[3], true);
}

// The sides are read back from the record, so the page shows what was stored after any reordering.
void ProgTbxMeas_ShowMarkerROI(plat::Window* page, int marker, int roi) {
  if (!plat::IsWindow(page) || !plat::GetDlgItem(page, kMkLeft)) return;
  const std::array<int, 4> r = ProgTbxMeas_GetMarkerROI(marker, roi);
  plat::SetDlgItemInt(page, kMkLeft, r[0], true);
  plat::SetDlgItemInt(page, kMkRight, r[2], true);
  plat::SetDlgItemInt(page, kMkTop, r[1], true);
  plat::SetDlgItemInt(page, kMkBottom, r[3], true);
}

// ---- the marker overlay ---------------------------------------------------------------

namespace {

enum class MarkerDrawn : unsigned char { kNothing, kRoi, kRoiSet, kSegment, kFixedPosition };

// Kinds that have no function for a marker draw nothing for it: 8, 9, 14, 15, 17, 19 and 21 for
// marker #1, and 3 for marker #2. An unlisted kind also draws nothing.
MarkerDrawn DrawnFor(int marker, int kind) {
  switch (kind) {
    case 0: case 7: case 10: case 11: case 12: case 13: return MarkerDrawn::kRoi;
    case 9: return marker == 1 ? MarkerDrawn::kRoi : MarkerDrawn::kNothing;
    case 1: case 2: return MarkerDrawn::kSegment;
    case 3: return marker == 0 ? MarkerDrawn::kFixedPosition : MarkerDrawn::kNothing;
    case 5: case 6: case 16: case 18: case 20: return MarkerDrawn::kRoiSet;
    case 8: case 14: case 15: case 17: case 19: case 21: return marker == 1 ? MarkerDrawn::kRoiSet : MarkerDrawn::kNothing;
    default: return MarkerDrawn::kNothing;
  }
}

// The rectangle is given by two opposite corners, left-bottom and then right-top.
void DrawRoi(ImageBuffer* display, const std::array<int, 4>& r) {
  NXR_DrawRectangle(display, {r[0], r[3]}, {r[2], r[1]});
}

// The step's fixed position on the main image, as the run places it.
NXR_POINT_2Df FixedPosition(ImageBuffer* display) {
  // Read from the sheet's record and not from the page state, so a changed text or unit counts
  // once it has been written there.
  const StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  auto settings = std::make_unique<MeasurementSettings>();
  // The two selectors run opposite ways: a recorded 0 becomes 1, and anything else becomes 0.
  settings->m2mUserCoordinatesType = m.fixedPositionUnitsSelector == 0 ? 1 : 0;
  m.fixedMarkerPositionX.copy(settings->m2mUserCoordinateX, kFixedTextMost);
  m.fixedMarkerPositionY.copy(settings->m2mUserCoordinateY, kFixedTextMost);
  return Measure_FixedPosition(display, *settings);
}

}  // namespace

// Draws only the current marker, in the form its kind calls for. The primary pen is set up front
// for the single shapes; the ROI set switches pens as it goes.
void ProgTbxMeas_DrawMarkerOverlay(ImageBuffer* display) {
  const int marker = ProgTbxMeas_GetCurrentMarker();
  const MarkerSetup& m = ProgTbxMeas_MarkerSetup(marker);
  const DrawingDefaults pens = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(display, &pens.primary);
  switch (DrawnFor(marker, ProgTbxMeas_GetMarkerKind(marker))) {
    case MarkerDrawn::kNothing: return;
    case MarkerDrawn::kRoi: DrawRoi(display, ProgTbxMeas_GetMarkerROI(marker, m.currentRoi)); return;
    case MarkerDrawn::kSegment:
      // The segment's end is passed first and its start second.
      NXR_DrawArrow(display, {m.segment[2], m.segment[3]}, {m.segment[0], m.segment[1]});
      return;
    case MarkerDrawn::kFixedPosition: NXR_DrawPlusMarker(display, FixedPosition(display)); return;
    case MarkerDrawn::kRoiSet:
      // A marker defined by datums or lines has no ROIs in use, so none are drawn.
      if (m.definedUsing != kMeasByRois) return;
      for (int k = 1; k <= std::clamp(m.roiCount, 0, kMeasMaxRois); ++k) {
        // With three ROIs and number 2 current, 1 and 3 get the secondary pen and 2 the primary.
        NXR_DrawingSetLineParameters(display, k == m.currentRoi ? &pens.primary : &pens.secondary);
        DrawRoi(display, ProgTbxMeas_GetMarkerROI(marker, k));
      }
      return;
  }
}

// ---- scrolling --------------------------------------------------------------------------

void ProgTbxMeas_SetupMarkerScroll(MarkerScroll& scroll, int recordedHeight, int clientHeight) {
  scroll.recordedHeight = recordedHeight;
  scroll.position = 0;
  // One scroll position stands for 5 units of height: a page recorded at 600 in a client area of
  // 400 gets positions 0 to 40. A page that fits gets 0 and can't scroll.
  scroll.maximum = std::max(0, (recordedHeight - clientHeight) / 5);
  scroll.page = scroll.maximum;
}

// Returns how far to move, not the new position, and leaves the scroll state untouched, so the
// caller has to apply the change.
int ProgTbxMeas_MarkerScrollChange(const MarkerScroll& scroll, unsigned code, int thumb) {
  int change = 0;
  switch (code) {
    case plat::kSbLineUp: change = -1; break;
    case plat::kSbLineDown: change = 1; break;
    // The minimum of 1 keeps a page step from being zero.
    case plat::kSbPageUp: change = -std::max(1, scroll.page); break;
    case plat::kSbPageDown: change = std::max(1, scroll.page); break;
    // The thumb reports an absolute position, which is turned into a difference here.
    case plat::kSbThumbTrack: change = thumb - scroll.position; break;
    case plat::kSbTop: change = -scroll.position; break;
    case plat::kSbBottom: change = scroll.maximum - scroll.position; break;
    default: break;
  }
  // Clamping the target before subtracting cuts a move short at the ends: from position 38 with a
  // maximum of 40, a page down of 40 returns 2.
  return std::clamp(scroll.position + change, 0, std::max(0, scroll.maximum)) - scroll.position;
}

}  // namespace app
