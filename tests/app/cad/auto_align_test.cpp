// Auto-align of the overlay on synthetic images: a dark rectangle on white,
// 640 x 480 pixels of 0.01 mm (1e-5 m), the drawing mapped onto the image
// without offset, control sections on the rectangle's sides. Runs advance
// one pass per overlay drawing while live video is on, as they do on the
// live frames.
#include <cmath>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "app/apf/sections_fixture.h"
#include "acquisition/acquisition.h"
#include "apf/apf_file.h"
#include "cad/auto_align.h"
#include "cad/cad_navigator.h"
#include "cad/live_image_overlay.h"
#include "cad/ids.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datums/datum_table.h"
#include "motion/motion_control.h"

namespace app::apftest {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

constexpr double kMetresPerPixel = 1e-5;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRamp = 3;  // pixels across a border

// A section: location (mm) and the direction of its positive side (degrees).
struct Place {
  float x, y, orientation;
};

class AutoAlign : public SectionsTest {
 protected:
  void SetUp() override {
    SectionsTest::SetUp();
    // The run's centre is worked out on the current image.
    App_ReplaceCurrentImage(image);
    Session_SetLiveVideoOn(true);
    DXFOverlay_SetAutoAlignSettings(AutoAlignSettings{});
    DXFOverlay_SetAutoAlignModes(kAutoAlignXYRotation);
    DXFOverlay_SetAutoAlignMultiBuffer(0);
  }
  void TearDown() override {
    if (DXFOverlay_IsAutoAlignRunning() == 1) DXFOverlay_FinishAutoAlign();
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    App_TakeCurrentImage();  // the fixture destroys it
    ProgTbx_ClearDatums();
    SectionsTest::TearDown();
  }

  // A dark rectangle of half sizes (hw, hh) pixels centred at (cx, cy),
  // turned by `degrees` counter-clockwise, its border blurred over a few
  // pixels as a lens would (a one-pixel step leaves the sub-pixel edge
  // wandering with its phase by a tenth of a pixel).
  void Rectangle(double cx, double cy, double hw, double hh, double degrees = 0) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Paint([=](int x, int y) {
      const double u = c * (x - cx) + s * (y - cy), v = -s * (x - cx) + c * (y - cy);
      const double outside = std::max(std::fabs(u) - hw, std::fabs(v) - hh);
      return static_cast<int>(std::lround(std::clamp(outside / kRamp + 0.5, 0.0, 1.0) * 200));
    });
  }

  // Align-to-CAD sections for auto-align, 5 pixels of tolerance each way.
  ControlSectionSet* AlignSections(std::initializer_list<Place> places) {
    EXPECT_EQ(APF_CreateControlSectionSets(nullptr, static_cast<int>(places.size())), 1);
    ControlSectionSet* s = APF_GetControlSections();
    int i = 0;
    for (const Place& p : places) {
      s->location[i] = {p.x, p.y};
      s->orientation[i] = p.orientation;
      s->positiveTolerance[i] = s->negativeTolerance[i] = 0.05f;
      s->useForAutoAlign[i] = 1, s->alignMode[i] = 0, s->useForPassFail[i] = 0;
      ++i;
    }
    Geometry();
    return s;
  }
  // The four sides' midpoints of a 300 x 200 pixel rectangle at the centre.
  ControlSectionSet* FourSides() {
    return AlignSections({{4.7f, 2.4f, 0}, {3.2f, 3.4f, 90}, {1.7f, 2.4f, 180}, {3.2f, 1.4f, 270}});
  }

  // Draws frames until the run ends or `limit` frames were drawn; the frames drawn.
  int Frames(int limit) {
    int frames = 0;
    while (DXFOverlay_IsAutoAlignRunning() == 1 && frames < limit) {
      EXPECT_EQ(DrawNewFrame(), 0);
      ++frames;
    }
    return frames;
  }

  // Where the drawing's centre lies on the image now.
  NXR_POINT_2Dd CentreOnImage() {
    EXPECT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
    double p[2] = {drawing->centreX, drawing->centreY};
    DXFOverlay_CadPointToImage(drawing, p, MotionControl_GetAxisPositions());
    return {p[0], p[1]};
  }

  static double PixelsX() { return DXFOverlay_GetPlacement().translationX / kMetresPerPixel; }
  static double PixelsY() { return DXFOverlay_GetPlacement().translationY / kMetresPerPixel; }
};

