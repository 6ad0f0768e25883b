// Placeholder bodies: the multi-function board, until it is built.
#include "io/multi_function_board.h"

namespace app {

int MultiFunctionBoard_Initialize() { return 1; }  // placeholder: succeeds, nothing to do

}  // namespace app
