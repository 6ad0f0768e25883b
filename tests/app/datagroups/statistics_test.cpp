// Statistics against a plain double-precision reference, process
// capability, pass/fail rates, clearing and removing values (also from a
// ring that has wrapped) and the remove dialog's refusal.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "common/log.h"
#include "datagroups/table_layout.h"
#include "fixture.h"
#include "platform/controls.h"

namespace app::test {
namespace {

struct Reference {
  double minimum = 0, maximum = 0, average = 0, median = 0, variance = 0, stdDev = 0;
};

Reference Compute(std::vector<double> v) {
  Reference r;
  if (v.empty()) return r;
  r.minimum = *std::min_element(v.begin(), v.end());
  r.maximum = *std::max_element(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  r.average = sum / static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  size_t h = v.size() / 2;
  r.median = v.size() % 2 == 0 ? (v[h - 1] + v[h]) / 2 : v[h];
  if (v.size() >= 2) {
    double squares = 0;
    for (double x : v) squares += (x - r.average) * (x - r.average);
    r.variance = squares / static_cast<double>(v.size() - 1);
    r.stdDev = std::sqrt(r.variance);
  }
  return r;
}

void ExpectNear(double got, double want, const char* what) {
  EXPECT_LE(std::fabs(got - want), 1e-6 * std::max(1.0, std::fabs(want))) << what << " got " << got << " want " << want;
}

TEST_F(DataGroupsTest, StatisticsAgreeWithTheReference) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-50.0f, 150.0f);
  const std::vector<std::vector<float>> sets = {
      {1, 2, 3, 4}, {1, 2, 10}, {3.5f}, {}, {5, 5, 5, 5, 5}, [&] {
        std::vector<float> v(40);
        for (float& x : v) x = value(random);
        return v;
      }()};
  for (const auto& set : sets) {
    int i = Make(kKindNumerical, 64);
    for (float v : set) AddNumber(i, v);
    Reference want = Compute(std::vector<double>(set.begin(), set.end()));
    const DataGroup& g = G(i);
    ExpectNear(g.minimum, want.minimum, "minimum");
    ExpectNear(g.maximum, want.maximum, "maximum");
    ExpectNear(g.average, want.average, "average");
    ExpectNear(DataPack_Median(g), want.median, "median");
    ExpectNear(g.variance, want.variance, "variance");
    ExpectNear(g.stdDev, want.stdDev, "deviation");
  }
  // The example of the behaviour itself.
  const DataGroup& g = G(0);
  EXPECT_NEAR(g.variance, 1.6667, 1e-4);
  EXPECT_NEAR(g.stdDev, 1.2910, 1e-4);
  EXPECT_FLOAT_EQ(DataPack_Median(G(1)), 2.0f);
}

TEST_F(DataGroupsTest, StatisticsFollowTheRingOnceItWraps) {
  int i = Make(kKindNumerical, 3);
  for (float v : {100.0f, 1.0f, 2.0f, 6.0f}) AddNumber(i, v);  // 100 has left the ring
  Reference want = Compute({1, 2, 6});
  ExpectNear(G(i).maximum, want.maximum, "maximum");
  ExpectNear(G(i).average, want.average, "average");
  ExpectNear(DataPack_Median(G(i)), want.median, "median");
}

// Value by value, the group's figures are those of its values at that
// moment, however long the ring has been wrapping: runs that rise and fall
// make the oldest value the extreme that leaves, nearly equal values far
// from zero keep their spread, and the verdicts that leave are counted off.
TEST_F(DataGroupsTest, EveryAddLeavesTheFiguresOfTheValuesInTheRing) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  std::uniform_int_distribution<int> coin(0, 1);
  struct Case {
    const char* name;
    int ring;
    std::function<float(int)> value;
  };
  const std::vector<Case> cases = {
      {"rising then falling", 7, [](int k) { return static_cast<float>(k % 40 < 20 ? k % 40 : 40 - k % 40); }},
      {"near ten thousand", 16, [&](int) { return 10000.0f + noise(random); }},
      {"a ring of one", 1, [&](int k) { return static_cast<float>(k * 3 % 11) - 5.0f; }},
      {"steps and repeats", 5, [](int k) { return static_cast<float>((k / 3) % 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int i = Make(kKindNumerical, c.ring);
    std::vector<double> ring;
    std::vector<int> verdicts;
    for (int k = 0; k < 200; ++k) {
      const float v = c.value(k);
      const int verdict = coin(random);
      ASSERT_EQ(AddNumber(i, v, verdict), kDpOk);
      ring.push_back(v);
      verdicts.push_back(verdict);
      if (static_cast<int>(ring.size()) > c.ring) {
        ring.erase(ring.begin());
        verdicts.erase(verdicts.begin());
      }
      const Reference want = Compute(ring);
      const DataGroup& g = G(i);
      SCOPED_TRACE(k);
      ExpectNear(g.minimum, want.minimum, "minimum");
      ExpectNear(g.maximum, want.maximum, "maximum");
      ExpectNear(g.average, want.average, "average");
      ExpectNear(g.variance, want.variance, "variance");
      ExpectNear(g.stdDev, want.stdDev, "deviation");
      if (k % 7 == 0) ExpectNear(DataPack_Median(g), want.median, "median");
      const int passes = static_cast<int>(std::count(verdicts.begin(), verdicts.end(), 1));
      ASSERT_EQ(g.numPass, passes);
      ASSERT_EQ(g.numFail, static_cast<int>(verdicts.size()) - passes);
    }
  }
}

// Tens of thousands of values through a small ring, wandering from one
// level to another far away: the running sums have not drifted from a
// fresh computation of the last few.
TEST_F(DataGroupsTest, ManyWrapsLeaveNoDrift) {
  const int i = Make(kKindNumerical, 8);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
  std::vector<double> last;
  for (int k = 0; k < 20000; ++k) {
    const float level = k < 10000 ? 5000.0f : -250.0f;
    const float v = level + noise(random);
    AddNumber(i, v);
    last.push_back(v);
    if (last.size() > 8) last.erase(last.begin());
  }
  const Reference want = Compute(last);
  ExpectNear(G(i).average, want.average, "average");
  ExpectNear(G(i).variance, want.variance, "variance");
  ExpectNear(G(i).minimum, want.minimum, "minimum");
  ExpectNear(G(i).maximum, want.maximum, "maximum");
}

// Figures that an add with statistics off left stale (switched on again
// without a recompute) are recomputed at the next add; after a removal and
// a clearing the adds go on from the values left.
TEST_F(DataGroupsTest, AddsAfterOtherChangesStillShowTheValuesHeld) {
  const int i = Make(kKindNumerical, 4);
  for (float v : {1.0f, 2.0f, 3.0f}) AddNumber(i, v);
  G(i).statisticsOn = 0;
  AddNumber(i, 40.0f);  // ring: 1 2 3 40
  G(i).statisticsOn = 1;
  AddNumber(i, 5.0f);  // ring: 2 3 40 5
  Reference want = Compute({2, 3, 40, 5});
  ExpectNear(G(i).average, want.average, "average");
  ExpectNear(G(i).maximum, 40, "maximum");
  ExpectNear(DataPack_Median(G(i)), want.median, "median");
  ASSERT_EQ(DataPack_RemoveNumericalValue(table, i, 2), kDpOk);  // 40 leaves
  AddNumber(i, 7.0f);  // ring: 2 3 5 7
  want = Compute({2, 3, 5, 7});
  ExpectNear(G(i).maximum, want.maximum, "maximum");
  ExpectNear(G(i).variance, want.variance, "variance");
  ExpectNear(DataPack_Median(G(i)), want.median, "median");
  ASSERT_EQ(DataPack_ClearDataGroup(table, i), kDpOk);
  EXPECT_EQ(DataPack_Median(G(i)), 0.0f);
  AddNumber(i, -3.0f);
  EXPECT_EQ(G(i).minimum, -3.0f);
  EXPECT_EQ(G(i).maximum, -3.0f);
  EXPECT_EQ(DataPack_Median(G(i)), -3.0f);
}

TEST_F(DataGroupsTest, ProcessCapability) {
  int i = Make(kKindNumerical, 8);
  ASSERT_EQ(DataPack_SetUserLimits(table, i, 11.0f, 9.0f), kDpOk);
  // Average 10 and deviation 0.5: 9.5, 10.5 repeated have s = 0.5345; use
  // four values whose sample deviation is exactly 0.5.
  for (float v : {9.5669873f, 10.4330127f, 9.5669873f, 10.4330127f}) AddNumber(i, v);
  const DataGroup& g = G(i);
  ASSERT_NEAR(g.stdDev, 0.5, 1e-5);
  EXPECT_NEAR(g.cp, 2.0 / 3.0, 1e-4);
  EXPECT_NEAR(g.cpkPlus, 2.0 / 3.0, 1e-4);
  EXPECT_NEAR(g.cpkMinus, 2.0 / 3.0, 1e-4);

  int equal = Make(kKindNumerical, 4);
  AddNumber(equal, 2.5f);
  EXPECT_EQ(G(equal).cp, 0.0f);  // one value: no capability yet
  AddNumber(equal, 2.5f);
  EXPECT_EQ(G(equal).cp, 1.0e26f);
  EXPECT_EQ(G(equal).cpkPlus, 1.0e26f);
  EXPECT_EQ(G(equal).cpkMinus, 1.0e26f);
  EXPECT_EQ(DataPack_SetUserLimits(table, Make(kKindPassFail, 2), 1, 0), kDpBadIndex);

  // The table window shows what the file and the report print: no index
  // before two values, "INF." where the spread was too small to divide by.
  const auto capability = [](const DataGroup& g) {
    std::vector<std::string> lines;
    for (const std::string& line : DataPack_TableStatistics(g))
      if (line.rfind("Cp", 0) == 0) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(capability(G(i)), (std::vector<std::string>{"Cp: 0.667", "Cpk+: 0.667", "Cpk-: 0.667"}));
  EXPECT_EQ(capability(G(equal)), (std::vector<std::string>{"Cp: INF.", "Cpk+: INF.", "Cpk-: INF."}));
  int single = Make(kKindNumerical, 4);
  AddNumber(single, 7.0f);
  EXPECT_EQ(capability(G(single)), (std::vector<std::string>{"Cp: - - -", "Cpk+: - - -", "Cpk-: - - -"}));
}

TEST_F(DataGroupsTest, PassFailRatesAndStatisticsOff) {
  int i = Make(kKindPassFail, 8);
  for (int verdict : {1, 1, 0, 1}) AddNumber(i, 0, verdict);
  EXPECT_EQ(G(i).numPass, 3);
  EXPECT_EQ(G(i).numFail, 1);
  EXPECT_FLOAT_EQ(G(i).passRate, 0.75f);
  EXPECT_FLOAT_EQ(G(i).failRate, 0.25f);
  int n = Make(kKindNumerical, 8);
  G(n).statisticsOn = 0;
  AddNumber(n, 4.0f);
  EXPECT_EQ(G(n).average, 0.0f);
  EXPECT_EQ(G(n).numPass, 0);
}

TEST_F(DataGroupsTest, ClearingResetsTheRowAndLogsIt) {
  Log_SetLoggingOn(1);
  Log_OpenSession();
  Make(kKindPassFail, 4);
  int i = Make(kKindNumerical, 4);
  AddNumber(i, 3.0f);
  G(i).ddeResetRowOnClear = 1;
  G(i).ddeCurrentRow = 17;
  G(i).ddeBaseRow = 5;
  ASSERT_EQ(DataPack_ClearDataGroup(table, i), kDpOk);
  EXPECT_EQ(G(i).count, 0);
  EXPECT_EQ(G(i).unsavedData, 0);
  EXPECT_EQ(G(i).ddeCurrentRow, 5);
  EXPECT_EQ(G(i).minimum, 0.0f);  // an empty group shows zeros
  std::string log;
  for (auto& entry : fs::directory_iterator(root / "LOG")) log += ReadAll(entry.path());
  EXPECT_NE(log.find("Data Group Cleared. Automatic DDE Settings Current Row Reset to Base Row."), std::string::npos);
  EXPECT_NE(log.find("Data Group #2"), std::string::npos);

  // With sync on the row stays and nothing is logged.
  G(i).ddeSyncRows = 1;
  G(i).ddeCurrentRow = 17;
  const size_t before = log.size();
  DataPack_ClearDataGroup(table, i);
  EXPECT_EQ(G(i).ddeCurrentRow, 17);
  log.clear();
  for (auto& entry : fs::directory_iterator(root / "LOG")) log += ReadAll(entry.path());
  EXPECT_EQ(log.size(), before);
  Log_CloseSession();
  Log_SetLoggingOn(0);
}

TEST_F(DataGroupsTest, RemovingAValueShiftsEverythingThatBelongsToIt) {
  int i = Make(kKindNumerical, 6);
  const char* labels[] = {"one", "two", "three", "four"};
  for (int k = 0; k < 4; ++k) AddNumber(i, static_cast<float>(k + 1), k % 2, labels[k]);
  G(i).stagePositions[2][0] = 33.0f;
  G(i).rois[3][1] = 44.0f;
  ASSERT_EQ(DataPack_RemoveNumericalValue(table, i, 1), kDpOk);
  const DataGroup& g = G(i);
  EXPECT_EQ(g.count, 3);
  EXPECT_EQ(g.values[1], 3.0f);
  EXPECT_EQ(g.labels[1], "three");
  EXPECT_EQ(g.labels[2], "four");
  EXPECT_EQ(g.passFail[1], 0);
  EXPECT_EQ(g.passFail[2], 1);
  EXPECT_EQ(g.stagePositions[1][0], 33.0f);
  EXPECT_EQ(g.rois[2][1], 44.0f);
  EXPECT_FLOAT_EQ(g.average, (1 + 3 + 4) / 3.0f);
  EXPECT_EQ(DataPack_RemoveNumericalValue(table, i, 3), kDpBadIndex);
  EXPECT_EQ(DataPack_RemoveStringValue(table, i, 0), kDpBadIndex);
}

TEST_F(DataGroupsTest, RemovingFromAWrappedRingCountsFromTheOldest) {
  int i = Make(kKindNumerical, 4);
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) AddNumber(i, v);  // holds 3, 4, 5, 6 from slot 2
  ASSERT_EQ(G(i).ringStart, 2);
  ASSERT_EQ(DataPack_RemoveNumericalValue(table, i, 1), kDpOk);  // removes 4
  EXPECT_EQ(G(i).ringStart, 0);
  EXPECT_EQ(G(i).count, 3);
  EXPECT_EQ(std::vector<float>(G(i).values.begin(), G(i).values.begin() + 3), (std::vector<float>{3, 5, 6}));
  float last = 0;
  DataPack_GetLastValue(table, i, &last);
  EXPECT_EQ(last, 6.0f);
  AddNumber(i, 7.0f);  // the ring goes on where it should
  EXPECT_EQ(G(i).values[3], 7.0f);
  EXPECT_EQ(G(i).count, 4);
}

TEST_F(DataGroupsTest, RemoveDialogRefusesNumbersOutsideTheValues) {
  int i = Make(kKindPassFail, 4);
  for (int k = 0; k < 3; ++k) AddNumber(i, 0, 1);
  plat::test::OnDialog("Specify value to remove", [](plat::Window* d) {
    plat::Window* edit = plat::test::Control(d, 4532);
    plat::test::Type(edit, "0");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
    plat::test::Type(edit, "4");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
    plat::test::Type(edit, "2");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(DataPack_AskRemoveValue(nullptr, table, i), kDpOk);
  EXPECT_EQ(G(i).count, 2);
  int invalid = 0;
  for (const auto& r : plat::test::Requests()) invalid += r.text == "Invalid value." && r.caption == "ERROR!";
  EXPECT_EQ(invalid, 2);
}

}  // namespace
}  // namespace app::test
