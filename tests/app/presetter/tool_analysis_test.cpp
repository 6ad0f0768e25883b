// The analysis of a tool's frames: the debug folder read into the capture
// images and analysed against an accepted tool shape (the cross sections'
// results set through the evaluation's seam, 0.1 mm a pixel), its reading
// errors, the analysis' refusals with their messages, the trim counts, the
// tool's reductions (eccentricity, verdict at its limits, radius history,
// length per material orientation) and the rows of the Check Toolset
// window.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apf/entity_data.h"
#include "nxr/files.h"
#include "presetter/tool_check.h"
#include "tool_shape_fixture.h"

namespace app::presettertest {
namespace {

// One image pixel is 0.1 mm, so a y of 400 reads as 0.04 m and a y of 20 as 0.002 m in the
// expectations below.
constexpr float kH01 = 1e-4f;  // metres per pixel
constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kShapeTop = 400;  // image y of the shape's highest point
// The radius given to each cross section's edge by default: 200 * 1e-4 = 0.02 m, which the fixed
// radial offset of 0.00987 m turns into the expected 0.02987 m.
constexpr float kEdgeRadiusPx = 200;
// What a result row shows while its value isn't valid. The tests compare against it to tell a
// missing result from a result of zero.
const char* const kDashes = " - - - ";

// A shape window fixture whose frames come from bitmap files and whose edge finding is replaced by
// fixed values. Frames thus only need the right size, and a test steers the measured result
// through `section` or by filling the records directly.
class ToolAnalysis : public ToolShape {
 protected:
  void SetUp() override {
    ToolShape::SetUp();
    // The debug frames are written from this image and the shape is accepted on it, so both share
    // the size that the reading and the analysis insist on.
    App_ReplaceCurrentImage(ToolImage(kFrameW, kFrameH));
    Calibration_SetCoefficients({kH01, kH01});
    QNPS_EnableDebugImages();
    // Stands in for the evaluation of an image: it writes a found, passing edge into each cross
    // section of the pass/fail data. The lambda holds `this`, so it must be taken out again before
    // the fixture goes.
    QNPS_SetImageEvaluationForTest([this](int, int image) {
      EntityPassFailData* data = APF_GetEntityData();
      if (!data) return;
      for (EntityPassFailRecord& record : data->pointListRecords)
        for (std::size_t j = 0; j < record.crossSections.size(); ++j) {
          EntityCrossSection& c = record.crossSections[j];
          c.edgeFound = 1;
          // The sections lie one pixel apart from y = 20 upwards, so section 0 belongs to the
          // axial position 20 * 1e-4 = 0.002 m.
          c.edgePoint = {kEdgeRadiusPx, 20.0f + static_cast<float>(j)};
          c.deviation = 0.0f;
          c.pass = 1;
          // Runs last so that a test can override any of the defaults above; while no test has set
          // it, the std::function is empty and tests false.
          if (section) section(image, static_cast<int>(j), c);
        }
    });
  }
  // The evaluation and the debug switch outlive a test, so they are reset here, ahead of the base
  // fixture's own teardown.
  void TearDown() override {
    QNPS_SetImageEvaluationForTest({});
    QNPS_SetDebugImagesForTest(0);
    ToolShape::TearDown();
  }
  // The Check Toolset window with a shape from y = 20 to kShapeTop along
  // the tool's edge; the current tool's index.
  int AcceptShape() {
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and can't be used
    // in a function that returns int.
    EXPECT_NE(OpenShapeWindow(), nullptr);
    EXPECT_EQ(AcceptChain({Line((kShapeTop - 20) / 5 + 2, kEdgeX, 20, 0, 5)}), 1);
    Acquisition_StopLiveVideo();
    // Boxes shown while the shape was being set up are left out of NewBoxes() by noting their
    // count here.
    boxesBefore = BoxTexts().size();
    return QNPS_CurrentToolIndex();
  }
  // The boxes since the shape was accepted.
  std::vector<std::string> NewBoxes() {
    std::vector<std::string> all = BoxTexts();
    // The start is clamped to the list's size, so a list that has become shorter than boxesBefore
    // gives an empty result and not an iterator past the end.
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(boxesBefore, all.size())), all.end());
  }
  // Called ahead of each step expected to show a message box, so that an OK is ready when the box
  // opens.
  static void ExpectBox() { t::Answer("messagebox", plat::kIdOk); }
  fs::path DebugFolder() const { return root / "PresetterDebug"; }
  // Writes the current image as 0.bmp to count - 1.bmp, leaving out number `skip`; the default of
  // -1 matches no index. A failing ASSERT here leaves only this helper, not the test that called
  // it.
  void WriteDebugFrames(int count, int skip = -1) {
    fs::create_directories(DebugFolder());
    for (int i = 0; i < count; ++i) {
      if (i == skip) continue;
      ASSERT_EQ(NXR_WriteWindowsBitmapFile(App_CurrentImage(), (DebugFolder() / (std::to_string(i) + ".bmp")).c_str()), 0);
    }
  }
  static ToolCalculationResults& Results(int tool) { return QNPS_Records().results[static_cast<std::size_t>(tool)]; }
  static ToolCaptureRecord& Capture(int tool) { return QNPS_Records().capture[static_cast<std::size_t>(tool)]; }
  // The rows of one result have consecutive control ids, one per tool, so tool 2 is found at first
  // + 2.
  static std::string Row(unsigned first, int tool) {
    return Field(QNPS_CheckToolsetWindow(), first + static_cast<unsigned>(tool));
  }
  // The window of a 5-tool set with image records of 20 cross sections and
  // no shape: the reductions on records the test fills.
  static void OpenRecordsOnly() {
    ToolsetRecord& r = DefaultToolset(5, 2, 0);
    // The verdict compares deviations with half of this variation, so each tool gets the known
    // value the limit cases are built on.
    for (ToolEntry& tool : r.tools) tool.maximumProfileVariation = kVariation;
    QNPS_OpenCheckToolsetWindow();
    ASSERT_EQ(QNPS_CreateImageResults(20), 0);
  }
  // n collected images of the tool, each given its summary by `fill`.
  template <class Fill>
  static void Images(int tool, int n, Fill fill) {
    ToolCalculationResults& r = Results(tool);
    // Bounds what the reductions read. Records from n on keep what an earlier, longer call left in
    // them: after 40 images, a call with 36 leaves the old values in 36 to 39.
    r.imagesAnalysed = n;
    for (int i = 0; i < n; ++i) {
      ImageResults& image = r.imageResults[static_cast<std::size_t>(i)];
      image.collected = 1;
      image.deviationValid = image.minimumRadiusValid = 1;
      image.deviationMinimum = image.deviationMaximum = 0;
      image.minimumRadius = 0.03f;
      fill(i, image);
    }
  }

