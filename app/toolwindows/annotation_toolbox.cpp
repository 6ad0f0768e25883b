// Placeholder bodies: the annotation toolbox, until it is built.
#include "toolwindows/annotation_toolbox.h"

namespace app {

int AnnotationToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void AnnotationToolbox_ToggleWindow() {}  // placeholder: does nothing
void AnnotationToolbox_StartTextTool() {}  // placeholder: does nothing
void AnnotationToolbox_StartLabelTool() {}  // placeholder: does nothing
void AnnotationToolbox_SetLabelText(const char*) {}  // placeholder: does nothing
void AnnotationToolbox_StartTool(int) {}  // placeholder: does nothing
void AnnotationToolbox_ShowPreferencesDialog() {}  // placeholder: does nothing
void AnnotationToolbox_InitDefaults() {}  // placeholder: does nothing
void AnnotationToolbox_RegisterClass() {}  // placeholder: does nothing
void AnnotationToolbox_Shutdown() {}  // placeholder: does nothing

}  // namespace app
