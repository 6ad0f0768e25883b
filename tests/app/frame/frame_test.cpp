// The application frame: accelerators, command guards and closing, the
// message-box service, logs, versions and folders, placement, file names,
// the language file and the shut-down marker.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/messages.h"
#include "common/session.h"
#include "generalsteps/kinds.h"
#include "imagesteps/kinds.h"
#include "measstep/kinds.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "frame/ids.h"
#include "settings/ids.h"
#include "imagecmds/ids.h"
#include "presetter/ids.h"
#include "motion/ids.h"
#include "io/ids.h"
#include "common/menu_state.h"
#include "acquisition/ids.h"
#include "common/status_lines.h"
#include "common/dialogs.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/textconv.h"

#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "frame/dialogs.h"
#include "frame/dispatch.h"
#include "common/folders.h"
#include "frame/mainwindow.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "common/log.h"
#include "operatormode/operatormode.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "statusbox/statusbox.h"
#include "runtime/toolbox.h"
#include "common/uitext.h"
#include "datagroups/dde_server.h"
#include "io/remote_comm.h"
#include "platform/socket.h"
#include "support/remote_peer.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A main window whose create message does not run the whole start-up.
std::vector<unsigned> gCommands;
// Every message except create and destroy still reaches the real App_MainWindowProc, so the tests
// exercise the program's own handling. Commands are noted on the way, which lets a test check the
// id without knowing what the program does with it.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::kWmCreate || m == plat::kWmDestroy) return 0;  // no quit message between tests
  // The command id is the low word of wParam. It is recorded before the real procedure runs, so
  // the note is there even if handling the command changes or closes something.
  if (m == plat::kWmCommand) gCommands.push_back(plat::LoWord(wp));
  return App_MainWindowProc(w, m, wp, lp);
}

// Gives each test a root folder and a main window of its own. What the program keeps in
// process-wide state (run state, live video, operator mode, logging) is shared between tests, so
// TearDown puts it back.
class Frame : public ::testing::Test {
 protected:
  // Runs once for the whole suite, since the window class and the resources are registered for the
  // process and not per window. The class names the main menu, so a window created without a menu
  // argument gets that menu.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    plat::WindowClass cls;
    cls.name = "FrameTestMain";
    cls.proc = &TestMainProc;
    cls.menuName = kMainMenuName;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // Process id and test name keep test processes that run side by side out of each other's
    // files. The folder is removed first in case an earlier process with the same id left one
    // behind.
    root = fs::temp_directory_path() / ("qnframe_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // A failed ASSERT here makes gtest skip the test body but still call TearDown, with main still
    // null.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder complains about becomes a test failure, so a box or dialog that opens
    // without an answer prepared for it cannot pass unnoticed.
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "FrameTestMain", kMainWindowClass, plat::kWsOverlappedWindow | plat::kWsVisible, 0, 0,
                                640, 480, nullptr, 0, nullptr, nullptr);
    // Message boxes and guards find their main window through the session, so it is set after the
    // window exists and cleared again in TearDown.
    Session_SetMainWindow(main, nullptr);
  }
  // Resets in the middle of a test the three states that the command guards look at. Without it
  // the state of one case would still be set in the next, and the wrong guard could answer.
  void TearDownState() {
    Session_SetLiveVideoOn(0);
    Session_SetRunState(kRunStopped);
    Session_SetOperatorModeOn(0);
  }
  void TearDown() override {
    Session_SetLiveVideoOn(0);
    Session_SetRunState(kRunStopped);
    ProgTbx_SetUnsavedForTest(0);
    Session_SetOperatorModeOn(0);
    App_SetSilentMode(0);
    Log_SetLoggingOn(0);
    Log_SetUsageTracking(0);
    // A test may already have closed the window by answering Yes, hence the check. The session's
    // pointer is cleared right afterwards so that nothing reached by the pump below uses a
    // destroyed window.
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Picks the message boxes out of all requests the responder has seen. The list grows through a
  // test and is not emptied between steps, so tests compare with an earlier count or look at the
  // last entry.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
  plat::Window* main = nullptr;
};

// Feeds hand-made key messages to the accelerator table and pumps the queue, so that the resulting
// command reaches TestMainProc and lands in gCommands. Exactly one command per key is required.
TEST_F(Frame, AcceleratorsGiveTheirCommands) {
  plat::AccelTable* table = plat::LoadAccelerators(nullptr, kAcceleratorsName);
  ASSERT_NE(table, nullptr);
  struct Case { unsigned message; int key; unsigned command; };
  const Case cases[] = {
      {plat::kWmChar, 12, 14708},  // Ctrl+L
      {plat::kWmKeyDown, plat::kVkF2, 14708},
      {plat::kWmChar, 26, 350},    // Ctrl+Z
      {plat::kWmChar, 9, 5038},    // Tab is the character of Ctrl+I
      {plat::kWmSysKeyDown, plat::kVkBack, 350},  // Alt+Backspace
  };
  for (const Case& c : cases) {
    gCommands.clear();
    plat::Msg msg;
    msg.window = main;
    msg.message = c.message;
    msg.wParam = static_cast<plat::WParam>(c.key);
    EXPECT_TRUE(plat::TranslateAccelerator(main, table, &msg)) << c.key;
    plat::test::Pump();
    ASSERT_EQ(gCommands.size(), 1u) << c.key;
    EXPECT_EQ(gCommands[0], c.command) << c.key;
  }
  // Backspace without Alt is an ordinary key.
  gCommands.clear();
  plat::Msg plain;
  plain.window = main;
  plain.message = plat::kWmKeyDown;
  // Same key code as in the last case above; only the message differs, key-down instead of system
  // key-down. The table must tell the two apart, or plain Backspace would act as command 350.
  plain.wParam = static_cast<plat::WParam>(plat::kVkBack);
  EXPECT_FALSE(plat::TranslateAccelerator(main, table, &plain));
  plat::test::Pump();
  EXPECT_TRUE(gCommands.empty());
  plat::DestroyAcceleratorTable(table);
}

// The close message is sent, not posted, so SendMessage returns only after the box has been
// answered. That is why the answer is queued first in each pass.
TEST_F(Frame, ClosingIsRefusedWhileAProgramRunsOrIsPaused) {
  for (int state : {kRunRunning, kRunPaused}) {
    Session_SetRunState(state);
    plat::test::Answer("messagebox", plat::kIdOk);
    plat::SendMessage(main, plat::kWmClose, 0, 0);
    // The box of the second pass is added behind the first one, so back() is the box of the
    // current state.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "You must first stop the program\nto shutdown the application.");
    EXPECT_EQ(Boxes().back().caption, "ERROR!");
    EXPECT_TRUE(plat::IsWindow(main));
  }
}

