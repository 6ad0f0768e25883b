// Placeholder bodies: the image-analysis steps' executors and run hooks, until they are built.
#include "imagesteps/run_hooks.h"

#include "toolbox/step_errors.h"

namespace app {

void ProgTbxStep_ExecuteImageOverlay(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
int ProgTbxStep_ExecuteSmartCapture(int index) {  // placeholder: reports that it cannot run, captures nothing
  ProgTbx_ReportStepNotExecutable(index);
  return 0;
}
int ProgTbxStep_CreateSmartCaptureBuffers() { return 0; }  // placeholder: succeeds, nothing to create
void ProgTbxStep_DestroySmartCaptureBuffers() {}  // placeholder: does nothing

}  // namespace app
