// Data groups on the real program: Data groups > Setup data groups...
// makes one group "Width" (numerical, 100 values), Manage Data Groups...
// appends "Lot" (strings, 10), the menu then lists both groups (kept as a
// screenshot), its last item opens "Data Group #2 - Lot", Add Value... adds
// "A7" as a pass, and the window's File > Save as... writes the group's
// file, whose value line holds A7 and Pass (the window is kept as a
// screenshot too).
//
// The dialogs' controls are clicked where their templates put them; the
// window's Add Value... button where the table's layout puts it on the
// character grid, below the menu band.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/desktop_font.h"
#include "datagroups/window_ids.h"
#include "datagroups/table_layout.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

class DataGroupsOnScreen : public qntest::ProgramOnScreen {};

// "x y" of the Add Value... button of a strings group's table window.
std::string AddValueButton() {
  app::DataGroup g;
  g.kind = app::kKindStrings;
  g.maximumValues = 10;
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const int cw = m.charWidth > 0 ? m.charWidth : 8, ch = m.height > 0 ? m.height : 16;
  const app::TableLayout l = app::DataPack_LayoutTable(g, cw, ch);
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  return std::to_string(l.left.front() + 8 * cw) + " " + std::to_string(top + l.buttonsTop + l.buttonHeight / 2);
}

TEST_F(DataGroupsOnScreen, GroupsSetUpAppendedFilledAndSavedFromTheirWindow) {
  plat::InitWindowing();  // the font and the menu band, as the program has them
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path saved = dir_ / "lot.txt";
  auto setup = [](int id, int dx = 4, int dy = 5) { return qntest::In(app::kSetupDataGroupsDialog, id, dx, dy); };
  auto manage = [](int id, int dx = 4, int dy = 5) { return qntest::In(app::kManageDataGroupsDialog, id, dx, dy); };
  auto add = [](int id, int dx = 4, int dy = 5) { return qntest::In(app::kAddCharacterStringDialog, id, dx, dy); };
  auto results = Run(
      qntest::ToolboxScript() +
      "groups_menu() { bar_keys \"$main\" Left Left Left Left Down && wait_menu; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // Setup data groups... is the menu's first item.
      "groups_menu; xdotool key Return\n"
      "if d=$(find_dialog '^Setup Data Groups$'); then\n"
      "  set_field \"$d\" \"" + setup(app::kSetupCount) + "\" 1\n"
      "  set_field \"$d\" \"" + setup(app::kSetupName) + "\" Width\n"
      "  set_field \"$d\" \"" + setup(app::kSetupMaximum) + "\" 100\n"
      "  click \"$d\" \"" + setup(app::kSetupNumerical) + "\"\n"
      "  click \"$d\" \"" + setup(plat::kIdOk, 10, 5) + "\"; wait_gone '^Setup Data Groups$'\n"
      "else note setup none; fi\n"
      "groups_menu; xdotool key Down Return\n"
      "if d=$(find_dialog '^Manage Existing Data Groups$'); then\n"
      "  set_field \"$d\" \"" + manage(app::kMngAppendCount) + "\" 1\n"
      "  set_field \"$d\" \"" + manage(app::kMngAppendName) + "\" Lot\n"
      "  set_field \"$d\" \"" + manage(app::kMngAppendMaximum) + "\" 10\n"
      "  click \"$d\" \"" + manage(app::kMngAppendStrings) + "\"\n"
      "  click \"$d\" \"" + manage(app::kMngAppend, 10, 5) + "\"\n"
      "  focus \"$d\"; click \"$d\" \"" + manage(plat::kIdOk, 10, 5) + "\"\n"
      "  wait_gone '^Manage Existing Data Groups$'\n"
      "else note manage none; fi\n"
      // The group items close the menu: Up wraps to the last, the appended group.
      "groups_menu; capture \"$out/menu.ppm\"; xdotool key Up Return\n"
      "t=$(find_dialog '^Data Group #2 - Lot$') || { note table none; kill $pid; exit 90; }\n"
      "note table open\n"
      "click \"$t\" \"" + AddValueButton() + "\"\n"
      "if a=$(find_dialog '^Add a Character String to the Data Group$'); then\n"
      "  set_field \"$a\" \"" + add(app::kAddStringEdit) + "\" A7\n"
      "  click \"$a\" \"" + add(app::kAddStringPass) + "\"\n"
      "  click \"$a\" \"" + add(plat::kIdOk, 10, 5) + "\"; wait_gone '^Add a Character String'\n"
      "else note add none; fi\n"
      "focus \"$t\"; shot table \"$t\"\n"
      "wait_no_menu; click \"$t\" '20 8'; wait_menu; xdotool key Down Down Return\n"
      "enter_file '^Save data group as$' '" + saved.string() + "' && wait_file '" + saved.string() + "'\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "setup"), "(none)") << "the setup dialog did not open\n" << output;
  EXPECT_EQ(One(results, "manage"), "(none)") << "the manage dialog did not open\n" << output;
  ASSERT_EQ(One(results, "table"), "open") << output;
  EXPECT_EQ(One(results, "add"), "(none)") << "the add dialog did not open\n" << output;

  // The value line: number, string, verdict, then the region's numbers.
  std::string valueLine;
  for (const std::string& line : qntest::ReadLines(saved))
    if (line.find("A7") != std::string::npos) valueLine = line;
  ASSERT_FALSE(valueLine.empty()) << "no value line in " << saved << "\n" << output;
  EXPECT_NE(valueLine.find("Pass"), std::string::npos) << valueLine;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "menu.ppm", artefacts / "data_groups_menu.ppm", fs::copy_options::overwrite_existing, ignored);
  fs::copy_file(out_ / "table.ppm", artefacts / "data_group_table.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
