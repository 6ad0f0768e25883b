// The setup file's first lines: colours, the drawing line, JPEG quality,
// units, calibration, magnifier zoom and the held motorized-optics values,
// written and read back through the line table on this segment alone.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "common/session.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "setupfiles/line_table.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The segment as this version writes it with the settings of SetA().
const std::string kWrittenA = Join({
    "Status box text color (R, G, B):    0   0 255",
    "Status box background color (R, G, B):  255 255 192",
    "Drawing Line Color (R, G, B):  255   0   0",
    "Drawing Line Width:  2",
    "Drawing Line Style:  1",
    "Program Toolbox Iterations flag: 0",
    "Program Toolbox Pre-determined Iterations:  0",
    "Disable user-input:  0",
    "Force data export:  0",
    "OCR AutoSave:  0",
    "Drawing Secondary Line Color (R, G, B):    0 255 255",
    "Disable error messages:  0",
    "JPEG Image Quality Coefficient:  75",
    "",
    "Linear units coefficient:  2",
    "Angular units coefficient:  1",
    "Significant digits flag:  1",
    "Number of significant digits:  4",
    "X-axis calibration coefficient:  0.500000000000",
    "Y-axis calibration coefficient:  0.250000000000",
    "",
    "Pause program execution on output triggers:  0",
    "",
    "Drawing Fill Color (R, G, B):    0 255   0",
    "",
    "Magnify Zoom Factor:  2.000000000000",
    "",
    "Program Toolbox Options - Force Pause On Startup flag:  0",
    "Program Toolbox Options - Pause duration:  0",
    "",
    "Do not automatically invert signal following output trigger:  0",
    "",
    "Motorized Optics - Zoom Velocity Coefficient:  1.0000000000",
    "Motorized Optics - Focus Velocity Coefficient:  1.0000000000",
    "Motorized Optics - Start-from-limit flag:  0",
    "Motorized Optics - Set-startup-position flag:  0",
    "Motorized Optics - Startup zoom position:  0.0000000000",
    "Motorized Optics - Startup focus position:  0.0000000000",
    "Motorized Optics - Minimum allowed zoom position:  0.0000000000",
    "Motorized Optics - Maximum allowed zoom position:  100.0000000000",
    "Motorized Optics - Minimum allowed focus position:  0.0000000000",
    "Motorized Optics - Maximum allowed focus position:  100.0000000000",
    "Encoded-Servo Motorized Optics - Zoom homing backward step size:  10000",
    "Encoded-Servo Motorized Optics - Zoom homing forward step size:  8000",
    "Encoded-Servo Motorized Optics - Zoom far limit backward step size:  4000",
    "Encoded-Servo Motorized Optics - Focus homing backward step size:  0",
    "Encoded-Servo Motorized Optics - Focus homing forward step size:  180000",
    "Encoded-Servo Motorized Optics - Focus far limit backward step size:  4000",
    "",
    "Display line numbers in program toolbox:  0",
    "Stop program on error:  0",
    "",
});

// `bytes` with the first line starting with `prefix` replaced by `line`.
std::string WithLine(std::string bytes, const std::string& prefix, const std::string& line) {
  // The search runs over the bytes as a whole, so `prefix` must first occur at the start of a
  // line; anything before it on that line would otherwise stay.
  const size_t at = bytes.find(prefix);
  EXPECT_NE(at, std::string::npos) << prefix;
  if (at == std::string::npos) return bytes;
  // The replaced length ends before the CR LF, which stays in place, so `line` must not bring its
  // own.
  bytes.replace(at, bytes.find("\r\n", at) - at, line);
  return bytes;
}

// A file's version as the reader holds it: the float of its version line.
double FileVersion(float version) { return version; }

