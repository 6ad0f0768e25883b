// A data group's numerical graph on the real program, and its print.
//
// Programs/bore.prg, written by the test, holds the numerical group "Bore
// Diameter" and one Statistics & Data Groups step that tests the group's
// number of values (0 to 10) and adds it to the group; five iterations
// leave the values 0 to 4. Opened and run from the Program Toolbox, the
// group's table window (the Data Groups menu's last item) opens the graph
// from its "Numerical Graph" button: a white curve rising on the dark blue
// background (kept as a screenshot). The graph's "&Print" shows the print
// dialog, which prints to the PDF file typed as its output file: one page
// whose text holds the group's name.
//
// With automatic DDE on (row 1, column 1) and three iterations, the values
// 0 to 2 land in the workbook Book1 that the program's workbook peer,
// started from the program folder as Excel would be, writes as
// Reports/Book1.xlsx: rows 1 to 3, each the value, the limits and the
// verdict, as openpyxl reads them.
//
// This executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the
// program (toolbox_e2e_test.cpp); the table window's button is clicked
// where its layout puts it on the desktop-font grid, below the menu band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "common/log.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/excel_dde.h"
#include "datagroups/table_layout.h"
#include "generalsteps/kinds.h"
#include "generalsteps/statistics.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "support/carryover_on.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "support/workbook_reader.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kGroupName = "Bore Diameter";
constexpr std::uint32_t kDarkBlue = 0x000064, kWhite = 0xFFFFFF;  // as screenshots give them

