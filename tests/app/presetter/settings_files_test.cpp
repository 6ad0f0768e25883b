// The presetter's options and machine files: what the writers put where,
// the version gates and missing lines of the readers with their messages,
// and outside input that does not fit (short lines, long texts, a long
// list, a last line without its end).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/msgbox.h"

namespace app::presettertest {
namespace {

// The header of a file of the given version, with the program's line ends.
std::string Header(const char* version) {
  return std::string("\xEF\xBB\xBFQuarnel(r) ZoZuza\r\n\r\nVersion ") + version +
         "(r) 21/May./2025\r\nCopyright (c) 2025. All rights reserved.\r\n\r\n";
}

// The five option lines that each version in these tests contains. Their values differ from the
// defaults where it matters: the name is Stone and not TS, and the operator flag is 1 and not 0.
const char* kOptionLines =
    "Auto-generate new toolset name:  0\r\nStone\r\nNew toolset date can be edited:  1\r\n"
    "New toolset time can be edited:  1\r\nNew toolset operator can be edited:  1\r\n";

using SettingsFiles = PresetterTest;

TEST_F(SettingsFiles, NoFilesKeepTheDefaultsSilentlyAndShutdownWritesTheOptions) {
  // A missing file has its own return code and opens no message box, unlike a file that breaks off
  // or is too new.
  EXPECT_EQ(QNPS_ReadSettings(nullptr), kPresetterNoFile);
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterNoFile);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(QNPS_Settings().baseToolsetName, "TS");
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 1);

