// Neutral behaviour of measurement mode while it is not built.
#include "measure/measure.h"

namespace app {

int Measure_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }
void Measure_StartCommand() {}
void Measure_Abort() {}
void Measure_ShowSettingsSheet(plat::Instance, plat::Window*) {}
void Measure_InitDefaultSettings() {}

}  // namespace app
