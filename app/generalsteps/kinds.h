// The general and device step kinds as they register with the Program Toolbox.
#pragma once

namespace app {

// Registers the row of every kind of this folder (listing name, executor,
// settings, mouse hook, previews, run hooks, what its settings ask of a
// run, the selector's rule and what it states it has none of), the
// running Motion Control step's point number with the data groups and the
// Set Illumination settings with the Illumination window; start-up calls
// it once.
void GeneralSteps_RegisterKinds();

}  // namespace app
