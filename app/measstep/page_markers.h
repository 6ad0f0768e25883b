// The "Marker-to-marker" page of the "Measurement Settings" sheet: its
// working copy of both markers, what it offers the mouse editor and the
// overlay, and its scrolling. The marker kinds and the returned value are
// the sheet state's; the marker ROIs are edited in the step record in place.
#pragma once

#include <array>
#include <string>

#include "measstep/sheet.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// One marker as the sheet edits it.
struct MarkerSetup {
  int roiCount = 1;
  int definedUsing = kMeasByRois;
  int datumCount = 1;
  int lineCount = 1;
  std::array<int, 4> segment{};  // start x, start y, end x, end y
  float edgeMagnitude = 80.0f;
  int grayMinimum = 0, grayMaximum = 100;
  int save = 0, saveDatum = 1;
  std::array<int, kMeasMaxDatums> datums{};
  std::array<int, kMeasMaxDatums> origins{};
  std::array<int, kMeasMaxRois> lines{};
  // Not stored: the current ROI # and "Datum #" (1-based), both 1 at each opening.
  int currentRoi = 1, currentDatum = 1;
};

// The page's vertical scrolling, in units of 5 pixels.
struct MarkerScroll {
  int recordedHeight = 0;  // the whole page's client height, pixels
  int position = 0, maximum = 0, page = 0;
};

struct MarkerPageState {
  std::array<MarkerSetup, 2> markers;
  // The marker being set up (0 or 1): kept from one opening to the next.
  int current = 0;
  int absoluteValue = 1;
  int fixedInPixels = 1;
  std::string fixedX = "0.0", fixedY = "0.0";  // pixels, or metres from the centre
  float sensitivity = 0.05f;
  int angleType = 0;  // 0 acute, 1 obtuse
  MarkerScroll scroll;
};

MarkerPageState& ProgTbxMeas_MarkerPage();
MarkerSetup& ProgTbxMeas_MarkerSetup(int marker);
// The ROIs and datum entries of both markers back to #1.
void ProgTbxMeas_ResetMarkerPageIndices();

// ---- for the mouse editor and the overlay -----------------------------------------

int ProgTbxMeas_GetCurrentMarker();
int ProgTbxMeas_GetMarkerROINumber();
// The kind of a marker (0 or 1) as the sheet holds it.
int ProgTbxMeas_GetMarkerKind(int marker);
// {left, top, right, bottom} of a marker's ROI # k, in the step record.
std::array<int, 4> ProgTbxMeas_GetMarkerROI(int marker, int roi);
void ProgTbxMeas_SetMarkerROI(int marker, int roi, const std::array<int, 4>& sides);

// "Set" of "Define Line Segment(s)": the segment of the marker being set up
// follows two clicks; ending clamps it into the main image and shows it.
void ProgTbxMeas_StartSegmentPlacing();
int ProgTbxMeas_IsSegmentPlacing();
int ProgTbxMeas_GetSegmentClickCount();
void ProgTbxMeas_SetSegmentClickCount(int clicks);
void ProgTbxMeas_EndSegmentPlacing();
// "Set" of "Define ROI(s)": the current ROI of the marker being set up
// follows two clicks; ending puts its sides in order and shows it.
void ProgTbxMeas_StartMarkerROIPlacing();
int ProgTbxMeas_IsMarkerROIPlacing();
int ProgTbxMeas_GetMarkerROIClickCount();
void ProgTbxMeas_SetMarkerROIClickCount(int clicks);
void ProgTbxMeas_EndMarkerROIPlacing();
void ProgTbxMeas_ShowMarkerSegment(plat::Window* page, int marker);
void ProgTbxMeas_ShowMarkerROI(plat::Window* page, int marker, int roi);

// The marker overlay of the marker being set up on the main image.
void ProgTbxMeas_DrawMarkerOverlay(ImageBuffer* display);

// The unit labels of the fixed position, while the page is shown: "(pixel)"
// or the current length unit.
void ProgTbxMeas_ShowFixedPositionUnit();

// ---- scrolling ------------------------------------------------------------------

// The whole page recorded; position 0, the maximum and page step
// (recorded − client) / 5, at least 0.
void ProgTbxMeas_SetupMarkerScroll(MarkerScroll& scroll, int recordedHeight, int clientHeight);
// The change of position a scroll-bar code asks for, kept within 0..maximum.
int ProgTbxMeas_MarkerScrollChange(const MarkerScroll& scroll, unsigned code, int thumb);

}  // namespace app