// Walks through the two questions of closing. Without unsaved data only the first one is asked;
// with it, Yes to the first leads to the second, and No at either keeps the window.
TEST_F(Frame, AnsweringNoLeavesTheWindowAndUnsavedDataIsAsked) {
  plat::test::Answer("messagebox", plat::kIdNo);
  plat::SendMessage(main, plat::kWmClose, 0, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Are you sure that you want to exit?");
  EXPECT_EQ(Boxes()[0].caption, "Confirm");
  EXPECT_TRUE(plat::IsWindow(main));

  ProgTbx_SetUnsavedForTest(1);
  // Answers are used up in the order they are queued: Yes for the exit question, No for the
  // unsaved data. With the one box from the first close that makes three, and index 2 is the
  // question about unsaved data.
  plat::test::Answer("messagebox", plat::kIdYes);
  plat::test::Answer("messagebox", plat::kIdNo);
  plat::SendMessage(main, plat::kWmClose, 0, 0);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].text, "There is unsaved program data.\nAre you sure that you want to continue?");
  EXPECT_TRUE(plat::IsWindow(main));
}

TEST_F(Frame, YesShutsDownWritesTheUsageLinesAndDestroysTheWindow) {
  // Carry-over is on by default: shut-down writes the carry-over setup there.
  fs::create_directories(App_Folders().setups);
  // Tracking has to be on before the start line is written, and stays on so that the shut-down
  // adds its own line to the same file.
  Log_SetUsageTracking(1);
  EXPECT_TRUE(Log_WriteUsageStart());
  plat::test::Answer("messagebox", plat::kIdYes);
  plat::SendMessage(main, plat::kWmClose, 0, 0);
  EXPECT_FALSE(plat::IsWindow(main));
  auto lines = plat::ReadTextLines(Log_UsageLogPath());
  ASSERT_TRUE(lines.ok());
  // Five lines of heading (0 to 4, the first being the product name), then the start line at 5 and
  // the shut-down line at 6. A heading written twice or a missing line would change the count.
  ASSERT_EQ(lines->size(), 7u);
  EXPECT_EQ(lines->at(0), "Quarnel(r) ZoZuza");
  EXPECT_NE(lines->at(5).find(" - Quarnel ZoZuza Initialization"), std::string::npos);
  EXPECT_NE(lines->at(6).find(" - Quarnel ZoZuza Shut Down"), std::string::npos);
}

TEST_F(Frame, CommandGuardsRefuseWithTheirMessages) {
  struct Case { const char* what; std::function<void()> set; unsigned command; const char* text; const char* caption; };
  // Each case sets one state and runs one command that this state forbids. The command ids matter:
  // 220 is refused while a program is paused, but 210 is not, as the end of the test shows.
  // Operator mode is the one refusal captioned as a warning.
  const Case cases[] = {
      {"live video", [] { Session_SetLiveVideoOn(1); }, 210,
       "You cannot carry out this operation while Live Video is ON.", "ERROR!"},
      {"running", [] { Session_SetRunState(kRunRunning); }, 210,
       "You cannot carry out this operation while a program is running.", "ERROR!"},
      {"paused, P+", [] { Session_SetRunState(kRunPaused); }, 220,
       "You cannot carry out this operation while a program is running.", "ERROR!"},
      {"operator mode", [] { Session_SetOperatorModeOn(1); }, 220,
       "Operator Mode is enabled and prohibits this operation.", "Warning!"},
  };
  for (const Case& c : cases) {
    TearDownState();
    c.set();
    // Boxes from earlier cases are still in the list, so a case is judged by one more box than
    // before and by the text of the last one.
    size_t before = Boxes().size();
    plat::test::Answer("messagebox", plat::kIdOk);
    App_RunCommand(main, c.command);
    // While live video runs the box is posted, so wait for it.
    plat::test::WaitFor([&] { return Boxes().size() == before + 1; }, 3000, c.what);
    ASSERT_EQ(Boxes().size(), before + 1) << c.what;
    EXPECT_EQ(Boxes().back().text, c.text) << c.what;
    EXPECT_EQ(Boxes().back().caption, c.caption) << c.what;
  }
  TearDownState();
  Session_SetRunState(kRunPaused);
  size_t before = Boxes().size();
  plat::test::Answer("open", 0);  // the command runs: its file dialog is cancelled
  App_RunCommand(main, 210);  // P, not P+: paused is allowed
  // An unchanged count shows that no guard stepped in; the cancelled file dialog is a request of
  // another kind and is not counted by Boxes().
  EXPECT_EQ(Boxes().size(), before);
}

TEST_F(Frame, SilentModePostsCaptionThenTextAndLiveVideoPosts) {
  App_SetSilentMode(1);
  // In silent mode nobody can answer, so a Yes/No question returns kIdIgnore at once. Callers must
  // not take that for either Yes or No.
  EXPECT_EQ(App_MessageBox(main, "the text", "the caption", plat::kMbYesNo), plat::kIdIgnore);
  // The strip shows the caption above the text.
  EXPECT_EQ(StatusBox_PreviousLine(), u"the caption");
  EXPECT_EQ(StatusBox_CurrentLine(), u"the text");
  // Silent mode has to be off again before the second half, which expects real boxes and not lines
  // in the strip.
  App_SetSilentMode(0);

  Session_SetLiveVideoOn(1);
  // With live video on, the call returns before the box is shown and its result is no answer: the
  // narrow form gives 0, the wide form kIdIgnore.
  EXPECT_EQ(App_MessageBox(main, "narrow", "c", 0), 0);
  EXPECT_EQ(App_MessageBoxW(main, u"wide", u"c", 0), plat::kIdIgnore);
  EXPECT_TRUE(Boxes().empty());  // posted, not shown yet
  // Both answers are queued before WaitFor, because the posted boxes open while it waits. The
  // boxes come up in the order of the calls, so the narrow one is first.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::WaitFor([&] { return Boxes().size() == 2; }, 3000, "posted boxes");
  EXPECT_EQ(Boxes()[0].text, "narrow");
}

