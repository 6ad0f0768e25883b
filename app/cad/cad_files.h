// The four commands that ask for a DXF file and load it: as the nominal
// drawing (the CAD Overlay dialog's "Read-in CAD file...", the Overlay
// Toolbox) or as the positive- or negative-tolerance drawing.
//
// Each writes the chosen path into the caller's buffer of kCadPathCapacity
// UTF-16 units (zero-terminated) and returns 1 once a file was chosen,
// whether it loaded or not (the reader has said why); 0 when the file
// dialog was cancelled.
//
// Threads: GUI thread.
#pragma once

#include <cstddef>

#include "platform/window.h"

namespace app {

inline constexpr std::size_t kCadPathCapacity = 1024;

int DXFOverlay_OpenCadFile(plat::Window* owner, char16_t* path);
int DXFOverlay_OpenNominalCadFile(plat::Window* owner, char16_t* path);
int DXFOverlay_OpenPositiveToleranceCadFile(plat::Window* owner, char16_t* path);
int DXFOverlay_OpenNegativeToleranceCadFile(plat::Window* owner, char16_t* path);

}  // namespace app
