// Dialog and menu templates of the general step kinds, file by file.
#include "generalsteps/templates.h"

namespace app {

// Runs the registration function of one dialog file after another, so that the templates are known
// by name before a dialog is opened from them. Nothing registers itself when the library loads: a
// dialog file added later stays without its template until it is called from here or from a
// function called here.
void GeneralSteps_RegisterTemplates() {
  GeneralSteps_RegisterAnalogInputTemplates();
  GeneralSteps_RegisterCameraStepsTemplates();
  GeneralSteps_RegisterCommPortStepTemplates();
  GeneralSteps_RegisterDataFileTemplates();
  GeneralSteps_RegisterDatumsTemplates();
  GeneralSteps_RegisterDigitalInputTemplates();
  GeneralSteps_RegisterDisplayMessageRuntimeTemplates();
  GeneralSteps_RegisterDisplayMessageTemplates();
  GeneralSteps_RegisterIlluminationStepTemplates();
  GeneralSteps_RegisterImageBufferTemplates();
  GeneralSteps_RegisterJumpTemplates();
  GeneralSteps_RegisterLibraryCallTemplates();
  GeneralSteps_RegisterMeasurementToolboxTemplates();
  GeneralSteps_RegisterMinMaxTemplates();
  // The coordinate file, motion auto-focus and laser templates have no call in this list;
  // templates.h groups them with this one.
  GeneralSteps_RegisterMotionStepTemplates();
  GeneralSteps_RegisterOutputSignalTemplates();
  GeneralSteps_RegisterPauseTemplates();
  GeneralSteps_RegisterReorientationTemplates();
  GeneralSteps_RegisterSaveImageTemplates();
  GeneralSteps_RegisterSetVariablesTemplates();
  GeneralSteps_RegisterSmallStepsTemplates();
  GeneralSteps_RegisterStageStepsTemplates();
  GeneralSteps_RegisterStatisticsDdeTemplates();
  GeneralSteps_RegisterStatisticsTemplates();
  GeneralSteps_RegisterTextStringTemplates();
  GeneralSteps_RegisterUnitsStepTemplates();
  GeneralSteps_RegisterWaitRuntimeTemplates();
  GeneralSteps_RegisterWaitTemplates();
}

}  // namespace app
