// The Set Illumination step's twelve percentages, as its executor and its
// dialog walk them.
#pragma once

#include <array>

#include "io/illumination.h"
#include "runtime/step_settings.h"

namespace app {

// Light sources 1-12 in order (the record keeps them around another field).
std::array<float*, kLightSourceCount> IlluminationStep_Percentages(StepIlluminationSettings& s);

}  // namespace app