TEST_F(AutoAlign, ADatumSectionThreePixelsRightOfItsDatumMovesTheOverlayThreePixelsLeftInOneStep) {
  ControlSectionSet* s = AlignSections({{3.2f, 2.4f, 0}});
  s->alignMode[0] = 1, s->alignDatum[0] = 4;
  DatumTable& datums = ProgTbx_Datums();
  datums.defined[3] = 1, datums.records[3].currentX = 317, datums.records[3].currentY = 240;
  DXFOverlay_SetAutoAlignMode(kAutoAlignXY);

  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  ASSERT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);
  ASSERT_EQ(DrawNewFrame(), 0);
  AutoAlignEstimate e = DXFOverlay_GetAutoAlignEstimate();
  EXPECT_FLOAT_EQ(e.dx, -3);
  EXPECT_NEAR(e.dy, 0, 1e-3);  // what is left of the nominal point's float rounding
  EXPECT_FLOAT_EQ(DXFOverlay_GetPlacement().translationX, static_cast<float>(-3 * kMetresPerPixel));
  EXPECT_NEAR(PixelsY(), 0, 1e-3);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);

  ASSERT_EQ(DrawNewFrame(), 0);
  e = DXFOverlay_GetAutoAlignEstimate();
  EXPECT_NEAR(e.dx, 0, 1e-4);
  EXPECT_EQ(e.iterations, 2);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);

  // A datum number past the table is an undefined datum: nothing to pull to.
  s->alignDatum[0] = 501;
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  EXPECT_EQ(Frames(3), 1);
  EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().sections, 0);
}

TEST_F(AutoAlign, AnAlignToCadRunOnFourSidesFollowsARectangleShiftedByFourAndMinusTwoPixels) {
  FourSides();
  Rectangle(324, 238, 150, 100);
  DXFOverlay_SetAutoAlignMode(kAutoAlignXY);
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  EXPECT_LE(Frames(10), 5);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
  EXPECT_NEAR(PixelsX(), 4, 1e-2);
  EXPECT_NEAR(PixelsY(), -2, 1e-2);
  EXPECT_EQ(DXFOverlay_GetPlacement().rotation, 0);
}

TEST_F(AutoAlign, FitLeavesSectionsInsideTheirBandAndPullsOthersBackOnlyToTheBandsLimit) {
  FourSides();
  Rectangle(320, 240, 150, 100);
  DXFOverlay_SetAutoAlignMode(kAutoAlignXY);
  DXFOverlay_StartAutoAlign(kAutoAlignKindFit);
  EXPECT_EQ(DXFOverlay_GetAutoAlignKind(), kAutoAlignKindFit);
  EXPECT_EQ(Frames(5), 1);
  EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().sections, 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationY, 0);

  // Eight pixels right: both side edges lie 3 pixels past their 5-pixel band.
  Rectangle(328, 240, 150, 100);
  DXFOverlay_StartAutoAlign(kAutoAlignKindFit);
  Frames(10);
  EXPECT_NEAR(PixelsX(), 3, 0.2);
  EXPECT_NEAR(PixelsY(), 0, 1e-3);
}

TEST_F(AutoAlign, ARunInModeZeroFindsAPartTurnedByTwoDegreesAndPutsTheUsersCentreBack) {
  // A long rectangle, sections near the corners of its long sides: each
  // pass sees most of the turn.
  AlignSections({{4.9f, 2.9f, 90}, {1.5f, 2.9f, 90}, {4.9f, 1.9f, 270}, {1.5f, 1.9f, 270}});
  Rectangle(320, 240, 200, 50, 2.0);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.centreMode = kRotateAboutUserPoint, p.userCentreX = 1.0f, p.userCentreY = 1.5f;
  DXFOverlay_SetPlacement(p);

  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  double centre[2];
  DXFOverlay_GetAutoAlignCentre(centre);
  EXPECT_NEAR(centre[0], 3.2, 1e-5);  // the sections' centroid
  EXPECT_NEAR(centre[1], 2.4, 1e-5);
  EXPECT_EQ(DXFOverlay_GetPlacement().centreMode, kRotateAboutUserPoint);
  EXPECT_NEAR(DXFOverlay_GetPlacement().userCentreX, 3.2, 1e-5);
  Frames(30);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
  EXPECT_LT(DXFOverlay_GetAutoAlignEstimate().iterations, 30);
  EXPECT_NEAR(DXFOverlay_GetPlacement().rotation, 2.0, 0.01);
  // The part turned about the drawing's centre, which stays put.
  const NXR_POINT_2Dd centreOnImage = CentreOnImage();
  EXPECT_NEAR(centreOnImage.x, 320, 0.05);
  EXPECT_NEAR(centreOnImage.y, 240, 0.05);
  p = DXFOverlay_GetPlacement();
  EXPECT_EQ(p.centreMode, kRotateAboutUserPoint);
  EXPECT_FLOAT_EQ(p.userCentreX, 1.0f);
  EXPECT_FLOAT_EQ(p.userCentreY, 1.5f);
}

