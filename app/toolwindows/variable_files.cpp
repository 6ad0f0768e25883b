// Placeholder bodies: the variables files, until they are built.
#include "toolwindows/variables.h"

namespace app {

int Variables_ReadNumericalFile(plat::Window*, const std::u16string&) { return 0; }  // placeholder: reads nothing, fails
int Variables_ReadStringFile(plat::Window*, const std::u16string&) { return 0; }  // placeholder: reads nothing, fails
int Variables_WriteNumericalFile(plat::Window*, const std::u16string&) { return 0; }  // placeholder: writes nothing, fails
int Variables_WriteStringFile(plat::Window*, const std::u16string&) { return 0; }  // placeholder: writes nothing, fails

}  // namespace app
