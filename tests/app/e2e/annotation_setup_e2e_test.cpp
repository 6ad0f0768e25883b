// The annotation line width through a setup file, as a new user would:
// Settings > Annotation Preferences..., the width's up arrow three times
// (1 to 4) and OK; File > Setup > Save as... "t" writes it. That file with 6
// there becomes Setups/Startup.set; after a restart the dialog shows 6, which
// its OK keeps and the next save writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/setup_file_script.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/ids.h"

namespace {
namespace fs = std::filesystem;

class AnnotationSetupOnScreen : public qntest::ProgramOnScreen {};

const std::string kWidthLabel = "Annotation Preferences - Line Width: ";

std::string WidthLine(const fs::path& setup) {
  for (const std::string& line : qntest::ReadLines(setup))
    if (line.rfind(kWidthLabel, 0) == 0) return line;
  return "(no width line)";
}

TEST_F(AnnotationSetupOnScreen, TheLineWidthIsSavedAndReadAtTheNextStart) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Setups");

  const std::string dialog = app::kAnnotationPreferencesDialog;
  auto at = [&](int id, int dx, int dy) { return qntest::DialogPoint(dialog, id, 0, 0, dx, dy); };

  auto results = Run(
      qntest::SetupFileScript() +
      // Settings (the sixth menu): Up from its first item wraps round to
      // Manage Machines..., then, past the greyed Motion control
      // settings... of a station without a stage, Live image overlay... and
      // Annotation Preferences...
      "open_preferences() {\n"
      "  wait_keys \"$main\"\n"
      "  bar_keys \"$main\" Right Right Right Right Right Down; wait_menu\n"
      "  xdotool key Up Up Up Return; wait_no_menu\n"
      "  d=$(find_dialog '^Annotation Preferences$')\n"
      "}\n"
      "ok_preferences() {\n"
      "  xdotool mousemove --window \"$d\" " + at(plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Annotation Preferences$'\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_preferences; then\n"
      "  note first_dialog yes\n"
      // The spin's upper half: each click raises the width by one.
      "  for i in 1 2 3; do click_changes \"$d\" " + at(app::kAnnPrefsWidthSpin, 4, 3) + "; done\n"
      "  shot first \"$d\"\n"
      "  ok_preferences\n"
      "fi\n"
      "saved_setup t\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "sed 's/^Annotation Preferences - Line Width:  4\\r$/Annotation Preferences - Line Width:  6\\r/' "
      "\"$setups/t.Set\" > \"$setups/Startup.set\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if open_preferences; then\n"
      "  note second_dialog yes\n"
      "  shot dialog \"$d\"\n"
      "  ok_preferences\n"
      "fi\n"
      "saved_setup again\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "first_dialog"), "yes") << output;
  ASSERT_EQ(One(results, "t"), "open") << output;
  ASSERT_EQ(One(results, "second_dialog"), "yes") << output;
  ASSERT_EQ(One(results, "again"), "open") << output;

  EXPECT_EQ(WidthLine(program_ / "Setups" / "t.Set"), kWidthLabel + " 4\r");
  EXPECT_EQ(WidthLine(program_ / "Setups" / "Startup.set"), kWidthLabel + " 6\r");
  // The dialog's OK takes what it shows: 6, read at start-up.
  EXPECT_EQ(WidthLine(program_ / "Setups" / "again.Set"), kWidthLabel + " 6\r") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "first.ppm", artefacts / "annotation_setup_width_4.ppm", fs::copy_options::overwrite_existing,
                ignored);
  fs::copy_file(out_ / "dialog.ppm", artefacts / "annotation_setup_width_6.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
