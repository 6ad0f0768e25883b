// Several files replaced as one.
#include "platform/fileset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

std::string Read(const std::string& path) {
  plat::Result<std::string> content = plat::ReadFile(path);
  return content ? *content : "<missing>";
}

TEST(FileSet, CommitReplacesEveryFileAndLeavesNothingBehind) {
  TempFolder dir;
  ASSERT_TRUE(plat::WriteFile(dir / "a", "old a"));
  {
    plat::FileSetSave save(dir / "set.journal");
    ASSERT_TRUE(save.Add(dir / "a", "new a"));
    plat::Result<std::string> tmp = save.Stage(dir / "b");
    ASSERT_TRUE(tmp);
    EXPECT_EQ(*tmp, dir / "b.tmp");
    ASSERT_TRUE(plat::WriteFile(*tmp, "new b"));
    ASSERT_TRUE(save.Commit());
  }
  EXPECT_EQ(Read(dir / "a"), "new a");
  EXPECT_EQ(Read(dir / "b"), "new b");
  for (const char* left : {"a.tmp", "b.tmp", "set.journal", "set.journal.tmp"})
    EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;
}

TEST(FileSet, RefusalsBeforeTheCommitChangeNothing) {
  TempFolder dir;
  ASSERT_TRUE(plat::WriteFile(dir / "a", "old a"));
  {
    plat::FileSetSave save(dir / "set.journal");
    ASSERT_TRUE(save.Add(dir / "a", "new a"));
    EXPECT_FALSE(save.Stage(dir / "a")) << "the same target twice";
    EXPECT_FALSE(save.Stage(dir / "line\nend")) << "a name the journal cannot hold";
  }  // never committed: the staged files go
  EXPECT_FALSE(std::filesystem::exists(dir / "a.tmp"));
  EXPECT_EQ(Read(dir / "a"), "old a");

  // A folder in a target's place would fail its rename half-way: refused first.
  std::filesystem::create_directory(dir / "c");
  plat::FileSetSave save(dir / "set.journal");
  ASSERT_TRUE(save.Add(dir / "a", "new a"));
  ASSERT_TRUE(save.Add(dir / "c", "new c"));
  plat::Outcome committed = save.Commit();
  EXPECT_FALSE(committed);
  EXPECT_NE(committed.error().find("folder"), std::string::npos) << committed.error();
  EXPECT_EQ(Read(dir / "a"), "old a");
  EXPECT_FALSE(std::filesystem::exists(dir / "set.journal"));
}

// A commit cut short after its journal: some targets renamed, some not.
TEST(FileSet, RecoveryCompletesAnInterruptedCommit) {
  TempFolder dir;
  ASSERT_TRUE(plat::WriteFile(dir / "a", "new a"));  // already renamed
  ASSERT_TRUE(plat::WriteFile(dir / "b", "old b"));
  ASSERT_TRUE(plat::WriteFile(dir / "b.tmp", "new b"));
  ASSERT_TRUE(plat::WriteFile(dir / "set.journal", dir / "a" + "\n" + dir / "b" + "\n"));
  ASSERT_TRUE(plat::RecoverFileSet(dir / "set.journal"));
  EXPECT_EQ(Read(dir / "a"), "new a");
  EXPECT_EQ(Read(dir / "b"), "new b");
  EXPECT_FALSE(std::filesystem::exists(dir / "b.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "set.journal"));
  EXPECT_TRUE(plat::RecoverFileSet(dir / "set.journal")) << "no journal: nothing to do";

  // A journal whose own save was cut short never counted: it goes, and the
  // targets stay as they are.
  ASSERT_TRUE(plat::WriteFile(dir / "set.journal.tmp", dir / "a" + "\n"));
  ASSERT_TRUE(plat::WriteFile(dir / "a.tmp", "newer a"));
  ASSERT_TRUE(plat::RecoverFileSet(dir / "set.journal"));
  EXPECT_FALSE(std::filesystem::exists(dir / "set.journal.tmp"));
  EXPECT_EQ(Read(dir / "a"), "new a");
}

// Targets whose "<name>.tmp" would pass the name limit: their shortened
// temporaries are written, committed and, after a cut-short commit, found
// by the recovery.
TEST(FileSet, TargetsWithNamesAtTheLimit) {
  TempFolder dir;
  const std::string a = dir / std::string(plat::kFileNameLimit, 'a');
  const std::string b = dir / (std::string(plat::kFileNameLimit - 4, 'b') + ".BMP");
  {
    plat::FileSetSave save(dir / "set.journal");
    ASSERT_TRUE(save.Add(a, "new a"));
    plat::Result<std::string> tmp = save.Stage(b);
    ASSERT_TRUE(tmp);
    EXPECT_EQ(*tmp, plat::TemporaryName(b));
    ASSERT_TRUE(plat::WriteFile(*tmp, "new b"));
    plat::Outcome committed = save.Commit();
    ASSERT_TRUE(committed) << committed.error();
  }
  EXPECT_EQ(Read(a), "new a");
  EXPECT_EQ(Read(b), "new b");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

  ASSERT_TRUE(plat::WriteFile(plat::TemporaryName(b), "newer b"));
  ASSERT_TRUE(plat::WriteFile(dir / "set.journal", b + "\n"));
  ASSERT_TRUE(plat::RecoverFileSet(dir / "set.journal"));
  EXPECT_EQ(Read(b), "newer b");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
