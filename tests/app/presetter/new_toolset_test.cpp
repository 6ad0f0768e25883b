// The toolset record's two initialisations and the New Toolset dialog
// driven through its controls: what it proposes at 14:05:09 on 3 July 2025,
// OK's checks in order with their texts, the intervals per tool, the
// up-downs' limits, inch units, Cancel, and the settings dialog.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/layout_check.h"
#include "platform/user.h"
#include "toolset_fixture.h"

namespace app::presettertest {
namespace {

// Works the New Toolset dialog by a script that types, clicks and presses arrows, then checks what
// it showed, the toolset record and whether the Check Toolset window opened. Opening the dialog
// resets the record to its defaults. An accepted OK then stores the entries, opens that window and
// returns 1; a refused OK shows a message box and leaves the dialog up; Cancel returns 0 and
// leaves the defaults. The script is registered before the dialog is shown and has to close it, as
// Run returns only then.
class NewToolset : public ToolsetTest {
 protected:
  // Runs the dialog with `script` inside it; its result.
  int Run(std::function<void(plat::Window*)> script) {
    t::OnDialog(kNewToolsetDialog, std::move(script));
    return QNPS_ShowNewToolsetDialog(nullptr);
  }
  static void Set(plat::Window* d, int id, const std::string& text) { t::Type(t::Control(d, id), text); }
  static std::string Text(plat::Window* d, int id) { return t::Text(t::Control(d, id)); }
  static void Arrow(plat::Window* d, int spin, bool up) { t::UpDown(t::Control(d, spin), up); }
  static void Press(plat::Window* d, int id) { t::Click(t::Control(d, id)); }
};

TEST_F(NewToolset, ClearingAndResettingGiveTheirTablesAndKeepTheProfile) {
  ToolsetRecord r;
  // A value that neither call may touch. The other fields set here have to be judged against the
  // reset.
  r.profileShapeIndex = 12;
  r.toolsetName = "old";
  r.toolShapeDefined = 1;
  r.tools[3].radiusRecorded = 1;
  QNPS_ResetToolsetRecord(r);
  EXPECT_EQ(r.profileShapeIndex, 12);
  EXPECT_EQ(r.toolsetName, "");
  EXPECT_EQ(r.toolShapeDefined, 1) << "the reset keeps the shape flag";
  EXPECT_EQ((std::vector<int>{r.numberOfTools, r.lastMetalToolNumber, r.includesToolZero, r.materialOrientation,
                              r.centerMaterial, r.machineNumber, r.baseToolCode, r.toolCodeIncrement,
                              r.applyProfileVariationTest, r.toolShapeChangeable}),
            (std::vector<int>{7, 4, 0, 1, 0, 1, 100, 10, 1, 1}));
  // Exact comparison works, as the record holds these very constants without any arithmetic.
  EXPECT_EQ((std::vector<float>{r.materialThickness, r.zStep, r.maximumEccentricity, r.maintenanceIntervalMetals,
                                r.maintenanceIntervalPolishers, r.edmIntervalMetals}),
            (std::vector<float>{0.025f, 0.002f, 0.001f, 220, 110, 2200}));
  EXPECT_EQ(r.created.hour, 14);
  EXPECT_EQ(r.created.second, 9);
  // The reset treats all tools alike: each gets the metal intervals and the base code 100, with
  // the increment of 10 not yet applied.
  for (const ToolEntry& tool : r.tools) {
    EXPECT_EQ((std::vector<float>{tool.maximumStockRemoval, tool.maximumProfileVariation, tool.maintenanceInterval,
                                  tool.edmInterval, tool.firstRadius, tool.latestRadius}),
              (std::vector<float>{0.001f, 0.001f, 220, 2200, 0, 0}));
    EXPECT_EQ(tool.toolCode, 100);
    EXPECT_EQ(tool.radiusRecorded, 0);
  }

  // Runs on the record just reset, so each zero below replaces a default, apart from the shape
  // flag, which still held its 1 from the start.
  QNPS_ClearToolsetRecord(r);
  EXPECT_EQ(r.profileShapeIndex, 12);
  // Clearing is not zeroing throughout: the profile variation test and the changeable shape stay
  // at 1. Unlike the reset, it also drops the shape flag.
  EXPECT_EQ((std::vector<int>{r.numberOfTools, r.lastMetalToolNumber, r.machineNumber, r.baseToolCode,
                              r.applyProfileVariationTest, r.toolShapeDefined, r.toolShapeChangeable, r.created.year}),
            (std::vector<int>{0, 0, 0, 0, 1, 0, 1, 0}));
  // Index 8 is the ninth tool, beyond the default count of seven, so the clearing is seen to cover
  // unused entries.
  EXPECT_EQ(r.tools[8].toolCode, 0);
  EXPECT_EQ(r.tools[8].maintenanceInterval, 0);
}

TEST_F(NewToolset, ProposesNameDateTimeAndOperatorAndCancelKeepsTheReset) {
  std::vector<std::string> seen;
  bool nameEnabled = true, dateEnabled = true, thicknessEnabled = true;
  const int r = Run([&](plat::Window* d) {
    // Collected while the dialog is open, because its controls are gone once Run returns.
    seen = {Text(d, kNtName), Text(d, kNtDate), Text(d, kNtTime), Text(d, kNtOperator), Text(d, kNtTools),
            Text(d, kNtLastMetal), Text(d, kNtThickness), Text(d, kNtMetals), Text(d, kNtPolishers), Text(d, kNtEdm),
            Text(d, kNtMachine), Text(d, kNtMachineName), Text(d, kNtBaseCode), Text(d, kNtMetalsLabel),
            Text(d, kNtThicknessLabel)};
    nameEnabled = t::IsEnabled(t::Control(d, kNtName));
    dateEnabled = t::IsEnabled(t::Control(d, kNtDate));
    thicknessEnabled = t::IsEnabled(t::Control(d, kNtThickness));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kNtFaceDown)));
    EXPECT_EQ(t::Items(t::Control(d, kNtProfile)).size(), 38u);
    EXPECT_EQ(t::Items(t::Control(d, kNtBrand)).size(), 9u);
    EXPECT_EQ(t::Items(t::Control(d, kNtType)).size(), 15u);
    EXPECT_EQ(t::Items(t::Control(d, kNtDetail)).front(), "2 mm") << "detail sizes keep their order";
    Press(d, plat::kIdCancel);
  });
  EXPECT_EQ(r, 0);
  // Date and time go into the name without leading zeros: 3 July 2025 at 14:05:09 gives 7-3-2025
  // and 14-5-9. The thickness shown is 20 mm, although the reset record holds 0.025 m, so it does
  // not come from the record.
  EXPECT_EQ(seen, (std::vector<std::string>{"TS-7-3-2025-14-5-9-01", "7-3-2025", "14:5:9",
                                            QNPS_FieldText(plat::UserName()), "7", "4", "20.0000", "220", "110",
                                            "2200", "1", "Machine # 1", "100",
                                            "Maintenance Interval - metals (meters):",
                                            "Material Thickness (millimeter):"}));
  EXPECT_FALSE(nameEnabled) << "the name is generated";
  EXPECT_FALSE(dateEnabled);
  EXPECT_FALSE(thicknessEnabled);
  const ToolsetRecord& record = QNPS_Toolset();
  // The seven tools and the creation time come from the reset on opening, which Cancel does not
  // undo.
  EXPECT_EQ(record.numberOfTools, 7);
  EXPECT_EQ(record.created.minute, 5);
  EXPECT_EQ(record.toolsetName, "") << "nothing of the dialog reached the record";
  EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 0);
}

