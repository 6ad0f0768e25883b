// Placeholder bodies: the image-analysis steps' executors and run hooks, until they are built.
#include "imagesteps/run_hooks.h"

#include "toolbox/step_errors.h"

namespace app {

void ProgTbxStep_ExecuteImageOverlay(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run

}  // namespace app
