// Units and number formatting (parsing, automatic decimals, formatting,
// switching and the Units dialogs) and the General Preferences dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "common/folders.h"
#include "common/log.h"
#include "common/session.h"
#include "common/uitext.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/ids.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Units, decimals, stretching coefficients and drawing defaults live in the process, not in the
// fixture. SetUp puts them back to known values before each test, which lets the tests run in any
// order; the UI texts are loaded only once for the suite, so a test that changes them has to
// restore them itself.
class Settings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    // The angle cases convert between degrees and radians, so the constants are set before any
    // test runs.
    Units_InitAngleConstants();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnsettings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports through this callback becomes a test failure.
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    Units_SetUnits(kUnitInch, kAngleDegrees);
    // The first argument chooses who sets the decimals: 0 derives them automatically, 1 uses the
    // number given as the second.
    Units_SetDecimals(0, 3);
    Units_SetStretchingCoefficients(nullptr, 1, 1);
    GeneralPreferences_Set(DrawingDefaults{});
  }
  void TearDown() override {
    // Takes the test's image out of use, so the next test does not start with it as the current
    // one.
    App_ReplaceCurrentImage(nullptr);
    Log_CloseSession();
    // One test turns logging on through the dialog; without this it would stay on for the tests
    // that follow.
    Log_SetLoggingOn(0);
    Log_SetUsageTracking(0);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Collects the message boxes since SetUp, oldest first. The list keeps growing during a test,
  // also over several dialogs.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
};

// ---- units ---------------------------------------------------------------------

TEST_F(Settings, TypedValuesParseIntoInternalUnits) {
  // The two units in force, the kind of quantity, the typed text and the value expected in
  // internal units: meters, square meters or radians, while pixels stay as they are.
  struct Case {
    int linear, angle, kind;
    const char* text;
    double expected;
  };
  // Degrees per radian, a little under the exact 57.2957795. The relative difference of about
  // 5.5e-8 is well inside the tolerance used below.
  const double r2d = 57.2957763671875;
  // 12.5 mm is 12.5 / 1000 = 0.0125 m, and as an area 12.5 / 1000000 = 0.0000125. "30/15/0" is 30
  // + 15/60 = 30.25 degrees, and a plain "30" means whole degrees. Text that is no number gives 0,
  // and so does a volume.
  const Case cases[] = {
      {kUnitMillimeter, kAngleDegrees, kKindLength, "12.5", 0.0125},
      {kUnitMillimeter, kAngleDegrees, kKindArea, "12.5", 0.0000125},
      {kUnitInch, kAngleDegrees, kKindLength, "1", 1 / 39.37008},
      {kUnitPixel, kAngleDegrees, kKindLength, "7", 7},
      {kUnitInch, kAngleDms, kKindAngle, "30/15/0", 30.25 / r2d},
      {kUnitInch, kAngleDms, kKindAngle, "30", 30 / r2d},
      {kUnitInch, kAngleDegrees, kKindAngle, "90", 90 / r2d},
      {kUnitInch, kAngleRadians, kKindAngle, "1.5", 1.5},
      {kUnitInch, kAngleDegrees, kKindLength, "not a number", 0},
      {kUnitInch, kAngleDegrees, kKindVolume, "5", 0},
  };
  for (const Case& c : cases) {
    Units_SetUnits(c.linear, c.angle);
    // The tolerance is relative, one part in a million. The small constant keeps it above zero for
    // the cases that expect 0.
    EXPECT_NEAR(Units_ParseValue(c.text, c.kind), c.expected, std::fabs(c.expected) * 1e-6 + 1e-12) << c.text;
  }
  Units_SetUnits(kUnitInch, kAngleDms);
  EXPECT_NEAR(Units_ParseValue("30/15/0", kKindAngle), 0.52796, 1e-5);
  // This function stops at degrees; Units_ParseValue goes on to radians, which is why the same
  // text gives 0.52796 above.
  EXPECT_FLOAT_EQ(Units_ParseDegreesMinutesSeconds("30/15/0"), 30.25f);
}

