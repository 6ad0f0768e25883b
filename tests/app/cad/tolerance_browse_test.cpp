// The Overlay Toolbox's browse of a nominal drawing with its positive and
// negative tolerance drawings while the bands are read in: the bands are
// measured, the flag set, the ".EBA" written with its cross-section blocks
// (read back by the independent reader of scripts/eba_fixtures.py) and the
// tolerance drawings freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/apf/entity_sections_fixture.h"
#include "calibration/calibration.h"
#include "cad/overlay_toolbox_presets.h"
#include "common/session.h"
#include "support/eba_reader.h"

namespace app::apftest {
namespace {

// One LINE at height y (mm), from x = 1 to 4.
std::string LineDxf(double y) {
  std::ostringstream out;
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      << "0\nLINE\n8\n0\n10\n1.0\n20\n" << y << "\n30\n0.0\n11\n4.0\n21\n" << y << "\n31\n0.0\n"
      << "0\nENDSEC\n0\nEOF\n";
  return out.str();
}

class ToleranceBrowse : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    Calibration_SetCoefficients({1, 1});
    App_ReplaceCurrentImage(image);
    saved = DXFOverlayToolbox_GetSettings();
    OverlayToolboxSettings s = saved;
    s.bands = CadBandSettings{};
    s.bands.readToleranceBands = 1;
    DXFOverlayToolbox_SetSettings(s);
  }
  void TearDown() override {
    DXFOverlayToolbox_SetSettings(saved);
    App_TakeCurrentImage();
    EntityTest::TearDown();
  }
  static void Choose(const std::string& path) {
    plat::ScriptedAnswer chosen;
    chosen.result = 1;
    chosen.strings = {path};
    plat::test::Answer("open", chosen);
  }
  OverlayToolboxSettings saved;
};

TEST_F(ToleranceBrowse, TheBandsAreSavedWithTheEntityDataAndTheToleranceDrawingsFreed) {
  const std::string nominal = Write("part.dxf", LineDxf(1.0));
  Choose(nominal);
  Choose(Write("plus.dxf", LineDxf(1.05)));
  Choose(Write("minus.dxf", LineDxf(0.95)));
  EXPECT_EQ(DXFOverlayToolbox_BrowseToleranceDrawings(nullptr), 1) << BoxTexts();
  EXPECT_EQ(APF_AreTolerancesReadIn(), 1);
  EXPECT_EQ(DXFOverlay_GetDrawing(kSetPositive), nullptr);
  EXPECT_EQ(DXFOverlay_GetDrawing(kSetNegative), nullptr);
  ASSERT_NE(DXFOverlay_GetDrawing(kSetNominal), nullptr);
  float largest = 0;
  EXPECT_EQ(APF_GetMaximumTolerance(&largest), 1);

  const std::string eba = (root / "part.EBA").string();
  ASSERT_TRUE(std::filesystem::exists(eba)) << BoxTexts();
  const std::string parsed = qntest::ParsedEba(eba, "1 0 0 0 0 0 0 0 0");
  EXPECT_NE(parsed.find("tolerancesReadIn 1"), std::string::npos) << parsed;
  // Every section: nominal y 1, both bands found 0.05 mm away.
  int sections = 0;
  std::istringstream lines(parsed);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("section [", 0) != 0) continue;
    std::istringstream v(line.substr(9));
    double f[15] = {};
    char comma = 0;
    for (int k = 0; k < 15; ++k) v >> f[k] >> comma;
    EXPECT_NEAR(f[1], 1.0, 1e-5) << line;
    EXPECT_EQ(f[3], 1) << line;
    EXPECT_NEAR(f[5], 1.05, 1e-5) << line;
    EXPECT_NEAR(f[7], 0.05, 1e-5) << line;
    EXPECT_EQ(f[9], 1) << line;
    EXPECT_NEAR(f[11], 0.95, 1e-5) << line;
    ++sections;
  }
  EXPECT_GT(sections, 2) << parsed;
}

}  // namespace
}  // namespace app::apftest
