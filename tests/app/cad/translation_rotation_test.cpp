// The Overlay Translation / Rotation window: press-and-hold steps on a fake
// clock, readouts, references and targets, the centre of rotation changed in
// place, re-centring, the overlay image's transparency and scaling, the
// settings dialog, the auto-align buttons, Ctrl+R's guard, and the joysticks'
// thresholds and buttons.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "cad/live_image_overlay.h"
#include "cad/translation_rotation.h"
#include "cad/translation_rotation_internal.h"
#include "cad_fixture.h"
#include "calibration/calibration.h"
#include "common/commands.h"
#include "common/placement.h"
#include "cad/ids.h"
#include "measure/measure.h"
#include "measure/settings_record.h"
#include "motion/joystick.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app::cadtest {
namespace {

namespace t = plat::test;
namespace tr = translation_rotation;

// The arrow timers on a clock the test moves: each running timer fires
// once per whole period that passes, in time order.
struct FakeClock {
  // One running timer: the id it was started with, its period in ms and the procedure to call.
  struct Timer {
    std::uintptr_t id;
    unsigned period;
    plat::TimerProc proc;
    // Absolute time on this clock, not time remaining. Firing adds one period to it, so the steps
    // stay on the grid of the start time.
    long long due;
  };
  long long now = 0;
  std::vector<Timer> timers;

  // The start and stop hooks are plain functions without an object, so they reach the timers
  // through this one shared clock. The fixture's SetUp assigns a new FakeClock to it, which clears
  // the timers and the time left by an earlier test.
  static FakeClock& Get() {
    static FakeClock clock;
    return clock;
  }
  // Starting an id that already runs replaces its timer, so an id occurs at most once in the list.
  // The first firing comes a full period after the start: with period 250 at time 0, nothing fires
  // before 250.
  static std::uintptr_t Start(plat::Window*, std::uintptr_t id, unsigned period, plat::TimerProc proc) {
    Stop(nullptr, id);
    Get().timers.push_back({id, period, proc, Get().now + period});
    return id;
  }
  // Matches by id alone and ignores the window. An unknown id is not an error: nothing is removed
  // and the result is still true, which Start relies on when it stops an id before adding it.
  static bool Stop(plat::Window*, std::uintptr_t id) {
    auto& v = Get().timers;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Timer& timer) { return timer.id == id; }), v.end());
    return true;
  }
  // Fires timers in order of due time up to and including the end time: a timer of period 250
  // started at 0 fires at 250, 500, 750 and 1000 in Advance(1000), so four times. The guard bounds
  // the loop, which a timer with period 0 would otherwise keep going for ever.
  void Advance(long long ms) {
    const long long end = now + ms;
    for (int guard = 0; guard < 100000; ++guard) {
      auto next = std::min_element(timers.begin(), timers.end(),
                                   [](const Timer& a, const Timer& b) { return a.due < b.due; });
      if (next == timers.end() || next->due > end) break;
      // The clock stands at the firing time during the call, so a timer that the procedure starts
      // counts its period from there and not from the end of the whole advance.
      now = next->due;
      // The next due time has to be set before the call. The procedure may start or stop timers,
      // which changes the vector and can leave this iterator invalid, so it is not used again
      // afterwards.
      next->due += next->period;
      next->proc(nullptr, plat::kWmTimer, next->id, static_cast<std::uint32_t>(now));
    }
    // Covers the rest of the span after the last firing. An advance of 249 with a period of 250
    // fires nothing but still counts towards the next one.
    now = end;
  }
  // Tells whether a timer with this id is in the list. The period is written only when the timer
  // is found and the caller passed a place for it.
  bool Running(std::uintptr_t id, unsigned* period = nullptr) const {
    for (const Timer& timer : timers)
      if (timer.id == id) {
        if (period) *period = timer.period;
        return true;
      }
    return false;
  }
};

// Placement translations are in metres, so 5 * kPixel is 5 pixels or 0.05 mm. The tests state
// expected shifts as multiples of this.
constexpr float kPixel = 1e-5f;  // 10 µm a pixel

