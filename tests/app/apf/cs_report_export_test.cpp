// The report's point files: the exact CSV and DXF texts, the DXF read back
// by ezdxf's recover reader, the points the rows give (mirrored drawing
// included), and the save command: its extension dispatch, status lines,
// errors and the folder the next dialog opens in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "apf/cs_report_export.h"
#include "apf/ids.h"
#include "cad/cad_mapping.h"
#include "cross_section_windows_fixture.h"
#include "motion/motion_control.h"
#include "platform/testdriver.h"
#include "statusbox/statusbox.h"

namespace app::apftest {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReportPointFiles, CsvLinesHaveTenDecimalsAndATrailingComma) {
  EXPECT_EQ(APF_FormatReportCsv({{12.5, -4}, {-0.5, 0}}),
            "\xEF\xBB\xBF"
            "12.5000000000,-4.0000000000,\r\n-0.5000000000,0.0000000000,\r\n\r\n");
  EXPECT_EQ(APF_FormatReportCsv({}), "\xEF\xBB\xBF\r\n");
}

TEST(ReportPointFiles, DxfHoldsOnlyPointsInItsEntitiesSection) {
  EXPECT_EQ(APF_FormatReportDxf({{1.25, -0.5}}),
            "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
            "  0\r\nPOINT\r\n  8\r\nReportPoints\r\n  10\r\n1.2500000000\r\n  20\r\n-0.5000000000\r\n"
            "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(APF_FormatReportDxf({}), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

// ezdxf (python3-ezdxf, which the system python has) reads the file with
// its recover reader, since the file has no HEADER section.
TEST(ReportPointFiles, EzdxfReadsThePointsBack) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "no python3-ezdxf";
  const std::vector<DrawingPoint> points = {{12.5, -4}, {-0.123456789012, 1e-9}, {1234.5678901234, 0.1}};
  const std::string path = ::testing::TempDir() + "report_points.dxf";
  std::ofstream(path, std::ios::binary) << APF_FormatReportDxf(points);
  const std::string command = "/usr/bin/python3 -c \"import sys\nfrom ezdxf import recover\n"
                              "doc, auditor = recover.readfile(sys.argv[1])\n"
                              "for e in doc.modelspace():\n"
                              "    p = e.dxf.location\n"
                              "    print(e.dxftype(), e.dxf.layer, repr(p.x), repr(p.y))\n\" '" +
                              path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  std::vector<DrawingPoint> read;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    char type[32], layer[64];
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(line, "%31s %63s %lf %lf", type, layer, &x, &y), 4) << line;
    EXPECT_STREQ(type, "POINT");
    EXPECT_STREQ(layer, "ReportPoints");
    read.push_back({x, y});
  }
  EXPECT_EQ(::pclose(pipe), 0);
  ASSERT_EQ(read.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(read[i].x, points[i].x, 1e-10);
    EXPECT_NEAR(read[i].y, points[i].y, 1e-10);
  }
  std::remove(path.c_str());
}

class ReportExport : public CrossSectionWindowsTest {
 protected:
  void SetUp() override {
    CrossSectionWindowsTest::SetUp();
    StatusBox_Initialize();
  }
  void TearDown() override {
    StatusBox_Shutdown();
    CrossSectionWindowsTest::TearDown();
  }
  // LINE 1 fails at sections 2 and 4 (2 without an edge).
  void Part() {
    Choose({{kApfLine, 1}});
    for (int j = 0; j < Sections(kApfLine, 1); ++j) Place(kApfLine, 1, j, 20 + j, 40);
    Place(kApfLine, 1, 2, 40, 40, 0, 0);
    Place(kApfLine, 1, 4, 60.5f, 40, 0, 1).edgePoint = {60.5f, 42.25f};
    Place(kApfLine, 1, 6, 70, 40, 0, 1).edgePoint = {70, 38};
  }
  std::string Save(const std::string& typed) {
    plat::ScriptedAnswer a;
    a.result = 1;
    a.strings = {typed};
    plat::test::Answer("save", a);
    plat::SendMessage(APF_CrossSectionReportWindow(), plat::kWmCommand, kCsrSavePoints, 0);
    return plat::test::Requests().empty() ? "" : plat::test::Requests().back().fields["initialDir"];
  }
  // The strip's two lines: the one before and the newest.
  static std::string Lines() {
    const std::u16string a = StatusBox_PreviousLine(), b = StatusBox_CurrentLine();
    return std::string(a.begin(), a.end()) + "|" + std::string(b.begin(), b.end());
  }
};

