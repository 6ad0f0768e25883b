// Marker-to-marker measurement driven as a user would on a virtual X
// server: Ctrl+E opens the settings sheet (moved aside so the picture shows),
// the Marker-to-marker page makes marker #1 a fixed position in pixels at
// (100, 50), whose red plus the main image shows while the sheet is open;
// marker #2 stays a clicked point, left on the image. A results file is
// opened, Ctrl+N and one click measure: a cyan segment joins the fixed
// position to the click and the three distances reach the status strip and
// the data file.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenHeight;
using qntest::kScreenWidth;

class MarkersOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(MarkersOnVirtualScreen, FixedPositionPreviewThenASegmentToTheClick) {
  MakeProgramFolder(bin_ / "qnZozuza");
  // The sheet goes to (480, 40). Its tab strip lies 4 units in and holds
  // the ten page tabs in two rows (they do not fit the pages' width in
  // one); the page begins 2 pixels below it, and its controls lie where the
  // page's template puts them.
  const long units = plat::GetDialogBaseUnits();
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  const int sheetX = 480, sheetY = 40;
  const int pageX = sheetX + qntest::SheetPageLeft(), pageY = sheetY + qntest::SheetPageTop(2);
  auto at = [&](int id, int dx, int dy) {
    return qntest::DialogPoint("MeasurementSettings_MarkerToMarkerMeasurementToolsDialogBox", id, pageX, pageY, dx, dy);
  };
  const std::string thirdTab = std::to_string(sheetX + 200) + " " + std::to_string(sheetY + 4 * by / 8 + 7 * by / 8);
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      // Settings > Units...: Pixels, four below the Inches the dialog starts on.
      "open_menu 290 8; xdotool mousemove 311 119 click 1\n"
      "if u=$(find_dialog '^Settings : Units$'); then xdotool key Down Down Down Down space Return;"
      " wait_gone '^Settings : Units$'; else note units none; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+e\n"
      "s=$(find_dialog '^Measurement Mode Settings$') || { note sheet none; kill $pid; exit 93; }\n"
      "note sheet open\n"
      // Aside, so the picture at the client origin shows; then the third tab.
      "xdotool windowmove --sync $s " + std::to_string(sheetX) + " " + std::to_string(sheetY) + "\n"
      "xdotool mousemove " + thirdTab + " click 1\n"
      "xdotool mousemove " + at(801, 6, 6) + " click 1\n"    // Marker-to-marker
      "xdotool mousemove " + at(16206, 6, 6) + " click 1\n"  // marker #1: Fixed position
      "xdotool mousemove " + at(16278, 6, 6) + " click 1\n"  // Pixels
      "xdotool mousemove " + at(16281, 27, 9) + " click 1 key ctrl+a type --delay 50 100\n"
      "xdotool mousemove " + at(16284, 27, 9) + " click 1 key ctrl+a type --delay 50 50\n"
      // The red plus at (100, 50) of the picture, whose row 50 is screen row 208.
      "wait_pixel 100 202 FF0000; shot preview\n"
      "xdotool mousemove " + at(775, 6, 6) + " click 1\n"    // Leave measurements on image
      "xdotool key Return\n"                                 // OK, the default button
      "wait_gone '^Measurement Mode Settings$' && note closed yes || note closed no\n"
      "open_data_file \"$out/results\"\n"
      "start_measuring\n"
      "xdotool mousemove 220 $((19+60)) click 1\n"
      // Left on the image, the measurement offers its label; declined.
      "if l=$(find_dialog '^Add a label to the image$'); then note label open; xdotool key Escape;"
      " wait_gone '^Add a label to the image$'; else note label none; fi\n"
      "xdotool mousemove 600 600\n"
      // The line written, the segment drawn through its middle.
      "wait_text . \"$out/results.TXT\"; wait_change before 150 134 20 20; shot done\n"
      "note line \"$(head -n1 \"$out/results.TXT\" | tr -d '\\r')\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "data"), "open") << output;
  EXPECT_EQ(One(results, "label"), "open") << output;

  Image before, preview, done;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &preview)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "done.ppm", &done)) << output;
  // The 320 x 240 start-up image sits at the client origin, below the menu
  // band; its pixel (x, y) counts y up from its bottom row.
  const std::uint32_t menuBand = before.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && before.At(kScreenWidth - 20, top) == menuBand) ++top;
  ASSERT_LT(top, 100);
  // A line below the band, then the picture's top row.
  auto screenY = [top](int y) { return top + 1 + 239 - y; };
  ASSERT_EQ(top, 18) << "the script clicks assume the picture starts at row 19";

  // The preview: a red plus at (100, 50) while the sheet is open.
  for (auto [dx, dy] : {std::pair{0, -6}, std::pair{0, 6}, std::pair{-6, 0}, std::pair{6, 0}})
    EXPECT_EQ(preview.At(100 + dx, screenY(50) + dy), 0xFF0000u) << dx << "," << dy;
  EXPECT_NE(before.At(100, screenY(50) - 6), 0xFF0000u);

  // The measurement from (100, 50) to the click at image (220, 179): a
  // cyan segment between them, left on the image.
  int cyan = 0, samples = 0;
  for (double t = 0.15; t < 0.86; t += 0.05, ++samples) {
    const int x = static_cast<int>(std::lround(100 + t * 120));
    const int y = static_cast<int>(std::lround(screenY(50) + t * (screenY(179) - screenY(50))));
    bool near = false;
    for (int ex = -1; ex <= 1; ++ex)
      for (int ey = -1; ey <= 1; ++ey) near = near || done.At(x + ex, y + ey) == 0x00FFFFu;
    cyan += near;
  }
  EXPECT_EQ(cyan, samples) << "no cyan segment from the fixed position to the click";

  const std::string line = One(results, "line");
  EXPECT_TRUE(std::regex_match(line, std::regex("Horizontal = 120(\\.0+)? \\(pixel\\); Vertical = 129(\\.0+)? "
                                                "\\(pixel\\); Straight-Line = 176\\.[0-9]+ \\(pixel\\)")))
      << line << "\n" << output;
  int stripTop = kScreenHeight - 1;
  while (stripTop > kScreenHeight - 200 && done.At(kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  int differs = 0;
  for (int yy = stripTop - 50; yy <= stripTop; ++yy)
    for (int x = 5; x < 900; ++x) differs += before.At(x, yy) != done.At(x, yy);
  EXPECT_GT(differs, 100) << "the status strip did not change";
}

}  // namespace
