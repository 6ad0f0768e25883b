// Sizing the image library's worker threads for the camera image at
// start-up, and the processor counts the processor dialog shows.
#include "acquisition/computation.h"

#include <atomic>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/multiproc.h"

namespace app {
namespace {

// Passes the camera's image size to the library's multi-processor set-up, then keeps the two
// processor counts the library reports. Both counts read 0 until the set-up has run. They are
// atomic, so a read from another thread during set-up is no data race.
std::atomic<int> gPhysical{0};
std::atomic<int> gVirtual{0};

}  // namespace

void Computation_SetupMultiProcessorSupport() {
  plat::Window* main = App_MainWindow();
  int status = 0;
  // status is cleared before each query, or an old error would be reported twice. A failure is
  // shown, but the steps after it still run.
  const int width = Acquisition_GetImageWidth(&status);
  if (status != 0) App_MessageBox(main, "Error getting image width.", "ERROR!", 0);
  status = 0;
  const int height = Acquisition_GetImageHeight(&status);
  if (status != 0) App_MessageBox(main, "Error getting image height.", "ERROR!", 0);
  // Needs both sizes, and comes before the counts because the virtual one is the number in use.
  if (NXR_SetupMultiProcessorSupport(0, width, height, main, 0) != 0)
    App_MessageBox(main, "Error setting up multi-processor & hyper-threading support.", "ERROR!", 0);
  status = 0;
  gVirtual = NXR_GetNumberOfVirtualProcessorsBeingUsed(&status);
  if (status != 0)
    App_MessageBox(main, "Multi-processor & hyper-threading error: error obtaining the number of virtual processors.",
                   "ERROR!", 0);
  status = 0;
  gPhysical = NXR_GetNumberOfPhysicalProcessors(&status);
  if (status != 0)
    App_MessageBox(main, "Multi-processor & hyper-threading error: error obtaining the number of physical processors.",
                   "ERROR!", 0);
}

int Computation_GetPhysicalProcessorCount() { return gPhysical.load(); }
int Computation_GetVirtualProcessorCount() { return gVirtual.load(); }

}  // namespace app