TEST_F(Settings, FormattingCarriesSecondsAndUsesTheNumberOfDecimals) {
  Units_SetUnits(kUnitMillimeter, kAngleDms);
  // The value is already in degrees. 0.99999 degrees is 59 minutes and 59.96 seconds; the seconds
  // round to 60 and carry through the minutes, giving 30/0/0 and not 29/59/60.
  EXPECT_EQ(Units_FormatValue(nullptr, nullptr, -1, kKindAngle, 29.99999f), "30/0/0");
  EXPECT_EQ(Units_FormatValue(nullptr, nullptr, -1, kKindAngle, 30.25f), "30/15/0");
  EXPECT_EQ(Units_FormatNumber(1.0 / 3, 2), "0.33");
  // An exact tie goes to the even neighbor, so 2.5 becomes 2 and not 3.
  EXPECT_EQ(Units_FormatNumber(2.5, 0), "2");
  EXPECT_EQ(Units_FormatNumber(0.5, 25), "0.500000000000000000");  // 18 decimals
  // A negative number of decimals ends at the same 18 as one that is too large.
  EXPECT_EQ(Units_FormatNumber(0.5, -3), "0.500000000000000000");
  EXPECT_EQ(Units_GetUnitName(kKindArea, 0), "millimeter^2");
  EXPECT_EQ(Units_GetUnitName(kKindAngle, 0), "Deg./Min./Sec.");
  EXPECT_EQ(Units_GetUnitName(kKindAngle, 1), "Degrees");
  // The wide name differs from the narrow one: its slashes are doubled.
  EXPECT_EQ(Units_GetUnitNameW(kKindAngle, 0), u"Deg.//Min.//Sec.");
}

// The fixed text and its read-back are done without printf and strtod;
// printf in the C locale and strtod, the way they were done before, are the
// oracle: the same bytes and the same value bit for bit, ties of exact
// binary values (which round to even) and every number of decimals in use.
TEST_F(Settings, NumbersAreShownAsPrintfShowsThemAndReadBackAlike) {
  const double inf = std::numeric_limits<double>::infinity();
  // Edge values picked by hand: signed zeros, exact ties, floats widened to double, and values far
  // below the last decimal shown. 4503599627370495.5 is the largest double that still has a
  // fraction. The extremes, infinities and NaNs close the list.
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -2.5, 0.125, 0.375, -0.625, 1.0005, 2.675,
                                0.1, -0.1, 0.05, 0.15, 0.25, 0.35, 9.5, 99.95, 999.9995, -4.99999, 5.0,
                                0.1f, 2.0005f, -3.0005f, 5.0f / 3, 1e-7, -1e-10, 1e-18, 5e-19, 4.9e-324,
                                123456789.123, 1e15, 4503599627370495.5, 1e22, 1e300,
                                std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(), inf, -inf,
                                std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  // A fixed seed makes each run test the same numbers, so a failure can be repeated. The generator
  // relies on unsigned arithmetic wrapping at 64 bits, which is well defined.
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 3000; ++i) {  // deviations and limits of every size, floats as the evaluation has them
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The shift leaves the upper 53 bits, as many as a double holds exactly. Dividing by 2^53
    // gives a value from 0 up to but not including 1.
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    // The exponent runs from -6 to 10, and the subtraction of 0.5 gives both signs.
    const double value = (unit - 0.5) * std::pow(10.0, static_cast<int>(state % 17) - 6);
    // Every other value passes through float first, which leaves the kind of rounding error that
    // float results carry.
    values.push_back(i % 2 ? value : static_cast<float>(value));
  }
  // Sub-pixel distances as floats, where the read-back skips the text unless
  // the scaled value lies near a half; multiples of 1/64 and 1/1024 are
  // exact ties at several decimals.
  for (int i = 0; i < 3000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    values.push_back(static_cast<float>((unit - 0.5) * 60));
    // Gives multiples of 1/64 between -32 and 32. For example 1/64 = 0.015625 lies exactly halfway
    // at five decimals and has to become 0.01562, the even neighbor.
    values.push_back(std::round((unit - 0.5) * 64 * 64) / 64);
    values.push_back(std::round((unit - 0.5) * 64 * 1024) / 1024);
  }
  for (double value : values) {
    for (int decimals : {-1, 0, 1, 2, 3, 4, 5, 6, 8, 12, 17, 18, 25}) {
      // The same rule as the code under test: 0 to 17 are taken as given, and anything else, such
      // as -1 or 25, means 18.
      const int n = decimals >= 0 && decimals <= 17 ? decimals : 18;
      const std::string expected = plat::FormatC("%.*f", n, value);
      ASSERT_EQ(Units_FormatNumber(value, decimals), expected) << value << " with " << decimals;
      const double readBack = plat::AtofC(expected.c_str());
      const double shown = Units_ShownNumber(value, decimals);
      // A NaN may lose its sign or payload on the way through text, so only its being a NaN is
      // compared.
      if (std::isnan(readBack))
        EXPECT_TRUE(std::isnan(shown)) << expected;
      else
        ASSERT_EQ(std::bit_cast<std::uint64_t>(shown), std::bit_cast<std::uint64_t>(readBack)) << expected;
    }
  }
}

