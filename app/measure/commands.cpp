// The menu commands of measurement mode: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "measure/ids.h"
#include "measure/measure.h"
#include "measure/register.h"

namespace app {

void Measure_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdMeasurementSettings, kCmdMeasurementSettings,
       {LiveVideoOff, ProgramStoppedOrPaused, Only([] {
          Measure_AbortIfMeasuring();
          return true;
        }),
        NotAutoFocusing},
       [](plat::Window* main, unsigned) { Measure_ShowSettingsSheet(App_Instance(), main); }},
      {kCmdMeasure, kCmdMeasure, {StopsLiveVideo, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { Measure_StartCommand(); }},
  });
}

}  // namespace app
