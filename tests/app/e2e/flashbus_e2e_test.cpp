// FlashBus MV over libNXR.so and the simulated vendor library, as a new
// user meets it on a virtual X server: the first start asks for the video
// acquisition device ("FlashBus MV (tm)", NTSC, composite); Command > Live
// Video (Ctrl+L) shows the simulator's moving pattern; after a click stops
// it, Command > Grab Single Image and File > Image > Save as... write a
// 640 x 480 BMP whose top row is a frame's top row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/ids.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;

class FlashBusOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  // The program folder that scripts/run.sh --nxr makes: the program's
  // image library is libNXR.so, and no capture device is configured yet.
  void MakeNxrProgramFolder() {
    MakeProgramFolder(bin_ / "qnZozuza");
    fs::remove(program_ / "qnZozuza.cfg");
    fs::remove(program_ / "libNXRx64.so");
    fs::create_symlink(bin_ / "libNXR.so", program_ / "libNXRx64.so");
  }
};

std::string OnDeviceDialog(int id) {
  return qntest::DialogPoint(app::kVideoAcquisitionDialog, id, 0, 0, 4, 4);
}

TEST_F(FlashBusOnVirtualScreen, FirstStartChoosesFlashBusMvShowsLiveVideoAndSavesAGrabbedFrame) {
  MakeNxrProgramFolder();
  const fs::path saved = out_ / "grabbed.BMP";
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Video Aquisition Settings$' \"$start_wait\"); then note device open\n"
      "  for item in \"" + OnDeviceDialog(app::kDeviceFirst) + "\" \"" + OnDeviceDialog(app::kStandardNtsc) +
      "\" \"" + OnDeviceDialog(app::kInputComposite) + "\"; do\n"
      "    xdotool mousemove --window \"$d\" $item click 1\n"
      "  done\n"
      "  shot device\n"
      "  xdotool key Return\n"
      "else note device none; fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "xdotool key ctrl+l\n"
      // Moving video never settles: plain captures, each different from
      // the one before.
      "wait_change before 0 100 640 300; capture \"$out/live1.ppm\"\n"
      "wait_change live1 0 100 640 300 && note live moving\n"
      "xdotool mousemove 300 300 click 1\n"
      "wait_keys \"$main\"; bar_keys \"$main\" Right Right Right Right Right Right Down Return; wait_no_menu\n"
      "shot grabbed\n"
      "open_menu 20 8 && hover 50 52 && xdotool mousemove 170 52 mousemove 170 75 click 1\n"
      "if s=$(find_dialog '^Save File As$'); then note save open;"
      " enter_file '^Save File As$' '" + saved.string() + "'; wait_file '" + saved.string() + "';"
      " else note save none; fi\n"
      "note_visible\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "device"), "open") << output;
  EXPECT_EQ(One(results, "live"), "moving") << output;
  EXPECT_EQ(One(results, "save"), "open") << output;
  EXPECT_EQ(results["visible"], std::vector<std::string>{"Quarnel(r) ZoZuza"}) << "a message box; output:\n" << output;

  ASSERT_EQ(NXR_Initialize(), 0);
  int status = -1;
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(saved.c_str(), &status);
  ASSERT_NE(image, nullptr) << "status " << status << "; output:\n" << output;
  ASSERT_EQ(NXR_GetImageWidth(image, nullptr), 640);
  ASSERT_EQ(NXR_GetImageHeight(image, nullptr), 480);
  std::vector<unsigned char> rgb(640 * 480 * 3);
  ASSERT_EQ(NXR_GetImageData(image, rgb.data(), 640, 480), 0);
  NXR_DestroyImageBuffer(image);
  // The picture's top row (the last packed row) is row 0 of one frame n of
  // the simulator: green 0, blue x + n, red x + 3n.
  const unsigned char* top = rgb.data() + 479 * 640 * 3;
  const unsigned n = static_cast<unsigned char>(top[2]);
  int wrong = 0;
  for (int x = 0; x < 640; ++x) {
    const unsigned char* p = top + 3 * x;
    wrong += p[1] != 0;
    wrong += p[2] != static_cast<unsigned char>(x + n);
    wrong += p[0] != static_cast<unsigned char>(x + 3 * n);
  }
  EXPECT_EQ(wrong, 0) << "the saved picture's top row is not a frame's top row";
}

}  // namespace
