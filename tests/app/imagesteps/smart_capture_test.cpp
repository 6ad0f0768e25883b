// Smart Capture on scripted frames: how many grabs its colour, focus and
// receding-edge tests take to accept, what a pause and the test count do,
// the image it leaves behind, and its settings dialog's refusals and limits.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "common/registration_points.h"
#include "correction/focus_meter.h"
#include "image_step_fixture.h"
#include "imagesteps/capture.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/ids_smart_capture.h"
#include "imagesteps/run_hooks.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/smart_capture.h"
#include "nxr/focus.h"
#include "platform/controls.h"
#include "platform/testdriver.h"
#include "runtime/run_control.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Click;
using plat::test::Control;
using plat::test::IsChecked;
using plat::test::Text;
using plat::test::UpDown;

constexpr int kW = 640, kH = 480;

// Dark on the left, bright on the right, with a ramp centred on column
// `edge` so that the edge lies exactly there.
Picture EdgeAt(int edge) {
  return Paint(kW, kH, [edge](int x, int) {
    const auto v = static_cast<unsigned char>(std::clamp(120 + 50 * (x - edge), 20, 220));
    return RgbColor{v, v, v};
  });
}

// A picture with detail everywhere, so that its focus metric is well above 0.
Picture Textured() {
  return Paint(kW, kH, [](int x, int y) {
    const unsigned char v = ((x / 3 + y / 3) % 2) ? 200 : 40;
    return RgbColor{v, v, v};
  });
}

float FocusMetric(const Picture& p, int metric) {
  ImageBuffer* image = MakeImage(p);
  EXPECT_EQ(NXR_AutoFocusCreateStructure(image), 0);
  const ROI roi{0, kH - 1, kW - 1, 0};
  EXPECT_EQ(NXR_AutoFocusSetROI(image, &roi), 0);
  EXPECT_EQ(NXR_AutoFocusSetGrayscaleVar(image, 3), 0);
  EXPECT_EQ(NXR_AutoFocusSetParams(image, AutoFocusParams{0, metric}), 0);
  int st = 0;
  const float value = NXR_AutoFocusComputeMetric(image, &st);
  EXPECT_EQ(st, 0);
  NXR_AutoFocusDestroyStructure(image);
  NXR_DestroyImageBuffer(image);
  return value;
}

class SmartCaptureTest : public ImageStepTest {
 protected:
  void SetUp() override {
    ImageStepTest::SetUp();
    // Each grab puts the next scripted frame into the program image and
    // shows it; the last frame repeats.
    ProgTbxStep_SetSmartCaptureGrabForTest([this](int) {
      std::lock_guard<std::mutex> hold(lock);
      const Picture& p = frames[std::min(grabs.load(), static_cast<int>(frames.size()) - 1)];
      NXR_SetImageData(ProgTbx_ProgramImage(), p.rgb.data(), p.width, p.height);
      NXR_CopyImage(App_CurrentImage(), ProgTbx_ProgramImage());
      if (++grabs == pauseAtGrab) ProgTbx_PauseResumeProgram(nullptr, 0);
    });
  }
  void TearDown() override {
    ProgTbxStep_SetSmartCaptureGrabForTest(nullptr);
    ImageStepTest::TearDown();
  }

