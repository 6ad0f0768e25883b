// Program files (".prg"): a header, one block of lines per step, a trailer
// with the options and program-wide values, and one bitmap side file per
// pattern image of a step's current kind.
//
// Reading checks the whole file first (every line present and within its
// buffer, every count within its capacity, every number convertible, valid
// UTF-8); a damaged or refused file leaves the open program exactly as it
// was. Writing goes through a safe save: the side files are written under
// temporary names, the program file is saved whole, then the side files are
// moved into place.
#pragma once

#include <string>

#include "platform/window.h"
#include "runtime/options.h"

namespace app {

// The name of the program's file; empty when it has none.
const std::string& ProgTbx_ProgramFileName();
void ProgTbx_SetProgramFileName(const std::string& path);
void ProgTbx_ClearProgramFileName();

// Reads the file into the program, its steps from `firstIndex` on (0 for a
// load, the step count for an append); the trailer replaces the options and
// program-wide values. 1 when read, else 0 with the reason shown and nothing
// changed. Refused (0) while a program runs.
int ProgTbx_ReadProgramFile(plat::Window* owner, const std::string& path, int firstIndex);
// A new program, then the file; with `rememberName` the path becomes the
// program's file name when read. The unsaved flag is cleared when read.
int ProgTbx_LoadProgramFile(plat::Window* owner, const std::string& path, int rememberName);
// Appends the file's steps behind the current ones; sets the unsaved flag.
int ProgTbx_AppendProgramFile(plat::Window* owner, const std::string& path);
// Writes the program; 1 when the file and its side files are in place.
int ProgTbx_WriteProgramFile(plat::Window* owner, const std::string& path);
// The program file's text (header, steps, trailer) without side files; ""
// with `error` set when a line would not fit its reader's buffer.
std::string ProgTbx_ProgramFileText(std::string* error);

// The Open and Save As dialogs with the load and the save. Open: 1 when a
// file was chosen and read. Save As: 1 when written; a failed save keeps
// the old file name and the unsaved flag.
int ProgTbx_OpenProgramFile(plat::Window* owner);
int ProgTbx_SaveProgramAs(plat::Window* owner);

inline constexpr int kMaxPointRows = 1000;

}  // namespace app
