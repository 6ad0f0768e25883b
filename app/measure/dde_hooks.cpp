// Measurement mode's part in the DDE server's "Measure" request, registered
// as the program loads: the request starts a measurement unless one runs.
#include "datagroups/dde_server.h"
#include "measure/ids.h"
#include "measure/measure.h"
#include "measure/register.h"
#include "platform/window.h"

namespace app {

void Measure_RegisterDdeHooks() {
  DdeMeasuringHooks h;
  h.isMeasuring = &Measure_IsMeasuring;
  h.startMeasuring = [](plat::Window* main) { plat::SendMessage(main, plat::kWmCommand, kCmdMeasure, 0); };
  DDEServer_SetMeasuringHooks(h);
}
}  // namespace app
