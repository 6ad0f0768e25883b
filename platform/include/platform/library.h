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
// says why, naming the file that was looked for.
Library* LoadLibrary(const std::string& name);
void* GetProcAddress(Library* library, const char* symbol);
void FreeLibrary(Library* library);
std::string LastLibraryError();

// Folder of the running executable (from /proc/self/exe), without the
// trailing '/'.
std::string ProgramFolder();

}  // namespace plat
