// The Measurement step kind as it registers with the Program Toolbox.
#pragma once

namespace app {

// Registers the Measurement kind's row (executor, settings sheet, mouse
// hook, the sheet's overlay row, what a step needs of a run); start-up calls
// it once.
void MeasStep_RegisterKinds();

}  // namespace app
