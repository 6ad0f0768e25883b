// The Machine Manager driven through its controls: the two up-downs and
// their limits, the machines kept in the edit copy, the lists' choice for a
// stored text, the Z offset in the current unit, OK writing the file and
// Cancel committing nothing; the output settings kept for the run only.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/session.h"
#include "fixture.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "settings/units.h"

namespace app::presettertest {
namespace {

namespace t = plat::test;

// Scripts the Machine Manager from inside the dialog and compares the fields seen there with the
// machine records and the machine file afterwards. Run registers the script before showing the
// dialog, because the show call returns only once the dialog is closed; each script therefore has
// to end with OK or Cancel. The dialog works on an edit copy, which OK moves into the records and
// the file. Units and the current image are shared by the whole program, so the fixture puts the
// units back and drops its image.
class MachineManager : public PresetterTest {
 protected:
  void SetUp() override {
    PresetterTest::SetUp();
    // The Z offset's automatic decimals measure across the current image.
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(64, 48, &status));
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
  }
  void TearDown() override {
    Units_SetUnits(linearUnit, angleUnit);
    App_ReplaceCurrentImage(nullptr);
    PresetterTest::TearDown();
  }
  // Runs the dialog with `script` inside it.
  void Run(std::function<void(plat::Window*)> script) {
    // The script has to be in place first, since showing the dialog is what runs it.
    t::OnDialog(kMachineManagerDialog, std::move(script));
    QNPS_ShowMachineManagerDialog(nullptr);
  }
  static std::string Field(plat::Window* d, int id) { return t::Text(t::Control(d, id)); }
  static std::string Chosen(plat::Window* d, int id) {
    plat::Window* list = t::Control(d, id);
    const int row = t::Selection(list);
    // A list without a selection gives a marker text, so a comparison fails readably instead of
    // indexing with a negative row.
    return row < 0 ? std::string("(none)") : t::Items(list).at(static_cast<size_t>(row));
  }
  static void Arrow(plat::Window* d, int spin, bool up) { t::UpDown(t::Control(d, spin), up); }
  static void Set(plat::Window* d, int id, const std::string& text) { plat::SetDlgItemText(d, id, text); }

  int linearUnit = 0, angleUnit = 0;
};

TEST_F(MachineManager, LoweringTheCountBelowTheShownMachineKeepsTheOthersInTheEditCopy) {
  PresetterMachineInfo& info = QNPS_MachineInfo();
  info.machineCount = 5;
  info.currentMachineNumber = 5;
  std::vector<std::string> seen;
  Run([&](plat::Window* d) {
    EXPECT_EQ(Field(d, kMmCount), "5");
    EXPECT_EQ(Field(d, kMmNumber), "5");
    Set(d, kMmName, "Fifth");
    Arrow(d, kMmCountSpin, false);
    Arrow(d, kMmCountSpin, false);
    // Two steps take the count from 5 to 3. Machine 5 was on show and is now out of range, so the
    // number follows to 3 and the name box shows that machine.
    seen = {Field(d, kMmCount), Field(d, kMmNumber), Field(d, kMmName)};
    // The number stops at the count, then at 1.
    Arrow(d, kMmNumberSpin, true);
    seen.push_back(Field(d, kMmNumber));
    // From 3 two steps reach 1, and the other two must change nothing.
    for (int i = 0; i < 4; ++i) Arrow(d, kMmNumberSpin, false);
    seen.push_back(Field(d, kMmNumber));
    // Raised again, machine 5 shows what was typed.
    Arrow(d, kMmCountSpin, true);
    Arrow(d, kMmCountSpin, true);
    // Four steps lead from machine 1 back to machine 5.
    for (int i = 0; i < 4; ++i) Arrow(d, kMmNumberSpin, true);
    seen.push_back(Field(d, kMmName));
    for (int i = 0; i < 2; ++i) Arrow(d, kMmCountSpin, false);
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "3", "Machine # 3", "3", "1", "Fifth"}));
  EXPECT_EQ(info.machineCount, 3);
  EXPECT_EQ(info.currentMachineNumber, 3);
  // Machine 5 lies beyond the committed count of 3, yet OK commits its name too, so raising the
  // count later brings it back.
  EXPECT_EQ(info.machines[4].name, "Fifth");
  EXPECT_EQ(FileLines(root / kPresetterMachineFile).size(), 6u + 15u);
}

TEST_F(MachineManager, TheCountStaysWithinOneAndFifty) {
  std::vector<std::string> seen;
  Run([&](plat::Window* d) {
    // The count starts at its default of 1, so this step down must have no effect.
    Arrow(d, kMmCountSpin, false);
    seen.push_back(Field(d, kMmCount));
    // Sixty steps from 1 would reach 61 without the upper limit.
    for (int i = 0; i < 60; ++i) Arrow(d, kMmCountSpin, true);
    seen.push_back(Field(d, kMmCount));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "50"}));
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 50);
}