TEST_F(Settings, AutomaticDecimalsFollowTheImageDiagonal) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(101, 101, &st);  // a diagonal of 100 * sqrt(2) pixels
  App_ReplaceCurrentImage(image);
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  struct Case {
    double diagonalMm;
    int length, area, volume;
  };
  for (const Case& c : {Case{100, 1, 2, 1}, Case{5, 3, 6, 6}, Case{0.005, 6, 12, 15}}) {
    // Meters per pixel: the wanted diagonal in meters over its length in pixels. For 100 mm that
    // is 0.1 / 141.42, about 0.000707.
    float scale = static_cast<float>(c.diagonalMm / 1000 / (100 * std::sqrt(2.0)));
    Units_SetStretchingCoefficients(nullptr, scale, scale);
    EXPECT_EQ(Units_GetAutoDecimals(nullptr, image, kKindLength), c.length) << c.diagonalMm;
    EXPECT_EQ(Units_GetAutoDecimals(nullptr, image, kKindArea), c.area) << c.diagonalMm;
    EXPECT_EQ(Units_GetAutoDecimals(nullptr, image, kKindVolume), c.volume) << c.diagonalMm;
  }
  // Angles in degrees get one decimal; the scale left by the last case, the smallest one, does not
  // raise it.
  EXPECT_EQ(Units_GetAutoDecimals(nullptr, image, kKindAngle), 1);
  // A number set by the user replaces the automatic choice for all four kinds.
  Units_SetDecimals(1, 0);
  for (int kind : {kKindLength, kKindAngle, kKindArea, kKindVolume})
    EXPECT_EQ(Units_GetAutoDecimals(nullptr, image, kind), 0) << kind;
  // The -1 asks for the decimals in force, here 0. The value is taken as millimeters already, so
  // 12.75 is only rounded and not converted.
  EXPECT_EQ(Units_FormatValue(nullptr, image, -1, kKindLength, 12.75f), "13");
}

// The listener's lambdas capture nothing, so what they hear is left in these two variables for the
// test to read.
float gLinearRatio = 0;
int gRefreshes = 0;
const UnitsListener kListener{[](float rl, float) { gLinearRatio = rl; }, [](plat::Window*, float, float) { ++gRefreshes; }};