  // Called for every cross section after the defaults are set.
  std::function<void(int image, int j, EntityCrossSection&)> section;
  // Set by AcceptShape(); a test that never accepts a shape keeps 0 and sees every box.
  std::size_t boxesBefore = 0;
};

TEST_F(ToolAnalysis, TheDebugFolderIsReadAnalysedAndShown) {
  const int tool = AcceptShape();
  WriteDebugFrames(kFrameBudget);
  // Lies just past the budget of 44 frames, 0 to 43. Reading it would raise an error box, so the
  // empty box list below also shows where the reading stops.
  std::ofstream(DebugFolder() / "44.bmp") << "not a bitmap: never read";
  ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
  // front() on an empty list would be undefined, but gtest evaluates the streamed message only
  // when the expectation fails, and then a box exists.
  EXPECT_TRUE(NewBoxes().empty()) << NewBoxes().front();

  const ToolCaptureRecord& capture = Capture(tool);
  EXPECT_EQ(capture.framesCaptured, 44);
  // Files carry no angle, so the frames are spread evenly over a turn: 360 / 44 is about 8.18
  // degrees a frame, which puts frame 11 at 90.
  for (int i = 0; i < 44; ++i) EXPECT_FLOAT_EQ(capture.angles[static_cast<std::size_t>(i)], i * 360.0f / 44) << i;
  const ToolCalculationResults& r = Results(tool);
  EXPECT_EQ(r.analysed, 1);
  EXPECT_EQ(r.imagesAnalysed, 44);
  EXPECT_NEAR(r.radius, 0.02987, 1e-7) << "200 px at 0.1 mm plus the radial offset";
  EXPECT_NEAR(r.imageResults[0].crossSections[0].axialPosition, 20 * kH01, 1e-7);
  EXPECT_EQ(r.eccentricityValid, 1);
  EXPECT_EQ(r.eccentricity, 0.0f) << "a round tool";
  EXPECT_EQ(Row(kCtResultEccentricityFirst, tool), "0.0000");
  EXPECT_EQ(Row(kCtResultPassFirst, tool), "PASS");
  EXPECT_NEAR(std::atof(Row(kCtResultRadiusFirst, tool).c_str()), 29.87, 1e-3) << "millimetres";
  EXPECT_NE(Row(kCtResultLengthFirst, tool), kDashes);
  EXPECT_EQ(QNPS_IsToolShapeChangeable(), 0) << "the first check locks the shape";
  EXPECT_FALSE(t::IsEnabled(t::Control(QNPS_CheckToolsetWindow(), kCtGetToolShape)));
  EXPECT_FALSE(t::IsEnabled(t::Control(QNPS_CheckToolsetWindow(), kCtZStep)));
  EXPECT_EQ(QNPS_IsToolCheckInProgress(), 0);
  EXPECT_EQ(QNPS_ScanningNoticeWindow(), nullptr);
}

