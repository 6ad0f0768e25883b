// The three calibrations: the universal one on drawn dot targets (centroids
// against a plain reference), the non-uniform window's flow and formula,
// and the radial picks against the radial model's own formula.
#include "distortion_fixture.h"

#include <algorithm>
#include <cmath>

#include "correction/ids.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace app {
namespace {

using distortiontest::Distortion;
namespace fs = std::filesystem;
using distortiontest::MainCommands;

// Runs the three calibrations as an operator would and checks the outcome against references
// worked out here in double precision. The universal one searches drawn dot targets, the
// non-uniform one is led through its window with measurements supplied by the test, and the radial
// one takes four clicks on the picture. All of them end in the same correction data, which tests
// put in force with Activate, inspect through Snapshot and read back from the saved file. Opening
// the non-uniform or radial window pauses an active correction, and cancelling brings the old one
// back.
struct Dot {
  double x, y;  // centre in grid coordinates (rows from the bottom)
};

// A white picture with dark discs of radius 5.5, and the centroid of each
// disc's pixels in double precision: the reference for the blob analysis.
ImageBuffer* DotTarget(int w, int h, const std::vector<Dot>& dots, std::vector<Dot>* centroids) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 255);
  // The list may be null when only the picture is wanted; otherwise it is emptied first, so it
  // holds just this picture's dots.
  if (centroids) centroids->clear();
  for (const Dot& d : dots) {
    double sx = 0, sy = 0;
    int n = 0;
    // Only pixels inside the picture are visited, so a dot cut by an edge gets the centroid of its
    // visible part.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= 5.5 * 5.5) {
          std::fill_n(&rgb[(static_cast<size_t>(y) * w + x) * 3], 3, 20);
          sx += x, sy += y, ++n;
        }
    // The centroid is taken from the pixels really drawn, which need not average to the nominal
    // centre. A dot entirely outside the picture has n = 0 and is left out, which also avoids
    // dividing by zero.
    if (centroids && n > 0) centroids->push_back({sx / n, sy / n});
  }
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

// Packs a pixel as 0xRRGGBB, so channels 1, 2, 3 give 0x010203. Coordinates are cut to whole
// pixels. A failed read returns 0xFFFFFFFF, a value no 24-bit colour can have.
unsigned ColourAt(ImageBuffer* image, float x, float y) {
  int status = 0;
  const RgbColor c = NXR_GetPixelColor(image, NXR_POINT_2Di{static_cast<int>(x), static_cast<int>(y)}, &status);
  return status == 0 ? (unsigned{c.R} << 16 | unsigned{c.G} << 8 | c.B) : 0xFFFFFFFFu;
}

// Lists the dots row by row, so dot (i, j) has index j * columns + i. The offsets .3 and .6 put
// the centres between pixels, and the spacing of 40 keeps discs of radius 5.5 well apart.
std::vector<Dot> Grid(int columns, int rows) {
  std::vector<Dot> dots;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) dots.push_back({80.3 + 40 * i, 40.6 + 40 * j});
  return dots;
}

// Adds the scripted replies a complete universal calibration asks for: the count question and the
// save dialog.
class UniversalCalibration : public Distortion {
 protected:
  // Must be called before the calibration starts. An empty file name plays a cancelled save
  // dialog, with result 0 and no path.
  void Answer(int proceed, const std::string& file) {
    plat::test::Answer("messagebox", proceed);
    plat::ScriptedAnswer save;
    save.result = file.empty() ? 0 : 1;
    if (!file.empty()) save.strings = {file};
    plat::test::Answer("save", save);
  }
};

