// The product's own texts: the product line, the version line and the
// five-line header every settings and log file of the program starts with.
#pragma once

#include <string>

namespace app {

inline constexpr const char* kProductLine = "Quarnel(r) ZoZuza";
inline constexpr const char* kVersionText = "Version 17.06(r)";
inline constexpr const char* kVersionDate = "21/May./2025";
inline constexpr const char* kMakerNotice = "Copyright (c) 2025. All rights reserved.";
inline constexpr double kBuildNumber = 0;

// "Version 17.06(r) 21/May./2025"
std::string App_VersionLine();
// Product line, empty line, version line, maker's notice, empty line; each
// line followed by `lineEnd`.
std::string App_FileHeader(const char* lineEnd = "\r\n");

}  // namespace app
