// The pathline (mode 66): the length the mouse travels between two clicks.
// The path is drawn into the image as it grows; a copy taken at the start
// puts the image back when the path is not to stay.
#pragma once

#include "nxr/types.h"

namespace app {

// At every measurement start (mode 66 only): the backup copy of the image.
void Pathline_Init();
void Pathline_Begin(NXR_POINT_2Df point);
// Moves the path end; while accumulating adds the calibrated step. Returns
// the length in the current linear unit.
float Pathline_AddPoint(NXR_POINT_2Df point);
void Pathline_SetCursor(NXR_POINT_2Df point);
void Pathline_Stop();
// Mode 66 only: the backup copied over `image`.
void Pathline_RestoreImage(ImageBuffer* image);
// The backup destroyed, the path forgotten.
void Pathline_Free();

// For the overlay (stage-referenced points).
ImageBuffer* Pathline_BackupImage();
NXR_POINT_2Df Pathline_PreviousPoint();
NXR_POINT_2Df Pathline_CurrentPoint();

}  // namespace app