// Fixture with a 640 x 480 image, a known pixel size, the crosshair as overlay and the window's
// arrow timers running on FakeClock. The tests drive the real window by its controls and read the
// result back from the placement or the overlay image settings.
class TranslationRotation : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Calibration_SetCoefficients({kPixel, kPixel});
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(640, 480, &status));
    ASSERT_EQ(status, 0);
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    LiveImageOverlay_SetImageSettings(OverlayImageSettings{});
    LiveImageOverlay_SetKind(kOverlayCrosshair);
    // The clock is emptied before its functions are installed, so a test starts at time 0 with no
    // timer left from the one before.
    FakeClock::Get() = FakeClock{};
    DXFOverlay_SetTranslationRotationTimersForTest({&FakeClock::Start, &FakeClock::Stop});
    DXFOverlay_ApplySpeedIncrements();
  }
  void TearDown() override {
    // The window is closed while the fake timer functions are still installed. In the other order,
    // a timer started on the fake clock would have to be stopped through different functions.
    DXFOverlay_CloseTranslationRotation();
    DXFOverlay_SetTranslationRotationTimersForTest({});
    App_ReplaceCurrentImage(nullptr);
    CadTest::TearDown();
  }

  // The call behind this is a toggle: with the window already open it would close it. A test that
  // wants a second opening therefore closes the window first.
  plat::Window* Open() {
    DXFOverlay_ToggleTranslationRotation(nullptr);
    plat::Window* w = DXFOverlay_GetTranslationRotationWindow();
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Looks the control up in the current window each time, so it stays right after a close and
  // reopen. A control that the window does not have gives null.
  plat::Window* Item(int id) { return t::Control(DXFOverlay_GetTranslationRotationWindow(), id); }
  // Presses, lets the time pass and releases. With 0 ms no timer comes due, so only the press's
  // own step is made.
  void Hold(int id, long long ms) {
    t::Mouse(Item(id), plat::kWmLButtonDown, 5, 5);
    FakeClock::Get().Advance(ms);
    t::Mouse(Item(id), plat::kWmLButtonUp, 5, 5);
  }
  // A CAD drawing 2 x 1 mm with its centre at (1, 0.5), shown as the live overlay.
  void CadDrawing() {
    ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
    // The member function hides the type of the same name, hence the qualified app::CadDrawing.
    // The drawing and its mirrored partner get the same extents and centre.
    for (app::CadDrawing* d : {DXFOverlay_GetDrawing(0), DXFOverlay_GetMirroredDrawing(0)}) {
      d->minX = 0, d->minY = 0, d->maxX = 2, d->maxY = 1;
      d->centreX = 1, d->centreY = 0.5f;
    }
    LiveImageOverlay_SetKind(kOverlayCad);
    LiveImageOverlay_SetCadDrawingShown(1);
  }
  // Where the drawing's centre lies on the image now.
  static std::pair<double, double> CentreOnImage() {
    const app::CadDrawing* d = DXFOverlay_GetDrawing(0);
    // The mapping is set up again on each call, so that the point below is converted with the
    // placement as it is now and not as it was at an earlier call.
    EXPECT_EQ(DXFOverlay_SetupImageMapping(App_CurrentImage(), d), 0);
    double p[2] = {d->centreX, d->centreY};
    // With the axis values fixed at zero, a difference between two calls comes from the placement.
    // The conversion overwrites p, turning drawing coordinates into image pixels.
    const float axes[kAxisCount] = {};
    EXPECT_EQ(DXFOverlay_CadPointToImage(d, p, axes), 0);
    return {p[0], p[1]};
  }
  // Returns a copy. Changing it has no effect until it is handed to DXFOverlay_SetPlacement, which
  // is why the tests read, edit and set.
  static CadOverlayPlacement P() { return DXFOverlay_GetPlacement(); }
};

// ---- press and hold ------------------------------------------------------------------

