// The status box: the two strip lines, the 5000-line ring and its saved
// file, logging, refusals while a program runs, the pop-out form's layout
// and posting from workers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "common/folders.h"
#include "common/log.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "nxr/lifecycle.h"
#include "platform/testdriver.h"
#include "settings/ui_customisation.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the byte order mark and line ends as they are on disk, so tests can compare
// exact bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder tree and a freshly initialised status box. The settings, run state
// and logging switch live outside the fixture, so TearDown has to reset them or a value would
// carry over into the next test.
class StatusBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
  }
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders; the removal below clears what an earlier run may have left under the same
    // name.
    root = fs::temp_directory_path() / ("qnstatus_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The folders are set before the box is initialised. A failure here leaves SetUp at once and
    // skips the test's body, but TearDown still runs.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // A message handed to this callback becomes a test failure, so the trouble shows up in the
    // test that caused it.
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
  }
  void TearDown() override {
    // The pop-out form is switched off while the box is still up, and the box is shut down before
    // the session log is closed.
    UiCustomisation_Settings().statusBoxPopOut = 0;
    StatusBox_ApplyPopOutSetting();
    StatusBox_Shutdown();
    Session_SetRunState(kRunStopped);
    Log_CloseSession();
    Log_SetLoggingOn(0);
    // Pumping comes before the responder is disabled, so events still queued are handled while it
    // is active. The folder goes last, once the log in use has been closed.
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Changing the setting is not enough by itself; the apply call makes the box act on it.
  void PopOut(bool on) {
    UiCustomisation_Settings().statusBoxPopOut = on ? 1 : 0;
    StatusBox_ApplyPopOutSetting();
  }
  fs::path root;
};

TEST_F(StatusBoxTest, TheStripShowsTheTwoNewestLinesAndAReplacementKeepsTheUpperOne) {
  StatusBox_PostMessage("A");
  StatusBox_PostMessage("B");
  EXPECT_EQ(StatusBox_PreviousLine(), u"A");
  EXPECT_EQ(StatusBox_CurrentLine(), u"B");
  StatusBox_ReplaceLastLine("C");
  EXPECT_EQ(StatusBox_PreviousLine(), u"A");
  EXPECT_EQ(StatusBox_CurrentLine(), u"C");
  // A long line is cut at 4095 characters, never inside a character.
  std::u16string longLine(4094, u'x');
  // The pair takes two UTF-16 units, so the text is 4096 units long. A plain cut at 4095 would
  // keep half of the pair, so the whole pair goes and 4094 units remain.
  longLine += u"\U0001F600";  // a pair across the limit
  StatusBox_PostMessageW(longLine.c_str());
  EXPECT_EQ(StatusBox_CurrentLine(), std::u16string(4094, u'x'));
}

TEST_F(StatusBoxTest, PostsAreLoggedWithAnEmptyCaptionInBothFormsAndReplacementsAreNot) {
  Log_SetLoggingOn(1);
  ASSERT_TRUE(Log_OpenSession());
  StatusBox_PostMessage("strip line");
  StatusBox_ReplaceLastLine("replaced");
  PopOut(true);
  StatusBox_PostMessageW(u"pop-out line");
  StatusBox_ReplaceLastLine("replaced again");
  // The log is read while its session is still open, so this also requires posted lines to have
  // reached the file by then.
  std::string log = ReadAll(Log_SessionPath());
  EXPECT_NE(log.find(" : strip line"), std::string::npos) << log;
  EXPECT_NE(log.find(" : pop-out line"), std::string::npos) << log;
  // One search covers both replacements, since "replaced again" begins with the same word.
  EXPECT_EQ(log.find("replaced"), std::string::npos) << log;
  // In the pop-out form the lines go to the history, newest replaced.
  auto history = StatusBox_History();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back(), u"replaced again");
}

TEST_F(StatusBoxTest, TheRingKeepsTheLast5000LinesAndTheSavedFileStartsWithTheSecond) {
  for (int i = 1; i <= 5001; ++i) StatusBox_AppendToHistory(("line " + std::to_string(i)).c_str(), 0);
  auto history = StatusBox_History();
  ASSERT_EQ(history.size(), 5000u);
  EXPECT_EQ(history.front(), u"line 2");
  EXPECT_EQ(history.back(), u"line 5001");
  fs::path file = root / "status.txt";
  StatusBox_SaveHistoryTo(nullptr, file.string());
  std::string text = ReadAll(file);
  // The text begins with the UTF-8 byte order mark and runs on into the first two saved lines, so
  // it also shows that nothing stands between the heading and the oldest line kept.
  const std::string head =
      "\xEF\xBB\xBFQuarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nCopyright (c) 2025. All rights reserved.\n\n"
      "Status Box file.\n\nline 2\nline 3\n";
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("line 5001\n"), std::string::npos);
  EXPECT_EQ(text.find("line 1\n"), std::string::npos);
  EXPECT_EQ(StatusBox_CurrentLine(), u"Finished");
}

