// Optical calibration on a main window of the test's own: the current
// scale, the tool and length dialogs, point-to-point and edge calibrations
// driven through the mouse hook, and each way a calibration ends early.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/dialogs.h"
#include "calibration/ids.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pixels.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Tests optical calibration, which turns a known length and a pixel distance into metres per
// pixel. A test starts the mode through the scripted tool dialog, sends clicks to the mouse hook,
// answers the length dialog and then checks coefficients, status line and message boxes. The image
// is a synthetic white band whose edges lie at known positions, so the expected scale can be
// worked out by hand. Tool, length, coefficients and units are module state that the fixture
// resets before each test. Dialog handlers must be installed before the click or call that opens
// the dialog.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// A black image with a white band over columns [left, right]: light-to-dark
// edges at right + 0.5 going right and left - 0.5 going left.
ImageBuffer* Band(int w, int h, int left, int right) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  // Three bytes per pixel, rows packed without padding, all zero and so black. The loop then fills
  // the band, both end columns included: columns 100 to 299 are 200 pixels wide, with edges at
  // 99.5 and 299.5.
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y)
    for (int x = left; x <= right; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = 255;
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

// The answer of a double-precision evaluation: metres per pixel from a
// length in millimetres over a pixel distance.
double MetresPerPixel(double millimetres, double pixels) { return millimetres / 1000.0 / pixels; }

// Each test gets a new main window showing the band image, at one to one stretching and in
// millimetres. Clicks go straight to the calibration hook, so its return value can be checked as
// well as its effect.
class OpticalCalibration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "CalibrationTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "CalibrationTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1300,
                                1000, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Units_SetStretchingCoefficients(main, 1.0f, 1.0f);
    // These settings live in the modules and not in the fixture, so each one a test may change is
    // set again here.
    Calibration_SetCoefficients({1.0f, 1.0f});
    Calibration_SetTool(kCalibrationPointToPoint, 100.0f);
    Calibration_SetReferenceLength(1.0f);
    Show(Band(640, 480, 100, 299));
  }
  void TearDown() override {
    // A key press aborts a calibration that a test left running, while the window and the image
    // still exist.
    if (Calibration_IsInProgress()) Calibration_MouseHandler(main, plat::kWmKeyDown, 0, 0);
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  void Show(ImageBuffer* image) {
    // The view is laid out after the image is replaced, so that mouse positions map to the new
    // image.
    App_ReplaceCurrentImage(image);
    Display_LayoutImageViewIn(1200, 900, 0, 1);
  }
  // Chooses a tool (and magnitude) in the tool dialog and arms the mode.
  void Start(int tool = kCalibrationPointToPoint, const char* magnitude = "100.0") {
    plat::test::OnDialog(kCalibrationToolDialog, [=](plat::Window* d) {
      plat::test::Click(plat::test::Control(d, tool == kCalibrationPointToPoint ? kCalibrationPointToPointRadio
                                                                                 : kCalibrationEdgeRadio));
      // Typed for the point-to-point tool too, since OK checks the magnitude whichever tool is
      // chosen.
      plat::test::Type(plat::test::Control(d, kCalibrationMagnitudeEdit), magnitude);
      plat::test::Click(plat::test::Control(d, plat::kIdOk));
    });
    Calibration_Start();
  }
  // Answers the reference length dialog with the given texts in turn (the
  // refused ones leave it open), recording what it showed first.
  void AnswerLength(std::vector<std::string> typed) {
    // The texts are captured by value because the handler runs at a later click, after this
    // function has returned. An empty list means cancel, whereas an empty string in the list is
    // typed and refused.
    plat::test::OnDialog(kCalibrationLengthDialog, [this, typed](plat::Window* d) {
      shownLength = plat::test::Text(plat::test::Control(d, kCalibrationLengthEdit));
      shownLabel = plat::test::Text(plat::test::Control(d, kCalibrationLengthLabel));
      for (const std::string& text : typed) {
        plat::test::Type(plat::test::Control(d, kCalibrationLengthEdit), text);
        plat::test::Click(plat::test::Control(d, plat::kIdOk));
      }
      if (typed.empty()) plat::test::Click(plat::test::Control(d, plat::kIdCancel));
    });
  }
  // A left click at client (x, y); returns the hook's answer.
  int Click(int x, int y) {
    // The move comes first so that the hook knows the pointer position before the press.
    Calibration_MouseHandler(main, plat::kWmMouseMove, 0, plat::PackPoint(x, y));
    return Calibration_MouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(x, y));
  }
  // Texts of the message boxes in order, from all that the responder has recorded since it was
  // enabled.
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r.text);
    return boxes;
  }
  static std::string LastStatus() { return Utf16ToUtf8(StatusBox_CurrentLine()); }
  plat::Window* main = nullptr;
  std::string shownLength, shownLabel;
};