TEST_F(NewToolset, OkRefusesWithTheFirstFailingChecksText) {
  struct Case {
    const char* name;
    std::function<void(plat::Window*)> edit;
    const char* message;
  };
  // Shared by three cases, since a number too low, too high or too high because of Tool #0 gets
  // the same text.
  const char* lastMetal =
      "Invalid last metal tool number.\nThe number of the last metal tools needs to be between 1 and the number of tools.";
  const std::vector<Case> cases = {
      {"typed thickness 0",
       [](plat::Window* d) {
         // The thickness box is locked until this entry is chosen, so the choice has to come
         // before the typing.
         t::Select(t::Control(d, kNtThicknessList), kOtherThickness);
         EXPECT_TRUE(t::IsEnabled(t::Control(d, kNtThickness))) << "\"Other\" frees the box";
         Set(d, kNtThickness, "0");
       },
       "Invalid Material Thickness."},
      {"negative Z-step", [](plat::Window* d) { Set(d, kNtZStep, "-0.001"); }, "Invalid Z-Step."},
      {"10 tools", [](plat::Window* d) { Set(d, kNtTools, "10"); },
       "Invalid number of tools.\nThe number of tools needs to be between 4 and 9."},
      {"9 tools, last metal 0",
       [](plat::Window* d) {
         Set(d, kNtTools, "9");
         Set(d, kNtLastMetal, "0");
       },
       lastMetal},
      {"9 tools, last metal 10",
       [](plat::Window* d) {
         Set(d, kNtTools, "9");
         Set(d, kNtLastMetal, "10");
       },
       lastMetal},
      {"Tool #0, 9 tools, last metal 9",
       [](plat::Window* d) {
         // Tool #0 takes one of the nine places, so the numbers run from 0 to 8 and a last metal
         // tool 9 does not exist. The same 9 of 9 is within the arrows' limit when there is no
         // Tool #0.
         Press(d, kNtToolZero);
         Set(d, kNtTools, "9");
         Set(d, kNtLastMetal, "9");
       },
       lastMetal},
      {"empty name",
       [](plat::Window* d) {
         t::Click(t::Control(d, kNtToolZero));
         // The box is disabled while the name is generated, so the text is put in directly instead
         // of being typed.
         plat::SetDlgItemText(d, kNtName, "");
       },
       "Invalid Toolset Name."},
      {"both wrong: the thickness first",
       [](plat::Window* d) {
         // The three tools are wrong as well, but the thickness is checked before the number of
         // tools and only its text appears.
         t::Select(t::Control(d, kNtThicknessList), kOtherThickness);
         Set(d, kNtThickness, "-1");
         Set(d, kNtTools, "3");
       },
       "Invalid Material Thickness."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is queued beforehand, because the box opens in the middle of pressing OK and
    // would otherwise wait.
    t::Answer("messagebox", plat::kIdOk);
    // The list of boxes grows through all the cases, so only the increase tells what this one
    // caused.
    const std::size_t before = Boxes().size();
    bool stillOpen = false;
    Run([&](plat::Window* d) {
      c.edit(d);
      Press(d, plat::kIdOk);
      // Read between OK and Cancel: a refused OK must leave the dialog up, and Cancel then ends
      // it.
      stillOpen = t::IsVisible(d);
      Press(d, plat::kIdCancel);
    });
    const std::vector<plat::ScriptedRequest> boxes = Boxes();
    // Exactly one box, and fatal otherwise, since back() below needs an entry.
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, c.message);
    EXPECT_EQ(boxes.back().caption, "ERROR!");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 0);
    // Seven is the reset's value; the cases that typed 9, 10 or 3 must not have changed it.
    EXPECT_EQ(QNPS_Toolset().numberOfTools, 7) << "nothing reached the record";
  }
}