TEST_F(ToolAnalysis, AMissingFileEndsTheReadingWithoutAnalysis) {
  const int tool = AcceptShape();
  // Frames 0 to 16 can be read and 17 is the gap; the files after it exist but must not be
  // reached.
  WriteDebugFrames(kFrameBudget, 17);
  ExpectBox();
  // The check itself still returns 0. A failed reading shows in the box, in the number of frames
  // and in `analysed` staying 0.
  ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
  const std::string file = (DebugFolder() / "17.bmp").string();
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{"ERROR!: Error reading file " + file});
  EXPECT_EQ(Capture(tool).framesCaptured, 17);
  EXPECT_EQ(Results(tool).analysed, 0);
  for (unsigned first : {kCtResultProfileFirst, kCtResultEccentricityFirst, kCtResultRadiusFirst, kCtResultLengthFirst,
                         kCtResultPassFirst, kCtResultRadiusChangeFirst})
    EXPECT_EQ(Row(first, tool), kDashes) << first;
}

TEST_F(ToolAnalysis, AFrameOfAnotherSizeIsRefusedByTheReading) {
  const int tool = AcceptShape();
  WriteDebugFrames(3);
  int status = 0;
  ImageBuffer* small = NXR_CreateImageBuffer(32, 32, &status);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(small, (DebugFolder() / "3.bmp").c_str()), 0);
  // The file already holds the pixels, so the buffer can go before the check reads it back.
  NXR_DestroyImageBuffer(small);
  ExpectBox();
  ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{"ERROR!: Debug Mode Error: incompatible image size for image file " +
                                                 (DebugFolder() / "3.bmp").string()});
  EXPECT_EQ(Capture(tool).framesCaptured, 3);
}

TEST_F(ToolAnalysis, AnalysisRefusalsShowTheirMessageAndCode) {
  const int tool = AcceptShape();
  WriteDebugFrames(kFrameBudget);
  // One good check fills the capture images; QNPS_AnalyseTool below then works on them again
  // without touching the files.
  ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
  plat::Window* owner = QNPS_CheckToolsetWindow();
  ToolCaptureRecord& capture = Capture(tool);

  // One frame below the fewest the reduction takes: other tests here succeed with 36. The images
  // stay in place, so putting the count back to 44 is enough to recover.
  capture.framesCaptured = 35;
  ExpectBox();
  EXPECT_EQ(QNPS_AnalyseTool(owner, tool), 15);
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Error Analyzing Tool: error computing the tool's overall results.");
  capture.framesCaptured = 44;

  // Image 3 keeps only its sections 0 to 3. Four found edges are one too few, and a single such
  // image is enough to refuse the whole tool.
  section = [](int image, int j, EntityCrossSection& c) { c.edgeFound = image == 3 && j >= 4 ? 0 : 1; };
  ExpectBox();
  EXPECT_EQ(QNPS_AnalyseTool(owner, tool), 27);
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Error Analyzing Tool: error analyzing cross-section results.");
  section = nullptr;

  int status = 0;
  // One row shorter than the other frames, the smallest difference in size.
  ImageBuffer* other = NXR_CreateImageBuffer(kFrameW, kFrameH - 1, &status);
  // The odd buffer takes the place of frame 5 and `other` keeps the real one. They must be swapped
  // back before the destroy, or the record would be left with a freed image.
  std::swap(capture.images[5], other);
  ExpectBox();
  EXPECT_EQ(QNPS_AnalyseTool(owner, tool), 90);
  std::swap(capture.images[5], other);
  NXR_DestroyImageBuffer(other);
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Error Analyzing Tool: incompatible image size error during analysis step.");
  EXPECT_EQ(NewBoxes().size(), 3u);

  EXPECT_EQ(QNPS_AnalyseTool(owner, tool), 0) << "the frames themselves are intact";
}

