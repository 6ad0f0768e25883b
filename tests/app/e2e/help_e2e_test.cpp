// Help > Help on the real program: the desktop's opener is started with
// the start page of the program folder's help pages, and no error box
// appears; an opener that finds no browser ends with a failure, and the
// program says so in its error box. A stand-in opener, first on the
// program's search path, notes its arguments instead of starting a browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/help.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;
using qntest::ReadPpm;

constexpr const char* kTitle = "Quarnel(r) ZoZuza";

class HelpOnScreen : public qntest::ProgramOnScreen {};

TEST_F(HelpOnScreen, HelpHelpOpensTheStartPageInTheDesktopsBrowser) {
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path opener = dir_ / "opener";
  qntest::WriteStandInOpener(opener, app::kHelpViewer);

  // F10 opens the menu bar at File; Left wraps to Help, whose first item is
  // Help itself.
  auto results = Run(
      // back_as_before: the screen is the one shot before the menu opened.
      "back_as_before() { capture \"$out/after.ppm\" && cmp -s \"$out/after.ppm\" \"$out/before.ppm\"; }\n"
      "PATH=\"" + opener.string() + ":$PATH\" QN_OPENED=\"$out/opened\" \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "bar_keys \"$main\" Left Down; wait_menu; shot menu\n"
      "xdotool key Return\n"
      "if wait_file \"$out/opened\"; then note opened yes; else note opened no; fi\n"
      "wait_no_menu; await \"$event_wait\" 'the screen as it was before the menu' back_as_before\n"
      "note_visible\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(qntest::ReadAll(out_ / "opened"), (program_ / "Help" / app::kHelpStartPage).string() + "\n");
  // The main window is all there is: no "ERROR!" box came up.
  EXPECT_EQ(results["visible"], std::vector<std::string>{kTitle}) << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "menu.ppm", artefacts / "help_menu.ppm", fs::copy_options::overwrite_existing, ignored);

  // With the menu closed again the screen is as it was before: nothing the
  // command opened covers the window.
  Image before, menu, after;
  ASSERT_TRUE(ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "menu.ppm", &menu)) << output;
  ASSERT_TRUE(ReadPpm(out_ / "after.ppm", &after)) << output;
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  int changed = 0, menuShown = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) {
      changed += after.At(x, y) != before.At(x, y);
      menuShown += menu.At(x, y) != before.At(x, y);
    }
  EXPECT_GT(menuShown, 1000) << "the Help menu never showed";
  EXPECT_EQ(changed, 0) << "the screen differs after Help > Help";
}

// F1 with an opener that finds no browser to show the page (it ends with
// status 3, as the desktop's opener does): the error box comes up, and OK
// closes it.
TEST_F(HelpOnScreen, F1WithoutABrowserShowsTheErrorBox) {
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path opener = dir_ / "opener";
  fs::create_directories(opener);
  std::ofstream(opener / app::kHelpViewer)
      << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QN_OPENED.tmp\" && mv \"$QN_OPENED.tmp\" \"$QN_OPENED\"\n"
         "echo 'no method available for opening' >&2\nexit 3\n";
  fs::permissions(opener / app::kHelpViewer, fs::perms::owner_all);

  auto results = Run(
      "PATH=\"" + opener.string() + ":$PATH\" QN_OPENED=\"$out/opened\" \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "xdotool key F1\n"
      "if wait_file \"$out/opened\"; then note opened yes; else note opened no; fi\n"
      "if box=$(find_dialog '^ERROR!$'); then\n"
      "  note box shown; note_visible; shot box \"$box\"\n"
      "  closes '^ERROR!$' xdotool key Return\n"
      "else note box none; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "opened"), "yes") << output;
  EXPECT_EQ(qntest::ReadAll(out_ / "opened"), (program_ / "Help" / app::kHelpStartPage).string() + "\n");
  ASSERT_EQ(One(results, "box"), "shown") << output;
  const auto& visible = results["visible"];
  EXPECT_NE(std::find(visible.begin(), visible.end(), "ERROR!"), visible.end()) << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The box itself: its text is dark ink.
  Image box;
  ASSERT_TRUE(ReadPpm(out_ / "box.ppm", &box)) << output;
  EXPECT_GT(qntest::DarkInk(box, 0, 0, box.width, box.height), 100) << "nothing drawn";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "box.ppm", artefacts / "help_no_browser.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
