// The True Position page of the real program on a virtual X server, found
// as a new user finds it: a Measurement step's settings open on "General";
// the sheet's tabs are tried row by row, each from the right, until the
// page with the position tolerance shows (its white edit box stands where
// the other pages have nothing). There "True
// Position" is chosen, and the "Non-Circular" tab replaces the Cylindrical controls: the "Set Actual"
// group, which the Cylindrical tab does not have at that height, shows
// below "Set Nominal (Line)". The screenshot is kept for people to look at
// (qntest::ArtefactFolder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/desktop_font.h"
#include "measstep/ids.h"
#include "measstep/ids_true_position.h"
#include "measstep/sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

using qntest::SheetPageLeft;
using qntest::MeasurementSheetPageTop;

std::string OnPage(int id, int dx, int dy) { return qntest::OnSheetPage(app::kMeasPageTruePosition, id, dx, dy); }
// The page's tab control lies at (10, 140) pixels in the page, 70
// character widths wide (and two frames); its two tabs share the width.
std::string OnSecondTab() {
  const int width = 70 * app::App_MeasureDesktopFont().charWidth;
  return std::to_string(SheetPageLeft() + 10 + width * 3 / 4) + " " + std::to_string(MeasurementSheetPageTop() + 150);
}

// Text pixels (darker than the dialog face) in a rectangle of the shot.
int TextPixels(const Image& shot, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint32_t c = shot.At(x, y);
      n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 200;
    }
  return n;
}

class TruePositionOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(TruePositionOnVirtualScreen, TheNonCircularTabShowsItsNominalLineAndActualGroups) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  const std::string tolerance = OnPage(app::kTpTolerance, 20, 6);
  const std::string toleranceX = tolerance.substr(0, tolerance.find(' '));
  const std::string toleranceY = tolerance.substr(tolerance.find(' ') + 1);
  // Where "Set Actual" is captioned on the Non-Circular tab, "x y w h" in
  // the sheet (at the screen's corner): empty on the Cylindrical tab, so
  // the second tab has shown once that place changes.
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const std::string actual = std::to_string(SheetPageLeft() + 5 * m.charWidth + 6) + " " +
                             std::to_string(MeasurementSheetPageTop() + 28 * m.height - m.height / 2) + " " +
                             std::to_string(5 * m.charWidth) + " " + std::to_string(m.height);
  // 5 pixels into each row of tabs (a text line and 12 pixels high).
  std::string rowTops;
  for (int row = 0; row < qntest::MeasurementSheetTabs().rows; ++row)
    rowTops += std::to_string(qntest::SheetStripTop() + 5 + row * (qntest::SheetBaseUnitY() + 12)) + " ";
  auto results = Run(
      qntest::ToolboxScript() + qntest::StepSheetScript() +
      "pixel_of() { import -window \"$d\" -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null |"
      " sed -n 's/.*#\\([0-9A-Fa-f]\\{6\\}\\).*/\\1/p' | head -n1; }\n"
      "white_at() { [ \"$(pixel_of \"$1\" \"$2\")\" = FFFFFF ]; }\n"
      // In a row of tabs (5 pixels below its top, above the captions) the
      // shown page's tab is nearly white, the others grey, the borders
      // between them darker.
      "chosen() { case \"$(pixel_of \"$1\" \"$2\")\" in [EF]?[EF]?[EF]?) return 0 ;; esac; return 1; }\n"
      "unchosen() { case \"$(pixel_of \"$1\" \"$2\")\" in [CD]?[CD]?[CD]?) return 0 ;; esac; return 1; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "step_sheet 0 0 && {\n"
      "  g=$(geometry \"$d\"); w=${g%x*}\n"
      // Each tab tried is chosen before its page is looked at.
      "  found=none\n"
      "  for y in " + rowTops + "; do x=$((w - 12))\n"
      "    while [ $found = none ] && [ $x -gt 10 ]; do\n"
      "      if unchosen $x $y; then click \"$d\" \"$x $((y + 6))\";"
      " await \"$event_wait\" \"the tab at $x, $y chosen\" chosen $x $y || break\n"
      "      elif ! chosen $x $y; then x=$((x - 3)); continue; fi\n"
      "      if white_at " + toleranceX + " " + toleranceY + "; then found=$x; break; fi\n"
      "      x=$((x - 20))\n"
      "    done\n"
      "  done\n"
      "  note page \"$found\"\n"
      "  click \"$d\" \"" + OnPage(app::kTpTool, 5, 5) + "\"\n"
      "  wait_dark " + OnPage(app::kTpTool, 1, 1) + " 8 8; shot cylindrical\n"
      "  click \"$d\" \"" + OnSecondTab() + "\"\n"
      "  wait_change cylindrical " + actual + "; shot noncircular\n"
      "  convert \"$out/noncircular.ppm\" -crop \"${g}+0+0\" 'png:" +
      (artefacts / "true_position_non_circular.png").string() + "' || true\n"
      "  focus \"$d\"; xdotool key Escape; wait_gone '^Measurement Settings$'\n"
      "  focus \"$s\"; xdotool key Escape; wait_gone '^Program Toolbox: Select Tool$'\n"
      "}\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  ASSERT_NE(One(results, "page"), "none") << "no True Position page in the tab strip\n" << output;

  Image cylindrical, noncircular;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "cylindrical.ppm", &cylindrical)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "noncircular.ppm", &noncircular)) << output;
  // The caption of "Set Actual": 5 character widths in (past the group's
  // border), at 28 character heights; on the Cylindrical tab that place
  // lies empty inside "Set Nominal (Point)".
  const int x = SheetPageLeft() + 5 * m.charWidth + 6, y = MeasurementSheetPageTop() + 28 * m.height - m.height / 2;
  EXPECT_GT(TextPixels(noncircular, x, y, 5 * m.charWidth, m.height), 8) << output;
  EXPECT_LT(TextPixels(cylindrical, x, y, 5 * m.charWidth, m.height), 3) << output;
  // The nominal group's caption, "Set Nominal (Line)", stands on both.
  const int captionY = MeasurementSheetPageTop() + 13 * m.height - m.height / 2;
  EXPECT_GT(TextPixels(noncircular, x, captionY, 5 * m.charWidth, m.height), 8) << output;
}

}  // namespace
