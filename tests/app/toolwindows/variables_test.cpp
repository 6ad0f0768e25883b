// The numerical and string variables: what the setters keep, how a
// numerical variable shows outside its table, and what clearing keeps.
#include <gtest/gtest.h>

#include <string>

#include "common/textconv.h"
#include "frame/startup.h"
#include "variables/variables.h"

namespace app {
namespace {

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App_SetCarryover(0);  // start-up clears only without carry-over
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
  }
};

TEST_F(VariablesTest, AStringVariableKeepsAtMost255UnitsWithoutSplittingACharacter) {
  Variables_SetStringVariableW(3, std::u16string(300, u'x'));
  EXPECT_EQ(StringVariables_Get(3), std::u16string(255, u'x'));

  // A pair that would straddle the limit is left out whole.
  std::u16string paired(254, u'a');
  paired += u"\U0001F600";
  Variables_SetStringVariableW(4, paired);
  EXPECT_EQ(StringVariables_Get(4), std::u16string(254, u'a'));

  // Narrow text is UTF-8, not byte for byte.
  Variables_SetStringVariable(5, "Ma\xC3\x9F 3");
  EXPECT_EQ(StringVariables_Get(5), u"Ma\u00DF 3");
  EXPECT_EQ(Utf16ToUtf8(StringVariables_Get(5)), "Ma\xC3\x9F 3");
}

TEST_F(VariablesTest, NumbersOutsideOneToTwentySetNothingAndReadEmpty) {
  for (int number : {0, 21, -1}) {
    EXPECT_EQ(Variables_SetNumericalVariable(number, 4.0f), 0);
    EXPECT_EQ(Variables_SetStringVariableW(number, u"x"), 0);
    EXPECT_EQ(StringVariables_Get(number), u"");
    float value = -1;
    int real = -1, decimals = -1;
    NumericalVariables_Get(number, &value, &real, &decimals);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(real, 0);
  }
  Variables_SetStringVariableW(20, u"last");
  EXPECT_EQ(StringVariables_Get(20), u"last");
}

TEST_F(VariablesTest, ANumericalVariableShowsTruncatedOrWithItsDecimals) {
  Variables_SetNumericalVariable(1, 2.7f);
  EXPECT_EQ(NumericalVariables_Text(1), "2");
  Variables_SetNumericalVariable(1, -7.9f);
  EXPECT_EQ(NumericalVariables_Text(1), "-7");
  Variables_SetNumericalKind(1, 1, 2);
  Variables_SetNumericalVariable(1, 3.14159f);
  EXPECT_EQ(NumericalVariables_Text(1), "3.14");
  // An integer kind has no decimals; a real one keeps 0-13.
  Variables_SetNumericalKind(2, 0, 5);
  Variables_SetNumericalKind(3, 1, 40);
  float value = 0;
  int real = 0, decimals = 0;
  NumericalVariables_Get(2, &value, &real, &decimals);
  EXPECT_EQ(decimals, 0);
  NumericalVariables_Get(3, &value, &real, &decimals);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(decimals, 13);
}

TEST_F(VariablesTest, ClearAllZeroesValuesButKeepsKindsWhileStartUpClearsEverything) {
  Variables_SetNumericalKind(7, 1, 3);
  Variables_SetNumericalVariable(7, 1.5f);
  Variables_SetStringVariableW(7, u"text");
  Variables_ClearAll(0);
  float value = -1;
  int real = 0, decimals = 0;
  NumericalVariables_Get(7, &value, &real, &decimals);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(decimals, 3);
  EXPECT_EQ(StringVariables_Get(7), u"text");
  Variables_ClearAll(1);
  EXPECT_EQ(StringVariables_Get(7), u"");

  Variables_ClearNumericalVariables();
  NumericalVariables_Get(7, &value, &real, &decimals);
  EXPECT_EQ(real, 0);
  EXPECT_EQ(decimals, 0);
}

}  // namespace
}  // namespace app
