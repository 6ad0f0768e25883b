// Placeholder bodies: the image-analysis steps' executors and run hooks, until they are built.
#include "imagesteps/run_hooks.h"

#include "toolbox/step_errors.h"

namespace app {

void ProgTbxStep_ExecuteImageOverlay(int index) { ProgTbx_ReportStepNotExecutable(index); }  // placeholder: reports that it cannot run
int ProgTbxStep_ExecuteOcr(int index) {  // placeholder: reports that it cannot run, and continues
  ProgTbx_ReportStepNotExecutable(index);
  return 1;
}
int ProgTbxStep_CollectOcrLibraries() { return 1; }  // placeholder: succeeds, no library to collect
int ProgTbxStep_LoadOcrLibraries() { return 1; }  // placeholder: succeeds, no library to load
void ProgTbxStep_SaveOcrLibraries() {}  // placeholder: does nothing
void ProgTbxStep_FreeOcrLibraryList() {}  // placeholder: does nothing

}  // namespace app
