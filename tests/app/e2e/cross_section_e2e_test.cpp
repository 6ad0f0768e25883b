// The cross-section analysis and report as a new user meets them, on a
// virtual X server. The camera simulator shows the still part scene with
// its right side 40 pixels (0.2 mm) out; the drawing is the part's DXF
// rectangle with the ".EBA" file that selects its four LINEs, 0.05 mm each
// way (tests/data/eba, from scripts/eba_fixtures.py).
//
// The drawing is read in the CAD Overlay dialog with "Enable Auto
// Pass/Fail" and "Add overlay when freezing image" on. The analysis and
// report switch goes on in Tools > Overlay Toolbox..., "Auto Pass/Fail
// Settings", "Entities", the setup dialog's "General Settings". Live video
// (Ctrl+L) then opens the Overlay Translation / Rotation window with its
// "Analysis" and "Report" buttons. "Analysis" stops live video and opens
// the analysis window: the mouse over the right side's band shows FAIL in
// red, over the left side's PASS in green; a click on the right band and
// one above the part drop the label, which File > Save image... keeps in a
// BMP. Live video again, and "Report" lists the sections; its File > Save
// point file... to "pts" writes "pts.CSV": the found edge points in
// drawing millimetres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "apf/ids.h"
#include "common/desktop_font.h"
#include "nxr/image.h"
#include "support/cad_part_scene.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"
#include "support/translation_rotation_points.h"

namespace {

namespace fs = std::filesystem;

// How far the part's right side is out, in pixels.
constexpr int kOut = 40;
// Image points: the middles of the drawing's right and left sides, and
// where the label goes, above the part, clear of every band.
constexpr int kRightX = 420, kLeftX = 220, kMiddleY = 240;
constexpr int kLabelX = 300, kLabelY = 90;

struct Point {
  double x = 0, y = 0;
};

// The "x,y," lines of a point file, after its byte-order mark.
std::vector<Point> ReadPoints(const fs::path& path) {
  std::string text = qntest::ReadAll(path);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<Point> points;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    Point p;
    if (std::sscanf(line.c_str(), "%lf,%lf,", &p.x, &p.y) == 2) points.push_back(p);
  }
  return points;
}

class CrossSectionOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(CrossSectionOnVirtualScreen, AnalysisLabelsTheFailingSideAndTheReportSavesItsEdgePoints) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame, 0, kOut));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  const fs::path data = fs::path(QN_TEST_DATA_DIR) / "eba";
  fs::copy_file(data / "rectangle.dxf", drawing);
  fs::copy_file(data / "rectangle.EBA", dir_ / "drawings" / "part.EBA");
  const fs::path labelled = dir_ / "labelled.bmp", points = dir_ / "pts.CSV";

  // The toolbox's "Auto Pass/Fail Settings" button, from the desktop font's
  // metrics as the toolbox lays it out, below its menu band.
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const bool measured = m.charWidth > 0 && m.height > 0;
  const double cw = measured ? m.charWidth : 8, ch = measured ? m.height : 16;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  const std::string autoPassFail =
      std::to_string(static_cast<int>(cw + 12.25 * cw)) + " " + std::to_string(static_cast<int>(5.67 * ch) + menu);
  // The setup dialog's client begins below its menu band, whose first
  // item is "General Settings".
  const std::string generalSettings = "30 " + std::to_string(menu / 2);
  const std::string setupCancel = qntest::DialogPoint(app::kEsSetupDialog, app::kEsCancel, 0, menu, 10, 5);

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "in_corner() { [ \"$(colour_count root \"$1\" " + qntest::kVerdictCorner + ")\" -ge \"$2\" ]; }\n"
          // The screen row of the image's row 0: the part is dark from
          // image row 180 to 299, whatever the bands draw over its ends.
          "frame_top() {\n"
          "  local rows\n"
          "  rows=$(import -window root -crop 1x600+320+0 +repage -depth 8 txt:- 2>/dev/null |\n"
          "    grep -i '#282828' | sed -n 's/^0,\\([0-9]*\\):.*/\\1/p')\n"
          "  [ -n \"$rows\" ] && echo $(( ($(echo \"$rows\" | head -n1) + $(echo \"$rows\" | tail -n1)) / 2 - 239 ))\n"
          "}\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n" +
          qntest::ReadDrawingScript(drawing.string(), true) +
          // Tools is the eighth menu of the main window; the Overlay Toolbox its third item.
          "focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return\n"
          "if t=$(find_dialog '^Overlay Toolbox$'); then\n"
          "  note toolbox open\n"
          "  xdotool windowmove --sync \"$t\" 820 60; wait_keys \"$t\"\n"
          "  click \"$t\" \"" + autoPassFail + "\"\n"
          "  if s=$(find_dialog '^CAD Auto Pass/Fail Settings$'); then\n"
          "    click \"$s\" \"" + qntest::In(app::kApfSettingsDialog, app::kApfEntities, 20, 6) + "\"\n"
          "    if e=$(find_dialog '^Setup the Entities and Tolerances$'); then\n"
          "      click \"$e\" \"" + generalSettings + "\"\n"
          "      if g=$(find_dialog '^Setup Entities: General Settings$'); then\n"
          "        note general open\n"
          "        click \"$g\" \"" + qntest::In(app::kEsGeneralDialog, app::kEsAnalysis, 6, 5) + "\"\n"
          "        click \"$g\" \"" + qntest::In(app::kEsGeneralDialog, app::kEsgOk, 20, 6) + "\"\n"
          "        wait_gone '^Setup Entities: General Settings$'\n"
          "      fi\n"
          "      focus \"$e\"; click \"$e\" \"" + setupCancel + "\"\n"
          "      wait_gone '^Setup the Entities and Tolerances$'\n"
          "    fi\n"
          "    focus \"$s\"\n"
          "    click \"$s\" \"" + qntest::In(app::kApfSettingsDialog, app::kApfCancel, 20, 6) + "\"\n"
          "    wait_gone '^CAD Auto Pass/Fail Settings$'\n"
          "  fi\n"
          "  focus \"$t\"; xdotool key alt+F4; wait_gone '^Overlay Toolbox$'\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+l\n"
          "if r=$(find_window '^Overlay Translation / Rotation$'); then\n"
          "  note buttons open\n"
          "  xdotool windowmove --sync \"$r\" 660 0; wait_keys \"$r\"\n"
          "  await \"$event_wait\" 'FAIL in the corner' in_corner FF0000 40\n"
          "  xdotool mousemove --window \"$r\" " + qntest::TranslationRotationPoint(22.0 / 3, 27, 11, 1.4) + " click 1\n"
          "  if a=$(find_window '^Auto-Pass/Fail Entity Cross Section Analysis$'); then\n"
          "    note analysis open\n"
          "    xdotool windowmove --sync \"$a\" 660 560\n"
          "    top=$(frame_top) || top=" + std::to_string(menu) + "\n"
          "    note top \"$top\"\n"
          "    xdotool mousemove " + std::to_string(kRightX) + " $((top + " + std::to_string(kMiddleY) + "))\n"
          "    wait_colour \"$a\" FF0000 20 && note over_right FAIL\n"
          "    xdotool mousemove " + std::to_string(kLeftX) + " $((top + " + std::to_string(kMiddleY) + "))\n"
          "    wait_colour \"$a\" 00FF00 20 && note over_left PASS\n"
          "    shot pass \"$a\"\n"
          "    xdotool mousemove " + std::to_string(kRightX) + " $((top + " + std::to_string(kMiddleY) + "))\n"
          "    wait_colour \"$a\" FF0000 20; shot fail \"$a\"\n"
          "    xdotool click 1 mousemove " + std::to_string(kLabelX) + " $((top + " + std::to_string(kLabelY) +
          ")) click 1\n"
          "    wait_dark " + std::to_string(kLabelX - 60) + " $((top + " + std::to_string(kLabelY - 40) +
          ")) 200 100 && note label shown\n"
          "    shot labelled\n"
          "    if bar_keys \"$a\" Down Return && find_dialog '^Save File As$' > /dev/null; then\n"
          "      enter_file '^Save File As$' '" + labelled.string() + "' && wait_file '" + labelled.string() +
          "' && note saved yes\n"
          "    fi\n"
          "  fi\n"
          "fi\n"
          // Stopping live video closed the window with the buttons.
          "wait_gone '^Overlay Translation / Rotation$'\n"
          // A fresh frame first (Command > Grab Single Image, its first
          // item): until live video's first frame comes, the overlay is
          // judged on the image shown, and the frozen one holds the burnt-in
          // results of the analysis.
          "no_fail_corner() { ! in_corner FF0000 1; }\n"
          "focus \"$main\"; open_menu 360 8 && xdotool key Down Return; wait_no_menu\n"
          "await \"$event_wait\" 'the grabbed frame without the verdict' no_fail_corner\n"
          "focus \"$main\"; xdotool key ctrl+l\n"
          "if r=$(find_window '^Overlay Translation / Rotation$'); then\n"
          "  xdotool windowmove --sync \"$r\" 660 0; wait_keys \"$r\"\n"
          "  await \"$event_wait\" 'FAIL in the corner' in_corner FF0000 40\n"
          "  xdotool mousemove --window \"$r\" " + qntest::TranslationRotationPoint(11 + 44.0 / 3, 27, 11, 1.4) +
          " click 1\n"
          "  if p=$(find_window '^Auto-Pass/Fail Cross Section Report$'); then\n"
          "    note report open\n"
          "    wait_keys \"$p\"; shot report \"$p\"\n"
          "    title='^Save the Auto-Pass/Fail Cross Section Report file$'\n"
          // File, the menu band's first item; then its first item.
          "    xdotool mousemove --window \"$p\" 12 " + std::to_string(menu / 2) + " click 1\n"
          "    if wait_menu && xdotool key Down Return && find_dialog \"$title\" > /dev/null; then\n"
          "      enter_file \"$title\" '" + (dir_ / "pts").string() + "' && wait_file '" + points.string() +
          "' && note points yes\n"
          "    fi\n"
          "  fi\n"
          "fi\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  ExpectDrawingRead(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "general"), "open") << output;
  EXPECT_EQ(One(results, "buttons"), "open") << output;
  ASSERT_EQ(One(results, "analysis"), "open") << output;
  EXPECT_EQ(One(results, "over_right"), "FAIL") << output;
  EXPECT_EQ(One(results, "over_left"), "PASS") << output;
  EXPECT_EQ(One(results, "label"), "shown") << output;
  EXPECT_EQ(One(results, "saved"), "yes") << output;
  EXPECT_EQ(One(results, "report"), "open") << output;
  EXPECT_EQ(One(results, "points"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  KeepShots("cross_section", {"pass", "fail", "labelled", "report"});

  // The saved image holds the label: dark text above the part, where the
  // frame and every band are white.
  int status = -1;
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(labelled.c_str(), &status);
  ASSERT_NE(image, nullptr) << "status " << status << "; output:\n" << output;
  ASSERT_EQ(NXR_GetImageWidth(image, nullptr), qntest::kFrameWidth);
  ASSERT_EQ(NXR_GetImageHeight(image, nullptr), qntest::kFrameHeight);
  std::vector<unsigned char> rgb(static_cast<size_t>(qntest::kFrameWidth) * qntest::kFrameHeight * 3);
  ASSERT_EQ(NXR_GetImageData(image, rgb.data(), qntest::kFrameWidth, qntest::kFrameHeight), 0);
  NXR_DestroyImageBuffer(image);
  // Its eight lines (entity, section, limits, deviation, error, result)
  // stand apart: rows with dark text, in runs separated by white rows.
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < 170; ++y) {
    bool dark = false;
    for (int x = kLabelX - 140; x < kLabelX && !dark; ++x) {
      // Packed bottom row first.
      const unsigned char* p =
          rgb.data() + (static_cast<size_t>(qntest::kFrameHeight - 1 - y) * qntest::kFrameWidth + x) * 3;
      dark = p[0] < 80 && p[1] < 80 && p[2] < 80;
    }
    lines += dark && !inLine;
    inLine = dark;
  }
  EXPECT_EQ(lines, 8) << "the label's lines in the saved image";

  // The point file: every found edge lies on a side of the drawing, but for
  // the right side's, which lie on the part's edge 0.2 mm further out.
  const std::vector<Point> found = ReadPoints(points);
  ASSERT_FALSE(found.empty()) << qntest::ReadAll(points);
  int outside = 0;
  for (const Point& p : found) {
    const bool bottomOrTop = std::abs(std::abs(p.y) - 0.3) < 0.02 && std::abs(p.x) < 0.52;
    const bool left = std::abs(p.x + 0.5) < 0.02 && std::abs(p.y) < 0.32;
    const bool right = std::abs(p.x - 0.7) < 0.02 && std::abs(p.y) < 0.32;
    EXPECT_TRUE(bottomOrTop || left || right) << p.x << ", " << p.y;
    outside += right;
  }
  EXPECT_GT(outside, 0) << "no edge point of the failing side";
}

}  // namespace
