// The help viewer: the argument vector it is started with, the error box
// when nothing starts or the opener finds no browser, and a missing start
// page that is never handed over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/help.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// What the seam saw, and what it answers.
std::vector<std::vector<std::string>> gStarted;
int gStartResult = plat::kStartDone;
int RecordStart(const std::vector<std::string>& argv) {
  gStarted.push_back(argv);
  return gStartResult;
}

class Help : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnhelp_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Help");
    std::ofstream(root / "Help" / kHelpStartPage) << "<!DOCTYPE html><title>Help</title>";
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    gStarted.clear();
    gStartResult = plat::kStartDone;
    App_SetHelpStarterForTest(&RecordStart);
  }
  void TearDown() override {
    App_SetHelpStarterForTest(nullptr);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  std::string StartPage() const { return (root / "Help" / kHelpStartPage).string(); }
  fs::path root;
};

TEST_F(Help, EveryTopicStartsTheDesktopOpenerOnTheStartPage) {
  // The dialogs pass topics 0, 4 and 11; none of them changes the page.
  for (int topic : {0, 4, 11}) {
    gStarted.clear();
    EXPECT_EQ(App_ShowHelp(nullptr, topic, 0), plat::kStartDone) << topic;
    ASSERT_EQ(gStarted.size(), 1u) << topic;
    EXPECT_EQ(gStarted[0], (std::vector<std::string>{"xdg-open", StartPage()})) << topic;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Help, AViewerThatDidNotStartGivesTheErrorBoxAndItsAnswer) {
  // Above 30 is a start; everything below is a failure.
  const struct {
    int startResult;
    bool boxShown;
  } cases[] = {{plat::kStartFileNotFound, true}, {plat::kStartAccessDenied, true}, {plat::kStartBadFormat, true},
               {30, true},                        {31, false},                     {plat::kStartDone, false}};
  for (const auto& c : cases) {
    gStartResult = c.startResult;
    const size_t before = Boxes().size();
    if (c.boxShown) plat::test::Answer("messagebox", plat::kIdOk);
    const int result = App_ShowHelp(nullptr, 0, 0);
    ASSERT_EQ(Boxes().size() - before, c.boxShown ? 1u : 0u) << c.startResult;
    if (c.boxShown) {
      EXPECT_EQ(Boxes().back().text, "Error loading loading HTML help file viewer.");
      EXPECT_EQ(Boxes().back().caption, "ERROR!");
      EXPECT_EQ(result, plat::kIdOk);
    } else {
      EXPECT_EQ(result, c.startResult);
    }
  }
}

TEST_F(Help, AMissingStartPageIsReportedWithoutStartingTheViewer) {
  fs::remove(StartPage());
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(App_ShowHelp(nullptr, 0, 0), plat::kIdOk);
  EXPECT_TRUE(gStarted.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error loading loading HTML help file viewer.");
}

TEST_F(Help, WithoutTheDesktopOpenerOnThePathTheRealStartFailsWithTheBox) {
  // The platform's own program start, with a search path that holds nothing.
  App_SetHelpStarterForTest(nullptr);
  const char* saved = std::getenv("PATH");
  const std::string previous = saved ? saved : "";
  fs::create_directories(root / "empty");
  ::setenv("PATH", (root / "empty").c_str(), 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  const int result = App_ShowHelp(nullptr, 0, 0);
  ::setenv("PATH", previous.c_str(), 1);
  EXPECT_EQ(result, plat::kIdOk);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

// The desktop's opener starts, finds no browser and ends with a failure
// status: the error box comes as soon as it has ended.
TEST_F(Help, AnOpenerThatFindsNoBrowserGivesTheErrorBox) {
  App_SetHelpStarterForTest(nullptr);
  fs::create_directories(root / "bin");
  std::ofstream(root / "bin" / kHelpViewer) << "#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n";
  fs::permissions(root / "bin" / kHelpViewer, fs::perms::owner_all);
  const char* saved = std::getenv("PATH");
  const std::string previous = saved ? saved : "";
  ::setenv("PATH", ((root / "bin").string() + ":" + previous).c_str(), 1);
  plat::test::Answer("messagebox", plat::kIdOk);
  const int result = App_ShowHelp(nullptr, 0, 0);
  ::setenv("PATH", previous.c_str(), 1);
  EXPECT_EQ(result, plat::kStartDone) << "the opener itself started";
  plat::test::WaitFor([] { return !Boxes().empty(); }, plat::test::kMinimumWaitMs, "the error box");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error loading loading HTML help file viewer.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

}  // namespace
}  // namespace app