// A press steps at once; held, the button steps again once per period.
TEST_F(TranslationRotation, PressingAnArrowStepsAtOnceThenOncePerPeriodWhileHeld) {
  struct Case {
    const char* name;
    int speed, convention, kind, button;
    long long ms;
    double dx, dy, angle, imageDx;
  };
  const double step5 = 5 * kPixel;
  // Steps are one for the press plus one per full period. Medium: 1 + 1000 / 250 = 5 steps of 5
  // pixels or 0.5 degrees, so 2.5 degrees. Slow: 1 + 1000 / 500 = 3 steps of 1 pixel. Fast: 1 +
  // 1000 / 50 = 21 steps of 20 pixels. Convention -1 turns the sign of both shifts and turns.
  const Case cases[] = {
      {"medium right", 1, 1, kOverlayCrosshair, tr::kRight, 1000, 5 * step5, 0, 0, 0},
      {"medium right, arrows move view", 1, -1, kOverlayCrosshair, tr::kRight, 1000, -5 * step5, 0, 0, 0},
      {"medium turn +, arrows move view", 1, -1, kOverlayCrosshair, tr::kTurnPlus, 1000, 0, 0, -2.5, 0},
      {"medium turn -", 1, 1, kOverlayCrosshair, tr::kTurnMinus, 1000, 0, 0, -2.5, 0},
      {"slow up", 0, 1, kOverlayCrosshair, tr::kUp, 1000, 0, 3 * kPixel, 0, 0},
      {"medium down, a click shorter than a period", 1, 1, kOverlayCrosshair, tr::kDown, 249, 0, -step5, 0, 0},
      {"fast right on the overlay image", 2, 1, kOverlayImage, tr::kRight, 1000, 0, 0, 0, 21 * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    LiveImageOverlay_SetImageSettings(OverlayImageSettings{});
    LiveImageOverlay_SetKind(c.kind);
    CadOverlayPlacement p = P();
    p.convention = c.convention;
    DXFOverlay_SetPlacement(p);
    // The speed is chosen after the placement is set, because the repeat period and the current
    // increments are part of the placement and would be overwritten by it.
    DXFOverlay_SetSpeed(c.speed);
    Open();
    t::Mouse(Item(c.button), plat::kWmLButtonDown, 5, 5);
    unsigned period = 0;
    // Opposite arrows share one timer, so there is one for x, one for y and one for rotation.
    const std::uintptr_t timer = c.button == tr::kLeft || c.button == tr::kRight ? kTimerMoveX
                                 : c.button == tr::kUp || c.button == tr::kDown  ? kTimerMoveY
                                                                                 : kTimerRotate;
    EXPECT_TRUE(FakeClock::Get().Running(timer, &period));
    EXPECT_EQ(period, c.speed == 0 ? 500u : c.speed == 1 ? 250u : 50u);
    FakeClock::Get().Advance(c.ms);
    t::Mouse(Item(c.button), plat::kWmLButtonUp, 5, 5);
    EXPECT_FALSE(FakeClock::Get().Running(timer));
    FakeClock::Get().Advance(1000);  // released: nothing more
    EXPECT_NEAR(P().translationX, c.dx, 1e-9);
    EXPECT_NEAR(P().translationY, c.dy, 1e-9);
    EXPECT_NEAR(P().rotation, c.angle, 1e-5);
    // With the overlay image chosen, the arrows move the image's own offset, counted in pixels,
    // and leave the placement's translation at zero. The other cases expect the reverse.
    EXPECT_NEAR(LiveImageOverlay_GetImageSettings().offsetX, c.imageDx, 1e-4);
    DXFOverlay_CloseTranslationRotation();
  }
}

// Before any speed is chosen or a setup restored (a first start), the
// arrows and the turn buttons step by the medium speed's increments that
// the checked "Medium" promises.
TEST_F(TranslationRotation, AFreshPlacementStepsByTheMediumSpeed) {
  // Drops the increments that SetUp applied. No speed is chosen before the presses, so this is the
  // state of a first start.
  DXFOverlay_SetPlacement(CadOverlayPlacement{});
  plat::Window* w = Open();
  EXPECT_TRUE(t::IsChecked(t::Control(w, tr::kMedium)));
  Hold(tr::kRight, 0);
  Hold(tr::kUp, 0);
  Hold(tr::kTurnPlus, 0);
  EXPECT_NEAR(P().translationX, 5 * kPixel, 1e-9);
  EXPECT_NEAR(P().translationY, 5 * kPixel, 1e-9);
  EXPECT_NEAR(P().rotation, 0.5, 1e-6);
}

// The clock is not advanced here, so after the press a step can come only from the direct calls.
// Going from 5 to 10 pixels shows that just the x procedure called with the x timer's id made one.
TEST_F(TranslationRotation, ATimerProcedureStepsOnlyForItsOwnTimer) {
  Open();
  t::Mouse(Item(tr::kRight), plat::kWmLButtonDown, 5, 5);
  EXPECT_NEAR(P().translationX, 5 * kPixel, 1e-9) << "the press's own step";
  DXFOverlay_MoveXTimerProc(nullptr, plat::kWmTimer, kTimerMoveY, 0);
  DXFOverlay_MoveYTimerProc(nullptr, plat::kWmTimer, kTimerMoveY, 0);  // y has no direction: nothing
  EXPECT_NEAR(P().translationX, 5 * kPixel, 1e-9);
  DXFOverlay_MoveXTimerProc(nullptr, plat::kWmTimer, kTimerMoveX, 0);
  EXPECT_NEAR(P().translationX, 10 * kPixel, 1e-9);
  t::Mouse(Item(tr::kRight), plat::kWmLButtonUp, 5, 5);
}

// ---- readouts, references and targets ----------------------------------------------------

TEST_F(TranslationRotation, ReferencesReadoutsAndTargetsWorkInTheCurrentUnits) {
  CadOverlayPlacement p = P();
  p.translationX = 7 * kPixel;
  // Set by hand to a value that differs from the medium speed's 5, so the readout below shows that
  // the current increment is used.
  p.currentTranslationIncrement = 10;
  DXFOverlay_SetPlacement(p);
  Open();
  // Takes the present position as the reference for x. After the next step the overlay is at 17
  // pixels and the readout gives the distance from the reference, 17 - 7 = 10 pixels.
  t::Click(Item(tr::kSetX));
  EXPECT_NEAR(P().translationRefX, 7 * kPixel, 1e-12);
  Hold(tr::kRight, 0);
  // A click's one step of 10 pixels of 10 µm: 0.1 mm, shown by the refresh timer.
  EXPECT_TRUE(t::WaitFor([&] { return std::fabs(plat::AtofC(t::Text(Item(tr::kReadX)).c_str()) - 0.1) < 1e-6; },
                         10000, "the x readout showing 0.1 mm"))
      << t::Text(Item(tr::kReadX));

  struct Typed {
    const char* name;
    int angleUnit, target, go;
    const char* text;
    double expectX, expectAngle;
  };
  // A target counts from the reference, not from zero. With the reference at 7 pixels, 0.05 mm is
  // 5 pixels more and gives 12. Angles add to the reference of 3 degrees: 10.5 gives 13.5, 1
  // radian gives 60.29578, and 10/30/0 is 10 degrees 30 minutes, again 13.5.
  const Typed cases[] = {
      {"x 0 puts the overlay back at the reference", kAngleDegrees, tr::kTargetX, tr::kGoX, "0", 7 * kPixel, 0},
      {"x 0.05 mm is 5 pixels from the reference", kAngleDegrees, tr::kTargetX, tr::kGoX, "0.05", 12 * kPixel, 0},
      {"x nan reads as 0", kAngleDegrees, tr::kTargetX, tr::kGoX, "nan", 7 * kPixel, 0},
      {"x inf reads as 0", kAngleDegrees, tr::kTargetX, tr::kGoX, "-inf", 7 * kPixel, 0},
      {"angle in degrees", kAngleDegrees, tr::kTargetAngle, tr::kGoAngle, "10.5", 7 * kPixel, 3 + 10.5},
      {"angle in radians", kAngleRadians, tr::kTargetAngle, tr::kGoAngle, "1", 7 * kPixel, 3 + 57.29578},
      {"angle in D/M/S", kAngleDms, tr::kTargetAngle, tr::kGoAngle, "10/30/0", 7 * kPixel, 3 + 10.5},
  };
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the present placement keeps the x reference of 7 pixels that was set above.
    p = P();
    // A start away from the expected 7 and 12 pixels, so a Go button that did nothing would fail
    // the check.
    p.translationX = 30 * kPixel;
    p.rotation = 3;
    p.rotationRef = 3;
    p.targetX = 0;
    p.targetY = 0;
    p.targetAngle = 0;
    DXFOverlay_SetPlacement(p);
    Units_SetUnits(kUnitMillimeter, c.angleUnit);
    // The window stays open for the whole table, so the fields still hold what the previous case
    // left there.
    for (int id : {tr::kTargetX, tr::kTargetY, tr::kTargetAngle}) plat::SetWindowText(Item(id), "0");
    t::Type(Item(c.target), c.text);
    t::Click(Item(c.go));
    if (c.go == tr::kGoX) { EXPECT_NEAR(P().translationX, c.expectX, 1e-9); }
    if (c.go == tr::kGoAngle) { EXPECT_NEAR(P().rotation, c.expectAngle, 1e-3); }
  }
}

