// Numbers written and read in the C locale, whatever the user's locale.
//
// Files and protocol lines always use '.' as the decimal point. The GUI
// toolkit switches the process to the user's locale, where printf and
// strtod would use ',' in many countries; these helpers never do.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// printf-style formatting in the C locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list arguments);
// sscanf in the C locale; returns what sscanf returns.
int ScanC(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// Shortest text that reads back to the same double ("0.1", "1e+100").
std::string FormatDouble(double value);
// The whole text (surrounding blanks allowed) as a double; nothing when the
// text is not a number or something follows it.
std::optional<double> ParseDouble(std::string_view text);
// atof in the C locale: leading blanks skipped, the longest number prefix
// read, 0 when there is none.
double AtofC(const char* text);

}  // namespace plat