  // One Smart Capture step whose test 1 is a colour test over the whole
  // frame with every value switched off; its executor's results are kept,
  // and a step after it keeps the program image and the shown image.
  StepCaptureSettings& OneStep() {
    MakeProgram(2, kStepImageCapture);
    ProgTbx_Program().steps[1].kind = kStepWait;
    ProgTbx_SetExecutorForTest(kStepWait, [this](int, int*) {
      std::lock_guard<std::mutex> hold(lock);
      seen.push_back(Read(ProgTbx_ProgramImage()));
      shown.push_back(Read(App_CurrentImage()));
      return 1;
    });
    StepCaptureSettings& c = ProgTbx_Program().steps[0].settings.capture;
    c.captureMode = 4, c.numberSmartCaptureRegions = 1, c.refreshDisplay = 1;
    WholeFrame(c, 0);
    ProgTbx_SetExecutorForTest(kStepImageCapture, [this](int index, int*) {
      const int result = ProgTbxStep_ExecuteCapture(index);
      std::lock_guard<std::mutex> hold(lock);
      results.push_back(result);
      return 1;
    });
    return c;
  }
  static void WholeFrame(StepCaptureSettings& c, int t) {
    c.smartCaptureRegionLeft[t] = 0, c.smartCaptureRegionTop[t] = kH - 1;
    c.smartCaptureRegionRight[t] = kW - 1, c.smartCaptureRegionBottom[t] = 0;
    c.smartCaptureRegionChannel[t] = 3;
    c.regionAverageTestEnabled[t] = c.regionMinimumTestEnabled[t] = c.regionMaximumTestEnabled[t] = 0;
  }
  static void AverageWithin(StepCaptureSettings& c, int t, int low, int high) {
    c.smartCaptureTestType[t] = kSmartColourTest;
    c.regionAverageTestEnabled[t] = 1, c.averageLowLimit[t] = low, c.averageHighLimit[t] = high;
  }
  static void Edge(StepCaptureSettings& c, int t, float recess) {
    c.smartCaptureTestType[t] = kSmartRecedingEdgeTest;
    c.smartCaptureLineStartX[t] = 10, c.smartCaptureLineStartY[t] = 240;
    c.smartCaptureLineEndX[t] = 110, c.smartCaptureLineEndY[t] = 240;
    c.smartCaptureEdgePolarity[t] = 0, c.smartCaptureMinimumEdgeMagnitude[t] = 30.0f;
    c.smartCaptureMinimumRecess[t] = recess;
  }
  // Runs until the step accepted, or stops the program once `limit` grabs
  // were made.
  void RunWithin(int limit) {
    ProgTbx_RunProgram(main);
    plat::test::WaitFor([&] { return !ProgTbx_IsRunThreadAlive() || grabs.load() >= limit; }, 5000);
    if (ProgTbx_IsRunThreadAlive()) ProgTbx_StopCommand(main);
    ASSERT_TRUE(AwaitEnd());
  }
  void Script(std::vector<Picture> pictures) {
    std::lock_guard<std::mutex> hold(lock);
    frames = std::move(pictures);
    grabs = 0;
    results.clear();
    seen.clear();
    shown.clear();
  }
  std::vector<int> Results() {
    std::lock_guard<std::mutex> hold(lock);
    return results;
  }

  std::vector<Picture> frames;
  std::atomic<int> grabs{0};
  int pauseAtGrab = -1;
  std::vector<int> results;
  std::vector<Picture> shown;
};

TEST_F(SmartCaptureTest, AColourTestGrabsUntilTheAverageIsWithinItsRange) {
  AverageWithin(OneStep(), 0, 100, 150);
  Script({Grey(kW, kH, 90), Grey(kW, kH, 120), Grey(kW, kH, 200)});
  RunWithin(10);
  EXPECT_EQ(grabs.load(), 2);
  EXPECT_THAT(Results(), ElementsAre(1));
  EXPECT_THAT(Seen(), ElementsAre(Grey(kW, kH, 120)));
  // The drawn ROI has left the shown image again.
  EXPECT_THAT(shown, ElementsAre(Grey(kW, kH, 120)));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SmartCaptureTest, AllTestsMustPassAndTheyRunInOrder) {
  StepCaptureSettings& c = OneStep();
  c.numberSmartCaptureRegions = 2;
  AverageWithin(c, 0, 100, 150);
  WholeFrame(c, 1);
  c.regionMaximumTestEnabled[1] = 1, c.maximumLowLimit[1] = 0, c.maximumHighLimit[1] = 110;
  Script({Grey(kW, kH, 90), Grey(kW, kH, 120), Grey(kW, kH, 105)});
  RunWithin(10);
  EXPECT_EQ(grabs.load(), 3);
  EXPECT_THAT(Results(), ElementsAre(1));
}

