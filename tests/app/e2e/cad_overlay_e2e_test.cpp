// The CAD overlay as a new user sets it up, on a virtual X server with the
// simulated camera: Settings > Live image overlay... (Ctrl+G), "CAD
// Overlay", "Fit to display" and File > Read-in CAD file... a drawing
// ezdxf wrote (a square of LINEs with a CIRCLE, an ARC and a TEXT inside,
// tests/data/dxf/overlay, scripts/dxf_fixtures.py --overlay): the preview
// shows it in red. OK, then "Add overlay when freezing image" and OK; live
// video (Command > Live Video, Ctrl+L) shows the square in red over the
// grey frames, and the frame that stays when a click stops it keeps the
// square in its pixels (nothing is drawn on the display once live video is
// off).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/ids.h"
#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}
// The CAD Overlay dialog's client begins below its menu band.
std::string OnCadDialog(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }

// The rows (or columns) of the region with at least `least` red pixels,
// gathered into runs of neighbours: the square's two edges of that
// direction are two runs far apart.
std::vector<int> RedLines(const Image& shot, int x0, int y0, int w, int h, bool rows, int least) {
  std::vector<int> lines;
  const int outer = rows ? h : w, inner = rows ? w : h;
  for (int i = 0; i < outer; ++i) {
    int n = 0;
    for (int j = 0; j < inner; ++j) n += Red(rows ? shot.At(x0 + j, y0 + i) : shot.At(x0 + i, y0 + j));
    if (n >= least && (lines.empty() || i - lines.back() > 3)) lines.push_back(i);
  }
  return lines;
}

// "Fit to display" fits the square to the image's height: its two sides
// run the image's full height, its bottom and top edges lie on the
// image's first and last rows.
void ExpectSquare(const Image& shot, int x0, int y0, int w, int h, int side, const char* name) {
  const std::vector<int> rows = RedLines(shot, x0, y0, w, h, true, side);
  const std::vector<int> columns = RedLines(shot, x0, y0, w, h, false, side);
  EXPECT_EQ(rows.size(), 2u) << name << ": the square's bottom and top";
  ASSERT_EQ(columns.size(), 2u) << name << ": the square's left and right";
  EXPECT_GE(columns[1] - columns[0], side) << name;
  if (!rows.empty()) { EXPECT_GE(rows.back() + 4, columns[1] - columns[0]) << name << ": as high as wide"; }
}

class CadOverlayOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(CadOverlayOnVirtualScreen, ADrawingReadInTheDialogShowsOnLiveVideoAndStaysInTheFrozenFrame) {
  // The CAD Overlay dialog's menu band is as high as the windowing layer
  // makes it; first, before anything measures text.
  plat::InitWindowing();
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const fs::path drawing = fs::path(QN_TEST_DATA_DIR) / "dxf" / "overlay" / "square.dxf";
  ASSERT_TRUE(fs::exists(drawing));

  auto results = Run(
      qntest::ToolboxScript() +
      qntest::LiveOverlaySheetScript() +
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if sheet 1; then\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
      "  if c=$(find_dialog '^CAD Overlay$'); then\n"
      "    note cad open\n"
      "    click \"$c\" \"" + OnCadDialog(app::kCoFit, 6, 5) + "\"\n"
      "    bar_keys \"$c\" Down Return\n"
      "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
      "      enter_file '^Open a CAD file$' '" + drawing.string() + "'\n"
      "    else note open none; fi\n"
      "    focus \"$c\"\n"
      "    wait_colour \"$c\" FF0000 300; shot preview \"$c\"\n"
      "    closes '^CAD Overlay$' click \"$c\" \"" + OnCadDialog(app::kCoOk, 10, 5) + "\"\n"
      "  else note cad none; fi\n"
      "  focus \"$d\"\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoAddWhenFreezing, 6, 5) + "\"\n"
      "  closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      "wait_colour \"$main\" FF0000 600; capture \"$out/live.ppm\"\n"
      // The click stops live video; the sheet, opened after it, shows the
      // click handled.
      "xdotool mousemove 500 300 click 1\n"
      "if sheet 2; then\n"
      "  shot stopped\n"
      "  closes '^Live Image Overlay$' xdotool key Escape\n"
      "fi\n"
      "note_visible\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "open"), "(none)") << output;
  EXPECT_EQ(One(results, "sheet2"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "preview.ppm", artefacts / "cad_overlay_preview.ppm", fs::copy_options::overwrite_existing,
                ignored);

  Image preview, live, stopped;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "preview.ppm", &preview)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "live.ppm", &live)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "stopped.ppm", &stopped)) << output;
  // The preview: the image area left of the dialog's controls.
  ExpectSquare(preview, 0, 0, std::min(preview.width, 660), preview.height, 100, "preview");
  // The frame sits at the main window's top-left; the sheet, moved to the
  // right, leaves it free.
  ExpectSquare(live, 0, 0, 640, 700, 150, "live");
  ExpectSquare(stopped, 0, 0, 640, 700, 150, "stopped");
}

}  // namespace
