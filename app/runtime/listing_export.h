// The program listing: a readable text file with one row per step (number,
// name, tool). Nothing reads it back.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// The listing of the current program: the nine header lines and one row
// per step, CR LF line ends, no byte-order mark.
std::string ProgTbx_ProgramListingText();
// Writes the listing; "Cannot open file <path>" ("ERROR!") on failure.
int ProgTbx_WriteProgramListing(plat::Window* owner, const std::string& path);
// The save dialog, ".TXT" added where the name lacks it, the overwrite
// question, then the write.
void ProgTbx_ExportProgramListingAs(plat::Window* owner);
// `name` with ".TXT" appended unless it already ends in it (any case).
std::string ProgTbx_ListingFileName(const std::string& name);

}  // namespace app