TEST_F(AutoAlign, StartAndFinishInTheTurningModesLeaveTheOverlayWhereItIs) {
  AlignSections({{4.9f, 2.9f, 90}, {1.5f, 2.9f, 90}, {4.9f, 1.9f, 270}, {1.5f, 1.9f, 270}});
  Rectangle(320, 240, 200, 50, 2.0);
  for (int mode : {kAutoAlignXYRotation, kAutoAlignRotation}) {
    for (int centreMode : {kRotateAboutCentre, kRotateAboutUserPoint, kRotateAboutOrigin}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " centre mode " << centreMode);
      CadOverlayPlacement p = DXFOverlay_GetPlacement();
      p.rotation = 0.5f, p.translationX = p.translationY = 0;
      p.centreMode = centreMode, p.userCentreX = 1.0f, p.userCentreY = 1.5f;
      DXFOverlay_SetPlacement(p);
      DXFOverlay_SetAutoAlignMode(mode);

      const NXR_POINT_2Dd before = CentreOnImage();
      DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
      ASSERT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);
      const NXR_POINT_2Dd started = CentreOnImage();
      EXPECT_NEAR(started.x, before.x, 1e-3);
      EXPECT_NEAR(started.y, before.y, 1e-3);

      for (int i = 0; i < 2; ++i) ASSERT_EQ(DrawNewFrame(), 0);
      const NXR_POINT_2Dd running = CentreOnImage();
      DXFOverlay_FinishAutoAlign();
      const NXR_POINT_2Dd finished = CentreOnImage();
      EXPECT_NEAR(finished.x, running.x, 1e-3);
      EXPECT_NEAR(finished.y, running.y, 1e-3);
      p = DXFOverlay_GetPlacement();
      EXPECT_EQ(p.centreMode, centreMode);
      EXPECT_FLOAT_EQ(p.userCentreX, 1.0f);
      EXPECT_FLOAT_EQ(p.userCentreY, 1.5f);
      EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
    }
  }
}

TEST_F(AutoAlign, ASectionWithAnEndInTheBorderBandCountsNeitherForTheCentreNorInThePass) {
  // The left side lies 20 pixels from the image's edge: its positive end,
  // 5 pixels further out, falls in a 16-pixel border band.
  ControlSectionSet* s =
      AlignSections({{0.2f, 2.4f, 180}, {4.7f, 2.4f, 0}, {2.45f, 3.4f, 90}, {2.45f, 1.4f, 270}});
  Rectangle(245, 240, 225, 100);
  struct Case {
    int disregard;
    double centreX;
    int used;
  };
  for (const Case c : {Case{0, (0.2 + 4.7 + 2.45 + 2.45) / 4, 4}, Case{1, (4.7 + 2.45 + 2.45) / 3, 3}}) {
    SCOPED_TRACE(testing::Message() << "disregard borders " << c.disregard);
    Settings(c.disregard ? [](APFSettings& a) { a.disregardImageBorders = 1, a.borderWidth = 16; }
                         : [](APFSettings& a) { a.disregardImageBorders = 0; });
    DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
    double centre[2];
    DXFOverlay_GetAutoAlignCentre(centre);
    EXPECT_NEAR(centre[0], c.centreX, 1e-5);
    EXPECT_NEAR(centre[1], 2.4, 1e-5);
    ASSERT_EQ(DrawNewFrame(), 0);
    EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().sections, c.used);
    DXFOverlay_FinishAutoAlign();
  }
  (void)s;
}

