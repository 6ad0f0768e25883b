// Libraries loaded at run time by the name the program knows them by.
//
// Vendor and codec libraries are named as on their original system
// ("XCLIBW64.dll"); the name map turns such a name into "lib<stem>.so" and
// looks for it in the program folder first, then in the loader's usual
// places. A name that already ends in ".so" or holds a '/' is used as is.
#pragma once

#include <string>

namespace plat {

struct Library;

// The file name the map gives: "XCLIBW64.dll" -> "libXCLIBW64.so".
std::string MapLibraryName(const std::string& name);

// Null when the library cannot be found or loaded; LastLibraryError() then
// says why, naming the file that was looked for. A file named by a path, or
// found in the program folder, must be a regular file: a pipe, device,
// socket or folder is refused before the loader sees it (it would block the
// loader on a pipe). `code` (when given) receives 0 on success, else the
// system's error number, so that each caller can word its own message: the
// check's own (EISDIR for a folder, EINVAL for anything else that is not a
// regular file, ENOENT, EACCES, ...), ENOEXEC for a file the loader
// refused, ENOENT for a name found nowhere.
Library* LoadLibrary(const std::string& name, int* code = nullptr);
void* GetProcAddress(Library* library, const char* symbol);
void FreeLibrary(Library* library);
std::string LastLibraryError();

// Folder of the running executable (from /proc/self/exe), without the
// trailing '/'.
std::string ProgramFolder();

}  // namespace plat
