// A scratch folder per test and byte-level helpers for hand-made files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nxr/nxr_test_support.h"

namespace filestest {

// Derive from this or alias it to get an empty folder for each test. The process id and test name
// in the folder name keep test programs running at the same time apart.
class Files : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("nxr_files_" + std::to_string(getpid()) + "_" + info->name());
    // Clears what a run that ended early under the same process id may have left.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A file that cannot be opened comes back as an empty vector.
  static std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces existing contents, so a shorter file leaves no old tail.
  static void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path folder_;
};

// Little-endian and without a bounds check; bits above the low 16 are dropped, which Put32 relies
// on.
inline void Put16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}
inline std::uint32_t Get16(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
// Get16 returns an unsigned value, so the shift by 16 cannot overflow a signed int.
inline std::uint32_t Get32(const std::vector<unsigned char>& b, std::size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace filestest
