// Auto-align of the CAD overlay as a new user meets it, on a virtual X
// server. The camera simulator shows a dark rectangle, the part, on white;
// its drawing is a DXF rectangle of the same size (millimetres, 5
// micrometres a pixel from the carry-over setup), and beside it the
// drawing's ".APF" file holds four control sections, one across each side,
// pointing out of the part, +-0.15 mm, each "Use for Auto-Align operations"
// and "Align to CAD".
//
// The drawing is read in the Live Image Overlay sheet's CAD Overlay dialog
// with "Enable Auto Pass/Fail" on; live video (Ctrl+L) opens the Overlay
// Translation / Rotation window and shows the red drawing on the part's
// edges. "Medium" and the right arrow, held until it has moved 15 pixels
// (5 a step), move it off to the right; "Auto-Align" brings it back onto
// the edges, after which the button reads "Auto-Align" again
// (its pixels as before the run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "apf/settings.h"
#include "cad/ids.h"
#include "calibration/calibration.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/units.h"
#include "support/carryover_on.h"
#include "support/dialog_points.h"
#include "support/image_fixtures.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "support/translation_rotation_points.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kFrameWidth = 640, kFrameHeight = 480;
// The part: 200 x 120 pixels about the frame's centre, as the drawing's
// 1.0 x 0.6 mm rectangle about its own centre maps at 5 micrometres a pixel.
constexpr int kPartWidth = 200, kPartHeight = 120;
constexpr float kMetresPerPixel = 5e-6f;

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}
std::string OnCadDialog(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

bool WritePartFrame(const fs::path& path) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3, 255);
  const int left = (kFrameWidth - kPartWidth) / 2, bottom = (kFrameHeight - kPartHeight) / 2;
  for (int y = bottom; y < bottom + kPartHeight; ++y)
    for (int x = left; x < left + kPartWidth; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kFrameWidth + x) * 3 + k] = 40;
  return qntest::WriteRgbBitmap(path.string(), rgb, kFrameWidth, kFrameHeight);
}

void WriteDrawing(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  const double corners[5][2] = {{-0.5, -0.3}, {0.5, -0.3}, {0.5, 0.3}, {-0.5, 0.3}, {-0.5, -0.3}};
  for (int i = 0; i < 4; ++i)
    out << "0\nLINE\n8\n0\n10\n" << corners[i][0] << "\n20\n" << corners[i][1] << "\n30\n0.0\n11\n"
        << corners[i + 1][0] << "\n21\n" << corners[i + 1][1] << "\n31\n0.0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

// One section at the middle of each side, oriented outwards (the search
// runs from the dark part to the white), +0.15 / -0.15 mm: the search
// reaches 60 pixels each way, room for an arrow held a moment too long. Each is used for auto-align, aligned to CAD, and for
// pass/fail by edge; then the defaults for new sections, auto-align mode 0
// ("XY and Rotation") and "hide all" off.
void WriteSections(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "Quarnel(r) ZoZuza\r\nCAD Auto Pass/Fail Data\r\n\r\nVersion 17.06(r) 21/May./2025\r\n"
         "written by the end-to-end test\r\n\r\n4\r\n";
  const char* sections[] = {"-0.50000  0.00000  0.15000  0.15000  180.00000",
                            "0.50000  0.00000  0.15000  0.15000  0.00000",
                            "0.00000  0.30000  0.15000  0.15000  90.00000",
                            "0.00000  -0.30000  0.15000  0.15000  270.00000"};
  // side, auto-align, its mode and datum, pass/fail, its mode and datum,
  // buffer flag and number, output, data group, absolute value.
  for (const char* s : sections) out << s << "  0 1 0 1 1 0 1 0 0 0 1 0 \r\n";
  out << "0.15000\r\n0.15000\r\n";
  for (int value : {1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}) out << value << "\r\n";
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }
bool Dark(std::uint32_t c) { return ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; }

// The part's box on the screen: the dark pixels about the frame's middle
// (clear of the menu band's text above and the status line below).
struct Box {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Box DarkBox(const Image& shot) {
  Box b;
  for (int y = 100; y < 450; ++y)
    for (int x = 100; x < 540; ++x)
      if (Dark(shot.At(x, y))) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}
// The column (or row) from..to with the most red pixels across the given span.
int RedColumn(const Image& shot, int from, int to, int y0, int y1) {
  int best = -1, most = 0;
  for (int x = from; x <= to; ++x) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += Red(shot.At(x, y));
    if (n > most) most = n, best = x;
  }
  return best;
}
int RedRow(const Image& shot, int from, int to, int x0, int x1) {
  int best = -1, most = 0;
  for (int y = from; y <= to; ++y) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += Red(shot.At(x, y));
    if (n > most) most = n, best = y;
  }
  return best;
}

class AutoAlignOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(AutoAlignOnVirtualScreen, AutoAlignPullsTheShiftedOverlayBackOntoThePartsEdges) {
  plat::InitWindowing();
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  app::APF_SetEnabled(0);
  qntest::SwitchCarryoverOn(program_);

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(WritePartFrame(frame));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  WriteDrawing(drawing);
  WriteSections(dir_ / "drawings" / "part.APF");

