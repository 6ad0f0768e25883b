// The "Modify DDE to Excel Settings" dialog: Browse, the numbers it
// accepts, and the workbook it offers to create.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/folders.h"
#include "common/session.h"
#include "common/textconv.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids.h"
#include "generalsteps/statistics_dde.h"
#include "platform/dialogs.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;

// Scripts the DDE settings dialog and checks the settings it hands back, together with the files
// it leaves on disk. The report template folder is pointed at a temporary one holding a small
// template, and `Edit` runs the dialog on the fixture's own settings object. Those settings carry
// over from one `Edit` to the next within a test, while answers to message boxes and file choosers
// must be queued before the dialog asks for them.
class StatisticsDdeTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // The folder settings are global, so the old path is kept for TearDown to put back.
    templates = App_Folders().reportTemplates;
    App_Folders().reportTemplates = In("Templates");
    std::filesystem::create_directories(In("Templates"));
    std::ofstream(In("Templates/template.XLSX")) << "template bytes";
  }
  void TearDown() override {
    App_Folders().reportTemplates = templates;
    GeneralStepTest::TearDown();
  }
  int Edit(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kDdeSettingsDialog, std::move(script));
    return ProgTbxStep_EditDdeSettings(main, &settings);
  }
  static std::string ReadAll(const std::string& path) {
    // Binary mode, so the comparison sees the bytes just as they were copied.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string templates;
  StatisticsDdeSettings settings;
};

TEST_F(StatisticsDdeTest, BrowseFillsThePathAndTicksTheWorkbookNamedAfterIt) {
  plat::ScriptedAnswer chosen;
  // Result 1 stands for a file having been chosen; the path goes with it. The file itself is not
  // created, as Browse takes over just the name.
  chosen.result = 1;
  chosen.strings = {In("Results.xlsx")};
  plat::test::Answer("open", chosen);
  const int result = Edit([&](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDdeWorkbook)));
    plat::test::Click(Control(d, kDdeFileSwitch));
    plat::test::Click(Control(d, kDdeBrowse));
    EXPECT_EQ(plat::test::Text(Control(d, kDdeFile)), In("Results.xlsx"));
    EXPECT_EQ(plat::test::Text(Control(d, kDdeWorkbook)), "Results.xlsx");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kDdeWorkbookSwitch)));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kDdeWorkbook)));
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(settings.workbook, u"Book1") << "Cancel keeps nothing";
}

TEST_F(StatisticsDdeTest, NumbersBelowOneBecomeOneAndAMissingFileIsOfferedFromTheTemplate) {
  const std::string yes = In("yes.xlsx"), no = In("no.xlsx");
  // The same missing file case, answered once with Yes and once with No.
  for (const auto& [path, answer] : {std::pair{yes, plat::kIdYes}, std::pair{no, plat::kIdNo}}) {
    plat::test::Answer("messagebox", answer);
    // `path` is captured by name because a structured binding cannot be captured by a plain `[&]`
    // before C++20.
    const int result = Edit([&, &path = path](plat::Window* d) {
      plat::test::Click(Control(d, kDdeFileSwitch));
      plat::test::Click(Control(d, kDdeColumnSwitch));
      plat::test::Type(Control(d, kDdeFile), "  " + path + " ");
      plat::test::Type(Control(d, kDdeColumn), "0");
      plat::test::Type(Control(d, kDdeBaseRow), "");
      plat::test::Click(Control(d, plat::kIdOk));
    });
    // Answering No does not stop OK: the dialog still returns 1 and stores the path without its
    // outer blanks.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(settings.file, Utf8ToUtf16(path));
    EXPECT_EQ(settings.column, 1);
    EXPECT_EQ(settings.baseRow, 1);
    // Clears the ticks kept from the first round; otherwise the clicks of the second round would
    // untick the switches.
    settings.change = {};
  }
  EXPECT_THAT(BoxTexts(), ElementsAre("This file does not exist: \"" + yes + "\"\nDo you want to create this file?",
                                      "This file does not exist: \"" + no + "\"\nDo you want to create this file?"));
  // Yes creates the workbook as a copy of the template, while No creates nothing.
  EXPECT_EQ(ReadAll(yes), "template bytes");
  EXPECT_FALSE(std::filesystem::exists(no));
}

TEST_F(StatisticsDdeTest, AnUntickedFileIsStoredWithoutAQuestion) {
  const int result = Edit([&](plat::Window* d) {
    // The file switch stays unticked, so the missing file raises no question, yet the path is
    // still stored.
    plat::SetDlgItemText(d, kDdeFile, In("missing.xlsx"));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(settings.file, Utf8ToUtf16(In("missing.xlsx")));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
}  // namespace app
