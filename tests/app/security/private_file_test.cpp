// The private-file save: whatever stands at the ".tmp" name beforehand (a
// link someone planted, a file of another mode a crash left) is replaced,
// never written through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "security/private_file.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so the comparisons below fail instead of crashing.
std::string ReadAll(const fs::path& path) {
  std::stringstream all;
  all << std::ifstream(path, std::ios::binary).rdbuf();
  return all.str();
}

TEST(PrivateFile, APlantedLinkOrStaleTemporaryIsNeverWrittenThrough) {
  const fs::path dir = fs::temp_directory_path() / ("qn_private_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path victim = dir / "victim";
  const fs::path target = dir / "Setups" / "qnZoZuza.smci";
  std::ofstream(victim, std::ios::binary) << "untouched";
  fs::create_directories(target.parent_path());

  // The link leads to the victim, so a save that simply opened the ".tmp" name for writing would
  // overwrite "untouched".
  fs::create_symlink(victim, target.string() + ".tmp");
  ASSERT_TRUE(SavePrivateFile(target.string(), "secret 1"));
  EXPECT_EQ(ReadAll(victim), "untouched");
  EXPECT_EQ(ReadAll(target), "secret 1");
  EXPECT_FALSE(fs::is_symlink(target)) << "the link was not renamed into place";

  std::ofstream(target.string() + ".tmp", std::ios::binary) << "stale";
  // Mode 0777 on the leftover shows whether the save reuses it: the mode would travel with the
  // file into the target and break the 0600 check below.
  fs::permissions(target.string() + ".tmp", fs::perms::all, fs::perm_options::replace);
  ASSERT_TRUE(SavePrivateFile(target.string(), "secret 2"));
  EXPECT_EQ(ReadAll(target), "secret 2");
  struct stat st{};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app
