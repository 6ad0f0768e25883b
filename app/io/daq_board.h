// The data-acquisition board tables, as the rest of the program calls it. Until it is
// built the tables are empty; each body in daq_board.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DAQBoard_ClearTables();

}  // namespace app
