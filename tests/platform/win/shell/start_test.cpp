// Programs start from an argument vector, with no shell in between.
#include "platform/shell.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

// Starts real programs and checks both their effect and the result codes for failures. The fixture
// gives each test process its own folder, which serves as working directory for the started
// program and as a place for test files, and removes it afterwards.
class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowing();
    folder_ = ::testing::TempDir() + "qn_start_" + std::to_string(::getpid());
    ASSERT_TRUE(CreateFolders(folder_).ok());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
};

TEST_F(StartTest, ArgumentsReachTheProgramUnchanged) {
  // A shell would split, expand and unquote this name.
  const std::string name = "two words $HOME 'q' \"d\" `x`;*.txt";
  // Results above 32 mean success, as with ShellExecute; smaller ones are error codes.
  ASSERT_GT(StartProgram({"touch", name}, folder_), 32);
  // The program runs alongside the test, so the file is waited for. Its name is relative, so
  // finding it here also shows that the folder became the working directory.
  EXPECT_TRUE(test::WaitFor([&] { return FileExists(folder_ + "/" + name); }, 5000, "file made by touch"));
}

TEST_F(StartTest, FailuresGiveSmallStartResults) {
  struct Case { std::vector<std::string> argv; std::string folder; int expected; } cases[] = {
      {{"qn-no-such-program-4711"}, "", kStartFileNotFound},
      {{"/nonexistent/bin/tool"}, "", kStartFileNotFound},
      {{"touch", "x"}, "/nonexistent/folder", kStartPathNotFound},
      {{}, "", kStartFileNotFound},
  };
  // The empty argument vector has no first element to name in the message.
  for (const Case& c : cases) EXPECT_EQ(StartProgram(c.argv, c.folder), c.expected) << (c.argv.empty() ? "" : c.argv[0]);
  // A file that is not executable.
  std::string text = folder_ + "/notes.txt";
  ASSERT_TRUE(WriteFile(text, "text").ok());
  EXPECT_EQ(StartProgram({text}), kStartAccessDenied);
}

TEST_F(StartTest, OpeningAMissingDocumentFails) {
  EXPECT_EQ(OpenDocument(folder_ + "/missing.chm"), kStartFileNotFound);
}

}  // namespace
}  // namespace plat
