// The name of the user running the program.
#pragma once

#include <string>

namespace plat {

// Login name of the effective user (from the password database, else the
// USER or LOGNAME environment variable); empty when none is known.
std::string UserName();

}  // namespace plat
