// What every DXF entity parser shares (group reading, format errors,
// extents, colour numbers and linetype names) and the parsers of the simple
// entities LINE, CIRCLE, ARC, ELLIPSE and SOLID.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cad/cad_bounds.h"
#include "cad/dxf_parse.h"
#include "common/msgbox.h"
#include "nxr/drawing.h"

namespace app {
namespace {

// Turns the groups of one DXF entity into a drawing record, in one of two modes of the same pass
// object. A parser reads its groups into locals, leaves on a non-zero status and settles the
// geometry identically for both modes. When counting, it then only widens the pass's extents; when
// filling, it writes the next free record and raises the count last. DxfLook gathers linetype and
// colour during the reading and resolves them to a pen once the record is known to have room.
constexpr double kTiny = 1e-10;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

// The value `while (v > period) v -= period` reaches, without a walk whose
// length the file decides.
double ReduceBelow(double v, double period) {
  // A value at or below the period comes back untouched, negative ones included.
  if (!(v > period)) return v;
  double r = std::fmod(v, period);
  // An exact multiple must end at the period and not at 0, as the loop would: 720 with a period of
  // 360 has remainder 0 and returns 360, while 450 returns 90.
  return r <= 0 ? r + period : r;
}

// Takes two opposite corners in either order: (5, 1) and (2, 4) give a box from (2, 1) to (5, 4).
void SetBox(CadBox& box, double x0, double y0, double x1, double y1) {
  box.valid = 1;
  box.minX = std::fmin(x0, x1);
  box.minY = std::fmin(y0, y1);
  box.maxX = std::fmax(x0, x1);
  box.maxY = std::fmax(y0, y1);
}

// The next free record of a kind in filling mode, or null when the array is
// full (the file changed between the passes).
template <typename T>
T* NextRecord(T* array, std::int32_t& count, std::int32_t capacity) {
  // The count is not raised here. The caller fills the record and then increments the count, so a
  // record is counted only once it is complete.
  return array != nullptr && count < capacity ? &array[count] : nullptr;
}

// The published palette for 10-249: hue in 15-degree steps from red at 10;
// even indices at full saturation, odd ones at half, at intensities of
// 100, 65, 50, 30 and 15 per cent, truncated only at the end (so 43 has a
// green of 145 where rounding 165 first would give 144).
CadRgb PaletteColor(int index) {
  // Needs an index from 10 to 249; the caller sorts out the rest. Index 249 gives hue 345 and step
  // 9, so intensity 38.25 in sector 5 with f = 0.75, and the result is 38, 19, 23.
  static constexpr double kIntensity[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  const int hue = (index - 10) / 10 * 15, step = (index - 10) % 10;
  const double v = 255.0 * kIntensity[step / 2];
  const int sector = hue / 60;
  // How far the hue lies into its 60-degree sector, from 0 up to 0.75 given the 15-degree steps.
  // In each sector one channel is full, one is zero and the third rises or falls with f.
  const double f = (hue - sector * 60) / 60.0;
  double rgb[3];
  switch (sector) {
    case 0: rgb[0] = 1, rgb[1] = f, rgb[2] = 0; break;
    case 1: rgb[0] = 1 - f, rgb[1] = 1, rgb[2] = 0; break;
    case 2: rgb[0] = 0, rgb[1] = 1, rgb[2] = f; break;
    case 3: rgb[0] = 0, rgb[1] = 1 - f, rgb[2] = 1; break;
    case 4: rgb[0] = f, rgb[1] = 0, rgb[2] = 1; break;
    default: rgb[0] = 1, rgb[1] = 0, rgb[2] = 1 - f; break;
  }
  std::uint8_t out[3];
  for (int c = 0; c < 3; ++c) {
    const double full = v * rgb[c];
    // Half saturation lies halfway between the hue's value and the intensity.
    out[c] = static_cast<std::uint8_t>(step % 2 == 0 ? full : (v + full) / 2);
  }
  return {out[0], out[1], out[2]};
}

}  // namespace

void DxfPass::Extend(double x0, double y0, double x1, double y1) {
  const float lowX = static_cast<float>(std::fmin(x0, x1)), highX = static_cast<float>(std::fmax(x0, x1));
  const float lowY = static_cast<float>(std::fmin(y0, y1)), highY = static_cast<float>(std::fmax(y0, y1));
  // The first box replaces the extents outright. Merging it with the initial values instead would
  // pull those into the result even if no entity lies near them.
  if (!extentsSet) {
    minX = lowX, maxX = highX, minY = lowY, maxY = highY;
    extentsSet = 1;
    return;
  }
  if (highX > maxX) maxX = highX;
  if (highY > maxY) maxY = highY;
  if (lowX < minX) minX = lowX;
  if (lowY < minY) minY = lowY;
}

// Returns whether the group was one of its own. If a group occurs twice, the later value wins.
bool DxfLook::Take(int code, std::string_view value) {
  if (code == 6) {
    linetypeGiven = 1;
    linetype.assign(value);
    return true;
  }
  if (code == 62) {
    const int number = DxfParseInt(value);
    // A number outside this range, such as 256 for "by layer", is consumed but leaves colorGiven
    // as it was, so without another colour group the entity gets the pass's default colour.
    if (number >= -255 && number <= 255) {
      colorGiven = 1;
      colorNumber = number < 0 ? -number : number;  // a layer switched off draws like its positive number
    }
    return true;
  }
  return false;
}

CadAppearance DxfLook::Resolve(const DxfPass& pass) const {
  CadAppearance look;
  look.linetypeGiven = linetypeGiven;
  look.colorGiven = colorGiven;
  look.lineStyle = linetypeGiven ? DXFOverlay_LinetypeToStyle(linetype, pass.defaultLineStyle) : pass.defaultLineStyle;
  // The default goes in first because the colour lookup leaves its target untouched for a number
  // it does not accept.
  look.color = pass.defaultColor;
  if (colorGiven) DXFOverlay_AciColorToRgb(colorNumber, &look.color);
  return look;
}

void DxfShowMessage(plat::Window* owner, const std::string& text, const char* caption) {
  App_MessageBox(owner, text.c_str(), caption, 0);
}

// Shows the message and returns the error code, so a parser can report and leave in one statement.
// The line number is where the reader stands now; for a missing group that is after the entity's
// groups were read, not where the group should have been.
int DxfFormatError(DxfPass& pass, const char* text) {
  pass.endFlag = 1;
  pass.errorShown = 1;
  char message[320];
  std::snprintf(message, sizeof message, "%s %d: %s", "Line #", pass.in->LineNumber(), text);
  DxfShowMessage(pass.owner, message, "DXF file format error");
  return kDxfFormatError;
}

void DXFOverlay_AciColorToRgb(int number, CadRgb* color) {
  // A null target or a number outside 0 to 255 changes nothing, so the caller's colour stays in
  // force.
  if (color == nullptr || number < 0 || number > 255) return;
  static constexpr CadRgb kLow[10] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},
                                      {0, 0, 255},     {255, 0, 255}, {0, 0, 0},     {128, 128, 128}, {192, 192, 192}};
  static constexpr std::uint8_t kGreys[6] = {0, 45, 91, 137, 183, 179};
  if (number < 10)
    *color = kLow[number];
  else if (number >= 250)
    *color = {kGreys[number - 250], kGreys[number - 250], kGreys[number - 250]};
  else
    *color = PaletteColor(number);
}