TEST_F(SmartCaptureTest, AFocusThresholdEqualToTheMetricAcceptsAboveAndBelow) {
  const Picture sharp = Textured(), flat = Grey(kW, kH, 128);
  const float metric = FocusMetric(sharp, 2);
  ASSERT_GT(metric, 1.0f);
  struct Case {
    int acceptance;
    std::vector<Picture> frames;
    int grabs;
  };
  for (const Case& k : {Case{0, {flat, sharp}, 2}, Case{1, {sharp, flat}, 1}}) {
    StepCaptureSettings& c = OneStep();
    c.smartCaptureTestType[0] = kSmartFocusTest;
    c.smartCaptureFocusMetric[0] = 2;
    c.smartCaptureFocusThreshold[0] = metric;
    c.smartCaptureFocusAcceptance[0] = k.acceptance;
    Script(k.frames);
    RunWithin(10);
    EXPECT_EQ(grabs.load(), k.grabs) << "acceptance " << k.acceptance;
    EXPECT_THAT(Results(), ElementsAre(1));
  }
}

TEST_F(SmartCaptureTest, ARecedingEdgeIsAcceptedOnlyAfterItMovedBackByTheRecess) {
  struct Case {
    float recess;
    std::vector<int> edges;  // columns of the frames' edges
    int grabs;               // grabs until accepted; 0: still grabbing when stopped
  };
  // The segment runs from column 10 to 110: 100 pixels, an edge at column
  // 90 stands at about 0.8 of it, one at 80 a tenth further back (0.101
  // as the library measures).
  for (const Case& k : {Case{10.0f, {90, 80}, 2}, Case{10.0f, {80, 80, 80, 90, 80}, 5},
                        Case{10.5f, {90, 80, 80, 80}, 0}, Case{10.0f, {80, 90, 100, 95}, 0}}) {
    Edge(OneStep(), 0, k.recess);
    std::vector<Picture> pictures;
    for (int edge : k.edges) pictures.push_back(EdgeAt(edge));
    Script(pictures);
    RunWithin(k.grabs == 0 ? 8 : 20);
    if (k.grabs == 0) {
      EXPECT_GE(grabs.load(), 8) << k.recess << " " << k.edges.size();
    } else {
      EXPECT_EQ(grabs.load(), k.grabs) << k.recess << " " << k.edges.size();
      // The accepted grab is what the step leaves.
      EXPECT_THAT(Seen(), ElementsAre(EdgeAt(k.edges[static_cast<size_t>(k.grabs - 1)])));
    }
  }
}

TEST_F(SmartCaptureTest, TheFirstGrabOfAnExecutionIsNeverAcceptedWithARecedingEdgeTest) {
  // Every execution starts measuring afresh: the second pass's first grab
  // does not count as receded from the first pass's furthest edge.
  StepCaptureSettings& c = OneStep();
  Edge(c, 0, 10.0f);
  ProgTbx_Options().iterationCount = 2;
  Script({EdgeAt(90), EdgeAt(80), EdgeAt(80), EdgeAt(80), EdgeAt(70)});
  RunWithin(10);
  EXPECT_EQ(grabs.load(), 5);
  EXPECT_THAT(Results(), ElementsAre(1, 1));
}

TEST_F(SmartCaptureTest, APauseEndsTheRepetitionAfterTheCurrentTest) {
  AverageWithin(OneStep(), 0, 100, 150);
  Script({Grey(kW, kH, 90)});
  pauseAtGrab = 3;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(plat::test::WaitFor([&] { return Results().size() == 1; }, 5000));
  EXPECT_THAT(Results(), ElementsAre(0));
  EXPECT_EQ(grabs.load(), 3);
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
}

TEST_F(SmartCaptureTest, TheNumberOfTestsIsBoundedToOneToAHundred) {
  StepCaptureSettings& c = OneStep();
  for (const auto& [stored, used] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {100, 100}, {1000, 100}}) {
    c.numberSmartCaptureRegions = stored;
    EXPECT_EQ(SmartCapture_TestCount(c), used) << stored;
  }
  // A count of 0 from a file still runs test 1.
  c.numberSmartCaptureRegions = 0;
  AverageWithin(c, 0, 100, 150);
  Script({Grey(kW, kH, 90), Grey(kW, kH, 120)});
  RunWithin(10);
  EXPECT_EQ(grabs.load(), 2);
}