  const std::string medium = qntest::TranslationRotationMedium();
  const std::string autoAlign = qntest::TranslationRotationAutoAlign();
  const std::string autoAlignArea = qntest::TranslationRotationAutoAlignArea();
  // Strips across the part's left and right sides (screen columns 218-222
  // and 418-422, rows 230-289: inside the part's rows wherever the frame's
  // top lands within 50 pixels of its usual place).
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "red_in() { [ \"$(colour_count root FF0000 \"$1\")\" -ge \"$2\" ]; }\n"
          "on_edges() { red_in 5x60+218+230 50 && red_in 5x60+418+230 50; }\n"
          "shifted_15() { ! red_in 17x60+218+230 20; }\n"
          "same_region() { local r=\"$1\"; shift; [ \"$(region \"$@\")\" = \"$r\" ]; }\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          "if sheet 1; then\n"
          "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
          "  if c=$(find_dialog '^CAD Overlay$'); then\n"
          "    note cad open\n"
          "    bar_keys \"$c\" Down Return\n"
          "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
          "      enter_file '^Open a CAD file$' '" + drawing.string() + "'\n"
          "    else note open none; fi\n"
          "    focus \"$c\"\n"
          "    wait_colour \"$c\" FF0000 100\n"
          "    click \"$c\" \"" + OnCadDialog(app::kCoAutoPassFail, 6, 5) + "\"\n"
          "    click \"$c\" \"" + OnCadDialog(app::kCoOk, 10, 5) + "\"; wait_gone '^CAD Overlay$'\n"
          "  else note cad none; fi\n"
          "  focus \"$d\"; xdotool key Return; wait_gone '^Live Image Overlay$'\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+l\n"
          "if t=$(find_window '^Overlay Translation / Rotation$'); then\n"
          "  note window open\n"
          "  await \"$event_wait\" 'the drawing on the part' on_edges && note drawn yes\n"
          "  xdotool mousemove --window \"$t\" " + medium + " click 1\n"
          "  await \"$event_wait\" 'the Auto-Align button drawn' dark_in " + autoAlignArea + " \"$t\"\n"
          "  button=$(steady_region \"$t\" " + autoAlignArea + ") || button=$(region \"$t\" " + autoAlignArea + ")\n"
          // Held until the left line has moved at least 15 pixels: the
          // repeat can make more than one 5-pixel step in a hold.
          "  for i in 1 2 3 4 5 6; do\n"
          "    shifted_15 && break\n" + qntest::TranslationRotationHoldRight() +
          "  done\n"
          "  await \"$event_wait\" 'the drawing 15 pixels right' shifted_15 && shot shifted\n"
          "  xdotool mousemove --window \"$t\" " + autoAlign + " click 1\n"
          // How fast the run converges is the benchmark's to measure; a
          // loaded machine only stretches it.
          "  await \"$event_wait\" 'the drawing back on the part' on_edges && note aligned yes\n"
          "  shot aligned\n"
          // Away from the button, which kept the focus from the click: its
          // pixels are then those of an idle \"Auto-Align\" again.
          "  xdotool mousemove --window \"$t\" " + medium + " click 1\n"
          "  await \"$event_wait\" 'the button to read Auto-Align' same_region \"$button\" \"$t\" " + autoAlignArea +
          " && note button idle\n"
          "  focus \"$t\"; xdotool key alt+F4\n"
          "  wait_gone '^Overlay Translation / Rotation$'\n"
          "else note window none; fi\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  ASSERT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "drawn"), "yes") << output;
  EXPECT_EQ(One(results, "aligned"), "yes") << output;
  EXPECT_EQ(One(results, "button"), "idle") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  for (const char* name : {"shifted", "aligned"}) {
    std::error_code ignored;  // the pictures are for people to look at
    fs::copy_file(out_ / (std::string(name) + ".ppm"), artefacts / ("auto_align_" + std::string(name) + ".ppm"),
                  fs::copy_options::overwrite_existing, ignored);
  }

  Image shifted, aligned;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "shifted.ppm", &shifted)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "aligned.ppm", &aligned)) << output;
  // The part's box from the shifted shot, where no red line lies on its
  // border all round.
  const Box part = DarkBox(shifted);
  ASSERT_EQ(part.right - part.left + 1, kPartWidth) << output;
  ASSERT_EQ(part.bottom - part.top + 1, kPartHeight) << output;
  const int midY0 = part.top + 20, midY1 = part.bottom - 20, midX0 = part.left + 40, midX1 = part.right - 40;
  // Shifted: the left line lies 15 pixels or more inside the part (an arrow
  // held a moment too long makes steps more), within the search's reach.
  const int shiftedLeft = RedColumn(shifted, part.left - 30, part.left + 60, midY0, midY1);
  EXPECT_GE(shiftedLeft, part.left + 15);
  EXPECT_LT(shiftedLeft, part.left + 60);
  // Aligned: each line of the drawing on its side of the part, within a pixel.
  EXPECT_NEAR(RedColumn(aligned, part.left - 30, part.left + 30, midY0, midY1), part.left, 1);
  EXPECT_NEAR(RedColumn(aligned, part.right - 30, part.right + 30, midY0, midY1), part.right, 1);
  EXPECT_NEAR(RedRow(aligned, part.top - 30, part.top + 30, midX0, midX1), part.top, 1);
  EXPECT_NEAR(RedRow(aligned, part.bottom - 30, part.bottom + 30, midX0, midX1), part.bottom, 1);
}

}  // namespace
