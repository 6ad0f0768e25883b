// Setup files on a virtual X server, driven as a user would: General
// Preferences takes a JPEG quality of 42, File > Setup > Save as... writes
// "job" as Setups/job.Set with the byte-order mark and that quality. The
// file, with the quality edited to 17, becomes Setups/Startup.set; after a
// restart, which reads it, Save as "again" writes the very same bytes.
// Settings > Snap mode... set on with a radius of 9 is saved by File > Setup
// > Save as...; that file asking for 30 quick buttons, read at the next
// start, gives the Program Toolbox 30 of them. A setup saved as "Startup"
// through File > Setup > Save as... (Setups/Startup.Set) is read at the next
// start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/ids.h"
#include "support/dialog_points.h"
#include "support/toolbox_script.h"
#include "support/program_on_screen.h"
#include "support/setup_file_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

class SetupFileOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(SetupFileOnVirtualScreen, SavedSetupIsReadAtStartAndSavedAgainUnchanged) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  const std::string jpegField = qntest::DialogPoint(app::kGeneralPreferencesDialog, app::kPrefsJpeg, 0, 0, 10, 6);
  auto results = Run(
      qntest::SetupFileScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Settings > General preferences..., after three separators.
      "open_menu 290 8; xdotool mousemove 357 211 click 1\n"
      "if p=$(find_dialog '^General Preferences$'); then\n"
      "  note prefs open\n"
      "  xdotool mousemove --window \"$p\" " + jpegField + " click 1; xdotool key ctrl+a; xdotool type 42\n"
      "  shot prefs \"$p\"\n"
      "  xdotool key Return; wait_gone '^General Preferences$'\n"
      "else note prefs none; fi\n"
      "save_setup job\n"
      "wait_file \"$setups/job.Set\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "sed 's/^JPEG Image Quality Coefficient:  42\\r$/JPEG Image Quality Coefficient:  17\\r/' \"$setups/job.Set\""
      " > \"$setups/Startup.set\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "save_setup again\n"
      "wait_file \"$setups/again.Set\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "prefs"), "open") << output;
  ASSERT_EQ(One(results, "job"), "open") << output;
  ASSERT_EQ(One(results, "again"), "open") << output;

  const std::string job = qntest::ReadAll(program_ / "Setups" / "job.Set");
  ASSERT_GE(job.size(), 3u) << output;
  EXPECT_EQ(job.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(job.find("\r\nJPEG Image Quality Coefficient:  42\r\n\r\n"), std::string::npos);
  const std::string edited = qntest::ReadAll(program_ / "Setups" / "Startup.set");
  EXPECT_NE(edited.find("\r\nJPEG Image Quality Coefficient:  17\r\n"), std::string::npos);
  EXPECT_EQ(qntest::ReadAll(program_ / "Setups" / "again.Set"), edited);

  // The quality typed into the dialog as the user saw it: text drawn in the
  // dialog's face.
  Image prefs;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "prefs.ppm", &prefs)) << output;
  int dark = 0;
  for (int y = 0; y < prefs.height; ++y)
    for (int x = 0; x < prefs.width; ++x) {
      const unsigned c = prefs.At(x, y);
      dark += ((c >> 16) & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && (c & 0xFF) < 64;
    }
  EXPECT_GT(dark, 200) << "no text in the General Preferences screenshot";
}

TEST_F(SetupFileOnVirtualScreen, ASetupSavedAsStartupIsReadAtTheNextStart) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  const std::string jpegField = qntest::DialogPoint(app::kGeneralPreferencesDialog, app::kPrefsJpeg, 0, 0, 10, 6);
  const std::string prefs =
      // Settings > General preferences..., after three separators.
      "open_menu 290 8; xdotool mousemove 357 211 click 1\n"
      "if p=$(find_dialog '^General Preferences$'); then\n"
      "  note \"$1\" open\n";
  auto results = Run(
      qntest::SetupFileScript() +
      "prefs() {\n" + prefs +
      "  xdotool mousemove --window \"$p\" " + jpegField + " click 1\n"
      "  [ \"$1\" = first ] && { xdotool key ctrl+a; xdotool type 42; }\n"
      "  shot \"$1\" \"$p\"\n"
      "  xdotool key Return; wait_gone '^General Preferences$'\n"
      "else note \"$1\" none; fi\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "prefs first\n"
      "saved_setup Startup\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "focus \"$main\"; prefs second\n"
      "saved_setup again\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "first"), "open") << output;
  ASSERT_EQ(One(results, "Startup"), "open") << output;
  ASSERT_EQ(One(results, "second"), "open") << output;

  const std::string quality = "\r\nJPEG Image Quality Coefficient:  42\r\n";
  ASSERT_NE(qntest::ReadAll(program_ / "Setups" / "Startup.Set").find(quality), std::string::npos) << output;
  EXPECT_NE(qntest::ReadAll(program_ / "Setups" / "again.Set").find(quality), std::string::npos)
      << "the second start did not read Startup.Set\n" << output;

  // The dialog of the second start as the user saw it, its fields drawn.
  Image second;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "second.ppm", &second)) << output;
  int dark = 0;
  for (int y = 0; y < second.height; ++y)
    for (int x = 0; x < second.width; ++x) {
      const unsigned c = second.At(x, y);
      dark += ((c >> 16) & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && (c & 0xFF) < 64;
    }
  EXPECT_GT(dark, 200) << "no text in the second start's General Preferences screenshot";
}

