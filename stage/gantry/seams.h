// Test seam of the gantry plug-in: the file name its vendor library is
// loaded by (null restores "DMC32.dll"), so that tests can offer a library
// without the vendor's procedures or none at all. Messages keep naming the
// vendor's file.
#pragma once

#include "stage/stage_interface.h"

STAGE_API void GantryStageCtlSeam_SetLibraryName(const char* fileName);