// Expects 25 points from a picture with 27 dots, a centre point that is the middle of the grid,
// and a saved file that parses back to the same list size and centre.
TEST_F(UniversalCalibration, FindsEveryWholeDotWithTheMiddleOneAsCentre) {
  std::vector<Dot> dots = Grid(5, 5);
  std::vector<Dot> reference;
  // Dots cut by the left and top edges are not calibration points.
  std::vector<Dot> withBorders = dots;
  // With radius 5.5 this disc would reach x = -3.5, and the next one y = 242.5 in a picture whose
  // top row is 239, so both are cut.
  withBorders.push_back({2.0, 120.0});
  withBorders.push_back({160.0, 237.0});
  App_ReplaceCurrentImage(DotTarget(320, 240, withBorders, &reference));
  // The cut dots were appended last, so shortening the list leaves exactly the 25 whole ones.
  reference.resize(dots.size());
  const std::string file = (root / "target.dist").string();
  Answer(plat::kIdYes, file);

  DistortionCorrection_CalibrateUniversalNonUniform(main);

  auto requests = plat::test::Requests();
  ASSERT_GE(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Number of objects found = 25\nProceed?");
  EXPECT_EQ(requests[0].caption, "Universal Non-Uniform Distortion Correction");
  DistortionData data = DistortionCorrection_Snapshot();
  EXPECT_EQ(data.kind, kDistortionUniversal);
  ASSERT_EQ(data.points.size(), 25u);
  EXPECT_EQ(data.pointCount, 25);
  // The search makes no assumption about the order in which the points are found.
  for (const Dot& r : reference) {
    const bool found = std::any_of(data.points.begin(), data.points.end(), [&](const NXR_POINT_2Df& p) {
      return std::fabs(p.x - r.x) < 0.01 && std::fabs(p.y - r.y) < 0.01;
    });
    EXPECT_TRUE(found) << r.x << ", " << r.y;
  }
  const NXR_POINT_2Df centre = data.points[static_cast<size_t>(data.centrePoint)];
  // Index 12 is column 2 of row 2 in the 5 x 5 grid, drawn around (160.3, 120.6), next to the
  // picture's centre.
  EXPECT_NEAR(centre.x, reference[12].x, 0.01) << "the middle dot";
  EXPECT_NEAR(centre.y, reference[12].y, 0.01);
  EXPECT_EQ(DistortionCorrection_IsActive(), 1);
  int status = 0;
  // Activation must also have prepared the current image, not just stored the points.
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(App_CurrentImage(), &status), 1);
  DistortionData back;
  ASSERT_TRUE(DistortionCorrection_ParseData(Read(file), back));
  EXPECT_EQ(back.points.size(), 25u);
  EXPECT_EQ(back.centrePoint, data.centrePoint);
  EXPECT_FALSE(fs::exists(DataFile())) << "the default file is written only when chosen";
}

// A calibration that stops early keeps the correction in force with its coefficients but empties
// the point list that belonged to it.
TEST_F(UniversalCalibration, TooFewDotsOrNoAnswerChangeNothingButFreeTheOldList) {
  struct Case {
    const char* name;
    std::vector<Dot> dots;
    int answer;  // to the count question; 0: not asked
    const char* text;
  };
  std::vector<Dot> eight = Grid(4, 2);
  // Eight dots are one short of the minimum of 9, while nine are just enough for the count
  // question to appear, which is then answered with No.
  const Case cases[] = {
      {"eight dots", eight, 0, "Insufficient number of calibration points (minimum =9)"},
      {"none", {}, 0, "Blob analysis error: no objects found."},
      {"operator says no", Grid(3, 3), plat::kIdNo, "Number of objects found = 9\nProceed?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from an old correction holding one point, so both halves of the result can
    // be seen: the coefficient kept and the list gone.
    DistortionData old = NonUniform(1e-6f);
    old.points = {{1, 1}};
    old.pointListPresent = old.pointCount = 1;
    Activate(old);
    App_ReplaceCurrentImage(DotTarget(320, 240, c.dots, nullptr));
    // A fresh request log per round lets the check below insist on a single box.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    // The error boxes just get acknowledged with 1; only the count question gets a real answer.
    plat::test::Answer("messagebox", c.answer ? c.answer : 1);
    DistortionCorrection_CalibrateUniversalNonUniform(main);
    auto requests = plat::test::Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, c.text);
    if (!c.answer) {
      EXPECT_EQ(requests[0].caption, "Universal Non-Uniform Distortion Correction Calibration");
    }
    DistortionData now = DistortionCorrection_Snapshot();
    EXPECT_EQ(now.kind, kDistortionNonUniform);
    // Exact equality is right here, because the old coefficient must be left alone, not calculated
    // again.
    EXPECT_EQ(now.nonUniform[kTopLeft], 1e-6f);
    EXPECT_TRUE(now.points.empty());
    EXPECT_EQ(now.pointListPresent, 0);
  }
}