// Names are compared exactly, case included: "HIDDEN" gives 1, but "Hidden" falls through to the
// default style.
int DXFOverlay_LinetypeToStyle(std::string_view name, int defaultStyle) {
  if (name == "Continuous" || name == "CONTINUOUS") return 0;
  if (name == "HIDDEN" || name == "DASHED") return 1;
  if (name == "HIDDEN2" || name == "DOT" || name == "ACANSTGL") return 2;
  if (name == "DASHDOT" || name == "CENTER") return 3;
  if (name == "PHANTOM") return 4;
  return defaultStyle;
}

// Coordinates that are missing count as 0 and are not a format error, unlike in the circle, arc
// and ellipse parsers.
int DXFOverlay_ParseLineEntity(DxfPass& pass) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DxfLook look;
  const int status = DxfReadGroups(pass, "Error in LINE group information", [&](int g, std::string_view v) {
    if (g == 10) x1 = DxfParseReal(v);
    else if (g == 20) y1 = DxfParseReal(v);
    else if (g == 11) x2 = DxfParseReal(v);
    else if (g == 21) y2 = DxfParseReal(v);
    else look.Take(g, v);
  });
  if (status) return status;
  // Checked ahead of the mode split, so both modes reject the same lines and a degenerate one
  // affects neither extents nor records. Both differences must be tiny; a vertical or horizontal
  // line passes.
  if (std::fabs(x1 - x2) <= kTiny && std::fabs(y1 - y2) <= kTiny) return kDxfZeroLine;
  if (pass.counting()) {
    pass.Extend(x1, y1, x2, y2);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  CadLine* line = NextRecord(d->lines, d->lineCount, d->lineCapacity);
  // With no room left the entity is dropped and the parser still reports success, so reading
  // carries on.
  if (line == nullptr) return 0;
  SetBox(line->box, x1, y1, x2, y2);
  line->x1 = x1, line->y1 = y1, line->x2 = x2, line->y2 = y2;
  line->look = look.Resolve(pass);
  ++d->lineCount;
  return 0;
}

