// The area tool (mode 65): the operator outlines a region with straight
// segments or free-hand strokes in a modeless dialog's company, closes it
// and clicks inside; the enclosed pixels and the outline pixels that touch
// them give the calibrated area.
#pragma once

#include <cstdint>

#include "nxr/types.h"

namespace app {

// Dialog and control ids.
inline constexpr char kAreaDialog[] = "AreaMeasurementDialogBox";
inline constexpr char kAreaCloseDialog[] = "AreaCloseMeasurementAreaYesNoDialogBox";
inline constexpr int kAreaStraight = 20400, kAreaFreeHand = 20401, kAreaCloseButton = 20402,
                     kAreaInstruction = 20403;

// At every measurement start (mode 65 only): clears the outline, sizes both
// masks from the current image and shows the dialog.
void AreaTool_Open();
// Frees the masks and destroys the dialog.
void AreaTool_Close();
// Both masks, one byte per pixel (index y * width + x), cleared; false
// after "Error allocating memory for Area Measurement operations.".
bool AreaTool_AllocateMasks();

// The engine's cursor and click (image pixels); `clicks` is the click count
// the engine has reached.
void AreaTool_Cursor(NXR_POINT_2Df point, int clicks);
// A click: toggles free-hand following; true when the outline is closed and
// the click is the seed to compute from, else the point is committed.
bool AreaTool_Click(NXR_POINT_2Df point, int clicks);

void AreaTool_TrackPoint(NXR_POINT_2Df point, int clicks);
void AreaTool_CommitPoint(NXR_POINT_2Df point, int clicks);
// "Close Area": 1 when the operator accepts the closed outline.
int AreaTool_CloseArea(int clicks);
// The calibrated area (current unit squared) of the region holding the
// seed; 0 for a seed outside the image or on the outline.
float AreaTool_ComputeArea(NXR_POINT_2Df seed);
void AreaTool_DrawSegment(NXR_POINT_2Df from, NXR_POINT_2Df to);
// The pixel count of the last computation.
std::int64_t AreaTool_GetPixelCount();

// For the overlay: null while no mask is held; a pixel is set when its
// byte is not 0.
const std::uint8_t* AreaTool_OutlineMask();
const std::uint8_t* AreaTool_SegmentMask();
int AreaTool_MaskWidth();
int AreaTool_MaskHeight();
int AreaTool_IsClosed();
NXR_POINT_2Df AreaTool_LastPoint();
int AreaTool_IsDialogOpen();

}  // namespace app
