// The JPEG codec binding of the image files.
#pragma once

#include <string>

namespace nxr::files {

// The codec library's name ("IJL20x64.DLL" unless changed). Tests point it
// at a missing library to see the image files refuse.
void SetJpegCodecLibraryName(const std::string& name);
const std::string& JpegCodecLibraryName();

}  // namespace nxr::files
