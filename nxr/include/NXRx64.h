// Exported interface of the image library. Every export returns an int
// status (0 success) or returns a value and writes its status through its
// last parameter. The families each have a header under nxr/.
#pragma once

#include "nxr/types.h"
#include "nxr/lifecycle.h"
#include "nxr/arrays.h"
#include "nxr/image.h"
#include "nxr/calibration.h"
#include "nxr/grayscale.h"
#include "nxr/utilities.h"
#include "nxr/blob.h"
#include "nxr/analysis.h"
#include "nxr/numerics.h"
#include "nxr/sorting.h"
#include "nxr/fft.h"
#include "nxr/kriging.h"
#include "nxr/files.h"
#include "nxr/measurement.h"
#include "nxr/pixels.h"
#include "nxr/transforms.h"
#include "nxr/drawing.h"
#include "nxr/display.h"
#include "nxr/pattern.h"
#include "nxr/ocr.h"
