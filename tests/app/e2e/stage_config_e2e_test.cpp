// A new user's first start on a station without "qnZoZuza.mc": the
// start-up asks "Motion Control Settings"; stage hardware present, no
// controller ("None"), two axes, OK writes the file and the main window
// comes with Command > Motion Control... enabled (it opens "Motion
// control"); the next start asks nothing. A last start from the same file
// with the hardware turned off shows the item greyed, as the station of
// every other end-to-end test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "motion/ids.h"
#include "platform/dialogs.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;

class StageConfigOnScreen : public qntest::ProgramOnScreen {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// The lowest row where two shots differ; -1 when they are alike.
int LowestChangedRow(const qntest::Image& a, const qntest::Image& b) {
  for (int y = std::min(a.height, b.height) - 1; y >= 0; --y)
    for (int x = 0; x < std::min(a.width, b.width); ++x)
      if (a.At(x, y) != b.At(x, y)) return y;
  return -1;
}

// How far above the bottom of the Command menu the item Up lands on is
// highlighted: the last item when Motion Control... is enabled, one above
// its separator when it is greyed (the arrows skip greyed items).
int HighlightAboveMenuBottom(const fs::path& out, const std::string& run, std::string* why) {
  qntest::Image before, down, up;
  if (!qntest::ReadPpm(out / (run + "_before.ppm"), &before) || !qntest::ReadPpm(out / (run + "_down.ppm"), &down) ||
      !qntest::ReadPpm(out / (run + "_up.ppm"), &up)) {
    *why = "the shots of run " + run + " are missing";
    return -1;
  }
  const int menuBottom = LowestChangedRow(before, up);
  const int highlight = LowestChangedRow(down, up);
  if (menuBottom < 0 || highlight < 0) {
    *why = "no menu or no highlight seen in run " + run;
    return -1;
  }
  return menuBottom - highlight;
}

TEST_F(StageConfigOnScreen, FirstStartAsksForTheStageAndWritesItsFile) {
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::remove(program_ / "qnZoZuza.mc");
  const std::string dialog = app::kMotionConfigDialog;
  auto at = [&](int id, int dx, int dy) { return qntest::DialogPoint(dialog, id, 0, 0, dx, dy); };
  const long units = plat::GetDialogBaseUnits();
  const int spinBottom = 12 * static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units))) / 8 - 3;
  const std::string file = (program_ / "qnZoZuza.mc").string();

  auto results = Run(
      // One start: the Command menu opened with its first item, then Up.
      "command_menu() {\n"
      "  wait_keys \"$main\"; wait_drawn; shot \"$1_before\"\n"
      "  bar_keys \"$main\" Right Right Right Right Right Right Down; wait_menu; shot \"$1_down\"\n"
      "  xdotool key Up; wait_change \"$1_down\" 0 0 1280 1024; shot \"$1_up\"\n"
      // Return chooses it, which leaves the menu bar too: an enabled
      // Motion Control... opens "Motion control", which Ctrl+I on the main
      // window closes again; with it greyed, Up lands on the item above the
      // separator, whose "2D XY Stage Mapping Control" Escape closes.
      "  xdotool key Return; wait_no_menu\n"
      "  if [ \"$1\" != off ]; then\n"
      "    if find_dialog '^Motion control$' > /dev/null; then note window_$1 yes; fi\n"
      "    focus \"$main\"; xdotool key ctrl+i; wait_gone '^Motion control$'\n"
      "  elif find_dialog '^2D XY Stage Mapping Control$' > /dev/null; then\n"
      "    note map_dialog_$1 yes; xdotool key Escape; wait_gone '^2D XY Stage Mapping Control$'\n"
      "  fi\n"
      "  wait_keys \"$main\"; xdotool key ctrl+q\n"
      "  answer_yes_and_wait\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Motion Control Settings$'); then\n"
      "  note asked yes\n"
      "  click_changes \"$d\" " + at(app::kMcHardwarePresent, 4, 4) + "\n"
      "  click_changes \"$d\" " + at(app::kMcNoController, 4, 4) + "\n"
      "  click_changes \"$d\" " + at(app::kMcAxisCountSpin, 4, spinBottom) + "\n"
      "  shot settings \"$d\"\n"
      "  xdotool mousemove --window \"$d\" " + at(plat::kIdOk, 8, 8) + " click 1\n"
      "  wait_gone '^Motion Control Settings$'\n"
      "else note asked no; fi\n"
      "main=$(find_main) || no_main\n"
      "if wait_file '" + file + "'; then note written yes; fi\n"
      "command_menu first\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "if is_shown '^Motion Control Settings$'; then note asked_again yes; else note asked_again no; fi\n"
      "command_menu second\n"
      "sed -i '1s/.*/0/' '" + file + "'\n"
      "\"$1\" > \"$out/third.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "command_menu off\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "asked"), "yes") << output;
  EXPECT_EQ(One(results, "written"), "yes") << output;
  EXPECT_EQ(One(results, "asked_again"), "no") << output;
  EXPECT_EQ(One(results, "window_first"), "yes") << output;
  EXPECT_EQ(One(results, "window_second"), "yes") << output;
  EXPECT_EQ(One(results, "map_dialog_off"), "yes") << "Motion Control... greyed: Up lands on the stage map's item\n"
                                                << output;
  ASSERT_EQ(results["exit"], (std::vector<std::string>{"0", "0", "0"})) << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "settings.ppm", artefacts / "motion_control_settings.ppm", fs::copy_options::overwrite_existing,
                ignored);

  // What OK wrote (the last start's edit aside): hardware, controller and
  // port present, no encoder board (none is ticked at a first start),
  // board 0, 2 axes; "None"; the overlay
  // step's axis never kept, then the tracking axes x 0 and y 1.
  const std::vector<std::string> lines = Lines(qntest::ReadAll(program_ / "qnZoZuza.mc"));
  ASSERT_EQ(lines.size(), 6u + 140 + 20 + 1 + 20 + 1 + 60 + 40 + 20 + 20 + 4 + 20 + 20 + 40 + 1 + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 6),
            (std::vector<std::string>{"1", "1", "0", "0", "2"}));
  EXPECT_EQ(lines[6 + 140 + 20], "4");
  EXPECT_EQ(lines[11], "X");
  EXPECT_EQ(lines[8], "0.00000100000000000000");  // 1 micron per count
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), (std::vector<std::string>{"-1", "0", "1"}));

  std::string why;
  const int enabled = HighlightAboveMenuBottom(out_, "second", &why);
  ASSERT_GE(enabled, 0) << why << "\n" << output;
  EXPECT_EQ(HighlightAboveMenuBottom(out_, "first", &why), enabled) << why;
  const int greyed = HighlightAboveMenuBottom(out_, "off", &why);
  ASSERT_GE(greyed, 0) << why << "\n" << output;
  // Up lands on the last item with the stage present, higher up without.
  EXPECT_LT(enabled + 10, greyed) << "Motion Control... does not look enabled";
}

}  // namespace
