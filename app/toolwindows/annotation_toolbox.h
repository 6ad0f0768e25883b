// The annotation toolbox, as the rest of the program calls it. Until it is
// built the toolbox is closed; each body in annotation_toolbox.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

int AnnotationToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
void AnnotationToolbox_ToggleWindow();
void AnnotationToolbox_StartTextTool();
void AnnotationToolbox_StartLabelTool();
// The text the label tool offers next.
void AnnotationToolbox_SetLabelText(const char* text);
void AnnotationToolbox_StartTool(int);
void AnnotationToolbox_ShowPreferencesDialog();
void AnnotationToolbox_InitDefaults();
void AnnotationToolbox_RegisterClass();
void AnnotationToolbox_Shutdown();

}  // namespace app
