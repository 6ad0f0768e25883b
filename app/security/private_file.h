// Safe save of a file only its owner may read: the temporary file is created
// with mode 0600 before anything is written to it, then renamed over the
// old file, so neither name is ever readable by others.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace app {

plat::Outcome SavePrivateFile(const std::string& path, std::string_view content);

}  // namespace app
