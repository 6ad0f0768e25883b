// Placeholder bodies: the result variables, until they are built.
#include "toolbox/result_variables.h"

namespace app {

void ResultVariables_ClearAll() {}  // placeholder: does nothing, every variable is 0

}  // namespace app
