// The overlay builder as a new user tries it, on a virtual X server with
// the simulated camera: live video started and stopped by a click (the
// frame that stays is the image to draw on), Settings > Live image
// overlay... (Ctrl+G),
// "Overlay Builder", "Centered Crosshair", "Bull's eye" (5 rings), File >
// Save As... "target"; OK, OK. Live video (Command > Live Video, Ctrl+L)
// shows the crosshair and the rings in red over the moving grey frames; the
// sheet and the builder opened again show the same figure; target.OVL lies
// in LiveImageOverlays and ImageMagick reads it as a BMP of the camera's
// size whose background is magenta.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad/ids.h"
#include "cad/overlay_builder.h"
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
// The builder's client begins below its menu band.
std::string OnBuilder(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kBuilderDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }

class OverlayBuilderOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(OverlayBuilderOnVirtualScreen, AFigureDrawnAndSavedShowsOnLiveVideoAndComesBack) {
  // The builder's menu band is as high as the windowing layer makes it.
  plat::InitWindowing();
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const fs::path ovl = program_ / "LiveImageOverlays" / "target.OVL";

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
      "builder() {\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoBuilderButton, 10, 5) + "\"\n"
      "  b=$(find_dialog '^Live Image Overlay Builder$') || { note builder$1 none; return 1; }\n"
      "  note builder$1 open\n"
      "}\n"
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // The builder draws over the current image: live video first, so
      // that the frame that stays when a click stops it is a camera image.
      "shot before\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      "wait_change before 100 100 300 300\n"
      "xdotool mousemove 500 300 click 1\n"
      "if sheet 1; then\n"
      "  if builder 1; then\n"
      "    click \"$b\" \"" + OnBuilder(app::kObCentredCrosshair, 10, 5) + "\"\n"
      "    click \"$b\" \"" + OnBuilder(app::kObBullseye, 10, 5) + "\"\n"
      "    wait_colour \"$b\" FF0000 1500; shot drawn \"$b\"\n"
      "    bar_keys \"$b\" Down Down Return\n"
      "    if find_dialog '^Save As$' > /dev/null; then enter_file '^Save As$' target; else note save none; fi\n"
      "    wait_file '" + ovl.string() + "'\n"
      "    focus \"$b\"; click \"$b\" \"" + OnBuilder(app::kObOk, 10, 5) + "\"\n"
      "    wait_gone '^Live Image Overlay Builder$'\n"
      "  fi\n"
      "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "note identify \"$(identify -format '%m %w %h' 'bmp:" + ovl.string() + "' 2>/dev/null)\"\n"
      "note corner \"$(convert 'bmp:" + ovl.string() + "' -format "
      "'%[fx:round(255*p{2,2}.r)],%[fx:round(255*p{2,2}.g)],%[fx:round(255*p{2,2}.b)]' info: 2>/dev/null)\"\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      "wait_colour \"$main\" FF0000 1500 && capture \"$out/live.ppm\"\n"
      // The click stops live video; the sheet, opened after it, shows the
      // click handled.
      "xdotool mousemove 500 300 click 1\n"
      "if sheet 2; then\n"
      "  if builder 2; then\n"
      "    wait_colour \"$b\" FF0000 1500; shot reopened \"$b\"\n"
      "    click \"$b\" \"" + OnBuilder(app::kObCancel, 10, 5) + "\"\n"
      "    wait_gone '^Live Image Overlay Builder$'\n"
      "  fi\n"
      "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Escape\n"
      "fi\n"
      "note_visible\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "builder1"), "open") << output;
  EXPECT_EQ(One(results, "save"), "(none)") << output;
  EXPECT_EQ(One(results, "sheet2"), "open") << output;
  EXPECT_EQ(One(results, "builder2"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The file: a 24-bit bitmap of the camera's size, magenta where nothing
  // is drawn.
  ASSERT_TRUE(fs::exists(ovl)) << output;
  const std::string identified = One(results, "identify");  // "BMP3 640 480": a version-3 header
  EXPECT_EQ(identified.substr(0, 3), "BMP") << output;
  EXPECT_NE(identified.find(" 640 480"), std::string::npos) << identified;
  EXPECT_EQ(One(results, "corner"), "255,0,255") << output;
  std::ifstream file(ovl, std::ios::binary);
  char header[30] = {};
  file.read(header, sizeof header);
  EXPECT_EQ(header[28], 24) << "bits per pixel";

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "drawn.ppm", artefacts / "overlay_builder.ppm", fs::copy_options::overwrite_existing, ignored);

  Image live, drawn, reopened;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "live.ppm", &live)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "drawn.ppm", &drawn)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "reopened.ppm", &reopened)) << output;

  // On live video: the crosshair's row (device row 239 of the frame) is the
  // row with the most red and gives the frame's top; its column is 320; the
  // outer ring (radius 239 about (319, 240) on the screen) touches the
  // frame's second row beside the column.
  int crossRow = -1, most = 0;
  for (int y = 0; y < std::min(live.height, 800); ++y) {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += Red(live.At(x, y));
    if (n > most) most = n, crossRow = y;
  }
  ASSERT_GT(most, 600) << "no crosshair on live video\n" << output;
  const int top = crossRow - 239;
  int column = 0;
  for (int y = top; y < top + 480; ++y) column += Red(live.At(320, y));
  EXPECT_GT(column, 470);
  int ringTop = 0;
  for (int x = 305; x <= 335; ++x)
    for (int y = top; y <= top + 3; ++y) ringTop += x != 320 && Red(live.At(x, y));
  EXPECT_GT(ringTop, 3) << "no outer ring at the frame's top";
  EXPECT_FALSE(Red(live.At(100, top + 100)));

  // The builder shows the same figure when it opens again: the preview's
  // red pixels, row by row, as when it was drawn.
  auto redIn = [](const Image& shot) {
    int n = 0;
    for (int y = 0; y < std::min(shot.height, 560); ++y)
      for (int x = 0; x < std::min(shot.width, 660); ++x) n += Red(shot.At(x, y));
    return n;
  };
  EXPECT_GT(redIn(drawn), 1500);
  EXPECT_NEAR(redIn(reopened), redIn(drawn), redIn(drawn) / 50) << "the same figure";
}

}  // namespace
