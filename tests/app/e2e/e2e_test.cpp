// The program on a virtual X server, driven from outside as a user would:
// it starts from another working directory to its maximised main window
// with the menu bar and no error box, closes with File > Exit (Ctrl+Q) and
// Yes, writes the usage log when usage tracking is on, and a second start
// hands over to the running instance.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/entry.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/log.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/user.h"
#include "settings/ids.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"


// Usage tracking is a General Preferences setting that only a loaded setup
// file or the preferences dialog switches on. To see the program write its
// usage log, a copy of this test executable, started with
// QN_E2E_RUN_AS_PROGRAM=1, becomes the program (the same entry point as
// qnZozuza's main) with the setting on. glibc passes the arguments to
// constructors of the executable.
__attribute__((constructor)) static void RunAsProgramWhenAsked(int argc, char** argv, char**) {
  const char* asProgram = std::getenv("QN_E2E_RUN_AS_PROGRAM");
  if (!asProgram || std::strcmp(asProgram, "1") != 0) return;
  app::Log_SetUsageTracking(1);
  // The session log on for the run, as a loaded setup file would set it.
  const char* logOn = std::getenv("QN_E2E_SESSION_LOG");
  if (logOn && std::strcmp(logOn, "1") == 0) {
    app::App_InitFoldersFrom(nullptr, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    app::Log_SetLoggingOn(1);
    app::Log_OpenSession();
  }
  std::exit(app::App_Main(argc, argv));
}

namespace {
namespace fs = std::filesystem;
using qntest::FindOnPath;
using qntest::Image;
using qntest::Luma;
using qntest::ReadPpm;
using qntest::RunWithDeadline;

using qntest::kScreenHeight;
using qntest::kScreenWidth;
using qntest::ReadAll;
constexpr const char* kTitle = "Quarnel(r) ZoZuza";


class ProgramOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ProgramOnVirtualScreen, StartsFromAnotherFolderToItsMaximisedWindowAndClosesWithYes) {
  MakeProgramFolder(bin_ / "qnZozuza");
  // The bare screen first, then the program started from / (its data files
  // must be found in its own folder, not in the working directory). The
  // keyboard is the window's before any click.
  auto results = Run(
      "import -window root -depth 8 \"ppm:$out/bare.ppm\" || exit 90\n"
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot screen\n"
      "note title \"$(xdotool getwindowname \"$main\")\"\n"
      "note geometry \"$(geometry \"$main\")\"\n"
      "note_visible\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "title"), kTitle) << output;
  EXPECT_EQ(One(results, "geometry"), std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight));
  // The main window is the only window shown: no error box at start-up.
  EXPECT_EQ(results["visible"], std::vector<std::string>{kTitle}) << output;
  EXPECT_EQ(One(results, "confirm"), "Confirm") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image bare, img;
  ASSERT_TRUE(ReadPpm(out_ / "bare.ppm", &bare)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "screen.ppm", &img)) << output;
  ASSERT_EQ(img.width, kScreenWidth);
  ASSERT_EQ(img.height, kScreenHeight);
  // The window covers the screen: nothing of the bare screen shows at the
  // corners or along the edges.
  std::uint32_t root = bare.At(kScreenWidth / 2, kScreenHeight / 2);
  int bareShowing = 0;
  for (int x = 4; x < kScreenWidth - 4; x += 16) {
    bareShowing += img.At(x, 2) == root;
    bareShowing += img.At(x, kScreenHeight - 3) == root;
  }
  // Down the sides, above the status strip (whose black frame runs at x = 2).
  for (int y = 4; y < kScreenHeight - 200; y += 16) {
    bareShowing += img.At(2, y) == root;
    bareShowing += img.At(kScreenWidth - 3, y) == root;
  }
  EXPECT_EQ(bareShowing, 0) << "the window does not cover the screen";

  // The menu band runs along the top from the first row: one colour over
  // its full width (the item texts stay left of x = 800), 14 to 48 rows.
  std::uint32_t band = img.At(kScreenWidth - 20, 2);
  EXPECT_NE(band, root);
  int bandHeight = 0;
  while (bandHeight < 100 && img.At(kScreenWidth - 20, bandHeight) == band) ++bandHeight;
  EXPECT_GE(bandHeight, 14);
  EXPECT_LE(bandHeight, 48);
  int plain = 0;
  for (int y = 0; y < bandHeight; ++y)
    for (int x = 800; x < kScreenWidth; ++x) plain += img.At(x, y) == band;
  EXPECT_GT(plain, bandHeight * (kScreenWidth - 800) * 9 / 10);
  // Below the band the client area begins, in another colour.
  EXPECT_NE(img.At(kScreenWidth / 2, bandHeight + 20), band);
  // The twelve item texts: dark glyph pixels spread over the left part of
  // the band, in many separate runs (one item would give one cluster).
  int text = 0, runs = 0;
  bool inText = false;
  for (int x = 0; x < 800; ++x) {
    bool column = false;
    for (int y = 0; y < bandHeight; ++y)
      if (std::abs(Luma(img.At(x, y)) - Luma(band)) > 80) {
        ++text;
        column = true;
      }
    if (column && !inText) ++runs;
    inText = column;
  }
  EXPECT_GE(text, 200) << "no menu texts in the band";
  EXPECT_GE(runs, 12) << "fewer menu items than the menu bar holds";
}