bool operator==(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

class DisplayLines : public ::testing::Test {
 protected:
  // Runs once, before the suite's first test: the window system, the image library and the angle
  // constants are set up for the tests to share.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    Units_InitAngleConstants();
  }
  void SetUp() override {
    // The settings live outside the fixture and outlast a test, so each test starts again from
    // SetB. A value of SetA found after a read has then come from the file.
    SetB();
    int status = 0;
    // Reading the drawing line also sets it on the current image, so there has to be one. Its size
    // does not matter, as no test here looks at a pixel.
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(8, 8, &status));
    ASSERT_NE(App_CurrentImage(), nullptr);
  }
  void TearDown() override { App_ReplaceCurrentImage(nullptr); }

  // Two sets of settings that differ in every value.
  static void SetA() {
    DrawingDefaults d;
    d.primary = {2, 1, {255, 0, 0}};
    // Width 1 and style 0 appear nowhere in kWrittenA, which has just a colour line for the
    // secondary line. Reading cannot restore them, and ExpectA leaves them out.
    d.secondary = {1, 0, {0, 255, 255}};
    d.fill = {0, 255, 0};
    d.zoom = 2.0f;
    d.jpegQuality = 75;
    GeneralPreferences_Set(d);
    StatusBox_SetColors({0, 0, 255}, {255, 255, 192});
    Units_SetUnits(kUnitMillimeter, kAngleRadians);
    // First the fixed-decimals flag, then the number of decimals, in the order of their two lines
    // in the file.
    Units_SetDecimals(1, 4);
    // 0.5 and 0.25 are exact in binary, so twelve decimals hold them fully and ExpectA can compare
    // for equality.
    Calibration_SetCoefficients({0.5f, 0.25f});
  }
  static void SetB() {
    DrawingDefaults d;
    d.primary = {7, 2, {1, 2, 3}};
    d.secondary = {5, 3, {4, 5, 6}};
    d.fill = {7, 8, 9};
    d.zoom = 3.5f;
    d.jpegQuality = 20;
    GeneralPreferences_Set(d);
    StatusBox_SetColors({10, 11, 12}, {13, 14, 15});
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Units_SetDecimals(0, 2);
    Calibration_SetCoefficients({3.0f, 4.0f});
  }
  static void ExpectA() {
    const DrawingDefaults d = GeneralPreferences_Get();
    RgbColor text{}, back{};
    StatusBox_GetColors(&text, &back);
    EXPECT_TRUE(text == (RgbColor{0, 0, 255}));
    EXPECT_TRUE(back == (RgbColor{255, 255, 192}));
    EXPECT_TRUE(d.primary.color == (RgbColor{255, 0, 0}));
    EXPECT_EQ(d.primary.width, 2);
    EXPECT_EQ(d.primary.penStyle, 1);
    EXPECT_TRUE(d.secondary.color == (RgbColor{0, 255, 255}));
    EXPECT_TRUE(d.fill == (RgbColor{0, 255, 0}));
    EXPECT_EQ(d.zoom, 2.0f);
    EXPECT_EQ(d.jpegQuality, 75);
    EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter);
    EXPECT_EQ(Units_GetAngleUnit(), kAngleRadians);
    EXPECT_EQ(Units_GetFixedDecimals(), 1);
    EXPECT_EQ(Units_GetNumberOfDecimals(), 4);
    EXPECT_EQ(Calibration_GetCoefficients().X, 0.5f);
    EXPECT_EQ(Calibration_GetCoefficients().Y, 0.25f);
  }

  static std::string Write(const SetupLines& lines) {
    SetupWriter out;
    SetupFile_WriteLines(lines, out);
    return out.Bytes();
  }
  // Reads `bytes` as a file of `version`; `rest` gets the lines left unread
  // (each followed by "\n").
  static SetupReadResult Read(const SetupLines& lines, const std::string& bytes, double version,
                              std::string* rest = nullptr) {
    // The reader is made here and lives on after the table has been read, so the lines it has not
    // consumed can still be collected below.
    SetupReader in(bytes, SetupReadContext{version, nullptr, "test.set"});
    const SetupReadResult result = SetupFile_ReadLines(lines, in);
    std::string line;
    // Lines are appended to what the string holds, so callers pass an empty one.
    if (rest)
      while (in.Next(&line)) *rest += line + "\n";
    return result;
  }
};

TEST_F(DisplayLines, WritesEveryLineWithItsLabelFormAndEmptyLines) {
  SetA();
  // One comparison of the full text covers labels, padding, number of decimals and the places of
  // the empty lines. Colour parts, for example, are right-aligned in three columns, so a
  // single-digit 0 takes two blanks in front.
  EXPECT_EQ(Write(SetupLines_DisplayUnitsOptics()), kWrittenA);
}