// A worker thread has no message loop of its own, so its box is shown on the GUI thread while the
// worker waits for the answer. The same box is then expected in the session log.
TEST_F(Frame, ABoxFromAWorkerIsShownOnTheGuiThreadAndLogged) {
  Log_SetLoggingOn(1);
  ASSERT_TRUE(Log_OpenSession());
  ASSERT_FALSE(Log_SessionPath().empty());
  std::string name = fs::path(Log_SessionPath()).filename().string();
  EXPECT_EQ(name.rfind("logFile_", 0), 0u);
  // The length stands in for the time, which the test cannot know: 8 characters for the prefix, 8
  // for the date, 1 underscore, 6 for the time and 4 for the extension, 27 in all.
  EXPECT_EQ(name.size(), std::string("logFile_MMDDYYYY_hhmmss.txt").size());
  plat::test::Answer("messagebox", plat::kIdYes);
  int answer = 0;
  std::thread worker([&] { answer = App_MessageBox(nullptr, "from a worker", "Confirm", plat::kMbYesNo); });
  // The GUI thread must keep handling messages here. Joining the worker first would block both
  // threads, the worker waiting for its box and this thread waiting for the worker.
  plat::test::WaitFor([&] { return answer != 0; }, 3000, "worker answer");
  worker.join();
  EXPECT_EQ(answer, plat::kIdYes);
  ASSERT_EQ(Boxes().size(), 1u);
  // The worker passed no owner; the box was given the session's main window instead.
  EXPECT_EQ(Boxes()[0].owner, main);
  auto lines = plat::ReadTextLines(Log_SessionPath());
  ASSERT_TRUE(lines.ok());
  ASSERT_EQ(lines->size(), 6u);
  // The first eight characters are the time stamp, which varies, so only the rest is compared: a
  // blank, the caption, a colon, a blank and the text.
  EXPECT_EQ(lines->back().substr(8), " Confirm: from a worker");
  // Long fields are cut, never overrun.
  std::string longText(6000, 'x');
  EXPECT_EQ(Log_AppendEntry(main, longText.c_str(), nullptr), 1);
  lines = plat::ReadTextLines(Log_SessionPath());
  // 8 characters of time stamp, 3 for the blank, colon and blank around a null caption that counts
  // as empty, and 4095 of the 6000 characters of text: 4106 in all.
  EXPECT_EQ(lines->back().size(), 8u + 3u + 4095u);
}

TEST_F(Frame, AnUnopenableLogSwitchesLoggingOff) {
  Log_SetLoggingOn(1);
  // A plain file named LOG stands where the log folder belongs, so no file can be opened beneath
  // it. This fails for any user, which taking away write permission would not do for root.
  std::ofstream(root / "LOG") << "a file where the folder should be";
  // The log only reports the failure; its caller shows it.
  plat::Outcome opened = Log_OpenSession();
  EXPECT_FALSE(opened);
  EXPECT_EQ(Log_IsLoggingOn(), 0);
  EXPECT_TRUE(Boxes().empty());
  plat::test::Answer("messagebox", plat::kIdOk);
  // The outcome carries the message from the log to whoever reports it, which is why no box
  // existed until this call.
  App_ReportFailure(main, opened);
  ASSERT_EQ(Boxes().size(), 1u);
  // Only the beginning is compared, because the rest of the file name holds the current time.
  EXPECT_EQ(Boxes()[0].text.rfind("Unable to open log file: " + (root / "LOG").string() + "/logFile_", 0), 0u);
  // With logging switched off an entry is not written and the call returns 0; a written entry
  // returns 1.
  EXPECT_EQ(Log_AppendEntry(main, "t", "c"), 0);
}

// A fresh station has the folders files are saved to by default; one in the
// way of a file does not keep the others from being made.
TEST_F(Frame, StartUpMakesTheFoldersFilesAreSavedTo) {
  std::ofstream(root / "Misc") << "a file where a folder belongs";
  // One of the folders already exists, so the call also has to cope with a folder that needs no
  // making.
  fs::create_directory(root / "Setups");
  App_CreateFolders();
  for (const char* folder : {"Images", "Setups", "OCL", "Programs"}) EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
  EXPECT_TRUE(fs::is_regular_file(root / "Misc"));
  EXPECT_FALSE(fs::exists(root / "Help")) << "only what is installed there";
}

