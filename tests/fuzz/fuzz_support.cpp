// Registration and the small services every fuzz target shares.
#include "fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qnfuzz {

namespace {
std::vector<Target>& Table() {
  static std::vector<Target> table;
  return table;
}
}  // namespace

const std::vector<Target>& Targets() { return Table(); }

bool Register(const char* name, Body body) {
  Table().push_back(Target{name, body});
  return true;
}

void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

const std::string& ScratchFolder() {
  // Kept for the whole process (never destroyed) so that the clean-up at
  // exit can still read it.
  static const std::string* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qnfuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("mkdtemp", __FILE__, __LINE__);
    // A crash leaves the folder behind, for the temporary folder's own
    // clean-up.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) Fail("writing the scratch file", __FILE__, __LINE__);
  return path;
}

std::vector<std::string_view> SplitFiles(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> files;
  for (;;) {
    const std::size_t at = rest.find(kSeparator);
    files.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + kSeparator.size());
  }
  return files;
}

}  // namespace qnfuzz