TEST_F(AutoAlign, AnXOnlyRunWhoseSectionsPullAlongYEndsAtTheIterationLimitWithoutMoving) {
  AlignSections({{3.2f, 3.4f, 90}, {3.2f, 1.4f, 270}});
  Rectangle(320, 237, 150, 100);
  AutoAlignSettings settings;
  settings.maximumIterations = 6;
  DXFOverlay_SetAutoAlignSettings(settings);
  DXFOverlay_SetAutoAlignMode(kAutoAlignX);
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  EXPECT_EQ(Frames(20), 6);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
  EXPECT_NEAR(DXFOverlay_GetAutoAlignEstimate().dy, -3, 0.2);
  EXPECT_NEAR(PixelsX(), 0, 1e-3);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationY, 0);
}

TEST_F(AutoAlign, WithoutAutoPassFailARunNeverMeasuresUntilItIsAborted) {
  FourSides();
  Rectangle(324, 238, 150, 100);
  Settings([](APFSettings& a) { a.enabled = 0; });
  DXFOverlay_SetAutoAlignMode(kAutoAlignXY);
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  EXPECT_EQ(Frames(5), 5);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);
  EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().iterations, 0);
  DXFOverlay_RequestAutoAlignAbort();
  EXPECT_EQ(Frames(5), 1);
  EXPECT_EQ(DXFOverlay_GetPlacement().translationX, 0);
}

TEST_F(AutoAlign, StoppingLiveVideoEndsARunThatNoFrameWillAdvance) {
  FourSides();
  Rectangle(324, 238, 150, 100);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.centreMode = kRotateAboutCentre;
  DXFOverlay_SetPlacement(p);
  Settings([](APFSettings& a) { a.enabled = 0; });  // the run never measures
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  ASSERT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);
  EXPECT_EQ(DXFOverlay_GetPlacement().centreMode, kRotateAboutUserPoint);
  Acquisition_StopLiveVideo();
  EXPECT_EQ(Session_IsLiveVideoOn(), false);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().centreMode, kRotateAboutCentre);
}

int gNavigatorMoves = 0;

TEST_F(AutoAlign, TheCadNavigatorMovesNoStageWhileARunGoes) {
  FourSides();
  Rectangle(324, 238, 150, 100);
  DXFOverlay_RegisterCadNavigatorTemplates();
  DXFOverlay_RegisterCadNavigatorClass();
  CadNavigatorMotion fake;
  fake.hardwarePresent = [] { return 1; };
  fake.stageBusy = [] { return 0; };
  fake.stopMotionActive = [] { return 0; };
  fake.goTo = [](plat::Window*, const float*) { ++gNavigatorMoves; };
  DXFOverlay_SetCadNavigatorMotionForTest(&fake);
  LiveImageOverlay_SetKind(kOverlayCad);
  DXFOverlay_SetCadNavigatorEnabled(1);  // live video is on: it opens
  ASSERT_EQ(DXFOverlay_IsCadNavigatorOpen(), 1);
  DXFOverlay_SetNavigatorClickTarget(kNavTargetPart);
  plat::Window* w = DXFOverlay_GetCadNavigatorWindow();
  gNavigatorMoves = 0;
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  ASSERT_EQ(DXFOverlay_IsAutoAlignRunning(), 1);
  DXFOverlay_NavigatorClick(w, 40, 40);
  EXPECT_EQ(gNavigatorMoves, 0);
  DXFOverlay_FinishAutoAlign();
  DXFOverlay_NavigatorClick(w, 40, 40);
  EXPECT_EQ(gNavigatorMoves, 1) << "once the run has ended";
  DXFOverlay_SetCadNavigatorEnabled(0);
  DXFOverlay_SetCadNavigatorMotionForTest(nullptr);
  LiveImageOverlay_SetKind(kOverlayNone);
}