// With a pixel size of 0 a length cannot be turned into pixels. The readout then shows 0 and the
// shifted centre falls back to the plain image centre, (640 - 1) / 2 = 319.5, despite the
// translation of 1 mm.
TEST_F(TranslationRotation, ReadoutsShowZeroWithoutAPixelSize) {
  Calibration_SetCoefficients({0, 0});
  CadOverlayPlacement p = P();
  p.translationX = 1e-3f;
  DXFOverlay_SetPlacement(p);
  Open();
  EXPECT_TRUE(t::WaitFor([&] { return !t::Text(Item(tr::kReadX)).empty(); }, 10000, "the x readout"));
  EXPECT_EQ(plat::AtofC(t::Text(Item(tr::kReadX)).c_str()), 0.0);
  double point[2];
  ASSERT_TRUE(tr::ShiftedImageCentre(point));
  EXPECT_EQ(point[0], 319.5);
}

// ---- the centre of rotation -------------------------------------------------------------

TEST_F(TranslationRotation, ChangingTheCentreOfRotationLeavesTheOverlayInPlace) {
  CadDrawing();
  CadOverlayPlacement p = P();
  // The angle must not be zero: an unrotated overlay lies in the same place whatever its centre of
  // rotation, and the test would prove nothing.
  p.rotation = 30;
  p.centreMode = kRotateAboutCentre;
  p.userCentreX = 0.3f, p.userCentreY = 0.2f;
  p.translationX = 15 * kPixel;
  DXFOverlay_SetPlacement(p);
  Open();
  const auto start = CentreOnImage();
  // Goes to the origin, to the drawing's centre and back. The last click leaves the origin as the
  // centre, which the turn after the loop depends on.
  for (int button : {tr::kCentreMode0, tr::kCentreMode1, tr::kCentreMode0}) {
    t::Click(Item(button));
    EXPECT_EQ(P().centreMode, button == tr::kCentreMode0 ? kRotateAboutOrigin : kRotateAboutCentre);
    const auto now = CentreOnImage();
    EXPECT_NEAR(now.first, start.first, 1e-3);
    EXPECT_NEAR(now.second, start.second, 1e-3);
  }
  // A later turn goes about the new centre: the origin, so the centre moves.
  t::Mouse(Item(tr::kTurnPlus), plat::kWmLButtonDown, 5, 5);
  // The press and one period make two steps of 0.5 degrees. The drawing's centre is about 1.118 mm
  // from the origin, so 1 degree moves it by about 0.0195 mm or 2 pixels, well over the limit of
  // 0.1.
  FakeClock::Get().Advance(250);
  t::Mouse(Item(tr::kTurnPlus), plat::kWmLButtonUp, 5, 5);
  EXPECT_GT(std::hypot(CentreOnImage().first - start.first, CentreOnImage().second - start.second), 0.1);

  // The settings dialog's OK with a new user centre keeps it in place too.
  const auto before = CentreOnImage();
  // The script must be registered before the menu command is sent, since it is what operates the
  // dialog that the command opens. The checks follow directly after SendMessage.
  t::OnDialog(tr::kSettingsDialog, [](plat::Window* d) {
    t::Click(t::Control(d, tr::kSetUserPoint));
    t::Type(t::Control(d, tr::kSetUserX), "1.7");
    t::Type(t::Control(d, tr::kSetUserY), "-0.4");
    t::Click(t::Control(d, tr::kSetOk));
  });
  plat::SendMessage(DXFOverlay_GetTranslationRotationWindow(), plat::kWmCommand, tr::kMenuSettings, 0);
  EXPECT_EQ(P().centreMode, kRotateAboutUserPoint);
  EXPECT_NEAR(P().userCentreX, 1.7, 1e-6);
  EXPECT_NEAR(P().userCentreY, -0.4, 1e-6);
  EXPECT_NEAR(CentreOnImage().first, before.first, 1e-3);
  EXPECT_NEAR(CentreOnImage().second, before.second, 1e-3);
}

