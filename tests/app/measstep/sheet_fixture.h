// The "Measurement Settings" sheet on a measurement step of its own: a
// 640x480 main image of 10-micron pixels, the unit inch, and a script that
// drives the sheet from inside its modal loop.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

#include "app/runtime/fixture.h"
#include "measstep/ids.h"
#include "measstep/measstep.h"
#include "measstep/sheet.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/units.h"

namespace app {

// Puts a measurement step and known units in place, then runs a test's script against the open
// sheet. Run hands the script to the dialog hook and opens the sheet modally, so the call returns
// only after the script has pressed OK or Cancel. Scripts reach page controls through On, which
// asks the sheet for its current page on each call, while Press looks on the sheet itself.
class MeasSheetTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    MakeProgram(1, kStepMeasurement);
    Units_InitAngleConstants();
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Units_SetDecimals(0, 3);
    Units_SetStretchingCoefficients(nullptr, 0.00001f, 0.00001f);  // 10 micron pixels
  }
  void TearDown() override {
    // The unit settings outlive a test, so they are put back before the base class tears down.
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Units_SetDecimals(0, 3);
    Units_SetStretchingCoefficients(nullptr, 1, 1);
    RuntimeTest::TearDown();
  }

  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[0]; }
  static StepMeasSettings& M() { return Step().settings.meas; }
  // k counts from 1 as on the sheet: SetRoi(2, ...) fills index 1. The sides are stored as given,
  // neither ordered nor clamped.
  static void SetRoi(int k, int left, int top, int right, int bottom) {
    const size_t i = static_cast<size_t>(k - 1);
    M().regionLeft[i] = left, M().regionTop[i] = top, M().regionRight[i] = right, M().regionBottom[i] = bottom;
  }

  static plat::Window* Page(plat::Window* sheet) {
    return reinterpret_cast<plat::Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
  }
  static void Show(plat::Window* sheet, int index) { plat::SendMessage(sheet, plat::kPsmSetCurSel, index, 0); }
  static void Press(plat::Window* sheet, int id) { plat::test::Click(plat::test::Control(sheet, id)); }
  static plat::Window* On(plat::Window* sheet, int id) { return plat::test::Control(Page(sheet), id); }
  static std::string TextOf(plat::Window* sheet, int id) { return plat::test::Text(On(sheet, id)); }
  // atoi gives 0 for an empty or non-numeric field, so a 0 alone does not prove that "0" is shown.
  static int NumberOf(plat::Window* sheet, int id) { return std::atoi(TextOf(sheet, id).c_str()); }
  static void Click(plat::Window* sheet, int id) { plat::test::Click(On(sheet, id)); }
  static void Type(plat::Window* sheet, int id, const std::string& text) { plat::test::Type(On(sheet, id), text); }
  static void Arrow(plat::Window* sheet, int spin, bool up) { plat::test::UpDown(On(sheet, spin), up); }
  static int Tool(int code) {
    for (int i = 0; i < 10; ++i)
      if (kMeasGenToolCodes[i] == code) return kMeasGenToolFirst + i;
    // No radio stands for this code.
    return 0;
  }

  // Opens the sheet on the step; the script ends it. The sheet's result.
  int Run(std::function<void(plat::Window* sheet)> script) {
    // Registered first, because the next call blocks until the sheet closes.
    plat::test::OnDialog("Measurement Settings", std::move(script));
    const int result = ProgTbxMeas_OpenMeasurementSettings(nullptr, main);
    EXPECT_EQ(ProgTbxMeas_IsSheetOpen(), 0);
    return result;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
};

}  // namespace app