TEST_F(NewToolset, OkGivesEachToolTheIntervalsOfItsKind) {
  struct Case {
    const char* name;
    int tools, lastMetal;
    bool toolZero;
    // How many tools, counted from index 0, are expected to be metal.
    int metalTools;
  };
  // Tool #0 is metal and comes before tool 1, so it adds one: a last metal tool 4 means tools 0 to
  // 4, which is five. With 9 tools and last metal 8 there is no polisher left.
  for (const Case& c : {Case{"9 tools, last metal 4", 9, 4, false, 4}, Case{"with Tool #0", 9, 4, true, 5},
                        Case{"4 tools, 3 metal", 4, 3, false, 3}, Case{"Tool #0, last metal 8 of 9", 9, 8, true, 9}}) {
    SCOPED_TRACE(c.name);
    const int r = Run([&](plat::Window* d) {
      if (c.toolZero) Press(d, kNtToolZero);
      Set(d, kNtTools, std::to_string(c.tools));
      Set(d, kNtLastMetal, std::to_string(c.lastMetal));
      // Differs from the reset's 2200, which makes it visible which tools received the typed
      // value.
      Set(d, kNtEdm, "3000");
      Press(d, plat::kIdOk);
    });
    EXPECT_EQ(r, 1);
    const ToolsetRecord& record = QNPS_Toolset();
    EXPECT_EQ(record.toolsetName, "TS-7-3-2025-14-5-9-01");
    EXPECT_EQ(record.numberOfTools, c.tools);
    EXPECT_EQ(record.brandText, "ADI");
    EXPECT_EQ(record.detailSizeText, "2 mm");
    for (int i = 0; i < c.tools; ++i) {
      const ToolEntry& tool = record.tools[static_cast<std::size_t>(i)];
      const bool metal = i < c.metalTools;
      EXPECT_EQ(tool.maintenanceInterval, metal ? 220.0f : 110.0f) << "tool index " << i;
      // Polishers keep the reset's 2200. In the third case index 3 is a polisher after being metal
      // with 3000 in the second, so the record must have been reset in between.
      EXPECT_EQ(tool.edmInterval, metal ? 3000.0f : 2200.0f) << "tool index " << i;
    }
    EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 1);
    // Closed in each round, so that the check above cannot be met by a window left from the round
    // before.
    QNPS_CloseCheckToolsetWindow();
  }
}

