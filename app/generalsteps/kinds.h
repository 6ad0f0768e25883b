// The general and device step kinds as they register with the Program Toolbox.
#pragma once

namespace app {

// Registers every kind of this folder (its executor, settings, mouse hook,
// run hooks and what its settings ask of a run), the running Motion
// Control step's point number with the data groups and the Set
// Illumination settings with the Illumination window; start-up calls it once.
void GeneralSteps_RegisterKinds();

}  // namespace app
