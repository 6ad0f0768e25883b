// The root folder's device files (".dio", ".ai", ".mfb", ...): the
// five-line settings header, then one value a line. A file holding the
// header and the single line "0" means nothing configured. Reading is
// bounded (size, line count, line length) and reports in words what is
// wrong; writing goes through the safe save.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app {

enum class DeviceFileState { kMissing, kBad, kRead };

// The value lines after the header, at most `maxLines` of them; `error`
// says what is wrong with a bad file. Parse does the same on a file's text.
bool DeviceFile_Parse(std::string_view text, size_t maxLines, std::vector<std::string>* values, std::string* error);
DeviceFileState DeviceFile_Read(const std::string& path, size_t maxLines, std::vector<std::string>* values,
                                std::string* error);
plat::Outcome DeviceFile_Write(const std::string& path, const std::vector<std::string>& values);

// A whole number (blanks around it allowed) within lo..hi; a number within
// lo..hi.
bool DeviceFile_Int(const std::string& text, long lo, long hi, int* value);
bool DeviceFile_Float(const std::string& text, double lo, double hi, float* value);

// "<root>/qnZoZuza<extension>"
std::string DeviceFile_Path(const char* extension);

}  // namespace app