TEST_F(SetupFileOnVirtualScreen, SnapModeIsSavedAndTheQuickButtonCountReadAtStart) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  const std::string toEdge = qntest::In(app::kSnapModeDialog, app::kSnapToEdge);
  // The upper arrow of the radius's up-down control.
  const std::string up = qntest::In(app::kSnapModeDialog, app::kSnapRadiusSpin, 5, 3);
  auto results = Run(
      qntest::SetupFileScript() +
      "click() { xdotool mousemove --window \"$1\" $2 click 1; }\n"
      "height() { geometry \"$1\" | sed 's/.*x//'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+x\n"
      "if t=$(find_window '^Program Toolbox'); then note first_height \"$(height \"$t\")\"; fi\n"
      "focus \"$main\"\n"
      // Settings > Snap mode..., the item above General preferences and its
      // separator.
      "open_menu 290 8; xdotool mousemove 357 185 click 1\n"
      "if d=$(find_dialog '^Settings : Snap mode$'); then\n"
      "  note snap open; click \"$d\" \"" + toEdge + "\"\n"
      "  for i in 1 2 3 4; do\n"
      "    look=$(window_look \"$d\"); click \"$d\" \"" + up + "\"\n"
      "    await \"$event_wait\" 'the radius to go up' looks_other \"$d\" \"$look\"\n"
      "  done\n"
      "  shot snap \"$d\"; xdotool key Return; wait_gone '^Settings : Snap mode$'\n"
      "else note snap none; fi\n"
      "save_setup s\n"
      "wait_file \"$setups/s.Set\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "sed 's/^Program Toolbox - Number of buttons flag:  [0-9]*\\r$/Program Toolbox - Number of buttons flag:  3\\r/'"
      " \"$setups/s.Set\" > \"$setups/Startup.set\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+x\n"
      "if t=$(find_window '^Program Toolbox'); then\n"
      "  note second_height \"$(height \"$t\")\"; shot toolbox \"$t\"\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "snap"), "open") << output;
  ASSERT_EQ(One(results, "s"), "open") << output;

  const std::string saved = qntest::ReadAll(program_ / "Setups" / "s.Set");
  EXPECT_NE(saved.find("\r\nSnap mode:  1\r\n"), std::string::npos) << output;
  EXPECT_NE(saved.find("\r\nSnap radius (pixels):  9\r\n"), std::string::npos) << output;
  const std::string startup = qntest::ReadAll(program_ / "Setups" / "Startup.set");
  ASSERT_NE(startup.find("\r\nProgram Toolbox - Number of buttons flag:  3\r\n"), std::string::npos) << output;

  // The toolbox grows by 1.9 character heights a button: from its first 5
  // to 30, about twice its first height more (to 20 would be about one).
  const int first = std::atoi(One(results, "first_height").c_str());
  const int second = std::atoi(One(results, "second_height").c_str());
  ASSERT_GT(first, 0) << output;
  EXPECT_GT(second - first, first * 3 / 2) << "heights " << first << " and " << second << "\n" << output;

  // The buttons as the user sees them: down a column through the quick
  // buttons (and the Insert and Delete buttons below them), each button's
  // light face is a run of its own between darker edges.
  Image toolbox;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "toolbox.ppm", &toolbox)) << output;
  ASSERT_GT(toolbox.width, 80) << output;
  int faces = 0, run = 0;
  for (int y = 0; y <= toolbox.height; ++y) {
    const unsigned c = y < toolbox.height ? toolbox.At(80, y) : 0;
    const bool light = ((c >> 16) & 0xFF) >= 0xE6 && ((c >> 8) & 0xFF) >= 0xE6 && (c & 0xFF) >= 0xE6;
    if (light) {
      ++run;
    } else {
      faces += run >= 10;
      run = 0;
    }
  }
  EXPECT_GE(faces, 30) << "button faces in the toolbox screenshot";
}

}  // namespace
