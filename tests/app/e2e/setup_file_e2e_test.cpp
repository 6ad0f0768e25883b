// Setup files on a virtual X server, driven as a user would: General
// Preferences takes a JPEG quality of 42, File > Setup > Save as... writes
// "job" as Setups/job.Set with the byte-order mark and that quality. The
// file, with the quality edited to 17, becomes Setups/Startup.set; after a
// restart, which reads it, Save as "again" writes the very same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/ids.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

class SetupFileOnVirtualScreen : public qntest::ProgramOnScreen {};

// File > Setup's pop-up open and its item at height Y chosen (Open 29,
// Save as 52); then the save dialog gets the path typed.
constexpr const char* kSaveSetupAs =
    "save_setup() {\n"
    "  open_menu 20 8 && hover 50 29 && xdotool mousemove 170 29 mousemove 170 52 click 1\n"
    "  if find_dialog '^Save the Setup file$' > /dev/null; then\n"
    "    note \"$1\" open; enter_file '^Save the Setup file$' \"$setups/$1\"\n"
    "  else note \"$1\" none; fi\n"
    "}\n";

TEST_F(SetupFileOnVirtualScreen, SavedSetupIsReadAtStartAndSavedAgainUnchanged) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");
  const std::string jpegField = qntest::DialogPoint(app::kGeneralPreferencesDialog, app::kPrefsJpeg, 0, 0, 10, 6);
  auto results = Run(
      std::string("setups=\"$(dirname \"$1\")/Setups\"\n") + kSaveSetupAs +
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

}  // namespace
