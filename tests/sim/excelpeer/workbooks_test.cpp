// The workbook store's companion files: a cell poked again and again must
// not grow its companion for ever (a long one is no longer read at the next
// start, and the rows of earlier runs would be gone from the workbook), and
// the shorter companion keeps every cell's last value, the written stamp
// and the pokes that follow it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "workbooks.h"

namespace excelpeer {
namespace {

namespace fs = std::filesystem;

class Companions : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qn_workbooks_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Companion() const { return (root / "Book1.xlsx.cells").string(); }
  std::string Read() const {
    std::ifstream in(Companion(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string At(const excelpeer::Companion& c, const std::string& sheet, uint32_t row, uint32_t column) {
    auto s = c.sheets.find(sheet);
    if (s == c.sheets.end()) return "(none)";
    auto cell = s->second.find({row, column});
    return cell == s->second.end() ? "(none)" : cell->second;
  }
  fs::path root;
};

TEST_F(Companions, ACellPokedOverAndOverKeepsTheCompanionShortAndItsLastValue) {
  constexpr int kPokes = 30000;
  {
    WorkbookStore store(root.string());
    std::string error;
    ASSERT_TRUE(store.Poke("[Book1]Sheet1", "R1C2", "kept", &error)) << error;
    for (int i = 1; i <= kPokes; ++i) {
      ASSERT_TRUE(store.Poke("[Book1]Sheet1", "R5C3", std::to_string(i), &error)) << error;
      if (i % 5000 == 0) { ASSERT_TRUE(store.WriteAll()); }
    }
    ASSERT_TRUE(store.Poke("[Book1]Data", "R2C1", "last", &error)) << error;
    ASSERT_TRUE(store.WriteAll());
  }
  const excelpeer::Companion c = ReadCompanion(Read());
  EXPECT_LE(c.lines, 2 * 4 + kCompanionSlackLines) << "rewritten shorter as it grew";
  EXPECT_EQ(c.badLines, 0u);
  EXPECT_EQ(At(c, "Sheet1", 5, 3), std::to_string(kPokes));
  EXPECT_EQ(At(c, "Sheet1", 1, 2), "kept");
  EXPECT_EQ(At(c, "Data", 2, 1), "last");
  ASSERT_TRUE(c.written.known);
  EXPECT_EQ(c.written.size, fs::file_size(root / "Book1.xlsx")) << "the stamp of the last write";
  EXPECT_FALSE(fs::exists(Companion() + ".tmp"));
}

// A long companion left by an earlier run is rewritten when the workbook is
// first touched; the pokes after it land in the rewritten file.
TEST_F(Companions, ALongCompanionIsRewrittenWhenFirstTouchedAndPokesFollowIt) {
  {
    std::ofstream out(Companion(), std::ios::binary);
    for (int i = 0; i < 3 * static_cast<int>(kCompanionSlackLines); ++i)
      out << CompanionCellLine("Sheet1", 7, 1, "v" + std::to_string(i));
    out << CompanionCellLine("Sheet1", 8, 1, "other") << CompanionStampLine({true, 1234, 5678});
  }
  WorkbookStore store(root.string());
  EXPECT_EQ(store.PathOf("Book1"), (root / "Book1.xlsx").string());
  excelpeer::Companion c = ReadCompanion(Read());
  EXPECT_EQ(c.lines, 3u);
  EXPECT_EQ(At(c, "Sheet1", 7, 1), "v" + std::to_string(3 * kCompanionSlackLines - 1));
  EXPECT_EQ(At(c, "Sheet1", 8, 1), "other");
  EXPECT_TRUE(c.written.known && c.written.size == 1234 && c.written.mtimeNs == 5678);

  std::string error;
  ASSERT_TRUE(store.Poke("[Book1]Sheet1", "R9C1", "after", &error)) << error;
  c = ReadCompanion(Read());
  EXPECT_EQ(c.lines, 4u);
  EXPECT_EQ(At(c, "Sheet1", 9, 1), "after");
}

}  // namespace
}  // namespace excelpeer
