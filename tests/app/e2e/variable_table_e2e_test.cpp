// The Numerical Variables window on the real program: Variables > Manage
// Numerical Variables..., 2.5 typed into cell 3, the setup dialog makes
// variable 3 Real with 2 digits, File > Save as writes the file, Clear All
// empties the values and File > Load brings them back: cell 3 then looks
// as it did before Clear All ("2.50") and not as after it ("0.00"), and the
// file's values line holds 2.5000000000000 third.
//
// The cells sit at fixed pixels of the window's client, which begins below
// the menu band; the setup dialog's controls are clicked where their
// template puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "toolwindows/ids.h"

namespace {

namespace fs = std::filesystem;

class VariableTableOnScreen : public qntest::ProgramOnScreen {};

// Cell 3 of the numerical table in the window's X window: client (25, 90),
// 120 x 20, below the menu band.
struct CellBox {
  int x = 25, y = 90, w = 120, h = 20;
};

int DifferingPixels(const qntest::Image& a, const qntest::Image& b, const CellBox& box, int top) {
  int differing = 0;
  for (int y = box.y + top + 2; y < box.y + top + box.h - 2; ++y)
    for (int x = box.x + 2; x < box.x + box.w - 2; ++x) differing += a.At(x, y) != b.At(x, y);
  return differing;
}

TEST_F(VariableTableOnScreen, ValuesSavedClearedAndLoadedComeBackInTheirCells) {
  plat::InitWindowing();  // the menu band's height, as the program has it
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path saved = dir_ / "v.txt";
  const CellBox cell;
  auto at = [top](int x, int y) { return std::to_string(x) + " " + std::to_string(y + top); };
  auto in = [](int id, int dx = 4, int dy = 5) { return qntest::In(app::kVariablesSetupDialog, id, dx, dy); };
  const std::string setup = "'^Numerical Variables : Settings$'";
  const std::string cellRegion = at(cell.x, cell.y) + " " + std::to_string(cell.w) + " " + std::to_string(cell.h);
  auto results = Run(
      qntest::ToolboxScript() +
      // The caret blinks in the cell that has the keyboard: a click on cell
      // 13 takes it away from cell 3 before cell 3 is looked at.
      "aside() { click \"$n\" \"" + at(235, 110) + "\"; }\n"
      "cell3() { await \"$event_wait\" 'cell 3 to settle' steady_region \"$n\" " + cellRegion + "; }\n"
      "file_item() { wait_no_menu && click \"$n\" '20 8' && wait_menu && xdotool key \"$@\"; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // F10 opens the bar at File; Left twice wraps to Variables.
      "bar_keys \"$main\" Left Left Down; wait_menu; xdotool key Return\n"
      "n=$(find_dialog '^Numerical Variables$') || { note table none; kill $pid; exit 90; }\n"
      "note table open\n"
      "set_field \"$n\" \"" + at(cell.x + 60, cell.y + 10) + "\" 2.5\n"
      // Settings: the number spin from 2 up to 3, Real, the digits from 1 up to 2.
      "wait_no_menu; click \"$n\" '70 8'\n"
      "if d=$(find_dialog " + setup + "); then\n"
      "  set_field \"$d\" \"" + in(app::kVarSetupNumber) + "\" 2\n"
      "  click \"$d\" \"" + in(app::kVarSetupNumberSpin, 4, 3) + "\"\n"
      "  click \"$d\" \"" + in(app::kVarSetupReal) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kVarSetupDigits) + "\" 1\n"
      "  click \"$d\" \"" + in(app::kVarSetupDigitsSpin, 4, 3) + "\"\n"
      "  capture \"$out/setup.ppm\" \"$d\"\n"
      "  click \"$d\" \"" + in(plat::kIdOk, 10, 5) + "\"; wait_gone " + setup + "\n"
      "else note setup none; fi\n"
      "focus \"$n\"; aside; was=$(cell3) && capture \"$out/before.ppm\" \"$n\"\n"
      "file_item Down Return\n"
      "enter_file '^Save File As$' '" + saved.string() + "' && wait_file '" + saved.string() + "'\n"
      "focus \"$n\"; click \"$n\" \"" + at(260, 325) + "\"; aside\n"
      "await \"$event_wait\" 'cell 3 cleared' region_differs \"$was\" \"$n\" " + cellRegion + "\n"
      "was=$(cell3) && capture \"$out/cleared.ppm\" \"$n\"\n"
      "file_item Down Down Return\n"
      "enter_file '^Open a Numerical Variables File$' '" + saved.string() + "'\n"
      "focus \"$n\"; aside; await \"$event_wait\" 'cell 3 loaded' region_differs \"$was\" \"$n\" " + cellRegion + "\n"
      "cell3 > /dev/null && capture \"$out/loaded.ppm\" \"$n\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "table"), "open") << output;
  EXPECT_EQ(One(results, "setup"), "(none)") << "the setup dialog did not open\n" << output;

  // The values line: the label, a blank, then "%.13f " per variable.
  std::string values;
  for (const std::string& line : qntest::ReadLines(saved))
    if (line.rfind("Numerical Variable Values:", 0) == 0) values = line;
  std::istringstream words(values.substr(values.find(':') + 1));
  std::vector<std::string> numbers;
  for (std::string word; words >> word;) numbers.push_back(word);
  ASSERT_EQ(numbers.size(), 20u) << values << "\n" << output;
  EXPECT_EQ(numbers[2], "2.5000000000000");
  EXPECT_EQ(numbers[0], "0.0000000000000");

  qntest::Image before, cleared, loaded;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "cleared.ppm", &cleared)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "loaded.ppm", &loaded)) << output;
  EXPECT_GT(DifferingPixels(before, cleared, cell, top), 10) << "Clear All did not change cell 3";
  EXPECT_EQ(DifferingPixels(before, loaded, cell, top), 0) << "cell 3 after Load differs from 2.50";
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the pictures are for people to look at
  fs::copy_file(out_ / "loaded.ppm", artefacts / "numerical_variables_loaded.ppm", fs::copy_options::overwrite_existing,
                ignored);
  fs::copy_file(out_ / "setup.ppm", artefacts / "numerical_variables_settings.ppm",
                fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
