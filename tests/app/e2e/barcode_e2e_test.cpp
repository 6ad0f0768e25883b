// A new user's barcode steps on a virtual X server: Ctrl+O opens a white
// frame holding a Code 39 symbol ("*ABC*") and a Data Matrix symbol
// ("Lot 42/7"); in the Program Toolbox a "Barcode (1D)" step is set to
// Code 39 and gets its ROI by "Set" and two clicks on the image, OK, Run;
// then a "Barcode (2D)" step gets its ROI the same way; Run again.
// The screenshot after each run shows the last step's ROI on the image; the
// session log holds the steps' status lines,
// "... Barcode = *ABC* - Score = 100.0 (PASS)" and
// "... Barcode = Lot 42/7 (PASS)".
//
// This executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the
// program (toolbox_e2e_test.cpp) with the session log on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "imagesteps/barcodes.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kWidth = 640, kHeight = 480;

// Where a symbol lands on the frame (image pixels, y up) and how much each
// of its modules is enlarged.
struct Placement {
  const char* fixture;
  int left, bottom, across, up;
};
constexpr Placement kLinear{"c39_ABC", 40, 330, 3, 8};    // 252 x 96
constexpr Placement kMatrix{"dm_14x14_ascii", 420, 60, 5, 5};  // 100 x 90

void Place(std::vector<unsigned char>& rgb, const Placement& p) {
  int status = -1;
  ImageBuffer* symbol =
      NXR_ReadWindowsBitmapFile((std::string(QN_TEST_DATA_DIR) + "/barcodes/" + p.fixture + ".bmp").c_str(), &status);
  ASSERT_EQ(status, 0) << p.fixture;
  const int w = qntest::Width(symbol), h = qntest::Height(symbol);
  const std::vector<unsigned char> modules = qntest::Pixels(symbol);
  NXR_DestroyImageBuffer(symbol);
  for (int y = 0; y < h * p.up; ++y)
    for (int x = 0; x < w * p.across; ++x)
      for (int k = 0; k < 3; ++k)
        rgb[3 * (static_cast<std::size_t>(p.bottom + y) * kWidth + p.left + x) + k] =
            modules[3 * (static_cast<std::size_t>(y / p.up) * w + x / p.across) + k];
}

void WriteFrame(const fs::path& path) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight, 255);
  Place(rgb, kLinear);
  Place(rgb, kMatrix);
  ASSERT_TRUE(qntest::WriteRgbBitmap(path.string(), rgb, kWidth, kHeight));
}

class BarcodesOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(BarcodesOnVirtualScreen, ACode39AndADataMatrixSymbolWithRoisSetByClicksAreRead) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path frame = dir_ / "symbols.bmp";
  WriteFrame(frame);
  auto radio = [](int kind) { return qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(kind)); };
  // Screen rows of image rows: the image starts on the first row under the
  // menu band ($top, measured from a screenshot), y counted up from its
  // bottom row.
  auto point = [](int x, int y) {
    return std::to_string(x) + " $((top + 1 + " + std::to_string(kHeight - 1 - y) + "))";
  };
  // "Set", then two opposite corners clicked on the image with the dialog
  // and the selector moved aside; the dialog's OK, then the selector's.
  auto roi = [&](const char* dialog, const char* title, int set, int x0, int y0, int x1, int y1) {
    return "  click \"$d\" \"" + qntest::In(dialog, set, 20, 6) + "\"\n"
           "  aside; draw_roi " + point(x0, y0) + " " + point(x1, y1) + "\n"
           "  click_away \"$d\" \"" + qntest::In(dialog, 1, 20, 6) + "\" '" + title + "'\n"
           "  focus \"$s\"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'\n";
  };
  // run_once NAME X Y: Run, then the shown image once the last step's ROI
  // is drawn on it (its left side passes X, Y).
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot start\n"
      "top=$(convert \"$out/start.ppm\" -crop 1x100+" + std::to_string(qntest::kScreenWidth - 20) +
      "+0 +repage txt:- | awk 'NR==3{c=$3} NR>3 && $3!=c {split($1,a,/[,:]/); print a[2]; exit}')\n"
      "[ -n \"$top\" ] || top=25; note top \"$top\"\n" +
      qntest::OpenImageFile(frame) +
      "open_toolbox\n"
      "selector 0 \"" + radio(app::kStepBarcode1D) + "\" '^1D Barcode Settings$' && {\n"
      "  click \"$d\" \"" + qntest::In(app::kBarcode1dDialog, app::kB1Code39) + "\"\n" +
      roi(app::kBarcode1dDialog, "^1D Barcode Settings$", app::kB1Set, 20, 440, 310, 315) + "}\n"
      "iterations 1 keep_drawings\n"
      "run_once() { run_program; xdotool mousemove 1200 1000; wait_pixel_not \"$2\" \"$3\" FFFFFF; shot \"$1\"; }\n"
      "run_once linear_ran " + point(20, 377) + "\n" +
      // The drawings stay on the shown image, which the next run reads: the
      // frame afresh first.
      qntest::OpenImageFile(frame) +
      "selector 1 \"" + radio(app::kStepBarcode2D) + "\" '^2D Barcode Settings$' && {\n" +
      roi(app::kBarcode2dDialog, "^2D Barcode Settings$", app::kB2Set, 400, 170, 540, 40) + "}\n"
      "run_once matrix_ran " + point(400, 105) + "\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // The session log holds both steps' status lines.
  std::string log;
  if (fs::exists(program_ / "LOG"))
    for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
      if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += qntest::ReadAll(entry.path());
  const std::string linear = ": Barcode = *ABC* - Score = 100.0 (PASS)";
  EXPECT_NE(log.find(linear), log.rfind(linear)) << "a line from each run\n" << log << "\n" << output;
  EXPECT_NE(log.find(": Barcode = Lot 42/7 (PASS)"), std::string::npos) << log;

  // Each run leaves the last step's drawings on the shown image: its ROI's
  // left side down the white margin beside its symbol.
  for (auto [shot, x, y0, y1] : {std::tuple{"linear_ran", 20, 320, 435}, {"matrix_ran", 400, 45, 165}}) {
    Image ran;
    ASSERT_TRUE(qntest::ReadPpm(out_ / (std::string(shot) + ".ppm"), &ran)) << output;
    const std::uint32_t menuBand = ran.At(qntest::kScreenWidth - 20, 2);
    int top = 0;
    while (top < 100 && ran.At(qntest::kScreenWidth - 20, top) == menuBand) ++top;
    ASSERT_LT(top, 100);
    auto screenY = [top](int y) { return top + 1 + kHeight - 1 - y; };
    int side = 0;
    for (int y = y0; y <= y1; ++y) side += ran.At(x, screenY(y)) != 0xFFFFFFu;
    EXPECT_GE(side, (y1 - y0) * 3 / 4) << "no ROI side in " << shot;
    EXPECT_EQ(ran.At(x - 10, screenY((y0 + y1) / 2)), 0xFFFFFFu) << "the white margin outside the ROI in " << shot;
  }
}

}  // namespace
