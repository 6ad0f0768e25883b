// "qnZoZuza.mc": what a file holds after the writer, what the reader takes
// from whole, short, cut and over-long files, and the write error.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../support/hostile_files.h"
#include "config_fixture.h"
#include "platform/msgbox.h"
#include "motion/tracking_axes.h"

namespace app {
namespace motiontest {
namespace {

// A configuration unlike the defaults in every block.
void SetNonDefault() {
  // This is a reference into the live model, so the assignments take effect at once. A test that
  // wants to see values come out of a file has to reset the model after calling this function.
  MotionControlConfig& c = MotionControl_Config();
  c.hardwarePresent = 1;
  c.motorControllerPresent = 1;
  c.comPort = 3;
  c.encoderBoardPresent = 1;
  c.encoderBoardNumber = 2;
  c.axisCount = 4;
  c.controllerType = kControllerSerialPlugin;
  c.encoderBoardKind = 1;
  c.emergencyStopPresent = 1;
  c.emergencyStopNormallyOpen = 1;
  c.ethernet = 1;
  // Fills the records of all kMaxAxes axes although axisCount is 4, because the file has lines for
  // the unused axes too. Values built from i differ from axis to axis, so a block read out of step
  // shows up: the last axis, i = 19, gets the name 'A' + 19 = 'T' and the limit 1.5 + 19 = 20.5.
  for (int i = 0; i < kMaxAxes; ++i) {
    StageAxisRecord& a = MotionControl_AxisRecord(i);
    a.hasEncoder = i % 2;
    a.encoderPolarity = -1.0f;
    a.encoderResolution = 0.5e-6 * (i + 1);
    a.motorized = (i + 1) % 2;
    a.motorPolarity = -1.0f;
    a.name = static_cast<char>('A' + i);
    a.threadsPerInch = 20.0f + static_cast<float>(i);
    a.canAutoFocus = i == 2;
    a.homePolarity = i % 3;
    a.dcMotor = i == 3;
    a.dcForwardChannel = 4 + i;
    a.dcReverseChannel = 5 + i;
    a.velocityControl = 1;
    a.velocityChannel = 7 + i;
    a.encoderChannel = 19 - i;
    a.rotary = i == 3;
    std::snprintf(a.driveIpAddress, sizeof a.driveIpAddress, "10.0.0.%d", i + 1);
    a.limitSwitches = i % 3;
    c.axisVelocityLimitOn[static_cast<size_t>(i)] = i % 2;
    c.axisVelocityLimit[static_cast<size_t>(i)] = 1.5f + static_cast<float>(i);
  }
  DXFOverlay_SetStageAxisX(2);
  DXFOverlay_SetStageAxisY(-1);
}

TEST_F(StageConfiguration, RoundTripKeepsEveryBlock) {
  SetNonDefault();
  MotionControlConfig_Write(nullptr);
  const std::string written = ReadFile();
  // The fixture adds up the block sizes: 6 lines of block 1 and 140 of block 2 put block 3 at
  // index 146, and the whole file comes to 415 lines.
  ASSERT_EQ(Lines(written).size(), kFileLines);

  // Without this reset the model would still hold the values just written, and a reader that took
  // nothing would pass. The two tracking axes are set through the overlay's own functions, so they
  // are put back separately.
  MotionControl_SetDefaultStageModel();
  DXFOverlay_SetStageAxisX(0);
  DXFOverlay_SetStageAxisY(1);
  ASSERT_EQ(MotionControlConfig_Read(), 1);
  // Writing the model again must give the same text, which compares the stored lines without
  // naming them. The checks below then tie single values to their fields, which equal texts alone
  // do not show.
  EXPECT_EQ(MotionControlConfig_WriteText(), written);

  const MotionControlConfig& c = MotionControl_Config();
  EXPECT_EQ(c.encoderBoardPresent, 1) << "a stored board stays, though a first start has none";
  EXPECT_EQ(c.comPort, 3);
  EXPECT_EQ(c.axisCount, 4);
  EXPECT_EQ(c.controllerType, kControllerSerialPlugin);
  EXPECT_EQ(c.ethernet, 1);
  EXPECT_EQ(c.axisVelocityLimitOn[19], 1);
  EXPECT_FLOAT_EQ(c.axisVelocityLimit[19], 20.5f);
  EXPECT_EQ(MotionControl_AxisRecord(3).rotary, 1);
  EXPECT_EQ(MotionControl_AxisRecord(19).name, 'T');
  EXPECT_STREQ(MotionControl_AxisRecord(19).driveIpAddress, "10.0.0.20");
  EXPECT_DOUBLE_EQ(MotionControl_AxisRecord(1).encoderResolution, 1e-6);
  EXPECT_EQ(DXFOverlay_GetStageAxisX(), 2);
  EXPECT_EQ(DXFOverlay_GetStageAxisY(), -1);
}

TEST_F(StageConfiguration, WrittenFileHasTheTablesFormats) {
  MotionControl_AxisRecord(0).encoderResolution = 1.0 / 1000000.0;
  // Set to something other than -1, so that the -1 expected at kBlock15 cannot simply be the value
  // the model held.
  MotionControl_Config().overlayStepAxis = 2;
  const std::vector<std::string> lines = Lines(MotionControlConfig_WriteText());
  // This has to be an assertion that ends the test: the checks below index up to kBlock16 + 1 =
  // 414 and would run past the end of a shorter vector.
  ASSERT_EQ(lines.size(), kFileLines);
  EXPECT_EQ(lines[6], "1");                            // hasEncoder
  EXPECT_EQ(lines[7], "1.0000000000");                 // encoderPolarity "%.10f"
  EXPECT_EQ(lines[8], "0.00000100000000000000");       // metres per count "%.20f"
  EXPECT_EQ(lines[11], "X");                           // name "%c"
  EXPECT_EQ(lines[12], "10.00000000000000000000");     // threadsPerInch "%.20f"
  EXPECT_EQ(lines[kBlock4], "5");
  EXPECT_EQ(lines[kBlock6], "0");
  EXPECT_EQ(lines[kBlock12], "0.0.0.0");
  EXPECT_EQ(lines[kBlock14 + 1], "5.0000000000");
  // The overlay step's axis is never kept.
  EXPECT_EQ(lines[kBlock15], "-1");
  EXPECT_EQ(lines[kBlock16], "0");
  EXPECT_EQ(lines[kBlock16 + 1], "1");
}

// Files of older versions end anywhere after the mandatory part; what they
// do not hold keeps its default.
TEST_F(StageConfiguration, ShortFilesKeepTheDefaultsOfWhatTheyLack) {
  SetNonDefault();
  const std::vector<std::string> full = Lines(MotionControlConfig_WriteText());
  struct Case {
    // How many leading lines of the full text the reader gets. The text holds block n only if this
    // count reaches beyond the block's first index.
    size_t lines;
    // A text that ends before or inside block 3 is expected to give another controller type than
    // one that ends right after it, although neither holds block 4. Only the last case, with 166 +
    // 1 lines, contains the stored type.
    int controllerType;
    int canAutoFocusOfAxis3;
  } cases[] = {
      {kBlock3, kControllerAmpDrives, 0},            // blocks 1 and 2 only
      {kBlock3 + 5, kControllerAmpDrives, 1},        // inside block 3
      {kBlock4, kControllerBuiltInStepper, 1},       // right after block 3
      {kBlock5, kControllerSerialPlugin, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // Each case starts from the defaults again; otherwise the auto-focus flag or controller type
    // of the case before would pass for a value of this one.
    MotionControl_SetDefaultStageModel();
    ASSERT_EQ(MotionControlConfig_ReadText(FirstLines(full, c.lines)), 1);
    EXPECT_EQ(MotionControl_Config().controllerType, c.controllerType);
    EXPECT_EQ(MotionControl_AxisRecord(2).canAutoFocus, c.canAutoFocusOfAxis3);
    // The axis count sits in the mandatory part, so the stored 4 replaces the default 3 however
    // early the text ends after it.
    EXPECT_EQ(MotionControl_Config().axisCount, 4);
  }
}

TEST_F(StageConfiguration, EmptyLineEndsTheReadingInBlocksThreeFiveSevenAndEight) {
  SetNonDefault();
  std::vector<std::string> lines = Lines(MotionControlConfig_WriteText());
  // Block 7 has 60 / 20 = 3 lines an axis: the flag, the forward channel and the reverse channel.
  // Offset 3 is therefore the first line of axis 2, and axis 1 before it is complete.
  lines[kBlock7 + 3] = "";  // axis 2's DC-motor flag
  MotionControl_SetDefaultStageModel();
  // Still a success, since the mandatory part was whole. The empty line ends the reading but does
  // not refuse the file.
  ASSERT_EQ(MotionControlConfig_ReadText(FirstLines(lines, lines.size())), 1);
  EXPECT_EQ(MotionControl_AxisRecord(0).dcForwardChannel, 4);
  // The text holds 4 + 1 = 5 for this channel, so 0 shows that the reader did not go on behind the
  // empty line. The rotary flag and the ethernet setting, both stored as 1, stay at 0 for the same
  // reason.
  EXPECT_EQ(MotionControl_AxisRecord(1).dcForwardChannel, 0);  // the default
  EXPECT_EQ(MotionControl_AxisRecord(3).rotary, 0);
  EXPECT_EQ(MotionControl_Config().ethernet, 0);
}

TEST_F(StageConfiguration, IncompleteMandatoryPartReadsAsMissing) {
  SetNonDefault();
  const std::vector<std::string> full = Lines(MotionControlConfig_WriteText());
  // The last two texts swap the six lines of block 1 for their own and keep the 140 lines of block
  // 2, so only the axis count in the sixth line, 0 or 21, can be the reason for the refusal.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"inside block 1", FirstLines(full, 4)},
      {"inside block 2", FirstLines(full, kBlock3 - 1)},
      {"no axis", "1\n1\n1\n1\n0\n0\n" + FirstLines(full, kBlock3).substr(FirstLines(full, 6).size())},
      {"21 axes", "1\n1\n1\n1\n0\n21\n" + FirstLines(full, kBlock3).substr(FirstLines(full, 6).size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotionControl_SetDefaultStageModel();
    EXPECT_EQ(MotionControlConfig_ReadText(c.text), 0);
    // Nothing of a refused file is taken.
    EXPECT_EQ(MotionControl_Config().hardwarePresent, 0);
    // The texts cut short carry 4 here and the other two 0 and 21, so the default 3 shows that a
    // value read before the refusal did not reach the model.
    EXPECT_EQ(MotionControl_Config().axisCount, 3);
    EXPECT_EQ(MotionControl_AxisRecord(0).name, 'X');
  }
  // The cases above passed their text directly and wrote no file, so the fixture's fresh folder is
  // still empty.
  EXPECT_EQ(MotionControlConfig_Read(), 0);  // no file at all
}

// Lines longer than the reader's buffer are cut, and the next value comes
// from the next line all the same.
TEST_F(StageConfiguration, OverLongLinesAreCutAndTheirRestSkipped) {
  SetNonDefault();
  std::vector<std::string> lines = Lines(MotionControlConfig_WriteText());
  lines[kBlock14] = "1" + std::string(29, ' ');                 // 30 characters: axis 1's limit flag
  // The address field keeps 19 characters, so 6 of these 25 are dropped and must not turn up as
  // axis 3's address.
  lines[kBlock12 + 1] = std::string(25, '7');                   // axis 2's address
  // 1 + 1030 + 4 = 1035 characters. Were the rest of the line taken as the next one, "junk" would
  // be read as a value and the lines after it would shift.
  lines[kBlock3 + 2] = "1" + std::string(1030, ' ') + "junk";  // axis 3's auto-focus flag
  WriteFile(FirstLines(lines, lines.size()));
  MotionControl_SetDefaultStageModel();
  ASSERT_EQ(MotionControlConfig_Read(), 1);
  const MotionControlConfig& c = MotionControl_Config();
  EXPECT_EQ(c.axisVelocityLimitOn[0], 1);
  EXPECT_FLOAT_EQ(c.axisVelocityLimit[0], 1.5f);
  EXPECT_EQ(c.axisVelocityLimitOn[1], 1);
  EXPECT_FLOAT_EQ(c.axisVelocityLimit[1], 2.5f);
  EXPECT_STREQ(MotionControl_AxisRecord(1).driveIpAddress, std::string(19, '7').c_str());
  EXPECT_STREQ(MotionControl_AxisRecord(2).driveIpAddress, "10.0.0.3");
  EXPECT_EQ(MotionControl_AxisRecord(2).canAutoFocus, 1);
  EXPECT_EQ(MotionControl_AxisRecord(3).canAutoFocus, 0);
  // The tracking axes stand in the last block, so a correct 2 here shows that the reader was still
  // in step after the three long lines.
  EXPECT_EQ(DXFOverlay_GetStageAxisX(), 2);
}

TEST_F(StageConfiguration, MissingSecondLineOfAVelocityLimitTurnsItOff) {
  SetNonDefault();
  const std::vector<std::string> full = Lines(MotionControlConfig_WriteText());
  MotionControl_SetDefaultStageModel();
  // Four lines of block 14 cover the flags and limits of axes 1 and 2, and the one more is the
  // first of axis 3: 372 + 5 = 377 lines.
  ASSERT_EQ(MotionControlConfig_ReadText(FirstLines(full, kBlock14 + 4 + 1)), 1);  // axis 3's flag, no value
  EXPECT_EQ(MotionControl_Config().axisVelocityLimitOn[1], 1);
  EXPECT_EQ(MotionControl_Config().axisVelocityLimitOn[2], 0);
}

TEST_F(StageConfiguration, UnwritableRootFolderShowsTheErrorWithTheQuotedPath) {
  const fs::path gone = root / "gone";
  // The folder exists while it is made the root and is removed only afterwards, so the write meets
  // a path whose parent is gone.
  fs::create_directories(gone);
  ASSERT_EQ(App_InitFoldersFrom(nullptr, gone.string()), 1);
  fs::remove_all(gone);
  plat::test::Answer("messagebox", 1);
  MotionControlConfig_Write(nullptr);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[0].text, "Error writing settings to motion control configuration file. \"" +
                               (gone / "qnZoZuza.mc").string() + "\"");
  // The failed write must not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(gone));
}

// A name that reaches a pipe, a device, a folder or a file too big for a
// stage file is refused at once, the box names it, and the settings are
// asked for as for a missing file; their Cancel leaves the name alone.
TEST_F(StageConfiguration, AFileThatCannotBeReadIsRefusedAtOnceAndNamed) {
  struct Case {
    std::string what;
    // Puts the unreadable thing at File() and returns whether that worked. It runs in the second
    // loop, once for its case, so that the cases do not overwrite one another.
    std::function<bool()> make;
  };
  std::vector<Case> cases;
  // The lambda copies kind because it is called after this loop has ended.
  for (const qntest::Hostile kind : qntest::HostileKinds())
    cases.push_back({qntest::HostileName(kind), [this, kind] { return qntest::MakeHostile(File(), kind); }});
  // The file begins as a valid configuration and is then stretched to 1048576 + 1 bytes, so its
  // size is what sets it apart from a readable one.
  cases.push_back({"a file over 1 MiB", [this] {
                     SetNonDefault();
                     MotionControlConfig_Write(nullptr);
                     MotionControl_SetDefaultStageModel();
                     std::error_code error;
                     fs::resize_file(File(), (std::uintmax_t{1} << 20) + 1, error);
                     return !error;
                   }});
  const std::string path = File().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make());
    plat::test::Answer("messagebox", 1);
    bool asked = false;
    plat::test::OnDialog("Motion Control Settings", [&](plat::Window* d) {
      asked = true;
      plat::test::Click(plat::test::Control(d, plat::kIdCancel));
    });
    // The requests pile up over the cases, so the new box is counted against the number before the
    // load.
    const size_t before = Boxes().size();
    // 7 is neither the default 3 nor the 4 that SetNonDefault() stores, so a reset as well as a
    // partly read file would be noticed.
    MotionControl_Config().axisCount = 7;
    // The guard has to stand before the load starts, because a reader that opens a pipe without a
    // writer may wait there for good.
    qntest::PipeBlockGuard guard(path);
    EXPECT_EQ(MotionControl_LoadConfiguration(nullptr), 0);
    EXPECT_FALSE(guard.Blocked()) << "waited on the pipe";
    EXPECT_TRUE(asked);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().caption, "ERROR!");
    const std::string head = "Error reading settings from motion control configuration file. \"" + path + "\"\n";
    // Only the beginning is compared: the text behind the line break may differ with the kind of
    // file.
    EXPECT_EQ(boxes.back().text.substr(0, head.size()), head);
    EXPECT_EQ(MotionControl_Config().axisCount, 7) << "the model untouched";
    // remove_all() also copes with the case that left a folder, and it removes a link itself
    // rather than its target.
    fs::remove_all(File());
  }