TEST_F(OpticalCalibration, CurrentScaleIsCoefficientsTimesStretchingOrStretchingAloneInPixels) {
  // The factors differ per axis, so a swap would show: 2e-5 * 1.5 = 3e-5 in X and 3e-5 * 0.5 =
  // 1.5e-5 in Y. In pixel units the coefficients drop out and 1.5 and 0.5 remain.
  Calibration_SetCoefficients({2e-5f, 3e-5f});
  Units_SetStretchingCoefficients(main, 1.5f, 0.5f);
  struct Case {
    int unit;
    float x, y;
  };
  for (const Case& c : {Case{kUnitMillimeter, 3e-5f, 1.5e-5f}, Case{kUnitInch, 3e-5f, 1.5e-5f},
                        Case{kUnitPixel, 1.5f, 0.5f}}) {
    Units_SetUnits(c.unit, kAngleDegrees);
    const CalibrationCoefficients s = Calibration_GetCurrentScaleXY();
    EXPECT_FLOAT_EQ(s.X, c.x) << "unit " << c.unit;
    EXPECT_FLOAT_EQ(s.Y, c.y) << "unit " << c.unit;
    EXPECT_FLOAT_EQ(Units_GetCurrentScale().X, c.x) << "the units module reads the same scale";
    // The stored pair is never stretched or substituted.
    EXPECT_FLOAT_EQ(Calibration_GetCoefficients().X, 2e-5f);
    EXPECT_FLOAT_EQ(Calibration_GetCoefficients().Y, 3e-5f);
  }
}

TEST_F(OpticalCalibration, RefusedInPixelUnitsAfterTheToolDialog) {
  Units_SetUnits(kUnitPixel, kAngleDegrees);
  plat::test::Answer("messagebox", plat::kIdOk);
  // The start still goes through the scripted tool dialog; the refusal comes after OK, and the
  // mode is not armed.
  Start();
  EXPECT_EQ(Calibration_IsInProgress(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"You cannot calibrate the system when the linear measurement units are in Pixels."});
}

TEST_F(OpticalCalibration, ToolDialogChecksTheMagnitudeWhicheverToolIsChosen) {
  struct Case {
    int tool;
    const char* typed;
    bool accepted;
  };
  // The accepted range is 0 to 255 with both ends included: 255 and 0 pass, while 255.5, 256 and
  // -0.1 are refused.
  for (const Case& c : {Case{kCalibrationPointToPoint, "255.5", false}, Case{kCalibrationPointToPoint, "-0.1", false},
                        Case{kCalibrationLightToDarkEdge, "256", false}, Case{kCalibrationPointToPoint, "255", true},
                        Case{kCalibrationLightToDarkEdge, "0", true}}) {
    // Restarted so that the boxes of an earlier refused case aren't counted in this one.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    if (!c.accepted) plat::test::Answer("messagebox", plat::kIdOk);
    // Sets the magnitude that the dialog should show as 100.0, and that a refused entry must leave
    // unchanged.
    Calibration_SetTool(kCalibrationPointToPoint, 100.0f);
    bool enabledAfterEdge = false, disabledAfterPoint = false, stayedOpen = false;
    std::string shown;
    plat::test::OnDialog(kCalibrationToolDialog, [&](plat::Window* d) {
      plat::Window* edit = plat::test::Control(d, kCalibrationMagnitudeEdit);
      shown = plat::test::Text(edit);
      plat::test::Click(plat::test::Control(d, kCalibrationEdgeRadio));
      enabledAfterEdge = plat::test::IsEnabled(edit);
      // Typed while the edge tool has the field enabled. Going back to point-to-point disables the
      // field but keeps its text, which OK still checks.
      plat::test::Type(edit, c.typed);
      plat::test::Click(plat::test::Control(d, kCalibrationPointToPointRadio));
      disabledAfterPoint = !plat::test::IsEnabled(edit);
      if (c.tool == kCalibrationLightToDarkEdge) plat::test::Click(plat::test::Control(d, kCalibrationEdgeRadio));
      plat::test::Click(plat::test::Control(d, plat::kIdOk));
      stayedOpen = plat::test::IsVisible(d);
      // A refused entry leaves the dialog open, so it has to be cancelled here before SelectTool
      // can return.
      if (stayedOpen) plat::test::Click(plat::test::Control(d, plat::kIdCancel));
    });
    const int result = CalibrationDialogs_SelectTool(main);
    EXPECT_EQ(shown, "100.0");
    EXPECT_TRUE(enabledAfterEdge);
    EXPECT_TRUE(disabledAfterPoint);
    EXPECT_EQ(result == 1, c.accepted) << c.typed;
    EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_FLOAT_EQ(Calibration_GetMinimumEdgeMagnitude(), static_cast<float>(std::atof(c.typed)));
      EXPECT_EQ(Calibration_GetTool(), c.tool);
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Invalid minimum edge magnitude."}) << c.typed;
      EXPECT_FLOAT_EQ(Calibration_GetMinimumEdgeMagnitude(), 100.0f);
    }
  }
}

