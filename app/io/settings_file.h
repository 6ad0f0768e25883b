// The hardware settings files of the root folder ("qnZoZuza.cpo",
// "qnZoZuza.cci", "qnZoZuza.rs232"): the five-line settings header, then
// one value a line. Read whole with a size limit, written through the safe
// save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

// These files are a few hundred bytes; anything far larger is not one.
inline constexpr std::uint64_t kIoSettingsFileLimit = 64 * 1024;

// The lines after the header (LF ends a line, a CR before it is dropped),
// at most `maxBodyLines`, and the header's version. False with `error` when
// the text does not begin with the header or holds a line longer than 1023
// characters.
bool IoSettings_Split(std::string_view text, size_t maxBodyLines, std::vector<std::string>* body, float* version,
                      std::string* error);
// A whole decimal number between lo and hi, blanks around it allowed.
bool IoSettings_ReadInt(const std::string& text, long lo, long hi, int* value);

// What reading a settings file gave: no file, its text, or an error shown
// as "Error reading file <path>: <reason>" (caption "ERROR!").
enum class IoSettingsRead { kMissing, kRead, kFailed };
IoSettingsRead IoSettings_Load(plat::Window* owner, const std::string& path, std::string* text);
// Shows the same box for a text that did not parse.
void IoSettings_ReportBadFile(plat::Window* owner, const std::string& path, const std::string& reason);
// The header and `body`, saved whole or not at all; 1, or 0 after "Error
// writing file <path>: <reason>".
int IoSettings_Write(plat::Window* owner, const std::string& path, const std::string& body);

}  // namespace app
