// The tool presetter as a new user meets it, on a virtual X server: the
// homing warning comes before the main window and its Cancel ends the
// program; started again, OK brings the main window with the two toolset
// buttons below the column (Recall Toolset answers with its "Test" box);
// Settings > Manage Machines... opens the Machine Manager, whose count
// goes to 2 with the up arrow and whose OK writes the machine file; File >
// Exit writes the presetter's options file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "presetter/ids.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenWidth;

class PresetterOnVirtualScreen : public qntest::ProgramOnScreen {};

// A template's client height in pixels, with the base units the script's
// dialog points use.
int TemplateHeight(const char* name) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(name, &t)) return 0;
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(plat::GetDialogBaseUnits())));
  return t.cy * by / 8;
}

// Where the script looks for the toolset buttons: a column right of the
// captions, from below the fixed buttons to above the status strip.
constexpr int kColumnX = kScreenWidth - 30, kFrom = 400, kTo = 800;

TEST_F(PresetterOnVirtualScreen, HomingWarningFirstThenButtonsMachineManagerAndFiles) {
  MakeProgramFolder(bin_ / "qnZozuza");
  const std::string folder = program_.string();
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "homing=own\n"
      "if w=$(find_dialog '^Quarnel\\(r\\) Stage Homing Procedure$'); then\n"
      "  note warning shown\n"
      "  is_shown '^Quarnel\\(r\\) ZoZuza$' && note main_before_warning yes\n"
      "  xdotool key Escape\n"
      "  wait_end\n"
      "else note warning none; kill \"$pid\"; fi\n"
      "homing=ok\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot screen\n"
      // The middle of the second run of non-grey pixels down the column:
      // the Recall Toolset button.
      "recall=$(convert \"$out/screen.ppm\" -crop 1x" + std::to_string(kTo - kFrom) + "+" + std::to_string(kColumnX) +
          "+" + std::to_string(kFrom) +
          " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 { on = ($0 !~ /#C0C0C0/);"
          " if (on && !was) { runs++; start = $2 } if (!on && was && runs == 2) { print int(($2 + start) / 2); exit }"
          " was = on }')\n"
          "if [ -n \"$recall\" ]; then\n"
          "  xdotool mousemove " + std::to_string(kColumnX) + " $((" + std::to_string(kFrom) +
          " + recall)) click 1\n"
          "  if b=$(find_dialog '^Test$'); then note recall test; xdotool key Return; wait_gone '^Test$'; fi\n"
          "fi\n"
          // Settings is the sixth menu; Up from no item takes its last one.
          "wait_keys \"$main\"; open_menu 290 8; xdotool key Up Return\n"
          "if m=$(find_dialog '^Machine Manager$'); then\n"
          "  note manager open\n"
          // The count's upper arrow, in the client area below the dialog's
          // menu bar: the window's height less the template's.
          "  set -- " + qntest::DialogPoint(app::kMachineManagerDialog, app::kMmCountSpin, 0, 0, 4, 3) + "\n"
          "  bar=$(( $(geometry \"$m\" | sed 's/.*x//') - " + std::to_string(TemplateHeight(app::kMachineManagerDialog)) + " ))\n"
          "  look=$(window_look \"$m\")\n"
          "  xdotool mousemove --window \"$m\" \"$1\" $(( $2 + bar )) click 1\n"
          "  await \"$event_wait\" \"the count to change\" looks_other \"$m\" \"$look\"\n"
          "  xdotool key Return\n"
          "  wait_gone '^Machine Manager$'\n"
          "  wait_file \"" + folder + "/qnZoZuza.qnpmmi\"\n"
          "fi\n"
          "wait_keys \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n");
  EXPECT_EQ(One(results, "warning"), "shown") << output;
  EXPECT_EQ(One(results, "main_before_warning"), "(none)") << output;
  // Both runs ended: the first at Cancel, the second at File > Exit.
  EXPECT_EQ(results["exit"].size(), 2u) << output;
  ExpectMainWindow(results);

  Image screen;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "screen.ppm", &screen)) << output;
  int runs = 0;
  bool inButton = false;
  for (int y = kFrom; y < kTo; ++y) {
    const bool button = screen.At(kColumnX, y) != 0xC0C0C0u;
    if (button && !inButton) ++runs;
    inButton = button;
  }
  EXPECT_EQ(runs, 2) << "the toolset buttons below the column";
  EXPECT_EQ(One(results, "recall"), "test") << output;
  EXPECT_EQ(One(results, "manager"), "open") << output;

  const std::vector<std::string> machines = qntest::ReadLines(program_ / "qnZoZuza.qnpmmi");
  ASSERT_EQ(machines.size(), 16u) << output;
  EXPECT_EQ(machines[5], "Machine Manager - Number of Machines:  2\r");
  EXPECT_EQ(machines[11], "Machine # 2\r");

  EXPECT_EQ(One(results, "exit"), "0") << output;
  const std::vector<std::string> options = qntest::ReadLines(program_ / "qnZoZuza.qnps");
  ASSERT_EQ(options.size(), 15u) << output;
  EXPECT_EQ(options.back(), "Check toolset - Show Material Drawing Color (r,g,b):  211 117 6\r");
}

}  // namespace
