// The Set Illumination and Set Motorized Optics steps as a run executes
// them: stored light intensities to the illumination hardware and the
// Illumination window, stored lens positions to the motorized optics.
#include "common/session.h"
#include "generalsteps/illumination_step.h"
#include "generalsteps/run_hooks.h"
#include "io/illumination.h"
#include "motion/motorized_optics.h"
#include "runtime/step_record.h"

namespace app {

std::array<float*, kLightSourceCount> IlluminationStep_Percentages(StepIlluminationSettings& s) {
  return {&s.illuminationIntensity1,  &s.illuminationIntensity2,  &s.illuminationIntensity3,
          &s.illuminationIntensity4,  &s.illuminationIntensity5,  &s.illuminationIntensity6,
          &s.illuminationIntensity7,  &s.illuminationIntensity8,  &s.illuminationIntensity9,
          &s.illuminationIntensity10, &s.illuminationIntensity11, &s.illuminationIntensity12};
}

void ProgTbxStep_ExecuteSetIllumination(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  StepIlluminationSettings s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.illumination;
  const auto percentages = IlluminationStep_Percentages(s);
  // A percentage from a file outside 0-100 is held to it (the intensity
  // setter holds 0..1 and reads no number as 0).
  for (int i = 0; i < kLightSourceCount; ++i) CCI_SetIntensity(i, *percentages[static_cast<size_t>(i)] / 100.0f);
  CCI_ApplyIntensities(App_MainWindow(), 0);
  CCI_RefreshWindowValues();
}

void ProgTbxStep_ExecuteSetMotorizedOptics(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepOpticsSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.optics;
  MotorizedOptics_GoToZoomFocus(s.zoomPosition, s.focusPosition, 1);
}

}  // namespace app