int DXFOverlay_ParseCircleEntity(DxfPass& pass) {
  double cx = 0, cy = 0, r = 0, extrusion[3] = {0, 0, 1};
  bool haveX = false, haveY = false, haveR = false;
  DxfLook look;
  const char* error = "Error in CIRCLE group information";
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) {
    if (g == 10) cx = DxfParseReal(v), haveX = true;
    else if (g == 20) cy = DxfParseReal(v), haveY = true;
    else if (g == 40) r = DxfParseReal(v), haveR = true;
    else if (!DxfTakeExtrusion(g, v, extrusion)) look.Take(g, v);
  });
  if (status) return status;
  if (!haveX || !haveY || !haveR) return DxfFormatError(pass, error);
  // A downward extrusion means the plane is seen from behind, which mirrors x. With centre x 5 and
  // radius 2 the circle then spans -7 to -3. Mirroring before the mode split keeps extents and
  // record in agreement.
  if (DxfIsDownwardExtrusion(extrusion)) cx = -cx;
  if (pass.counting()) {
    pass.Extend(cx - r, cy - r, cx + r, cy + r);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  CadCircle* circle = NextRecord(d->circles, d->circleCount, d->circleCapacity);
  if (circle == nullptr) return 0;
  circle->box = {1, cx - r, cy - r, cx + r, cy + r, 0};
  circle->cx = cx, circle->cy = cy, circle->radius = r;
  circle->look = look.Resolve(pass);
  ++d->circleCount;
  return 0;
}

int DXFOverlay_ParseArcEntity(DxfPass& pass) {
  double cx = 0, cy = 0, r = 0, start = 0, end = 0, extrusion[3] = {0, 0, 1};
  int have = 0;
  DxfLook look;
  const char* error = "Error in ARC group information";
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) {
    if (g == 10) cx = DxfParseReal(v), have |= 1;
    else if (g == 20) cy = DxfParseReal(v), have |= 2;
    else if (g == 40) r = DxfParseReal(v), have |= 4;
    else if (g == 50) start = DxfParseReal(v), have |= 8;
    else if (g == 51) end = DxfParseReal(v), have |= 16;
    else if (!DxfTakeExtrusion(g, v, extrusion)) look.Take(g, v);
  });
  if (status) return status;
  // Each required group sets its own bit, and 31 is all five: centre x and y, radius, start and
  // end angle. A bit mask tells a group given as 0 from one that is absent.
  if (have != 31) return DxfFormatError(pass, error);
  if (DxfIsDownwardExtrusion(extrusion)) {
    cx = -cx;
    // Mirroring turns an angle a into 180 - a and reverses the sweep, so the ends also trade
    // places: 0 to 90 becomes 90 to 180. The old start is saved because start is overwritten
    // before end is computed from it.
    end = ReduceBelow(end, 360.0);
    const double oldStart = start;
    start = 180.0 - end;
    end = 180.0 - oldStart;
  }
  if (pass.counting()) {
    const NXR_POINT_2Dd centre{cx, cy};
    const double a = start * kPi / 180.0;
    // Both corners begin at the arc's start point, a point certain to lie on the arc. The cosine
    // and sine need radians, while the bounding-box call below gets the angles in degrees.
    NXR_POINT_2Dd low{cx + r * std::cos(a), cy + r * std::sin(a)}, high = low;
    const int boxStatus = NXR_GetArcBoundingBox(&centre, r, start, end, &low, &high);
    if (boxStatus == 0) pass.Extend(low.x, low.y, high.x, high.y);
    return boxStatus;
  }
  CadDrawing* d = pass.drawing;
  CadArc* arc = NextRecord(d->arcs, d->arcCount, d->arcCapacity);
  if (arc == nullptr) return 0;
  // The stored box covers the full circle, so it can be larger than the arc but never cuts it off.
  // The extents above use the arc's own tighter box.
  arc->box = {1, cx - r, cy - r, cx + r, cy + r, 0};
  arc->cx = cx, arc->cy = cy, arc->radius = r, arc->startAngle = start, arc->endAngle = end;
  arc->look = look.Resolve(pass);
  ++d->arcCount;
  return 0;
}

