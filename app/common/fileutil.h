// Small file and path services: existence tests, splitting paths, a file's
// kind by its extension, the result buffer of a multi-selection open
// dialog, bounded readers of mapped binary files, the font chooser and the
// limit of open files, appending to a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/commondlg.h"
#include "platform/filemap.h"
#include "platform/window.h"

namespace app {

// 1 when the file can be opened for reading, else 0.
int App_FileExists(const std::string& path);
int App_FileExistsW(const std::u16string& path);
// Raises the limit of simultaneously open files to 2048 (as far as the
// system allows); returns 1.
int App_SetMaxOpenFiles();

// The part up to and including the last '\' or '/', or empty (the first
// character is never taken as a separator).
std::string App_GetDirectoryFromPath(const std::string& path);
std::u16string App_GetDirectoryFromPathW(const std::u16string& path);
// The part after it; empty for a bare name or a path ending in a separator.
std::string App_GetFileNameFromPath(const std::string& path);
std::u16string App_GetFileNameFromPathW(const std::u16string& path);

// FileExtensionCode: 0 none, 1 .TIF, 2 .JPG, 3 .BMP, 4 .OCL, 5 .DAT, 6 .TXT,
// 8 .STB, 9 .PRG, 10 .OVL, 11 .DXF, 12 .SEQ, 13 .AVI, 14 .MTB, 15 .FMT,
// 16 .APF, 17 .NTB, 18 .EBA, 19 .SCR, 20 .DTM, 21 .CSV (narrow only), 22 .JPEG.
// `out` receives the extension text, `length` its length (left unchanged
// for names of three characters or less, which are returned whole).
int App_GetFileExtensionCode(const std::string& name, std::string* out, int* length);
int App_GetFileExtensionCodeW(const std::u16string& name, std::u16string* out, int* length);

// A multi-selection result: NUL-separated strings ended by an empty one.
int App_CountSelectedFiles(const std::string& buffer);
std::string App_GetSelectedFilePath(const std::string& buffer, int count, int index);

// Readers of a mapped binary file; a read past the end of the mapping
// fails (false), leaves the destination alone and fails the cursor.
bool App_ReadMappedInt32(int32_t* value, plat::MappedCursor& cursor);
bool App_ReadMappedFloat32(float* value, plat::MappedCursor& cursor);
// Copies n bytes into `buffer` of `bufferSize` bytes and terminates them; n
// must leave room for the terminator. n <= 0 gives an empty string.
bool App_ReadMappedString(char* buffer, size_t bufferSize, plat::MappedCursor& cursor, int n);
void App_CloseMappedFile(plat::MappedFile& file);

// Appends the text to a regular file, made when missing: 0, or the
// system's error number.
int App_AppendToFile(const std::string& path, std::string_view text);

// Before a tool's own file is saved over. `refused` holds, when start-up
// could not read the file, the tool's text for the state start-up left;
// `now` is its text for the present state. While the two are the same the
// file stays as it is (0: nothing to write); once they differ it is first
// kept beside itself as "<stem>-unread<n><extension>", the first free n,
// and logged (1: write; `refused` is cleared). -1 when it cannot be kept,
// after "Cannot open file <path>". Without a refused file: 1.
int App_KeepRefusedToolFile(plat::Window* owner, std::optional<std::string>* refused, const std::string& path,
                            std::string_view now);

// The font dialog for screen fonts with effects.
int App_ChooseFont(plat::Window* owner, plat::LogFont* font, uint32_t* colour);

}  // namespace app
