// The eccentricity view: what it shows before a check, its title, the
// curve's points (repeated angles, the closing point, too few points, a
// kriging refusal with its debug file), the curve against straight-line
// interpolation, the plot on screen, its scale after a resize and the
// interpolator freed by every way of closing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/desktop_font.h"
#include "statusbox/statusbox.h"
#include "views_fixture.h"

namespace app::presettertest {
namespace {

// Feeds chosen angle and radius pairs into the image results, has the curve built from them, and
// reads back its points, interpolated radii and plotted pixels. The toolset is opened first, then
// the results are filled, and then the curve is built either directly or by showing or refreshing
// the view. The view and its interpolator are shared state behind plain functions, so Window() and
// Curve() report whatever the last show, build or close left there. Angles are in degrees and
// radii in metres.
constexpr float kRadius = 0.01f;  // metres

class EccentricityView : public ViewsTest {
 protected:
  static plat::Window* Window() { return QNPS_EccentricityViewWindow(); }
  static const EccentricityInterpolator& Curve() { return QNPS_EccentricityInterpolator(); }
  static std::u16string Status() { return StatusBox_CurrentLine(); }
  // The straight line through the curve's points (ascending angles).
  static float Linear(const std::vector<float>& a, const std::vector<float>& r, float x) {
    // Takes the first segment whose end reaches x. With points (0, 0.010) and (60, 0.011), x = 30
    // gives 0.010 + 0.001 * 30 / 60 = 0.0105. Two equal neighbouring angles would divide by zero,
    // so the angles must be distinct as well as ascending.
    for (std::size_t i = 1; i < a.size(); ++i)
      if (x <= a[i]) return r[i - 1] + (r[i] - r[i - 1]) * (x - a[i - 1]) / (a[i] - a[i - 1]);
    // Beyond the last angle the last radius holds, so the vectors must not be empty.
    return r.back();
  }
};

TEST_F(EccentricityView, BeforeAnyCheckShowsOnlyThatNoResultsExist) {
  OpenToolset();
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(QNPS_IsEccentricityViewOpen(), 1);
  EXPECT_EQ(t::Text(Window()), "Eccentricity View - Tool #4 ");
  EXPECT_EQ(Curve().ready, 0);
  ImageBuffer* image = QNPS_EccentricityViewImage();
  ASSERT_NE(image, nullptr);
  const int w = QNPS_EccentricityViewWidth(), h = QNPS_EccentricityViewHeight();
  const int ch = App_MeasureDesktopFont().height;
  int inked = 0, stray = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const RgbColor c = Pixel(image, x, y);
      if (Is(c, 255, 255, 255)) continue;
      // Equal channels rather than pure zero, so grey pixels at the edges of the letters pass too.
      EXPECT_TRUE(c.R == c.G && c.G == c.B) << "the text is black";
      // The band is one character height above and below the middle row. The strict comparison
      // leaves out column 0, so ink touching the left border counts as stray.
      if (std::abs(y - h / 2) <= ch && std::abs(x - w / 2) < w / 2) ++inked;
      else ++stray;
    }
  EXPECT_GT(inked, 50) << "the text at the centre";
  EXPECT_EQ(stray, 0) << "nothing else is drawn";
  // A second show leaves the open view alone.
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  EXPECT_EQ(Window(), QNPS_EccentricityViewWindow());
}

TEST_F(EccentricityView, CurvePointsFromTheImages) {
  struct Case {
    const char* name;
    std::vector<float> angles, radii;
    std::vector<float> pointAngles, pointRadii;
  };
  // In the second case 355 is 5 degrees short of 360, so the point moves to 360 and its own 0.015
  // gives way to the first radius, 0.010. In the third, 361 and 370 go, and 300, being 60 degrees
  // short, stays as it is without a closing point.
  const std::vector<Case> cases = {
      {"images 1e-11 degrees apart give the later one",
       {0, 1e-11f, 60, 120, 180, 240},
       {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f},
       {1e-11f, 60, 120, 180, 240},
       {0.011f, 0.012f, 0.013f, 0.014f, 0.015f}},
      {"a last point within 10 degrees of a full turn closes the curve",
       {0, 60, 120, 180, 240, 355},
       {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f},
       {0, 60, 120, 180, 240, 360},
       {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.010f}},
      {"points past the full turn are dropped",
       {0, 60, 120, 180, 240, 300, 361, 370},
       {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f, 0.017f},
       {0, 60, 120, 180, 240, 300},
       {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f}},
  };
  OpenToolset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one set of records, so the radii of the case before are marked invalid
    // before this one is filled in.
    for (ImageResults& image : Results().imageResults) image.minimumRadiusValid = 0;
    Analyse(kRadius, c.angles, c.radii);
    ASSERT_EQ(QNPS_BuildEccentricityInterpolator(), 1);
    // Fatal on a mismatch, because the loop below indexes the expected vectors by the curve's own
    // count.
    ASSERT_EQ(Curve().count, static_cast<int>(c.pointAngles.size()));
    for (int i = 0; i < Curve().count; ++i) {
      // Compared exactly: the points carry the given values unchanged, and the closing point is
      // exactly 360 with the first radius.
      EXPECT_EQ(Curve().points[i][0], c.pointAngles[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(Curve().points[i][1], c.pointRadii[static_cast<std::size_t>(i)]) << i;
    }
    float r = 0;
    // At a data point the interpolation has to give back that point's radius, within 0.1
    // micrometre: at 60 degrees 0.012 in the first case and 0.011 in the other two.
    ASSERT_EQ(QNPS_InterpolateScannedRadius(c.pointAngles[1], &r), 1);
    EXPECT_NEAR(r, c.pointRadii[1], 1e-7);
    // Frees the curve within the loop, so each case builds its own from nothing.
    EXPECT_EQ(QNPS_FreeEccentricityInterpolator(), 1);
  }
}

TEST_F(EccentricityView, TooFewPointsAndAKrigingRefusalArePostedAndLeaveNoCurve) {
  OpenToolset();
  // Four points are refused here, while the five left in the first case of the test above are
  // enough for a curve.
  Analyse(kRadius, {0, 90, 180, 270}, {0.010f, 0.011f, 0.012f, 0.013f});
  EXPECT_EQ(QNPS_BuildEccentricityInterpolator(), 0);
  EXPECT_EQ(Status(), u"There are an insufficient number of data points for the Eccentricity View.");
  EXPECT_EQ(Curve().ready, 0);
  float r = 0;
  // Without a curve the interpolation reports 0 instead of giving a radius.
  EXPECT_EQ(QNPS_InterpolateScannedRadius(45, &r), 0);

  int calls = 0;
  // Replaces the kriging builder to force a failure and to check what it is asked for: one
  // dimension and all six points, since 300 degrees is too far from the full turn to add or
  // replace one.
  QNPS_SetKrigingBuilderForTest([&](int d, int n, float**, int drift, int variogram, KrigingFunction*) {
    ++calls;
    EXPECT_EQ(d, 1);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(drift, 1);
    EXPECT_EQ(variogram, 1);
    // A nonzero result counts as a refusal, and the same number has to turn up in the status line
    // and in the debug file.
    return 2652;
  });
  Analyse(kRadius, {0, 60, 120, 180, 240, 300}, {0.010f, 0.011f, 0.012f, 0.013f, 0.014f, 0.015f});
  EXPECT_EQ(QNPS_BuildEccentricityInterpolator(), 0);
  // The second failing build shows that the builder is asked again and that the debug file grows
  // instead of being overwritten.
  EXPECT_EQ(QNPS_BuildEccentricityInterpolator(), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Status(), u"An error occurred during calculations for the Eccentricity View. (errCode:2652)");
  EXPECT_EQ(Curve().ready, 0);
  const std::vector<std::string> block = {
      "An error occurred during calculations for the Eccentricity View. (errCode:2652)",
      "QNPS_EccentricityView_NumKrigingDataPoints: 6",
      "Pt:0 0.000000, 0.010000",
      "Pt:1 60.000000, 0.011000",
      "Pt:2 120.000000, 0.012000",
      "Pt:3 180.000000, 0.013000",
      "Pt:4 240.000000, 0.014000",
      "Pt:5 300.000000, 0.015000"};
  std::vector<std::string> expected = block;
  expected.insert(expected.end(), block.begin(), block.end());
  // Appended in the root folder, one block per failure.
  EXPECT_EQ(FileLines(root / "QNPS_Ecentricity_Debug.txt"), expected);
  // FileLines strips carriage returns and would hide them, so the raw text is searched to prove
  // that the lines end in a bare line feed.
  EXPECT_EQ(ReadAll(root / "QNPS_Ecentricity_Debug.txt").find('\r'), std::string::npos);
}

TEST_F(EccentricityView, BetweenItsPointsTheCurveIsTheStraightLine) {
  OpenToolset();
  // An eccentric tool with some roughness.
  AnalyseRevolution(kRadius, [](float degrees) {
    const double a = degrees * M_PI / 180;
    // A 10 mm radius with a 0.2 mm swing that peaks at 0.7 radians, about 40 degrees, plus a 0.01
    // mm ripple repeating seven times a turn.
    return static_cast<float>(0.01 + 0.0002 * std::cos(a - 0.7) + 0.00001 * std::sin(7 * a));
  });
  ASSERT_EQ(QNPS_BuildEccentricityInterpolator(), 1);
  std::vector<float> a, r;
  for (int i = 0; i < Curve().count; ++i) {
    a.push_back(Curve().points[i][0]);
    r.push_back(Curve().points[i][1]);
  }
  // The frame at 351.8 degrees closes the curve at 360 with the first radius.
  ASSERT_EQ(a.size(), 44u);
  // Forty-four frames lie 360 / 44 = 8.18 degrees apart, so the last one is 8.18 degrees short of
  // the full turn, inside the 10 degrees that close the curve.
  EXPECT_EQ(a.back(), 360.0f);
  EXPECT_EQ(r.back(), r.front());
  // Float kriging of 44 points against the double straight line: well
  // below a micrometre on a 10 mm radius.
  constexpr double kTolerance = 2e-7;
  // A quarter is exact in binary, so the sum gathers no error and the loop really reaches 360, the
  // closing point.
  for (float x = 0; x <= 360; x += 0.25f) {
    float value = 0;
    ASSERT_EQ(QNPS_InterpolateScannedRadius(x, &value), 1);
    EXPECT_NEAR(value, Linear(a, r, x), kTolerance) << x;
  }
}

TEST_F(EccentricityView, EqualRadiiDrawTheRedCurveOnTheBlackCircle) {
  OpenToolset();
  AnalyseRevolution(kRadius, [](float) { return kRadius; });
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(Curve().ready, 1);
  ImageBuffer* image = QNPS_EccentricityViewImage();
  const int w = QNPS_EccentricityViewWidth(), h = QNPS_EccentricityViewHeight();
  const float s = QNPS_EccentricityViewScale();
  // The scale is in pixels per metre. With a smaller side of 600 pixels the circle's radius would
  // be 270 pixels and the scale 27000.
  EXPECT_NEAR(s * kRadius, std::min(w, h) * 0.45, 1e-3);
  const double cx = w * 0.5, cy = h * 0.5, sR = s * kRadius;
  const int ch = App_MeasureDesktopFont().height;
  std::vector<int> octants(8, 0);
  int offCircle = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!Is(Pixel(image, x, y), 255, 0, 0)) continue;
      // Leaves out the whole row, whatever red it holds, since the dashes lie off the circle and
      // would be counted as errors.
      if (y == ch) continue;  // the legend's dashes
      const double d = std::hypot(x - cx, y - cy);
      // One and a half pixels allow for rounding the curve to whole pixels.
      if (std::abs(d - sR) > 1.5) ++offCircle;
      const double a = std::atan2(y - cy, x - cx) + M_PI;
      // Adding pi makes the angle run from 0 to 2 pi. Directly left of the centre it is exactly 2
      // pi, which would give index 8, so it is held at 7.
      ++octants[static_cast<std::size_t>(std::min(7.0, a / (M_PI / 4)))];
    }
  EXPECT_EQ(offCircle, 0);
  // An eighth of the circle spans about 0.7 sR rows or columns, so a quarter of sR tolerates gaps
  // but not a missing arc.
  for (int o = 0; o < 8; ++o) EXPECT_GT(octants[static_cast<std::size_t>(o)], static_cast<int>(sR / 4)) << o;
  // The 270 degree mark crosses the circle in black.
  bool black = false;
  // Looks half a character height above the top of the circle, in three columns because the centre
  // may fall between two pixels.
  for (int x = static_cast<int>(cx) - 1; x <= static_cast<int>(cx) + 1; ++x)
    black = black || Is(Pixel(image, x, static_cast<int>(cy - sR - ch / 2)), 0, 0, 0);
  EXPECT_TRUE(black);
}

