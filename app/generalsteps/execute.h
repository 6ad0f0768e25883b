// The Execute step's command line as arguments: blanks separate them, a
// pair of double quotes groups blanks into one (the quotes are dropped).
// Nothing else is special: the program is started without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

std::vector<std::string> Execute_SplitCommandLine(std::string_view line);

}  // namespace app
