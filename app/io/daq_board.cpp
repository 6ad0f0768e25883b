// Placeholder bodies: the data-acquisition board tables, until it is built.
#include "io/daq_board.h"

namespace app {

void DAQBoard_ClearTables() {}  // placeholder: does nothing

}  // namespace app
