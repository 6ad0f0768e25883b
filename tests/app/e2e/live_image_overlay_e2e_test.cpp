// The live image overlay as a new user sets it up, on a virtual X server
// with the simulated camera (uniform grey frames whose grey steps with
// every frame): Settings > Live image overlay... (Ctrl+G) chooses "Bull's
// eye" with 5 rings and "Add overlay when freezing image"; live video
// (Ctrl+L) shows the red rings over the moving frames; a click stops it and
// the frame that stays keeps them (nothing is drawn on the display once
// live video is off, so they are in its pixels). Then "Overlay Image" with
// a 200 x 100 BMP picked by Browse shows the picture after Ctrl+L,
// differenced with the frame at the image's bottom-left corner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/ids.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

// "x y" of a point into a control of the sheet's Overlay page.
std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }
bool Grey(std::uint32_t c) { return ((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF); }

class LiveOverlayOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(LiveOverlayOnVirtualScreen, BullseyeOnLiveVideoStaysInTheFrozenFrameThenAnOverlayImage) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  // The overlay picture: one colour that is no grey, whatever grey it is
  // differenced with.
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* picture = NXR_CreateImageBuffer(200, 100, &st);
  ASSERT_NE(picture, nullptr);
  std::vector<unsigned char> rgb;
  for (int i = 0; i < 200 * 100; ++i) rgb.insert(rgb.end(), {0, 128, 255});
  ASSERT_EQ(NXR_SetImageData(picture, rgb.data(), 200, 100), 0);
  const fs::path file = dir_ / "overlay.bmp";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, file.c_str()), 0);
  NXR_DestroyImageBuffer(picture);

  auto results = Run(
      qntest::ToolboxScript() +
      // shot_not_grey NAME X Y: the shot's pixel there is no grey (the
      // overlay picture differenced with a frame).
      "shot_not_grey() { convert \"$out/$1.ppm\" -crop \"1x1+$2+$3\" -depth 8 txt:- 2>/dev/null | tail -n +2 |"
      " grep -vqi '#\\(..\\)\\1\\1 '; }\n" +
      qntest::LiveOverlaySheetScript() +
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "if sheet 1; then\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoBullseye, 6, 5) + "\"\n"
      "  set_field \"$d\" \"" + OnOverlayPage(app::kLoRings, 10, 5) + "\" 5\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoAddWhenFreezing, 6, 5) + "\"\n"
      "  closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      "wait_colour \"$main\" FF0000 2000 && capture \"$out/live.ppm\"\n"
      // The click stops live video; the sheet, opened after it, shows the
      // click handled.
      "xdotool mousemove 500 300 click 1\n"
      "if sheet 2; then\n"
      "  shot stopped\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoImage, 6, 5) + "\"\n"
      "  click \"$d\" \"" + OnOverlayPage(app::kLoBrowse, 10, 5) + "\"\n"
      "  if find_dialog '^Open an image file$' > /dev/null; then\n"
      "    enter_file '^Open an image file$' '" + file.string() + "'\n"
      "  else note browse none; fi\n"
      // The picked file's name shows once the file dialog's loop has
      // returned and the sheet takes clicks again. A click before that is
      // refused by the disabled sheet, and the Return below then goes to
      // Browse, which has the keyboard (seen at load 16).
      "  wait_dark " + OnOverlayPage(app::kLoImagePath, 4, 4) + " 60 8 \"$d\"\n"
      "  focus \"$d\"; click \"$d\" \"" + OnOverlayPage(app::kLoImage, 6, 5) + "\"\n"
      "  closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+l\n"
      // The frozen frame's rings go with the first live frame, which may
      // come after the picture is first drawn.
      "picture_live() { capture \"$out/image.ppm\" && shot_not_grey image 100 450 &&"
      " [ \"$(shot_colour image FF0000 640x520+0+0)\" = 0 ]; }\n"
      "await \"$event_wait\" 'the overlay picture on live video without the rings' picture_live ||"
      " capture \"$out/missed.ppm\"\n"
      "note_visible\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "sheet2"), "open") << output;
  EXPECT_EQ(One(results, "browse"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image live, stopped, image;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "live.ppm", &live)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "stopped.ppm", &stopped)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "image.ppm", &image)) << output;

  // The crosshair's row (device row 239 of the 640 x 480 frame) is the row
  // with the most red: it gives the frame's top on the screen.
  int crossRow = -1, most = 0;
  for (int y = 0; y < 700; ++y) {
    int n = 0;
    for (int x = 0; x < 640; ++x) n += Red(stopped.At(x, y));
    if (n > most) most = n, crossRow = y;
  }
  ASSERT_GT(most, 600) << "no crosshair in the frozen frame\n" << output;
  const int top = crossRow - 239;
  // Rings and cross: red along the cross's column and on the outer ring's
  // top (radius 239.5 about (319.5, 239.5)), grey beside them.
  auto figure = [&](const Image& shot, const char* name) {
    int column = 0;
    for (int y = top; y < top + 480; ++y) column += Red(shot.At(319, y));
    EXPECT_GT(column, 470) << name;
    int ringTop = 0;
    for (int x = 310; x <= 330; ++x) ringTop += x != 319 && (Red(shot.At(x, top)) || Red(shot.At(x, top + 1)));
    EXPECT_GT(ringTop, 3) << name << ": no outer ring at the frame's top";
    EXPECT_TRUE(Grey(shot.At(100, top + 100))) << name;
  };
  figure(live, "live");
  figure(stopped, "stopped");

  // The picture differenced at the bottom-left corner: no grey there, grey
  // beside it and above it; no rings any more.
  for (auto [x, y] : {std::pair{2, top + 478}, {198, top + 381}, {100, top + 430}})
    EXPECT_FALSE(Grey(image.At(x, y))) << x << "," << y;
  for (auto [x, y] : {std::pair{202, top + 430}, {100, top + 378}, {400, top + 100}})
    EXPECT_TRUE(Grey(image.At(x, y))) << x << "," << y;
  EXPECT_FALSE(Red(image.At(319, top + 100)));
}

}  // namespace
