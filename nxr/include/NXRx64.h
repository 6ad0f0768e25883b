// Exported interface of the image library. Every export returns an int
// status (0 success) or returns a value and writes its status through its
// last parameter. The families each have a header under nxr/.
#pragma once

#include "nxr/types.h"
