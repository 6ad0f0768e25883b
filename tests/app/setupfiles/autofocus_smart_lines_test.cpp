// The setup file's lines for the auto-focus regions, the live image overlay
// and its builder, the Counting & Sizing window, light sources 5 to 12, the
// smart cameras, the image-analysis steps' options, the stretching, focus
// blending, the DXF overlay steps, the baud rate and the capture mode: their
// exact text, a round trip, the overlay's two lines, older files, the gates
// and what reading applies.
#include <array>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "app/setupfiles/cad_owners.h"
#include "cad/cad_mapping.h"
#include "cad/live_image_overlay.h"
#include "capture_segments_fixture.h"
#include "imagesteps/analysis_options.h"
#include "io/illumination.h"
#include "settings/units.h"
#include "toolwindows/counting_and_sizing.h"

namespace app::setuptest {
namespace {

// Checks one segment of the setup file as text and as behaviour. The tests set the owning modules'
// values, write the table to lines, alter some of those lines, read them back as a file of a
// chosen version and then compare both the rewritten lines and the modules' values. Lines are
// found by label, except the unlabelled ones: the auto-focus block, which starts the segment with
// six lines for each of 20 axes, and the light intensities, which are counted from their heading.
// Writing uses the current layout, so AsVersion has to remove lines before text can stand for an
// older file.
constexpr int kAxisLines = 6;  // lines per axis in a current file

// These labels end in one space and Line() adds another, which gives the two spaces after the
// colon in the file: "Live image overlay flag:  2". IndexOf needs the label without the value.
const char* const kOverlayKind = "Live image overlay flag: ";
const char* const kOverlayColour = "Live image overlay color: ";
const char* const kBuilderKind = "Live image overlay builder - overlay flag: ";
const char* const kBuilderColour = "Live image overlay builder - line color (R, G, B): ";
const char* const kLights = "Computer-controlled illumination light source intensities (sources 5 through 8): ";
std::string Line(const std::string& label, const std::string& value) { return label + " " + value; }

// A current file's lines as a file of `version` holds them: without the
// auto-focus velocity up to 3.245, without sources 9 to 12 and the Locked
// flag up to 15.965.
std::vector<std::string> AsVersion(const std::vector<std::string>& lines, double version) {
  // Positions are counted in the unshortened input, so dropped lines do not shift the tests below.
  // After the heading, +1 to +4 are sources 5 to 8, +5 to +8 are sources 9 to 12 and +9 is the
  // Locked flag. The velocity is the sixth line of an axis: 5, 11, up to 119.
  const int lights = IndexOf(lines, kLights);
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (i < 20 * kAxisLines && i % kAxisLines == 5 && version <= 3.245) continue;
    if (i > lights + 4 && i <= lights + 9 && version <= 15.965) continue;
    out.push_back(lines[static_cast<size_t>(i)]);
  }
  return out;
}

class AutoFocusSmartLines : public SegmentTest {
 protected:
  // The base class goes first: it sets up the program folders, and the reset chooses a
  // correspondence file in one of them.
  void SetUp() override {
    SegmentTest::SetUp();
    ResetCadOwners();
    table = SetupLines_AutoFocusOverlaySmart();
  }
  void TearDown() override {
    ResetCadOwners();
    SegmentTest::TearDown();
  }
  std::vector<std::string> With(std::vector<std::string> lines,
                                const std::vector<std::pair<std::string, std::string>>& values) {
    // Works on its own copy, so the caller's lines stay usable as a base. A label that is not
    // found fails the test but leaves the other replacements in force.
    for (const auto& [label, value] : values) {
      const int at = IndexOf(lines, label);
      EXPECT_GE(at, 0) << label;
      if (at >= 0) lines[at] = Line(label, value);
    }
    return lines;
  }
  SetupLines table;
};

TEST_F(AutoFocusSmartLines, WritesEachLineCharacterForCharacter) {
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.smart[0] = {1, 2, 3, 4, 5, 6};
  c.smart[1] = {7, 8, 9, 10, 11, 12};
  c.baudRate = 19200;
  c.flipRotate = 2;
  ProgTbxStep_SetAnalysisOptions({.thresholdingPreview = 0, .ocrOverridePass = 1, .ocrOverrideCharacters = 1});
  CountingAndSizing_SetSettings(CountingSizingSettings{});
  Units_SetStretchingCoefficients(main, 1.0f, 1.5f);
  // Gives 0.125 for source 5 (s = 4) up to 1.000 for source 12 (s = 11). Eighths are exact in a
  // float, so three decimals show them unrounded, and eight different values reveal a swapped
  // source.
  for (int s = 4; s < 12; ++s) CCI_SetIntensity(s, 0.125f * static_cast<float>(s - 3));
  CCI_SetLocked(1);

  const std::vector<std::string> lines = WrittenLines(table);
  // Axis 1's auto-focus region (left, right, bottom, top), range and velocity.
  const std::vector<std::string> axis1 = {"100", "540", "100", "380", "0.0099999998", "0.3000000119"};
  ASSERT_GT(lines.size(), 200u);
  for (int f = 0; f < kAxisLines; ++f) EXPECT_EQ(lines[f], axis1[f]) << "field " << f;
  EXPECT_EQ(lines[19 * kAxisLines], "100") << "axis 20";
  EXPECT_EQ(lines[20 * kAxisLines], "");

  // Each run is a block of consecutive lines, found by its first entry and compared to the
  // character, padding and spelling included. The same red appears in two forms: "0 0 255" on the
  // overlay's line, blue first, and "255   0   0" on the builder's, red first.
  const std::vector<std::vector<std::string>> runs = {
      {"Remove image annotations on program termination:  0", "", "Live image overlay flag:  0",
       "Live image overlay line type flag:  0", "Live image overlay line width:  1",
       "Live image overlay bullsey number of rings:  5", "Live image overlay color:  0 0 255", "",
       "Motion control display flag:  0", ""},
      {"Counting & Sizing object color (R, G, B):   41 205  50"},
      {kLights, "0.125", "0.250", "0.375", "0.500", "0.625", "0.750", "0.875", "1.000", "1", "",
       "Program toolbox settings - automatically load program on startup flag:  0",
       "Program toolbox settings - auto-load program filename:  ", ""},
      {"Live image overlay builder - line width:  1", "Live image overlay builder - line style:  0",
       "Live image overlay builder - line color (R, G, B):  255   0   0",
       "Live image overlay builder - overlay flag:  0", "Live image overlay builder - number of bull's eye rings:  5",
       "Live image overlay builder - add overlay when freezing image:  0",
       "Live image overlay builder - DXF scaling flag:  0", "Live image overlay builder - DXF alignment flag:  3",
       "Live image overlay builder - DXF scaling factor:  1.0000000000",
       "Live image overlay builder - DXF X-axis offset:  0.0000000000"},
      {"Image capture settings - XCI-SX1 - Clamp:  1",
       "Image capture settings - XCI-SX1 - CDS:  2",
       "Image capture settings - XCI-SX1 - Gain:  3",
       "mage capture settings - XCI-SX1 - Shutter Sppeed:  4",
       "Image capture settings - XCI-SX1 - Gamma:  5",
       "Image capture settings - XCI-SX1 - Threshold:  6",
       "Image capture settings - XCI-V3 - Clamp:  7",
       "Image capture settings - XCI-V3 - CDS:  8",
       "Image capture settings - XCI-V3 - Gain:  9",
       "Image capture settings - XCI-V3 - Shutter Speed:  10",
       "Image capture settings - XCI-V3 - Gamma:  11",
       "Image capture settings - XCI-V3 - Threshold:  12",
       "",
       "",
       "",
       "",
       "",
       "Program Toolbox Image Thresholding Preview Flag:  0",
       "",
       "Program Toolbox OCR User-Override Pass Result Flag:  1",
       "Program Toolbox OCR User-Override Display Individual Characters Flag:  1",
       "",
       "X-Axis Units Stretching Coefficient:  1.00000000000000000000",
       "Y-Axis Units Stretching Coefficient:  1.50000000000000000000",
       "",
       "Counting and Sizing ROI - Left value:    0",
       "Counting and Sizing ROI - Right value:   0",
       "Counting and Sizing ROI - Bottom value:  0",
       "Counting and Sizing ROI - Top value:     0",
       "",
       "Focus-Based Image Blending -  Axis:  2",
       "Focus-Based Image Blending -  Seq. Interval:  1.000000",
       "Focus-Based Image Blending -  Algorithm:  1",
       "",
       "Live image overlay builder - DXF enable translation/rotation:  1",
       "Live image overlay - DXF Rotation Translation Polarity:  1",
       "Live image overlay - DXF Translation Slow Res:  1",
       "Live image overlay - DXF Translation Medium Res:  5",
       "Live image overlay - DXF Translation Fast Res:  20",
       "Live image overlay - DXF Rotation Slow Res:  0.100000",
       "Live image overlay - DXF Rotation Medium Res:  0.500000",
       "Live image overlay - DXF Rotation Fast Res:  1.000000",
       "",
       "Image capture settings - serial port baud rate:  19200",
       "",
       "Image capture mode flag:  2",
       "",
       "Live image overlay - DXF Center of Rotation Flag:  0",
       ""},
  };
  for (const auto& run : runs) {
    const int at = IndexOf(lines, run[0]);
    ASSERT_GE(at, 0) << run[0];
    // Keeps the comparison inside the vector when the segment ends before the run does.
    ASSERT_LE(at + run.size(), lines.size()) << run[0];
    for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(lines[at + i], run[i]) << run[0] << " +" << i;
  }
  EXPECT_EQ(lines[lines.size() - 2], "Live image overlay - DXF Center of Rotation Flag:  0") << "the segment's end";
}

TEST_F(AutoFocusSmartLines, ChangedValuesComeBackAndApply) {
  // Kind, colour, line width, line style and ring count each stand on two lines, the overlay's and
  // the builder's, but are one setting. Both lines must therefore change together, or the
  // rewritten text could not equal the text read. Values also have to be spelled as the writer
  // prints them: 0.05 is given as 0.0500000007, the nearest float with ten decimals.
  std::vector<std::string> lines =
      With(WrittenLines(table), {{kOverlayKind, "2"},
                                 {kOverlayColour, "30 20 10"},
                                 {"Live image overlay line width: ", "4"},  // the builder's width is the same setting
                                 {"Motion control display flag: ", "1"},
                                 {"Counting & Sizing - remove objects on left border: ", "1"},
                                 {"Counting & Sizing selected object color (R, G, B): ", " 12  34  56"},
                                 {"Counting & Sizing - object erosion/dilation neighborhood: ", "3"},
                                 {"Live image overlay builder - line width: ", "4"},
                                 {"Live image overlay line type flag: ", "2"},
                                 {"Live image overlay builder - line style: ", "2"},
                                 {"Live image overlay bullsey number of rings: ", "7"},
                                 {"Live image overlay builder - number of bull's eye rings: ", "7"},
                                 {"Live image overlay builder - add overlay when freezing image: ", "1"},
                                 {"Live image overlay builder - DXF enable translation/rotation: ", "0"},
                                 {kBuilderColour, " 10  20  30"},
                                 {kBuilderKind, "2"},
                                 {"Live image overlay builder - DXF scaling flag: ", "2"},
                                 {"Live image overlay builder - DXF alignment flag: ", "5"},
                                 {"Live image overlay builder - DXF scaling factor: ", "2.5000000000"},
                                 {"Live image overlay builder - DXF X-axis offset: ", "-0.0012500000"},
                                 {"Live image overlay builder - DXF Y-axis offset: ", "0.0500000007"},
                                 {"mage capture settings - XCI-SX1 - Shutter Sppeed: ", "17"},
                                 {"Image capture settings - XCI-V3 - Threshold: ", "99"},
                                 {"Program Toolbox Image Thresholding Preview Flag: ", "0"},
                                 {"Program Toolbox OCR User-Override Pass Result Flag: ", "0"},
                                 {"Program Toolbox OCR User-Override Display Individual Characters Flag: ", "1"},
                                 {"X-Axis Units Stretching Coefficient: ", "1.25000000000000000000"},
                                 {"Y-Axis Units Stretching Coefficient: ", "0.75000000000000000000"},
                                 {"Counting and Sizing ROI - Top value:    ", "479"},
                                 {"Focus-Based Image Blending -  Seq. Interval: ", "0.250000"},
                                 {"Live image overlay - DXF Translation Fast Res: ", "40"},
                                 {"Live image overlay - DXF Rotation Medium Res: ", "0.250000"},
                                 {"Image capture settings - serial port baud rate: ", "115200"},
                                 {"Image capture mode flag: ", "3"}});
  lines[7 * kAxisLines + 4] = "0.5000000000";  // axis 8's search range
  lines[19 * kAxisLines + 3] = "400";          // axis 20's region top
  // +1 is source 5, +8 is source 12 and +9 is the Locked flag.
  const int lights = IndexOf(lines, kLights);
  lines[lights + 1] = "0.750";
  lines[lights + 8] = "0.250";
  lines[lights + 9] = "0";
  // Copied before the empty lines get their text, so the comparison also proves that this text is
  // not written out again.
  const std::vector<std::string> expected = lines;

  // The four empty lines after the smart cameras are read and passed over.
  const int blanks = IndexOf(lines, "Image capture settings - XCI-V3 - Threshold: ") + 2;
  // Five empty lines follow the last threshold. The index starts at the second of them, so the
  // first stays empty and the next four are filled.
  for (int i = 0; i < 4; ++i) lines[blanks + i] = "text " + std::to_string(i);

  bool atEnd = false;
  ASSERT_EQ(Read(table, lines, 17.06, &atEnd), kSetupReadEnd);
  EXPECT_TRUE(atEnd);
  ExpectSameLines(WrittenLines(table), expected);

  const CaptureSettings& c = Acquisition_CaptureSettings();
  EXPECT_EQ(c.smart[0].shutter, 17);
  EXPECT_EQ(c.smart[1].threshold, 99);
  EXPECT_EQ(c.baudRate, 115200);
  EXPECT_EQ(c.flipRotate, 3);
  const ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
  EXPECT_EQ(options.thresholdingPreview, 0);
  EXPECT_EQ(options.ocrOverridePass, 0);
  EXPECT_EQ(options.ocrOverrideCharacters, 1);
  float x = 0, y = 0;
  Units_GetStretchingCoefficients(&x, &y);
  EXPECT_FLOAT_EQ(x, 1.25f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  float intensities[12] = {};
  CCI_GetIntensities(intensities);
  // The array counts from 0, so index 4 is source 5 and index 11 is source 12.
  EXPECT_FLOAT_EQ(intensities[4], 0.75f);
  EXPECT_FLOAT_EQ(intensities[11], 0.25f);
  EXPECT_EQ(CCI_IsLocked(), 0);
  const LiveImageOverlaySettings overlay = LiveImageOverlay_GetSettings();
  EXPECT_EQ(overlay.kind, 2);
  EXPECT_EQ(overlay.lineWidth, 4);
  EXPECT_EQ(overlay.lineStyle, 2);
  EXPECT_EQ(overlay.rings, 7);
  EXPECT_EQ(overlay.addWhenFreezing, 1);
  EXPECT_EQ(overlay.moveEnabled, 0);
  const CadMappingSettings mapping = DXFOverlay_GetMappingSettings();
  // Scaling flag 2 in the file comes back as kScaleFactor, and alignment flag 5 as kOriginCentre.
  EXPECT_EQ(mapping.scaleMode, kScaleFactor);
  EXPECT_EQ(mapping.originMode, kOriginCentre);
  EXPECT_FLOAT_EQ(mapping.userScale, 2.5f);
  EXPECT_FLOAT_EQ(mapping.userOffsetX, -0.00125f);
  EXPECT_FLOAT_EQ(mapping.userOffsetY, 0.05f);
}

TEST_F(AutoFocusSmartLines, TheOverlayKindAndColourTravelOnBothLines) {
  const std::vector<std::string> base = WrittenLines(table);
  // Kinds 21 and 22 need a matte or a drawing loaded first: never restored.
  const std::pair<int, int> kinds[] = {{21, 0}, {22, 0}, {23, 23}, {2, 2}};
  // The two lines disagree on purpose: the first says 1, the builder's says 21, 22, 23 or 2. In a
  // 17.06 file the builder's line decides, and a kind that is not restored becomes 0 rather than
  // falling back to the first line's 1.
  for (const auto& [inFile, kept] : kinds) {
    ASSERT_EQ(Read(table, With(base, {{kOverlayKind, "1"}, {kBuilderKind, std::to_string(inFile)}}), 17.06),
              kSetupReadEnd);
    std::vector<std::string> written = WrittenLines(table);
    EXPECT_EQ(written[IndexOf(written, kOverlayKind)], Line(kOverlayKind, std::to_string(kept))) << inFile;
    EXPECT_EQ(written[IndexOf(written, kBuilderKind)], Line(kBuilderKind, std::to_string(kept))) << inFile;
    EXPECT_EQ(LiveImageOverlay_GetKind(), kept) << inFile;

    // The builder's line still says 0 in this text. Kinds 23 and 2 survive, so a 5.00 file stops
    // before that line can overrule the first.
    ASSERT_EQ(Read(table, With(base, {{kOverlayKind, std::to_string(inFile)}}), 5.00), kSetupReadGate);
    written = WrittenLines(table);
    EXPECT_EQ(written[IndexOf(written, kBuilderKind)], Line(kBuilderKind, std::to_string(kept)))
        << "a 5.00 file sets the kind from the first line";
  }

  // Red 10, green 20, blue 30: plain and blue first on the first line,
  // three-character fields and red first on the builder's.
  ASSERT_EQ(Read(table, With(base, {{kOverlayColour, "30 20 10"}}), 5.00), kSetupReadGate);
  const CadRgb colour = LiveImageOverlay_GetSettings().lineColor;
  EXPECT_EQ((std::array<int, 3>{colour.r, colour.g, colour.b}), (std::array<int, 3>{10, 20, 30}));
  std::vector<std::string> written = WrittenLines(table);
  EXPECT_EQ(written[IndexOf(written, kOverlayColour)], "Live image overlay color:  30 20 10");
  EXPECT_EQ(written[IndexOf(written, kBuilderColour)],
            "Live image overlay builder - line color (R, G, B):   10  20  30");
  // 300 - 256 = 44, and -1 becomes 255. The builder's line again wins over the first line's "1 2
  // 3", and the result is then written to both lines, in reverse order on the first: 20 255 44.
  ASSERT_EQ(Read(table, With(base, {{kOverlayColour, "1 2 3"}, {kBuilderColour, "300 -1 20"}}), 17.06), kSetupReadEnd);
  written = WrittenLines(table);
  EXPECT_EQ(written[IndexOf(written, kBuilderColour)],
            "Live image overlay builder - line color (R, G, B):   44 255  20")
      << "each number keeps its low 8 bits";
  EXPECT_EQ(written[IndexOf(written, kOverlayColour)], "Live image overlay color:  20 255 44");
}

TEST_F(AutoFocusSmartLines, OlderFilesLackTheirLinesAndKeepThoseValues) {
  int writes = 0;
  // Counts each channel write and returns 1. The lambda refers to a local of this test, so the
  // base TearDown has to remove it before it restores the intensities.
  ConfigureTwelveLights([&](plat::Window*, int, float) { return ++writes, 1; });

  const std::vector<std::string> defaults = WrittenLines(table);
  std::vector<std::string> marked = defaults;
  // Gives each field a value of its own: axis 1 gets 2, 3, 4, 5, 6.5 and 7.5, axis 20 gets 192 to
  // 195, 196.5 and 197.5. A line taken for its neighbour then shows up as a wrong number. Halves
  // are exact in a float, so they come back unchanged with ten decimals.
  for (int a = 0; a < 20; ++a)
    for (int f = 0; f < kAxisLines; ++f)
      marked[a * kAxisLines + f] = f < 4 ? std::to_string(a * 10 + f + 2) : Real(a * 10 + f + 2.5, 10);
  const int lights = IndexOf(marked, kLights);
  for (int i = 1; i <= 8; ++i) marked[lights + i] = "0.500";
  marked[lights + 9] = "1";

  struct Case {
    double version;
    bool velocity;  // the auto-focus velocity line
    bool sources9to12;
  };
  // The versions lie on both sides of the two changes: 3.24 and 3.25 around 3.245, 15.96 and 15.97
  // around 15.965.
  const Case cases[] = {{3.20, false, false}, {3.24, false, false}, {3.25, true, false},
                        {15.90, true, false}, {15.96, true, false}, {15.97, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Each version gets a table of its own. The lights start at 0.25 and unlocked, while the file
    // says 0.5 and locked, so a value that was not read can be told from one that was.
    SetupLines fresh = SetupLines_AutoFocusOverlaySmart();
    for (int s = 4; s < 12; ++s) CCI_SetIntensity(s, 0.25f);
    CCI_SetLocked(0);
    // Reset after the loop above, so that only the writes made by reading are counted.
    writes = 0;
    bool atEnd = false;
    // Files before 6.085 stop at a gate and later ones run to the end. Reaching the end also shows
    // that the reader skipped just the lines AsVersion removed; one line too many or too few would
    // shift the rest.
    ASSERT_EQ(Read(fresh, AsVersion(marked, c.version), c.version, &atEnd),
              c.version < 6.085 ? kSetupReadGate : kSetupReadEnd);
    if (c.version >= 6.085) {
      EXPECT_TRUE(atEnd);
    }
    const std::vector<std::string> written = WrittenLines(fresh);
    for (int a = 0; a < 20; ++a)
      for (int f = 0; f < kAxisLines; ++f) {
        const int at = a * kAxisLines + f;
        // The condition groups as (f < 5 || c.velocity): the first five fields come from every
        // file, the sixth only from a file that has the velocity line. Otherwise the default
        // stays.
        EXPECT_EQ(written[at], f < 5 || c.velocity ? marked[at] : defaults[at]) << "axis " << a + 1 << " field " << f;
      }
    if (c.version < 3.755) continue;  // the lights sit behind the gate 3.755
    float intensities[12] = {};
    CCI_GetIntensities(intensities);
    // Sources 5 to 8 (s below 8) come from each file that gets this far; sources 9 to 12 keep 0.25
    // up to 15.96.
    for (int s = 4; s < 12; ++s) EXPECT_FLOAT_EQ(intensities[s], s < 8 || c.sources9to12 ? 0.5f : 0.25f) << s;
    EXPECT_EQ(CCI_IsLocked(), c.sources9to12 ? 1 : 0);
    // Twelve writes even when the file holds only sources 5 to 8, because sources without a line
    // are sent as well.
    EXPECT_EQ(writes, 12) << "the hardware receives every source";
  }
}

TEST_F(AutoFocusSmartLines, AGateEndsReadingAndTheLinesBehindItKeepTheirValues) {
  const std::vector<std::string> old = WrittenLines(table);
  struct Probe {
    double gate;
    std::string label;
    std::string value;
  };
  // Kept in ascending order of gate, which the loop relies on when it takes the previous entry as
  // a line already read. Gates have a 5 in the third decimal, so a version with two decimals never
  // equals one.
  const Probe probes[] = {
      {3.285, "Live image overlay line type flag: ", "2"},
      {3.355, "Motion control display flag: ", "1"},
      {3.365, "Counting & Sizing - remove objects on top border: ", "1"},
      {3.715, "Counting & Sizing - carry out object erosion calculations: ", "1"},
      {5.095, "Live image overlay builder - add overlay when freezing image: ", "1"},
      {5.315, "Image capture settings - XCI-SX1 - Clamp: ", "77"},
      {5.415, "Program Toolbox Image Thresholding Preview Flag: ", "5"},
      {5.475, "Program Toolbox OCR User-Override Pass Result Flag: ", "5"},
      {5.605, "X-Axis Units Stretching Coefficient: ", "2.00000000000000000000"},
      {5.615, "Counting and Sizing ROI - Left value:   ", "8"},
      {5.625, "Focus-Based Image Blending -  Axis: ", "3"},
      {5.745, "Live image overlay - DXF Rotation Translation Polarity: ", "-1"},
      {5.765, "Image capture settings - serial port baud rate: ", "4800"},
      {5.825, "Image capture mode flag: ", "5"},
  };
  std::vector<std::string> marked = old;
  // All probes are marked in one text; the version alone decides how many of them are read.
  for (const Probe& p : probes) {
    const int at = IndexOf(marked, p.label);
    ASSERT_GE(at, 0) << p.label;
    marked[at] = Line(p.label, p.value);
    ASSERT_NE(marked[at], old[at]) << "the probe must change the value";
  }
  for (size_t i = 0; i < std::size(probes); ++i) {
    const Probe& p = probes[i];
    SCOPED_TRACE(p.label);
    // Taken from the unshortened lines and valid for each written result, since writing always
    // uses the current layout.
    const int at = IndexOf(old, p.label);
    // For the gate 3.285 these are 3.28 and 3.29, the nearest versions with two decimals.
    const double below = p.gate - 0.005, above = p.gate + 0.005;

    // Puts the original values back, so a marked value from the previous round cannot pass for one
    // read now.
    ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
    EXPECT_EQ(Read(table, AsVersion(marked, below), below), kSetupReadGate);
    std::vector<std::string> written = WrittenLines(table);
    EXPECT_EQ(written[at], old[at]) << "version " << below << " keeps the value behind its gate";
    // Shows that reading got as far as the gate and did not stop earlier. The first probe has no
    // predecessor.
    if (i > 0) {
      const int before = IndexOf(old, probes[i - 1].label);
      EXPECT_EQ(written[before], marked[before]) << "the line before the gate was read";
    }

    // Needed again, because the read below the gate has already applied the marked lines before
    // it.
    ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
    Read(table, AsVersion(marked, above), above);
    written = WrittenLines(table);
    EXPECT_EQ(written[at], marked[at]) << "version " << above << " reads it";
  }
  ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
}

TEST_F(AutoFocusSmartLines, SmartCameraSettingsGoToTheConfiguredSmartCameraOnly) {
  const std::vector<std::string> lines = WrittenLines(table);
  // The type is changed in the shared acquisition state; the fixture's snapshot puts it back.
  Acquisition_State().deviceType = 0;
  ASSERT_EQ(Read(table, lines, 17.06), kSetupReadEnd);
  EXPECT_TRUE(MessageTexts().empty()) << "no smart camera: nothing sent";

  // A smart camera that is not there refuses each setting by name.
  Acquisition_State().deviceType = kTypeSmartSX1;
  // The boxes open while the lines are being read, so their answers have to be queued first.
  for (int i = 0; i < 5; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(Read(table, lines, 17.06), kSetupReadEnd);
  // The list covers the whole test, but the first read added nothing, so entry 0 belongs to the
  // second read.
  const std::vector<std::string> texts = MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Error setting Shutter Speed.");
}

}  // namespace
}  // namespace app::setuptest