TEST_F(SmartCaptureTest, InterlaceCorrectionIsSeenByTheTestsButTheStepLeavesTheUncorrectedGrab) {
  StepCaptureSettings& c = OneStep();
  c.interlaceCorrection = 1;
  // Even rows dark, odd rows bright: the correction duplicates one field,
  // so the corrected frame is uniform and its minimum equals its maximum.
  const Picture striped = Paint(kW, kH, [](int, int y) {
    const unsigned char v = y % 2 ? 200 : 50;
    return RgbColor{v, v, v};
  });
  c.regionMinimumTestEnabled[0] = 1, c.minimumLowLimit[0] = 0, c.minimumHighLimit[0] = 255;
  c.regionMaximumTestEnabled[0] = 1, c.maximumLowLimit[0] = 0, c.maximumHighLimit[0] = 255;
  Script({striped});
  RunWithin(10);
  EXPECT_EQ(grabs.load(), 1);
  EXPECT_THAT(Seen(), ElementsAre(striped));
}

// ---- settings dialog ----------------------------------------------------------------

class SmartCaptureDialogTest : public ImageStepTest {
 protected:
  StepCaptureSettings& OneStep() {
    MakeProgram(1, kStepImageCapture);
    StepCaptureSettings& c = ProgTbx_Program().steps[0].settings.capture;
    c.captureMode = 4, c.numberSmartCaptureRegions = 1;
    c.smartCaptureRegionLeft[0] = 10, c.smartCaptureRegionRight[0] = 14;
    c.smartCaptureRegionTop[0] = 50, c.smartCaptureRegionBottom[0] = 20;
    c.regionAverageTestEnabled[0] = 1, c.averageLowLimit[0] = 0, c.averageHighLimit[0] = 255;
    return c;
  }
};

TEST_F(SmartCaptureDialogTest, ATestRoiFourPixelsWideIsRefusedOnOk) {
  StepCaptureSettings& c = OneStep();
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kSmartCaptureDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::test::Text(d), "\"Smart\" Capture - Settings");
    Click(Control(d, plat::kIdOk));
    EXPECT_TRUE(plat::IsWindow(d)) << "the dialog closed on a refusal";
    UpDown(Control(d, kScRoiSpin + kRoiRight), true);
    EXPECT_EQ(Text(Control(d, kScRoiField + kRoiRight)), "15");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowSmartCaptureSettings(nullptr, main), 1);
  // The focus structure cannot measure so narrow an ROI either, and says so at the opening.
  EXPECT_THAT(BoxTexts(), ElementsAre("Error setting the AutoFocus ROI.", "The ROI width is too small. 5"));
  EXPECT_EQ(c.smartCaptureRegionRight[0], 15);
}