TEST_F(ToolAnalysis, TheLengthFollowsTheMaterialOrientation) {
  const int tool = AcceptShape();
  WriteDebugFrames(kFrameBudget);
  ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
  ToolsetRecord& toolset = QNPS_Toolset();
  // Thickness and step differ, so a case that used the wrong one of the two would miss its
  // expected length.
  toolset.zStep = 0.002f;
  toolset.materialThickness = 0.03f;
  // Top at y 400, bottom at y 20, middle 210.
  struct Case {
    int orientation, centred;
    float startZ;
    double length;
  };
  // Orientation 1 measures from the top: 0.04 - 0.002 - 0.0062 = 0.0318, less the start Z.
  // Orientation 0 measures from the bottom and adds the step. With centred material the middle,
  // 0.021, and half the thickness, 0.015, replace the end point and the step. Two of the lengths
  // are negative and still count as valid.
  for (const Case& c : {Case{1, 0, 0.0f, 0.0318}, Case{1, 0, 0.001f, 0.0308}, Case{1, 1, 0.0f, 0.0210 - 0.015 - 0.0062},
                        Case{0, 0, 0.0f, 0.0020 + 0.002 - 0.0062}, Case{0, 1, 0.0f, 0.0210 + 0.015 - 0.0062}}) {
    toolset.materialOrientation = c.orientation;
    toolset.centerMaterial = c.centred;
    Capture(tool).startZ = c.startZ;
    // Only the reduction runs again; the analysed images stay those of the check above.
    ASSERT_EQ(QNPS_ComputeToolResults(tool), 0);
    EXPECT_EQ(Results(tool).lengthValid, 1);
    EXPECT_NEAR(Results(tool).length, c.length, 1e-6) << c.orientation << c.centred << " " << c.startZ;
  }
  const ToolCalculationResults& r = Results(tool);
  EXPECT_NEAR(r.topPointAxialPosition, kShapeTop * kH01, 1e-6);
  EXPECT_NEAR(r.bottomPointAxialPosition, 20 * kH01, 1e-6);
  // The x comes from the accepted shape, kEdgeX, and not from the 200 px that the evaluation
  // reports for the edges.
  EXPECT_NEAR(r.topPointRadius, kEdgeX * kH01 + 0.00987, 1e-6);
}

