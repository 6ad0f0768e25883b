// What the cross-section analysis and report tests share: the entity setup
// fixture's main window, image and drawing (one drawing unit a pixel), with
// chosen entities selected, every drawing entity marked as seen by the last
// overlay drawing, and the sections' nominal points and results put where
// a case wants them.
#pragma once

#include <utility>
#include <vector>

#include "apf/cs_analysis.h"
#include "apf/cs_report.h"
#include "entity_setup_fixture.h"
#include "nxr/pixels.h"

namespace app::apftest {

class CrossSectionWindowsTest : public EntitySetupTest {
 protected:
  void SetUp() override {
    EntitySetupTest::SetUp();
    if (HasFatalFailure()) return;
    // A black picture, so that a label's white box shows.
    const std::vector<unsigned char> black(3 * kSize * kSize, 0);
    NXR_SetImageData(App_CurrentImage(), black.data(), kSize, kSize);
    APF_InitCrossSectionAnalysisDefaults();
    APF_RegisterCrossSectionReportClass();
    analysisSettings = APF_GetCrossSectionAnalysisSettings();
    reportSettings = APF_GetCrossSectionReportSettings();
  }
  void TearDown() override {
    APF_CloseCrossSectionWindows();
    APF_SetCrossSectionAnalysisSettings(analysisSettings);
    APF_SetCrossSectionReportSettings(reportSettings);
    APF_ShutdownCrossSectionReport();
    Session_SetRunState(kRunStopped);
    EntitySetupTest::TearDown();
  }

  // Selects the entities with their sections, all of them far in the
  // top-left corner until a case places them.
  void Choose(const std::vector<std::pair<int, int>>& entities) {
    Pick(entities);
    CadDrawing* d = DXFOverlay_GetDrawing(kSetNominal);
    for (int i = 0; i < d->lineCount; ++i) d->lines[i].box.visible = 1;
    for (int i = 0; i < d->circleCount; ++i) d->circles[i].box.visible = 1;
    for (int i = 0; i < d->arcCount; ++i) d->arcs[i].box.visible = 1;
    for (int i = 0; i < d->splineCount; ++i) d->splines[i].box.visible = 1;
    for (auto [type, number] : entities)
      for (auto& c : Rec(type, number).crossSections) c.nominalX = 2, c.nominalY = 197, c.pass = 1, c.edgeFound = 0;
  }
  // One section's nominal point (drawing units = pixels) and results.
  EntityCrossSection& Place(int type, int number, int section, float x, float y, int pass = 1, int edgeFound = 1) {
    EntityCrossSection& c = Rec(type, number).crossSections[static_cast<std::size_t>(section)];
    c.nominalX = x, c.nominalY = y, c.pass = pass, c.edgeFound = edgeFound;
    c.edgePoint = {x, y + 1};
    c.positiveTolerance = c.negativeTolerance = 0.05f;
    c.deviation = pass == 1 ? 0.01f : 0.08f;
    return c;
  }
  static int Sections(int type, int number) { return Rec(type, number).crossSectionCount; }

  struct Found {
    int found = 0, type = -1, entity = -1, section = -1;
    NXR_POINT_2Df at{};
  };
  static Found Nearest(float x, float y) {
    Found f;
    f.at = {x, y};
    int status = 0;
    f.found = APF_FindNearestCrossSection(App_CurrentImage(), &f.at, &f.type, &f.entity, &f.section, &status);
    EXPECT_EQ(status, 0);
    return f;
  }

  // The current image's pixels, packed R, G, B from the bottom row.
  static std::vector<unsigned char> Pixels() {
    std::vector<unsigned char> rgb(3 * kSize * kSize);
    NXR_GetImageData(App_CurrentImage(), rgb.data(), kSize, kSize);
    return rgb;
  }
  static RgbColor PixelAt(int x, int y) {
    const std::vector<unsigned char> p = Pixels();
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x));
    return {p[i], p[i + 1], p[i + 2]};
  }

  CrossSectionAnalysisSettings analysisSettings;
  CrossSectionReportSettings reportSettings;
};

}  // namespace app::apftest