int DXFOverlay_ParseEllipseEntity(DxfPass& pass) {
  double cx = 0, cy = 0, mx = 0, my = 0, ratio = 0, start = 0, end = 0, extrusion[3] = {0, 0, 1};
  int have = 0;
  DxfLook look;
  const char* error = "Error in ELLIPSE group information";
  const int status = DxfReadGroups(pass, error, [&](int g, std::string_view v) {
    if (g == 10) cx = DxfParseReal(v), have |= 1;
    else if (g == 20) cy = DxfParseReal(v), have |= 2;
    else if (g == 11) mx = DxfParseReal(v), have |= 4;
    else if (g == 21) my = DxfParseReal(v), have |= 8;
    else if (g == 40) ratio = DxfParseReal(v), have |= 16;
    else if (g == 41) start = DxfParseReal(v), have |= 32;
    else if (g == 42) end = DxfParseReal(v), have |= 64;
    else if (!DxfTakeExtrusion(g, v, extrusion)) look.Take(g, v);
  });
  if (status) return status;
  // All seven groups are required; their bits add up to 127.
  if (have != 127) return DxfFormatError(pass, error);
  double rotation = std::atan2(my, mx);
  // Groups 11 and 21 hold the major axis end relative to the centre, so its length is half the
  // axis. An end at (3, 4) with ratio 0.5 gives a major length of 10 and a minor length of 5.
  const double major = 2.0 * std::sqrt(mx * mx + my * my), minor = major * ratio;
  if (DxfIsDownwardExtrusion(extrusion)) {
    end = ReduceBelow(end, kTwoPi);
    // Here the centre stays as read, unlike for the arc. Adding half a turn and replacing each
    // parameter t by pi - t keeps the part along the major axis and flips the part along the minor
    // one, which reverses the sweep; hence the ends swap too.
    rotation += kPi;
    const double oldStart = start;
    start = kPi - end;
    end = kPi - oldStart;
  }
  if (pass.counting()) {
    const NXR_POINT_2Dd centre{cx, cy};
    const double a = major * 0.5, b = minor * 0.5;
    // The start point in the ellipse's own axes, then rotated and moved to the centre to seed both
    // corners of the box. The parameters are in radians.
    const double u = a * std::cos(start), v = b * std::sin(start);
    NXR_POINT_2Dd low{cx + u * std::cos(rotation) - v * std::sin(rotation),
                      cy + u * std::sin(rotation) + v * std::cos(rotation)};
    NXR_POINT_2Dd high = low;
    CadEllipticalArcBox(centre, major, rotation, minor, start, end, &low, &high);
    pass.Extend(low.x, low.y, high.x, high.y);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  CadEllipse* e = NextRecord(d->ellipses, d->ellipseCount, d->ellipseCapacity);
  if (e == nullptr) return 0;
  const double half = major * 0.5;
  // A square of half the major axis around the centre holds the ellipse at any rotation, for a
  // ratio up to 1.
  e->box = {1, cx - half, cy - half, cx + half, cy + half, 0};
  e->cx = cx, e->cy = cy, e->startParam = start, e->endParam = end;
  e->majorLength = major, e->minorLength = minor, e->rotation = rotation;
  e->look = look.Resolve(pass);
  ++d->ellipseCount;
  return 0;
}

int DXFOverlay_ParseSolidEntity(DxfPass& pass) {
  NXR_POINT_2Dd c[4] = {};
  DxfLook look;
  const int status = DxfReadGroups(pass, "Error in SOLID group information", [&](int g, std::string_view v) {
    if (g >= 10 && g <= 13) {
      c[g - 10].x = DxfParseReal(v);
      // Copying works because group 13 follows group 12 and then overwrites the copy. Corners (0,
      // 0), (4, 0), (4, 3) alone give a fourth at (4, 3).
      if (g == 12) c[3].x = c[2].x;  // a three-cornered solid repeats its third corner
    } else if (g >= 20 && g <= 23) {
      c[g - 20].y = DxfParseReal(v);
      if (g == 22) c[3].y = c[2].y;
    } else {
      look.Take(g, v);
    }
  });
  if (status) return status;
  double x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  // All four corners count, including any never given, which stay at 0.
  for (const auto& p : c) x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
  if (pass.counting()) {
    pass.Extend(x0, y0, x1, y1);
    return 0;
  }
  CadDrawing* d = pass.drawing;
  CadSolid* solid = NextRecord(d->solids, d->solidCount, d->solidCapacity);
  if (solid == nullptr) return 0;
  solid->box = {1, x0, y0, x1, y1, 0};
  // Corners keep their group order, 10 to 13; they are not sorted around the outline.
  for (int i = 0; i < 4; ++i) solid->corners[i] = c[i];
  solid->look = look.Resolve(pass);
  ++d->solidCount;
  return 0;
}

}  // namespace app