TEST_F(OpticalCalibration, TwoClicksAHundredPixelsApartWithOneMillimetreGiveTheScaleEverywhere) {
  // Static, because the listener is a plain function pointer and its lambda can't capture a local.
  static int calls = 0;
  // Registered again (as start-up's registrations may run twice, and as
  // every run of this test does), the listener is told once.
  void (*const count)(plat::Window*) = [](plat::Window*) { ++calls; };
  Calibration_AddCompletionListener(count);
  Calibration_AddCompletionListener(count);
  // Reset after registering, so that a repeated run of this test in one process counts from 0
  // again.
  calls = 0;
  Start();
  ASSERT_EQ(Calibration_IsInProgress(), 1);
  EXPECT_EQ(LastStatus(), "Start calibration");
  EXPECT_EQ(Click(150, 200), 1);
  EXPECT_EQ(Calibration_GetPointCount(), 1);
  AnswerLength({"1"});
  EXPECT_EQ(Click(250, 200), 1);
  EXPECT_EQ(shownLabel, "Reference object length (" + Units_GetUnitName(kKindLength, 0) + "):");
  EXPECT_EQ(Calibration_IsInProgress(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(LastStatus(), "Calibration complete.");
  const CalibrationCoefficients c = Calibration_GetCoefficients();
  // 1 mm over 100 pixels is 0.001 / 100 = 1e-5 metres per pixel, with a tolerance of 1e-10, one
  // part in a hundred thousand.
  EXPECT_NEAR(c.X, MetresPerPixel(1.0, 100.0), 1e-5 * 1e-5);
  // One distance gives one coefficient for both axes; they part only through the stretching
  // applied below.
  EXPECT_EQ(c.X, c.Y);
  // The current image carries the new scale; stretching then scales it per axis.
  int st = 0;
  const CalibrationCoefficients onImage = NXR_GetCalibrationCoefficients(App_CurrentImage(), &st);
  EXPECT_EQ(onImage.X, c.X);
  Units_SetStretchingCoefficients(main, 2.0f, 1.0f);
  EXPECT_FLOAT_EQ(Calibration_GetCurrentScaleXY().X, 2.0f * c.X);
  EXPECT_FLOAT_EQ(Calibration_GetCurrentScaleXY().Y, c.Y);
}

TEST_F(OpticalCalibration, ReferenceLengthMustBeAboveZero) {
  // One answer for each refused text: "0", "-1" and the empty string. The fourth text, 0.001, is
  // accepted without a box.
  for (int refused = 0; refused < 3; ++refused) plat::test::Answer("messagebox", plat::kIdOk);
  Start();
  Click(150, 200);
  AnswerLength({"0", "-1", "", "0.001"});
  Click(350, 200);
  EXPECT_EQ(Boxes(), std::vector<std::string>(3, "The reference object length must be greater than zero.\n"));
  EXPECT_FLOAT_EQ(Calibration_GetReferenceLength(), 0.001f);
  // The clicks are 200 pixels apart, so the expected value is 0.001 / 1000 / 200 = 5e-9 metres per
  // pixel.
  EXPECT_NEAR(Calibration_GetCoefficients().X, MetresPerPixel(0.001, 200.0), 1e-12);
  EXPECT_EQ(LastStatus(), "Calibration complete.");
}

TEST_F(OpticalCalibration, EarlyEndsKeepThePreviousCoefficients) {
  struct Case {
    const char* what;
    int x2, y2;
    bool asksLength;
    const char* box;
    const char* status;
  };
  // The two cases fail at different stages. Equal points abort before the length is asked for.
  // Points 6 and 5 pixels apart pass that check and fail after the length dialog, so the status
  // line still shows the start text.
  const Case cases[] = {
      {"same point", 150, 200, false, "The distance between the 2 selected points is too small.", "Calibration aborted."},
      // Under 10 pixels along both axes: the library refuses, no status line.
      {"close points", 156, 205, true, "An error occured during the calibration operation.", "Start calibration"},
  };
  for (const Case& c : cases) {
    // A value that none of these calibrations would produce, so that a change shows.
    Calibration_SetCoefficients({3e-6f, 3e-6f});
    plat::test::Answer("messagebox", plat::kIdOk);
    Start();
    Click(150, 200);
    if (c.asksLength) AnswerLength({"1"});
    Click(c.x2, c.y2);
    EXPECT_EQ(Calibration_IsInProgress(), 0) << c.what;
    ASSERT_FALSE(Boxes().empty()) << c.what;
    // The responder isn't restarted between the cases, so the boxes add up and the last one
    // belongs to this case.
    EXPECT_EQ(Boxes().back(), c.box) << c.what;
    EXPECT_EQ(LastStatus(), c.status) << c.what;
    EXPECT_FLOAT_EQ(Calibration_GetCoefficients().X, 3e-6f) << c.what;
  }
  // Cancelling the length dialog.
  Start();
  Click(150, 200);
  // An empty list makes the handler press Cancel.
  AnswerLength({});
  Click(350, 200);
  EXPECT_EQ(LastStatus(), "Calibration aborted.");
  EXPECT_FLOAT_EQ(Calibration_GetCoefficients().X, 3e-6f);
}

TEST_F(OpticalCalibration, KeysAndClicksOutsideTheImageAbort) {
  Start();
  // The key is reported as handled (1), unlike the click outside the image further down, which
  // returns 0.
  EXPECT_EQ(Calibration_MouseHandler(main, plat::kWmKeyDown, 0, 0), 1);
  EXPECT_EQ(Calibration_IsInProgress(), 0);
  EXPECT_EQ(LastStatus(), "Calibration aborted.");
  // Idle, the hook takes nothing.
  EXPECT_EQ(Calibration_MouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(10, 10)), 0);

  Start();
  Click(150, 200);
  // Outside the 640 x 480 image: aborted, and the click goes on.
  EXPECT_EQ(Calibration_MouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(900, 200)), 0);
  EXPECT_EQ(Calibration_IsInProgress(), 0);
  EXPECT_EQ(LastStatus(), "Calibration aborted.");
}