TEST_F(ToolAnalysis, TrimCountsStayBelowTheSetAndExactlyKValuesAreAllUsed) {
  struct Case {
    int k, n, used;
  };
  // The count is k, but at most n - 1 and at least 1: 5 of 5 gives 4, 5 of 1 would give 0 and is
  // raised to 1, and so is 3 of 0.
  for (const Case& c : {Case{5, 20, 5}, Case{5, 6, 5}, Case{5, 5, 4}, Case{5, 2, 1}, Case{5, 1, 1}, Case{3, 0, 1},
                        Case{3, 44, 3}})
    EXPECT_EQ(QNPS_ClampTrim(c.k, c.n), c.used) << c.k << " of " << c.n;

  OpenRecordsOnly();
  ToolCalculationResults& r = Results(0);
  r.imagesAnalysed = 1;
  ImageResults& image = r.imageResults[0];
  image.collected = 1;
  for (int j = 0; j < 20; ++j) {
    ToolCrossSectionResult& c = image.crossSections[static_cast<std::size_t>(j)];
    // The other 15 sections carry larger deviations. If they were counted, the mean of the five
    // largest would be 18e-5 and not 3e-5.
    c.edgeFound = j < 5 ? 1 : 0;
    c.deviation = 1e-5f * static_cast<float>(j + 1);  // 1 to 5 hundredths of a mm
    c.radius = 0.03f + 1e-4f * static_cast<float>(j);
  }
  ASSERT_EQ(QNPS_AnalyseImageResults(0, 0), 0);
  // With exactly five values none is trimmed: the mean of 1 to 5 is 3. Using the clamped count of
  // 4 would give 2.5e-5 here and 3.5e-5 for the maximum.
  EXPECT_NEAR(image.deviationMinimum, 3e-5, 1e-9) << "the five found, all of them";
  EXPECT_NEAR(image.deviationMaximum, 3e-5, 1e-9);
  EXPECT_NEAR(image.minimumRadius, 0.0302, 1e-7);
  // Leaves four found edges, below the five that an image needs.
  image.crossSections[4].edgeFound = 0;
  EXPECT_EQ(QNPS_AnalyseImageResults(0, 0), 27);
  EXPECT_EQ(image.deviationValid, 0) << "cleared before the refusal";
  image.collected = 0;
  EXPECT_EQ(QNPS_AnalyseImageResults(0, 0), 8);
  EXPECT_EQ(QNPS_AnalyseImageResults(0, 1), 15) << "beyond the images analysed";
  EXPECT_EQ(QNPS_CollectImageResults(0, 0), 4) << "no pass/fail data without a shape";
}

// A plain evaluation of the reductions for the oracle: sorted, the means
// of the first and last k.
double MeanOfSmallest(std::vector<double> v, int k) {
  std::sort(v.begin(), v.end());
  double s = 0;
  for (int i = 0; i < k; ++i) s += v[static_cast<std::size_t>(i)];
  return s / k;
}
// Sorting downwards puts the k largest in front; their mean is then taken by MeanOfSmallest, for
// which all k are used.
double MeanOfLargest(std::vector<double> v, int k) {
  std::sort(v.begin(), v.end(), std::greater<>());
  return MeanOfSmallest(std::vector<double>(v.begin(), v.begin() + k), k);
}

TEST_F(ToolAnalysis, TheToolIsReducedToRobustExtremesAndItsVerdict) {
  OpenRecordsOnly();
  ToolsetRecord& toolset = QNPS_Toolset();
  toolset.maximumEccentricity = 0.3f;
  // Radii spread over [0.03, 0.031] with three at each end; deviations from
  // a fixed pseudo-random walk.
  std::vector<double> radii, minima, maxima;
  Images(0, 40, [&](int i, ImageResults& image) {
    // The middle 34 images get the steps 1 to 34 of 36, strictly between the two ends. So the
    // three smallest are exactly 0.03 and the three largest exactly 0.031, whatever the order.
    image.minimumRadius = i < 3 ? 0.03f : i >= 37 ? 0.031f : 0.03f + 0.001f * static_cast<float>((i * 7) % 34 + 1) / 36;
    image.deviationMinimum = -1e-5f * static_cast<float>((i * 13) % 11);
    image.deviationMaximum = 1e-5f * static_cast<float>((i * 5) % 9);
    // Read back from the record after the assignment, so the oracle works on the same rounded
    // floats as the code under test.
    radii.push_back(image.minimumRadius);
    minima.push_back(image.deviationMinimum);
    maxima.push_back(image.deviationMaximum);
  });
  ASSERT_EQ(QNPS_ComputeToolResults(0), 0);
  // A reference into the records, so it also shows the results of the later reductions in this
  // test.
  const ToolCalculationResults& r = Results(0);
  EXPECT_NEAR(r.radius, MeanOfSmallest(radii, 3), 1e-7);
  // This agrees with the eccentricity of an ellipse with these half axes: sqrt(1 - (0.03 /
  // 0.031)^2) is about 0.2519, below the limit of 0.3 set above.
  EXPECT_NEAR(r.eccentricity, 0.2519, 1e-4) << "rmin 0.03, rmax 0.031";
  EXPECT_NEAR(r.profileDeviationMinimum, MeanOfSmallest(minima, 3), 1e-9);
  EXPECT_NEAR(r.profileDeviationMaximum, MeanOfLargest(maxima, 3), 1e-9);
  EXPECT_EQ(r.passFailValid, 1);
  EXPECT_EQ(r.pass, 1);
  EXPECT_EQ(r.lengthValid, 0) << "no shape, no length";

  // At its limits: a deviation maximum equal to half the variation fails,
  // an eccentricity equal to the maximum passes.
  struct Limit {
    float deviation, maximumEccentricity;
    int pass;
  };
  const float half = kVariation / 2;
  // The first three cases vary the deviation under a generous eccentricity limit; the last two
  // keep it at 0 and move the limit to 0, which passes, and just below, which fails.
  for (const Limit& c : {Limit{half, 1.0f, 0}, Limit{-half, 1.0f, 0}, Limit{half * 0.99f, 1.0f, 1},
                         Limit{0.0f, 0.0f, 1}, Limit{0.0f, -0.001f, 0}}) {
    Images(0, 36, [&](int, ImageResults& image) {
      image.minimumRadius = 0.03f;  // eccentricity 0
      (c.deviation < 0 ? image.deviationMinimum : image.deviationMaximum) = c.deviation;
    });
    toolset.maximumEccentricity = c.maximumEccentricity;
    ASSERT_EQ(QNPS_ComputeToolResults(0), 0);
    EXPECT_EQ(r.pass, c.pass) << c.deviation << " " << c.maximumEccentricity;
  }

  Images(0, 36, [](int i, ImageResults& image) { image.deviationValid = i < 2 ? 1 : 0; });
  EXPECT_EQ(QNPS_ComputeToolResults(0), 27) << "two images with deviations";
  // The limit cases had left valid deviations behind; a refused reduction must not keep them.
  EXPECT_EQ(r.profileDeviationValid, 0);
  // One image without collected results among 36 refuses the tool; it isn't skipped.
  Images(0, 36, [](int i, ImageResults& image) { image.collected = i == 20 ? 0 : 1; });
  EXPECT_EQ(QNPS_ComputeToolResults(0), 8);
  Images(0, 35, [](int, ImageResults&) {});
  EXPECT_EQ(QNPS_ComputeToolResults(0), 15);
  EXPECT_EQ(QNPS_ComputeToolResults(5), 15) << "a tool beyond the set";
}

