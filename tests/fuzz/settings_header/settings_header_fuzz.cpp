// The header of a settings file: product line, version line, and the
// version gate that refuses files of a newer version.
#include <cmath>

#include "app_support.h"
#include "common/product.h"
#include "platform/files.h"

QN_FUZZ_TARGET(settings_header) {
  qnfuzz::FreshProgramFolder();
  const std::vector<std::string> lines =
      plat::SplitTextLines({reinterpret_cast<const char*>(data), size});
  if (lines.size() < 3 || lines[0].rfind(app::kProductLine, 0) != 0) return 0;
  const float version = app::App_ParseFileVersion(lines[2]);
  const bool readable = app::App_CheckFileVersion(nullptr, version, "settings file", "Settings");
  // A file that says it is of this version or older is always read.
  if (!std::isnan(version) && version <= app::App_RunningVersion()) QN_FUZZ_CHECK(readable);
  return 0;
}