TEST_F(ProgramOnVirtualScreen, ClosingWithYesWritesTheUsageLogStartAndShutDownLines) {
  MakeProgramFolder("/proc/self/exe");
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool mousemove 640 600 click 1\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "confirm"), "Confirm") << output;
  ASSERT_EQ(One(results, "exit"), "0") << output;

  std::string log = ReadAll(program_ / "LOG" / "qnZoZuza_UsageTracking.log");
  ASSERT_FALSE(log.empty()) << "no usage log; output:\n" << output;
  EXPECT_EQ(log.rfind("\xEF\xBB\xBFQuarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n", 0), 0u) << log;
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u) << log;
  // "<user> - MM/DD/YYYY - hh:mm:ss - <event>", CR LF.
  const char* events[] = {"Quarnel ZoZuza Initialization", "Quarnel ZoZuza Shut Down"};
  for (int i = 0; i < 2; ++i) {
    std::regex form(R"(.* - \d{2}/\d{2}/\d{4} - \d{2}:\d{2}:\d{2} - )" + std::string(events[i]) + "\r");
    EXPECT_EQ(lines[5 + i].rfind(plat::UserName() + " - ", 0), 0u) << lines[5 + i];
    EXPECT_TRUE(std::regex_match(lines[5 + i], form)) << lines[5 + i];
  }
}

TEST_F(ProgramOnVirtualScreen, ASecondStartMaximisesAndActivatesTheFirstAndEndsWithZero) {
  MakeProgramFolder(bin_ / "qnZozuza");
  // The first window is shrunk from outside and loses the keyboard to the
  // bare screen (the input focus on the root and the pointer off the
  // window, so no key reaches it); the second start must give it back the
  // whole screen and the keyboard.
  auto results = Run(
      "sized() { [ \"$(geometry \"$main\")\" = \"$1\" ]; }\n"
      // Only looked at: takes_keys would give the window the focus back.
      "elsewhere() { [ \"$(xdotool getwindowfocus 2>/dev/null)\" != \"$main\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"\n"
      "xdotool windowsize \"$main\" 640 480\n"
      "await \"$event_wait\" 'the window shrunk' sized 640x480\n"
      "note shrunk \"$(geometry \"$main\")\"\n"
      "xdotool mousemove 1000 900\n"
      "xdotool windowfocus \"$root\"\n"
      "if await \"$event_wait\" 'the keyboard away from the window' elsewhere; then note unfocused quiet;"
      " else note unfocused asked; kill \"$pid\"; exit 93; fi\n"
      "timeout \"$start_wait\" \"$1\" > \"$out/second.log\" 2>&1; note second $?\n"
      "kill -0 \"$pid\" 2>/dev/null && note first running\n"
      "await \"$event_wait\" 'the window restored' sized " + std::to_string(kScreenWidth) + "x" +
          std::to_string(kScreenHeight) + "\n"
      "note restored \"$(geometry \"$main\")\"\n"
      "note windows \"$(xdotool search --onlyvisible --name '^Quarnel\\(r\\) ZoZuza$' | wc -l)\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "shrunk"), "640x480") << output;
  ASSERT_EQ(One(results, "unfocused"), "quiet") << "the keyboard could not be taken away; output:\n" << output;
  EXPECT_EQ(One(results, "second"), "0") << output;
  EXPECT_EQ(One(results, "first"), "running") << output;
  EXPECT_EQ(One(results, "restored"), std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)) << output;
  EXPECT_EQ(One(results, "windows"), "1") << output;
  EXPECT_EQ(One(results, "confirm"), "Confirm") << "the first window did not get the keyboard; output:\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
}