  EXPECT_EQ(QNPS_WriteSettings(nullptr), 0);
  const std::string text = ReadAll(root / kPresetterSettingsFile);
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> lines = FileLines(root / kPresetterSettingsFile);
  // Five header lines, five toolset options and five lines for the toolset check make 15.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[2], "Version 17.06(r) 21/May./2025");
  EXPECT_EQ(lines[5], "Auto-generate new toolset name:  1");
  EXPECT_EQ(lines[6], "TS");
  EXPECT_EQ(lines[9], "New toolset operator can be edited:  0");
  EXPECT_EQ(lines[10], "Check toolset - Get Tool Shape Snap Radius (in pixels):  25");
  EXPECT_EQ(lines[11], "Check toolset - Draw Search Range:  0");
  EXPECT_EQ(lines[12], "Check toolset - Show Material:  1");
  EXPECT_EQ(lines[13], "Check toolset - Show Material Drawing Mode:  0");
  EXPECT_EQ(lines[14], "Check toolset - Show Material Drawing Color (r,g,b):  211 117 6");
  // Every line ends in CR LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
  // Blank lines are written as CR LF CR LF, which never puts two line feeds side by side, so a hit
  // here would mean a blank line without its CR.
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST_F(SettingsFiles, TheOptionsComeBackAsWritten) {
  QNPS_Settings() = {0, "Toolset \xC3\xA9t\xC3\xA9", 1, 0, 1};
  QNPS_OutsideValues() = {12, 0, 2, {1, 2, 250}};
  ASSERT_EQ(QNPS_WriteSettings(nullptr), 0);
  // Both groups of values are reset between writing and reading; otherwise a reader that stored
  // nothing would pass, because the written values would still be in memory.
  QNPS_SetDefaultSettings();
  QNPS_OutsideValues() = PresetterOutsideValues{};
  ASSERT_EQ(QNPS_ReadSettings(nullptr), kPresetterFileRead);
  const PresetterSettings& s = QNPS_Settings();
  EXPECT_EQ(s.autoGenerateName, 0);
  EXPECT_EQ(s.baseToolsetName, "Toolset \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(s.dateEditable, 1);
  EXPECT_EQ(s.timeEditable, 0);
  EXPECT_EQ(s.operatorEditable, 1);
  const PresetterOutsideValues& o = QNPS_OutsideValues();
  EXPECT_EQ(o.snapRadius, 12);
  EXPECT_EQ(o.showMaterial, 0);
  EXPECT_EQ(o.materialDrawingMode, 2);
  EXPECT_EQ(o.materialColor, (std::array<std::uint8_t, 3>{1, 2, 250}));
}

TEST_F(SettingsFiles, OlderOptionFilesEndEarlierAndKeepTheLaterValues) {
  struct Case {
    const char* version;
    std::string rest;
    int snapRadius;
    int showMaterial;
  };
  // The version decides how many lines the reader asks for: 5 option lines at 16.66, 7 at 16.70
  // and 10 at 16.77. The numbers at the end of each case are the snap radius and the show-material
  // flag expected afterwards, 25 and 1 being the defaults.
  const Case cases[] = {
      {"16.66", "", 25, 1},
      {"16.70", "Check toolset - Get Tool Shape Snap Radius (in pixels):  9\r\nCheck toolset - Draw Search Range:  1\r\n", 9, 1},
      {"16.77",
       "Check toolset - Get Tool Shape Snap Radius (in pixels):  9\r\nCheck toolset - Draw Search Range:  1\r\n"
       "Check toolset - Show Material:  0\r\nCheck toolset - Show Material Drawing Mode:  1\r\n"
       "Check toolset - Show Material Drawing Color (r,g,b):  1 2 3\r\n",
       9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Reset for each case, so that a 25 or a 1 is the default being kept and not a value from the
    // case before.
    QNPS_OutsideValues() = PresetterOutsideValues{};
    Write(kPresetterSettingsFile, Header(c.version) + kOptionLines + c.rest);
    EXPECT_EQ(QNPS_ReadSettings(nullptr), kPresetterFileRead);
    EXPECT_EQ(QNPS_Settings().baseToolsetName, "Stone");
    EXPECT_EQ(QNPS_Settings().operatorEditable, 1);
    EXPECT_EQ(QNPS_OutsideValues().snapRadius, c.snapRadius);
    EXPECT_EQ(QNPS_OutsideValues().showMaterial, c.showMaterial);
  }
  // Checks what the last case left behind, so the 16.77 case, the only one with a colour line, has
  // to stay last.
  EXPECT_EQ(QNPS_OutsideValues().materialColor, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsFiles, ANewerFileIsRefusedUnread) {
  // 17.07 is one step above the 17.06 the program writes itself. The lines after the header are
  // valid, so a name still at TS proves that reading stopped at the version.
  Write(kPresetterSettingsFile, Header("17.07") + kOptionLines);
  // The answer is queued before the call, because the message box opens and closes inside it. Each
  // expected box needs an answer of its own.
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(QNPS_ReadSettings(nullptr), kPresetterNewerVersion);
  EXPECT_EQ(QNPS_Settings().baseToolsetName, "TS");
  Write(kPresetterMachineFile, Header("17.07") + "Machine Manager - Number of Machines:  0\r\n");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterNewerVersion);
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 1);
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "The Presetter Settings file cannot be read.\nIt was created using a more recent version\nof Quarnel(r) "
            "ZoZuza than the one that you are currently running.");
  EXPECT_EQ(boxes[0].caption, "Invalid File");
  // 48 is the length of the first sentence; the rest of the text is not compared here.
  EXPECT_EQ(boxes[1].text.substr(0, 48), "The Presetter Machine Info. file cannot be read.");
  EXPECT_EQ(boxes[1].caption, "Invalid File");
}

TEST_F(SettingsFiles, TheDefaultMachineFileHasElevenLines) {
  ASSERT_EQ(QNPS_WriteMachineInfo(nullptr), 0);
  const std::vector<std::string> lines = FileLines(root / kPresetterMachineFile);
  const std::vector<std::string> machine = {"Machine Manager - Number of Machines:  1", "Machine # 1", "Breton", "Siemens",
                                            "Machine Manager - Z-Offset:  0.0000000000", ""};
  // Five header lines, the count line and five lines for the one machine. The last of them is the
  // empty additional info, which is still written as a line so that a following machine would
  // start where the reader expects it.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), machine);
}

TEST_F(SettingsFiles, MachineListsReadAsFarAsTheyGo) {
  // Count 0: nothing more is read.
  Write(kPresetterMachineFile, Header("17.06") + "Machine Manager - Number of Machines:  0\r\nnot read\r\n");
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterFileRead);
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 0);
  // A count of 0 changes only the count; the entries of the machine array stay as they were.
  EXPECT_EQ(QNPS_MachineInfo().machines[0].name, "Machine # 1");

  // Three announced, the file ends after the second machine's Z offset.
  Write(kPresetterMachineFile, Header("17.06") +
                                   "Machine Manager - Number of Machines:  3\r\n"
                                   "Saw\r\nOther\r\nNum\r\nMachine Manager - Z-Offset:  0.0010000000\r\nfirst\r\n"
                                   "Mill\r\nBBM\r\nFagor\r\nMachine Manager - Z-Offset:  -0.2500000000\r\n");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterLineMissing);
  const PresetterMachineInfo& info = QNPS_MachineInfo();
  // Nothing is rolled back when the file breaks off: the count stays at the announced 3, the first
  // machine is complete, the second has its values up to the Z offset, and the third keeps its
  // default name.
  EXPECT_EQ(info.machineCount, 3);
  EXPECT_EQ(info.machines[0].name, "Saw");
  EXPECT_EQ(info.machines[0].additionalInfo, "first");
  EXPECT_FLOAT_EQ(info.machines[0].zOffset, 0.001f);
  EXPECT_EQ(info.machines[1].manufacturer, "BBM");
  EXPECT_FLOAT_EQ(info.machines[1].zOffset, -0.25f);
  EXPECT_EQ(info.machines[2].name, "Machine # 3");
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error reading file " + (root / kPresetterMachineFile).string());
  EXPECT_EQ(boxes[0].caption, "ERROR!");
}

