// Tolerance bands measured on the tolerance drawings: every entity of the
// nominal drawing is selected, and at each of its cross sections the normal
// line through the nominal point is cut with the entities of the positive-
// and of the negative-tolerance drawing; the nearest crossing ends that
// band. While the bands come from there (the tolerances-read-in flag) a
// rebuild keeps their vectors and derives the ends again.
//
// The band vectors are those of the drawing as read: computed while the
// overlay is mirrored their x is turned back (mirroring changes x only).
//
// Threads: GUI thread only (a command or the drawing-load sequence).
#pragma once

#include <cstdint>
#include <string>

#include "apf/entity_data.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;
struct CadBandSettings;

// One normal-line search in one tolerance drawing: kind 0-6 as the entity
// type codes (-1 nothing found), the entity's index within its kind (a
// polyline's, not its segment's), and the distance from the nominal point.
struct ToleranceIntersection {
  double x = 0, y = 0;
  std::int32_t kind = -1;
  std::int32_t index = 0;
  double distance = 0;
};

// Which entity a search may examine from the eleventh cross section on,
// with the 1-1-1 correspondence setting.
struct ToleranceHint {
  int on = 0, kind = -1, index = 0;
};

// Selects every record of the nine lists with the fixed defaults, the
// decimation from the band settings and markers on lines and polyline
// segments. 0.
int APF_SelectAllEntitiesForCadBands(const CadDrawing* nominal);

// The bands of one record's cross sections. 0.
int APF_ComputeEntityBandsFromCad(EntityPassFailRecord* record, int typeCode, const CadDrawing* nominal,
                                  const CadDrawing* negative, const CadDrawing* positive);

// The normal line through (x, y) at angleDegrees cut with the tolerance
// drawing's LINEs, CIRCLEs, polylines, ARCs, SPLINEs and ELLIPSEs: 1 with the
// nearest accepted crossing, else 0 (*out at the nominal point, kind -1).
// *error: 20 without an image, 15 without a drawing, the angle conversion's
// code, else 0.
int APF_FindToleranceIntersection(ImageBuffer* image, int typeCode, const CadDrawing* drawing, double x, double y,
                                  double angleDegrees, ToleranceIntersection* out, int* error, ToleranceHint hint);
// The same with the settings given instead of read (benchmarks and tests).
int APF_FindToleranceIntersectionWith(const CadBandSettings& settings, float metresToUnits, float meanPixelSize,
                                      int typeCode, const CadDrawing* drawing, double x, double y, double angleDegrees,
                                      ToleranceIntersection* out, int* error, ToleranceHint hint);

// The band ends of one record from its stored vectors after a new placement.
void APF_RederiveEntityCadBandEndPoints(EntityPassFailRecord* record, bool mirrored);

// A status line formatted into at most 1023 bytes, cut on a character
// boundary, posted and painted.
void APF_PostBandStatus(const std::string& text);

// ---- the "Pre-Computing Coefficients" window --------------------------------------
void APF_OpenTolerancesProgressWindow(plat::Window* owner);
void APF_SetTolerancesProgress(float percent);
void APF_CloseTolerancesProgressWindow();
// The window while it is open, else null.
plat::Window* APF_TolerancesProgressWindow();

}  // namespace app
