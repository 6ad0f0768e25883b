// Command rows and preludes registered again, as start-up's registration
// is in tests: a row of a range already held replaces it in place, and a
// prelude registered twice for one command runs once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/commands.h"

namespace app {
namespace {

// Ids no subsystem uses.
constexpr unsigned kFirst = 65000, kLast = 65003, kOther = 65010;

std::vector<std::string> gRan;

CommandRow Row(unsigned first, unsigned last, std::string name) {
  return {first, last, {}, [name](plat::Window*, unsigned id) { gRan.push_back(name + " " + std::to_string(id)); }};
}

TEST(CommandRows, ARangeAlreadyHeldIsReplacedWhereItStands) {
  ASSERT_EQ(App_FindCommandRow(kFirst), nullptr) << "the test's ids are taken";
  gRan.clear();
  App_RegisterCommandRows({Row(kFirst, kLast, "old"), Row(kOther, kOther, "other")});
  const size_t rows = App_CommandRows().size();
  const CommandRow* held = App_FindCommandRow(kLast);

  App_RegisterCommandRows({Row(kFirst, kLast, "new")});
  App_RegisterCommandRows({Row(kOther, kOther, "other again")});
  EXPECT_EQ(App_CommandRows().size(), rows);
  EXPECT_EQ(App_FindCommandRow(kFirst + 1), held) << "replaced in place";
  App_FindCommandRow(kFirst + 1)->action(nullptr, kFirst + 1);
  App_FindCommandRow(kOther)->action(nullptr, kOther);
  EXPECT_EQ(gRan, (std::vector<std::string>{"new 65001", "other again 65010"}));

  // A range that differs is a row of its own.
  App_RegisterCommandRows({Row(kLast + 1, kLast + 1, "next")});
  EXPECT_EQ(App_CommandRows().size(), rows + 1);
  EXPECT_EQ(App_FindCommandRow(kLast)->first, kFirst);
  EXPECT_EQ(App_FindCommandRow(kLast + 1)->first, kLast + 1);
}

std::vector<std::string> gSteps;
void StepA() { gSteps.push_back("a"); }
void StepB() { gSteps.push_back("b"); }

TEST(CommandPreludes, TheSameStepForTheSameCommandRunsOnce) {
  gSteps.clear();
  App_RegisterCommandPrelude(kFirst, &StepA);
  App_RegisterCommandPrelude(kFirst, &StepB);
  App_RegisterCommandPrelude(kFirst, &StepA);
  App_RegisterCommandPrelude(kOther, &StepA);
  App_RunCommandPreludes(kFirst);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"a", "b"}));
  gSteps.clear();
  App_RunCommandPreludes(kOther);
  EXPECT_EQ(gSteps, std::vector<std::string>{"a"});
  gSteps.clear();
  App_RunCommandPreludes(kLast);
  EXPECT_TRUE(gSteps.empty());
}

}  // namespace
}  // namespace app