TEST_F(EccentricityView, AResizeScalesTheLargestRadiusTo45PercentOfTheSmallerSide) {
  OpenToolset();
  AnalyseRevolution(kRadius, [](float) { return kRadius; });
  Results().imageResults[5].minimumRadius = 0.012f;   // the largest radius plotted
  // Its frame is the one at 351.8 degrees, which the closing point replaces. If 0.02 still
  // counted, the scale would come out at 0.012 / 0.02 = 60 percent of the expected one.
  Results().imageResults[43].minimumRadius = 0.02f;  // the last image is not plotted
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  plat::Window* w = Window();
  ASSERT_NE(w, nullptr);
  plat::Rect outer, client;
  plat::GetWindowRect(w, &outer);
  plat::GetClientRect(w, &client);
  // SetWindowPos takes the outer size, so the borders, caption and menu, measured as outer minus
  // client, are added to the wanted 800 by 600.
  plat::SetWindowPos(w, nullptr, 0, 0, 800 + (outer.right - outer.left) - client.right,
                     600 + (outer.bottom - outer.top) - client.bottom, plat::kSwpNoMove | plat::kSwpNoZOrder);
  plat::GetClientRect(w, &client);
  ASSERT_EQ(client.right, 800);
  ASSERT_EQ(client.bottom, 600);
  const int cw = App_MeasureDesktopFont().charWidth;
  // The image is lower than the client area by this much. The last term is three character widths,
  // not heights.
  const int below = 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + plat::GetSystemMetrics(plat::kSmCyCaption) +
                    plat::GetSystemMetrics(plat::kSmCyMenu) + 3 * cw;
  EXPECT_EQ(QNPS_EccentricityViewWidth(), 800);
  EXPECT_EQ(QNPS_EccentricityViewHeight(), 600 - below);
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(QNPS_EccentricityViewImage(), &status), 800);
  EXPECT_EQ(NXR_GetImageHeight(QNPS_EccentricityViewImage(), &status), 600 - below);
  // The height is the smaller side here. If below were 100, the scale would be 500 * 0.45 / 0.012
  // = 18750.
  EXPECT_NEAR(QNPS_EccentricityViewScale(), std::min(800, 600 - below) * 0.45 / 0.012, 1e-2);
}

