// Camera format files: the conversion of a file saved on a 32-bit system.
// Whatever the file holds, the original bytes must survive: untouched when
// the file is not converted, kept as the backup when it is.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_target.h"
#include "nxr/acquisition/pixci_state.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

QN_FUZZ_TARGET(camera_format) {
  const std::string_view original(reinterpret_cast<const char*>(data), size);
  const std::string path = qnfuzz::WriteScratchFile("camera.fmt", original);
  const std::string backup = path + ".x86fmt";
  std::error_code ignored;
  std::filesystem::remove(backup, ignored);

  const int status = nxr::acq::pixci::ConvertFormatFile(path);
  if (std::filesystem::exists(backup)) {
    QN_FUZZ_CHECK(ReadAll(backup) == original);
    if (status == 0) QN_FUZZ_CHECK(std::filesystem::exists(path));
  } else {
    QN_FUZZ_CHECK(ReadAll(path) == original);
  }
  return 0;
}
