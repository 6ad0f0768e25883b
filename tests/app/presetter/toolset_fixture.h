// A presetter test with a current image (the records' camera format), a
// fixed clock (14:05:09 on 3 July 2025), the units put back afterwards, and
// every toolset window, notice and record closed after each test.
#pragma once

#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/placement.h"
#include "common/session.h"
#include "fixture.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/ids.h"
#include "presetter/notices.h"
#include "presetter/presetter.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app::presettertest {

namespace t = plat::test;

// Gives toolset tests a fixed starting state: this clock, millimetres and degrees, an empty
// toolset record, a small current image and a 1280 x 1024 desktop. SetUp runs the base set-up
// first and saves the units before changing them; TearDown closes the window and frees the records
// before the units, image and base are put back. DefaultToolset and the text readers are helpers
// for the tests between the two.
inline plat::LocalTime FixedClock() {
  plat::LocalTime time;
  time.year = 2025;
  time.month = 7;
  // Set by hand to match the date, a Thursday counting from Sunday as 0; change it along with the
  // day.
  time.dayOfWeek = 4;
  time.day = 3;
  time.hour = 14;
  time.minute = 5;
  time.second = 9;
  return time;
}

class ToolsetTest : public PresetterTest {
 protected:
  void SetUp() override {
    PresetterTest::SetUp();
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(64, 48, &status));
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    QNPS_SetClockForTest(&FixedClock);
    QNPS_ClearToolsetRecord();
    DesktopGeometry desktop;
    desktop.desktop = plat::Rect{0, 0, 1280, 1024};
    desktop.virtualScreen = plat::Rect{0, 0, 1280, 1024};
    desktop.maximisedWidth = 1280;
    desktop.maximisedHeight = 1024;
    App_SetDesktopGeometry(desktop);
  }
  void TearDown() override {
    // Closed first, while the records that the window works on still exist.
    if (QNPS_IsCheckToolsetWindowOpen()) QNPS_CloseCheckToolsetWindow();
    if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
    QNPS_DestroyCalculationResults();
    QNPS_DestroyCaptureRecords();
    QNPS_CloseScanningNotice();
    QNPS_ClosePrecomputingNotice();
    QNPS_SetClockForTest(nullptr);
    Units_SetUnits(linearUnit, angleUnit);
    App_ReplaceCurrentImage(nullptr);
    PresetterTest::TearDown();
  }
  // The toolset as the New Toolset dialog's defaults leave it, with changes.
  static ToolsetRecord& DefaultToolset(int tools, int lastMetal, int toolZero) {
    // The program's own record, not a copy: it is reset here, and changes made through the
    // returned reference take effect directly.
    ToolsetRecord& r = QNPS_Toolset();
    QNPS_ResetToolsetRecord(r);
    r.numberOfTools = tools;
    r.lastMetalToolNumber = lastMetal;
    r.includesToolZero = toolZero;
    return r;
  }
  static std::string Field(plat::Window* w, unsigned id) {
    plat::Window* c = t::Control(w, static_cast<int>(id));
    // A missing control yields a marker text, so the comparison fails with a readable message.
    return c ? t::Text(c) : std::string("(no control)");
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::ScriptedRequest& r : Boxes()) texts.push_back(r.caption + ": " + r.text);
    return texts;
  }

  int linearUnit = 0, angleUnit = 0;
};

}  // namespace app::presettertest