// The coefficient is (corner / centre - 1) / radius^2 / 3. For 10.1 against 10.0 at radius 100
// that is 0.01 / 10000 / 3 = 3.3333e-7.
TEST(NonUniformCoefficient, AgreesWithTheFormulaInDoublePrecision) {
  struct Case {
    float corner, centre, radius;
  };
  // Covers a corner reading that is longer than the centre, equal to it and shorter, which gives a
  // positive, a zero and a negative coefficient.
  const Case cases[] = {{10.1f, 10.0f, 100.0f}, {10.0f, 10.0f, 250.0f}, {9.7f, 10.0f, 321.5f}, {0.5f, 0.48f, 12.25f}};
  for (const Case& c : cases) {
    const double reference = (static_cast<double>(c.corner) / c.centre - 1.0) / (static_cast<double>(c.radius) * c.radius) / 3.0;
    // The tolerance is relative, with 1e-15 added so that it does not shrink to nothing when the
    // reference is 0.
    EXPECT_NEAR(DistortionCorrection_NonUniformCoefficient(c.corner, c.centre, c.radius), reference,
                std::fabs(reference) * 1e-6 + 1e-15);
  }
  EXPECT_NEAR(DistortionCorrection_NonUniformCoefficient(10.1f, 10.0f, 100.0f), 3.3333e-7, 1e-11);
  EXPECT_EQ(DistortionCorrection_NonUniformCoefficient(10.0f, 10.0f, 100.0f), 0.0f);
}

// Replaces the measurement side of the application with hooks, so a test decides whether the mode
// is right and can count how often the settings are saved and put back.
class NonUniformCalibration : public Distortion {
 protected:
  void SetUp() override {
    Distortion::SetUp();
    // The first hook reports whether the measurement mode is right. The second saves the settings
    // and returns the function that restores them, so a proper run ends with both counters at 1.
    DistortionCorrection_SetMeasurementHooks({[this] { return modeRight; },
                                              [this] {
                                                ++saved;
                                                return std::function<void()>([this] { ++restored; });
                                              }});
  }
  // Answers the opening question with Yes and looks the window up. The result may be null, so
  // callers assert it before using the controls.
  plat::Window* Open() {
    plat::test::Answer("messagebox", plat::kIdYes);
    DistortionCorrection_StartNonUniformCalibration(main);
    return plat::test::FindWindow("NonUniformDistortionCorrectionCalibrationWndClass", "Non-Uniform Distortion Correction");
  }
  // Works on the window member, which a test has to fill from Open first.
  void Click(int id) { plat::test::Click(plat::test::Control(window, id)); }
  // Measures position i: the Measure button, then the engine's report.
  void Measure(int i, float value, NXR_POINT_2Df at) {
    Click(kNonUniformMeasure(i));
    DistortionCorrection_RecordCalibrationMeasurement(value, at);
  }
  // Measures the five positions in index order, giving the centre one value and the corners
  // another. The positions suit a 320 x 240 picture with its centre at (160, 120); only the
  // top-left one can be moved.
  void MeasureAll(float centre, float corners, NXR_POINT_2Df topLeft = {60, 140}) {
    const NXR_POINT_2Df at[5] = {topLeft, {260, 140}, {160, 120}, {60, 20}, {260, 20}};
    for (int i = 0; i < kPositionCount; ++i) Measure(i, i == kCentre ? centre : corners, at[i]);
  }
  int modeRight = 1, saved = 0, restored = 0;
  plat::Window* window = nullptr;
};

