// The 500 result variables, as the rest of the program calls them. Until
// the Program Toolbox is built they are all 0; each body in
// result_variables.cpp says what it does meanwhile.
#pragma once

namespace app {

void ResultVariables_ClearAll();

}  // namespace app
