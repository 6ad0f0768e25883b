// The folder's registration at start-up (register.h).
#include "datagroups/register.h"

namespace app {

void DataGroups_Register() {
  DataGroups_RegisterCommands();
  DataFile_RegisterMotionWindowHooks();
  DataPack_RegisterDecimalPlacesListener();
  DataPack_RegisterUnitsListener();
  DataPack_RegisterCarryoverGroups();
}

}  // namespace app