// Follows the normal path: Compute puts the new coefficients in force without writing anything,
// and OK writes the file, closes the window and restores the measurement settings.
TEST_F(NonUniformCalibration, MeasureComputeAndApplyWriteTheCoefficients) {
  DistortionData radial;
  radial.radialCoefficient = 5e-7f;
  Activate(radial);
  window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(DistortionCorrection_IsActive(), 0) << "correction pauses while the window is open";
  EXPECT_EQ(saved, 1);
  DistortionCorrection_StartNonUniformCalibration(main);  // open already: nothing asked
  EXPECT_EQ(plat::test::Requests().size(), 1u);

  // Compute stays disabled until the measurements have been made.
  EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(window, kNonUniformCompute)));
  // Top-left at 100 px from the image centre (160, 120), 1 % longer.
  MeasureAll(10.0f, 10.1f, {100, 40});
  // Each press of Measure sends one measuring command to the main window; the values themselves
  // come from the test.
  EXPECT_EQ(std::count(MainCommands().begin(), MainCommands().end(), kCmdMeasureForCalibration), 5);
  EXPECT_FALSE(plat::test::Text(plat::test::Control(window, kNonUniformValue(kCentre))).empty());
  ASSERT_TRUE(plat::test::IsEnabled(plat::test::Control(window, kNonUniformCompute)));
  EXPECT_EQ(plat::test::Text(plat::test::Control(window, kNonUniformText1)), "Press the Compute button to calculate the ");

  Click(kNonUniformCompute);
  DistortionData data = DistortionCorrection_Snapshot();
  EXPECT_EQ(data.kind, kDistortionNonUniform);
  // The top-left point is 60 across and 80 down from the centre, so its radius is 100, and a
  // reading 1 % longer gives 0.01 / 10000 / 3.
  EXPECT_NEAR(data.nonUniform[kTopLeft], 3.3333e-7, 1e-11);
  // The centre is the reference for the corners and has no distortion of its own.
  EXPECT_EQ(data.nonUniform[kCentre], 0.0f);
  EXPECT_EQ(DistortionCorrection_IsActive(), 1);
  EXPECT_TRUE(plat::test::IsEnabled(plat::test::Control(window, kNonUniformOk)));
  EXPECT_FALSE(fs::exists(DataFile()));

  Click(kNonUniformOk);
  EXPECT_EQ(DistortionCorrection_IsNonUniformCalibrationOpen(), 0);
  EXPECT_EQ(restored, 1);
  DistortionData back;
  ASSERT_TRUE(DistortionCorrection_ParseData(Read(DataFile()), back));
  // The coefficient must survive the trip through the file bit for bit, hence no tolerance.
  EXPECT_EQ(back.nonUniform[kTopLeft], data.nonUniform[kTopLeft]);
  EXPECT_TRUE(Boxes().size() == 1u) << "only the confirmation";
}

// Computing already replaces the data in force, so Cancel has to bring back the earlier kind, its
// coefficient and the active state, and must write no file.
TEST_F(NonUniformCalibration, CancelAfterComputeRestoresWhatWasInForce) {
  DistortionData radial;
  radial.radialCoefficient = 5e-7f;
  Activate(radial);
  window = Open();
  ASSERT_NE(window, nullptr);
  MeasureAll(10.0f, 10.2f);
  Click(kNonUniformCompute);
  // Makes sure the new data really took effect; otherwise the restore below would prove nothing.
  ASSERT_EQ(DistortionCorrection_Snapshot().kind, kDistortionNonUniform);
  Click(kNonUniformCancel);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1) << "restarted when the window closed";
  DistortionData now = DistortionCorrection_Snapshot();
  EXPECT_EQ(now.kind, kDistortionRadial);
  EXPECT_EQ(now.radialCoefficient, 5e-7f);
  EXPECT_EQ(DistortionCorrection_IsActive(), 1);
  EXPECT_EQ(restored, 1);
  // Asks the image itself for its parameters, because restoring the stored data alone would leave
  // the picture set up with the cancelled calibration.
  DistortionCalculationParams p{};
  ASSERT_EQ(NXR_DistortionCorrectionGetCalculationParams(App_CurrentImage(), &p), 0);
  EXPECT_EQ(p.method, kDistortionRadial) << "the main image was set up again with the old data";
  EXPECT_FALSE(fs::exists(DataFile()));
}