TEST_F(DisplayLines, ReadsBackWhatItWroteAndHeldValuesWriteBackAsRead) {
  // Held lines keep what a file says, bound lines go to their owners.
  std::string file = WithLine(kWrittenA, "Motorized Optics - Zoom Velocity", "Motorized Optics - Zoom Velocity Coefficient:  2.5000000000");
  file = WithLine(file, "Motorized Optics - Set-startup", "Motorized Optics - Set-startup-position flag:  1");
  file = WithLine(file, "Encoded-Servo Motorized Optics - Focus homing forward",
                  "Encoded-Servo Motorized Optics - Focus homing forward step size:  -12345");
  // The same table object serves the read and the write, so a value without an owner among the
  // modules, such as the zoom velocity 2.5, can come back out of it.
  const SetupLines lines = SetupLines_DisplayUnitsOptics();
  ASSERT_EQ(Read(lines, file, FileVersion(17.06f)), kSetupReadEnd);
  ExpectA();
  // Compared with the altered file, not with kWrittenA: the velocity 2.5, the flag 1 and the
  // negative step -12345 must come out as they went in.
  EXPECT_EQ(Write(lines), file);
}

TEST_F(DisplayLines, EachGateEndsReadingForFilesNotAboveIt) {
  struct Case {
    // Neighbouring versions enclose a gate: 2.07 still stops before the JPEG line, 2.08 gets past
    // it, so the gate lies between them.
    float version;
    SetupReadResult result;
    // A leading line feed means the empty line before that label is still unread. At 2.23 reading
    // stops before the empty line, at 2.33 it has already taken the one ahead of the fill colour.
    const char* rest;  // what follows where reading ended
  } cases[] = {
      {2.04f, kSetupReadGate, "Drawing Secondary Line Color"},
      {2.05f, kSetupReadGate, "JPEG Image Quality Coefficient"},
      {2.07f, kSetupReadGate, "JPEG Image Quality Coefficient"},
      {2.08f, kSetupReadGate, "\nLinear units coefficient"},
      {2.22f, kSetupReadGate, "\nLinear units coefficient"},
      {2.23f, kSetupReadGate, "\nPause program execution"},
      {2.32f, kSetupReadGate, "\nPause program execution"},
      {2.33f, kSetupReadGate, "Drawing Fill Color"},
      {2.36f, kSetupReadGate, "Drawing Fill Color"},
      {2.37f, kSetupReadGate, "Magnify Zoom Factor"},
      {2.38f, kSetupReadGate, "Program Toolbox Options - Force Pause"},
      {2.41f, kSetupReadGate, "Do not automatically invert"},
      {2.42f, kSetupReadGate, "Motorized Optics - Zoom Velocity"},
      {2.44f, kSetupReadGate, "Motorized Optics - Zoom Velocity"},
      {2.45f, kSetupReadGate, "Display line numbers"},
      {2.46f, kSetupReadEnd, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SetB();
    std::string rest;
    // The text is the full current segment in each case and just the version changes, so the lines
    // behind the gate are present and must be left alone.
    EXPECT_EQ(Read(SetupLines_DisplayUnitsOptics(), kWrittenA, FileVersion(c.version), &rest), c.result);
    // With position 0, rfind looks at the start alone, which makes this a starts-with test; a
    // failure prints the first 60 characters of what was left.
    EXPECT_EQ(rest.rfind(c.rest, 0), 0u) << rest.substr(0, 60);
  }
}

TEST_F(DisplayLines, AFileOf204SetsStatusColoursAndThePrimaryLineOnlyAlsoOnTheCurrentImage) {
  ASSERT_EQ(Read(SetupLines_DisplayUnitsOptics(), kWrittenA, FileVersion(2.04f)), kSetupReadGate);
  RgbColor text{}, back{};
  StatusBox_GetColors(&text, &back);
  EXPECT_TRUE(text == (RgbColor{0, 0, 255}));
  EXPECT_TRUE(back == (RgbColor{255, 255, 192}));
  const DrawingDefaults d = GeneralPreferences_Get();
  EXPECT_EQ(d.primary.width, 2);
  EXPECT_EQ(d.primary.penStyle, 1);
  EXPECT_TRUE(d.primary.color == (RgbColor{255, 0, 0}));
  int status = 0;
  // The image has line parameters of its own, apart from the preferences, so the values are
  // checked in both places.
  const LineParameters onImage = NXR_DrawingGetLineParameters(App_CurrentImage(), &status);
  EXPECT_EQ(onImage.width, 2);
  EXPECT_EQ(onImage.penStyle, 1);
  EXPECT_TRUE(onImage.color == (RgbColor{255, 0, 0}));
  // Everything behind the gate keeps its value.
  EXPECT_TRUE(d.secondary.color == (RgbColor{4, 5, 6}));
  // The primary width 2 has been read, yet the secondary line keeps the 5 of SetB; reading the
  // full file is what passes the width on.
  EXPECT_EQ(d.secondary.width, 5);
  EXPECT_EQ(d.jpegQuality, 20);
  EXPECT_EQ(Units_GetLinearUnit(), kUnitInch);
  EXPECT_EQ(Calibration_GetCoefficients().X, 3.0f);
}

TEST_F(DisplayLines, ValuesAreTakenByTheirLinesRules) {
  struct Case {
    const char* prefix;
    const char* line;
    // Runs after the read and asks the modules, not the text. In the 1e39 case the number lies
    // beyond the largest float, about 3.4e38, and is held to that maximum.
    std::function<void()> expect;
  } cases[] = {
      // Only the low 8 bits of a code are kept: 258 is millimetres.
      {"Linear units", "Linear units coefficient:  258", [] { EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter); }},
      {"Angular units", "Angular units coefficient:  513", [] { EXPECT_EQ(Units_GetAngleUnit(), kAngleRadians); }},
      {"Status box text", "Status box text color (R, G, B):  300 -1  20",
       [] {
         RgbColor text{}, back{};
         StatusBox_GetColors(&text, &back);
         // 300 - 256 leaves 44, and the low eight bits of -1 are all set, which is 255; 20 fits
         // unchanged.
         EXPECT_TRUE(text == (RgbColor{44, 255, 20}));
       }},
      // Width and style are found after the colon, whatever the label's length.
      {"Drawing Line Width", "Drawing Line Width (pixels): 9",
       [] { EXPECT_EQ(GeneralPreferences_Get().primary.width, 9); }},
      {"Drawing Line Style", "Drawing Line Style (pen): 4",
       [] { EXPECT_EQ(GeneralPreferences_Get().primary.penStyle, 4); }},
      // More decimals than a float holds: the nearest float.
      {"X-axis", "X-axis calibration coefficient:  0.123456789012",
       [] { EXPECT_EQ(Calibration_GetCoefficients().X, 0.123456789012f); }},
      {"Magnify", "Magnify Zoom Factor:  1e39", [] { EXPECT_EQ(GeneralPreferences_Get().zoom, FLT_MAX); }},
      // An obsolete line takes nothing, whatever it holds.
      {"OCR AutoSave", "OCR AutoSave:  7", [] { ExpectA(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Needed for each case: the OCR case expects the whole of SetA, which must come from its own
    // read and not from the one before.
    SetB();
    // One line is changed and the rest stays as in kWrittenA. Version 17.06 lies above the gates,
    // so reading runs to the end.
    ASSERT_EQ(Read(SetupLines_DisplayUnitsOptics(), WithLine(kWrittenA, c.prefix, c.line), FileVersion(17.06f)),
              kSetupReadEnd);
    c.expect();
  }
}

TEST_F(DisplayLines, TheSecondaryLineTakesThePrimarysWidthAndStyle) {
  ASSERT_EQ(Read(SetupLines_DisplayUnitsOptics(), kWrittenA, FileVersion(17.06f)), kSetupReadEnd);
  const DrawingDefaults d = GeneralPreferences_Get();
  // SetB gave the secondary line width 5 and style 3, and its line in the file carries just a
  // colour, so 2 and 1 must have been taken over from the primary line.
  EXPECT_EQ(d.secondary.width, 2);
  EXPECT_EQ(d.secondary.penStyle, 1);
}

TEST_F(DisplayLines, CalibrationIsSetOnlyWithBothCoefficients) {
  // Cut after the X line: the X value alone is never applied.
  const std::string cut = kWrittenA.substr(0, kWrittenA.find("Y-axis"));
  // Missing, not gate: a file of this version should go on with a Y line, and the bytes end before
  // it.
  EXPECT_EQ(Read(SetupLines_DisplayUnitsOptics(), cut, FileVersion(17.06f)), kSetupReadMissing);
  // The file's X line said 0.5, yet the value of SetB still stands, so X must be held back until Y
  // has been read.
  EXPECT_EQ(Calibration_GetCoefficients().X, 3.0f);
  EXPECT_EQ(Calibration_GetCoefficients().Y, 4.0f);
  // The lines before the cut are in effect.
  EXPECT_EQ(Units_GetNumberOfDecimals(), 4);
}

}  // namespace
}  // namespace app
