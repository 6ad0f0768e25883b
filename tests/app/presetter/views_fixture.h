// The current tool's views over an open Check Toolset window (5 tools, the
// current one Tool #4) whose records a test fills as an analysis would:
// the tool's radius, each image's minimum radius and cross sections, and
// the image angles of the capture record.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "nxr/image.h"
#include "nxr/pixels.h"
#include "presetter/eccentricity_view.h"
#include "presetter/unfolded_view.h"
#include "toolset_fixture.h"

namespace app::presettertest {

class ViewsTest : public ToolsetTest {
 protected:
  void SetUp() override {
    ToolsetTest::SetUp();
    QNPS_RegisterEccentricityViewClass();
    QNPS_RegisterUnfoldedViewClass();
  }
  void TearDown() override {
    ToolsetTest::TearDown();
    QNPS_UnregisterEccentricityViewClass();
    QNPS_UnregisterUnfoldedViewClass();
    QNPS_SetKrigingBuilderForTest(nullptr);
  }
  // The Check Toolset window with image records of `sections` cross
  // sections; the current tool is Tool #4 (index 3).
  void OpenToolset(int sections = 100, int tools = 5, int lastMetal = 4) {
    DefaultToolset(tools, lastMetal, 0);
    QNPS_OpenCheckToolsetWindow();
    ASSERT_NE(QNPS_CheckToolsetWindow(), nullptr);
    ASSERT_EQ(QNPS_CreateImageResults(sections), kCalcOk);
  }
  static ToolCalculationResults& Results() {
    return QNPS_Records().results[static_cast<std::size_t>(QNPS_CurrentToolIndex())];
  }
  static ToolCaptureRecord& Capture() {
    return QNPS_Records().capture[static_cast<std::size_t>(QNPS_CurrentToolIndex())];
  }
  // Frame i of a check lies at i x 360 / 44 degrees.
  static float FrameAngle(int i) { return static_cast<float>(i * 360.0 / kFrameBudget); }
  // An analysed current tool of `radius` whose first radii.size() images
  // have those minimum radii at those angles.
  static void Analyse(float radius, const std::vector<float>& angles, const std::vector<float>& radii) {
    ToolCalculationResults& r = Results();
    r.analysed = 1;
    r.radiusValid = 1;
    r.radius = radius;
    r.imagesAnalysed = static_cast<int>(radii.size());
    for (std::size_t i = 0; i < radii.size(); ++i) {
      r.imageResults[i].collected = 1;
      r.imageResults[i].minimumRadiusValid = 1;
      r.imageResults[i].minimumRadius = radii[i];
      Capture().angles[i] = angles[i];
    }
    Capture().framesCaptured = static_cast<int>(radii.size());
  }
  // A whole revolution of 44 frames.
  static void AnalyseRevolution(float radius, const std::function<float(float degrees)>& scanned) {
    std::vector<float> angles, radii;
    for (int i = 0; i < static_cast<int>(Results().imageResults.size()); ++i) {
      angles.push_back(FrameAngle(i));
      radii.push_back(scanned(FrameAngle(i)));
    }
    Analyse(radius, angles, radii);
  }
  static RgbColor Pixel(ImageBuffer* image, int x, int y) {
    int status = 0;
    return NXR_GetPixelColor(image, NXR_POINT_2Di{x, y}, &status);
  }
  static bool Is(RgbColor c, int r, int g, int b) { return c.R == r && c.G == g && c.B == b; }
  static std::vector<unsigned char> Pixels(ImageBuffer* image) {
    int status = 0;
    const int w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    NXR_GetImageData(image, rgb.data(), w, h);
    return rgb;
  }
};

}  // namespace app::presettertest
