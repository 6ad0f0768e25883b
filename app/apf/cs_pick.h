// The pick mode of the control-section setup ("Select"): the section whose
// tolerance segment passes nearest the mouse is highlighted, a click makes
// it the current one, anything else ends the mode.
//
// Threads: GUI thread only; the overlay drawing reads the hover.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

// The section of the setup's working copy nearest the drawing point (its
// ends recomputed and mirrored first): 1 with its index and the nearest
// point of its tolerance segment, 0 without sections. Status 20 without image.
int APF_FindNearestControlSection(ImageBuffer* image, const double point[2], int* index, double nearest[2],
                                  int* status);

void APF_BeginControlSectionPick(plat::Window* dialog);
// Ends the mode and gives the dialog its controls and current section back.
void APF_EndControlSectionPick();
// The dialog closes: the mode's state only.
void APF_CancelControlSectionPick();
int APF_IsControlSectionPickActive();
// 1 when no other section than the current one is highlighted; the
// highlighted section's index.
int APF_GetControlSectionPickHover(int* index);

}  // namespace app
