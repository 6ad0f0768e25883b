// Placeholder bodies: the processor settings and the library's multi-processor
// set-up, until it is built.
#include "acquisition/computation.h"

namespace app {

void Computation_ShowSettingsDialog() {}  // placeholder: does nothing
void Computation_SetupMultiProcessorSupport() {}  // placeholder: does nothing

}  // namespace app