TEST_F(TranslationRotation, CentreButtonReCentresTheDrawingAtTheStagePosition) {
  CadDrawing();
  CadOverlayPlacement p = P();
  p.translationX = 40 * kPixel, p.translationY = -3 * kPixel;
  // A reference other than zero, so the check below shows that the button clears it together with
  // the translation.
  p.translationRefX = 1 * kPixel;
  p.rotation = 30;
  DXFOverlay_SetPlacement(p);
  Open();
  t::Click(Item(tr::kCentre));
  EXPECT_EQ(P().translationX, 0.0f);
  EXPECT_EQ(P().translationY, 0.0f);
  EXPECT_EQ(P().translationRefX, 0.0f);

  // About the origin the translation brings the drawing's centre back to
  // where it lies unshifted (rotating about itself).
  p = P();
  p.centreMode = kRotateAboutOrigin;
  p.translationX = 40 * kPixel;
  DXFOverlay_SetPlacement(p);
  t::Click(Item(tr::kCentre));
  const auto withOrigin = CentreOnImage();
  // Builds the position to compare with: the same 30 degrees, turned about the drawing's own
  // centre with no translation. About the origin the button has to leave a translation that makes
  // up for the rotation.
  p = P();
  p.centreMode = kRotateAboutCentre;
  p.translationX = p.translationY = 0;
  DXFOverlay_SetPlacement(p);
  const auto unshifted = CentreOnImage();
  EXPECT_NEAR(withOrigin.first, unshifted.first, 1e-2);
  EXPECT_NEAR(withOrigin.second, unshifted.second, 1e-2);
}

TEST_F(TranslationRotation, SettingsResetGivesTheDefaultsWithABlueMarker) {
  CadOverlayPlacement p = P();
  p.convention = -1;
  p.translationIncrements[1] = 9;
  p.audibleOutput = 1;
  DXFOverlay_SetPlacement(p);
  Open();
  t::OnDialog(tr::kSettingsDialog, [](plat::Window* d) {
    // The dialog must open with the present placement: convention -1 as "moves view" and the
    // changed medium increment of 9.
    EXPECT_TRUE(t::IsChecked(t::Control(d, tr::kSetMovesView)));
    EXPECT_EQ(t::Text(t::Control(d, tr::kSetTrans1)), "9");
    // Reset comes before the typing, or it would overwrite the fast increment entered next. Index
    // 1 of the increments is the medium speed and index 2 the fast one.
    t::Click(t::Control(d, tr::kSetReset));
    t::Type(t::Control(d, tr::kSetTrans2), " -30 ");
    t::Click(t::Control(d, tr::kSetOk));
  });
  plat::SendMessage(DXFOverlay_GetTranslationRotationWindow(), plat::kWmCommand, tr::kMenuSettings, 0);
  EXPECT_EQ(P().convention, 1);
  EXPECT_EQ(P().translationIncrements[1], 5);
  EXPECT_EQ(P().translationIncrements[2], 30);  // by its magnitude
  EXPECT_EQ(P().audibleOutput, 0);
  EXPECT_EQ(P().markerColor.b, 255);
  EXPECT_EQ(P().currentTranslationIncrement, 5);  // the medium speed's, applied after OK
}