TEST_F(OpticalCalibration, EdgeToolMeasuresBetweenTheEdgesFoundAlongTwoSegments) {
  // Segments crossing the band's right edge going right and its left edge
  // going left: the edges are 200 pixels apart.
  Start(kCalibrationLightToDarkEdge, "50");
  ASSERT_EQ(Calibration_IsInProgress(), 1);
  // The first two clicks span x = 200 to 400 and meet the band's right edge at 299.5. The next two
  // run from 200 to 20 and meet the left edge at 99.5.
  Click(200, 240);
  Click(400, 240);
  Click(200, 240);
  AnswerLength({"2"});
  Click(20, 240);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(LastStatus(), "Calibration complete.");
  // The edges are 299.5 - 99.5 = 200 pixels apart, so 2 mm gives 1e-5 metres per pixel. One
  // percent is allowed for the edge finding.
  EXPECT_NEAR(Calibration_GetCoefficients().X, MetresPerPixel(2.0, 200.0), MetresPerPixel(2.0, 200.0) * 0.01);

  // A first segment that crosses no edge ends the calibration after the fourth click.
  plat::test::Answer("messagebox", plat::kIdOk);
  Start(kCalibrationLightToDarkEdge, "50");
  // From 400 to 600 the image is black throughout, so there is no edge to find. No length handler
  // is needed, as the calibration ends before asking.
  Click(400, 240);
  Click(600, 240);
  Click(200, 240);
  Click(20, 240);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error finding first edge point."});
  EXPECT_EQ(LastStatus(), "Calibration aborted.");
  EXPECT_EQ(Calibration_IsInProgress(), 0);
}

TEST_F(OpticalCalibration, OverlayShowsThePointsWhileArmed) {
  Start();
  Click(150, 200);
  // No second click is made: the move alone supplies the end of the line, so the overlay has to
  // follow the pointer.
  Calibration_MouseHandler(main, plat::kWmMouseMove, 0, plat::PackPoint(250, 200));
  ImageBuffer* buffer = Display_GetDisplayBuffer();
  ASSERT_NE(buffer, nullptr);
  // The secondary pen's line runs between the two points: a pixel halfway
  // along it has the secondary colour (cyan over the white band).
  float x = 0, y = 0;
  // (200, 200) is midway between the click at 150 and the pointer at 250. It is turned into image
  // coordinates, which are then used to read the display buffer.
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(200, 200), &x, &y);
  int st = 0;
  const RgbColor c = NXR_GetPixelColor(buffer, {static_cast<int>(x), static_cast<int>(y)}, &st);
  const DrawingDefaults d = GeneralPreferences_Get();
  EXPECT_EQ(c.R, d.secondary.color.R);
  EXPECT_EQ(c.G, d.secondary.color.G);
  EXPECT_EQ(c.B, d.secondary.color.B);
}

}  // namespace
}  // namespace app
