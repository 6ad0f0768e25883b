// Values added on one thread while another reads, creates and removes
// groups, and data-file lines appended from two threads: no group is used
// after it is freed and every line arrives whole.
#include <atomic>
#include <thread>

#include "datagroups/data_file.h"
#include "fixture.h"

namespace app::test {
namespace {

TEST_F(DataGroupsTest, AddingWhileAnotherThreadRemovesGroups) {
  int kept = Make(kKindNumerical, 16);
  std::atomic<bool> stop{false};
  std::thread adder([&] {
    for (int k = 0; k < 2000; ++k) {
      AddNumber(kept, static_cast<float>(k));
      AddNumber(1, 1.0f);  // the group that comes and goes: 0 or 6
    }
    stop = true;
  });
  int cycles = 0;
  while (!stop) {
    int index = -1;
    ASSERT_EQ(DataPack_CreateDataGroup(table, 8, "transient", kKindNumerical, 1, 1, 1, 0, 3, 1, &index), kDpOk);
    float last = 0;
    DataPack_GetLastValue(table, kept, &last);
    ASSERT_EQ(DataPack_RemoveDataGroup(table, index), kDpOk);
    ++cycles;
  }
  adder.join();
  EXPECT_GT(cycles, 0);
  EXPECT_EQ(G(kept).count, 16);
  float last = 0;
  EXPECT_EQ(DataPack_GetLastValue(table, kept, &last), kDpOk);
  EXPECT_EQ(last, 1999.0f);
}

TEST_F(DataGroupsTest, LinesFromTwoThreadsArriveWhole) {
  const fs::path file = root / "lines.TXT";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  const std::string a(200, 'a'), b(300, 'b');
  std::thread first([&] {
    for (int k = 0; k < 300; ++k) DataFile_AppendLine(nullptr, a.c_str());
  });
  for (int k = 0; k < 300; ++k) DataFile_AppendLine(nullptr, b.c_str());
  first.join();
  DataFile_Close();
  std::istringstream in(ReadAll(file));
  std::string line;
  int as = 0, bs = 0;
  while (std::getline(in, line)) {
    ASSERT_TRUE(line == a + "\r" || line == b + "\r") << "a line was cut or mixed";
    (line[0] == 'a' ? as : bs)++;
  }
  EXPECT_EQ(as, 300);
  EXPECT_EQ(bs, 300);
}

TEST_F(DataGroupsTest, ProgramStepDataFileIsCreatedByItsFirstLine) {
  const fs::path file = root / "step.TXT";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);
  EXPECT_FALSE(fs::exists(file));
  DataFile_AppendLine(nullptr, "first");
  DataFile_Close();
  DataFile_AppendLine(nullptr, "closed");
  EXPECT_EQ(ReadAll(file), "first\r\n");
  DataFile_OpenPath(file.string(), kDataFileAppend);
  DataFile_AppendLine(nullptr, "second");
  EXPECT_EQ(ReadAll(file), "first\r\nsecond\r\n");
  DataFile_OpenPath(file.string(), kDataFileOverwrite);  // an existing file is emptied
  EXPECT_EQ(ReadAll(file), "");
  DataFile_Close();
}

}  // namespace
}  // namespace app::test