TEST_F(MachineManager, TheListsShowTheStoredTextOrTheirFirstEntry) {
  PresetterMachineInfo& info = QNPS_MachineInfo();
  info.machineCount = 3;
  info.machines[0].manufacturer = "Other";
  info.machines[0].controller = "Intermac / Biesse";
  // Neither text is in its list. Machine 1 above holds texts that are.
  info.machines[1].manufacturer = "Acme";
  info.machines[1].controller = "Zeta";
  std::vector<std::string> seen;
  std::vector<std::string> manufacturers;
  Run([&](plat::Window* d) {
    manufacturers = t::Items(t::Control(d, kMmManufacturer));
    seen = {Chosen(d, kMmManufacturer), Chosen(d, kMmController)};
    // Moves on to machine 2, whose unknown texts make both lists fall back to their first entries.
    Arrow(d, kMmNumberSpin, true);
    seen.push_back(Chosen(d, kMmManufacturer));
    seen.push_back(Chosen(d, kMmController));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(manufacturers.size(), 14u);
  EXPECT_TRUE(std::is_sorted(manufacturers.begin(), manufacturers.end()));
  EXPECT_EQ(seen, (std::vector<std::string>{"Other", "Intermac / Biesse", "BBM", "Fagor"}));
  // The fallback is stored by OK although nobody picked it, so the unknown text is lost from the
  // record.
  EXPECT_EQ(info.machines[1].manufacturer, "BBM");
  EXPECT_EQ(info.machines[1].controller, "Fagor");
}

TEST_F(MachineManager, TheZOffsetIsTypedInTheCurrentUnitAndKeptInMetres) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  QNPS_MachineInfo().machines[0].zOffset = 0.002f;
  std::string shown, label;
  Run([&](plat::Window* d) {
    shown = Field(d, kMmZOffset);
    label = Field(d, kMmZOffsetLabel);
    Set(d, kMmZOffset, "12.5");
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(label, "Z Offset (millimeter):");
  // Compared as a number, because the count of decimals shown is chosen automatically.
  EXPECT_NEAR(std::stod(shown), 2.0, 1e-6);
  EXPECT_FLOAT_EQ(QNPS_MachineInfo().machines[0].zOffset, 0.0125f);
  // The file holds metres whatever the unit on screen: 12.5 mm becomes 0.0125000. The cut at 38
  // characters ends just after the seventh decimal.
  EXPECT_EQ(FileLines(root / kPresetterMachineFile).at(9).substr(0, 38), "Machine Manager - Z-Offset:  0.0125000");

  Run([&](plat::Window* d) {
    // Text that is not a number counts as 0 and replaces the 0.0125 stored before, instead of
    // leaving it.
    Set(d, kMmZOffset, "none");
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(QNPS_MachineInfo().machines[0].zOffset, 0.0f);
}

TEST_F(MachineManager, CancelCommitsNothing) {
  // Writes the file first, so there is a content that Cancel must leave untouched.
  ASSERT_EQ(QNPS_WriteMachineInfo(nullptr), 0);
  const std::string before = ReadAll(root / kPresetterMachineFile);
  Run([&](plat::Window* d) {
    Set(d, kMmName, "Changed");
    // With a count of 1 the number could not move, so the count is raised first and the script can
    // edit machine 2 as well.
    Arrow(d, kMmCountSpin, true);
    Arrow(d, kMmNumberSpin, true);
    Set(d, kMmName, "Changed too");
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(QNPS_MachineInfo().machineCount, 1);
  EXPECT_EQ(QNPS_MachineInfo().currentMachineNumber, 1);
  EXPECT_EQ(QNPS_MachineInfo().machines[0].name, "Machine # 1");
  EXPECT_EQ(QNPS_MachineInfo().machines[1].name, "Machine # 2");
  EXPECT_EQ(ReadAll(root / kPresetterMachineFile), before);
}

TEST_F(MachineManager, OutputSettingsLastTheRunAndAreNotSaved) {
  std::vector<bool> ticks;
  // Nests two dialogs: the output script is registered first, then the Machine Manager's script
  // sends the command that opens the output dialog. The send returns when that dialog is closed,
  // after which the Machine Manager is cancelled.
  auto openOutput = [&](std::function<void(plat::Window*)> script) {
    t::OnDialog(kMachineOutputDialog, std::move(script));
    Run([](plat::Window* d) {
      plat::SendMessage(d, plat::kWmCommand, kMmOutputSettings, 0);
      t::Click(t::Control(d, plat::kIdCancel));
    });
  };
  openOutput([&](plat::Window* o) {
    t::Click(t::Control(o, kMoStockAllowance));
    ticks.push_back(t::IsChecked(t::Control(o, kMoStockAllowance)));
    t::Click(t::Control(o, plat::kIdOk));
  });
  openOutput([&](plat::Window* o) {
    ticks.push_back(t::IsChecked(t::Control(o, kMoStockAllowance)));
    ticks.push_back(t::IsChecked(t::Control(o, kMoEccentricity)));
    // Unticks the box but leaves by Cancel, so the third opening must find it ticked again.
    t::Click(t::Control(o, kMoStockAllowance));
    t::Click(t::Control(o, plat::kIdCancel));
  });
  openOutput([&](plat::Window* o) {
    ticks.push_back(t::IsChecked(t::Control(o, kMoStockAllowance)));
    t::Click(t::Control(o, plat::kIdCancel));
  });
  // In order: ticked by the click, still ticked although the Machine Manager was cancelled,
  // eccentricity untouched, and still ticked after the cancelled change.
  EXPECT_EQ(ticks, (std::vector<bool>{true, true, false, true}));
  // The Machine Manager's Cancel wrote nothing.
  EXPECT_FALSE(fs::exists(root / kPresetterMachineFile));
}

}  // namespace
}  // namespace app::presettertest
