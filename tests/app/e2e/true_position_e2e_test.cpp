// The True Position page of the real program on a virtual X server, found
// as a new user finds it: a Measurement step's settings open on "General";
// the sheet's tab strip is scrolled to its end and its tabs are tried from
// the right until the page with the position tolerance shows (its white
// edit box stands where the other pages have nothing). There "True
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
#include "toolbox/kind_selector.h"
#include "toolbox/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

using qntest::SheetPageLeft;
using qntest::SheetPageTop;

std::string OnPage(int id, int dx, int dy) { return qntest::OnSheetPage(app::kMeasPageTruePosition, id, dx, dy); }
// The page's tab control lies at (10, 140) pixels in the page, 70
// character widths wide (and two frames); its two tabs share the width.
std::string OnSecondTab() {
  const int width = 70 * app::App_MeasureDesktopFont().charWidth;
  return std::to_string(SheetPageLeft() + 10 + width * 3 / 4) + " " + std::to_string(SheetPageTop() + 150);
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
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepMeasurement));
  const std::string tolerance = OnPage(app::kTpTolerance, 20, 6);
  const std::string toleranceX = tolerance.substr(0, tolerance.find(' '));
  const std::string toleranceY = tolerance.substr(tolerance.find(' ') + 1);
  auto results = Run(
      qntest::ToolboxScript() +
      "white_at() { import -window \"$d\" -crop 1x1+$1+$2 txt:- 2>/dev/null | grep -qi '#FFFFFF'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; open_toolbox\n"
      "selector 0 \"" + radio + "\" '^Measurement Settings$' && {\n"
      "  xdotool windowmove \"$d\" 0 0; sleep 0.5\n"
      "  g=$(geometry \"$d\"); w=${g%x*}\n"
      "  for i in 1 2 3 4 5 6 7 8 9 10 11; do click \"$d\" \"$((w - 12)) 18\"; done\n"
      "  found=none; x=$((w - 50))\n"
      "  while [ $x -gt 10 ]; do click \"$d\" \"$x 18\"; sleep 0.3\n"
      "    if white_at " + toleranceX + " " + toleranceY + "; then found=$x; break; fi; x=$((x - 20)); done\n"
      "  note page \"$found\"\n"
      "  click \"$d\" \"" + OnPage(app::kTpTool, 5, 5) + "\"; sleep 0.5\n"
      "  shot cylindrical\n"
      "  click \"$d\" \"" + OnSecondTab() + "\"; sleep 0.5\n"
      "  shot noncircular\n"
      "  import -window \"$d\" -depth 8 \"png:" + (artefacts / "true_position_non_circular.png").string() +
      "\" || true\n"
      "  xdotool key Escape; wait_gone '^Measurement Settings$'; sleep 0.5\n"
      "  xdotool windowfocus \"$s\"; sleep 0.3; xdotool key Escape; wait_gone '^Program Toolbox: Select Tool$'\n"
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
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const int x = SheetPageLeft() + 5 * m.charWidth + 6, y = SheetPageTop() + 28 * m.height - m.height / 2;
  EXPECT_GT(TextPixels(noncircular, x, y, 5 * m.charWidth, m.height), 8) << output;
  EXPECT_LT(TextPixels(cylindrical, x, y, 5 * m.charWidth, m.height), 3) << output;
  // The nominal group's caption, "Set Nominal (Line)", stands on both.
  const int captionY = SheetPageTop() + 13 * m.height - m.height / 2;
  EXPECT_GT(TextPixels(noncircular, x, captionY, 5 * m.charWidth, m.height), 8) << output;
}

}  // namespace