// ---- the overlay image's controls -------------------------------------------------------

TEST_F(TranslationRotation, TransparencyStaysWithinOneAndTheScrollBarSpansHalfToDouble) {
  LiveImageOverlay_SetKind(kOverlayImage);
  OverlayImageSettings image;
  image.type = 1;
  image.transparency = 0.95f;
  LiveImageOverlay_SetImageSettings(image);
  Open();
  EXPECT_TRUE(t::IsEnabled(Item(tr::kTransparency)));
  // One click of the spin control changes the value by 0.1. From 0.95 that would be 1.05, so it
  // stops at 1.00, and the next click down gives 0.9.
  t::UpDown(Item(tr::kTransparencySpin), true);
  EXPECT_FLOAT_EQ(LiveImageOverlay_GetImageSettings().transparency, 1.0f);
  EXPECT_EQ(t::Text(Item(tr::kTransparency)), "1.00");
  t::UpDown(Item(tr::kTransparencySpin), true);
  EXPECT_FLOAT_EQ(LiveImageOverlay_GetImageSettings().transparency, 1.0f);
  t::UpDown(Item(tr::kTransparencySpin), false);
  EXPECT_NEAR(LiveImageOverlay_GetImageSettings().transparency, 0.9f, 1e-6);
  t::Click(Item(tr::kTransparency0));
  t::UpDown(Item(tr::kTransparencySpin), false);
  EXPECT_EQ(LiveImageOverlay_GetImageSettings().transparency, 0.0f);

  // Position 100 of the bar is a scaling of 2 and position 0 is 0.5. A line step to the left from
  // position 0 has nowhere to go and leaves 0.5.
  t::Scroll(Item(tr::kScalingBar), plat::kSbThumbPosition, 100);
  EXPECT_FLOAT_EQ(LiveImageOverlay_GetImageSettings().scaling, 2.0f);
  t::Scroll(Item(tr::kScalingBar), plat::kSbThumbPosition, 0);
  EXPECT_FLOAT_EQ(LiveImageOverlay_GetImageSettings().scaling, 0.5f);
  t::Scroll(Item(tr::kScalingBar), plat::kSbLineLeft);
  EXPECT_FLOAT_EQ(LiveImageOverlay_GetImageSettings().scaling, 0.5f);

  // Type 0, the image difference, makes no use of the transparency, so its field is disabled. The
  // test began with type 1, where it was enabled.
  t::Click(Item(tr::kImageDifference));
  EXPECT_EQ(LiveImageOverlay_GetImageSettings().type, 0);
  EXPECT_FALSE(t::IsEnabled(Item(tr::kTransparency)));
}

// ---- buttons and commands ----------------------------------------------------------------

TEST_F(TranslationRotation, AutoAlignButtonsFollowARunAndCadOnlyControlsNeedTheCadOverlay) {
  Open();
  EXPECT_FALSE(t::IsEnabled(Item(tr::kAutoAlign)));
  EXPECT_FALSE(t::IsEnabled(Item(tr::kCentreMode2)));
  EXPECT_FALSE(t::IsEnabled(Item(tr::kOutput)));
  EXPECT_NE(Item(tr::kDisengage), nullptr);
  // A null control means that the window has no such button at all, unlike the ones above, which
  // exist but are disabled.
  EXPECT_EQ(Item(tr::kAnalysis), nullptr);
  DXFOverlay_CloseTranslationRotation();

  CadDrawing();
  // These settings are shared beyond this test, so they are kept here and put back after the last
  // opening that needs them changed.
  const APFSettings saved = APF_GetSettings();
  APFSettings settings = saved;
  settings.displayDeviation = 1;
  APF_SetSettings(settings);
  Open();
  EXPECT_TRUE(t::IsEnabled(Item(tr::kOutput)));
  DXFOverlay_CloseTranslationRotation();
  settings.displayDeviation = 0;
  APF_SetSettings(settings);
  Open();
  APF_SetSettings(saved);
  EXPECT_TRUE(t::IsEnabled(Item(tr::kAutoAlign)));
  EXPECT_FALSE(t::IsEnabled(Item(tr::kOutput)));  // deviations are not shown
  // 0 stands for a run in progress: the button becomes "Abort" and the fit and mode buttons are
  // locked. 1 ends that state and enables them again.
  DXFOverlay_SetAutoAlignButtons(0);
  EXPECT_EQ(t::Text(Item(tr::kAutoAlign)), "Abort");
  for (int id : {tr::kFit, tr::kModeX, tr::kModeY, tr::kModeXY, tr::kModeR}) EXPECT_FALSE(t::IsEnabled(Item(id))) << id;
  DXFOverlay_SetAutoAlignButtons(1);
  EXPECT_EQ(t::Text(Item(tr::kAutoAlign)), "Auto-Align");
  for (int id : {tr::kFit, tr::kModeX, tr::kModeY, tr::kModeXY, tr::kModeR}) EXPECT_TRUE(t::IsEnabled(Item(id))) << id;
}