TEST_F(AutoAlign, ASeriesOfBuffersCountsEachSectionOnceForTheCentreAndEstimatesAtTheLastBuffer) {
  ControlSectionSet* s = FourSides();  // right, top, left, bottom
  s->imageBufferAssociated = {1, 1, 1, 1};
  s->imageBufferNumber = {2, 1, 1, 2};
  Rectangle(324, 238, 150, 100);
  Session_SetRunState(kRunRunning);
  DXFOverlay_SetAutoAlignMultiBuffer(1);
  ASSERT_EQ(DXFOverlay_IsMultiBufferAutoAlign(), 1);

  // The step's first round: the whole image, then its left half, where
  // only the left side's section lies. Counted twice, that section would
  // pull the centroid left.
  ImageBuffer* full = App_TakeCurrentImage();
  int status = 0;
  ImageBuffer* half = NXR_CreateImageBuffer(320, kHeight, &status);
  ASSERT_EQ(status, 0);
  for (int j = 0; j < 2; ++j) {
    DXFOverlay_SetAutoAlignFirstBuffer(j == 0);
    DXFOverlay_SetAutoAlignLastBuffer(j == 1);
    App_ReplaceCurrentImage(j == 0 ? full : half);
    DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
    EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), j == 1 ? 1 : 0);
    if (j == 0) App_TakeCurrentImage();
  }
  App_ReplaceCurrentImage(full);  // destroys the half
  double centre[2];
  DXFOverlay_GetAutoAlignCentre(centre);
  EXPECT_NEAR(centre[0], 3.2, 1e-5);
  EXPECT_NEAR(centre[1], 2.4, 1e-5);

  // A sweep: buffer 1 holds the top and left sections, buffer 2 the others.
  const int used[2] = {2, 4};
  for (int j = 0; j < 2; ++j) {
    DXFOverlay_SetAutoAlignFirstBuffer(j == 0);
    DXFOverlay_SetAutoAlignLastBuffer(j == 1);
    DXFOverlay_SetAutoAlignImageBuffer(j + 1);
    EXPECT_EQ(DXFOverlay_IsAutoAlignPassStart(), j == 0 ? 1 : 0);
    EXPECT_EQ(DXFOverlay_IsAutoAlignPassEnd(), j == 1 ? 1 : 0);
    ASSERT_EQ(DXFOverlay_SetupImageMapping(image, drawing), 0);
    ASSERT_EQ(DXFOverlay_MeasureAutoAlignPass(image, drawing, s), 0);
    EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().sections, used[j]);
    EXPECT_EQ(DXFOverlay_GetAutoAlignEstimate().iterations, j);
    EXPECT_EQ(DXFOverlay_IsAutoAlignDone(), 0);
  }
  const AutoAlignEstimate e = DXFOverlay_GetAutoAlignEstimate();
  EXPECT_NEAR(e.dx, 4, 0.05);
  EXPECT_NEAR(e.dy, -2, 0.05);
  EXPECT_NEAR(e.dTheta, 0, 1e-4);
  DXFOverlay_FinishAutoAlign();
  EXPECT_EQ(DXFOverlay_IsMultiBufferRun(), 0);
  EXPECT_EQ(DXFOverlay_IsAutoAlignPassEnd(), 1);
}

TEST_F(AutoAlign, APassWithoutAnImageOrSectionsSaysSo) {
  Session_SetRunState(kRunRunning);
  EXPECT_EQ(DXFOverlay_MeasureAutoAlignPass(nullptr, drawing, nullptr), 70);
  EXPECT_EQ(DXFOverlay_MeasureAutoAlignPass(image, drawing, nullptr), 71);
  // Without sections at the start no run begins.
  DXFOverlay_StartAutoAlign(kAutoAlignKindAlign);
  EXPECT_EQ(DXFOverlay_IsAutoAlignRunning(), 0);
}

// ---- the settings dialog ----------------------------------------------------------------

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AutoAlignDialog : public AutoAlign {
 protected:
  void SetUp() override {
    AutoAlign::SetUp();
    Session_SetLiveVideoOn(false);  // opening would stop it
    DXFOverlay_RegisterAutoAlignTemplates();
  }
  // Opens the dialog and runs `script` in it.
  void Run(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kAutoAlignSettingsDialog, std::move(script));
    DXFOverlay_ShowAutoAlignSettings(nullptr, nullptr);
    EXPECT_EQ(DXFOverlay_IsAutoAlignSettingsOpen(), 0);
  }
};

