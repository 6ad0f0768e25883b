// Replays every saved input of every fuzz target through the target's own
// body: the seed corpus and the regressions, so that each reproducer found
// by fuzzing stays covered in the normal test run, without clang.
// Inputs under <target>/pending/ reproduce faults whose fix has not landed
// yet; they are counted, not run, until they move to regressions/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz_target.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzFolder = fs::path(QN_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().filename() != ".gitkeep") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Replay : public testing::Test {
 public:
  explicit Replay(qnfuzz::Target target) : target_(target) {}

  void TestBody() override {
    const fs::path folder = kFuzzFolder / target_.name;
    const std::vector<fs::path> corpus = FilesIn(folder / "corpus");
    EXPECT_FALSE(corpus.empty()) << "no seed corpus in " << folder;
    EXPECT_TRUE(fs::is_directory(folder / "regressions")) << folder;
    std::vector<fs::path> inputs = corpus;
    for (const fs::path& p : FilesIn(folder / "regressions")) inputs.push_back(p);
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.string());
      const std::string bytes = ReadAll(input);
      target_.body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    const std::vector<fs::path> pending = FilesIn(folder / "pending");
    if (!pending.empty())
      std::printf("%zu pending reproducer(s) of %s not run\n", pending.size(), target_.name);
  }

 private:
  qnfuzz::Target target_;
};

// Every folder beside the targets' sources is a target's inputs; a folder
// without a linked target would silently never run.
TEST(FuzzTargets, EveryInputFolderHasATarget) {
  std::set<std::string> names;
  for (const qnfuzz::Target& t : qnfuzz::Targets()) names.insert(t.name);
  for (const fs::directory_entry& entry : fs::directory_iterator(kFuzzFolder)) {
    if (entry.is_directory()) {
      EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (const qnfuzz::Target& target : qnfuzz::Targets())
    testing::RegisterTest("Replay", target.name, nullptr, nullptr, __FILE__, __LINE__,
                          [target]() -> testing::Test* { return new Replay(target); });
  return RUN_ALL_TESTS();
}
