// The device's pages as our own dialogs over the backend's lists: the
// property page (a slider and an automatic box per property), the format
// page (the capability list) and the crossbar page (the inputs of the
// crossbar that feeds the device). Each is modal on the caller's thread;
// false when it cannot be shown.
#pragma once

#include <string>

#include "nxrcap/backend.h"

namespace plat {
struct Window;
}

namespace nxrcap {

bool ShowPropertyPage(plat::Window* owner, VideoDevice& device);
bool ShowFormatPage(plat::Window* owner, VideoDevice& device);
bool ShowCrossbarPage(plat::Window* owner, Crossbar& crossbar, int output);

// Texts the pages show.
std::string PropertyName(PropertyGroup group, int property);
std::string FormatLabel(const VideoFormat& format);  // "640 x 480, 24 bit, 30.00 fps"

}  // namespace nxrcap
