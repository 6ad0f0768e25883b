// Dead-pixel correction: the calibration from a dark frame with its dialog
// and summary, the map file and its damaged forms, the per-frame repair by
// size, and the edge-map command.
#include <fstream>
#include <sstream>

#include "acquisition/frame_filters.h"
#include "correction/dead_pixel.h"
#include "correction_fixture.h"
#include "imagecmds/image_command.h"
#include "nxr/deadpixel.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app {
namespace {

using correctiontest::CorrectionTest;
using correctiontest::ImageFrom;
using correctiontest::Rgb;

// Takes dead-pixel correction through its calibration dialog, its map file and the per-frame
// filter, and checks the edge-map command as well. Each test starts with a threshold of 30 and no
// map file, so the repair stays off until a calibration or a file read turns it on. The
// calibration tests use a dark frame with a few lit spots around the threshold; the tests of
// damaged files and of the repair write the map text by hand. Results are read through the
// module's map view, its file and the scripted message boxes.
constexpr int kW = 640, kH = 480;

// Position, colour channel (0 to 2 in RGB order) and value of one lit spot; y counts rows in the
// array, bottom row first.
struct Bright {
  int x, y, channel, value;
};
// Three pixels above the start-up threshold of 30, one exactly at it.
constexpr Bright kDarkFrameSpots[] = {{5, 5, 0, 31}, {100, 200, 1, 200}, {639, 479, 2, 255}, {50, 50, 0, 30}};

// Lights a single channel per spot, so a pixel must count as dead when just one channel exceeds
// the threshold, not only when its average does.
ImageBuffer* DarkFrame() {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(kW) * kH * 3, 0);
  // The spot (639, 479, 2) lands on byte (479 * 640 + 639) * 3 + 2 = 921599, the last of the
  // 921600, so the far corner of the frame is covered too.
  for (const Bright& b : kDarkFrameSpots) rgb[(static_cast<size_t>(b.y) * kW + b.x) * 3 + b.channel] = static_cast<std::uint8_t>(b.value);
  return ImageFrom(kW, kH, rgb);
}