TEST_F(Frame, VersionsAndTheVersionGate) {
  // The parser takes the number after the word Version and ignores what follows it, such as the
  // (r) and the date. Text without a number there gives 0.
  EXPECT_FLOAT_EQ(App_ParseFileVersion("Version 10.00(r) 1/1/2020"), 10.0f);
  EXPECT_FLOAT_EQ(App_ParseFileVersion("Version 9.99"), 9.99f);
  EXPECT_FLOAT_EQ(App_ParseFileVersion("Version 17.06(r) 21/May./2025"), 17.06f);
  EXPECT_FLOAT_EQ(App_ParseFileVersion("Version x"), 0.0f);
  // A file of version 17.06 passes and one of 17.07 is refused, so the limit includes its own
  // version. The single box counted below belongs to the second call alone.
  EXPECT_TRUE(App_CheckFileVersion(main, 17.06f, "setup file", "Invalid Program File"));
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_FALSE(App_CheckFileVersion(main, 17.07f, "setup file", "Invalid Program File"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "The setup file cannot be read.\nIt was created using a more recent version\nof Quarnel(r) ZoZuza than "
            "the one that you are currently running.");
  EXPECT_EQ(Boxes()[0].caption, "Invalid Program File");
}

TEST_F(Frame, ASmallScreenEndsStartUpWithTheResolutionWarning) {
  std::string current, minimum;
  // The handler is set up before the check, which does not return until the dialog is closed. It
  // reads the two resolution texts while the dialog still exists and then clicks OK to let the
  // check go on.
  plat::test::OnDialog("DisplayAdapterResolutionDialogBox", [&](plat::Window* d) {
    current = plat::test::Text(plat::test::Control(d, 125));
    minimum = plat::test::Text(plat::test::Control(d, 127));
    plat::test::Click(plat::test::Control(d, 1));
  });
  EXPECT_EQ(App_CheckDisplayAdapterFor(main, 800, 600, 24), 0);
  EXPECT_EQ(current, "800 x 600");
  EXPECT_EQ(minimum, "1024 x 768");
  // A screen of exactly the minimum size is accepted, with no dialog.
  EXPECT_EQ(App_CheckDisplayAdapterFor(main, 1024, 768, 24), 1);
}

// The hook chain offers main-window messages to a step kind's registered
// mouse hook in that kind's place; a consumed message goes no further.
int gKindHookCalls = 0;
// Stands in for a step kind's mouse hook. Returning 1 consumes the message and ends the chain;
// every message other than a left button press gets 0, so the window goes on working and only
// clicks are counted.
int ConsumingKindHook(plat::Window*, unsigned message, plat::WParam, plat::LParam) {
  if (message != plat::kWmLButtonDown) return 0;
  ++gKindHookCalls;
  return 1;
}

TEST_F(Frame, TheHookChainCallsAStepKindsRegisteredMouseHook) {
  StepKindEntry manipulation;
  manipulation.mouseHook = ConsumingKindHook;
  ProgTbx_RegisterStepKind(kStepImageManipulation, manipulation);
  gKindHookCalls = 0;
  plat::SendMessage(main, plat::kWmLButtonDown, 0, plat::PackPoint(20, 20));
  EXPECT_EQ(gKindHookCalls, 1);
  // Registering the image steps again replaces the counting hook with the kind's own. That is
  // checked by the unchanged count, and it also leaves the table usable for later tests.
  ImageSteps_RegisterKinds();
  plat::SendMessage(main, plat::kWmLButtonDown, 0, plat::PackPoint(20, 20));
  EXPECT_EQ(gKindHookCalls, 1) << "the kind's own hook is back";
}

// A kind whose row has a mouse hook has a place in the chain: a kind added
// with a hook but without its place would never see a click.
TEST_F(Frame, EveryKindWithAMouseHookHasItsPlaceInTheChain) {
  MeasStep_RegisterKinds();
  ImageSteps_RegisterKinds();
  GeneralSteps_RegisterKinds();
  // The kinds are collected before the loop below starts changing their rows. Kinds are numbered
  // from 1, so the loop above runs up to and including kStepKindCount.
  std::vector<int> withHook;
  for (int kind = 1; kind <= kStepKindCount; ++kind)
    if (ProgTbx_StepKindRow(kind)->mouseHook) withHook.push_back(kind);
  // Guards against a table that was never filled: with an empty list the loop below would check
  // nothing and the test would still pass.
  EXPECT_GE(withHook.size(), 15u);
  for (int kind : withHook) {
    StepKindEntry probe;  // the hook alone: the kind's previews stay as start-up registered them
    probe.mouseHook = ConsumingKindHook;
    ProgTbx_RegisterStepKind(kind, probe);
    gKindHookCalls = 0;
    plat::SendMessage(main, plat::kWmLButtonDown, 0, plat::PackPoint(20, 20));
    // Exactly one call is wanted. None means the chain has no place for this kind or an earlier
    // hook took the click; two would mean that a consumed click went on.
    EXPECT_EQ(gKindHookCalls, 1) << "kind " << kind << "'s mouse hook is not in the chain";
    ProgTbx_RegisterStepKind(kind, StepKindEntry{});
  }
  // The loop has overwritten the rows, and the table lives as long as the process, so the real
  // hooks are registered again for the tests that follow.
  MeasStep_RegisterKinds();
  ImageSteps_RegisterKinds();
  GeneralSteps_RegisterKinds();
}

TEST(Placement, WindowsArePulledBackOntoTheDesktop) {
  DesktopGeometry g;
  g.maximisedWidth = 1920;
  g.maximisedHeight = 1080;
  App_SetDesktopGeometry(g);
  int x = 1900, y = 1000;
  App_KeepWindowOnDesktop(&x, &y, plat::Rect{0, 0, 300, 200});
  // 1900 + 300 reaches past 1920, so x goes back to 1920 - 300 - 2 = 1618, two pixels short of the
  // right edge. In height there is no such gap: 1000 + 200 is past 1080, and y becomes 1080 - 200
  // = 880.
  EXPECT_EQ(x, 1618);
  EXPECT_EQ(y, 880);
  x = -50, y = -20;
  App_KeepWindowOnDesktop(&x, &y, plat::Rect{0, 0, 300, 200});
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(FileNames, ExtensionCodesAndPathParts) {
  struct Case { const char* name; int code; const char* text; int length; };
  // The length counts the dot, so .JPEG gives 5. Known extensions come back in capitals with their
  // code, while an unknown one such as .png keeps its spelling and gets code 0. For a.b the whole
  // name comes back as text.
  const Case cases[] = {{"part.jpeg", 22, ".JPEG", 5}, {"PART.Tif", 1, ".TIF", 4}, {"photo.png", 0, ".png", 4},
                        {"part..jpeg", 0, "jpeg", 4},  {"a.b", 0, "a.b", -1},     {"x.csv", 21, ".CSV", 4}};
  for (const Case& c : cases) {
    std::string out;
    // Preset to -1, the same value the a.b case expects, so that case holds whether the function
    // writes -1 or leaves the length alone.
    int length = -1;
    EXPECT_EQ(App_GetFileExtensionCode(c.name, &out, &length), c.code) << c.name;
    EXPECT_EQ(out, c.text) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
  // The directory keeps its trailing separator, so a file name can be appended directly. The file
  // name is what follows the last separator, and is empty if there is no separator or nothing
  // behind it.
  EXPECT_EQ(App_GetDirectoryFromPath("C:\\Images\\part.bmp"), "C:\\Images\\");
  EXPECT_EQ(App_GetFileNameFromPath("C:\\Images\\part.bmp"), "part.bmp");
  EXPECT_EQ(App_GetFileNameFromPath("part.bmp"), "");
  EXPECT_EQ(App_GetFileNameFromPath("100%s\\"), "");
  // A multiple selection is the folder, then each name, each ended by a zero, with one more zero
  // at the end: 10 + 1 + 5 + 1 + 5 + 2 = 24. The length is given because a string built from the
  // literal alone would stop at the first zero.
  std::string multi("/img/shots\0a.bmp\0b.bmp\0\0", 24);
  EXPECT_EQ(App_CountSelectedFiles(multi), 2);
  // The index counts from 0, so 1 is the second name, joined to the folder with a slash.
  EXPECT_EQ(App_GetSelectedFilePath(multi, 2, 1), "/img/shots/b.bmp");
}

TEST_F(Frame, MappedReadersStopAtTheEndOfTheMapping) {
  std::string path = (root / "m.bin").string();
  // Seven bytes: a 32-bit 1 with its lowest byte first, then three letters. Here too the length is
  // given because of the zeros inside.
  ASSERT_TRUE(plat::WriteFile(path, std::string("\x01\0\0\0abc", 7)).ok());
  plat::MappedFile file;
  ASSERT_TRUE(file.Open(path).ok());
  plat::MappedCursor cursor(file);
  int32_t v = 0;
  char buffer[8];
  EXPECT_TRUE(App_ReadMappedInt32(&v, cursor));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(App_ReadMappedString(buffer, sizeof buffer, cursor, 5));  // only 3 bytes left
  EXPECT_FALSE(App_ReadMappedString(buffer, 3, cursor, 3));              // no room for the terminator
  App_CloseMappedFile(file);
}

// Writes the scrambled form of a language file: three header records, then
// one record per entry, each character scrambled and each record ended by
// the scrambled line end.
std::string ScrambledLanguageFile(const std::vector<std::u16string>& header, const std::vector<std::u16string>& entries) {
  std::u16string text;
  for (const auto* part : {&header, &entries})
    for (const std::u16string& record : *part) {
      // The text is scrambled with the unscrambling function, which works only because applying it
      // twice gives the character back.
      for (char16_t c : record) text.push_back(UiText_Unscramble(c));
      // The constant already is the scrambled line end, so it is added as it stands; passing it
      // through the function would turn it into a plain one.
      text.push_back(kScrambledRecordEnd);
    }
  return Utf16ToUtf8(text);
}

TEST_F(Frame, AScrambledLanguageFileSkipsItsThreeHeaderRecords) {
  // The first line is 1 here just as for the plain text file in LanguageFileAndItsConfiguration,
  // so that number does not tell a scrambled file from a plain one.
  plat::WriteFile((root / "qnZozuza.mlc").string(), "1\nlang.dat\n");
  plat::WriteFile((root / "lang.dat").string(),
                  ScrambledLanguageFile({u"Quarnel ZoZuza", u"Deutsch", u"Version 17.06"}, {u"Datei", u"", u" Ansicht "}));
  UiText_LoadDefaults();
  LoadUiLanguage(main);
  EXPECT_EQ(UiText_Get(0), u"Datei");
  EXPECT_EQ(UiText_Get(1), u"Edit");  // an empty record keeps the default
  // Blanks around an entry are removed. The file ends after this record, so the entries behind it
  // keep their defaults.
  EXPECT_EQ(UiText_Get(2), u"Ansicht");
  EXPECT_EQ(UiText_Get(3), u"Customize");

  // A header record longer than 26 characters leaves its rest as the next
  // record, which then counts as the third header record.
  plat::WriteFile((root / "lang.dat").string(),
                  ScrambledLanguageFile({u"Quarnel ZoZuza", u"A language name of more than 26 characters"},
                                        {u"Datei", u"Bearbeiten"}));
  // The 42 characters split into "A language name of more th" and "an 26 characters"; the latter
  // fills the third header place, so Datei is still entry 0. The defaults are loaded again first,
  // since otherwise Datei would be left over from the load above.
  UiText_LoadDefaults();
  LoadUiLanguage(main);
  EXPECT_EQ(UiText_Get(0), u"Datei");
  EXPECT_EQ(UiText_Get(1), u"Bearbeiten");
  UiText_LoadDefaults();
}

TEST_F(Frame, ThePleaseWaitWindowFitsBothLinesAndCannotBeClosed) {
  const std::string line2 = "Please do not power off the PC until this window has closed.";
  App_ShowMessageWindow(main, "Quarnel ZoZuza is shutting down.", line2, "Quarnel ZoZuza");
  plat::Window* wait = App_MessageWindow();
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(plat::GetWindowText(wait), "Quarnel ZoZuza");
  for (int id : {15100, 15101}) {
    plat::Window* line = plat::test::Control(wait, id);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(plat::test::IsVisible(line));
    // Measured in the font the line draws with, the text fits its control.
    plat::Rect r;
    plat::GetClientRect(line, &r);
    plat::Dc* dc = plat::GetDc(line);
    // A new device context does not start with the control's font, so the control is asked for the
    // one it uses; measuring with another font would say nothing about whether the text fits.
    auto* font = reinterpret_cast<plat::GdiObject*>(plat::SendMessage(line, plat::kWmGetFont, 0, 0));
    ASSERT_NE(font, nullptr);
    plat::SelectObject(dc, font);
    std::string text = plat::GetWindowText(line);
    plat::Size extent{};
    plat::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    plat::ReleaseDc(line, dc);
    EXPECT_LE(extent.cx, r.right - r.left) << text;
    EXPECT_LE(extent.cy, r.bottom - r.top) << text;
  }
  EXPECT_EQ(plat::GetWindowText(plat::test::Control(wait, 15101)), line2);
  // Both lines are drawn before the call returns, with no message taken
  // from the queue: the caller goes on to keep this thread busy.
  for (int id : {15100, 15101}) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = plat::test::Grab(plat::test::Control(wait, id), &width, &height);
    int dark = 0;
    // A pixel counts as dark when red, green and blue are all below 0x60 (96), which text in a
    // dark colour is and a light background is not.
    for (std::uint32_t p : pixels) dark += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    EXPECT_GT(dark, 20) << "line " << id << " is not drawn";
  }
  // A second request keeps the first window and its texts; the close box does nothing.
  App_ShowMessageWindow(main, "other", "other", "other");
  EXPECT_EQ(App_MessageWindow(), wait);
  // The owner of the wait ends it with App_CloseMessageWindow; a close message from the user must
  // not remove it while the work goes on.
  plat::SendMessage(wait, plat::kWmClose, 0, 0);
  EXPECT_TRUE(plat::IsWindow(wait));
  App_CloseMessageWindow();
  EXPECT_EQ(App_MessageWindow(), nullptr);
}

TEST_F(Frame, ReturnInAboutClosesItWithoutOpeningTheContactInfo) {
  int contactShown = 0;
  // The contact dialog is not expected, but is closed if it does open, so that a failure shows up
  // as a count and not as a test that hangs.
  plat::test::OnDialog("ContactInfoDialogBox", [&](plat::Window* d) {
    ++contactShown;
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  // Return goes to whatever control has the focus when the dialog opens, as it would for a user
  // who presses nothing else first.
  plat::test::OnDialog("AboutDialogBox", [](plat::Window*) { plat::test::Key(plat::GetFocus(), plat::kVkReturn); });
  EXPECT_EQ(App_ShowAboutDialog(nullptr, main), 1);
  EXPECT_EQ(contactShown, 0);
}

TEST_F(Frame, MenuStatesGreyWhatIsNotConfigured) {
  plat::Menu* bar = plat::GetMenu(main);
  ASSERT_NE(bar, nullptr);
  plat::Menu* floatingResource = plat::LoadMenu(nullptr, kFloatingMenuName);
  // The floating menu is the first pop-up inside the loaded resource. It belongs to that resource
  // and goes away with it.
  plat::Menu* floating = plat::GetSubMenu(floatingResource, 0);
  App_SetMainMenus(bar, floating);
  App_InitializeMenuStates(main);
  for (plat::Menu* menu : {bar, floating}) {
    for (unsigned id : {kCmdIllumination, kCmdDeviceProperties, kCmdDeviceFormat, kCmdZoomFocus, kCmdMotionSettings,
                        kCmdMotionControl, kCmdTestInputs, kCmdSetOutputs, kCmdReadAnalogInputs, kCmdMultiMag,
                        kCmdParcentrality})
      EXPECT_TRUE(plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) << id;
    // The Motion Toolbox and the Machine Manager are offered whatever the stage.
    for (unsigned id : {kCmdOpenImage, kCmdUnits, kCmdLiveVideo, kCmdAbout, kCmdMotionToolbox, kCmdMachineManager})
      EXPECT_FALSE(plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) << id;
    // No device with several cameras: the camera pop-up is gone, the next
    // item moved up.
    plat::Menu* settings = plat::GetSubMenu(menu, 5);
    // Looking up a command that is not in the menu gives kMenuError, which shows that the entry
    // was removed and not just greyed.
    EXPECT_EQ(plat::GetMenuState(menu, kCmdFirstCamera, plat::kMfByCommand), plat::kMenuError);
    EXPECT_EQ(plat::GetMenuString(settings, 0, plat::kMfByPosition), "Image capture device properties...");
  }
  // The program is made to forget both menus before the floating one is destroyed, so that it
  // keeps no pointer to a menu that no longer exists.
  App_SetMainMenus(nullptr, nullptr);
  plat::DestroyMenu(floatingResource);
}

TEST_F(Frame, ASecondStartWithADialogOpenActivatesTheDialog) {
  plat::Window* active = nullptr;
  plat::Window* about = nullptr;
  // The handler runs while App_ShowAboutDialog is still waiting for its dialog, which is the
  // situation a second start would meet.
  plat::test::OnDialog("AboutDialogBox", [&](plat::Window* dialog) {
    about = dialog;
    EXPECT_EQ(plat::GetLastActivePopup(main), dialog);
    plat::SendMessage(main, kMsgActivateInstance, 0, 0);
    // Activation depends on the window system and may take a moment, so it is waited for and not
    // read straight away.
    plat::test::WaitFor([&] { return plat::GetActiveWindow() == dialog; }, 2000, "the dialog to be active");
    active = plat::GetActiveWindow();
    // The open dialog keeps the main window disabled. Bringing that one to the front would show a
    // window that takes no input, so the dialog has to be activated instead.
    EXPECT_FALSE(plat::IsWindowEnabled(main));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  App_ShowAboutDialog(nullptr, main);
  EXPECT_EQ(active, about);
  EXPECT_EQ(plat::GetLastActivePopup(main), main);
}

TEST_F(Frame, TheMenuBarHeightIsThatOfItsItems) {
  int height = -1;
  EXPECT_GT(App_GetMenuBarHeight(main, &height), 10);
  EXPECT_EQ(height, App_GetMenuBarHeight(main, nullptr));
  EXPECT_EQ(height, plat::GetSystemMetrics(plat::kSmCyMenu));
  plat::Window* bare = plat::CreateWindowEx(0, "FrameTestMain", "bare", plat::kWsOverlappedWindow, 0, 0, 200, 100,
                                            nullptr, 0, nullptr, nullptr);
  // The window class brings its menu along, so it has to be taken off to get a window without one.
  plat::SetMenu(bare, nullptr);
  int untouched = 7;
  EXPECT_EQ(App_GetMenuBarHeight(bare, &untouched), 0);
  // Without a menu the result is 0 and the caller's variable is not written, so callers must go by
  // the return value.
  EXPECT_EQ(untouched, 7);
  plat::DestroyWindow(bare);
}

TEST_F(Frame, LanguageFileAndItsConfiguration) {
  // A configuration that begins with 0 is reported as an error, and the language file it names
  // does not matter.
  plat::WriteFile((root / "qnZozuza.mlc").string(), "0\nlang.txt\n");
  plat::test::Answer("messagebox", plat::kIdOk);
  UiText_LoadDefaults();
  LoadUiLanguage(main);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error reading file " + (root / "qnZozuza.mlc").string());
  EXPECT_EQ(Boxes()[0].caption, "Local language configuration file error");

  plat::WriteFile((root / "qnZozuza.mlc").string(), "1\n  lang.txt  \n");
  // The file begins with a UTF-8 byte order mark and has Windows line ends, and neither may end up
  // in the text. The blank after the mark also ends the hex escape, which would otherwise take in
  // the D of Datei. The empty second line leaves Edit as it was.
  plat::WriteFile((root / "lang.txt").string(), "\xEF\xBB\xBF Datei \r\n\r\nAnsicht\r\n");
  LoadUiLanguage(main);
  EXPECT_EQ(UiText_Get(0), u"Datei");
  EXPECT_EQ(UiText_Get(1), u"Edit");
  EXPECT_EQ(UiText_Get(2), u"Ansicht");
  EXPECT_EQ(UiText_Get(3), u"Customize");
  LocaliseMainMenus(plat::GetMenu(main), nullptr, App_MenuLayout());
  EXPECT_EQ(plat::GetMenuString(plat::GetMenu(main), 0, plat::kMfByPosition), "Datei");
  // Menu item 230 is looked up by command, and its text lies beyond the three lines of the file,
  // so it keeps the English default.
  EXPECT_EQ(plat::GetMenuString(plat::GetSubMenu(plat::GetMenu(main), 0), 230, 0), "Print image...");
  UiText_LoadDefaults();
}

// The configuration may only name a file of the program folder: names that
// lead elsewhere (a device among them, which would be read without end) are
// refused as a malformed configuration and the defaults stay. A language
// file far larger than any real one is not read.
TEST_F(Frame, LanguageFileNamesStayInsideTheProgramFolder) {
  fs::create_directories(root / "sub");
  plat::WriteFile((root / "sub" / "lang.txt").string(), "Fichier\n");
  // The name devices/zero looks harmless, being relative and without dots; only following the link
  // shows that it leads out of the folder.
  fs::create_symlink("/dev", root / "devices");
  UiText_LoadDefaults();
  for (const char* name : {"../../dev/zero", "/dev/zero", "sub/../../x.txt", "devices/zero", "C:\\lang.txt"}) {
    SCOPED_TRACE(name);
    plat::WriteFile((root / "qnZozuza.mlc").string(), std::string("1\n") + name + "\n");
    plat::test::Answer("messagebox", plat::kIdOk);
    const size_t before = Boxes().size();
    LoadUiLanguage(main);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, "Error reading file " + (root / "qnZozuza.mlc").string());
    EXPECT_EQ(UiText_Get(0), u"File");
  }
  const size_t boxes = Boxes().size();
  // A backslash works as a separator, so a configuration written on Windows can name a file in a
  // subfolder.
  plat::WriteFile((root / "qnZozuza.mlc").string(), "1\nsub\\lang.txt\n");
  LoadUiLanguage(main);
  EXPECT_EQ(UiText_Get(0), u"Fichier");
  UiText_LoadDefaults();

  plat::WriteFile((root / "qnZozuza.mlc").string(), "1\nhuge.txt\n");
  plat::WriteFile((root / "huge.txt").string(), "Riesig\n");
  // Growing the file to 17 MiB (17 x 1048576 = 17825792 bytes) leaves its first line in place. Had
  // the file been read, entry 0 would be Riesig.
  fs::resize_file(root / "huge.txt", std::uintmax_t{17} << 20);
  LoadUiLanguage(main);
  EXPECT_EQ(UiText_Get(0), u"File");
  EXPECT_EQ(Boxes().size(), boxes) << "neither is reported";
}

// Desktop rectangles from the geometry file whose width or height does not
// fit an int (or is not positive) are refused; sound ones are taken.
TEST_F(Frame, TheGeometryFileRefusesRectanglesThatDoNotFit) {
  struct Case {
    const char* values;
    int read;
  };
  // The values are left, top, right and bottom. The first case is 3840 wide and is taken. The next
  // two have edges that each fit an int, but their width of 4294967295 and height of 4000000000 do
  // not. Then come a number too large in itself, a width of 0 and a missing fourth value.
  for (const Case& c : {Case{"-10\n0\n3830\n1080\n", 1}, Case{"-2147483648\n0\n2147483647\n1080\n", 0},
                        Case{"0\n-2000000000\n1920\n2000000000\n", 0}, Case{"0\n0\n99999999999\n1080\n", 0},
                        Case{"100\n0\n100\n1080\n", 0}, Case{"0\n0\n1920\n", 0}}) {
    SCOPED_TRACE(c.values);
    plat::WriteFile((root / "qnZoZuza.mm").string(),
                    std::string(kProductLine) + "\n\nVersion 17.06\n\n\n" + c.values);
    plat::Rect desktop{1, 2, 3, 4};
    EXPECT_EQ(App_ReadDesktopGeometryFile(&desktop), c.read);
    if (c.read) {
      EXPECT_EQ(desktop.left, -10);
      EXPECT_EQ(desktop.right, 3830);
    }
  }
  // The same extremes are now set directly, past the checks of the file reader. INT_MAX - INT_MIN
  // does not fit an int, so the width and height getters must stop at INT_MAX.
  DesktopGeometry g;
  g.multiMonitor = 1;
  g.desktop = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  App_SetDesktopGeometry(g);
  EXPECT_EQ(App_GetDesktopWidth(), INT_MAX);
  EXPECT_EQ(App_GetDesktopHeight(), INT_MAX);
  // The geometry is shared by the whole process, so the default is put back for later tests.
  App_SetDesktopGeometry(DesktopGeometry{});
}

// The program folder of the build holds the shipped data files.
fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST_F(Frame, TheStartupImageIsReadFromTheRootFolderWhateverTheWorkingDirectory) {
  ASSERT_EQ(NXR_Initialize(), 0);
  fs::copy_file(ProgramFolder() / "QuarnelZoZuza.bmp", root / "QuarnelZoZuza.bmp");
  fs::path before = fs::current_path();
  // A relative lookup would search the file system's root from here and find nothing, so a loaded
  // image proves that the path was built from the program's root folder.
  fs::current_path("/");
  App_LoadStartupImage(main);
  fs::current_path(before);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_NE(App_CurrentImage(), nullptr);
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(App_CurrentImage(), &status), 320);
  EXPECT_EQ(NXR_GetImageHeight(App_CurrentImage(), &status), 240);

  // Missing from the root folder, even when the working directory has one.
  fs::rename(root / "QuarnelZoZuza.bmp", root / "elsewhere.bmp");
  fs::create_directories(root / "cwd");
  fs::copy_file(root / "elsewhere.bmp", root / "cwd" / "QuarnelZoZuza.bmp");
  fs::current_path(root / "cwd");
  plat::test::Answer("messagebox", plat::kIdOk);
  App_LoadStartupImage(main);
  // The working directory belongs to the process and is restored before the checks, since a
  // failing ASSERT leaves the test at once.
  fs::current_path(before);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("Error code = ", 0), 0u) << Boxes()[0].text;
  EXPECT_NE(Boxes()[0].text, "Error code = 0");
  EXPECT_EQ(Boxes()[0].caption, "Error calling NXR_ReadWindowsBitmapFile");
  EXPECT_EQ(Boxes()[0].flags, 16u);
  // The image came from the NXR library and is given up before the library is shut down.
  App_ReplaceCurrentImage(nullptr);
  NXR_Shutdown();
}

TEST_F(Frame, TheShippedLanguageFilesHoldTheEnglishTexts) {
  // The shipped file gives every entry its English default, line for line,
  // and reading it through the shipped configuration raises no message.
  UiText_LoadDefaults();
  auto lines = plat::ReadTextLines((ProgramFolder() / "English.lng").string());
  ASSERT_TRUE(lines.ok());
  // The count is required before the loop indexes the lines, and it also catches an entry added to
  // the program but not to the shipped file.
  ASSERT_EQ(lines->size(), static_cast<size_t>(kUiTextCount));
  for (int i = 0; i < kUiTextCount; ++i) EXPECT_EQ(lines->at(i), Utf16ToUtf8(UiText_Get(i))) << "entry " << i;

  // The folders point to the build's program folder just for this load, so that the shipped
  // configuration is the one read, and then go back to the test's own root.
  ASSERT_EQ(App_InitFoldersFrom(nullptr, ProgramFolder().string()), 1);
  LoadUiLanguage(main);
  ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Frame, TheShutdownMarkerIsReportedOnceAndDeleted) {
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  std::string marker = (root / "qnZoZuza.sde").string();
  plat::WriteFile(marker, "05/21/2025 14:03\n");
  // The marker's time is remembered so that the very same file can be put back later: writing it
  // again gives the same text but a new time.
  auto stamp = fs::last_write_time(marker);
  std::string line, caption;
  int shown = 0;
  // Called once for each report that is expected. Where it is not called, a dialog would go
  // unanswered and fail the test.
  auto expectReport = [&] {
    plat::test::OnDialog("Initialization_ShutDownEventDetectedDialogBox", [&](plat::Window* d) {
      ++shown;
      line = plat::test::Text(plat::test::Control(d, 20480));
      caption = plat::test::Text(d);
      plat::test::Click(plat::test::Control(d, 1));
    });
  };
  expectReport();
  App_CheckShutdownEvent();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(line, "Windows restarted/shutdown at 05/21/2025 14:03 while Quarnel(r) ZoZuza was still running.");
  EXPECT_EQ(caption, "Improper Shutdown Detected") << "the box has a caption of its own, not the main window's";
  EXPECT_FALSE(plat::FileExists(marker));
  // An empty marker holds no time to report; it is deleted without a dialog.
  plat::WriteFile(marker, "");
  App_CheckShutdownEvent();  // no dialog: the responder would report an unanswered one
  EXPECT_FALSE(plat::FileExists(marker));

  // A marker that could not be deleted (the same file again) is not reported
  // a second time; a new session end is.
  plat::WriteFile(marker, "05/21/2025 14:03\n");
  // The time is set after writing, because writing changes it. With both text and time as before,
  // the marker counts as already reported.
  fs::last_write_time(marker, stamp);
  App_CheckShutdownEvent();
  EXPECT_EQ(shown, 1);
  plat::WriteFile(marker, "05/21/2025 14:03\n");
  // The text is the same again and only the time is 30 seconds later, which is enough to make it a
  // new session end.
  fs::last_write_time(marker, stamp + std::chrono::seconds(30));
  expectReport();
  App_CheckShutdownEvent();
  EXPECT_EQ(shown, 2);
  ::unsetenv("XDG_STATE_HOME");
}

// The session may end while the program is still starting: the marker that
// end writes is not taken for the previous session's, which is reported,
// and stays for the next start.
TEST_F(Frame, AMarkerWrittenDuringTheStartIsKeptForTheNextStart) {
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  const std::string marker = (root / "qnZoZuza.sde").string();
  plat::WriteFile(marker, "05/21/2025 14:03\n");
  // Takes in the marker of the previous session early in the start. What App_CheckShutdownEvent
  // reports later is what was taken here, whatever the file holds by then.
  App_TakeShutdownMarker();
  plat::WriteFile(marker, "05/22/2025 09:15\n");
  // Two writes in quick succession could carry the same time, so the second is moved on by 30
  // seconds to be clearly a different marker.
  fs::last_write_time(marker, fs::last_write_time(marker) + std::chrono::seconds(30));
  std::string line;
  plat::test::OnDialog("Initialization_ShutDownEventDetectedDialogBox", [&](plat::Window* d) {
    line = plat::test::Text(plat::test::Control(d, 20480));
    plat::test::Click(plat::test::Control(d, 1));
  });
  App_CheckShutdownEvent();
  EXPECT_EQ(line, "Windows restarted/shutdown at 05/21/2025 14:03 while Quarnel(r) ZoZuza was still running.");
  auto kept = plat::ReadFile(marker);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.value(), "05/22/2025 09:15\n");

  // The next start reports it, and deletes it.
  line.clear();
  plat::test::OnDialog("Initialization_ShutDownEventDetectedDialogBox", [&](plat::Window* d) {
    line = plat::test::Text(plat::test::Control(d, 20480));
    plat::test::Click(plat::test::Control(d, 1));
  });
  App_TakeShutdownMarker();
  App_CheckShutdownEvent();
  EXPECT_EQ(line, "Windows restarted/shutdown at 05/22/2025 09:15 while Quarnel(r) ZoZuza was still running.");
  EXPECT_FALSE(plat::FileExists(marker));
  ::unsetenv("XDG_STATE_HOME");
}

// The desktop session's end does not run the full shut-down, and the
// process ends right after it: the remote channel and the DDE server stop
// there, so nothing waits at exit for their threads and the next start
// finds the port and the socket free.
TEST_F(Frame, TheSessionsEndStopsThePeersThreadsAndWritesTheMarker) {
  const uint16_t port = qntest::FreePort();
  const fs::path remote = root / "qnZoZuza.rpc";
  // The stream is a temporary that is closed at the end of the statement, so the settings are on
  // disk before the start-up below reads them. The free port is written in among them.
  std::ofstream(remote, std::ios::binary) << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\n\n\n1\n1\n1\n"
                                              "9600,n,8,1\n"
                                           << port << "\n127.0.0.1\n1\n1\n0\n";
  ASSERT_EQ(RemoteComm_StartupFrom(main, remote.string()), 1);
  qntest::Peer peer;
  // A client is connected before the session ends, so the test covers an open connection and not
  // just a listening port.
  ASSERT_TRUE(peer.Connect(port)) << "the remote channel does not listen";
  const fs::path dde = root / "dde.sock";
  ::setenv("QN_DDE_SERVER", dde.c_str(), 1);
  DdeServer_Start();
  ASSERT_TRUE(fs::exists(dde)) << "the DDE server does not listen";

  // A wParam of 1 says that the session is really ending. The call returns once the message is
  // handled, and the checks below need no further pumping: the threads must have stopped by then.
  plat::SendMessage(main, plat::kWmEndSession, 1, 0);
  EXPECT_TRUE(peer.Closed()) << "the remote channel kept its client";
  plat::TcpListener next;
  // Listening on the same port succeeds only if the channel has let go of it, which is what the
  // next start of the program needs.
  EXPECT_TRUE(next.ListenOn(port, "127.0.0.1")) << "the remote channel's port is still held";
  EXPECT_FALSE(fs::exists(dde)) << "the DDE server still listens";
  EXPECT_TRUE(plat::FileExists((root / "qnZoZuza.sde").string()));
  // Both were already stopped by the session's end, so these calls also show that stopping twice
  // does no harm; had the check failed, they would keep the threads from outliving the test.
  RemoteComm_Shutdown();
  DdeServer_Stop();
  ::unsetenv("QN_DDE_SERVER");
}

}  // namespace
}  // namespace app