  // Settings written next replace a link that leads out of the folder
  // instead of failing on a path that names nothing.
  ASSERT_TRUE(qntest::MakeHostile(File(), qntest::Hostile::kDevZeroLink));
  const size_t before = Boxes().size();
  MotionControlConfig_Write(nullptr);
  EXPECT_EQ(Boxes().size(), before);
  // symlink_status() does not follow links, so a regular file here means that the link itself was
  // replaced and not written through.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
  EXPECT_EQ(ReadFile(), MotionControlConfig_WriteText());
}

TEST_F(StageConfiguration, LoadingAWholeFileAsksNothing) {
  SetNonDefault();
  MotionControlConfig_Write(nullptr);
  MotionControl_SetDefaultStageModel();
  ASSERT_EQ(MotionControl_LoadConfiguration(nullptr), 1);
  EXPECT_EQ(MotionControl_IsPresent(), 1);
  EXPECT_EQ(MotionControl_Config().axisCount, 4);
  EXPECT_EQ(MotionControl_AnyAxisCanAutoFocus(), 1);
  // Looks at the requests of all kinds, not only the message boxes, so a settings dialog would
  // fail the test as well.
  EXPECT_TRUE(plat::test::Requests().empty());
}

}  // namespace
}  // namespace motiontest
}  // namespace app