TEST_F(ProgramOnVirtualScreen, TheKeyboardReachesTheMenusAndAboutAndComesBackAfterADialog) {
  MakeProgramFolder(bin_ / "qnZozuza");
  // A stand-in for the desktop's opener, first on the program's search
  // path, notes the page it was given: whether the machine has a browser
  // does not matter.
  const fs::path opener = dir_ / "opener";
  qntest::WriteStandInOpener(opener, app::kHelpViewer);
  // F10 gives the keyboard to the menu bar: Left wraps to Help, Down opens
  // it on "Help", Return chooses it (the opener starts); Up from the first
  // item reaches About. After each the main window has the keyboard again
  // without a click.
  auto results = Run(
      "PATH=\"" + opener.string() + ":$PATH\" QN_OPENED=\"$out/opened\" \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "bar_keys \"$main\" Left Down; wait_menu; xdotool key Return\n"
      "if wait_file \"$out/opened\"; then note help opened; else note help none; fi\n"
      "bar_keys \"$main\" Left Down; wait_menu; xdotool key Up Return\n"
      "if a=$(find_dialog '^About Quarnel'); then\n"
      "  note about \"$(xdotool getwindowgeometry \"$a\" | tr '\\n' ' ')\"\n"
      "  shot about \"$a\"\n"
      // Return is the box's OK: it closes, and nothing opens instead.
      "  xdotool key Return; wait_gone '^About Quarnel'\n"
      "  if is_shown '^Contact info$'; then note contact shown; fi\n"
      "else note about none; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "help"), "opened") << "F10, Left, Down, Return chose no menu item; output:\n" << output;
  ASSERT_NE(One(results, "about"), "none") << "About did not open from the keyboard; output:\n" << output;
  EXPECT_EQ(One(results, "contact"), "(none)") << "Return in About opened the contact info; output:\n" << output;
  EXPECT_EQ(One(results, "confirm"), "Confirm") << "Ctrl+Q after About did nothing; output:\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The program icon (a white reticle on blue) shows in the About box.
  Image about;
  ASSERT_TRUE(ReadPpm(out_ / "about.ppm", &about)) << output;
  int blue = 0;
  for (int y = 0; y < about.height; ++y)
    for (int x = 0; x < about.width; ++x) blue += about.At(x, y) == 0x144696;
  EXPECT_GE(blue, 200) << "no program icon in the About box";
}

TEST_F(ProgramOnVirtualScreen, TheSessionEndingWritesTheMarkerAndTheUsageLogLine) {
  MakeProgramFolder("/proc/self/exe");
  // The desktop session ends the moment the window shows: the program
  // gets SIGTERM.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "kill -TERM \"$pid\"\n"
      "wait_end\n",
      {"QN_E2E_RUN_AS_PROGRAM=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "exit"), "0") << output;
  std::string marker = ReadAll(program_ / "qnZoZuza.sde");
  EXPECT_TRUE(std::regex_match(marker, std::regex(R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}\n)"))) << "marker: " << marker << output;
  std::string log = ReadAll(program_ / "LOG" / "qnZoZuza_UsageTracking.log");
  EXPECT_NE(log.find("- Quarnel ZoZuza Initialization\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("- Quarnel ZoZuza Shut Down\r\n"), std::string::npos) << log;
}

// The start-up image at the client origin, the button column at the right
// edge and the status strip with the banner at the bottom; choosing
// millimeter in Settings > Units... changes the strip and is logged.
TEST_F(ProgramOnVirtualScreen, ShowsTheStartupImageButtonsAndStripAndLogsAUnitsChange) {
  MakeProgramFolder("/proc/self/exe");
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot screen\n"
      // Settings is the sixth menu; Units... its fifth item, after a separator
      // (no camera is configured, so "Select camera" is not there).
      "open_menu 290 8; xdotool mousemove 311 119 click 1\n"
      "if u=$(find_dialog '^Settings : Units$'); then note units open; xdotool key Down Down space Return;"
      " wait_gone '^Settings : Units$'; else note units none; fi\n"
      // The status strip along the bottom shows the new unit.
      "wait_change screen 5 850 595 170; shot after\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "units"), "open") << output;
  Image img, after;
  ASSERT_TRUE(ReadPpm(out_ / "screen.ppm", &img)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "after.ppm", &after)) << output;

  // The client begins below the menu band; its background is light grey.
  std::uint32_t band = img.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && img.At(kScreenWidth - 20, top) == band) ++top;
  ASSERT_EQ(img.At(600, top + 400), 0xC0C0C0u) << "the client is not light grey";

  // The start-up image, pixel for pixel, at the client origin.
  ASSERT_EQ(NXR_Initialize(), 0);
  int status = 0;
  ImageBuffer* bmp = NXR_ReadWindowsBitmapFile((bin_ / "QuarnelZoZuza.bmp").c_str(), &status);
  ASSERT_NE(bmp, nullptr);
  int w = NXR_GetImageWidth(bmp, &status), h = NXR_GetImageHeight(bmp, &status);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(bmp, rgb.data(), w, h);
  NXR_DestroyImageBuffer(bmp);
  // The band's last rows may be its border: the client starts within two rows.
  int fewest = w * h;
  for (int dy = -2; dy <= 2; ++dy) {
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        std::uint32_t expected = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        differing += img.At(x, top + dy + y) != expected;
      }
    fewest = std::min(fewest, differing);
  }
  EXPECT_EQ(fewest, 0) << "the start-up image is not shown at the client origin";

  // Eight buttons in a column near the right edge: runs of non-grey rows.
  int runs = 0;
  bool inButton = false;
  const int columnX = kScreenWidth - 30;  // right of the captions
  for (int y = top + 3; y < top + 400; ++y) {
    bool button = img.At(columnX, y) != 0xC0C0C0u;
    if (button && !inButton) ++runs;
    inButton = button;
  }
  EXPECT_EQ(runs, 8) << "buttons in the column";

  // The white strip with two lines of dark text at the bottom.
  int stripTop = kScreenHeight - 1;
  while (stripTop > kScreenHeight - 200 && img.At(kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  ASSERT_GT(stripTop, kScreenHeight - 200) << "no white strip at the bottom";
  int textRows = 0, stripDiffers = 0;
  for (int y = stripTop - 50; y <= stripTop; ++y) {
    bool dark = false;
    for (int x = 5; x < 600; ++x) {
      dark = dark || Luma(img.At(x, y)) < 100;
      stripDiffers += img.At(x, y) != after.At(x, y);
    }
    textRows += dark;
  }
  EXPECT_GE(textRows, 16) << "no banner lines";
  EXPECT_GT(stripDiffers, 100) << "the strip did not change after the units change";

  std::string log;
  for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
    if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += ReadAll(entry.path());
  EXPECT_NE(log.find(": Linear dimensions: millimeter"), std::string::npos) << log;
  EXPECT_NE(log.find(": Angular dimensions: Degrees"), std::string::npos) << log;
}

TEST_F(ProgramOnVirtualScreen, FileDataOpenStartsATextDataFileAndCloseStopsIt) {
  MakeProgramFolder(bin_ / "qnZozuza");
  // The mouse drives the menus: File, then Data (its third item), whose
  // pop-up opens beside it with Open, Close and Output (data_item).
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "data_item 75; xdotool click 1\n"
      // The type dialog starts on the SPC database: the text file is chosen.
      "if t=$(find_dialog '^Select Data File Type$'); then note type open;"
      " xdotool mousemove --window \"$t\" $generic_text_file click 1; xdotool key Return;"
      " else note type none; fi\n"
      "if s=$(find_dialog '^Open a data file$'); then\n"
      "  note save open; enter_file '^Open a data file$' \"$out/results\"\n"
      "else note save none; fi\n"
      // The file is made and the status strip names it.
      "wait_file \"$out/results.TXT\" && note file \"$(wc -c < \"$out/results.TXT\")\"\n"
      "wait_change before 5 850 895 170; shot opened\n"
      "data_item 98; xdotool click 1\n"
      // Close is grey again and Open enabled: Open shows the type dialog
      // again; Escape leaves it.
      "data_item 75; xdotool click 1\n"
      "if t=$(find_dialog '^Select Data File Type$'); then note reopened yes; xdotool key Escape;"
      " wait_gone '^Select Data File Type$'; else note reopened no; xdotool key Escape Escape; fi\n"
      "wait_no_menu; wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "type"), "open") << output;
  EXPECT_EQ(One(results, "save"), "open") << output;
  EXPECT_EQ(One(results, "file"), "0") << "the chosen data file was not created empty; output:\n" << output;
  EXPECT_EQ(One(results, "reopened"), "yes") << "Close did not stop the output; output:\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The status strip now shows the opened file's line: its text rows
  // changed from the start-up banner.
  Image before, opened;
  ASSERT_TRUE(ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "opened.ppm", &opened)) << output;
  int stripTop = kScreenHeight - 1;
  while (stripTop > kScreenHeight - 200 && opened.At(kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  ASSERT_GT(stripTop, kScreenHeight - 200) << "no white strip at the bottom";
  int differs = 0, dark = 0;
  for (int y = stripTop - 50; y <= stripTop; ++y)
    for (int x = 5; x < 900; ++x) {
      differs += before.At(x, y) != opened.At(x, y);
      dark += Luma(opened.At(x, y)) < 100;
    }
  EXPECT_GT(differs, 100) << "the status line did not change after opening the data file";
  EXPECT_GT(dark, 100) << "no text in the status strip";
}

// The password protects the configuration commands: Security Manager
// creates it, General Preferences asks for it (a wrong one is refused), and
// with it the user interface puts the status box in its own window. What
// reaches the disk is a hash record, never the password.
TEST_F(ProgramOnVirtualScreen, APasswordGuardsTheSettingsAndIsStoredOnlyAsAHash) {
  MakeProgramFolder("/proc/self/exe");
  // The check box "Display Status Box in a separate window", 7 pixels in.
  const std::string statusBoxWindow =
      qntest::DialogPoint(app::kUiCustomisationDialog, app::kUiStatusBoxWindow, 0, 0, 7, 7);
  fs::create_directories(program_ / "Setups");
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // prompt TAG: waits for "Enter Password", notes its geometry, types $2.
      "prompt() {\n"
      "  if p=$(find_dialog '^Enter Password$'); then note \"$1\" \"$(geometry \"$p\")\"\n"
      "    [ -n \"$3\" ] && shot \"$3\"\n"
      "    xdotool type \"$2\"; xdotool key Return; wait_gone '^Enter Password$'\n"
      "  else note \"$1\" none; fi\n"
      "}\n"
      // Security is the fifth menu, Security Manager... its first item.
      "open_menu 226 8; xdotool mousemove 284 29 click 1\n"
      "if find_dialog '^Security Manager: Setup Password Protection$' > /dev/null; then note setup open;"
      " xdotool type s3cret; xdotool key Tab; xdotool type s3cret; xdotool key Return;"
      " wait_gone '^Security Manager: Setup Password Protection$'; else note setup none; fi\n"
      // Settings > General preferences..., after three separators.
      "open_menu 290 8; xdotool mousemove 357 211 click 1\n"
      "prompt first_prompt wrong prompt\n"
      "if e=$(find_dialog '^ERROR!$'); then note refused found; xdotool key Return; wait_gone '^ERROR!$';"
      " else note refused none; fi\n"
      "open_menu 290 8; xdotool mousemove 357 211 click 1\n"
      "prompt second_prompt s3cret\n"
      "if find_dialog '^General Preferences$' > /dev/null; then note prefs open; xdotool key Escape;"
      " wait_gone '^General Preferences$'; else note prefs none; fi\n"
      // Customize > User interface..., then the status-box check box.
      "open_menu 157 8; xdotool mousemove 197 29 click 1\n"
      "prompt third_prompt s3cret\n"
      "if u=$(find_dialog '^Customize the User-Interface$'); then\n"
      "  xdotool mousemove --window \"$u\" " + statusBoxWindow + " click 1; xdotool key Return\n"
      "  wait_gone '^Customize the User-Interface$'\n"
      "else note customise none; fi\n"
      "if b=$(find_window '^Status Box$'); then note statusbox \"$(xdotool getwindowgeometry \"$b\" | tr '\\n' ' ')\"\n"
      // The main window redraws without its strip after the box shows (at
      // load 20 after two alike captures): no white is left in the strip's
      // place outside the box.
      "  box=$(position \"$b\" | tr ' ' ,); size=$(geometry \"$b\")\n"
      "  strip_gone() {\n"
      "    import -window root -depth 8 ppm:- 2>/dev/null |\n"
      "      convert ppm:- -fill black -draw \"rectangle $box $((${box%,*} + ${size%x*} - 1)),$((${box#*,} + ${size#*x} - 1))\" \\\n"
      "        -crop 590x118+10+" + std::to_string(kScreenHeight - 120) + " +repage -fill black +opaque '#FFFFFF' \\\n"
      "        -format '%[fx:maxima.intensity]' info: 2>/dev/null | grep -qx 0\n"
      "  }\n"
      "  await \"$event_wait\" 'the status strip gone from the main window' strip_gone\n"
      "fi\n"
      "shot popped\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "setup"), "open") << output;
  ASSERT_NE(One(results, "first_prompt"), "none") << "General preferences did not ask for the password\n" << output;
  EXPECT_EQ(One(results, "refused"), "found") << output;
  EXPECT_NE(One(results, "second_prompt"), "none") << output;
  EXPECT_EQ(One(results, "prefs"), "open") << output;
  EXPECT_NE(One(results, "third_prompt"), "none") << output;
  EXPECT_EQ(One(results, "customise"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The prompt on screen: a dialog face at its place over the grey client.
  Image prompt;
  ASSERT_TRUE(ReadPpm(out_ / "prompt.ppm", &prompt)) << output;
  int pw = 0, ph = 0;
  ASSERT_EQ(std::sscanf(One(results, "first_prompt").c_str(), "%dx%d", &pw, &ph), 2);
  const int px = (kScreenWidth - pw) / 2, py = (kScreenHeight - ph) / 2;
  int face = 0;
  for (int y = py + ph / 4; y < py + 3 * ph / 4; ++y)
    for (int x = px + pw / 4; x < px + 3 * pw / 4; ++x) face += prompt.At(x, y) != 0xC0C0C0u;
  EXPECT_GT(face, pw * ph / 8) << "no prompt drawn at the screen's centre";

  // After the customisation: the "Status Box" window is shown and the strip
  // along the bottom of the main window is gone.
  Image popped;
  ASSERT_TRUE(ReadPpm(out_ / "popped.ppm", &popped)) << output;
  int bx = 0, by = 0, bw = 0, bh = 0;
  ASSERT_EQ(std::sscanf(One(results, "statusbox").c_str(), "Window %*d Position: %d,%d (screen: %*d) Geometry: %dx%d", &bx,
                        &by, &bw, &bh),
            4)
      << "no Status Box window: " << output;
  int shown = 0;
  for (int y = by + 4; y < by + bh - 4; y += 2)
    for (int x = bx + 4; x < bx + bw - 4; x += 2) shown += popped.At(x, y) != 0xC0C0C0u;
  EXPECT_GT(shown, (bw / 2) * (bh / 2) / 2) << "the Status Box window is not in the screenshot";
  int white = 0;
  for (int y = kScreenHeight - 120; y < kScreenHeight - 2; ++y)
    for (int x = 10; x < 600; ++x)
      if (x < bx || x >= bx + bw || y < by || y >= by + bh) white += popped.At(x, y) == 0xFFFFFFu;
  EXPECT_EQ(white, 0) << "the status strip is still drawn under the image";

  std::string log;
  for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
    if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += ReadAll(entry.path());
  EXPECT_NE(log.find("Invalid Password."), std::string::npos) << log;

  // On disk: line 7 is a hash record; the password is nowhere.
  std::istringstream smci(ReadAll(program_ / "Setups" / "qnZoZuza.smci"));
  std::string line;
  for (int i = 0; i < 7 && std::getline(smci, line);) ++i;
  EXPECT_EQ(line.rfind("$pbkdf2-sha256$", 0), 0u) << line;
  for (const fs::path& folder : {program_ / "Setups", program_ / "LOG", program_})
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename() == "qnZozuza") continue;
      EXPECT_EQ(ReadAll(entry.path()).find("s3cret"), std::string::npos) << entry.path();
    }
}

// A station with one simulated capture device (uniform frames whose grey
// level steps with every frame): Ctrl+L shows live frames at the client
// origin in place of the reference image the start-up grabbed, a click on
// the image stops live video and keeps the last frame, and Exit writes the
// stream formats.
TEST_F(ProgramOnVirtualScreen, LiveVideoFromTheSimulatedCameraStopsAtAClickAndIsRecordedAtExit) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  auto results = Run(
      // frame NAME [NOT...]: a capture into $out/NAME.ppm showing one whole
      // frame: one colour over the frame's area, none of the colours NOT
      // (the client's grey, a frame seen before). Live frames replace each
      // other all the time, so the screen never settles.
      "colour_at() { convert \"$out/$1.ppm\" -crop \"1x1+$2+$3\" -depth 8 txt:- 2>/dev/null |"
      " sed -n 's/.*#\\([0-9A-Fa-f]\\{6\\}\\).*/\\1/p'; }\n"
      "whole_frame() {\n"
      "  local name=\"$1\" c\n"
      "  shift\n"
      "  capture \"$out/$name.ppm\" || return 1\n"
      "  [ \"$(convert \"$out/$name.ppm\" -crop 600x420+20+60 +repage -format '%[fx:standard_deviation]' info:)\" = 0 ]"
      " || return 1\n"
      "  c=$(colour_at \"$name\" 300 300)\n"
      "  for not in \"$@\"; do [ \"$c\" != \"$not\" ] || return 1; done\n"
      "}\n"
      "frame() { await \"$event_wait\" \"a whole frame for $1\" whole_frame \"$@\"; }\n"
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "note_visible\n"
      "shot still\n"
      "xdotool key ctrl+l\n"
      "frame live1 C0C0C0; frame live2 C0C0C0 \"$(colour_at live1 300 300)\"\n"
      // The click stops live video; the exit question comes after it, so the
      // click has been handled once the question shows. It is moved off the
      // frame for the shots.
      "xdotool mousemove 300 300 click 1; xdotool key ctrl+q\n"
      "c=$(find_dialog '^Confirm$') || { kill \"$pid\"; exit 93; }\n"
      "xdotool windowmove --sync \"$c\" 700 600\n"
      "frame stopped1\n"
      // Time itself is tested here: live frames (30 a second) would change
      // the picture within it.
      "sleep 0.4\n"
      "capture \"$out/stopped2.ppm\" || exit 92\n"
      "note confirm \"$(xdotool getwindowname \"$c\")\"; wait_keys \"$c\"; xdotool key Return; wait_end\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(results["visible"], std::vector<std::string>{kTitle}) << "an error box at start-up; output:\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image still, live1, live2, stopped1, stopped2;
  for (auto [name, image] : {std::pair{"still", &still}, {"live1", &live1}, {"live2", &live2},
                             {"stopped1", &stopped1}, {"stopped2", &stopped2}})
    ASSERT_TRUE(ReadPpm(out_ / (std::string(name) + ".ppm"), image)) << name << "\n" << output;

  // The client origin: the first row below the menu band and its rule
  // where the frame's colour begins.
  std::uint32_t band = still.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && still.At(kScreenWidth - 20, top) == band) ++top;
  while (top < 100 && live1.At(5, top) != live1.At(5, top + 240)) ++top;
  // A live frame fills exactly 640 x 480 client pixels from the origin with
  // one grey.
  auto uniform = [&](const Image& img) {
    const std::uint32_t grey = img.At(0, top);
    for (int y = top; y < top + 480; y += 7)
      for (int x = 0; x < 640; x += 7)
        if (img.At(x, y) != grey) return false;
    return img.At(639, top + 479) == grey && ((grey >> 16) & 0xFF) == (grey & 0xFF);
  };
  // The presetter's reference image, grabbed at start-up, replaced the
  // start-up image with a frame of the camera.
  EXPECT_TRUE(uniform(still)) << "the reference image is not shown before live video";
  ASSERT_TRUE(uniform(live1)) << "no simulator frame at the client origin";
  ASSERT_TRUE(uniform(live2));
  EXPECT_NE(live1.At(0, top), live2.At(0, top)) << "the frames did not change";
  EXPECT_NE(live1.At(640, top + 10), live1.At(0, top)) << "the frame is wider than 640";
  EXPECT_NE(live1.At(10, top + 480), live1.At(0, top)) << "the frame is higher than 480";
  ASSERT_TRUE(uniform(stopped1)) << "the last frame does not stay after the click";
  EXPECT_EQ(stopped1.At(0, top), stopped2.At(0, top)) << "live video went on after the click";

  const std::string dxs = ReadAll(program_ / "qnZoZuza.dxs");
  std::vector<std::string> lines;
  std::istringstream in(dxs);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u + 324u) << dxs;
  EXPECT_EQ(lines[5], "640");
  EXPECT_EQ(lines[6], "480");
}

}  // namespace
