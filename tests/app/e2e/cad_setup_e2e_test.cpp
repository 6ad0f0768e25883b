// The CAD auto pass/fail settings travel in setup files, on a virtual X
// server as a new user works: Tools > Overlay Toolbox..., its "Auto
// Pass/Fail Settings" button, a search range factor of 3.5 and OK; File >
// Setup > Save as... "p" holds "CAD Auto Pass/Fail - Search range factor:
// 3.5000000000". That file with 2.25 in the line becomes Setups/Startup.set
// and the program starts again. The tool presetter's start, the last step
// of every start, sets the factor to 5 after the start-up setup, so File >
// Setup > Open reads the file once more; the dialog then shows 2.25: its OK
// takes the field as shown, and the next save holds 2.2500000000.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apf/ids.h"
#include "common/desktop_font.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/setup_file_script.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

class CadSetupOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CadSetupOnVirtualScreen, TheSearchRangeFactorIsSavedAndReadBack) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  // The toolbox's "Auto Pass/Fail Settings" button, from the desktop font's
  // metrics as the toolbox lays it out, below its menu band; the windowing
  // layer comes first, since it gives the font.
  plat::InitWindowing();
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const bool measured = m.charWidth > 0 && m.height > 0;
  const double cw = measured ? m.charWidth : 8, ch = measured ? m.height : 16;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  const std::string autoPassFail =
      std::to_string(static_cast<int>(cw + 12.25 * cw)) + " " + std::to_string(static_cast<int>(5.67 * ch) + menu);
  const std::string factor = qntest::In(app::kApfSettingsDialog, app::kApfSearchRangeFactor, 10, 5);
  const std::string ok = qntest::In(app::kApfSettingsDialog, app::kApfOk, 20, 6);
  auto results = Run(
      qntest::SetupFileScript() + qntest::ToolboxScript() +
      // Tools is the eighth menu of the main window; the Overlay Toolbox its
      // third item, which opens the window or closes it.
      "toggle_toolbox() {\n"
      "  focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return\n"
      "}\n"
      "settings() {\n"
      "  toggle_toolbox; t=$(find_dialog '^Overlay Toolbox$') || return 1\n"
      // Moved where the whole window is on the screen.
      "  xdotool windowmove --sync \"$t\" 400 60; wait_keys \"$t\"\n"
      "  click \"$t\" \"" + autoPassFail + "\"\n"
      "  s=$(find_dialog '^CAD Auto Pass/Fail Settings$') || return 1\n"
      "  wait_keys \"$s\"\n"
      "}\n"
      "close_both() {\n"
      "  click \"$s\" \"" + ok + "\"; wait_gone '^CAD Auto Pass/Fail Settings$'\n"
      "  toggle_toolbox; wait_gone '^Overlay Toolbox$'\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"\n"
      "if settings; then\n"
      "  note first open\n"
      "  set_field \"$s\" \"" + factor + "\" 3.5\n"
      "  close_both\n"
      "else note first none; fi\n"
      "save_setup p\n"
      "wait_file \"$setups/p.Set\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "sed 's/^\\(CAD Auto Pass\\/Fail - Search range factor: \\) .*\\r$/\\1 2.2500000000\\r/' \"$setups/p.Set\""
      " > \"$setups/Startup.set\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"\n"
      "open_setup Startup.set\n"
      "wait_keys \"$main\"\n"
      "if settings; then\n"
      "  note second open; shot read \"$s\"\n"
      "  close_both\n"
      "else note second none; fi\n"
      "save_setup again\n"
      "wait_file \"$setups/again.Set\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "first"), "open") << output;
  ASSERT_EQ(One(results, "p"), "open") << output;
  ASSERT_EQ(One(results, "Startup.set"), "open") << output;
  ASSERT_EQ(One(results, "second"), "open") << output;
  ASSERT_EQ(One(results, "again"), "open") << output;

  const std::string saved = qntest::ReadAll(program_ / "Setups" / "p.Set");
  EXPECT_NE(saved.find("\r\nCAD Auto Pass/Fail - Search range factor:  3.5000000000\r\n"), std::string::npos)
      << output;
  const std::string startup = qntest::ReadAll(program_ / "Setups" / "Startup.set");
  ASSERT_NE(startup.find("\r\nCAD Auto Pass/Fail - Search range factor:  2.2500000000\r\n"), std::string::npos)
      << output;
  const std::string again = qntest::ReadAll(program_ / "Setups" / "again.Set");
  EXPECT_NE(again.find("\r\nCAD Auto Pass/Fail - Search range factor:  2.2500000000\r\n"), std::string::npos)
      << "the dialog did not show the factor the start-up setup holds\n"
      << output;
}

}  // namespace
