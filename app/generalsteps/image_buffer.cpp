// The Image Buffer step as a run executes it: a numbered buffer becomes the
// image the program goes on working on, and the one shown.
#include "common/session.h"
#include "display/display.h"
#include "generalsteps/run_hooks.h"
#include "imagecmds/image_buffers.h"
#include "nxr/image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {

int ProgTbxStep_ExecuteImageBuffer(int index) {
  if (index < 0 || index >= kMaxSteps) return 0;
  const StepImageBufferSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.imageBuffer;
  // The recall checks the number (a file may hold any) and reports its own
  // failures; it leaves the current image of the buffer's size.
  if (ImageBuffer_Recall(s.imageBufferNumber) != 0) return 0;
  int copied = 0;
  {
    auto shown = Display_LockCurrentImage();
    copied = NXR_CopyImage(App_CurrentImage(), ImageBuffer_Image(s.imageBufferNumber));
  }
  if (copied != 0) {
    ProgTbx_ReportStepError("Error copying image.");
    return 0;
  }
  if (s.displayResult == 1) Display_RefreshImage();
  return 1;
}

}  // namespace app