TEST_F(SmartCaptureDialogTest, TheNumberOfTestsStopsAtAHundredAndATestChangeSavesTheTestShown) {
  StepCaptureSettings& c = OneStep();
  c.smartCaptureRegionRight[0] = 100;
  c.numberSmartCaptureRegions = 99;
  plat::test::OnDialog(kSmartCaptureDialog, [](plat::Window* d) {
    UpDown(Control(d, kScTestCountSpin), true);
    UpDown(Control(d, kScTestCountSpin), true);
    EXPECT_EQ(Text(Control(d, kScTestCount)), "100");
    // Test 1 becomes a focus test with the adaptive metric, then test 2 is shown.
    Click(Control(d, kScTypeFocus));
    Click(Control(d, kScAdaptiveMetric));
    Click(Control(d, kScAcceptBelow));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kScAverage)));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kScThreshold)));
    UpDown(Control(d, kScTestNumberSpin), true);
    EXPECT_EQ(Text(Control(d, kScTestNumber)), "2");
    EXPECT_TRUE(IsChecked(Control(d, kScTypeColour)));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(ProgTbxStep_ShowSmartCaptureSettings(nullptr, main), 0);
  EXPECT_EQ(c.numberSmartCaptureRegions, 100);
  EXPECT_EQ(c.smartCaptureTestType[0], kSmartFocusTest);
  EXPECT_EQ(c.smartCaptureFocusMetric[0], 2);
  EXPECT_EQ(c.smartCaptureFocusAcceptance[0], 1);

  // Reopened, test 1 shows what was saved.
  plat::test::OnDialog(kSmartCaptureDialog, [](plat::Window* d) {
    EXPECT_TRUE(IsChecked(Control(d, kScAdaptiveMetric)));
    EXPECT_TRUE(IsChecked(Control(d, kScTypeFocus)));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowSmartCaptureSettings(nullptr, main), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SmartCaptureDialogTest, TheDialogShowsTheLiveValuesAndWritesTheLineAndEdgeSettings) {
  Show(Grey(kW, kH, 77));
  StepCaptureSettings& c = OneStep();
  c.smartCaptureRegionRight[0] = 100;
  c.smartCaptureLineStartX[0] = 639, c.smartCaptureLineEndY[0] = 0;
  plat::test::OnDialog(kSmartCaptureDialog, [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kScAverage + kScCurrent)), "77");
    EXPECT_EQ(Text(Control(d, kScFocusMetricValue)), "0.00");
    Click(Control(d, kScTypeEdge));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kScSetRoi)));
    // The line's ends stay on the image.
    UpDown(Control(d, kScStartX + 1), true);
    UpDown(Control(d, kScEndY + 1), false);
    UpDown(Control(d, kScEndX + 1), true);
    UpDown(Control(d, kScEdgeMagnitudeSpin), true);
    EXPECT_EQ(Text(Control(d, kScEdgeMagnitude)), "1.0");
    plat::test::Type(Control(d, kScRecess), "12.5");
    Click(Control(d, kScLightToDark));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowSmartCaptureSettings(nullptr, main), 1);
  EXPECT_EQ(c.smartCaptureTestType[0], kSmartRecedingEdgeTest);
  EXPECT_EQ(c.smartCaptureLineStartX[0], 639);
  EXPECT_EQ(c.smartCaptureLineEndY[0], 0);
  EXPECT_EQ(c.smartCaptureLineEndX[0], 1);
  EXPECT_EQ(c.smartCaptureMinimumEdgeMagnitude[0], 1.0f);
  EXPECT_EQ(c.smartCaptureMinimumRecess[0], 12.5f);
  EXPECT_EQ(c.smartCaptureEdgePolarity[0], 1);
}

TEST_F(SmartCaptureDialogTest, TheCaptureDialogsSettingsButtonServesOnlySmartCapture) {
  StepCaptureSettings& c = OneStep();
  c.captureMode = 1, c.smartCaptureRegionRight[0] = 100;
  bool opened = false;
  plat::test::OnDialog(kSmartCaptureDialog, [&](plat::Window* d) {
    opened = true;
    Click(Control(d, plat::kIdCancel));
  });
  plat::test::OnDialog(kStepCaptureSettingsDialog, [](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCapSmartSettings)));
    Click(Control(d, kCapSmartCapture));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kCapSmartSettings)));
    Click(Control(d, kCapSmartSettings));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbxStep_ShowCaptureSettings(nullptr, main), 1);
  EXPECT_TRUE(opened);
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.capture.captureMode, 4);
}

TEST_F(SmartCaptureDialogTest, TheFocusMeterKeepsBothRegistrationsWhicheverComesFirst) {
  for (int order = 0; order < 2; ++order) {
    FocusMeter_SetProgramHooks({});
    FocusMeter_SetSmartCaptureHooks({});
    if (order == 0) ProgTbx_RegisterRuntimeHooks();
    ProgTbxStep_RegisterSmartCapture();
    if (order == 1) ProgTbx_RegisterRuntimeHooks();
    EXPECT_TRUE(App_IsRegistered("FocusMeter_SetProgramHooks")) << order;
    EXPECT_TRUE(App_IsRegistered("FocusMeter_SetSmartCaptureHooks")) << order;
  }
}

}  // namespace
}  // namespace app