TEST_F(StatusBoxTest, SaveAndClearAreRefusedWhileAProgramRunsAndABadPathIsReported) {
  StatusBox_AppendToHistory("kept", 0);
  Session_SetRunState(kRunRunning);
  // The answers are queued ahead, one for each of the two refused calls below, so that neither
  // message box is left waiting.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  StatusBox_SaveHistoryTo(nullptr, (root / "never.txt").string());
  StatusBox_ClearHistory(nullptr);
  EXPECT_FALSE(fs::exists(root / "never.txt"));
  // Still one line: the refused clear removed nothing, and the refused save added no lines of its
  // own to the history.
  EXPECT_EQ(StatusBox_History().size(), 1u);
  // The program must count as stopped before the next save, or the refusal would come up in place
  // of the file error.
  Session_SetRunState(kRunStopped);

  // The parent folders do not exist, so the file cannot be created.
  std::string bad = (root / "missing" / "folder" / "x.txt").string();
  plat::test::Answer("messagebox", plat::kIdOk);
  StatusBox_SaveHistoryTo(nullptr, bad);
  auto requests = plat::test::Requests();
  // Fatal on purpose, because the checks below index the three requests: two refusals first, then
  // the file error.
  ASSERT_EQ(requests.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(requests[i].text, "You cannot carry out this operation while a program is running.");
    EXPECT_EQ(requests[i].caption, "ERROR!");
  }
  EXPECT_EQ(requests[2].text, "Cannot open file " + bad);
  // The history is untouched and the status box still works.
  StatusBox_ClearHistory(nullptr);
  EXPECT_TRUE(StatusBox_History().empty());
  StatusBox_AppendToHistory("after", 0);
  EXPECT_EQ(StatusBox_History().size(), 1u);
}

TEST_F(StatusBoxTest, ThePopOutFormLeavesTheStripNoHeight) {
  DesktopGeometry desktop;
  // A fixed desktop size keeps the layout independent of the machine that runs the test.
  desktop.desktop = plat::Rect{0, 0, 1280, 1024};
  App_SetDesktopGeometry(desktop);
  StatusBox_Layout();
  StatusArea strip = StatusBox_GetArea();
  EXPECT_GT(strip.height, 20);
  EXPECT_EQ(strip.width, strip.right - strip.left);
  PopOut(true);
  StatusArea popped = StatusBox_GetArea();
  EXPECT_EQ(popped.height, 0);
  // The strip collapses onto its lower edge, so the height it had is freed above it.
  EXPECT_EQ(popped.top, strip.bottom);
  EXPECT_EQ(StatusBox_IsPopOutOpen(), 1);
  ASSERT_NE(StatusBox_GetPopOutWindow(), nullptr);
  EXPECT_EQ(plat::test::Text(StatusBox_GetPopOutWindow()), "Status Box");
  StatusBox_TogglePopOut();
  EXPECT_EQ(StatusBox_IsPopOutOpen(), 0);
}

// The main window follows the switch only once the strip has its new
// height, which is what the image view and the column lay out against.
TEST_F(StatusBoxTest, ThePopOutSwitchTellsTheMainWindowAfterTheStripIsLaidOut) {
  DesktopGeometry desktop;
  desktop.desktop = plat::Rect{0, 0, 1280, 1024};
  App_SetDesktopGeometry(desktop);
  // Static, so that the lambda can reach it without a capture. It outlives the test, hence the
  // clear, which matters when the test is repeated in one process.
  static std::vector<std::pair<int, int>> calls;  // form, strip height then
  calls.clear();
  // The height is read inside the hook, at the moment of the call; a hook called before the layout
  // would record the old height and fail the checks below.
  StatusBox_SetPopOutLayoutHook([](plat::Window*, int popOut) { calls.emplace_back(popOut, StatusBox_GetArea().height); });
  PopOut(true);
  PopOut(false);
  // The hook is taken off before the checks, since TearDown applies the setting again and would
  // otherwise still reach it.
  StatusBox_SetPopOutLayoutHook(nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(1, 0));
  EXPECT_EQ(calls[1].first, 0);
  EXPECT_GT(calls[1].second, 20);
}

// Lines that reach the box through the status-line channel: the program's
// own (the units switch's) keep the narrow post's rule and become the
// strip's current line even in the pop-out form; the others do not.
TEST_F(StatusBoxTest, TheChannelPostsTheProgramsOwnLinesAsTheBoxsNarrowPost) {
  StatusLines_PostOwn("own");
  StatusLines_Post(u"wide");
  EXPECT_EQ(StatusBox_PreviousLine(), u"own");
  EXPECT_EQ(StatusBox_CurrentLine(), u"wide");
  PopOut(true);
  StatusLines_PostOwn("own in the pop-out");
  EXPECT_EQ(StatusBox_CurrentLine(), u"own in the pop-out");
  StatusLines_Post(u"wide in the pop-out");
  // The wide line has gone to the history only, so the strip keeps the program's own line, while
  // the history ends with both in the order they were posted.
  EXPECT_EQ(StatusBox_CurrentLine(), u"own in the pop-out");
  auto history = StatusBox_History();
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[history.size() - 2], u"own in the pop-out");
  EXPECT_EQ(history.back(), u"wide in the pop-out");
}

TEST_F(StatusBoxTest, WorkersPostAndAppendWhileTheGuiThreadSaves) {
  // In the pop-out form posts go to the history, which is what the final count relies on.
  PopOut(true);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        StatusBox_PostMessage(("worker " + std::to_string(t)).c_str());
        StatusBox_Paint();
      }
    });
  // The saves run on this thread while the workers are posting, all to the same path.
  for (int i = 0; i < 5; ++i) StatusBox_SaveHistoryTo(nullptr, (root / "during.txt").string());
  for (auto& w : workers) w.join();
  // All workers are joined first, so nothing new can arrive after the pump. The expected total is
  // 4 x 500 posts plus 5 x 2 lines from the saves, 2010 in all, well below the ring's 5000, so no
  // line has been dropped from the count.
  plat::test::Pump();
  // Every post arrived (the saves posted two lines each).
  EXPECT_EQ(StatusBox_History().size(), 2000u + 10u);
}

}  // namespace
}  // namespace app
