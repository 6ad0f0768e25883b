// Marker-to-marker measurement: two markers, each located by one of
// eighteen kinds from clicks, datums or saved lines, and the horizontal,
// vertical and straight-line distances between them. The engine runs the
// computation on every cursor move and click of the mode; the overlay and
// the settings sheet's preview read what it found.
#pragma once

#include <string>
#include <vector>

#include "measure/settings_record.h"
#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

// The kinds a marker is located by.
enum MarkerKind : int {
  kMarkerPoint = 0,
  kMarkerCircleCentre = 1,
  kMarkerRectangleCentre = 2,
  kMarkerLineMidpoint = 3,
  kMarkerOrthogonalToLine = 4,
  kMarkerThresholdedObject = 5,
  kMarkerLineIntersection = 6,
  kMarkerLightToDarkEdge = 7,
  kMarkerDarkToLightEdge = 8,
  kMarkerClosestOnCircle = 9,
  kMarkerFurthestOnCircle = 10,
  kMarkerDatum = 11,
  kMarkerClosestOnMidline = 12,
  kMarkerMidlineLineIntersection = 13,
  kMarkerFixedPosition = 14,
  kMarkerOrthogonalToBisector = 15,
  kMarkerCircleLineProjection = 16,
  kMarkerOrthogonalToTangent = 17,
};

// How a marker's geometry is given.
enum MarkerDefinitionType : int { kMarkerByClicks = 0, kMarkerByDatums = 1, kMarkerByLines = 2 };

// What the computation found, from the engine's reset to the next. Index 0
// is marker #1, index 1 marker #2.
struct MarkerRunState {
  int markerPhase = 0;     // marker #1 located
  int markerComplete = 0;  // marker #2 located
  NXR_POINT_2Df marker[2]{};          // stage-referenced
  CircleRecord circle[2]{};           // stage-referenced
  int circleFitted[2]{};
  NXR_POINT_2Df edgePoint[2]{};       // image pixels
  int edgeFound[2]{};
  NXR_POINT_2Df circleLinePoint[2]{};  // stage-referenced
  int circleLineFound[2]{};
  // Kind 5: y * width + x of each grown pixel, width x height entries.
  std::vector<int> region[2];
  int regionCount[2]{};
  float horizontal = 0, vertical = 0, straight = 0;
};

MarkerRunState& Measure_MarkerState();

// Clicks each marker consumes for its kind and definition type.
int Measure_GetMarker1PointCount();
int Measure_GetMarker2PointCount();

// Recomputes both markers from the current points; writes the three
// distances, the result value by primaryMeasurement and the result text.
void Measure_MarkerToMarker(float* horizontal, float* vertical, float* straight, std::string* text);
// 1 and the text when a located marker has no valid point.
int Measure_GetMarkerErrorText(std::string* text);

// The engine's reset: flags cleared, region lists of kind-5 markers made.
void Measure_ResetMarkerState();
void Measure_AllocateMarkerRegionVectors();
void Measure_FreeMarkerRegionVectors();
// Saves the markers flagged in the settings as datums.
void Measure_SaveMarkerDatums();

// The kinds whose datum (line) list the measurement start verifies when
// the marker is defined by datums (lines).
int Measure_MarkerKindChecksDatums(int kind);
int Measure_MarkerKindChecksLines(int kind);

// A decimal text of at most `size` bytes as the C locale reads it, whatever
// bytes follow the number (leading blanks and a '+' allowed); 0 when it
// starts with no finite number.
double Measure_ParseDecimal(const char* text, size_t size);

// The fixed position of a settings record on an image, image pixels. The
// texts are read as C-locale decimals whatever bytes follow.
NXR_POINT_2Df Measure_FixedPosition(ImageBuffer* image, const MeasurementSettings& settings);

void Measure_DrawMarkerToMarkerOverlay(ImageBuffer* image);

// 1 when x lies within the circle whose diameter is the segment ab (its
// distance from the midpoint at most that of a); 0 otherwise, and 0 when a
// and b are the same pixel once truncated. The measurement step's tools
// use the same rule.
int Measure_IsPointBetween(NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df x);

}  // namespace app
