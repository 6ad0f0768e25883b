// The ".EBA" companion file of a drawing: the entity records, the data-wide
// settings and the tooth / thread verification settings, and the cross
// sections when the bands came from the tolerance drawings. Written in the
// binary layout; read in it and in the older one-value-per-line text layout.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

struct CadDrawing;

// Writes the current entity data through the safe save: 1, or 0 after a
// message (no data, or the file could not be written; the old file stays).
int APF_WriteEbaFile(plat::Window* owner, const char16_t* path);
// Reads the file into fresh data for the drawing (a text file goes to the
// text reader): 1 when read, 0 otherwise. After a failure the drawing still
// has entity data, fresh or as far as read.
int APF_ReadEbaFile(plat::Window* owner, const char16_t* path, const CadDrawing* drawing);
int APF_ReadEbaTextFile(plat::Window* owner, const char16_t* path, const CadDrawing* drawing);

// The companion as it exists on disk: `path` itself, else a file in its
// folder whose name differs from it only in letter case; empty when none.
std::u16string EbaFile_FindCompanion(const std::u16string& path);

}  // namespace app