// Goes through a wrong mode, a useless value and a useless position. Each gets one message, and
// the window stays open with the correction still off.
TEST_F(NonUniformCalibration, RefusalsLeaveTheWindowAsItWas) {
  window = Open();
  ASSERT_NE(window, nullptr);
  modeRight = 0;
  plat::test::Answer("messagebox", 1);
  Click(kNonUniformMeasure(kTopLeft));
  // Lets any messages still waiting run before the boxes are counted.
  plat::test::Pump();
  // The first box is the question asked on opening, the second the refusal.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].caption, "Invalid measurement mode.");
  EXPECT_EQ(Boxes()[1].text,
            "The current measurement mode is incorrect.\nPlease select the Marker-to-marker measurement mode\nwith "
            "light-to-dark edge markers.");
  EXPECT_TRUE(MainCommands().empty());
  EXPECT_TRUE(plat::test::IsEnabled(plat::test::Control(window, kNonUniformMeasure(kTopLeft))));

  modeRight = 1;
  struct Case {
    float centre;
    NXR_POINT_2Df topLeft;
    const char* text;
  };
  // Both cases would put a zero into a divisor of the formula: a centre reading of 0, and a
  // top-left point on the image centre (160, 120), whose radius is 0.
  const Case cases[] = {{0.0f, {60, 140}, "Invalid measured values."},
                        {10.0f, {160, 120}, "Invalid measurement position."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Measures all five positions again, so the second case does not inherit the zero centre value
    // of the first.
    MeasureAll(c.centre, 10.0f, c.topLeft);
    plat::test::Answer("messagebox", 1);
    const size_t before = Boxes().size();
    Click(kNonUniformCompute);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().text, c.text);
    EXPECT_EQ(Boxes().back().caption, "Non-Uniform Distortion Correction Calibration");
    EXPECT_EQ(DistortionCorrection_IsActive(), 0);
    EXPECT_EQ(DistortionCorrection_IsNonUniformCalibrationOpen(), 1);
  }
}

// Plays the whole radial calibration: picks count only after OK, the first two give the inner
// length and the last two the outer, and the fourth finishes the job and saves without a further
// question.
TEST_F(Distortion, RadialPicksGiveTheModelsCoefficient) {
  plat::test::Answer("messagebox", plat::kIdYes);
  DistortionCorrection_StartRadialCalibration(main);
  plat::Window* window =
      plat::test::FindWindow("RadialDistortionCorrectionCalibrationMsgWndClass", "Radial Distortion Correction");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(DistortionCorrection_IsRadialCalibrationOpen(), 1);
  // The picks are clicks on the running video: the guard lets them through.
  Session_SetLiveVideoOn(true);
  // Returns 0 and leaves the video running, so the click still reaches the calibration instead of
  // being used up for stopping the video.
  EXPECT_EQ(Acquisition_StopLiveVideoOnMessage(plat::kWmLButtonDown, 0), 0);
  EXPECT_TRUE(Session_IsLiveVideoOn());
  Session_SetLiveVideoOn(false);
  auto click = [&](int x, int y) {
    DistortionCorrection_RadialCalibrationMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(x, y));
  };
  click(60, 100);  // before OK: no pick
  EXPECT_EQ(DistortionCorrection_IsRadialMeasuring(), 0);
  plat::test::Click(plat::test::Control(window, kRadialOk));
  ASSERT_EQ(DistortionCorrection_IsRadialMeasuring(), 1);
  EXPECT_EQ(plat::test::Text(plat::test::Control(window, kRadialText1)), "Measure the inner dimension.");

  // Two horizontal pairs in mouse coordinates: the inner one 100 apart, the outer one 205.
  const int picks[4][2] = {{60, 100}, {160, 100}, {20, 150}, {225, 150}};
  NXR_POINT_2Df p[4];
  for (int i = 0; i < 4; ++i) {
    // Converts the pick with the display's own mapping before clicking, so the reference lengths
    // are in image pixels and take the layout into account.
    Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(picks[i][0], picks[i][1]), &p[i].x, &p[i].y);
    click(picks[i][0], picks[i][1]);
    if (i == 0) {
      // Hub row 4 draws the first pick into the display buffer; the image
      // itself is untouched, and far from the pick so is the buffer.
      Display_RefreshImage();
      // Counts the pixels that differ between display buffer and image in a 17 x 17 square around
      // the pick, which needs no knowledge of the marker's exact shape.
      int differing = 0;
      for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x)
          differing += ColourAt(Display_GetDisplayBuffer(), p[0].x + x, p[0].y + y) !=
                       ColourAt(App_CurrentImage(), p[0].x + x, p[0].y + y);
      EXPECT_GT(differing, 4) << "no marker at the first pick";
      EXPECT_EQ(ColourAt(Display_GetDisplayBuffer(), 300, 230), ColourAt(App_CurrentImage(), 300, 230));
    }
    if (i == 1) {
      EXPECT_EQ(plat::test::Text(plat::test::Control(window, kRadialText2)), "Now measure the outer dimension.");
    }
  }
  // The radial model's coefficient from the two lengths, in double precision.
  const double inner = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y), outer = std::hypot(p[3].x - p[2].x, p[3].y - p[2].y);
  const double c = 2 * inner / 3 - outer / 12, d = 2 * c * c * c, e = 16 * c * c * c;
  // Averages the estimates from the two lengths. With inner 100 and outer 205, c is 49.58 and both
  // estimates come to about 3.42e-6; an outer length exactly twice the inner would give 0.
  const double k = ((outer - 4 * c) / e + (inner - 2 * c) / d) / 2;

  EXPECT_EQ(DistortionCorrection_IsRadialCalibrationOpen(), 0);
  DistortionData data = DistortionCorrection_Snapshot();
  EXPECT_EQ(data.kind, kDistortionRadial);
  // The tolerance is relative to the reference, because the coefficient itself is tiny and a fixed
  // margin could hide a large error.
  EXPECT_NEAR(data.radialCoefficient, k, std::fabs(k) * 1e-4);
  EXPECT_EQ(DistortionCorrection_IsActive(), 1);
  DistortionData back;
  ASSERT_TRUE(DistortionCorrection_ParseData(Read(DataFile()), back));
  EXPECT_EQ(back.radialCoefficient, data.radialCoefficient);
  int status = 0;
  EXPECT_EQ(NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(App_CurrentImage(), &status), 1);
}