TEST_F(ReportExport, TheRowsGiveTheirFoundEdgesOnTheDrawing) {
  Part();
  APF_ToggleCrossSectionReport();
  ASSERT_EQ(APF_GetReportRows().size(), 5u);  // heading, titles, 4, 6, end
  const std::vector<DrawingPoint> points = APF_ReportPoints(APF_GetReportRows(), Data(), APF_DisplayedDrawing(),
                                                            MotionControl_GetAxisPositions());
  ASSERT_EQ(points.size(), 2u);
  // One drawing unit a pixel, origin at the bottom-left corner.
  EXPECT_NEAR(points[0].x, 60.5, 1e-4);
  EXPECT_NEAR(points[0].y, 42.25, 1e-4);
  EXPECT_NEAR(points[1].x, 70, 1e-4);
  EXPECT_NEAR(points[1].y, 38, 1e-4);

  // Mirrored: the points are the mirrored drawing's, which maps them back
  // onto the same pixels.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.mirror = 1;
  DXFOverlay_SetPlacement(p);
  const CadDrawing* mirrored = APF_DisplayedDrawing();
  ASSERT_EQ(mirrored, DXFOverlay_GetMirroredDrawing(kSetNominal));
  ASSERT_EQ(DXFOverlay_SetupImageMapping(App_CurrentImage(), mirrored), 0);
  const std::vector<DrawingPoint> flipped =
      APF_ReportPoints(APF_GetReportRows(), Data(), mirrored, MotionControl_GetAxisPositions());
  ASSERT_EQ(flipped.size(), 2u);
  double back[2] = {flipped[0].x, flipped[0].y};
  DXFOverlay_CadPointToImage(mirrored, back, MotionControl_GetAxisPositions());
  EXPECT_NEAR(back[0], 60.5, 1e-3);
  EXPECT_NEAR(back[1], 42.25, 1e-3);
}

TEST_F(ReportExport, TheExtensionChoosesTheWriter) {
  Part();
  APF_ToggleCrossSectionReport();
  fs::create_directories(root / "out");
  const std::string misc = App_Folders().misc;
  EXPECT_EQ(Save((root / "out" / "pts").string()), misc);
  const std::string csv = Slurp((root / "out" / "pts.CSV").string());
  EXPECT_EQ(csv, "\xEF\xBB\xBF" "60.5000000000,42.2500000000,\r\n70.0000000000,38.0000000000,\r\n\r\n");
  EXPECT_EQ(Lines(),
            "Saving the Auto-Pass/Fail Cross Section Report file " + (root / "out" / "pts.CSV").string() + "|Finished");
  // The next dialog opens in the folder of the file.
  EXPECT_EQ(App_Folders().misc, (root / "out").string());

  EXPECT_EQ(Save((root / "pts.dxf").string()), (root / "out").string());
  EXPECT_NE(Slurp((root / "pts.dxf").string()).find("ReportPoints\r\n  10\r\n60.5000000000\r\n"), std::string::npos);

  StatusBox_PostMessage("before");
  Save((root / "pts.txt").string());
  EXPECT_FALSE(fs::exists(root / "pts.txt"));
  EXPECT_EQ(Lines(), "Finished|before");
}

TEST_F(ReportExport, OnlyHeadingsGiveAnEmptyFile) {
  Part();
  CrossSectionReportSettings s = APF_GetCrossSectionReportSettings();
  s.foundEdgesOnly = 0;
  APF_SetCrossSectionReportSettings(s);
  for (int j : {4, 6}) Rec(kApfLine, 1).crossSections[static_cast<std::size_t>(j)].edgeFound = 0;
  APF_ToggleCrossSectionReport();
  ASSERT_FALSE(APF_GetReportRows().empty());
  EXPECT_EQ(APF_WriteReportCsv(main, (root / "e.csv").string()), 1);
  EXPECT_EQ(Slurp((root / "e.csv").string()), "\xEF\xBB\xBF\r\n");
  EXPECT_EQ(APF_WriteReportDxf(main, (root / "e.dxf").string()), 1);
  EXPECT_EQ(Slurp((root / "e.dxf").string()), APF_FormatReportDxf({}));
}

TEST_F(ReportExport, FailuresAreReportedAndFinishedStillFollows) {
  Part();
  APF_ToggleCrossSectionReport();
  plat::test::Answer("messagebox", 1);
  const std::string missing = (root / "no" / "such" / "pts.csv").string();
  Save(missing);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Cannot open file " + missing);
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(Lines(), "Saving the Auto-Pass/Fail Cross Section Report file " + missing + "|Finished");

  // Without a drawing nothing is written.
  for (int set = 0; set < 3; ++set)
    DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set));
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(APF_WriteReportCsv(main, (root / "x.csv").string()), 0);
  EXPECT_EQ(Boxes().back().text, "Error writing to file");
  EXPECT_FALSE(fs::exists(root / "x.csv"));
}

TEST_F(ReportExport, IsRefusedWhileAProgramRuns) {
  Part();
  APF_ToggleCrossSectionReport();
  Session_SetRunState(kRunRunning);
  plat::test::Answer("messagebox", 1);
  plat::SendMessage(APF_CrossSectionReportWindow(), plat::kWmCommand, kCsrSavePoints, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You cannot carry out this operation while a program is running.");
}

}  // namespace
}  // namespace app::apftest
