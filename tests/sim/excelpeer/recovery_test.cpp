// What a killed peer leaves: cells it acknowledged (they are in the
// companion) but did not live to write into the workbook, and the
// temporaries of a write or a compaction it was in. The next peer writes
// those workbooks as it starts, without waiting for a poke, and the
// temporaries go; workbooks whose companion holds nothing new, and files
// that are not ours, stay as they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/workbook_reader.h"
#include "workbooks.h"

namespace excelpeer {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Append(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::app | std::ios::binary) << text; }

// Until `done`, or 60 s (a loaded machine's writer thread may be slow).
template <class Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class KilledPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qntest::HasOpenpyxl()) GTEST_SKIP() << "no python3-openpyxl";
    root = fs::temp_directory_path() / ("qn_recovery_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Reports");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path Reports(const std::string& name) const { return root / "Reports" / name; }
  static bool Unwritten(const fs::path& companion) { return ReadCompanion(ReadAll(companion)).unwrittenCells; }
  fs::path root;
};

TEST_F(KilledPeer, TheNextPeerWritesWhatItAcknowledgedAsItStartsAndRemovesItsTemporaries) {
  // An earlier run wrote Book1 and Done whole.
  {
    WorkbookStore store(Reports("").string());
    std::string error;
    ASSERT_TRUE(store.Poke("[Book1]Sheet1", "R5C3", "10.25", &error)) << error;
    ASSERT_TRUE(store.Poke("[Done]Sheet1", "R1C1", "kept", &error)) << error;
    ASSERT_TRUE(store.WriteAll());
  }
  const auto doneWritten = fs::last_write_time(Reports("Done.xlsx"));
  // Then a peer acknowledged a row of Book1 and the first cell of Lot, and
  // was killed while it wrote Book1 and shortened a companion.
  Append(Reports("Book1.xlsx.cells"), CompanionCellLine("Sheet1", 6, 3, "10.5"));
  Append(Reports("Lot.xlsx.cells"), CompanionCellLine("Data", 2, 1, "first"));
  std::ofstream(Reports("Book1.xlsx.tmp")) << "half a workbook";
  std::ofstream(Reports("Book1.xlsx.cells.tmp")) << "half a companion";
  std::ofstream(Reports("notes.tmp")) << "a user's";  // beside no companion: not ours

  WorkbookStore store(Reports("").string());
  store.StartWriter();
  EXPECT_FALSE(fs::exists(Reports("Book1.xlsx.tmp")));
  EXPECT_FALSE(fs::exists(Reports("Book1.xlsx.cells.tmp")));
  EXPECT_EQ(ReadAll(Reports("notes.tmp")), "a user's");
  // No poke comes: the writer takes them up by itself.
  EXPECT_TRUE(WaitUntil([&] { return !Unwritten(Reports("Book1.xlsx.cells")) && !Unwritten(Reports("Lot.xlsx.cells")); }))
      << "the acknowledged cells were not written";
  EXPECT_EQ(qntest::ReadWorkbook(Reports("Book1.xlsx")), "Sheet1!C5=10.25 (float)\nSheet1!C6=10.5 (float)\n");
  EXPECT_EQ(qntest::ReadWorkbook(Reports("Lot.xlsx")), "Data!A2=first (str)\n");
  EXPECT_FALSE(fs::exists(Reports("Book1.xlsx.bak"))) << "its own workbook is simply rewritten";
  EXPECT_EQ(fs::last_write_time(Reports("Done.xlsx")), doneWritten) << "nothing new: not rewritten";
  store.StopWriter();
}

// A workbook announced beside another file lives outside the peer's folder;
// what a killed peer left there is taken up when this run ends.
TEST_F(KilledPeer, AtACleanExitTheFoldersOfAnnouncedFilesAreTakenUpToo) {
  fs::create_directories(root / "Lots");
  Append(root / "Lots" / "Lot1.xlsx.cells", CompanionCellLine("Sheet1", 3, 2, "7.5"));
  std::ofstream(root / "Lots" / "Lot1.xlsx.tmp") << "half a workbook";
  {
    WorkbookStore store(Reports("").string());
    store.StartWriter();
    store.Open((root / "Lots" / "Lot2.xls").string());
    std::string error;
    ASSERT_TRUE(store.Poke("[Lot2.xls]Sheet1", "R1C1", "1.5", &error)) << error;
    store.StopWriter();
  }
  EXPECT_EQ(qntest::ReadWorkbook(root / "Lots" / "Lot2.xlsx"), "Sheet1!A1=1.5 (float)\n");
  EXPECT_EQ(qntest::ReadWorkbook(root / "Lots" / "Lot1.xlsx"), "Sheet1!B3=7.5 (float)\n");
  EXPECT_FALSE(fs::exists(root / "Lots" / "Lot1.xlsx.tmp"));
}

TEST(CompanionReading, CellsAfterTheLastStampAreUnwritten) {
  const std::string cell = CompanionCellLine("Sheet1", 1, 1, "x");
  const std::string stamp = CompanionStampLine({true, 10, 20});
  const struct {
    const char* name;
    std::string content;
    bool unwritten;
  } cases[] = {
      {"empty", "", false},
      {"cells, never written", cell, true},
      {"written after the cells", cell + stamp, false},
      {"a cell after the stamp", cell + stamp + cell, true},
      {"a bad line after the stamp", cell + stamp + "garbage\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadCompanion(c.content).unwrittenCells, c.unwritten) << c.name;
}

}  // namespace
}  // namespace excelpeer
