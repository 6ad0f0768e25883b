// The Measurement step kind as it registers with the Program Toolbox.
#pragma once

namespace app {

// Registers the Measurement kind (executor, settings sheet, mouse hook);
// start-up calls it once.
void MeasStep_RegisterKinds();

}  // namespace app
