// The control-section evaluation on synthetic step edges: where the search
// runs and starts, the verdict against a plain reference that rounds the
// deviation as the user sees it, the rounding at a limit, reversed bands,
// ends outside the image or in the border band, datum sections, undefined
// sections, and what reaches the data groups and the results data file.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sections_fixture.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "platform/numbers.h"

namespace app::apftest {
namespace {

// The verdict a section should reach for a deviation (mm): the deviation
// and both limits as shown with three decimals.
bool ReferencePass(float positive, float negative, double deviation) {
  auto shown = [](double v) { return std::round(v * 1000) / 1000; };
  return shown(-negative) <= shown(deviation) && shown(deviation) <= shown(positive);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Evaluation : public SectionsTest {};

TEST_F(Evaluation, TheSearchSpansTheSearchFactorTimesEachToleranceAndTakesTheEdgeNearestTheNominalPoint) {
  ControlSectionSet* s = Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  // Two rising edges: at -0.08 and +0.07 mm from the nominal point at x 320.
  Paint([](int x, int) { return x < 312 ? 0 : x < 327 ? 110 : 220; });
  ASSERT_EQ(EvaluateNewFrame(), 0);
  const auto& P = s->imagePoints[0];
  EXPECT_NEAR(P[kSectionNegativeSearchEnd].x, 310, 1e-3);
  EXPECT_NEAR(P[kSectionPositiveSearchEnd].x, 330, 1e-3);
  EXPECT_NEAR(P[kSectionLocation].x, 320, 1e-3);
  EXPECT_NEAR(P[kSectionLocation].y, 240, 1e-3);
  ASSERT_EQ(s->measured[0], 1);
  EXPECT_NEAR(s->edgePoint[0].x, 326.5, 0.2);
  EXPECT_STREQ(s->resultText[0].data(), "+0.065");
  EXPECT_EQ(s->passed[0], 0);

  // Now the lower edge is the nearer one.
  Paint([](int x, int) { return x < 315 ? 0 : x < 327 ? 110 : 220; });
  ASSERT_EQ(EvaluateNewFrame(), 0);
  EXPECT_STREQ(s->resultText[0].data(), "-0.055");
  EXPECT_EQ(s->passed[0], 0);

  // An edge beyond the search range is not found: the section is undefined.
  VerticalEdge(333);
  ASSERT_EQ(EvaluateNewFrame(), 0);
  EXPECT_EQ(s->measured[0], 0);
  EXPECT_EQ(s->edgeFound[0], 0);
  EXPECT_EQ(s->passed[0], 0);
  EXPECT_EQ(s->endsInside[0], 2);
  EXPECT_EQ(s->allPassed, 0);
  EXPECT_EQ(s->anyCounted, 1);
}

TEST_F(Evaluation, VerdictsFollowTheRoundedDeviationAcrossTheSearchRange) {
  struct Band {
    float positive, negative;
  };
  // An ordinary band, one reversed to the negative side (passes only from
  // -0.05 to -0.02) and one reversed to the positive side.
  for (const Band band : {Band{0.05f, 0.05f}, Band{-0.02f, 0.05f}, Band{0.04f, -0.01f}}) {
    ControlSectionSet* s = Sections(1, {3.2f, 2.4f}, band.positive, band.negative);
    for (int step = -19; step <= 19; ++step) {
      const double deviation = step * 0.005;
      const double edge = Px(3.2 + deviation);
      // Near a limit the sub-pixel edge decides; the rounding test covers that.
      if (std::fabs(deviation - band.positive) < 0.003 || std::fabs(deviation + band.negative) < 0.003) continue;
      VerticalEdge(edge);
      ASSERT_EQ(EvaluateNewFrame(), 0);
      SCOPED_TRACE(testing::Message() << "band +" << band.positive << " -" << band.negative << " deviation "
                                      << deviation);
      const auto& P = s->imagePoints[0];
      const bool inRange = edge > std::min(P[kSectionNegativeSearchEnd].x, P[kSectionPositiveSearchEnd].x) + 2 &&
                           edge < std::max(P[kSectionNegativeSearchEnd].x, P[kSectionPositiveSearchEnd].x) - 2;
      if (!inRange) continue;
      ASSERT_EQ(s->measured[0], 1);
      EXPECT_EQ(s->passed[0], ReferencePass(band.positive, band.negative, deviation) ? 1 : 0);
      EXPECT_NEAR(plat::AtofC(s->resultText[0].data()), deviation, 0.0015);
      EXPECT_EQ(s->allPassed, s->passed[0]);
    }
  }
}

TEST_F(Evaluation, ADeviationThatShowsAsTheLimitPasses) {
  Calibrate(0.001);  // the edge can sit a quarter of a thousandth beyond the limit
  ControlSectionSet* s = Sections(1, {0.3f, 0.24f}, 0.05f, 0.05f);
  VerticalEdge(350.25);  // +0.05025 mm
  ASSERT_EQ(EvaluateNewFrame(), 0);
  ASSERT_EQ(s->measured[0], 1);
  const double raw = (s->edgePoint[0].x - 300) / 1000;
  ASSERT_GT(raw, 0.05);
  ASSERT_LT(raw, 0.0505);
  EXPECT_STREQ(s->resultText[0].data(), "+0.050");
  EXPECT_EQ(s->passed[0], 1);
  EXPECT_EQ(s->allPassed, 1);
}

TEST_F(Evaluation, AFailingSectionWithAnEndOutsideTheImageOrInTheBorderBandNeitherFailsNorSends) {
  const int group = Group(kKindNumerical);
  // Nominal point 3 pixels from the left edge: the negative end (5 pixels
  // back) lies outside the image; no edge anywhere.
  ControlSectionSet* s = Sections(1, {0.03f, 2.4f}, 0.05f, 0.05f);
  s->outputDeviation[0] = 1, s->dataGroup[0] = group + 1;
  Settings([](APFSettings& a) { a.sendUndefinedSections = 1; });
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(s->endsInside[0], 1);
  EXPECT_EQ(s->passed[0], 0);
  EXPECT_EQ(s->allPassed, 1);
  EXPECT_EQ(s->anyCounted, 0);
  EXPECT_EQ(G(group).count, 0);

  // Inside the image, but the negative end falls in a 20-pixel border band.
  s = Sections(1, {0.2f, 2.4f}, 0.05f, 0.05f);
  s->outputDeviation[0] = 1, s->dataGroup[0] = group + 1;
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(s->endsInside[0], 2);
  EXPECT_EQ(s->anyCounted, 1);
  EXPECT_EQ(G(group).count, 1);  // the undefined value, both ends inside
  Settings([](APFSettings& a) { a.disregardImageBorders = 1, a.borderWidth = 16; });
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(s->endsInside[0], 1);
  EXPECT_EQ(s->allPassed, 1);
  EXPECT_EQ(s->anyCounted, 0);
  EXPECT_EQ(G(group).count, 1);
}

// A deviation sent to a group that does not exist is said, once per
// section; groups of either kind take theirs (a pass/fail group its verdict).
TEST_F(Evaluation, ADeviationSentToAMissingGroupIsSaid) {
  const int numbers = Group(kKindNumerical), verdicts = Group(kKindPassFail);
  ControlSectionSet* s = Sections(3, {0.2f, 2.4f}, 0.05f, 0.05f);
  s->location[1] = {0.2f, 1.2f}, s->location[2] = {0.2f, 3.6f};
  s->dataGroup[0] = numbers + 1, s->dataGroup[1] = verdicts + 1, s->dataGroup[2] = 9;
  for (int i = 0; i < 3; ++i) s->outputDeviation[i] = 1;
  Geometry();
  Settings([](APFSettings& a) { a.sendUndefinedSections = 1; });
  const std::size_t before = plat::test::Requests().size();
  plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(DrawNewFrame(1), 0);
  std::vector<std::string> boxes;
  for (std::size_t i = before; i < plat::test::Requests().size(); ++i)
    boxes.push_back(plat::test::Requests()[i].caption + ": " + plat::test::Requests()[i].text);
  EXPECT_EQ(boxes,
            std::vector<std::string>{"ERROR!: The Control Section #3 deviation could not be added to data group #9."});
  EXPECT_EQ(G(numbers).count, 1);
  EXPECT_EQ(G(verdicts).count, 1);
}

TEST_F(Evaluation, DeviationsGoToTheDataGroupAndTheDataFileWithTheSectionNumberEvenWithTheirDisplayOff) {
  const int group = Group(kKindNumerical);
  const std::string file = (root / "results.txt").string();
  DataFile_OpenPath(file, kDataFileOverwrite);
  ControlSectionSet* s = Sections(3, {3.2f, 2.4f}, 0.05f, 0.05f);
  // Sections 1 and 2 sit where there is no edge (y well away from the
  // edge's rows is not possible for a vertical edge: move them aside).
  s->location[0] = {1.0f, 1.0f}, s->location[1] = {5.0f, 1.0f};
  for (int i = 0; i < 3; ++i) s->dataGroup[i] = group + 1;
  s->outputDeviation[2] = 1;
  Geometry();
  Settings([](APFSettings& a) { a.displayDeviation = 0; });
  VerticalEdge(Px(3.25) + 0.085);  // the sampled profile puts the edge 0.085 pixels early

  ASSERT_EQ(DrawNewFrame(), 0);  // no output asked for: nothing sent
  EXPECT_EQ(G(group).count, 0);
  ASSERT_EQ(DrawNewFrame(1), 0);
  EXPECT_EQ(s->resultText[2][0], '\0');  // not shown
  ASSERT_EQ(G(group).count, 1);
  EXPECT_NEAR(G(group).values[0], 0.05, 0.0015);
  EXPECT_EQ(G(group).passFail[0], 1);
  EXPECT_FLOAT_EQ(G(group).lowerLimits[0], -0.05f);
  EXPECT_FLOAT_EQ(G(group).upperLimits[0], 0.05f);
  EXPECT_EQ(G(group).labels[0], "Control Section #3");
  DataFile_Close();
  EXPECT_NE(ReadFile(file).find("Deviation from Nominal at Control Section# 3 = +0.050 (millimeter) - PASS"),
            std::string::npos)
      << ReadFile(file);
}

TEST_F(Evaluation, AbsoluteSectionsSendTheMagnitudeJudgedAgainstTheirBand) {
  const int group = Group(kKindNumerical);
  ControlSectionSet* s = Sections(1, {3.2f, 2.4f}, 0.02f, -0.01f);  // passes from 0.01 to 0.02
  s->outputDeviation[0] = 1, s->absoluteValue[0] = 1, s->dataGroup[0] = group + 1;
  VerticalEdge(Px(3.215));
  ASSERT_EQ(DrawNewFrame(1), 0);
  ASSERT_EQ(G(group).count, 1);
  EXPECT_NEAR(G(group).values[0], 0.015, 0.0015);
  EXPECT_EQ(G(group).passFail[0], 1);
  EXPECT_FLOAT_EQ(G(group).lowerLimits[0], 0.01f);
  EXPECT_FLOAT_EQ(G(group).upperLimits[0], 0.02f);
  EXPECT_EQ(s->passed[0], 1);
}

TEST_F(Evaluation, ADatumSectionMeasuresTheDatumsDistanceAlwaysOnThePositiveSide) {
  ControlSectionSet* s = Sections(2, {3.2f, 2.4f}, 0.05f, 0.05f);
  s->passFailMode[0] = s->passFailMode[1] = 1;
  s->passFailDatum[0] = 7, s->passFailDatum[1] = 8;
  DatumTable& datums = ProgTbx_Datums();
  datums.defined[6] = 1, datums.records[6].currentX = 317, datums.records[6].currentY = 240;  // 0.03 behind
  datums.defined[7] = 0;
  ASSERT_EQ(EvaluateNewFrame(), 0);
  EXPECT_STREQ(s->resultText[0].data(), "+0.030");
  EXPECT_EQ(s->passed[0], 1);
  EXPECT_EQ(s->measured[1], 0);  // datum 8 is not defined
  datums.records[6].currentX = 313;  // 0.07 away
  ASSERT_EQ(EvaluateNewFrame(), 0);
  EXPECT_STREQ(s->resultText[0].data(), "+0.070");
  EXPECT_EQ(s->passed[0], 0);
  ProgTbx_ClearDatums();
}

TEST_F(Evaluation, UndefinedSectionsSendTheUndefinedValueWhenAsked) {
  const int group = Group(kKindNumerical);
  const std::string file = (root / "results.txt").string();
  DataFile_OpenPath(file, kDataFileOverwrite);
  ControlSectionSet* s = Sections(2, {3.2f, 2.4f}, 0.05f, 0.05f);
  s->passFailMode[1] = 5;  // no mode the setup makes: measured by nothing
  for (int i = 0; i < 2; ++i) s->outputDeviation[i] = 1, s->dataGroup[i] = group + 1;
  ASSERT_EQ(DrawNewFrame(1), 0);  // no edge at all
  EXPECT_EQ(G(group).count, 0);
  Settings([](APFSettings& a) { a.sendUndefinedSections = 1; });
  ASSERT_EQ(DrawNewFrame(1), 0);
  ASSERT_EQ(G(group).count, 2);
  EXPECT_FLOAT_EQ(G(group).values[1], -99.99f);
  EXPECT_EQ(G(group).passFail[1], 0);
  DataFile_Close();
  EXPECT_NE(ReadFile(file).find("Deviation from Nominal at Control Section# 2 = -99.990 (millimeter) - FAIL"),
            std::string::npos);
}

TEST_F(Evaluation, AnEvaluationIsDueOnlyWhenAskedForOrWhileAProgramRuns) {
  ControlSectionSet* s = Sections(1, {3.2f, 2.4f}, 0.05f, 0.05f);
  VerticalEdge(Px(3.21));
  ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, s), 0);  // nothing asked: results untouched
  EXPECT_EQ(s->measured[0], 0);
  APF_RequestControlSectionEvaluation();
  EXPECT_EQ(APF_EvaluateControlSections(nullptr, drawing, s), 70);
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, nullptr), 71);
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, s), 0);
  EXPECT_EQ(s->passed[0], 1);
  EXPECT_EQ(APF_IsControlSectionEvaluationRequested(), 0);
  s->passed[0] = 7;
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, s), 0);  // the request was used up
  EXPECT_EQ(s->passed[0], 7);
  Session_SetRunState(kRunRunning);
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, s), 0);
  Session_SetRunState(kRunStopped);
  EXPECT_EQ(s->passed[0], 1);
  Settings([](APFSettings& a) { a.enabled = 0; });
  APF_RequestControlSectionEvaluation();
  s->passed[0] = 7;
  EXPECT_EQ(APF_EvaluateControlSections(image, drawing, s), 0);
  EXPECT_EQ(s->passed[0], 7);
}

TEST_F(Evaluation, PointsCountInsideTheImageLessTheBorderBandByTheirIntegerParts) {
  struct Case {
    NXR_POINT_2Df a, b;
    int border, expected;
  };
  for (const Case c : {Case{{0, 0}, {639, 479}, 0, 2}, Case{{-0.5f, 0}, {639.9f, 479}, 0, 2},
                       Case{{-1, 0}, {640, 479}, 0, 0}, Case{{4, 240}, {5, 240}, 5, 1},
                       Case{{634, 474}, {635, 475}, 5, 1}, Case{{NAN, 3}, {3, 3e30f}, 0, 0}}) {
    Settings([](APFSettings& a) { a.disregardImageBorders = 0; });
    if (c.border) {
      const int border = c.border;
      APFSettings a = APF_GetSettings();
      a.disregardImageBorders = 1, a.borderWidth = border;
      APF_SetSettings(a);
    }
    EXPECT_EQ(APF_CountPointsInsideBorder(639, 479, c.a, c.b), c.expected)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " border " << c.border;
  }
}

}  // namespace
}  // namespace app::apftest
