// The Sony XCI-SX1 smart camera over libNXR.so and the simulated vendor
// library, as a new user meets it on a virtual X server: the first start
// asks for the video acquisition device ("Sony XCI-SX1 Smart Camera"); the
// start-up sends the Image Capture Settings to the camera; Command > Grab
// Single Image and File > Image > Save as... write a 640 x 480 BMP whose
// pixels are the simulator's grey frame, each as (v, v, v).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/ids.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "sim/sonyicam/sonyicam_sim.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;

class SonyOnVirtualScreen : public qntest::ProgramOnScreen {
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

constexpr int kSonySx1Radio = 108;

TEST_F(SonyOnVirtualScreen, FirstStartChoosesTheSmartCameraSendsItsSettingsAndSavesAGreyFrame) {
  MakeNxrProgramFolder();
  const fs::path saved = out_ / "grabbed.BMP";
  const fs::path calls = out_ / "camera_calls.txt";
  auto results = Run(
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Video Aquisition Settings$' \"$start_wait\"); then note device open\n"
      "  xdotool mousemove --window \"$d\" " +
          qntest::DialogPoint(app::kVideoAcquisitionDialog, kSonySx1Radio, 0, 0, 4, 4) +
          " click 1\n"
          "  shot device\n"
          "  xdotool key Return\n"
          "else note device none; fi\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn; shot before\n"
          "bar_keys \"$main\" Right Right Right Right Right Right Down Return; wait_no_menu\n"
          "shot grabbed\n"
          "open_menu 20 8 && hover 50 52 && xdotool mousemove 170 52 mousemove 170 75 click 1\n"
          "if s=$(find_dialog '^Save File As$'); then note save open;"
          " enter_file '^Save File As$' '" +
          saved.string() + "'; wait_file '" + saved.string() +
          "';"
          " else note save none; fi\n"
          "note_visible\n"
          "wait_keys \"$main\"; xdotool key ctrl+q\n"
          "answer_yes_and_wait\n",
      {"QN_SICD_SIM_LOG=" + calls.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "device"), "open") << output;
  EXPECT_EQ(One(results, "save"), "open") << output;
  EXPECT_EQ(results["visible"], std::vector<std::string>{"Quarnel(r) ZoZuza"}) << "a message box; output:\n" << output;

  // The camera opened in its start state, then took the Image Capture
  // Settings (shutter 0, gamma 0 with threshold 1, CDS 47, clamp 0, gain 0).
  std::ifstream in(calls);
  std::stringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  const size_t opened = text.find("SICD_Open 4173 25186\n");
  ASSERT_NE(opened, std::string::npos) << text;
  const size_t settings = text.find(
      "SICD_Set_ShutterSpeed 0\nSICD_Set_Gamma 0 1\nSICD_Set_CDSGain 47\nSICD_Set_ClampLevel 0\n"
      "SICD_Set_CameraGain 0\n",
      opened);
  EXPECT_NE(settings, std::string::npos) << text;
  EXPECT_NE(text.find("SICD_Gen_Softt\n", opened), std::string::npos) << text;

  ASSERT_EQ(NXR_Initialize(), 0);
  int status = -1;
  ImageBuffer* image = NXR_ReadWindowsBitmapFile(saved.c_str(), &status);
  ASSERT_NE(image, nullptr) << "status " << status << "; output:\n" << output;
  ASSERT_EQ(NXR_GetImageWidth(image, nullptr), 640);
  ASSERT_EQ(NXR_GetImageHeight(image, nullptr), 480);
  std::vector<unsigned char> rgb(640 * 480 * 3);
  ASSERT_EQ(NXR_GetImageData(image, rgb.data(), 640, 480), 0);
  NXR_DestroyImageBuffer(image);
  // Picture pixel (x, y) from the top is the grey x + 3y + 11n of one
  // frame n, as (v, v, v).
  const unsigned char* top = rgb.data() + 479 * 640 * 3;
  const unsigned char first = top[0];
  int wrong = 0;
  for (int y = 0; y < 480; ++y) {
    const unsigned char* row = rgb.data() + static_cast<size_t>(479 - y) * 640 * 3;
    for (int x = 0; x < 640; ++x) {
      const unsigned char v = static_cast<unsigned char>(first + x + 3 * y);
      wrong += row[3 * x] != v || row[3 * x + 1] != v || row[3 * x + 2] != v;
    }
  }
  EXPECT_EQ(wrong, 0) << "the saved picture is not the camera's grey frame";
}

}  // namespace