TEST_F(TranslationRotation, CtrlROutputsOnlyWhileTheWindowExists) {
  const CommandRow* row = App_FindCommandRow(kCmdOverlayOutput);
  ASSERT_NE(row, nullptr);
  // Has to stop the test on failure, since the lines below index the first guard.
  ASSERT_EQ(row->guards.size(), 1u);
  EXPECT_FALSE(row->guards[0].test());
  Open();
  EXPECT_TRUE(row->guards[0].test());
  DXFOverlay_CloseTranslationRotation();
  EXPECT_FALSE(row->guards[0].test());
}

TEST_F(TranslationRotation, WindowPositionPacksXLowAndYHighAndIsUsedAtTheNextOpening) {
  DesktopGeometry desktop;
  desktop.desktop = desktop.virtualScreen = plat::Rect{0, 0, 1280, 1024};
  desktop.maximisedWidth = 1280, desktop.maximisedHeight = 1024;
  App_SetDesktopGeometry(desktop);
  // x is in the low 32 bits and y in the high 32 bits: 90 shifted up by 32 and joined with 120
  // opens the window at left 120, top 90.
  DXFOverlay_SetTranslationRotationWindowPos((static_cast<std::int64_t>(90) << 32) | 120);
  EXPECT_EQ(DXFOverlay_GetTranslationRotationWindowPos(), (static_cast<std::int64_t>(90) << 32) | 120);
  plat::Window* w = Open();
  plat::Rect r;
  ASSERT_TRUE(plat::GetWindowRect(w, &r));
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 90);
  // Moves the open window without changing its size. Closing it stores the new position, which is
  // read back as 150 and 70.
  plat::MoveWindow(w, 150, 70, r.right - r.left, r.bottom - r.top, false);
  DXFOverlay_CloseTranslationRotation();
  const std::int64_t saved = DXFOverlay_GetTranslationRotationWindowPos();
  EXPECT_EQ(static_cast<std::int32_t>(saved & 0xFFFFFFFF), 150);
  EXPECT_EQ(static_cast<std::int32_t>(saved >> 32), 70);
}

// ---- joysticks -------------------------------------------------------------------------------

class Joystick : public TranslationRotation {
 protected:
  // Gives both joysticks a full range of 0 to 65535 with rest at 32767. The thresholds are derived
  // from these readings, so they are computed after them. Handle index 0 is x and 1 is y.
  void SetUp() override {
    TranslationRotation::SetUp();
    for (int j : {1, 2}) {
      JoystickCalibration& c = Joystick_CalibrationOf(j);
      for (int h = 0; h < 3; ++h) c.minusReading[h] = 0, c.plusReading[h] = 65535;
      c.restX = c.restY = c.restZ = 32767;
      Joystick_ComputeThresholds(j);
      for (int h = 0; h < 3; ++h) Joystick_SetHandleState(j, h, kJoystickIdle);
    }
  }
  void TearDown() override {
    // Handle states outlive the window, so a handle left jogging would carry over into the next
    // test.
    for (int j : {1, 2})
      for (int h = 0; h < 3; ++h) Joystick_SetHandleState(j, h, kJoystickIdle);
    TranslationRotation::TearDown();
  }
  // Packs a joystick position as one message parameter, x in the low word and y in the high word,
  // so readings must lie in 0 to 65535.
  static plat::LParam XY(int x, int y) { return plat::MakeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
};

TEST_F(Joystick, ThresholdsStartAndStopTheAxisTimers) {
  Open();
  // The start threshold is halfway from rest to full deflection: 32767 + 16384 = 49151. That
  // reading itself does not start the axis, 49152 does.
  DXFOverlay_JoystickMoveXY(XY(49151, 32767));
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveX));
  DXFOverlay_JoystickMoveXY(XY(49152, 32767));
  EXPECT_TRUE(FakeClock::Get().Running(kTimerMoveX));
  EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickJogDirection1);
  FakeClock::Get().Advance(500);
  // Unlike a pressed arrow, the joystick makes no step at the start: 500 ms at a period of 250
  // give two steps, not three.
  EXPECT_NEAR(P().translationX, 2 * 5 * kPixel, 1e-9);
  DXFOverlay_JoystickMoveXY(XY(32767 + 9830, 32767));  // at the stop threshold: still running
  EXPECT_TRUE(FakeClock::Get().Running(kTimerMoveX));
  // Stopping needs a reading nearer to rest than starting did, about 30 percent of the range (9830
  // of 32768). The gap keeps a handle held near one threshold from switching the timer on and off.
  DXFOverlay_JoystickMoveXY(XY(32767 + 9830 - 1, 32767));
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveX));
  EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickIdle);

  // y of joystick 2 below its first threshold: towards the first side, y -.
  DXFOverlay_Joystick2MoveXY(XY(32767, 16383));
  EXPECT_TRUE(FakeClock::Get().Running(kTimerMoveY));
  EXPECT_EQ(Joystick_GetHandleState(2, 1), kJoystickJogDirection0);
  FakeClock::Get().Advance(250);
  EXPECT_NEAR(P().translationY, -5 * kPixel, 1e-9);
  DXFOverlay_Joystick2MoveXY(XY(32767, 32767));
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveY));
}