TEST_F(AutoAlignDialog, OkLimitsTheIterationsAndTakesTheRestAsTyped) {
  struct Case {
    const char* typed;
    int iterations;
  };
  for (const Case c : {Case{"0", 1}, Case{"-5", 1}, Case{"250", 100}, Case{"42", 42}}) {
    Run([&](plat::Window* d) {
      Type(Control(d, kAaIterations), c.typed);
      Type(Control(d, kAaRotationCriterion), "0.5");
      Type(Control(d, kAaTranslationAcceleration), "nan");
      Click(Control(d, kAaOk));
    });
    const AutoAlignSettings a = DXFOverlay_GetAutoAlignSettings();
    EXPECT_EQ(a.maximumIterations, c.iterations) << c.typed;
    EXPECT_NEAR(a.rotationCriterion, 0.5 * kPi / 180, 1e-7);
    EXPECT_EQ(a.translationAcceleration, 0);
  }
  // The fields show what is stored; Reset puts the first values back.
  Run([](plat::Window* d) {
    EXPECT_EQ(plat::test::Text(Control(d, kAaIterations)), "42");
    EXPECT_EQ(plat::test::Text(Control(d, kAaRotationCriterion)), "0.50");
    plat::test::UpDown(Control(d, kAaIterationsSpin), true);
    EXPECT_EQ(plat::test::Text(Control(d, kAaIterations)), "43");
    Click(Control(d, kAaReset));
    EXPECT_EQ(plat::test::Text(Control(d, kAaIterations)), "30");
    EXPECT_EQ(plat::test::Text(Control(d, kAaRotationCriterion)), "0.01");
    Click(Control(d, kAaOk));
  });
  EXPECT_EQ(DXFOverlay_GetAutoAlignSettings().maximumIterations, 30);
  EXPECT_NEAR(DXFOverlay_GetAutoAlignSettings().rotationCriterion, 0.000174533, 1e-9);
}

TEST_F(AutoAlignDialog, OnlyAChangedDefaultModeRewritesTheDrawingsApfFile) {
  // A drawing and its sections' file, written with bare line feeds: a
  // rewrite comes back with CR LF.
  AlignSections({{3.2f, 2.4f, 0}});
  std::string apf = APF_ComposeApfText(*APF_GetControlSections(), kAutoAlignXYRotation, 0);
  for (size_t at; (at = apf.find("\r\n")) != std::string::npos;) apf.erase(at, 1);
  const std::string apfPath = Write("part.APF", apf);
  ASSERT_EQ(Load(Write("part.dxf", cadtest::DxfFile(cadtest::Entity(
                                         "LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "6.4"}, {21, "4.8"}})))),
            0);
  LiveImageOverlaySettings overlay = LiveImageOverlay_GetSettings();
  overlay.kind = kOverlayCad;
  LiveImageOverlay_SetSettings(overlay);

  Run([](plat::Window* d) {
    Type(Control(d, kAaTranslationCriterion), "0.2");
    Click(Control(d, kAaOk));
  });
  EXPECT_EQ(ReadAll(apfPath), apf);
  EXPECT_FLOAT_EQ(DXFOverlay_GetAutoAlignSettings().translationCriterion, 0.2f);

  // Cancel puts the mode back.
  Run([](plat::Window* d) {
    Click(Control(d, kAaModeX));
    Click(Control(d, kAaCancel));
  });
  EXPECT_EQ(DXFOverlay_GetDefaultAutoAlignMode(), kAutoAlignXYRotation);
  EXPECT_EQ(ReadAll(apfPath), apf);

  Run([](plat::Window* d) {
    Click(Control(d, kAaModeXY));
    Click(Control(d, kAaOk));
  });
  EXPECT_EQ(DXFOverlay_GetDefaultAutoAlignMode(), kAutoAlignXY);
  EXPECT_EQ(DXFOverlay_GetAutoAlignMode(), kAutoAlignXY);
  const ApfParse written = APF_ParseApfText(ReadAll(apfPath));
  ASSERT_EQ(written.outcome, kApfParseOk);
  ASSERT_TRUE(written.autoAlignMode.has_value());
  EXPECT_EQ(*written.autoAlignMode, kAutoAlignXY);
  EXPECT_NE(ReadAll(apfPath).find("\r\n"), std::string::npos);
}

TEST_F(AutoAlignDialog, NoSettingsWhileAProgramRuns) {
  Session_SetRunState(kRunRunning);
  DXFOverlay_ShowAutoAlignSettings(nullptr, nullptr);
  EXPECT_TRUE(Shown("ERROR!", "You cannot carry out this operation while a program is running."));
  EXPECT_EQ(DXFOverlay_IsAutoAlignSettingsOpen(), 0);
}

}  // namespace
}  // namespace app::apftest
