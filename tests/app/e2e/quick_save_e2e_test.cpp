// Quick save and the Coordinate Toolbox driven as a user would on a virtual
// X server: with Untitled-1.BMP already in the image folder, File > Image >
// Quick save image twice writes Untitled-2.BMP and Untitled-3.BMP holding
// the opened image; Tools > Coordinate toolbox, a click on the image,
// "Text File" and a new data file give one line with the clicked point's
// X and Y.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "toolwindows/ids.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

constexpr int kWidth = 200, kHeight = 100;
// Where the script clicks, in screen pixels; the main window's client
// begins at the left edge.
constexpr int kClickX = 150, kClickY = 90;

std::vector<unsigned char> Pixels(ImageBuffer* image) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  NXR_GetImageData(image, rgb.data(), kWidth, kHeight);
  return rgb;
}

class QuickSaveOnVirtualScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(QuickSaveOnVirtualScreen, QuickSaveNumbersOnAndTheToolboxWritesTheClickedPoint) {
  ASSERT_EQ(NXR_Initialize(), 0);
  int st = 0;
  ImageBuffer* fixture = NXR_CreateImageBuffer(kWidth, kHeight, &st);
  const std::unique_ptr<ImageBuffer, int (*)(ImageBuffer*)> owned(fixture, &NXR_DestroyImageBuffer);
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i % 3 == 0 ? 10 : (i * 5) % 200 + 30);
  NXR_SetImageData(fixture, rgb.data(), kWidth, kHeight);
  const fs::path file = dir_ / "fixture.BMP";
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(fixture, file.c_str()), 0);
  const fs::path images = program_ / "Images";
  fs::create_directories(images);
  std::ofstream(images / "Untitled-1.BMP") << "taken";
  const fs::path data = dir_ / "c.txt";

  const std::string textFile = qntest::DialogPoint(app::kCoordinateFileTypeDialog, app::kCtTextFile, 0, 0, 4, 5);
  // File > Image > Quick save image with the mouse (the Image menu's third
  // item, below a separator); Tools is the eighth menu, Coordinate toolbox
  // its seventh item.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+o\n"
      "if find_dialog '^Open an image file$' > /dev/null; then"
      " enter_file '^Open an image file$' '" + file.string() + "'; else note open none; fi\n"
      "wait_pixel 100 70 '0A....'; shot opened\n"
      "quick_save() { open_menu 20 8 && hover 50 52 && xdotool mousemove 170 52 mousemove 170 98 click 1; }\n"
      "quick_save; wait_file '" + (images / "Untitled-2.BMP").string() + "'\n"
      "quick_save; wait_file '" + (images / "Untitled-3.BMP").string() + "'\n"
      "focus \"$main\"; bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Down Down Down Down Return\n"
      "if find_window '^Coordinate Toolbox$' > /dev/null; then note toolbox open; else note toolbox none; fi\n"
      "xdotool mousemove " + std::to_string(kClickX - 5) + " " + std::to_string(kClickY) +
      " mousemove " + std::to_string(kClickX) + " " + std::to_string(kClickY) + " click 1\n"
      "if w=$(find_dialog '^Select File Type$'); then note type found;"
      " xdotool mousemove --window \"$w\" " + textFile + " click 1; xdotool key Return; else note type none; fi\n"
      "if find_dialog '^Open a data file$' > /dev/null; then"
      " enter_file '^Open a data file$' '" + data.string() + "'; else note chooser none; fi\n"
      "wait_text '[0-9]' '" + data.string() + "'\n"
      "shot clicked\n"
      "end_program\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "type"), "found") << output;

  for (const char* name : {"Untitled-2.BMP", "Untitled-3.BMP"}) {
    ImageBuffer* saved = NXR_ReadWindowsBitmapFile((images / name).c_str(), &st);
    ASSERT_NE(saved, nullptr) << name << "\n" << output;
    EXPECT_TRUE(Pixels(saved) == Pixels(fixture)) << name << " differs from the opened image";
    NXR_DestroyImageBuffer(saved);
  }
  std::ifstream taken(images / "Untitled-1.BMP");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(taken)), std::istreambuf_iterator<char>()), "taken");

  // The client's top row, below the menu band, from the first screenshot.
  Image opened;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "opened.ppm", &opened)) << output;
  const std::uint32_t band = opened.At(qntest::kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && opened.At(qntest::kScreenWidth - 20, top) == band) ++top;

  // One line of two values, each with two leading blanks or one before a
  // minus: the clicked pixel's offset from the centre in the current unit,
  // y growing upward. The unit's scale is the same on both axes.
  std::ifstream in(data);
  std::string line;
  ASSERT_TRUE(std::getline(in, line)) << output;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream values(line);
  double x = 0, y = 0;
  ASSERT_TRUE(values >> x >> y) << line;
  std::string more;
  EXPECT_FALSE(values >> more) << "only X and Y without a stage: " << line;
  EXPECT_EQ(line.substr(0, x < 0 ? 1 : 2), x < 0 ? " " : "  ") << line;
  const double dx = kClickX - (kWidth - 1) * 0.5;
  const double dy = (kHeight - 1 - (kClickY - top)) - (kHeight - 1) * 0.5;
  ASSERT_NE(dy, 0.0);
  EXPECT_GT(x * dx, 0) << line;
  EXPECT_GT(y * dy, 0) << line;
  EXPECT_NEAR(x / y, dx / dy, std::fabs(dx / dy) * 0.05) << line << " for a click at " << dx << ", " << dy;
}

}  // namespace