TEST_F(Settings, TheUnitsDialogSwitchesAndPostsTheNewUnits) {
  // Registered twice, as start-up's registrations run again in tests: the
  // listener hears the switch once.
  Units_RegisterListener(&kListener);
  Units_RegisterListener(&kListener);
  gRefreshes = 0;
  plat::test::OnDialog(kUnitsDialog, [](plat::Window* d) {
    // Inches are what SetUp chose, so the dialog opens on the units in force.
    EXPECT_TRUE(plat::test::IsChecked(plat::test::Control(d, kUnitsInch)));
    plat::test::Click(plat::test::Control(d, kUnitsMillimeter));
    plat::test::Click(plat::test::Control(d, kUnitsDegrees));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  Units_ShowSettingsDialog();
  // Taken off before the checks, so a failing check cannot leave the listener registered for later
  // tests.
  Units_UnregisterListener(&kListener);
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter);
  // The ratio is new units per old unit: one inch is 25.4 millimeters.
  EXPECT_NEAR(gLinearRatio, 25.4, 1e-4);
  EXPECT_EQ(gRefreshes, 1);
  EXPECT_EQ(StatusBox_PreviousLine(), u"Linear dimensions: millimeter");
  EXPECT_EQ(StatusBox_CurrentLine(), u"Angular dimensions: Degrees");
}

// The dialog's texts come from the UI text table: English by default, the
// language file's where it gives them; the Advanced page likewise.
TEST_F(Settings, TheUnitsDialogsTakeTheirTextsFromTheLanguageFile) {
  // Holds copies of the texts, since the controls are gone once the dialogs close.
  struct Shown {
    std::string caption, number, linear, radians, ok, advancedCaption, advancedX;
    bool numberEnabled = true;
  };
  // Opens both dialogs once and cancels them, so reading the texts changes no setting. The scripts
  // may refer to the local result because they finish before Units_ShowSettingsDialog returns.
  auto show = [] {
    Shown shown;
    plat::test::OnDialog(kUnitsDialog, [&shown](plat::Window* d) {
      shown.caption = plat::test::Text(d);
      shown.number = plat::test::Text(plat::test::Control(d, kUnitsDecimalsLabel));
      shown.linear = plat::test::Text(plat::test::Control(d, kUnitsLinearGroup));
      shown.radians = plat::test::Text(plat::test::Control(d, kUnitsRadians));
      shown.ok = plat::test::Text(plat::test::Control(d, plat::kIdOk));
      shown.numberEnabled = plat::test::IsEnabled(plat::test::Control(d, kUnitsDecimalsLabel));
      // The inner script is registered before the click on Advanced, because that click opens the
      // second dialog and returns only after it closes.
      plat::test::OnDialog(kUnitsAdvancedDialog, [&shown](plat::Window* a) {
        shown.advancedCaption = plat::test::Text(a);
        shown.advancedX = plat::test::Text(plat::test::Control(a, kUnitsStretchXLabel));
        plat::test::Click(plat::test::Control(a, plat::kIdCancel));
      });
      plat::test::Click(plat::test::Control(d, kUnitsAdvanced));
      plat::test::Click(plat::test::Control(d, plat::kIdCancel));
    });
    Units_ShowSettingsDialog();
    return shown;
  };

  Shown english = show();
  EXPECT_EQ(english.caption, "Settings : Units");
  EXPECT_EQ(english.number, "Number:");
  EXPECT_EQ(english.linear, "Linear Dimensions");
  EXPECT_EQ(english.radians, "Radians");
  EXPECT_EQ(english.ok, "OK");
  EXPECT_FALSE(english.numberEnabled);  // decimals set automatically
  EXPECT_EQ(english.advancedCaption, "Stretching coefficients");
  EXPECT_EQ(english.advancedX, "X-axis stretching coefficient");

  // A plain language file: line n is entry n, an empty line keeps the default.
  std::vector<std::string> lines(158);
  lines[5] = "Einstellungen";
  lines[47] = "Einheiten";
  lines[128] = "Gut";
  lines[131] = "Lineare Masse";
  lines[149] = "Bogenmass";
  lines[153] = "Anzahl";
  lines[155] = "Streckung";
  lines[156] = "Streckung X";
  std::string text;
  // The lines end in CR and LF, yet the captions expected below have no trailing CR: the loader
  // has to strip it.
  for (const std::string& line : lines) text += line + "\r\n";
  // The second line names the language file, which lies in the same folder.
  plat::WriteFile((root / "qnZozuza.mlc").string(), "1\nlang.txt\n");
  plat::WriteFile((root / "lang.txt").string(), text);
  LoadUiLanguage(nullptr);
  // Switching to decimals set by the user is what enables the number label in the second round.
  Units_SetDecimals(1, 4);
  Shown local = show();
  // The text table is shared by the whole process and SetUp does not reload it. It is restored
  // before the checks, so a failure here cannot carry the German texts into other tests.
  UiText_LoadDefaults();
  // The caption is put together from two entries, 5 and 47, with " : " between them. In the same
  // way the dialog adds the colon to entry 153, "Anzahl".
  EXPECT_EQ(local.caption, "Einstellungen : Einheiten");
  EXPECT_EQ(local.number, "Anzahl:");
  EXPECT_EQ(local.linear, "Lineare Masse");
  EXPECT_EQ(local.radians, "Bogenmass");
  EXPECT_EQ(local.ok, "Gut");
  EXPECT_TRUE(local.numberEnabled);  // decimals set by the user
  EXPECT_EQ(local.advancedCaption, "Streckung");
  EXPECT_EQ(local.advancedX, "Streckung X");
}

TEST_F(Settings, StretchingCoefficientsMustBePositive) {
  plat::test::OnDialog(kUnitsDialog, [](plat::Window* d) {
    plat::test::OnDialog(kUnitsAdvancedDialog, [](plat::Window* a) {
      // Zero is refused with a message and the page stays open, so the same field can be corrected
      // and OK pressed again.
      plat::test::Type(plat::test::Control(a, kUnitsStretchX), "0");
      plat::test::Answer("messagebox", plat::kIdOk);
      plat::test::Click(plat::test::Control(a, plat::kIdOk));
      EXPECT_TRUE(plat::IsWindow(a));  // still open
      plat::test::Type(plat::test::Control(a, kUnitsStretchX), "1.5");
      plat::test::Click(plat::test::Control(a, plat::kIdOk));
    });
    plat::test::Click(plat::test::Control(d, kUnitsAdvanced));
    // The outer dialog is canceled, yet 1.5 is in force afterwards: OK on the Advanced page
    // applies the coefficients at once.
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  Units_ShowSettingsDialog();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The stretching coefficients must be greater than zero.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  float x = 0, y = 0;
  Units_GetStretchingCoefficients(&x, &y);
  EXPECT_FLOAT_EQ(x, 1.5f);
  EXPECT_FLOAT_EQ(y, 1.0f);
}

// ---- General Preferences --------------------------------------------------------

void RunPreferences(std::function<void(plat::Window*)> script) {
  // The script has to end with a click that closes the dialog; the show call returns only then.
  plat::test::OnDialog(kGeneralPreferencesDialog, std::move(script));
  GeneralPreferences_ShowDialog(nullptr, nullptr);
}

plat::Window* C(plat::Window* d, int id) { return plat::test::Control(d, id); }

TEST_F(Settings, SpinsStepAndClampTheirEdits) {
  RunPreferences([](plat::Window* d) {
    plat::test::UpDown(C(d, kPrefsLineWidthSpin), false);
    EXPECT_EQ(plat::test::Text(C(d, kPrefsLineWidth)), "1");
    plat::test::UpDown(C(d, kPrefsLineWidthSpin), true);
    EXPECT_EQ(plat::test::Text(C(d, kPrefsLineWidth)), "2");
    struct ZoomCase {
      const char* typed;
      bool up;
      const char* shown;
    };
    // An empty edit becomes 1.00 whichever arrow is used. From 1.00 up gives 2.00, and 0.5 down
    // gives 1.00, since the arrows do not go below 1 although smaller zooms may be typed.
    for (const ZoomCase& z : {ZoomCase{"", true, "1.00"}, ZoomCase{"", false, "1.00"}, ZoomCase{"1.00", true, "2.00"},
                              ZoomCase{"0.5", false, "1.00"}}) {
      plat::test::Type(C(d, kPrefsZoom), z.typed);
      plat::test::UpDown(C(d, kPrefsZoomSpin), z.up);
      EXPECT_EQ(plat::test::Text(C(d, kPrefsZoom)), z.shown) << z.typed;
    }
    plat::test::Type(C(d, kPrefsJpeg), "100");
    // 100 is the top of the quality range, so another step up changes nothing.
    plat::test::UpDown(C(d, kPrefsJpegSpin), true);
    EXPECT_EQ(plat::test::Text(C(d, kPrefsJpeg)), "100");
    plat::test::Click(C(d, plat::kIdCancel));
  });
}

TEST_F(Settings, OkRefusesABadZoomOrJpegQualityAndStoresATypedZeroWidth) {
  RunPreferences([](plat::Window* d) {
    struct Bad {
      int edit;
      const char* typed;
    };
    for (const Bad& b : {Bad{kPrefsZoom, "0.005"}, Bad{kPrefsJpeg, "101"}, Bad{kPrefsJpeg, "-1"}}) {
      // Zoom and quality are set to good values in each round, so the one typed next is the only
      // bad one. Otherwise the 0.005 of the first round would raise the zoom message again in the
      // later ones.
      plat::test::Type(C(d, kPrefsZoom), "2.00");
      plat::test::Type(C(d, kPrefsJpeg), "75");
      plat::test::Type(C(d, b.edit), b.typed);
      plat::test::Answer("messagebox", plat::kIdOk);
      plat::test::Click(C(d, plat::kIdOk));
      EXPECT_TRUE(plat::IsWindow(d)) << b.typed;
    }
    // The last round left -1 in the field, which would make this final OK fail too.
    plat::test::Type(C(d, kPrefsJpeg), "75");
    plat::test::Type(C(d, kPrefsLineWidth), "0");
    plat::test::Click(C(d, plat::kIdOk));
  });
  auto boxes = Boxes();
  // Three boxes for three bad values: the last OK, with width 0, raised none.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "The Magnification zoom factor must be \ngreater or equal to 0.01");
  const char* jpeg = "The JPEG image quality coefficient must be greater than\nor equal to 0 and less than or equal to 100.";
  EXPECT_EQ(boxes[1].text, jpeg);
  EXPECT_EQ(boxes[2].text, jpeg);
  // The dialog has a single width edit, and its value goes to the primary and the secondary line
  // alike.
  EXPECT_EQ(GeneralPreferences_Get().primary.width, 0);
  EXPECT_EQ(GeneralPreferences_Get().secondary.width, 0);
}

TEST_F(Settings, ResetWhitensTheFillAndCarryOverGovernsIncludeDirectories) {
  EXPECT_EQ(GeneralPreferences_Get().fill.G, 255);
  EXPECT_EQ(GeneralPreferences_Get().fill.R, 0);
  RunPreferences([](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsEnabled(C(d, kPrefsIncludeDirectories)));
    plat::test::Click(C(d, kPrefsCarryover));  // unchecked
    // Unchecking the carry-over also clears the dependent box. Checking it again only enables that
    // box and does not bring the tick back.
    EXPECT_FALSE(plat::test::IsChecked(C(d, kPrefsIncludeDirectories)));
    EXPECT_FALSE(plat::test::IsEnabled(C(d, kPrefsIncludeDirectories)));
    plat::test::Click(C(d, kPrefsCarryover));  // checked again: enabled, unchecked
    EXPECT_TRUE(plat::test::IsEnabled(C(d, kPrefsIncludeDirectories)));
    EXPECT_FALSE(plat::test::IsChecked(C(d, kPrefsIncludeDirectories)));
    plat::test::Click(C(d, kDialogReset));
    plat::test::Click(C(d, plat::kIdOk));
  });
  RgbColor fill = GeneralPreferences_Get().fill;
  // White is 255 in each channel, 765 in all; before the reset red was 0.
  EXPECT_EQ(fill.R + fill.G + fill.B, 3 * 255);
  EXPECT_EQ(GeneralPreferences_Get().carryover, 1);
}

TEST_F(Settings, UsageTrackingWarnsWhenTurnedOnAndTheLogFileStartsAtOnce) {
  RunPreferences([](plat::Window* d) {
    plat::test::Click(C(d, kPrefsUsageTracking));
    plat::test::Click(C(d, kPrefsLogFile));
    // Only the OK click raises the warning, so the answer is queued after both boxes are ticked.
    plat::test::Answer("messagebox", plat::kIdOk);
    plat::test::Click(C(d, plat::kIdOk));
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Please note that Usage Tracking will begin at the next start-up of Quarnel(r) ZoZuza.");
  EXPECT_EQ(Boxes()[0].caption, "Warning!");
  EXPECT_EQ(Log_IsLoggingOn(), 1);
  // Unlike usage tracking, logging does not wait for the next start: the file is there as soon as
  // the dialog has closed.
  EXPECT_TRUE(fs::exists(Log_SessionPath())) << Log_SessionPath();

  RunPreferences([](plat::Window* d) {
    plat::test::Click(C(d, kPrefsUsageTracking));  // off: no message
    plat::test::Click(C(d, plat::kIdOk));
  });
  // The count covers both dialogs, so it stays at one when turning tracking off adds no box.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(GeneralPreferences_Get().usageTracking, 0);
}

TEST_F(Settings, ANewCurrentImageGetsTheDrawingDefaults) {
  int st = 0;
  // The image is created without any drawing settings from the test, so the values read back below
  // can only come from this call.
  GeneralPreferences_ReplaceCurrentImage(NXR_CreateImageBuffer(8, 8, &st));
  LineParameters line = NXR_DrawingGetLineParameters(App_CurrentImage(), &st);
  // The defaults make lines red and the fill green, so a mix-up of the two would show.
  EXPECT_EQ(line.color.R, 255);
  EXPECT_EQ(line.color.G, 0);
  RgbColor fill = NXR_DrawingGetFillColor(App_CurrentImage(), &st);
  EXPECT_EQ(fill.G, 255);
  EXPECT_EQ(fill.R, 0);
  EXPECT_EQ(NXR_DrawingGetFont(App_CurrentImage(), &st).textAlignment, 24);
}

}  // namespace
}  // namespace app
