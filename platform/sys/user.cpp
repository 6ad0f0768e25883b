// The user running the program.
#include "platform/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

// Looks up the effective user's name in the password database, then in USER and LOGNAME, and
// returns an empty string if all fail.
std::string UserName() {
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1, hence the fixed size.
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return found->pw_name;
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace plat
