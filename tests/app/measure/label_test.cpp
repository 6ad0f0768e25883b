// A finished measurement left on the image is labelled with the annotation
// Label tool; with multiple measurements on, placing the label starts the
// next measurement, and a label that is not placed ends measuring.
#include "fixture.h"
#include "toolwindows/annotation_toolbox.h"

namespace app::test {
namespace {

class Label : public MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    AnnotationToolbox_InitPreferences();
    Settings().leaveOnImage = 1;
    Settings().multipleMeasurements = 1;
  }
  void TearDown() override {
    if (AnnotationToolbox_IsToolActive()) AnnotationToolbox_CancelTool(nullptr);
    MeasureTest::TearDown();
  }
  static void Answer(int button) {
    plat::test::OnDialog("AnnotationGetLabelDialogBox", [button](plat::Window* dialog) {
      plat::test::Click(plat::test::Control(dialog, button));
    });
  }
  // The annotation hook's two clicks at image pixels.
  static void Place(NXR_POINT_2Df p0, NXR_POINT_2Df p1) {
    for (NXR_POINT_2Df p : {p0, p1}) {
      AnnotationToolbox_SetCurrentPoint(p);
      AnnotationToolbox_Click(nullptr);
    }
  }
};

TEST_F(Label, APlacedLabelStartsTheNextMeasurement) {
  std::string offered;
  plat::test::OnDialog("AnnotationGetLabelDialogBox", [&offered](plat::Window* dialog) {
    offered = plat::test::Text(plat::test::Control(dialog, 10042));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Measure({{10, 10}, {40, 10}});
  EXPECT_EQ(offered, Current());
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  Place({60, 60}, {100, 80});
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  EXPECT_EQ(Measure_IsMeasuring(), 1);
}

TEST_F(Label, ACancelledLabelDialogLeavesNoRestartForALaterTool) {
  Answer(plat::kIdCancel);
  Measure({{10, 10}, {40, 10}});
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  EXPECT_EQ(Run().restartAfterLabel, 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // An unrelated line ends without measuring again.
  AnnotationToolbox_StartLineTool(nullptr);
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  Place({20, 20}, {80, 50});
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
}

TEST_F(Label, ALabelCancelledWhilePlacedEndsMeasuring) {
  Answer(plat::kIdOk);
  Measure({{10, 10}, {40, 10}});
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  AnnotationToolbox_CancelTool(nullptr);
  EXPECT_EQ(Run().restartAfterLabel, 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
}

}  // namespace
}  // namespace app::test
