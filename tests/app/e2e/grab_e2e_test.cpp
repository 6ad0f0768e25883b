// Command > Grab Single Image after an image file was opened, as a user
// does it on a virtual X server with the simulated camera (uniform grey
// frames): the opened picture shows at the client origin, and each grab
// replaces it with a frame of the camera, 640 x 480 of one grey.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenWidth;

// No simulated frame looks like this: red runs with x, green with y, blue
// against x, so no pixel is grey.
std::uint32_t Fixture(int x, int y) {
  const std::uint32_t r = static_cast<std::uint32_t>(x % 200), g = static_cast<std::uint32_t>(y % 200) + 20,
                      b = 255 - static_cast<std::uint32_t>(x % 200);
  return (r << 16) | (g << 8) | b;
}

class GrabOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(GrabOnVirtualScreen, GrabSingleImageReplacesAnOpenedImageWithTheCamerasFrame) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* fixture = NXR_CreateImageBuffer(640, 480, &st);
  ASSERT_NE(fixture, nullptr);
  std::vector<unsigned char> rgb(640 * 480 * 3);
  for (int y = 0; y < 480; ++y)  // packed rows start at the bottom
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t c = Fixture(x, y);
      unsigned char* p = &rgb[(static_cast<size_t>(479 - y) * 640 + x) * 3];
      p[0] = static_cast<unsigned char>(c >> 16), p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c);
    }
  ASSERT_EQ(NXR_SetImageData(fixture, rgb.data(), 640, 480), 0);
  const fs::path file = dir_ / "opened.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, file.c_str()), 0);
  NXR_DestroyImageBuffer(fixture);

  // Command is the seventh menu, Grab Single Image its first item. The grab
  // runs once the menu has closed.
  const std::string grab = "bar_keys \"$main\" Right Right Right Right Right Right Down Return; wait_no_menu\n";
  // Each step waits for what shows it done: the picture (or the first
  // frame) replacing what was on the screen. Two frames of the simulated
  // camera may be the same grey, so the second grab is known handled once
  // the exit question, asked after it, shows; the question is moved off the
  // image for the shot.
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "xdotool key ctrl+o\n"
      "if find_dialog '^Open an image file$' > /dev/null; then note dialog open;"
      " enter_file '^Open an image file$' '" + file.string() + "';"
      " else note dialog none; fi\n"
      "wait_change before 0 100 640 300; shot opened\n" + grab +
      "wait_change opened 0 100 640 300; shot grabbed1\n"
      "note_visible\n" + grab +
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "c=$(find_dialog '^Confirm$') || { note confirm none; kill \"$pid\"; exit 93; }\n"
      "xdotool windowmove --sync \"$c\" 700 600; shot grabbed2\n"
      "wait_keys \"$c\"; xdotool key Return; wait_end\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "dialog"), "open") << output;
  EXPECT_EQ(results["visible"], std::vector<std::string>{"Quarnel(r) ZoZuza"}) << "a message box; output:\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  Image opened, grabbed1, grabbed2;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "opened.ppm", &opened)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "grabbed1.ppm", &grabbed1)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "grabbed2.ppm", &grabbed2)) << output;

  // The client begins below the menu band; the opened picture's first row
  // lies within two rows of it.
  const std::uint32_t band = opened.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && opened.At(kScreenWidth - 20, top) == band) ++top;
  int origin = -1;
  for (int dy = -2; dy <= 2 && origin < 0; ++dy) {
    bool same = true;
    for (int y = 0; y < 480 && same; y += 5)
      for (int x = 0; x < 640 && same; x += 5) same = opened.At(x, top + dy + y) == Fixture(x, y);
    if (same) origin = top + dy;
  }
  ASSERT_GE(origin, 0) << "the opened image is not shown at the client origin";

  // A frame: every pixel of the 640 x 480 image area one grey.
  auto frame = [&](const Image& shot) {
    const std::uint32_t grey = shot.At(0, origin);
    if (((grey >> 16) & 0xFF) != (grey & 0xFF) || ((grey >> 8) & 0xFF) != (grey & 0xFF)) return false;
    for (int y = 0; y < 480; y += 3)
      for (int x = 0; x < 640; x += 3)
        if (shot.At(x, origin + y) != grey) return false;
    return shot.At(639, origin + 479) == grey;
  };
  EXPECT_TRUE(frame(grabbed1)) << "the first grab left the opened image on the screen";
  EXPECT_TRUE(frame(grabbed2)) << "the second grab left no frame on the screen";
  // The start-up made the folder images are saved to by default.
  EXPECT_TRUE(fs::is_directory(program_ / "Images"));
}

}  // namespace