class DeadPixel : public CorrectionTest {
 protected:
  void SetUp() override {
    // The base goes first: it sets up the empty folder in which the map file is then looked for.
    CorrectionTest::SetUp();
    DeadPixelCorrection_SetMaxChannelIntensity(30);
    DeadPixelCorrection_ReadFile();  // no file yet: off
  }
  void TearDown() override {
    // Shutdown is given the main window, so it must run before the base class destroys that
    // window.
    DeadPixelCorrection_Shutdown(main);
    CorrectionTest::TearDown();
  }
  // The calibration with `threshold` typed into the dialog and OK pressed.
  void Calibrate(const std::string& threshold) {
    // The handler is registered first because the dialog opens and closes inside Calibrate. The
    // calibrating flag is therefore 1 in the handler and 0 again after the call.
    plat::test::OnDialog(kDeadPixelParametersDialog, [threshold](plat::Window* dialog) {
      EXPECT_EQ(DeadPixelCorrection_IsCalibrating(), 1);
      plat::SetDlgItemText(dialog, kDeadPixelThreshold, threshold);
      plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    });
    // Queued for the summary box that follows an accepted threshold.
    plat::test::Answer("messagebox", 1);
    DeadPixelCorrection_Calibrate();
    EXPECT_EQ(DeadPixelCorrection_IsCalibrating(), 0);
  }
  // Drops the carriage return that getline leaves on each line, so the results compare as plain
  // text. A missing file gives an empty list.
  std::vector<std::string> FileLines() {
    std::ifstream in(DeadPixelCorrection_FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end of
  // the statement, so the text is on disk before anything reads it.
  void WriteFileText(const std::string& text) {
    std::ofstream(DeadPixelCorrection_FilePath(), std::ios::binary) << text;
  }
};

// The comparison is strict: at 30 the spots 31, 200 and 255 count and the one at exactly 30 does
// not, at 29 all four count, and at 255 none can.
TEST_F(DeadPixel, CalibrationCountsPixelsAboveTheThresholdAndSummarises) {
  struct Case {
    const char* typed;
    int count;
    const char* summary;
  };
  // The frame has 307200 pixels, so 3 dead ones are 0.00098 % and 4 are 0.0013 %; both round to
  // 0.001.
  const Case cases[] = {
      {"30", 3, "Number of dead pixels: = 3 (0.001 % of all pixels)"},
      {"255", 0, "Number of dead pixels: = 0 (0.000 % of all pixels)"},
      {"29", 4, "Number of dead pixels: = 4 (0.001 % of all pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Restarting the responder begins a new request log, so each round can expect exactly one box.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    Show(DarkFrame());
    Calibrate(c.typed);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.summary);
    EXPECT_EQ(boxes[0].caption, "Dead Pixel Correction Tool Calibration - Results Summary");
    EXPECT_EQ(DeadPixelCorrection_GetMaxChannelIntensity(), std::atoi(c.typed));
    const DeadPixelMapView view = DeadPixelCorrection_Map();
    EXPECT_EQ(view.enabled, 1);
    // One byte per pixel, not per channel. The size is asserted because the lines below index into
    // the map.
    ASSERT_EQ(view.map.size(), static_cast<size_t>(kW) * kH);
    int dead = 0;
    // Summing gives the count only if dead pixels are stored as 1, so this checks the stored value
    // as well.
    for (std::uint8_t m : view.map) dead += m;
    EXPECT_EQ(dead, c.count);
    // Checks the places too, since a right total could still come from wrong positions.
    for (const Bright& b : kDarkFrameSpots)
      EXPECT_EQ(view.map[static_cast<size_t>(b.y) * kW + b.x], b.value > std::atoi(c.typed) ? 1 : 0)
          << b.x << "," << b.y;
  }
}

// The spin control stops at both ends of 0 to 255, while typed text is checked only when OK is
// pressed. A refused value leaves the dialog open and the stored threshold unchanged.
TEST_F(DeadPixel, DialogKeepsTheThresholdWithinABYTEAndRefusesMoreAtOK) {
  Show(DarkFrame());
  std::vector<std::string> seen;
  plat::test::OnDialog(kDeadPixelParametersDialog, [&seen](plat::Window* dialog) {
    plat::Window* spin = plat::test::Control(dialog, kDeadPixelThresholdSpin);
    seen.push_back(plat::GetDlgItemText(dialog, kDeadPixelThreshold));  // the start-up value
    plat::SetDlgItemText(dialog, kDeadPixelThreshold, "255");
    plat::test::UpDown(spin, true);
    seen.push_back(plat::GetDlgItemText(dialog, kDeadPixelThreshold));
    plat::SetDlgItemText(dialog, kDeadPixelThreshold, "0");
    plat::test::UpDown(spin, false);
    seen.push_back(plat::GetDlgItemText(dialog, kDeadPixelThreshold));
    plat::test::UpDown(spin, true);
    seen.push_back(plat::GetDlgItemText(dialog, kDeadPixelThreshold));
    plat::test::Click(plat::test::Control(dialog, kDeadPixelReset));
    seen.push_back(plat::GetDlgItemText(dialog, kDeadPixelThreshold));
    // One value just above the range, one just below and one that is no number; each press of OK
    // needs its own queued answer for the box it raises.
    for (const char* typed : {"256", "-1", "abc"}) {
      plat::SetDlgItemText(dialog, kDeadPixelThreshold, typed);
      plat::test::Answer("messagebox", 1);
      plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    }
    EXPECT_TRUE(plat::IsWindow(dialog)) << "a refused value closed the dialog";
    // Cancel comes last, because Calibrate returns only when the dialog has closed.
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  DeadPixelCorrection_Calibrate();
  // In order: the start-up value, up from 255, down from 0, up from 0, and the value after Reset.
  EXPECT_EQ(seen, (std::vector<std::string>{"30", "255", "0", "1", "30"}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "Invalid maximum channel intensity value."));
  EXPECT_EQ(DeadPixelCorrection_GetMaxChannelIntensity(), 30);
  EXPECT_EQ(DeadPixelCorrection_IsCalibrating(), 0);
}

TEST_F(DeadPixel, MapFileRoundTripsAndCancelTurnsTheRepairOffUntilTheNextStart) {
  Show(DarkFrame());
  Calibrate("30");
  DeadPixelCorrection_WriteFile();
  const auto lines = FileLines();
  // Five header lines, the on/off flag, the pixel count, then one line per pixel: 7 + 307200 =
  // 307207 lines.
  ASSERT_EQ(lines.size(), 7u + kW * kH);
  EXPECT_EQ(lines[5], "1");
  EXPECT_EQ(lines[6], std::to_string(kW * kH));
  // Pixel (5, 5) has map index 5 * 640 + 5 = 3205 and so stands at index 3212 of the lines; its
  // right neighbour must be 0.
  EXPECT_EQ(lines[7 + 5 * kW + 5], "1");
  EXPECT_EQ(lines[7 + 5 * kW + 6], "0");
  const DeadPixelMapView calibrated = DeadPixelCorrection_Map();

  // Cancel: off for the rest of the run, and nothing written over the file.
  plat::test::OnDialog(kDeadPixelParametersDialog,
                       [](plat::Window* dialog) { plat::test::Click(plat::test::Control(dialog, plat::kIdCancel)); });
  DeadPixelCorrection_Calibrate();
  DeadPixelCorrection_WriteFile();
  EXPECT_EQ(DeadPixelCorrection_Map().enabled, 0);
  EXPECT_EQ(FileLines(), lines);

  // The next start reads the previous map.
  DeadPixelCorrection_ReadAtStartup();
  const DeadPixelMapView read = DeadPixelCorrection_Map();
  EXPECT_EQ(read.enabled, 1);
  EXPECT_EQ(read.map, calibrated.map);
}

TEST_F(DeadPixel, DamagedFilesLeaveTheRepairOff) {
  const std::string header = "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r)\r\n(c)\r\n\r\n";
  struct Case {
    const char* name;
    std::string text;
    int enabled;
  };
  // The damaged cases depart from the whole file in the flag, the count or the map lines.
  // 2147483647 still fits an int but the lines for it are absent, the longer number does not fit,
  // and a blank map line must not pass for 0.
  const Case cases[] = {
      {"whole", header + "1\r\n3\r\n0\r\n1\r\n0\r\n", 1},
      {"line 6 is 0", header + "0\r\n3\r\n0\r\n1\r\n0\r\n", 0},
      {"line 6 not a number", header + "x\r\n3\r\n0\r\n1\r\n0\r\n", 0},
      {"fewer lines than announced", header + "1\r\n4\r\n0\r\n1\r\n0\r\n", 0},
      {"a count no file could hold", header + "1\r\n2147483647\r\n0\r\n", 0},
      {"a count beyond int", header + "1\r\n99999999999999999999\r\n0\r\n", 0},
      {"a negative count", header + "1\r\n-3\r\n0\r\n1\r\n0\r\n", 0},
      {"a zero count", header + "1\r\n0\r\n", 0},
      {"a map line that is no number", header + "1\r\n3\r\n0\r\n\r\n0\r\n", 0},
      {"header only", header, 0},
      {"empty", "", 0},
  };
  // The whole file comes first, so the case after it starts with a map in force and shows that a
  // failed read drops the old map instead of keeping it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(c.text);
    DeadPixelCorrection_ReadFile();
    const DeadPixelMapView view = DeadPixelCorrection_Map();
    EXPECT_EQ(view.enabled, c.enabled);
    if (c.enabled) {
      EXPECT_EQ(view.map, (std::vector<std::uint8_t>{0, 1, 0}));
    } else {
      EXPECT_TRUE(view.map.empty());
    }
  }
  // A bad file turns the repair off silently, without a message box.
  EXPECT_TRUE(Boxes().empty());
}

// A 640 x 480 map with one dead pixel at (10, 10) in a frame whose every
// other pixel is 100: the repair gives it its neighbours' mean.
TEST_F(DeadPixel, RepairAppliesOnlyToFramesOfTheMapsSize) {
  std::ostringstream file;
  // The header differs from the one in the damaged-file test and is still accepted: the lines are
  // counted, their text is not compared.
  file << "h\r\n\r\nv\r\nc\r\n\r\n1\r\n" << kW * kH << "\r\n";
  // The dead pixel has map index 10 * 640 + 10 = 6410.
  for (int i = 0; i < kW * kH; ++i) file << (i == 10 * kW + 10 ? "1" : "0") << "\r\n";
  WriteFileText(file.str());
  DeadPixelCorrection_ReadFile();
  ASSERT_EQ(DeadPixelCorrection_Map().enabled, 1);
  // The repair needs both a map and this option; the base fixture sets it back to 0 afterwards.
  Acquisition_CaptureSettings().deadPixelOn = 1;

  // Sets all three channels of (10, 10) to 250 on an even 100, so an untouched pixel and a
  // repaired one cannot be confused.
  auto frame = [](int w, int h) {
    std::vector<std::uint8_t> rgb(static_cast<size_t>(w) * h * 3, 100);
    for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(10) * w + 10) * 3 + k] = 250;
    return ImageFrom(w, h, rgb);
  };
  // Reading the red channel is enough, because the three channels of these frames are equal.
  auto at = [](ImageBuffer* image, int x, int y) {
    int s = 0;
    return Rgb(image)[(static_cast<size_t>(y) * NXR_GetImageWidth(image, &s) + x) * 3];
  };
  ImageBuffer* small = frame(kW, kH);
  FrameFilters_ApplyToFrame(small);
  EXPECT_EQ(at(small, 10, 10), 100);

  ImageBuffer* large = frame(1280, 960);
  FrameFilters_ApplyToFrame(large);
  EXPECT_EQ(at(large, 10, 10), 250) << "a map of another size was applied";

  ImageBuffer* again = frame(kW, kH);
  FrameFilters_ApplyToFrame(again);
  EXPECT_EQ(at(again, 10, 10), 100) << "back at the map's size the repair applies again";

  Acquisition_CaptureSettings().deadPixelOn = 0;
  ImageBuffer* optionOff = frame(kW, kH);
  FrameFilters_ApplyToFrame(optionOff);
  EXPECT_EQ(at(optionOff, 10, 10), 250) << "the capture option is off";
  // These frames never became the current image, so TearDown would not release them.
  for (ImageBuffer* image : {small, large, again, optionOff}) NXR_DestroyImageBuffer(image);
}

TEST_F(DeadPixel, EdgeMapTurnsAColourImageGreyAndUndoRestoresIt) {
  std::vector<std::uint8_t> rgb(static_cast<size_t>(64) * 48 * 3);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &rgb[(static_cast<size_t>(y) * 64 + x) * 3];
      // Red drops by 180 between columns 31 and 32, green climbs by 5 per row up to 235, and blue
      // is flat. The picture thus has one strong vertical edge over a weak even slope.
      p[0] = x < 32 ? 200 : 20;
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = 90;
    }
  Show(ImageFrom(64, 48, rgb));
  ImageCommand_EdgeMap();
  const std::vector<std::uint8_t> edges = Rgb(App_CurrentImage());
  int brightest = 0;
  for (size_t i = 0; i < edges.size(); i += 3) {
    ASSERT_EQ(edges[i], edges[i + 1]);
    ASSERT_EQ(edges[i], edges[i + 2]);
    brightest = std::max<int>(brightest, edges[i]);
  }
  EXPECT_EQ(brightest, 255) << "the strongest edge is scaled to 255";
  auto grey = [&edges](int x, int y) { return static_cast<int>(edges[(static_cast<size_t>(y) * 64 + x) * 3]); };
  // Column 10 sees only the green slope, so it must stay below half the edge. The larger of
  // columns 31 and 32 is taken because the edge may show on either side of the step.
  EXPECT_LT(grey(10, 20), std::max(grey(31, 20), grey(32, 20)) / 2) << "the red step at x = 31/32 is no edge";
  // Swapping the undo image in must bring back every byte of the coloured original.
  SwapUndoImage();
  EXPECT_EQ(Rgb(App_CurrentImage()), rgb);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace app
