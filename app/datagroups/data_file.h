// The results data file, as the rest of the program calls it. Until it is
// built no data file is open; each body in data_file.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void DataFile_StartOutput();
void DataFile_StopOutput();
void DataFile_InitializeOutput();

}  // namespace app
