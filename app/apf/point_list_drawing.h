// The drawing made from a traced outline (the tool presetter's "Get Tool
// Shape"): the nominal drawing becomes one custom points list with one
// selected entity of a uniform band, control sections for auto-align are
// spread along it and CAD auto pass/fail is switched on.
//
// The presetter sits above this folder: it gives the current tool's length
// and takes the shape in metres through the hooks it registers. Until it
// does, the length is 0 and the shape is kept here.
// GUI thread only.
#pragma once

#include <vector>

#include "nxr/types.h"

namespace app {

// Filled by presetter (the tool shape).
struct ToolShapeHooks {
  float (*toolLength)() = nullptr;  // metres, the current tool's length value
  // The shape's points in metres; 0, or 5 when it cannot be held.
  int (*storeShape)(const std::vector<NXR_POINT_2Df>& points) = nullptr;
};
void DXFOverlay_SetToolShapeHooks(const ToolShapeHooks& hooks);

// 0; 15 when fewer than 2 points or none; 66 when the used points all
// coincide; 5 when memory, the entity data or the control sections fail;
// or the drawing allocation's code.
int DXFOverlay_CreateDrawingFromPointList(int n, const NXR_POINT_2Df* points);

// The shape kept while no presetter took it (metres).
const std::vector<NXR_POINT_2Df>& DXFOverlay_GetKeptToolShape();

}  // namespace app
