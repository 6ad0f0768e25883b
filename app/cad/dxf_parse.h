// What the DXF reader and its entity parsers share: the state of one pass,
// the parsers of every entity kind, colour and linetype conversion and the
// text decoders.
//
// Files: dxf_reader.cpp (the load, the passes, $INSUNITS), dxf_entities.cpp
// (group reading, format errors, colours, linetypes, LINE, CIRCLE, ARC,
// ELLIPSE, SOLID), dxf_polylines.cpp (LWPOLYLINE, POLYLINE, bulge arcs,
// SPLINE), dxf_texts.cpp (TEXT, MTEXT, TOLERANCE and their decoders).
//
// Every parser reads up to and including the group 0 line that ends its
// entity (POLYLINE up to its SEQEND) and returns 0 when the entity was
// counted (counting mode) or stored (filling mode), 4 after a format error
// (the pass ends), or a kind's own code when the entity is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cad/dxf_lines.h"
#include "drawing/cad_drawing.h"
#include "platform/window.h"

namespace app {

inline constexpr int kDxfFormatError = 4;
inline constexpr int kDxfTooManyVertices = 35;
inline constexpr int kDxfZeroLine = 97;
inline constexpr int kDxfEmptyText = 96;
inline constexpr int kDxfEmptyMText = 95;
inline constexpr int kDxfBulgeFailed = 10;
inline constexpr int kDxfMaxVertices = 9999;
inline constexpr int kDxfMTextChunkUnits = 500;
inline constexpr int kDxfDecoderInput = 4095;

enum class DxfMode { kFilling = 0, kCounting = 1 };

struct DxfPass {
  DxfLineSource* in = nullptr;
  plat::Window* owner = nullptr;
  DxfMode mode = DxfMode::kCounting;
  CadDrawing* drawing = nullptr;  // filling mode
  // Reader's extents.
  float maxX = 0, maxY = 0, minX = 0, minY = 0;
  int extentsSet = 0;
  int endFlag = 0;
  int errorShown = 0;
  // Capacities found by the counting pass.
  int lwPolylineCapacity = 0, polylineCapacity = 0;
  int splinePointCapacity = 0, splineKnotCapacity = 0;
  int mtextChunkCapacity = 0;
  // The overlay's default look at the time of reading.
  CadRgb defaultColor;
  int defaultLineStyle = 0;
  // Working arrays of the polyline parsers, made once per load.
  std::vector<NXR_POINT_2Dd> vertices;
  std::vector<double> bulges;
  // The spline parser's values, kept from one spline to the next so that
  // their room is made once.
  std::vector<NXR_POINT_2Dd> splinePoints;
  std::vector<double> splineWeights, splineKnots;

  bool counting() const { return mode == DxfMode::kCounting; }
  // Folds a box into the extents; the first entity sets them.
  void Extend(double x0, double y0, double x1, double y1);
};

// Linetype and colour as one entity gave them.
struct DxfLook {
  int linetypeGiven = 0;
  int colorGiven = 0;
  int colorNumber = 0;
  std::string linetype;
  // Handles groups 6 and 62 (false for any other code); `value` is the value line.
  bool Take(int code, std::string_view value);
  CadAppearance Resolve(const DxfPass& pass) const;
};

// Shows "Line # <n>: <text>" (caption "DXF file format error"), sets the end
// and error shown flags and returns 4.
int DxfFormatError(DxfPass& pass, const char* text);
// Any message of the reader, shown whatever the show-messages flag.
void DxfShowMessage(plat::Window* owner, const std::string& text, const char* caption);

// Reads code/value pairs up to the group 0 line, handing each pair to
// `take`, which may stop the entity by returning a non-zero result. 0 at the
// group 0 line; 4 (after the kind's message) when a read fails.
template <typename Take>
int DxfReadGroups(DxfPass& pass, const char* error, Take&& take) {
  std::string_view code, value;
  for (;;) {
    if (!pass.in->Read(&code)) return DxfFormatError(pass, error);
    const int group = DxfParseInt(code);
    if (group == 0) return 0;
    if (!pass.in->Read(&value)) return DxfFormatError(pass, error);
    if constexpr (std::is_void_v<decltype(take(group, value))>) {
      take(group, value);
    } else {
      if (const int stop = take(group, value)) return stop;
    }
  }
}

// The extrusion (0, 0, -1), each component within 1e-7.
inline bool DxfIsDownwardExtrusion(const double e[3]) {
  return e[0] <= 1e-7 && e[0] >= -1e-7 && e[1] <= 1e-7 && e[1] >= -1e-7 && e[2] + 1.0 <= 1e-7 && e[2] + 1.0 >= -1e-7;
}
// Groups 210, 220, 230 into e[0..2]; false for any other code.
inline bool DxfTakeExtrusion(int group, std::string_view value, double e[3]) {
  if (group != 210 && group != 220 && group != 230) return false;
  e[(group - 210) / 10] = DxfParseReal(value);
  return true;
}

void DXFOverlay_AciColorToRgb(int number, CadRgb* color);
int DXFOverlay_LinetypeToStyle(std::string_view name, int defaultStyle);

int DXFOverlay_ParseLineEntity(DxfPass& pass);
int DXFOverlay_ParseCircleEntity(DxfPass& pass);
int DXFOverlay_ParseArcEntity(DxfPass& pass);
int DXFOverlay_ParseEllipseEntity(DxfPass& pass);
int DXFOverlay_ParseSolidEntity(DxfPass& pass);
int DXFOverlay_ParseLwPolylineEntity(DxfPass& pass);
int DXFOverlay_ParsePolylineEntity(DxfPass& pass);
int DXFOverlay_ParseSplineEntity(DxfPass& pass);
int DXFOverlay_ParseTextEntity(DxfPass& pass);
int DXFOverlay_ParseMTextEntity(DxfPass& pass);
int DXFOverlay_ParseToleranceEntity(DxfPass& pass);

// Reflects a vertex list for the extrusion (0, 0, -1): x and bulges negated.
void DXFOverlay_ApplyPolylineExtrusion(NXR_POINT_2Dd* vertices, double* bulges, int count, const double extrusion[3]);
// The arc of the bulged segment p1-p2 into `arc`; 0, or 10 after the message.
int DXFOverlay_SetLwPolylineBulgeArc(plat::Window* owner, NXR_POINT_2Dd p1, NXR_POINT_2Dd p2, double bulge,
                                     CadArc* arc);
int DXFOverlay_SetPolylineBulgeArc(plat::Window* owner, NXR_POINT_2Dd p1, NXR_POINT_2Dd p2, double bulge, CadArc* arc);

std::u16string DXFOverlay_DecodeTextString(std::u16string_view text);
std::u16string DXFOverlay_DecodeMTextString(std::u16string_view text);
// Also gives the number of the last code parameter it dropped.
std::u16string DXFOverlay_DecodeToleranceString(std::u16string_view text, double* lastParameter = nullptr);
float DXFOverlay_DirectionToDegrees(float x, float y);

}  // namespace app
