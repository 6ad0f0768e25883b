// What the control-section tests share: a 640 x 480 image in which one
// pixel is 0.01 mm (or finer), a nominal drawing mapped onto it without
// offset or rotation (the drawing's origin at the image's bottom-left
// corner, a drawing millimetre as many pixels as the calibration says),
// auto pass/fail on with its defaults, data groups, the results data file,
// and step edges painted across the image.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "app/cad/cad_fixture.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "nxr/image.h"
#include "nxr/pixels.h"

namespace app::apftest {

inline constexpr int kWidth = 640, kHeight = 480;

class SectionsTest : public cadtest::CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Calibrate(0.01);
    Units_SetDecimals(1, 3);
    DataPack_InitializeDataGroups();
    table = DataPack_GetTable();
    ASSERT_NE(table, nullptr);
    CadMappingSettings mapping;
    mapping.scaleMode = kScaleFactor, mapping.originMode = kOriginBottomLeft;
    DXFOverlay_SetMappingSettings(mapping);
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    DXFOverlay_SetLoadingDrawing(0);
    APFSettings settings;
    settings.passTextWidth = 40, settings.passTextHeight = 16;
    APF_SetSettings(settings);
    int status = 0;
    image = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    drawing = DXFOverlay_GetDrawing(0);
    drawing->minX = drawing->minY = 0;
    drawing->maxX = 6.4, drawing->maxY = 4.8;
    drawing->centreX = 3.2, drawing->centreY = 2.4;
    Paint([](int, int) { return 0; });
  }
  void TearDown() override {
    DataFile_Close();
    APF_FreeControlSectionSets();
    APF_ClearControlSectionEvaluationRequest();
    DXFOverlay_CancelResultOutput();
    DataPack_FreeDataGroups();
    NXR_DestroyImageBuffer(image);
    Units_SetDecimals(0, 3);
    CadTest::TearDown();
  }

  // One pixel is `mm` millimetres.
  void Calibrate(double mm) {
    pixelsPerMm = 1 / mm;
    Units_SetStretchingCoefficients(nullptr, static_cast<float>(mm / 1000), static_cast<float>(mm / 1000));
  }
  // Pixel x of drawing x (mm).
  double Px(double mm) const { return mm * pixelsPerMm; }

  // Grey levels by pixel (x, y), y up.
  // The scene stays the frame's content: each new frame is painted from it.
  void Paint(std::function<int(int, int)> level) {
    scene = std::move(level);
    Repaint();
  }
  void Repaint() {
    const std::function<int(int, int)>& level = scene;
    std::vector<unsigned char> rgb(3 * static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const auto v = static_cast<unsigned char>(std::clamp(level(x, y), 0, 255));
        unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kWidth + x)];
        p[0] = p[1] = p[2] = v;
      }
    ASSERT_EQ(NXR_SetImageData(image, rgb.data(), kWidth, kHeight), 0);
  }
  // Dark left of x = edge (pixels), bright right of it, with a one-pixel
  // ramp so the edge sits exactly at its sub-pixel place.
  void VerticalEdge(double edge) {
    Paint([edge](int x, int) { return static_cast<int>(std::lround(std::clamp(x - edge + 0.5, 0.0, 1.0) * 200)); });
  }

  // One set of n sections, each at `at` (mm) with tolerances and
  // orientation as given, installed as the placed set with its geometry.
  ControlSectionSet* Sections(int n, NXR_POINT_2Df at, float positive, float negative, float orientation = 0) {
    EXPECT_EQ(APF_CreateControlSectionSets(nullptr, n), 1);
    ControlSectionSet* s = APF_GetControlSections();
    for (int i = 0; i < n; ++i) {
      s->location[i] = at;
      s->positiveTolerance[i] = positive, s->negativeTolerance[i] = negative, s->orientation[i] = orientation;
      s->deviationOnPositiveSide[i] = 1, s->useForPassFail[i] = 1, s->passFailDatum[i] = 1, s->dataGroup[i] = 1;
    }
    Geometry();
    return s;
  }
  void Geometry() {
    ControlSectionSet* s = APF_GetControlSections();
    APF_ComputeSectionEnds(s);
    APF_ComputeControlSectionGeometry();
  }

  void Settings(void (*change)(APFSettings&)) {
    APFSettings settings = APF_GetSettings();
    change(settings);
    APF_SetSettings(settings);
  }

  // The overlay drawn as a new frame asks for it; `output` asks for the
  // result output too.
  int DrawNewFrame(int output = 0) {
    Repaint();
    APF_RequestControlSectionEvaluation();
    if (output) DXFOverlay_RequestResultOutput();
    return DXFOverlay_DrawOverlay(image);
  }
  // The evaluation alone, the mapping set up as a drawing does.
  int EvaluateNewFrame() {
    Repaint();
    EXPECT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
    APF_RequestControlSectionEvaluation();
    return APF_EvaluateControlSections(image, drawing, APF_GetControlSections());
  }

  int Group(int kind) {
    int index = -1;
    EXPECT_EQ(DataPack_CreateDataGroup(table, 100, "group", kind, kind == kKindNumerical, kind == kKindNumerical, 1,
                                       0, 3, 1, &index),
              kDpOk);
    return index;
  }
  DataGroup& G(int index) { return *table->groups[static_cast<size_t>(index)]; }

  ImageBuffer* image = nullptr;
  CadDrawing* drawing = nullptr;
  DataGroupTable* table = nullptr;
  double pixelsPerMm = 100;
  std::function<int(int, int)> scene;
};

// A pixel's colour, and the PASS and FAIL pens' default colours.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kPassColour{41, 205, 50}, kFailColour{255, 0, 0};

// Pixels of a colour inside a box of the image (y up).
inline int CountColour(ImageBuffer* image, Rgb c, int x0, int y0, int x1, int y1) {
  std::vector<unsigned char> rgb(3 * static_cast<size_t>(kWidth) * kHeight);
  EXPECT_EQ(NXR_GetImageData(image, rgb.data(), kWidth, kHeight), 0);
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kWidth + x)];
      n += Rgb{p[0], p[1], p[2]} == c;
    }
  return n;
}

}  // namespace app::apftest
