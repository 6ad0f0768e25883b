// A presetter test with the Check Toolset window's tool shape at hand: a
// dark tool left of x = kEdgeX on a light ground as the current image
// (0.01 mm a pixel), the shape's hooks registered as at start-up, and the
// shape, its window and the calibration put back afterwards.
#pragma once

#include <string>
#include <vector>

#include "apf/point_list_drawing.h"
#include "calibration/calibration.h"
#include "nxr/image.h"
#include "presetter/tool_shape.h"
#include "settings/snap_mode.h"
#include "toolset_fixture.h"

namespace app::presettertest {

inline constexpr int kW = 320, kH = 240;
inline constexpr int kEdgeX = 150;           // the tool (dark) lies left of it
inline constexpr float kPixel = 1e-5f;       // metres per pixel: 0.01 mm
inline constexpr float kVariation = 0.0004f;  // the current tool's maximum profile variation

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

class ToolShape : public ToolsetTest {
 protected:
  // The dark tool on its light ground, w x h pixels.
  static ImageBuffer* ToolImage(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char v = x < kEdgeX ? 30 : 200;
        for (int c = 0; c < 3; ++c) pixels[(static_cast<std::size_t>(y) * w + x) * 3 + c] = v;
      }
    int status = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
    EXPECT_EQ(NXR_SetImageData(image, pixels.data(), w, h), 0);
    return image;
  }
  void SetUp() override {
    ToolsetTest::SetUp();
    App_ReplaceCurrentImage(ToolImage(kW, kH));
    savedCalibration = Calibration_GetCoefficients();
    Calibration_SetCoefficients({kPixel, kPixel});
    SnapMode_SetEnabled(0);
    SnapMode_SetRadius(5);
    QNPS_RegisterToolShapeHooks();  // as the program's start-up does
  }
  void TearDown() override {
    if (QNPS_IsGetToolShapeWindowOpen()) QNPS_CloseGetToolShapeWindow();
    QNPS_SetSnakesPreparationFailureForTest(0);
    if (QNPS_IsToolShapeDefined()) QNPS_DiscardToolShape();
    Calibration_SetCoefficients(savedCalibration);
    DXFOverlay_SetToolShapeHooks({});
    ToolsetTest::TearDown();
  }
  // The Check Toolset window of a 5-tool set, and Get Tool Shape pressed.
  plat::Window* OpenShapeWindow() {
    if (!QNPS_IsCheckToolsetWindowOpen()) {
      ToolsetRecord& r = DefaultToolset(5, 2, 0);
      for (ToolEntry& tool : r.tools) tool.maximumProfileVariation = kVariation;
      QNPS_OpenCheckToolsetWindow();
    }
    plat::SendMessage(QNPS_CheckToolsetWindow(), plat::kWmCommand, kCtGetToolShape, 0);
    return QNPS_GetToolShapeWindow();
  }
  static void Press(unsigned id) { t::Click(t::Control(QNPS_GetToolShapeWindow(), static_cast<int>(id))); }
  static std::string Buttons() {
    std::string on;
    for (unsigned id : {kGtsUndo, kGtsStartOver, kGtsAccept})
      on += t::IsEnabled(t::Control(QNPS_GetToolShapeWindow(), static_cast<int>(id))) ? "1" : "0";
    return on;
  }
  // Down the tool's edge from y = 20, one click every `step` pixels.
  static void ClickDownTheEdge(int clicks, int step = 80) {
    for (int i = 0; i < clicks; ++i) QNPS_AddShapeClick({static_cast<float>(kEdgeX), 20.0f + step * i});
  }
  static std::vector<NXR_POINT_2Df> Line(int n, float x0, float y0, float dx, float dy) {
    std::vector<NXR_POINT_2Df> p;
    for (int i = 0; i < n; ++i) p.push_back({x0 + dx * i, y0 + dy * i});
    return p;
  }
  // Accept answered Yes with the given chain in place of a trace.
  int AcceptChain(const std::vector<std::vector<NXR_POINT_2Df>>& chain, bool refused = false) {
    QNPS_SetShapePolylinesForTest(chain);
    t::Answer("messagebox", plat::kIdYes);
    if (refused) t::Answer("messagebox", plat::kIdOk);
    plat::SendMessage(QNPS_GetToolShapeWindow(), plat::kWmCommand, kGtsAccept, 0);
    return QNPS_IsToolShapeDefined();
  }
  static Rgb PixelOf(ImageBuffer* image, int x, int y) {
    std::vector<unsigned char> data(static_cast<std::size_t>(kW) * kH * 3);
    NXR_GetImageData(image, data.data(), kW, kH);
    const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 3;
    return {data[at], data[at + 1], data[at + 2]};
  }

  CalibrationCoefficients savedCalibration{};
};

}  // namespace app::presettertest
