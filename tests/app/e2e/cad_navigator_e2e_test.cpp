// The CAD Navigator as a new user meets it, on a virtual X server with the
// simulated camera: Settings > Live image overlay... (Ctrl+G), "CAD
// Overlay", "Enable CAD Navigator" ticked and File > Read-in CAD file... the
// part's drawing (a 1.0 x 0.6 mm rectangle about its origin, at 5
// micrometres a pixel), OK; Command > Live Video (Ctrl+L) opens "CAD
// Navigator": the drawing in black on white inside the camera's field of
// view. A click on the drawing's top-left corner in the thumbnail shifts the
// red overlay on the main image so that this corner lies at the image
// centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "cad/ids.h"
#include "common/desktop_font.h"
#include "platform/window.h"
#include "support/cad_part_scene.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

// Where the navigator is moved: right of the 640-pixel image, its
// thumbnail wholly on the screen.
constexpr int kNavLeft = 645, kNavTop = 280;

bool Red(std::uint32_t c) { return c == 0xFF0000u; }
bool Black(std::uint32_t c) { return c == 0x000000u; }
bool White(std::uint32_t c) { return c == 0xFFFFFFu; }

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
// The red pixels' box in the image's part of the screen.
Box RedBox(const Image& shot, int imageTop) {
  Box b;
  for (int y = std::max(0, imageTop - 2); y < imageTop + 482; ++y)
    for (int x = 0; x < 640; ++x)
      if (Red(shot.At(x, y))) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}
bool BlackNear(const Image& shot, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (Black(shot.At(x + dx, y + dy))) return true;
  return false;
}

class CadNavigatorOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(CadNavigatorOnVirtualScreen, AClickOnTheThumbnailBringsThatCornerToTheImageCentre) {
  ASSERT_NO_FATAL_FAILURE(MakePartStation());
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "part.dxf";
  qntest::WritePartDrawing(drawing);

  // The thumbnail as the program lays it out: 80 average character widths
  // of the desktop font square; the 640 x 480 frame's view (3.2 x 2.4 mm)
  // about the drawing's centre fills its width less the 4-pixel margin.
  const int side = app::App_MeasureDesktopFont().charWidth * 80;
  ASSERT_GT(side, 200);
  const double scale = (side - 4) / 3.2;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  // The drawing's top-left corner (-0.5, 0.3) in the thumbnail's client
  // coordinates (rows counted down), and where the window puts them.
  const int cornerX = static_cast<int>(std::lround(side * 0.5 - 0.5 * scale));
  const int cornerY = side - 1 - static_cast<int>(std::lround(side * 0.5 + 0.3 * scale));
  const int cornerOnScreenX = kNavLeft + cornerX, cornerOnScreenY = kNavTop + menu + cornerY;
  // The image centre on the screen: the frame sits at the main window's
  // client origin, below its menu band.
  const int centreX = 320, centreY = menu + 240;

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "red_in() { [ \"$(colour_count root FF0000 \"$1\")\" -ge \"$2\" ]; }\n"
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          "if sheet 1; then\n"
          "  click \"$d\" \"" + qntest::OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
          "  if c=$(find_dialog '^CAD Overlay$'); then\n"
          "    note cad open\n"
          "    click \"$c\" \"" + qntest::OnCadDialog(app::kCoNavigator, 6, 5) + "\"\n"
          "    bar_keys \"$c\" Down Return\n"
          "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
          "      enter_file '^Open a CAD file$' '" + drawing.string() + "'\n"
          "    else note open none; fi\n"
          "    focus \"$c\"\n"
          "    wait_colour \"$c\" FF0000 100\n"
          "    closes '^CAD Overlay$' click \"$c\" \"" + qntest::OnCadDialog(app::kCoOk, 10, 5) + "\"\n"
          "  else note cad none; fi\n"
          "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Return\n"
          "fi\n"
          "focus \"$main\"; xdotool key ctrl+l\n"
          "if n=$(find_window '^CAD Navigator$'); then\n"
          "  note navigator open\n"
          // Live video's translation window goes below the image, the
          // navigator beside it.
          "  if t=$(find_window '^Overlay Translation / Rotation$'); then xdotool windowmove --sync \"$t\" 0 560; fi\n"
          "  xdotool windowmove --sync \"$n\" " + std::to_string(kNavLeft) + " " + std::to_string(kNavTop) + "\n"
          "  wait_colour \"$n\" 000000 1500\n"
          // The navigator draws its white before the thumbnail: the shot is
          // one that holds both the thumbnail and the overlay.
          "  both_drawn() { capture \"$out/before.ppm\" &&"
          " [ \"$(shot_colour before 000000 \"$(geometry \"$n\")+" + std::to_string(kNavLeft) + "+" + std::to_string(kNavTop) + "\")\" -ge 1500 ] &&"
          " [ \"$(shot_colour before FF0000 640x500+0+0)\" -ge 500 ]; }\n"
          "  await \"$event_wait\" 'the overlay about the image centre and the thumbnail' both_drawn\n"
          "  xdotool mousemove " + std::to_string(cornerOnScreenX) + " " + std::to_string(cornerOnScreenY) +
          " click 1\n"
          // The rectangle then lies right of and below the centre.
          "  await \"$event_wait\" 'the overlay moved' red_in 204x124+" + std::to_string(centreX - 2) + "+" +
          std::to_string(centreY - 2) + " 560 && note moved yes\n"
          "  capture \"$out/after.ppm\"\n"
          "else note navigator none; fi\n"
          "focus \"$main\"; xdotool mousemove 300 200 click 1\n"
          "wait_gone '^CAD Navigator$' && note closed yes\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "open"), "(none)") << output;
  ASSERT_EQ(One(results, "navigator"), "open") << output;
  EXPECT_EQ(One(results, "moved"), "yes") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << "stopping live video closes it\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  KeepShots("cad_navigator", {"before", "after"});
  Image before, after;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "after.ppm", &after)) << output;

  // The thumbnail: white, the drawing's corner and the view's left side in
  // black, nothing at the drawing's centre.
  const int thumbLeft = kNavLeft, thumbTop = kNavTop + menu;
  EXPECT_TRUE(BlackNear(before, cornerOnScreenX, cornerOnScreenY)) << "the drawing's corner";
  EXPECT_TRUE(BlackNear(before, thumbLeft + 2, thumbTop + side / 2)) << "the view's left side";
  EXPECT_TRUE(White(before.At(thumbLeft + side / 2, thumbTop + side / 2))) << "inside the drawing";
  EXPECT_TRUE(White(before.At(thumbLeft + side / 4, thumbTop + side / 2))) << "between drawing and view";

  // On the main image the red rectangle first lies about the image centre,
  // then with its top-left corner there, within 2 pixels.
  const Box was = RedBox(before, menu), now = RedBox(after, menu);
  ASSERT_NEAR(was.right - was.left, qntest::kPartWidth, 2) << "the drawing's rectangle before";
  const double wasX = (was.left + was.right) / 2.0, wasY = (was.top + was.bottom) / 2.0;
  EXPECT_NEAR(wasX, centreX, 3);
  EXPECT_NEAR(wasY, centreY, 3);
  EXPECT_NEAR(now.left, wasX, 2);
  EXPECT_NEAR(now.top, wasY, 2);
  EXPECT_EQ(now.right - now.left, was.right - was.left) << "moved, not resized";
}

}  // namespace
