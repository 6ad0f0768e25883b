// The focus meter: the metric on the ROI limited to the image (the library's
// metric on a copy is the oracle), the window and its menu check, the
// settings dialog's spins, choices, OK and Cancel, the two-click ROI, a
// failure reported once, and the working image of a running program.
#include <cstdio>

#include "correction/focus_meter.h"
#include "correction_fixture.h"
#include "nxr/focus.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

using correctiontest::CorrectionTest;

// The metric the library gives a copy of the image for this ROI, channel
// and method.
float Oracle(ImageBuffer* image, ROI roi, int channel = 3, int method = 2) {
  int st = 0;
  ImageBuffer* copy = NXR_DuplicateImageBuffer(image, &st);
  NXR_AutoFocusCreateStructure(copy);
  NXR_AutoFocusSetParams(copy, AutoFocusParams{0, method});
  NXR_AutoFocusSetGrayscaleVar(copy, channel);
  NXR_AutoFocusSetROI(copy, &roi);
  const float metric = NXR_AutoFocusComputeMetric(copy, &st);
  EXPECT_EQ(st, 0);
  NXR_DestroyImageBuffer(copy);
  return metric;
}

std::string Shown(float metric) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(metric));
  return text;
}

bool SameRoi(const ROI& a, const ROI& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class FocusMeter : public CorrectionTest {
 protected:
  void SetUp() override {
    CorrectionTest::SetUp();
    FocusMeter_SetSettings({});
    FocusMeter_InitRoi();
    FocusMeter_SetProgramHooks({});
  }
  void TearDown() override {
    FocusMeter_CloseIfOpen();
    FocusMeter_SetProgramHooks({});
    CorrectionTest::TearDown();
  }
  std::string Field() {
    plat::Window* window = FocusMeter_GetWindow();
    return window ? plat::test::Text(plat::test::Control(window, kFmValueField)) : "";
  }
  void Refresh() { Display_RefreshImage(); }
};

TEST_F(FocusMeter, OpensOnTheStartupRoiLimitedToTheImageAndCloses) {
  Show(qntest::Pattern(320, 240, 3));
  FocusMeter_Toggle();
  ASSERT_EQ(FocusMeter_IsOpen(), 1);
  ASSERT_NE(FocusMeter_GetWindow(), nullptr);
  EXPECT_EQ(plat::GetWindowText(FocusMeter_GetWindow()), "Focus Meter");
  EXPECT_TRUE(Checked(kCmdFocusMeter));
  const float expected = Oracle(App_CurrentImage(), ROI{0, 239, 319, 0});
  EXPECT_GT(expected, 0.0f);
  EXPECT_EQ(FocusMeter_GetMetric(), expected);
  EXPECT_EQ(Field(), Shown(expected));
  EXPECT_TRUE(SameRoi(FocusMeter_GetSettings().roi, ROI{0, 479, 639, 0})) << "the stored ROI was changed";

  FocusMeter_Toggle();
  EXPECT_EQ(FocusMeter_IsOpen(), 0);
  EXPECT_EQ(FocusMeter_GetWindow(), nullptr);
  EXPECT_FALSE(Checked(kCmdFocusMeter));
  int st = 0;
  EXPECT_EQ(NXR_AutoFocusIsStructurePresent(App_CurrentImage(), &st), 0);
  EXPECT_TRUE(Boxes().empty());
}

// The ROI is drawn at the blit: on a 320 x 240 image the start-up ROI shows
// its left and bottom sides, the other two lie outside.
TEST_F(FocusMeter, DrawsTheRoiInThePrimaryColourOnlyWhileOpen) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(320, 240, &st);
  auto red = [image](int x, int y) {
    int s = 0;
    const RgbColor c = NXR_GetPixelColor(image, NXR_POINT_2Di{x, y}, &s);
    return c.R == 255 && c.G == 0 && c.B == 0;
  };
  FocusMeter_DrawRoi(image);
  EXPECT_FALSE(red(0, 100)) << "drawn while closed";
  Show(qntest::Pattern(320, 240));
  FocusMeter_Toggle();
  FocusMeter_DrawRoi(image);
  EXPECT_TRUE(red(0, 100));
  EXPECT_TRUE(red(100, 0));
  EXPECT_FALSE(red(319, 100));
  EXPECT_FALSE(red(100, 239));
  NXR_DestroyImageBuffer(image);
}

