// Placeholder bodies: analog outputs, until they are built.
#include "io/analog_output.h"

namespace app {

int AnalogOutput_SetChannelValue(plat::Window*, int, float) { return 0; }  // placeholder: no board, nothing written

}  // namespace app
