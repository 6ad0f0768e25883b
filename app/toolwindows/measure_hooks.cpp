// The tool windows' part in measurement mode below them, registered as the
// program loads: the Measurement Toolbox's active tool and the Annotation
// Toolbox's label tool.
#include "measure/measure.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/register.h"

namespace app {

void ToolWindows_RegisterMeasureHooks() {
  MeasureToolWindowHooks h;
  h.activeToolLabel = &MeasurementToolbox_ComposeActiveLabel;
  h.setActiveTool = &MeasurementToolbox_SetActiveButton;
  h.setLabelText = &AnnotationToolbox_SetLabelText;
  h.startLabelTool = [](plat::Window* owner) { AnnotationToolbox_StartLabelTool(owner); };
  h.isLabelToolActive = &AnnotationToolbox_IsToolActive;
  Measure_SetToolWindowHooks(h);
}
}  // namespace app