TEST_F(NewToolset, TheUpDownsStayWithinTheirLimits) {
  QNPS_MachineInfo().machineCount = 3;
  std::vector<std::string> seen;
  Run([&](plat::Window* d) {
    // From 7 tools two steps reach the limit of 9, and the other two must do nothing.
    for (int i = 0; i < 4; ++i) Arrow(d, kNtToolsSpin, true);
    seen.push_back(Text(d, kNtTools));
    // Starting at 4, the last metal tool stops at the current number of tools, 9.
    for (int i = 0; i < 9; ++i) Arrow(d, kNtLastMetalSpin, true);
    seen.push_back(Text(d, kNtLastMetal));
    for (int i = 0; i < 9; ++i) Arrow(d, kNtToolsSpin, false);
    // Lowering the tools to their minimum of 4 pulls the last metal tool down from 9 to 4 as well.
    seen.push_back(Text(d, kNtTools) + "/" + Text(d, kNtLastMetal));
    // With a "Tool #0" the last metal tool stays below the number of tools.
    Press(d, kNtToolZero);
    Arrow(d, kNtLastMetalSpin, true);
    seen.push_back(Text(d, kNtTools) + "/" + Text(d, kNtLastMetal));
    // Three machines are defined, so five steps up end at 3 and five steps down at 1. The name
    // beside the number follows.
    for (int i = 0; i < 5; ++i) Arrow(d, kNtMachineSpin, true);
    seen.push_back(Text(d, kNtMachine) + " " + Text(d, kNtMachineName));
    for (int i = 0; i < 5; ++i) Arrow(d, kNtMachineSpin, false);
    seen.push_back(Text(d, kNtMachine));
    Press(d, plat::kIdCancel);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"9", "9", "4/4", "4/3", "3 Machine # 3", "1"}));

  QNPS_MachineInfo().machineCount = 1;
  Run([&](plat::Window* d) {
    Arrow(d, kNtMachineSpin, true);
    EXPECT_EQ(Text(d, kNtMachine), "1") << "with one machine the arrows do nothing";
    Press(d, plat::kIdCancel);
  });
}

TEST_F(NewToolset, InchUnitsShowFeetAndInches) {
  Units_SetUnits(kUnitInch, kAngleDegrees);
  std::vector<std::string> seen;
  const int r = Run([&](plat::Window* d) {
    seen = {Text(d, kNtMetalsLabel), Text(d, kNtPolishersLabel), Text(d, kNtEdmLabel), Text(d, kNtMetals),
            Text(d, kNtThicknessLabel), Text(d, kNtThickness)};
    Press(d, plat::kIdOk);
  });
  // 220 m / 0.3048 is 721.8, shown as 722 feet, and 20 mm / 25.4 is 0.7874 inch.
  EXPECT_EQ(seen, (std::vector<std::string>{"Maintenance Interval - metals (feet):",
                                            "Maintenance Interval - polishers (feet):", "EDM Interval - metals (feet):",
                                            "722", "Material Thickness (inch):", "0.7874"}));
  ASSERT_EQ(r, 1);
  // 722 feet back in metres, and the thickness in metres.
  EXPECT_NEAR(QNPS_Toolset().maintenanceIntervalMetals, 220.07f, 0.01f);
  // Converting the rounded text back gives 0.7874 * 25.4 = 19.99996 mm, hence a tolerance instead
  // of equality.
  EXPECT_NEAR(QNPS_Toolset().materialThickness, 0.02f, 1e-6f);
}

