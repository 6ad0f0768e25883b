// Step labels: the label settings travel with the step record, the kind
// selector and the quick buttons name the label after the step, and a value
// a running step sends to a data group carries the step's composed label.
#include "datagroups/data_pack.h"
#include "datagroups/labels.h"
#include "fixture.h"
#include "runtime/step_copy.h"

namespace app {
namespace {

TEST_F(RuntimeTest, AValueSentDuringARunCarriesTheStepsLabel) {
  DataGroupTable* table = OnlyAWidthsGroup();

  MakeProgram(2, kStepTimer);
  ProgTbxStepRecord& bore = ProgTbx_Program().steps[1];
  std::snprintf(bore.name.data(), bore.name.size(), "%s", "Bore");
  StepLabelSettings& label = bore.settings.shared.label;
  label.customize = 1;
  label.includeStepNumber = 1;
  label.appendIteration = 1;
  ProgTbx_SetExecutorForTest(kStepTimer, [this](int index, int*) {
    steps.Add(index);
    if (index == 1) {
      const std::string text = DataPack_ComposeStepLabel();
      DataPack_AddNumericalValue(DataPack_GetTable(), 0, 2.5f, 2.5f, 2.0f, 3.0f, 3, 1, nullptr, nullptr, {}, "",
                                 text.c_str(), 0);
    }
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 2;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());

  std::lock_guard guard(DataPack_TableLock());
  const DataGroup& g = *table->groups[0];
  ASSERT_EQ(g.count, 2);
  EXPECT_EQ(g.labels[static_cast<size_t>(g.SlotOf(0))], "2: Bore It.#1");
  EXPECT_EQ(g.labels[static_cast<size_t>(g.SlotOf(1))], "2: Bore It.#2");
}

TEST(StepLabels, TheLabelTravelsWithTheRecordAndFollowsTheName) {
  ProgTbxStepRecord a, b;
  std::snprintf(a.name.data(), a.name.size(), "%s", "Width");
  ProgTbx_NameStepLabel(a);
  EXPECT_EQ(a.settings.shared.label.text, "Width");
  a.settings.shared.label.customize = 1;
  a.settings.shared.label.appendNumericalVariable = 1;
  a.settings.shared.label.numericalVariableNumber = 3;
  ProgTbx_CopyStepRecord(b, a);
  EXPECT_EQ(b.settings.shared.label.numericalVariableNumber, 3);
  EXPECT_EQ(b.settings.shared.label.text, "Width");

  // A custom text is the user's: renaming the step leaves it.
  b.settings.shared.label.customizeText = 1;
  b.settings.shared.label.text = "Outer";
  std::snprintf(b.name.data(), b.name.size(), "%s", "Renamed");
  ProgTbx_NameStepLabel(b);
  EXPECT_EQ(b.settings.shared.label.text, "Outer");

  ProgTbx_ResetStepRecord(&b, 1);
  EXPECT_EQ(b.settings.shared.label.customize, 0);
  EXPECT_EQ(b.settings.shared.label.text, "");
}

}  // namespace
}  // namespace app
