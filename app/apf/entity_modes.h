// The entity setup's two mouse modes on the main image. "Add an Entity":
// the unselected entity under the cursor is highlighted, a first click
// enters it with the dialog's default values, the cursor then chooses the
// positive side and a second click fixes it (with "Multi-Select" the mode
// re-arms until "Stop Adding Entities"). "Select": the selected entity
// under the cursor is highlighted and a click makes it the dialog's current
// entity. Each is a hook of the main window's chain
// (`APF_AddEntityMouseHandler`, `APF_SelectEntityMouseHandler`, apf.h) that
// eats the mouse, key and command messages while its mode runs.
//
// Threads: GUI thread only; the overlay drawing reads the candidates.
#pragma once

#include "platform/window.h"

namespace app {

// ---- add mode ----------------------------------------------------------------------
// Starts the mode on the setup dialog: its controls are disabled ("Add an
// Entity" reads "Stop Adding Entities" under "Multi-Select"), "Uniform
// Tolerance" checked, "Linear Tolerance" and "Hide nominal" cleared.
void APF_StartAddEntityMode(plat::Window* dialog);
// Ends the mode; with 1 the dialog's controls come back.
void APF_EndAddEntityMode(int restoreControls);
// Ends the mode early ("Stop Adding Entities", a key, a click off the
// image): an entity waiting for its second click is taken out of the list
// again.
void APF_CancelAddEntityMode();
// The dialog closes: the mode's state only.
void APF_ResetAddEntityMode();
int APF_IsAddEntityModeActive();
// The setup's mouse modes as the live-video guard asks: 1 while the add
// mode of the control sections or of the entities runs.
int APF_IsAnyAddModeActive();

// ---- select mode -------------------------------------------------------------------
void APF_StartSelectEntityMode(plat::Window* dialog);
// Ends the mode, gives the dialog its controls back and shows its current entity.
void APF_EndSelectEntityMode();
// The dialog closes: the mode's state only.
void APF_ResetSelectEntityMode();
int APF_IsSelectEntityModeActive();

// The candidates (`APF_GetAddEntityCandidate`, `APF_GetSelectEntityCandidate`)
// are declared in apf.h for the overlay drawing.

}  // namespace app