// One Statistics & Data Groups step: the number of values of group 1,
// tested against 0 to 10 and added to group 1, once per iteration; with
// toExcel the group sends each value to Excel, one row after the other
// from cell A1.
void WriteBoreProgram(const fs::path& path, int iterations, bool toExcel) {
  ASSERT_EQ(NXR_Initialize(), 0);  // a new program's steps get their point arrays from it
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = iterations;
  app::ProgTbx_Options().saveDataGroups = 1;
  if (!app::DataPack_GetTable()) app::DataPack_InitializeDataGroups();
  app::DataGroupDefinition group;
  group.name = kGroupName;
  group.maximumValues = 100;
  group.kind = app::kKindNumerical;
  if (toExcel) group.excelSetting = {1, 1, 1};
  app::DataPack_ApplyDataGroupDefinitions(nullptr, {group});
  ASSERT_EQ(app::DataPack_GetDataGroupDefinitions().size(), 1u);

  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 1;
  app::ProgTbxStepRecord& step = p.steps[0];
  step.kind = app::kStepStatistics;
  app::StepStatisticsSettings& s = step.settings.statistics;
  s.statisticsOperationSelector = 0;  // test a statistic
  s.statisticsTestEnabled = 0;        // the number of values
  s.statisticsTestMinimum = "0";
  s.statisticsTestMaximum = "10";
  s.statisticsTestNominal = "5";
  app::Statistics_SetGroupNumber(s, 1);
  app::OutputTriggerSettings outputs = app::Statistics_Outputs(step);
  outputs.sendToDataGroup = 1;
  outputs.dataGroup = 1;
  app::Statistics_WriteOutputs(outputs, step);
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

// "x y" of the Numerical Graph button of a numerical group's table window:
// the second row's second button, after "Output to ProLink".
std::string NumericalGraphButton() {
  app::DataGroup g;
  g.kind = app::kKindNumerical;
  g.maximumValues = 100;
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const int cw = m.charWidth > 0 ? m.charWidth : 8, ch = m.height > 0 ? m.height : 16;
  const app::TableLayout l = app::DataPack_LayoutTable(g, cw, ch);
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  const int x = l.left.front() + (16 * cw + 4 * cw) + cw + 8 * cw;
  const int y = top + l.buttonsTop + l.buttonHeight + cw / 2 + l.buttonHeight / 2;
  return std::to_string(x) + " " + std::to_string(y);
}

// Starts the program, opens the program file from the Program Toolbox and
// runs it, noting "loaded" and "ran".
std::string StartAndRun(const fs::path& programFile) {
  return "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
         "main=$(find_main) || no_main\n"
         "open_toolbox\n"
         "toolbox_file_menu() { set -- $(position \"$t\"); open_menu $(($1 + 20)) $(($2 + 8)); }\n"
         "xdotool windowraise \"$t\"; focus \"$t\"; toolbox_file_menu && xdotool key o\n"
         "enter_file '^Open a Program file$' '" + programFile.string() + "'\n"
         "wait_title \"$t\" ' - " + programFile.filename().string() + "$' && note loaded yes\n"
         "run_program && note ran yes\n"
         "is_shown '^ERROR!$' && { shot error; note_visible; }\n";
}

// Exit: the values are not saved; whatever is asked is answered with Return.
std::string ExitAnsweringReturn() {
  return "exit_asked() { two_boxes || is_shown '^Quarnel\\(r\\) ZoZuza - Data groups$' || ! running; }\n"
         "focus \"$main\"; xdotool key ctrl+q\n"
         "if find_dialog '^Confirm$' > /dev/null; then xdotool key Return; fi\n"
         "for round in 1 2; do\n"
         "  await \"$event_wait\" 'a question at the exit' exit_asked || break\n"
         "  running || break\n"
         "  if two_boxes; then q=$(xdotool search --onlyvisible --name '^Quarnel\\(r\\) ZoZuza$' | grep -vx \"$main\" | "
         "head -n1)\n"
         "  else q=$(named '^Quarnel\\(r\\) ZoZuza - Data groups$'); fi\n"
         "  [ -n \"$q\" ] && wait_keys \"$q\" && xdotool key Return && wait_closed \"$q\"\n"
         "done\n"
         "wait_end\n";
}

class DataGroupGraphOnScreen : public qntest::ProgramOnScreen {};

TEST_F(DataGroupGraphOnScreen, ValuesOfARunGraphedAndPrintedToAPdfFile) {
  if (qntest::FindOnPath("pdftotext").empty() || qntest::FindOnPath("pdfinfo").empty())
    GTEST_SKIP() << "pdftotext and pdfinfo are not installed (apt-get install poppler-utils)";
  plat::InitWindowing();  // the font and the menu band, as the program has them
  MakeProgramFolder("/proc/self/exe");
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "bore.prg";
  WriteBoreProgram(programFile, 5, false);
  const fs::path pdf = out_ / "graph.pdf";
  const std::string title = std::string("^Data Group #1 - ") + kGroupName + "$";

  auto results = Run(
      qntest::ToolboxScript() +
      "groups_menu() { bar_keys \"$main\" Left Left Left Left Down && wait_menu; }\n"
      // other_named PATTERN WINDOW: a shown window of that name but another.
      "other_now() { found=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | grep -vx \"$2\" | head -n1);"
      " [ -n \"$found\" ]; }\n"
      "other_named() { local found; await \"$event_wait\" \"a second window named $1\" other_now \"$1\" \"$2\""
      " && echo \"$found\"; }\n"
      "whole_pdf() { pdfinfo \"$1\" > /dev/null 2>&1; }\n"
      // print_to PATH: Alt+F takes the dialog's output file field, the path
      // replaces its text and Return prints; again while the dialog stays
      // (its completion list can take the Return).
      "print_to() {\n"
      "  local end=$(( $(date +%s) + event_wait ))\n"
      "  while :; do\n"
      "    xdotool key alt+f ctrl+a; xdotool type --delay 20 \"$1\"; xdotool key Return\n"
      "    gone_within 5 '^Print$' && return 0\n"
      "    running || { missed 'the print dialog closed (the program ended)'; return 1; }\n"
      "    [ \"$(date +%s)\" -lt \"$end\" ] || { missed \"the print dialog closed ($event_wait s)\"; return 1; }\n"
      "    wait_keys \"$d\" || return 1\n"
      "  done\n"
      "}\n" +
      StartAndRun(programFile) +
      // The group's table window, then its graph (the same name).
      "focus \"$main\"; groups_menu; xdotool key Up Return\n"
      "w=$(find_dialog '" + title + "') || { note table none; note_visible; kill $pid; exit 90; }\n"
      "note table open\n"
      "click \"$w\" \"" + NumericalGraphButton() + "\"\n"
      "g=$(other_named '" + title + "' \"$w\") || { note graph none; kill $pid; exit 90; }\n"
      "note graph open\n"
      "wait_colour \"$g\" 000064 10000 && wait_colour \"$g\" FFFFFF 200\n"
      "focus \"$g\"; shot graph \"$g\"\n"
      // &Print, the menu bar's only item, then the dialog's output file.
      "wait_no_menu; click \"$g\" '20 8'\n"
      "if d=$(find_dialog '^Print$'); then\n"
      "  note dialog open; shot dialog \"$d\"\n"
      "  print_to '" + pdf.string() + "'\n"
      "  await \"$event_wait\" 'a whole PDF file' whole_pdf '" + pdf.string() + "' && note printed yes\n"
      "else note dialog none; note_visible; fi\n" +
      ExitAnsweringReturn(),
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  ASSERT_EQ(One(results, "table"), "open") << output;
  ASSERT_EQ(One(results, "graph"), "open") << output;
  EXPECT_EQ(One(results, "dialog"), "open") << output;
  EXPECT_EQ(One(results, "printed"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The graph: dark blue most of it, and a white curve rising from the
  // value 0 at the left to 4 at the right (the title above it is white
  // too, so only what lies below the title's band counts).
  qntest::Image graph;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "graph.ppm", &graph)) << output;
  long long blue = 0, whites = 0;
  int minX = graph.width, maxX = -1;
  const int below = plat::GetSystemMetrics(plat::kSmCyMenu) + 50;
  for (int y = 0; y < graph.height; ++y)
    for (int x = 0; x < graph.width; ++x) {
      const std::uint32_t c = graph.At(x, y);
      blue += c == kDarkBlue;
      if (y >= below && c == kWhite) {
        ++whites;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  EXPECT_GT(blue * 2, static_cast<long long>(graph.width) * graph.height) << "not the dark blue background";
  ASSERT_GT(whites, 100) << "no white value curve";
  const int third = (maxX - minX) / 3;
  double leftY = 0, rightY = 0;
  int left = 0, right = 0;
  for (int y = below; y < graph.height; ++y)
    for (int x = minX; x <= maxX; ++x) {
      if (graph.At(x, y) != kWhite) continue;
      if (x < minX + third) leftY += y, ++left;
      if (x > maxX - third) rightY += y, ++right;
    }
  ASSERT_GT(left, 0);
  ASSERT_GT(right, 0);
  EXPECT_GT(leftY / left, rightY / right + 50) << "the curve does not rise from 0 to 4";

  // The print: one page, the group's name its text.
  ASSERT_EQ(qntest::RunWithDeadline({qntest::FindOnPath("pdfinfo"), pdf.string()}, out_ / "pdfinfo.txt", 60000), 0);
  const std::string info = qntest::ReadAll(out_ / "pdfinfo.txt");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  ASSERT_EQ(qntest::RunWithDeadline({qntest::FindOnPath("pdftotext"), pdf.string(), "-"}, out_ / "pdftext.txt", 60000),
            0);
  const std::string text = qntest::ReadAll(out_ / "pdftext.txt");
  EXPECT_NE(text.find(kGroupName), std::string::npos) << "the PDF's text: " << text;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "graph.ppm", artefacts / "data_group_numerical_graph.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

TEST_F(DataGroupGraphOnScreen, ValuesOfARunLandInTheWorkbookThePeerWrites) {
  if (!qntest::HasOpenpyxl()) GTEST_SKIP() << "no python3-openpyxl";
  plat::InitWindowing();
  MakeProgramFolder("/proc/self/exe");
  AddWorkbookPeer();
  // The station waits for its peer as long as a loaded machine may need to
  // start it (the carry-over setup keeps that): the default 3 s is the
  // user's setting, not a bound on this test.
  app::ExcelTransferOptions options = app::ExcelDDE_GetTransferOptions();
  options.startupDelayMs = 600000;
  app::ExcelDDE_SetTransferOptions(options);
  // Logging stays on: the script counts the runs in the session log.
  app::Log_SetLoggingOn(1);
  qntest::SwitchCarryoverOn(program_);
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "bore.prg";
  WriteBoreProgram(programFile, 3, true);

  auto results = Run(qntest::ToolboxScript() + StartAndRun(programFile) + ExitAnsweringReturn(),
                     {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  // The peer writes the workbook at the latest when the program ends it.
  const std::string cells = qntest::ReadWorkbook(program_ / "Reports" / "Book1.xlsx");
  // Each row: the value, the step's limits 0 and 10, its verdict.
  std::string expected;
  for (int row = 1; row <= 3; ++row) {
    const std::string r = std::to_string(row);
    expected += "Sheet1!A" + r + "=" + std::to_string(row - 1) + " (int)\nSheet1!B" + r + "=0 (int)\nSheet1!C" + r +
                "=10 (int)\nSheet1!D" + r + "=Pass (str)\n";
  }
  EXPECT_EQ(cells, expected) << output;
}

}  // namespace
