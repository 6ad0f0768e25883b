// The control-section setup dialog "Setup the Control Sections and
// Tolerances": a working copy of the drawing's sections and of their
// mirrored twin, edited in the dialog and with the mouse, made the
// drawing's sets and saved by OK, thrown away by Cancel.
//
// Threads: the dialog and its working copies belong to the GUI thread; the
// overlay drawing of other threads reads the working copies only while the
// setup is active, when live video is stopped.
#pragma once

#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct ControlSectionSet;

int APF_GetSetupCurrentSection();
void APF_SetSetupCurrentSection(int index);
// Fills the section group from the current section and sets the enabling of
// both groups; its writing into the edits is not taken as the user's edit.
void APF_ShowSetupControlSection(plat::Window* dialog);
// Reads the section group into the current section and mirrors it.
void APF_StoreSetupControlSection(plat::Window* dialog);
// The display hub's drawing while the setup is active.
void APF_DrawOverlayDuringSetup(ImageBuffer* display);

// ---- what the add mode uses ------------------------------------------------------
// Appends a section with the Default Values and makes it current; 0 after
// the allocation message (nothing changed).
int APF_AppendSetupControlSection(plat::Window* dialog);
// Removes the current section (nothing without sections).
void APF_RemoveSetupControlSection(plat::Window* dialog);
// After a section of the working copy moved: its ends and its mirror.
void APF_UpdateSetupSection(int index);
void APF_SetSetupUnsaved();
// While set, edit notices are the dialog's own writing.
void APF_SetSetupAddingBusy(int busy);

// Templates of the setup dialog and its settings dialog.
void APF_RegisterControlSectionSetupTemplates();
void APF_RegisterControlSectionSettingsTemplate();
// "Setup Control Sections - Settings"; 1 after OK.
int APF_ShowControlSectionSettingsDialog(plat::Window* owner);

}  // namespace app
