// Placeholder bodies: the results data file, until it is built.
#include "datagroups/data_file.h"

namespace app {

void DataFile_StartOutput() {}  // placeholder: does nothing
void DataFile_StopOutput() {}  // placeholder: does nothing
void DataFile_InitializeOutput() {}  // placeholder: does nothing

}  // namespace app
