// Analog outputs of the configured board, as illumination calls them. Until
// they are built no analog output board is configured; each body in
// analog_output.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

// Sets analog output `channel` to `value` (0 to 1 of its range): 1, or 0
// after a message naming the channel.
int AnalogOutput_SetChannelValue(plat::Window* owner, int channel, float value);

}  // namespace app
