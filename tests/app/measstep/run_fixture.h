// Measurement steps in a real run: step 1 prepares what the run start
// cleared (datums, lines, axis positions), step 2 is the Measurement step
// "Gauge". The main image is a 320x240 ramp, so that every ROI of 3x3
// pixels finds its edge point at its centre pixel; units are pixels at a
// scale of 1 until a test changes them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/generalsteps/general_steps_fixture.h"
#include "calibration/calibration.h"
#include "datagroups/data_group.h"
#include "datums/datum_table.h"
#include "measstep/fields.h"
#include "motion/motion_control.h"
#include "nxr/calibration.h"
#include "nxr/measurement.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/result_variables.h"

namespace app {

class MeasRunTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    Units_InitAngleConstants();  // as start-up does
    linearBefore = Units_GetLinearUnit(), angleBefore = Units_GetAngleUnit();
    UseUnits(kUnitPixel, kAngleDegrees, 1.0f);
    MotionControl_ResetStageForTest();
    ProgTbx_ProgramAxisPositions().fill(0);  // no stage travel unless a test sets one
    App_ReplaceCurrentImage(Ramp(320, 240));
    MakeProgram(2, kStepMeasurement);
    ProgTbx_Program().steps[0].kind = kStepWait;
    ProgTbx_SetExecutorForTest(kStepWait, [this](int, int*) {
      if (prepare) prepare();
      return 1;
    });
    std::strcpy(ProgTbx_Program().steps[1].name.data(), "Gauge");
    M().measurementCode = 0;
    M().minimumValue = 0, M().maximumValue = 1e6f;
    for (int i = 0; i < 10; ++i) plat::test::Answer("messagebox", 1);  // every step error OKed
  }
  void TearDown() override {
    Units_SetCurrentScaleSource(&Calibration_GetCurrentScaleXY);
    Units_SetUnits(linearBefore, angleBefore);
    MotionControl_ResetStageForTest();
    ProgTbx_ProgramAxisPositions().fill(0);
    GeneralStepTest::TearDown();
  }

  static StepMeasSettings& M() { return ProgTbx_Program().steps[1].settings.meas; }
  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[1]; }

  // The current units, and the length of a pixel in metres along both axes.
  static void UseUnits(int linear, int angle, float metresPerPixel) {
    Units_SetUnits(linear, angle);
    static float scale;
    scale = metresPerPixel;
    Units_SetCurrentScaleSource([] { return CalibrationCoefficients{scale, scale}; });
    if (ImageBuffer* image = App_CurrentImage()) Units_ApplyScaleAndUnitsToImage(image);
  }

  static ImageBuffer* Ramp(int w, int h) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels.insert(pixels.end(), 3, static_cast<unsigned char>(std::min(255, (x + y) / 2)));
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    return image;
  }

  // What start-up gives the main image: the drawing defaults, the scale and unit.
  static void Prepare(ImageBuffer* image) {
    GeneralPreferences_ApplyDrawingDefaults(image);
    Units_ApplyScaleAndUnitsToImage(image);
  }

  // ROI i (0-based) as the 3x3 pixels around (x, y).
  static void SetRoi(int i, int x, int y) {
    const auto k = static_cast<size_t>(i);
    M().regionLeft[k] = x - 1, M().regionRight[k] = x + 1, M().regionTop[k] = y + 1, M().regionBottom[k] = y - 1;
  }

  // The edge point the library finds in ROI i on the main image as it is now.
  static NXR_POINT_2Df FoundPoint(int i) {
    int st = 0;
    ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(App_CurrentImage(), &st);
    NXR_CopyImage(copy, App_CurrentImage());
    NXR_MeasurementCreateStructure(copy);
    const PixelRoi r = ProgTbxMeas_Roi(M(), i);
    const ROI roi{r.left, r.top, r.right, r.bottom};
    NXR_MeasurementSetROI(copy, &roi);
    NXR_MeasurementEdgeDetect(copy, 3, 0);
    int found = 0;
    const NXR_POINT_2Df p = NXR_MeasurementFindPoint(copy, &st, &found);
    NXR_DestroyImageBuffer(copy);
    return p;
  }

  // How the status line writes a value of kind 0 (length) or 1 (angle).
  static std::string Formatted(float value, int kind) {
    return Units_FormatValue(nullptr, App_CurrentImage(), -1, kind, value);
  }

  // The result variables the pass (8) and fail (9) sides set to 1.
  static void MarkOutputs() {
    OutputTriggerSettings o = ProgTbxMeas_Outputs(Step());
    o.onPass = OutputTriggerAction{1, 8, 1, 0, 8, 50};
    o.onFail = OutputTriggerAction{1, 9, 1, 0, 8, 50};
    ProgTbxMeas_WriteOutputs(o, Step());
  }
  // "pass", "fail", "none" or "both" by those variables, cleared again.
  static std::string FiredOutputs() {
    const int pass = ProgTbx_GetResultVariable(8), fail = ProgTbx_GetResultVariable(9);
    ProgTbx_ClearResultVariables();
    return pass && fail ? "both" : pass ? "pass" : fail ? "fail" : "none";
  }

  std::vector<unsigned char> MainPixels() {
    int st = 0;
    ImageBuffer* image = App_CurrentImage();
    const int w = NXR_GetImageWidth(image, &st), h = NXR_GetImageHeight(image, &st);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    NXR_GetImageData(image, pixels.data(), w, h);
    return pixels;
  }

  // Every value of the step goes to data group 1 (numerical, "widths").
  void SendToGroupOne() {
    table = OnlyAWidthsGroup();
    OutputTriggerSettings o = ProgTbxMeas_Outputs(Step());
    o.sendToDataGroup = 1, o.dataGroup = 1, o.whichResults = kAddEvery;
    ProgTbxMeas_WriteOutputs(o, Step());
  }
  // The newest entry of group 1; value -1 while it is empty.
  struct GroupEntry {
    float value = -1, lower = 0, upper = 0, nominal = 0;
    std::array<float, 4> roi{};  // left, bottom, right, top in calibrated length
    int verdict = -1;
  };
  GroupEntry Newest() {
    std::lock_guard hold(DataPack_TableLock());
    const DataGroup& g = *table->groups[0];
    GroupEntry e;
    if (g.count < 1) return e;
    const auto s = static_cast<size_t>(g.NewestSlot());
    e.value = g.values[s], e.lower = g.lowerLimits[s], e.upper = g.upperLimits[s], e.nominal = g.nominals[s];
    e.roi = g.rois[s], e.verdict = g.passFail[s];
    return e;
  }

  // The first run of a test writes a new data file, the later ones append.
  void RunStep() { runs++ == 0 ? Run() : RunAgain(); }

  std::function<void()> prepare;  // run by step 1, after the run start cleared the tables
  int linearBefore = 0, angleBefore = 0;
  int runs = 0;
  DataGroupTable* table = nullptr;
};

}  // namespace app
