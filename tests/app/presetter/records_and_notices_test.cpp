// The presetter's calculation and capture records (what each operation
// refuses and leaves untouched, the sizes it gives every tool) and the two
// please-wait notices (one window per notice, a place of their own each).
#include <string>
#include <vector>

#include "toolset_fixture.h"

namespace app::presettertest {
namespace {

// Each test here starts from a toolset of five tools, which is where the expected sizes of 5 for
// the results and the capture records come from.
class Records : public ToolsetTest {
 protected:
  void SetUp() override {
    ToolsetTest::SetUp();
    DefaultToolset(5, 3, 0);
  }
};

TEST_F(Records, CreatingTwiceIsRefusedAndLeavesTheFirstSet) {
  EXPECT_EQ(QNPS_CalculationResultsExist(), 0);
  EXPECT_EQ(QNPS_DestroyCalculationResults(), kCalcMissing);
  EXPECT_EQ(QNPS_DestroyCaptureRecords(), kCalcMissing);
  // Image results hang on the calculation results, so this code comes back even though the capture
  // records are absent too; the missing frames are reported only once the calculation results
  // exist.
  EXPECT_EQ(QNPS_CreateImageResults(25), kCalcMissing) << "no calculation results";
  ASSERT_EQ(QNPS_CreateCalculationResults(), kCalcOk);
  EXPECT_EQ(QNPS_CalculationResultsExist(), 1);
  ASSERT_EQ(QNPS_Records().results.size(), 5u);
  // The 0.5 is a marker in one tool's result: a second creation that rebuilt the records before
  // refusing would wipe it, and the check after the refusal would fail.
  QNPS_Records().results[2].radius = 0.5f;
  EXPECT_EQ(QNPS_CreateCalculationResults(), kCalcExists);
  EXPECT_EQ(QNPS_Records().results[2].radius, 0.5f);
  EXPECT_EQ(QNPS_DestroyCalculationResults(), kCalcOk);
  EXPECT_EQ(QNPS_CalculationResultsExist(), 0);
  EXPECT_EQ(QNPS_DestroyCalculationResults(), kCalcMissing);
}

TEST_F(Records, ImageResultsNeedCaptureRecordsAndTwentyCrossSections) {
  ASSERT_EQ(QNPS_CreateCalculationResults(), kCalcOk);
  EXPECT_EQ(QNPS_CreateImageResults(25), kCalcNoFrames) << "without capture records there are no frames";
  ASSERT_EQ(QNPS_CreateCaptureRecords(), kCalcOk);
  EXPECT_EQ(QNPS_CreateCaptureRecords(), kCalcExists);
  // 19 is one below the smallest accepted number of cross sections, and 20 further down is the
  // first that passes. The loop after this call shows that the refusal allocated nothing for any
  // tool.
  EXPECT_EQ(QNPS_CreateImageResults(19), kCalcInvalid);
  for (const ToolCalculationResults& tool : QNPS_Records().results) {
    EXPECT_EQ(tool.imageRecordsAllocated, 0);
    EXPECT_TRUE(tool.imageResults.empty());
  }
  EXPECT_EQ(QNPS_DestroyImageResults(), kCalcMissing);

  ASSERT_EQ(QNPS_CreateImageResults(20), kCalcOk);
  // The refusal does not depend on the count asked for: to change from 20 cross sections to
  // another number, the image results must be destroyed first.
  EXPECT_EQ(QNPS_CreateImageResults(30), kCalcExists);
  ASSERT_EQ(QNPS_DestroyImageResults(), kCalcOk);
  // 37 differs from the earlier 20, so the sizes checked below cannot be left over from the first
  // allocation.
  ASSERT_EQ(QNPS_CreateImageResults(37), kCalcOk);
  for (const ToolCalculationResults& tool : QNPS_Records().results) {
    EXPECT_EQ(tool.imageRecordsAllocated, 1);
    EXPECT_EQ(tool.numberOfImageRecords, kFrameBudget);
    ASSERT_EQ(tool.imageResults.size(), static_cast<std::size_t>(kFrameBudget));
    for (const ImageResults& image : tool.imageResults) {
      EXPECT_EQ(image.allocated, 1);
      EXPECT_EQ(image.collected, 0);
      EXPECT_EQ(image.numberOfCrossSections, 37);
      EXPECT_EQ(image.crossSections.size(), 37u);
    }
    // The envelope vectors belong to the tool, not to its images, but share the same length: one
    // entry per cross section, 37 here.
    EXPECT_EQ(tool.envelopeValid.size(), 37u);
    EXPECT_EQ(tool.envelopeLargest.size(), 37u);
  }
  // Destroying the results takes their image records with them.
  EXPECT_EQ(QNPS_DestroyCalculationResults(), kCalcOk);
  // Capture records have a life of their own: destroying the calculation results leaves them in
  // place, so this call still finds something to destroy.
  EXPECT_EQ(QNPS_DestroyCaptureRecords(), kCalcOk);
  EXPECT_EQ(QNPS_Records().captureExist, 0);
}

TEST_F(Records, EveryCaptureRecordHoldsTheFrameBudgetInTheCamerasFormat) {
  ASSERT_EQ(QNPS_CreateCaptureRecords(), kCalcOk);
  ASSERT_EQ(QNPS_Records().capture.size(), 5u);
  for (const ToolCaptureRecord& record : QNPS_Records().capture) {
    EXPECT_EQ(record.capacity, 44);
    EXPECT_EQ(record.framesCaptured, 0);
    EXPECT_EQ(record.angles, std::vector<float>(44, 0.0f));
    ASSERT_EQ(record.images.size(), 44u);
    for (ImageBuffer* image : record.images) {
      // Each slot must own an image before any frame is captured. The assertion stops the test
      // here, so the width and height are not asked of a null image.
      ASSERT_NE(image, nullptr);
      int status = 0;
      EXPECT_EQ(NXR_GetImageWidth(image, &status), 64);
      EXPECT_EQ(NXR_GetImageHeight(image, &status), 48);
    }
  }
  // A capture of a few frames still leaves every slot's image.
  QNPS_Records().capture[0].framesCaptured = 3;
  EXPECT_EQ(QNPS_Records().capture[0].images.size(), 44u);
}

class Notices : public ToolsetTest {
 protected:
  static plat::Rect Place(plat::Window* w) {
    plat::Rect r;
    plat::GetWindowRect(w, &r);
    return r;
  }
  // Counts the top-level windows whose caption matches exactly. The accessor returns one pointer
  // only, so a second window left behind by a repeated show would be noticed here and nowhere
  // else.
  static int Count(const char* title) {
    int n = 0;
    for (const t::TopLevel& w : t::TopLevelWindows()) n += w.caption == title ? 1 : 0;
    return n;
  }
};

TEST_F(Notices, TwoShowsMakeOneWindowWithTheTexts) {
  QNPS_RegisterCalculationsNotificationClass();
  QNPS_RegisterMemoryAllocationNotificationClass();
  QNPS_ShowPrecomputingNotice(nullptr);
  plat::Window* first = QNPS_PrecomputingNoticeWindow();
  QNPS_ShowPrecomputingNotice(nullptr);
  // Without this check two failed shows would pass the next comparison, since null equals null.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(QNPS_PrecomputingNoticeWindow(), first);
  EXPECT_EQ(Count("Pre-Computing Coefficients"), 1);
  EXPECT_EQ(t::Text(t::Control(first, 11336)), "The system is pre-computing various coefficients");
  EXPECT_EQ(t::Text(t::Control(first, 11337)), "to optimize runtime performance.");
  EXPECT_EQ(t::Text(t::Control(first, 11338)), "Please Wait...");

  QNPS_ShowScanningNotice(nullptr);
  plat::Window* scanning = QNPS_ScanningNoticeWindow();
  ASSERT_NE(scanning, nullptr);
  // The scanning notice has a single text, in control 11336; the control that carries the second
  // line of the other notice must not exist in it.
  EXPECT_EQ(t::Control(scanning, 11337), nullptr);
  EXPECT_EQ(t::Text(t::Control(scanning, 11336)), "Calculations Are Being Carried Out");
  QNPS_CloseScanningNotice();
  // The second close finds no window and must do nothing.
  QNPS_CloseScanningNotice();
  QNPS_ClosePrecomputingNotice();
  EXPECT_EQ(QNPS_ScanningNoticeWindow(), nullptr);
  EXPECT_EQ(Count("Pre-Computing Coefficients"), 0);
  QNPS_UnregisterWindowClasses();
}

TEST_F(Notices, EachKindReopensWhereItWasLeft) {
  QNPS_RegisterCalculationsNotificationClass();
  QNPS_RegisterMemoryAllocationNotificationClass();
  QNPS_ShowPrecomputingNotice(nullptr);
  const plat::Rect precomputing = Place(QNPS_PrecomputingNoticeWindow());
  QNPS_ClosePrecomputingNotice();

  QNPS_ShowScanningNotice(nullptr);
  plat::Window* scanning = QNPS_ScanningNoticeWindow();
  const plat::Rect before = Place(scanning);
  const int x = 107, y = 125;
  // The two zero sizes are ignored because of the no-size flag, so only the corner moves; the
  // width check below relies on that.
  plat::SetWindowPos(scanning, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  QNPS_CloseScanningNotice();
  QNPS_ShowScanningNotice(nullptr);
  const plat::Rect again = Place(QNPS_ScanningNoticeWindow());
  EXPECT_EQ(again.left, x);
  EXPECT_EQ(again.top, y);
  EXPECT_EQ(again.right - again.left, before.right - before.left);

  // Guards the last two checks: had the pre-computing notice stood at x 107 from the start, a
  // place shared by both kinds would look the same as a place for each.
  ASSERT_NE(precomputing.left, x);
  QNPS_ShowPrecomputingNotice(nullptr);
  const plat::Rect own = Place(QNPS_PrecomputingNoticeWindow());
  EXPECT_EQ(own.left, precomputing.left);
  EXPECT_EQ(own.top, precomputing.top);
  // Both notices are still open here, on purpose: unregistering has to close them first.
  QNPS_UnregisterWindowClasses();
  EXPECT_EQ(QNPS_ScanningNoticeWindow(), nullptr) << "unregistering closes a shown notice";
}

}  // namespace
}  // namespace app::presettertest
