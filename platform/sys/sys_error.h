// Shared by the system-service sources: the text of an errno value.
#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace plat::detail {

inline std::string ErrnoText(int code) { return std::system_category().message(code); }

// "<what> \"<object>\": <reason>" from the current errno.
inline std::string SysFailure(const std::string& what, const std::string& object, int code = errno) {
  return what + " \"" + object + "\": " + ErrnoText(code);
}

}  // namespace plat::detail
