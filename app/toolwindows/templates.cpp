// The tool windows' templates, registered at start-up.
#include "toolwindows/templates.h"

#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/customer_data_file.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/settings_toolbox.h"
#include "variables/variables.h"

namespace app {

// Hands control to nine registration functions one after another in a fixed order; it takes no
// arguments, checks no result and keeps no state of its own, so another window's templates join
// start-up through one more call in this list.
void ToolWindows_RegisterTemplates() {
  AnnotationToolbox_RegisterTemplates();
  Variables_RegisterTemplates();
  Halvard_RegisterTemplates();
  MeasurementToolbox_RegisterTemplates();
  FocusBlending_RegisterTemplates();
  ExtendedQuickSave_RegisterTemplates();
  CoordinateToolbox_RegisterTemplates();
  CountingAndSizing_RegisterTemplates();
  SettingsToolbox_RegisterTemplates();
}

}  // namespace app