TEST_F(EccentricityView, EveryWayOfClosingFreesTheInterpolator) {
  OpenToolset();
  AnalyseRevolution(kRadius, [](float) { return kRadius; });
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(Curve().ready, 1);
  // First way: the view's own close command. The pointer is checked as well as the flag, so that
  // no freed points stay reachable.
  plat::SendMessage(Window(), plat::kWmCommand, kEvClose, 0);
  EXPECT_EQ(QNPS_IsEccentricityViewOpen(), 0);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(Curve().ready, 0);
  EXPECT_EQ(Curve().points, nullptr);

  // The records are still filled, so showing the view again builds a new curve for the next way of
  // closing.
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(Curve().ready, 1);
  plat::SendMessage(Window(), plat::kWmClose, 0, 0);
  EXPECT_EQ(QNPS_IsEccentricityViewOpen(), 0);
  EXPECT_EQ(Curve().points, nullptr);

  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  ASSERT_EQ(Curve().ready, 1);
  // Third way: closing the Check Toolset window the view was opened from takes the view and its
  // curve along.
  QNPS_CloseCheckToolsetWindow();
  EXPECT_EQ(QNPS_IsEccentricityViewOpen(), 0);
  EXPECT_EQ(Curve().ready, 0);
  EXPECT_EQ(Curve().points, nullptr);
}

TEST_F(EccentricityView, FollowsChecksAndUnits) {
  OpenToolset();
  QNPS_ShowEccentricityView(QNPS_CheckToolsetWindow());
  EXPECT_EQ(Curve().ready, 0);
  // A check fills the records, then the Check Toolset window refreshes.
  AnalyseRevolution(kRadius, [](float) { return kRadius; });
  // The view is already open, so it is the refresh that has to build the curve from the new
  // records.
  QNPS_RefreshEccentricityView();
  EXPECT_EQ(Curve().ready, 1);
  // Keeps a copy of the pixels, since the next refresh redraws the image.
  const std::vector<unsigned char> millimetres = Pixels(QNPS_EccentricityViewImage());
  Units_SetUnits(kUnitInch, kAngleDegrees);
  QNPS_RefreshViews();
  EXPECT_NE(Pixels(QNPS_EccentricityViewImage()), millimetres) << "the radius is shown in inches";
  EXPECT_EQ(Curve().ready, 1);
}

}  // namespace
}  // namespace app::presettertest