TEST_F(SettingsFiles, ACountAboveFiftyReadsFiftyMachines) {
  std::string text = Header("17.06") + "Machine Manager - Number of Machines:  60\r\n";
  for (int k = 1; k <= 60; ++k)
    text += "M" + std::to_string(k) + "\r\nBBM\r\nNum\r\nMachine Manager - Z-Offset:  0.5\r\n\r\n";
  Write(kPresetterMachineFile, text);
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterFileRead);
  // The count is brought down to the 50 entries there is room for, and the ten further machines in
  // the file are left unread without an error.
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 50);
  EXPECT_EQ(QNPS_MachineInfo().machines[49].name, "M50");
  ASSERT_EQ(QNPS_WriteMachineInfo(nullptr), 0);
  // Five header lines and the count line, then 50 machines of five lines each: 6 + 250 = 256.
  EXPECT_EQ(FileLines(root / kPresetterMachineFile).size(), 6u + 250u);
}

TEST_F(SettingsFiles, LinesThatDoNotFitAreReadWithinThemselves) {
  // A long name is cut at 79 bytes before the character that would not fit
  // whole, and the next line keeps its place; LF alone ends lines too; a
  // count line shorter than its label reads 0; the last line keeps its
  // last character though no line end follows it.
  const std::string longName = std::string(78, 'a') + "\xC3\xA9" + "tail";
  Write(kPresetterMachineFile, Header("17.06") + "Machine Manager - Number of Machines:  2\n" + longName +
                                   "\nBBM\nNum\nMachine Manager - Z-Of\nx\nB\nC\nD\nMachine Manager - Z-Offset:  2.5\nlast");
  EXPECT_EQ(QNPS_ReadMachineInfo(nullptr), kPresetterFileRead);
  const PresetterMachineInfo& info = QNPS_MachineInfo();
  // The name is 78 + 2 + 4 = 84 bytes long. A cut at 79 would fall between the two bytes of the
  // accented letter, so that letter is dropped as well and 78 remain.
  EXPECT_EQ(info.machines[0].name, std::string(78, 'a'));
  EXPECT_EQ(info.machines[0].manufacturer, "BBM");
  EXPECT_EQ(info.machines[0].zOffset, 0.0f);
  EXPECT_EQ(info.machines[1].name, "B");
  EXPECT_FLOAT_EQ(info.machines[1].zOffset, 2.5f);
  EXPECT_EQ(info.machines[1].additionalInfo, "last");

  // Option lines cut short: values past the line's end read 0, a colour
  // line without ':' leaves the colour.
  Write(kPresetterSettingsFile, Header("17.06") +
                                    "Auto-generate\r\nTS2\r\nNew toolset date can be edited:  1\r\nNew\r\nNew\r\n"
                                    "Check\r\nCheck\r\nCheck toolset - Show Material:  0\r\nCheck\r\nno colour here\r\n");
  EXPECT_EQ(QNPS_ReadSettings(nullptr), kPresetterFileRead);
  EXPECT_EQ(QNPS_Settings().autoGenerateName, 0);
  EXPECT_EQ(QNPS_Settings().baseToolsetName, "TS2");
  EXPECT_EQ(QNPS_Settings().dateEditable, 1);
  // A line too short to hold its value stores 0 in place of the default 25. The colour behaves
  // differently: without a colon nothing is stored and 211 117 6 stays.
  EXPECT_EQ(QNPS_OutsideValues().snapRadius, 0);
  EXPECT_EQ(QNPS_OutsideValues().materialColor, (std::array<std::uint8_t, 3>{211, 117, 6}));
  // Short lines count as read, so neither file leads to a message; only a line that is missing
  // altogether does.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsFiles, AFailedWriteSaysSoAndLeavesTheOldFile) {
  Write(kPresetterSettingsFile, "old");
  Write(kPresetterMachineFile, "old");
  // The temporary beside each file cannot be made.
  fs::create_directories(root / (std::string(kPresetterSettingsFile) + ".tmp") / "x");
  // The inner x keeps the directory from being empty, so it can neither be opened as a file nor
  // simply removed to make room for the temporary.
  fs::create_directories(root / (std::string(kPresetterMachineFile) + ".tmp") / "x");
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(QNPS_WriteSettings(nullptr), 1);
  EXPECT_EQ(QNPS_WriteMachineInfo(nullptr), 1);
  EXPECT_EQ(ReadAll(root / kPresetterSettingsFile), "old");
  EXPECT_EQ(ReadAll(root / kPresetterMachineFile), "old");
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The message names the file the user knows, not the temporary that could not be opened.
  EXPECT_EQ(boxes[0].text, "Cannot open file " + (root / kPresetterSettingsFile).string());
  EXPECT_EQ(boxes[1].caption, "ERROR!");
}

}  // namespace
}  // namespace app::presettertest
