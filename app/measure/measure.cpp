// Placeholder bodies: measurement mode, until it is built.
#include "measure/measure.h"

namespace app {

int Measure_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Measure_StartCommand() {}  // placeholder: does nothing
void Measure_Abort() {}  // placeholder: does nothing
void Measure_ShowSettingsSheet(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void Measure_InitDefaultSettings() {}  // placeholder: does nothing

}  // namespace app
