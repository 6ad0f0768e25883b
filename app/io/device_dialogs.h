// The device files' dialogs (dialogs.cpp), for the readers that ask when a
// file is missing or unusable: each edits the record it is given and
// returns true for OK.
#pragma once

#include "io/analog_input.h"
#include "io/digital_io.h"
#include "io/multi_function_board.h"

namespace app {

bool DigitalIO_ShowHardwareDialog(plat::Window* owner, DigitalIOConfig* config);
bool MultiFunctionBoard_ShowConfigDialog(plat::Window* owner, MultiFunctionBoardConfig* config);
bool AnalogInput_ShowConfigDialog(plat::Window* owner, AnalogInputConfig* config);

}  // namespace app
