// The setup file's lines for axis motion, the watchdog, the focus meter,
// the digital I/O channel names, distortion correction, the camera serial
// strings, light sources 1 to 4, the joysticks and the display reduction:
// their exact text, a round trip, the runs older files lack, the gates, what
// reading applies, and a file cut among the channel names.
#include <array>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "capture_segments_fixture.h"
#include "correction/focus_meter.h"
#include "display/display.h"
#include "imagesteps/analysis_options.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "stagestate/stage_model.h"
#include "runtime/options.h"

namespace app::setuptest {
namespace {

constexpr int kAxisBlock = 4;                 // the first line of axis 1
constexpr int kAxisLines = 13;                // lines per axis in a current file
// These are written as whole numbers and the other ten fields with ten decimals, so a test that
// makes up axis lines has to know which form to use.
constexpr int kAxisIntFields[] = {5, 6, 12};  // ramp-up, ramp-down, joystick polarity

bool IsIntField(int field) {
  for (int f : kAxisIntFields)
    if (f == field) return true;
  return false;
}

// Whether a field of an axis (0-based, in file order) is in a file of `version`.
bool AxisFieldIn(int field, double version) {
  // The limits lie halfway between two versions of two decimals, so rounding in the double cannot
  // tip the comparison: 3.63 is below 3.635 and 3.64 above it.
  if (field == 1 || field == 2) return version > 3.635;
  // Fields 9 to 11 are the jog values, in files from 6.67 on; the joystick polarity in field 12
  // follows with 10.31.
  if (field >= 9 && field <= 11) return version > 6.665;
  if (field == 12) return version > 10.305;
  return true;
}

// The flag line is followed by an empty line and then by the first name, hence + 2. The names have
// no labels, so they can only be found by counting from here.
int NamesAt(const std::vector<std::string>& lines) { return IndexOf(lines, "Focus metric calculation flag: ") + 2; }

// A current file's lines as a file of `version` holds them: the per-axis
// fields, the channel names 25 to 48 and the convergence-iterations line
// (with the empty line before it) that it lacks are left out.
std::vector<std::string> AsVersion(const std::vector<std::string>& lines, double version) {
  // Both positions are taken from the full list before any line is left out. The loop tests
  // indexes of that list, not of the shorter result.
  const int names = NamesAt(lines);
  const int iterations = IndexOf(lines, "Motion Control maximum number of iterations for convergence: ");
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    // The remainder gives the field within its axis: for index 30, (30 - 4) % 13 = 0, the velocity
    // of axis 3. The range test keeps the rule away from the lines behind the block.
    if (i >= kAxisBlock && i < kAxisBlock + 20 * kAxisLines && !AxisFieldIn((i - kAxisBlock) % kAxisLines, version))
      continue;
    // Names 25 to 48 are at offsets 24 to 47. A file of 3.59 lacks them and one of 3.60 has them.
    if (version <= 3.595 && i >= names + 24 && i < names + 48) continue;
    // The empty line at iterations - 1 goes with its value line. Left in, it would stand where an
    // older file already has its next line.
    if (version <= 14.005 && (i == iterations || i == iterations - 1)) continue;
    out.push_back(lines[static_cast<size_t>(i)]);
  }
  return out;
}

// The labels passed in already end in a blank, so the one added here makes the two that a written
// line has before its value.
std::string Line(const std::string& label, const std::string& value) { return label + " " + value; }

void NameChannels(const std::string& prefix) {
  // The numbers in the names count from 1 while the channel index counts from 0: index 29 is "Old
  // 30" after the prefix "Old ".
  for (int k = 0; k < kDigitalChannels; ++k) DigitalIO_SetChannelName(k, prefix + std::to_string(k + 1));
}

class MotionCaptureLines : public SegmentTest {
 protected:
  void SetUp() override {
    SegmentTest::SetUp();
    // The table is built after the base class has set up, and the tests use this one for both
    // writing and reading.
    table = SetupLines_MotionCaptureIllumination();
  }
  SetupLines table;
};

TEST_F(MotionCaptureLines, WritesEachLineCharacterForCharacter) {
  ProgTbx_Options().watchdogEnabled = 1;
  ProgTbx_Options().watchdogChannel = 7;
  FocusMeterSettings meter;
  // The region is given as left, top, right, bottom, but the file writes left, right, bottom, top.
  // These four numbers therefore appear as "10 600 20 400", and their being all different makes a
  // swapped pair visible.
  meter.roi = ROI{10, 400, 600, 20};
  meter.channel = 2;
  meter.method = 1;
  FocusMeter_SetSettings(meter);
  NameChannels("Channel ");
  // One channel breaks the pattern of the other names, so the first name line is seen to come from
  // channel 0.
  DigitalIO_SetChannelName(0, "Lamp");
  ProgTbxStep_SetAnalysisOptions({.countingPreview = 0});
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.distortionOn = 1;
  c.interpolation = 0;
  c.sendString = "abc";
  c.startupCommand.clear();
  // These fractions are exact in binary, so their three decimals carry no rounding.
  const float intensities[4] = {0.25f, 0.5f, 0.125f, 1.0f};
  for (int s = 0; s < 4; ++s) CCI_SetIntensity(s, intensities[s]);
  Display_SetImageDisplayMode(3);

  const std::vector<std::string> lines = WrittenLines(table);
  // Axis 1 as the motion module's defaults give it, every field in order.
  const std::vector<std::string> axis1 = {
      "3.0000000000",  "250.0000000000", "250.0000000000", "0.0000000000", "100.0000000000", "1", "1",
      "30.0000000000", "70.0000000000",  "0.1000000015",   "1.0000000000", "5.0000000000",   "0"};
  ASSERT_GT(lines.size(), 300u);
  EXPECT_EQ(lines[0], "Motion control settings slow jog velocity (rev/s):  0.0000000000");
  EXPECT_EQ(lines[2], "Motion control settings fast jog velocity (rev/s):  0.0000000000");
  EXPECT_EQ(lines[3], "");
  // The 0.1000000015 among the expected texts is the float nearest to 0.1 written with ten
  // decimals. The digits belong to the format and must not be tidied to 0.1.
  for (int f = 0; f < kAxisLines; ++f) EXPECT_EQ(lines[kAxisBlock + f], axis1[f]) << "field " << f;
  // Axis 20 starts at 4 + 19 * 13 = 251. Finding its velocity there confirms that the axes before
  // it took 13 lines each.
  EXPECT_EQ(lines[kAxisBlock + 19 * kAxisLines], "3.0000000000") << "axis 20";
  EXPECT_EQ(lines[kAxisBlock + 20 * kAxisLines], "");
  EXPECT_EQ(lines[kAxisBlock + 20 * kAxisLines + 1],
            "Motion control settings absolute position / incremental displacement flag:  0");

  // Each label followed by the lines after it.
  const std::vector<std::vector<std::string>> runs = {
      {"WatchDog signal:  0", "", "WatchDog signal flag:  1", "WatchDog signal channel:  7", ""},
      {"Focus Meter ROI:  10 600 20 400", "Focus Meter Channel:  2", "", "Stop all motion on program termination:  0",
       ""},
      {"Focus metric calculation flag:  1", "", "Lamp", "Channel 2"},
      {"Channel 48", ""},
      {"Program Toolbox Counting and Sizing Preview Flag:  0", ""},
      {"Part Group options generic part color (R, G, B):    0   0   0", ""},
      {"Image Capture Settings - Apply distortion correction:  1",
       "Image Capture Settings - Distortion correction algorithm:  0", ""},
      {"Image Capture Settings (Serial Port Communication) - Send String:  abc"},
      {"Image Capture Settings (Serial Port Communication) - Startup Command String:  "},
      {"Motion Control encoder refresh period (s):  0.1000", "",
       "Motion Control maximum number of iterations for convergence:  8", "",
       "Computer-controlled illumination light source intensities: ", "0.250", "0.500", "0.125", "1.000", ""},
      {"Joystick start movement coefficient:  0.5000000000", "Joystick stop movement coefficient:  0.3000000119", ""},
      {"Image display flag:  3", "", "Value to return in the case of undefined measurements:  ", ""},
  };
  for (const auto& run : runs) {
    // A run is found by its first line and then compared line by line, empty lines included.
    // Reading goes by the position of lines, so a lost empty line matters as much as a wrong
    // value.
    const int at = IndexOf(lines, run[0]);
    ASSERT_GE(at, 0) << run[0];
    for (size_t i = 0; i < run.size(); ++i) EXPECT_EQ(lines[at + i], run[i]) << run[0] << " +" << i;
  }
  EXPECT_EQ(lines.back(), "") << "the segment ends with the empty line after the undefined-value text";
  EXPECT_EQ(lines[lines.size() - 2], "Value to return in the case of undefined measurements:  ");
}

TEST_F(MotionCaptureLines, ChangedValuesComeBackAndObsoleteLinesStayConstant) {
  // The names are known before the change, so the one that is replaced stands out among the
  // others.
  NameChannels("Old ");
  std::vector<std::string> lines = WrittenLines(table);
  auto set = [&](const std::string& label, const std::string& value) {
    const int at = IndexOf(lines, label);
    ASSERT_GE(at, 0) << label;
    lines[at] = Line(label, value);
  };
  // Axis 7 has index 6, so its velocity is at 4 + 6 * 13 = 82.
  lines[kAxisBlock + 6 * kAxisLines] = "12.5000000000";  // axis 7's velocity
  // Index 4 + 19 * 13 + 12 = 263 is the very last line of the block; a reading that lost its place
  // by one line would miss it.
  lines[kAxisBlock + 19 * kAxisLines + 12] = "1";        // axis 20's joystick polarity
  set("Motion control settings absolute position / incremental displacement flag: ", "1");
  set("WatchDog signal flag: ", "0");
  set("WatchDog signal channel: ", "12");
  set("Focus Meter ROI: ", "5 600 7 470");
  set("Focus Meter Channel: ", "1");
  set("Focus metric calculation flag: ", "0");
  // Offset 29 is the thirtieth channel, which is among the names that files before 3.60 lack.
  lines[NamesAt(lines) + 29] = "Door switch";
  set("Program Toolbox Counting and Sizing Preview Flag: ", "1");
  set("Image Capture Settings (Serial Port Communication) - Send String: ", "100% ok");
  set("Image Capture Settings (Serial Port Communication) - Delay (ms): ", "20");
  set("Motion Control mode flag: ", "1");
  set("Motion Control jog velocity flag: ", "2");
  set("Motion Control encoder refresh period (s): ", "0.2500");
  set("Motion Control maximum number of iterations for convergence: ", "3");
  // The heading carries no value. The four intensities stand alone on the next lines, source 1 at
  // + 1 and source 4 at + 4.
  const int light = IndexOf(lines, "Computer-controlled illumination light source intensities: ");
  lines[light + 1] = "0.750";
  lines[light + 4] = "0.000";
  set("Joystick start movement coefficient: ", "0.2500000000");
  set("Image display flag: ", "2");
  // The copy is taken before the obsolete lines are altered, so it holds their constants together
  // with the changed values.
  const std::vector<std::string> expected = lines;

  // Obsolete lines are read and ignored, and written as their constants.
  std::vector<std::string> withJunk = lines;
  withJunk[0] = "Motion control settings slow jog velocity (rev/s):  4.5000000000";
  withJunk[IndexOf(lines, "WatchDog signal: ")] = "WatchDog signal:  9";
  withJunk[IndexOf(lines, "Part Group options selected part color (R, G, B): ")] =
      "Part Group options selected part color (R, G, B):  255 255 255";
  withJunk[IndexOf(lines, "Value to return in the case of undefined measurements: ")] =
      "Value to return in the case of undefined measurements:  -99.99";

  bool atEnd = false;
  ASSERT_EQ(Read(table, withJunk, 17.06, &atEnd), kSetupReadEnd);
  EXPECT_TRUE(atEnd);
  // One comparison proves two things: the changed values were stored and are written in the same
  // form, and the altered obsolete lines left no trace.
  ExpectSameLines(WrittenLines(table), expected);

  EXPECT_EQ(ProgTbx_Options().watchdogEnabled, 0);
  EXPECT_EQ(ProgTbx_Options().watchdogChannel, 12);
  const FocusMeterSettings meter = FocusMeter_GetSettings();
  // The line was "5 600 7 470". Checking by member shows that the second number goes to the right
  // edge and the last to the top.
  EXPECT_EQ(meter.roi.left, 5);
  EXPECT_EQ(meter.roi.right, 600);
  EXPECT_EQ(meter.roi.bottom, 7);
  EXPECT_EQ(meter.roi.top, 470);
  EXPECT_EQ(meter.channel, 1);
  EXPECT_EQ(meter.method, 0);
  EXPECT_EQ(DigitalIOChannelNames()[29], "Door switch");
  EXPECT_EQ(ProgTbxStep_GetAnalysisOptions().countingPreview, 1);
  EXPECT_EQ(Acquisition_CaptureSettings().sendString, "100% ok");
  EXPECT_EQ(Acquisition_CaptureSettings().serialDelayMs, 20);
  // The array has room for twelve sources, though this segment holds the intensities of the first
  // four alone.
  float intensities[12] = {};
  CCI_GetIntensities(intensities);
  EXPECT_FLOAT_EQ(intensities[0], 0.75f);
  EXPECT_FLOAT_EQ(intensities[3], 0.0f);
  EXPECT_EQ(Display_GetImageDisplayMode(), 2);
}

TEST_F(MotionCaptureLines, OlderFilesLackTheirRunsAndKeepThoseValues) {
  const std::vector<std::string> defaults = WrittenLines(table);
  // Every axis line and channel name carries a value of its own.
  std::vector<std::string> marked = defaults;
  // The number is made from axis and field: axis 3, field 4 gets 2 * 100 + 4 + 2.5 = 206.5. No two
  // fields share one, so a line taken by the wrong field shows up at once. The halves are exact in
  // a float and come back unchanged.
  for (int a = 0; a < 20; ++a)
    for (int f = 0; f < kAxisLines; ++f)
      marked[kAxisBlock + a * kAxisLines + f] =
          IsIntField(f) ? std::to_string(a * 100 + f + 2) : Real(a * 100 + f + 2.5, 10);
  const int names = NamesAt(marked);
  for (int k = 0; k < kDigitalChannels; ++k) marked[names + k] = "Name " + std::to_string(k + 1);
  const int iterations = IndexOf(marked, "Motion Control maximum number of iterations for convergence: ");
  // This 3 differs from the default 8, so the two outcomes can be told apart below.
  marked[iterations] = "Motion Control maximum number of iterations for convergence:  3";

  struct Case {
    double version;
    int axisLines;  // lines per axis in such a file
    int names;
    bool iterations;
  };
  // The versions come in pairs on either side of a limit, such as 3.63 and 3.64 or 14.00 and
  // 14.01, with a few others between. The counts are written out by hand and not taken from
  // AxisFieldIn.
  const Case cases[] = {
      {3.50, 7, 24, false},   {3.59, 7, 24, false},   {3.60, 7, 48, false},   {3.63, 7, 48, false},
      {3.64, 9, 48, false},   {6.66, 9, 48, false},   {6.67, 12, 48, false},  {6.70, 12, 48, false},
      {10.30, 12, 48, false}, {10.31, 13, 48, false}, {14.00, 13, 48, false}, {14.01, 13, 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SetupLines fresh = SetupLines_MotionCaptureIllumination();
    // The owners go back before each case. Otherwise a value that this version lacks could still
    // hold the mark read in the case before and look as if it had been read.
    MotionControl_SetDefaultAxisMotionSettings();
    MotionControl_Settings() = MotionControlSettings{};
    NameChannels("Old ");
    const std::vector<std::string> file = AsVersion(marked, c.version);
    // This checks the helper itself against the table: for 6.67 all fields but the polarity are
    // in, which makes 12. A wrong rule in AxisFieldIn would otherwise bend both the file and the
    // expectation.
    int perAxis = 0;
    for (int f = 0; f < kAxisLines; ++f) perAxis += AxisFieldIn(f, c.version) ? 1 : 0;
    ASSERT_EQ(perAxis, c.axisLines);
    bool atEnd = false;
    ASSERT_EQ(Read(fresh, file, c.version, &atEnd), kSetupReadEnd);
    EXPECT_TRUE(atEnd) << "every line of the older file was taken";

    const std::vector<std::string> written = WrittenLines(fresh);
    for (int a = 0; a < 20; ++a)
      for (int f = 0; f < kAxisLines; ++f) {
        // The output has the current layout whatever version was read, so one index serves the
        // written, the marked and the default lines.
        const int at = kAxisBlock + a * kAxisLines + f;
        EXPECT_EQ(written[at], AxisFieldIn(f, c.version) ? marked[at] : defaults[at])
            << "axis " << a + 1 << " field " << f;
      }
    const auto held = DigitalIOChannelNames();
    // For a version with 24 names, channels 25 to 48 must still be "Old 25" to "Old 48": names
    // that are not in the file are neither cleared nor shifted.
    for (int k = 0; k < kDigitalChannels; ++k)
      EXPECT_EQ(held[k], (k < c.names ? "Name " : "Old ") + std::to_string(k + 1));
    EXPECT_EQ(written[iterations], c.iterations ? marked[iterations] : defaults[iterations]);
  }
}

TEST_F(MotionCaptureLines, AGateEndsReadingAndTheLinesBehindItKeepTheirValues) {
  const std::vector<std::string> old = WrittenLines(table);
  struct Probe {
    double gate;
    std::string label;  // the first line behind the gate that changes something
    std::string value;
  };
  // The gates are in rising order, as their lines are in the file. The check of the line before a
  // gate relies on that by looking at the preceding entry.
  const Probe probes[] = {
      {2.495, "WatchDog signal channel: ", "13"},
      {2.525, "Focus Meter Channel: ", "5"},
      {2.565, "Focus metric calculation flag: ", "7"},
      {2.715, "Program Toolbox Counting and Sizing Preview Flag: ", "9"},
      {2.765, "Image Capture Settings - Distortion correction algorithm: ", "4"},
      {2.785, "Image Capture Settings (Serial Port Communication) - Send String: ", "probe"},
      {2.815, "Motion Control jog velocity flag: ", "6"},
      {2.835, "Joystick stop movement coefficient: ", "0.7500000000"},
      {2.885, "Image display flag: ", "4"},
  };
  std::vector<std::string> marked = old;
  for (const Probe& p : probes) {
    const int at = IndexOf(marked, p.label);
    ASSERT_GE(at, 0) << p.label;
    marked[at] = Line(p.label, p.value);
    // A mark equal to the value already there would let the checks pass whether or not the line
    // was read.
    ASSERT_NE(marked[at], old[at]) << "the probe must change the value";
  }
  // The channel names sit behind the gate 2.605.
  const int names = NamesAt(marked);
  // The names have no label and so do not fit the table of probes; they are marked and checked by
  // position.
  marked[names] = "Probe name";
  ASSERT_NE(old[names], marked[names]);

  for (size_t i = 0; i < std::size(probes); ++i) {
    const Probe& p = probes[i];
    SCOPED_TRACE(p.label);
    const int at = IndexOf(old, p.label);
    // Half a hundredth to either side gives the nearest two versions: for the gate 2.495 these are
    // 2.49 and 2.50.
    const double below = p.gate - 0.005, above = p.gate + 0.005;

    // The unmarked file is read first at a current version, which puts the old values back after
    // the previous probe.
    ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
    EXPECT_EQ(Read(table, AsVersion(marked, below), below), kSetupReadGate);
    std::vector<std::string> written = WrittenLines(table);
    EXPECT_EQ(written[at], old[at]) << "version " << below << " keeps the value behind its gate";
    // The previous probe lies ahead of this gate, so its mark must have come through: the reading
    // stopped at this gate and not earlier. The first probe has no predecessor.
    if (i > 0) {
      const int before = IndexOf(old, probes[i - 1].label);
      EXPECT_EQ(written[before], marked[before]) << "the line before the gate was read";
    }
    // For the gate 2.565 the version read is 2.56, below the 2.605 of the names, and they stay
    // old. For 2.715 it is 2.71, and they have been read.
    EXPECT_EQ(written[names], p.gate < 2.605 ? old[names] : marked[names]);

    ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
    // The result is left unchecked because it differs between probes: version 2.50 passes the gate
    // 2.495 but is stopped again at 2.525.
    Read(table, AsVersion(marked, above), above);
    written = WrittenLines(table);
    EXPECT_EQ(written[at], marked[at]) << "version " << above << " reads it";
  }
  ASSERT_EQ(Read(table, old, 17.06), kSetupReadEnd);
}

TEST_F(MotionCaptureLines, ReadingAppliesTheDisplayTheLightsAndTheStartUpCommand) {
  const std::vector<std::string> base = WrittenLines(table);
  // Each call starts from a fresh copy of the base lines, so a value set for one reading does not
  // carry over into the next.
  auto with = [&](std::vector<std::pair<std::string, std::string>> values) {
    std::vector<std::string> lines = base;
    for (const auto& [label, value] : values) lines[IndexOf(lines, label)] = Line(label, value);
    return lines;
  };

  // The display reduction: modes 1 to 4 reduce 2 to 5 times, others not at all.
  const std::pair<int, float> reductions[] = {{3, 4.0f}, {0, 1.0f}, {7, 1.0f}, {1, 2.0f}, {-2, 1.0f}};
  // The factor is the mode plus one for modes 1 to 4, so 3 gives 4, and it is 1 for the others.
  // The modes without reduction come right after ones with it, which shows that the factor is put
  // back and not merely left alone.
  for (const auto& [mode, factor] : reductions) {
    ASSERT_EQ(Read(table, with({{"Image display flag: ", std::to_string(mode)}}), 17.06), kSetupReadEnd);
    EXPECT_EQ(Display_GetReductionFactor(), factor) << "mode " << mode;
  }

  // Every light source goes to the hardware once the four intensities are read.
  std::vector<std::pair<int, float>> written;
  ConfigureTwelveLights([&](plat::Window*, int channel, float value) {
    written.emplace_back(channel, value);
    return 1;
  });
  std::vector<std::string> lights = base;
  const int light = IndexOf(lights, "Computer-controlled illumination light source intensities: ");
  lights[light + 1] = "0.250", lights[light + 2] = "0.500", lights[light + 3] = "0.125", lights[light + 4] = "1.000";
  ASSERT_EQ(Read(table, lights, 17.06), kSetupReadEnd);
  // Twelve writes and not four: sources 5 to 12 are sent as well, though their intensities are not
  // in this segment.
  ASSERT_EQ(written.size(), 12u);
  const float expected[4] = {0.25f, 0.5f, 0.125f, 1.0f};
  for (int s = 0; s < 4; ++s) {
    // The sources are written in order from channel 0, so the first four entries can be compared
    // with the file by position.
    EXPECT_EQ(written[s].first, s);
    EXPECT_FLOAT_EQ(written[s].second, expected[s]);
  }

  // The start-up command is sent as soon as it is read when its flag is 1:
  // with no frame grabber behind the port every byte fails on its own.
  AcquisitionState& s = Acquisition_State();
  s.deviceType = kTypePixci;
  // The device type and the open port put the reading on the path that sends; the flag in the file
  // then decides whether the command goes out.
  s.serialPortOn = 1;
  const std::string send = "Image Capture Settings (Serial Port Communication) - Send Command String On Startup: ";
  const std::string command = "Image Capture Settings (Serial Port Communication) - Startup Command String: ";
  const std::string delay = "Image Capture Settings (Serial Port Communication) - Delay (ms): ";
  ASSERT_EQ(Read(table, with({{send, "0"}, {command, "AB"}, {delay, "0"}}), 17.06), kSetupReadEnd);
  // An empty list of messages stands for nothing sent, because in this set-up an attempted byte
  // would have failed with a message.
  EXPECT_TRUE(MessageTexts().empty()) << "flag 0: nothing sent";
  // One answer for each byte of "AB". Both have to be queued before the reading, since the message
  // boxes come up while it runs.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(Read(table, with({{send, "1"}, {command, "AB"}, {delay, "0"}}), 17.06), kSetupReadEnd);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, "Error sending string to Serial Port."));
}

TEST_F(MotionCaptureLines, AFileCutAfterChannelName30KeepsWhatWasRead) {
  NameChannels("Old ");
  // The starting values differ from those put in the file, 1 against 21 here and 1 against 0 for
  // the preview flag, so each check can tell a value that was read from one that was kept.
  ProgTbx_Options().watchdogChannel = 1;
  ProgTbxStep_SetAnalysisOptions({.countingPreview = 1});
  std::vector<std::string> lines = WrittenLines(table);
  lines[IndexOf(lines, "WatchDog signal channel: ")] = "WatchDog signal channel:  21";
  lines[IndexOf(lines, "Program Toolbox Counting and Sizing Preview Flag: ")] =
      "Program Toolbox Counting and Sizing Preview Flag:  0";
  const int names = NamesAt(lines);
  for (int k = 0; k < kDigitalChannels; ++k) lines[names + k] = "New " + std::to_string(k + 1);
  // The thirtieth name at names + 29 becomes the last line of the file, and the reading runs out
  // of lines while it looks for the next name.
  lines.resize(static_cast<size_t>(names + 30));

  EXPECT_EQ(Read(table, lines, 17.06), kSetupReadMissing);
  EXPECT_EQ(ProgTbx_Options().watchdogChannel, 21) << "read before the cut";
  const auto held = DigitalIOChannelNames();
  // A cut file is not undone as a whole: channels 1 to 30 have their new names and 31 to 48 keep
  // the old ones.
  for (int k = 0; k < kDigitalChannels; ++k) EXPECT_EQ(held[k], (k < 30 ? "New " : "Old ") + std::to_string(k + 1));
  EXPECT_EQ(ProgTbxStep_GetAnalysisOptions().countingPreview, 1) << "behind the cut";
}

TEST_F(MotionCaptureLines, ChannelNamesAreTrimmedBoundedAndKeepTheirLine) {
  const std::string accented = "\xC3\xA9";  // one character, two bytes
  struct Case {
    std::string inFile;
    std::string read;
  };
  // A name holds at most 254 bytes, counted in bytes and not in characters. With 253 letters the
  // accented one would end at 255, so it is dropped whole; with 252 it ends at 254 and stays.
  const Case cases[] = {
      {"   Pump", "Pump"},
      {"Pump   ", "Pump"},
      {std::string(300, 'x'), std::string(254, 'x')},
      {std::string(253, 'x') + accented, std::string(253, 'x')},
      {std::string(252, 'x') + accented, std::string(252, 'x') + accented},
  };
  std::vector<std::string> lines = WrittenLines(table);
  const int names = NamesAt(lines);
  for (const Case& c : cases) {
    lines[names] = c.inFile;
    ASSERT_EQ(Read(table, lines, 17.06), kSetupReadEnd);
    EXPECT_EQ(DigitalIOChannelNames()[0], c.read) << c.inFile.size() << " bytes";
  }

  // A name holding a line break is written on one line.
  DigitalIO_SetChannelName(0, "Valve\r\nopen");
  const std::vector<std::string> written = WrittenLines(table);
  // The same number of lines as before shows that the break did not add one, which would have
  // moved the later names and the lines behind them.
  EXPECT_EQ(written.size(), lines.size());
  EXPECT_EQ(written[names], "Valve  open");
  // The empty line after the forty-eighth name is still in its place.
  EXPECT_EQ(written[names + 48], "");
}

}  // namespace
}  // namespace app::setuptest