TEST_F(Joystick, AReversedAxisStartsTowardsItsFirstSideAboveTheFirstThreshold) {
  JoystickCalibration& c = Joystick_CalibrationOf(1);
  c.minusReading[0] = 65535, c.plusReading[0] = 0;
  // Changed readings take effect only once the thresholds are computed again. With minus at 65535
  // the threshold towards the minus side now lies above rest, so a rising reading moves the
  // overlay in -x.
  Joystick_ComputeThresholds(1);
  Open();
  const int s1 = Joystick_Thresholds(1).startMinus[0];
  DXFOverlay_JoystickMoveXY(XY(s1, 32767));
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveX));
  DXFOverlay_JoystickMoveXY(XY(s1 + 1, 32767));
  EXPECT_TRUE(FakeClock::Get().Running(kTimerMoveX));
  FakeClock::Get().Advance(250);
  EXPECT_NEAR(P().translationX, -5 * kPixel, 1e-9);  // direction 1: x -
}

TEST_F(Joystick, NoWindowNoTimerAndNoStartDuringAProgramRun) {
  // Live video cannot start here (no main window), so no window opens.
  DXFOverlay_JoystickMoveXY(XY(65535, 32767));
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveX));
  EXPECT_EQ(Joystick_GetHandleState(1, 0), kJoystickIdle);
  Open();
  Session_SetRunState(kRunRunning);
  // Full deflection is far beyond the start threshold, so it is the run state alone that keeps the
  // timer from starting.
  DXFOverlay_JoystickMoveXY(XY(65535, 32767));
  Session_SetRunState(kRunStopped);
  EXPECT_FALSE(FakeClock::Get().Running(kTimerMoveX));
}

TEST_F(Joystick, ButtonsChooseTheSpeedAndButtonFourEntersTheShiftedCentre) {
  Open();
  // The high byte names the button that changed and the low byte the buttons now down, one bit
  // each: 0x0203 is bit 1 changed with bits 0 and 1 held. Only the changed button counts, so this
  // chooses medium, not slow.
  DXFOverlay_JoystickButton(0x0203);  // button 2 pressed while button 1 is held
  EXPECT_EQ(P().repeatPeriodMs, 250);
  EXPECT_EQ(P().currentTranslationIncrement, 5);
  EXPECT_TRUE(t::IsChecked(Item(tr::kMedium)));
  DXFOverlay_JoystickButton(0x0404);
  EXPECT_EQ(P().repeatPeriodMs, 50);
  EXPECT_EQ(P().currentTranslationIncrement, 20);
  DXFOverlay_JoystickButton(0x0101);
  EXPECT_EQ(P().repeatPeriodMs, 500);
  EXPECT_FLOAT_EQ(P().currentRotationIncrement, 0.1f);

  CadOverlayPlacement p = P();
  // A shift of 10 pixels moves the centre from 319.5 to 329.5 in x, while y stays at (480 - 1) / 2
  // = 239.5.
  p.translationX = 10 * kPixel;
  DXFOverlay_SetPlacement(p);
  double point[2];
  ASSERT_TRUE(tr::ShiftedImageCentre(point));
  EXPECT_NEAR(point[0], 329.5, 1e-3);
  EXPECT_NEAR(point[1], 239.5, 1e-3);

  Measure_Settings().mode = kModeArea;
  // Button 4 enters a point for a measurement. The area mode does not take points from the stage,
  // so a message appears in the status box and no measurement begins.
  DXFOverlay_JoystickButton(0x0808);
  EXPECT_EQ(StatusBox_CurrentLine(), u"The current measurement mode does not support stage-based measurements.");
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  // The measurement settings are shared, so the mode is not left on area for later tests.
  Measure_Settings().mode = kModePointToPoint;
}

}  // namespace
}  // namespace app::cadtest