TEST_F(FocusMeter, SettingsSpinsKeepTheRoiOrderedInsideTheImageAndOkNeedsFivePixels) {
  Show(qntest::Pattern(320, 240, 5));
  FocusMeter_Toggle();
  FocusMeter_SetSettings({ROI{10, 100, 14, 10}, 3, 2});
  std::vector<std::string> fields;
  plat::test::OnDialog(kFocusMeterSettingsDialog, [&](plat::Window* dialog) {
    auto spin = [dialog](int id, bool up) { plat::test::UpDown(plat::test::Control(dialog, id), up); };
    auto text = [dialog](int id) { return plat::GetDlgItemText(dialog, id); };
    // OK with right - left = 4 is refused.
    plat::test::Answer("messagebox", 1);
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    EXPECT_TRUE(plat::IsWindow(dialog));
    // Left up five times passes Right: they swap, so Left never exceeds Right.
    // The ROI under 5 pixels fails the metric, reported at the first step only.
    plat::test::Answer("messagebox", 1);
    for (int i = 0; i < 5; ++i) spin(kFmLeftSpin, true);
    fields = {text(kFmLeft), text(kFmRight), text(kFmBottom), text(kFmTop)};
    EXPECT_TRUE(SameRoi(FocusMeter_GetSettings().roi, ROI{14, 100, 15, 10}));
    // Bottom down at 0 stays 0; Top up at the last row stays there.
    FocusMeter_SetSettings({ROI{10, 239, 15, 0}, 3, 2});
    plat::SetDlgItemText(dialog, kFmBottom, "0");
    plat::SetDlgItemText(dialog, kFmTop, "239");
    spin(kFmBottomSpin, false);
    spin(kFmTopSpin, true);
    EXPECT_EQ(text(kFmBottom), "0");
    EXPECT_EQ(text(kFmTop), "239");
    // Right - left = 5 passes.
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  FocusMeter_ShowSettingsDialog(FocusMeter_GetWindow());
  EXPECT_EQ(fields, (std::vector<std::string>{"14", "15", "10", "100"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Invalid Focus Meter ROI dimensions.", "Error setting the AutoFocus ROI."}));
  EXPECT_TRUE(SameRoi(FocusMeter_GetSettings().roi, ROI{10, 239, 15, 0}));
}

TEST_F(FocusMeter, ChoicesApplyAtOnceAndCancelRestoresThem) {
  Show(qntest::Pattern(320, 240, 7));
  FocusMeter_Toggle();
  const ROI roi{0, 239, 319, 0};
  float afterChoice = -1.0f;
  plat::test::OnDialog(kFocusMeterSettingsDialog, [&](plat::Window* dialog) {
    EXPECT_TRUE(plat::test::IsChecked(plat::test::Control(dialog, kFmLuminance)));
    EXPECT_TRUE(plat::test::IsChecked(plat::test::Control(dialog, kFmAdaptive)));
    plat::test::Click(plat::test::Control(dialog, kFmRed));
    plat::test::Click(plat::test::Control(dialog, kFmMaximum));
    afterChoice = FocusMeter_GetMetric();
    EXPECT_EQ(FocusMeter_GetSettings().channel, 0);
    EXPECT_EQ(FocusMeter_GetSettings().method, 1);
    plat::test::UpDown(plat::test::Control(dialog, kFmLeftSpin), true);
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  FocusMeter_ShowSettingsDialog(FocusMeter_GetWindow());
  EXPECT_EQ(afterChoice, Oracle(App_CurrentImage(), roi, 0, 1));
  const FocusMeterSettings restored = FocusMeter_GetSettings();
  EXPECT_EQ(restored.channel, 3);
  EXPECT_EQ(restored.method, 2);
  EXPECT_TRUE(SameRoi(restored.roi, ROI{0, 479, 639, 0}));
}

// Two clicks span the ROI; at one point they leave a ROI the library
// refuses, reported once however many frames follow, and again after a
// change of the settings.
TEST_F(FocusMeter, TwoClickRoiAndAFailureReportedOnce) {
  Show(qntest::Pattern(320, 240, 9));
  FocusMeter_Toggle();
  EXPECT_EQ(FocusMeter_RoiMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(50, 50)), 0)
      << "the hook took a click without the ROI being set";

  FocusMeter_StartRoiSetting();
  EXPECT_EQ(FocusMeter_IsRoiBeingSet(), 1);
  EXPECT_EQ(FocusMeter_RoiMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(120, 40)), 1);
  EXPECT_EQ(FocusMeter_RoiMouseHandler(main, plat::kWmMouseMove, 0, plat::PackPoint(30, 90)), 1);
  EXPECT_EQ(FocusMeter_RoiMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(30, 90)), 1);
  EXPECT_EQ(FocusMeter_IsRoiBeingSet(), 0);
  const ROI spanned = FocusMeter_GetSettings().roi;
  EXPECT_EQ(spanned.right - spanned.left, 90);
  EXPECT_EQ(spanned.top - spanned.bottom, 50);
  EXPECT_EQ(FocusMeter_GetMetric(), Oracle(App_CurrentImage(), spanned));

  FocusMeter_StartRoiSetting();
  FocusMeter_RoiMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(60, 60));
  plat::test::Answer("messagebox", 1);
  FocusMeter_RoiMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(60, 60));
  const ROI point = FocusMeter_GetSettings().roi;
  EXPECT_EQ(point.left, point.right);
  EXPECT_EQ(point.top, point.bottom);
  Refresh();
  Refresh();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error setting the AutoFocus ROI."});

  FocusMeter_SetSettings({point, 0, 2});
  plat::test::Answer("messagebox", 1);
  Refresh();
  EXPECT_EQ(BoxTexts().size(), 2u) << "a settings change lets the failure be reported again";

  FocusMeter_SetSettings({ROI{0, 239, 319, 0}, 3, 2});
  Refresh();
  EXPECT_EQ(FocusMeter_GetMetric(), Oracle(App_CurrentImage(), ROI{0, 239, 319, 0})) << "no new value after a failure";
}

ImageBuffer* gWorking = nullptr;
std::vector<std::string> gStepErrors;

TEST_F(FocusMeter, WhileAProgramRunsItMeasuresTheWorkingImageAndReportsStepErrors) {
  Show(qntest::Pattern(320, 240, 11));
  FocusMeter_Toggle();
  gWorking = qntest::Pattern(200, 150, 12);
  gStepErrors.clear();
  FocusMeter_SetProgramHooks({[] { return gWorking; }, [](const char* text) { gStepErrors.emplace_back(text); }});
  Session_SetRunState(kRunRunning);
  FocusMeter_Update();
  EXPECT_EQ(FocusMeter_GetMetric(), Oracle(gWorking, ROI{0, 149, 199, 0}));

  FocusMeter_SetSettings({ROI{5, 5, 5, 5}, 3, 2});
  FocusMeter_Update();
  EXPECT_EQ(gStepErrors, std::vector<std::string>{"Error setting the AutoFocus ROI."});
  EXPECT_TRUE(Boxes().empty());
  Session_SetRunState(kRunStopped);
  NXR_DestroyImageBuffer(gWorking);
  gWorking = nullptr;
}

}  // namespace
}  // namespace app