TEST_F(ToolAnalysis, ASecondCheckMovesTheLatestRadiusAndTheRowsShowWhatIsValid) {
  OpenRecordsOnly();
  Images(0, 36, [](int, ImageResults& image) { image.minimumRadius = 0.03f; });
  ASSERT_EQ(QNPS_ComputeToolResults(0), 0);
  // The first reduction recorded 0.03 as both ends of the history; this one may move only the
  // latest radius, so the change is 0.0297 - 0.03 = -0.0003 m, shown as -0.3 mm.
  Images(0, 36, [](int, ImageResults& image) { image.minimumRadius = 0.0297f; });
  ASSERT_EQ(QNPS_ComputeToolResults(0), 0);
  const ToolEntry& entry = QNPS_Toolset().tools[0];
  EXPECT_EQ(entry.radiusRecorded, 1);
  EXPECT_FLOAT_EQ(entry.firstRadius, 0.03f);
  EXPECT_FLOAT_EQ(entry.latestRadius, 0.0297f);
  QNPS_ShowToolResults(0);
  EXPECT_NEAR(std::atof(Row(kCtResultRadiusChangeFirst, 0).c_str()), -0.3, 1e-4) << "millimetres of wear";

  // All radii 0: the library refuses the eccentricity, so the verdict has
  // nothing to stand on; the radius and the variation still show.
  Images(0, 36, [](int, ImageResults& image) { image.minimumRadius = 0.0f; });
  // Still returns 0: a missing eccentricity only leaves its own value and the verdict invalid.
  ASSERT_EQ(QNPS_ComputeToolResults(0), 0);
  QNPS_ShowToolResults(0);
  EXPECT_EQ(Row(kCtResultEccentricityFirst, 0), kDashes);
  EXPECT_EQ(Row(kCtResultPassFirst, 0), kDashes);
  EXPECT_EQ(Row(kCtResultLengthFirst, 0), kDashes);
  EXPECT_NE(Row(kCtResultRadiusFirst, 0), kDashes);
  EXPECT_NE(Row(kCtResultProfileFirst, 0), kDashes);
  EXPECT_NE(Row(kCtResultRadiusChangeFirst, 0), kDashes);
}

}  // namespace
}  // namespace app::presettertest
