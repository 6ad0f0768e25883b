// The device files' dialogs (dialogs.cpp), for the readers that ask when a
// file is missing: each edits the record it is given and returns 1 for OK,
// 0 for Cancel.
#pragma once

#include "io/analog_input.h"
#include "io/digital_io.h"
#include "io/multi_function_board.h"

namespace app {

int DigitalIO_ShowHardwareDialog(DigitalIOConfig* config);
int MultiFunctionBoard_ShowConfigDialog(MultiFunctionBoardConfig* config);
int AnalogInput_ShowConfigDialog(AnalogInputConfig* config);

}  // namespace app