// The labels as the dialog opens them, with their unit joined on: every
// line of each shows whole, in metres and in feet.
TEST_F(NewToolset, TheOpenedDialogShowsEveryLabelWhole) {
  // Both units are tried because the unit is part of the label text and changes its length.
  for (const int unit : {kUnitMillimeter, kUnitInch}) {
    SCOPED_TRACE(unit);
    Units_SetUnits(unit, kAngleDegrees);
    std::vector<std::string> faults;
    Run([&](plat::Window* d) {
      // The layout is examined while the dialog is open. The texts are gathered so that a failure
      // lists all faults of that unit at once.
      for (const t::LayoutFault& f : t::LayoutFaults(d)) faults.push_back(f.what);
      Press(d, plat::kIdCancel);
    });
    EXPECT_THAT(faults, ::testing::IsEmpty());
  }
}

TEST_F(NewToolset, CenterMaterialZeroesAndLocksTheZStep) {
  std::vector<std::string> seen;
  Run([&](plat::Window* d) {
    Press(d, kNtCenterMaterial);
    seen = {Text(d, kNtZStep), t::IsEnabled(t::Control(d, kNtZStep)) ? "on" : "off"};
    // The second press unlocks the box but does not bring the old Z-step back.
    Press(d, kNtCenterMaterial);
    seen.push_back(t::IsEnabled(t::Control(d, kNtZStep)) ? "on" : "off");
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"0.0000", "off", "on"}));
  // The 0 written by centring is what OK stores, not the reset's 0.002.
  EXPECT_EQ(QNPS_Toolset().zStep, 0.0f);
  EXPECT_EQ(QNPS_Toolset().centerMaterial, 0);
}

TEST_F(NewToolset, SettingsResetTrimAndChangeTheProposal) {
  // All three start away from their defaults, so the reset button has something to change in each.
  QNPS_Settings().autoGenerateName = 0;
  QNPS_Settings().baseToolsetName = "Old";
  QNPS_Settings().dateEditable = 1;
  std::vector<std::string> inside;
  // Registered now but run later, when the New Toolset dialog below receives its settings command.
  t::OnDialog(kNewToolsetSettingsDialog, [&](plat::Window* s) {
    EXPECT_FALSE(t::IsEnabled(t::Control(s, kNsBaseName))) << "the base name needs auto-generation";
    EXPECT_TRUE(t::IsChecked(t::Control(s, kNsDateEditable)));
    t::Click(t::Control(s, kNsResetDefaults));
    // Read before the next edits, so these are the defaults themselves: a generated name with base
    // TS and nothing else editable.
    inside = {t::IsChecked(t::Control(s, kNsAutoName)) ? "1" : "0", t::Text(t::Control(s, kNsBaseName)),
              t::IsChecked(t::Control(s, kNsDateEditable)) ? "1" : "0",
              t::IsChecked(t::Control(s, kNsTimeEditable)) ? "1" : "0",
              t::IsChecked(t::Control(s, kNsOperatorEditable)) ? "1" : "0"};
    // The blanks at both ends must be gone once stored, while the one inside the name stays.
    t::Type(t::Control(s, kNsBaseName), "  Line 2  ");
    t::Click(t::Control(s, kNsTimeEditable));
    t::Click(t::Control(s, plat::kIdOk));
  });
  std::string proposed;
  bool nameEnabled = true, timeEnabled = false;
  Run([&](plat::Window* d) {
    // The send returns after the settings dialog has closed, so the fields read next already
    // follow the new settings.
    plat::SendMessage(d, plat::kWmCommand, kNtMenuSettings, 0);
    proposed = Text(d, kNtName);
    nameEnabled = t::IsEnabled(t::Control(d, kNtName));
    timeEnabled = t::IsEnabled(t::Control(d, kNtTime));
    Press(d, plat::kIdCancel);
  });
  EXPECT_EQ(inside, (std::vector<std::string>{"1", "TS", "0", "0", "0"}));
  const PresetterSettings& s = QNPS_Settings();
  EXPECT_EQ(s.baseToolsetName, "Line 2");
  // The date goes back to locked by the reset, and the time is editable through the click made
  // after it.
  EXPECT_EQ((std::vector<int>{s.autoGenerateName, s.dateEditable, s.timeEditable, s.operatorEditable}),
            (std::vector<int>{1, 0, 1, 0}));
  // The open dialog builds its proposal anew from the trimmed base name, without having to be
  // opened again.
  EXPECT_EQ(proposed, "Line 2-7-3-2025-14-5-9-01");
  EXPECT_FALSE(nameEnabled);
  EXPECT_TRUE(timeEnabled);
}

}  // namespace
}  // namespace app::presettertest