// Cancelling before any pick must undo what opening the window did: the correction becomes active
// again and the overlay returns to its former kind, with no file written.
TEST_F(Distortion, RadialCancelResumesTheCorrectionItPausedAndTheOverlay) {
  // Static, so that the hooks can use it without capturing anything and it outlives the test body.
  static int overlay = 22;
  // The first hook reads the overlay kind and the second sets it; the value goes from 22 to 1
  // while the window is open and back to 22.
  DistortionCorrection_SetLiveOverlayHooks({[] { return overlay; }, [](int kind) { overlay = kind; }});
  DistortionData radial;
  radial.radialCoefficient = 1e-6f;
  Activate(radial);
  plat::test::Answer("messagebox", plat::kIdYes);
  DistortionCorrection_StartRadialCalibration(main);
  EXPECT_EQ(DistortionCorrection_IsActive(), 0);
  EXPECT_EQ(overlay, 1) << "the crosshair centres the standard";
  plat::Window* window =
      plat::test::FindWindow("RadialDistortionCorrectionCalibrationMsgWndClass", "Radial Distortion Correction");
  ASSERT_NE(window, nullptr);
  plat::test::Click(plat::test::Control(window, kRadialCancel));
  EXPECT_EQ(DistortionCorrection_IsRadialCalibrationOpen(), 0);
  EXPECT_EQ(DistortionCorrection_IsActive(), 1);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  EXPECT_EQ(overlay, 22);
  EXPECT_FALSE(fs::exists(DataFile()));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Closing by this call differs from Cancel, which leaves live video running: here the video ends
// up off, while the measurement settings are still restored once.
TEST_F(NonUniformCalibration, ShutDownClosesTheWindowWithoutRestartingLiveVideo) {
  window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1);
  DistortionCorrection_CloseNonUniformCalibrationIfOpen();
  EXPECT_EQ(DistortionCorrection_IsNonUniformCalibrationOpen(), 0);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  EXPECT_EQ(restored, 1) << "the measurement settings are put back";
  // Searches by class alone, with no caption given, to show that the window itself is gone and not
  // just the open flag cleared.
  EXPECT_EQ(plat::test::FindWindow("NonUniformDistortionCorrectionCalibrationWndClass", nullptr), nullptr);
}

}  // namespace
}  // namespace app
