// The datum and line tables: numbering, clearing, and the record layout the
// datums file depends on.
#include <gtest/gtest.h>

#include <cstddef>

#include "datums/datum_table.h"

namespace app {
namespace {

// Byte offsets divided by sizeof(float) become float indices. currentStage starts at 24 and its 20
// values end at 43, so referenceAngle follows at 44; inserting or reordering a field shifts these
// numbers and breaks the match with stored records.
TEST(DatumTable, RecordsKeepTheFileOrderOfTheirFloats) {
  EXPECT_EQ(offsetof(DatumRecord, currentX) / sizeof(float), 2u);
  EXPECT_EQ(offsetof(DatumRecord, referenceStage) / sizeof(float), 4u);
  EXPECT_EQ(offsetof(DatumRecord, currentStage) / sizeof(float), 24u);
  EXPECT_EQ(offsetof(DatumRecord, referenceAngle) / sizeof(float), 44u);
  EXPECT_EQ(offsetof(LineRecord, distance) / sizeof(float), 20u);
}

TEST(DatumTable, OnlyDefinedNumbersInRangeAreFound) {
  // The tables outlive a single test, so both are emptied before any slot is set by hand.
  ProgTbx_ClearDatums();
  Measure_ClearLines();
  DatumTable& d = ProgTbx_Datums();
  d.defined[0] = 1;
  d.defined[499] = 1;
  d.defined[5] = 2;  // only 1 counts
  d.records[0].currentX = 3.5f;
  // Numbers count from 1 while slots count from 0: 6 reads slot 5, whose flag is 2, and 2 reads
  // slot 1, which was never set. The values 0, -1 and 501 fall outside 1 to 500.
  for (int n : {0, -1, 501, 6, 2}) EXPECT_EQ(ProgTbx_DefinedDatum(n), nullptr) << n;
  ASSERT_NE(ProgTbx_DefinedDatum(1), nullptr);
  EXPECT_EQ(ProgTbx_DefinedDatum(1)->currentX, 3.5f);
  EXPECT_NE(ProgTbx_DefinedDatum(500), nullptr);

  LineTable& l = Measure_Lines();
  l.defined[99] = 1;
  EXPECT_NE(Measure_DefinedLine(100), nullptr);
  EXPECT_EQ(Measure_DefinedLine(101), nullptr);
  EXPECT_EQ(Measure_DefinedLine(0), nullptr);
}

TEST(DatumTable, ClearingUndefinesEveryEntryAndZeroesItsFields) {
  DatumTable& d = ProgTbx_Datums();
  LineTable& l = Measure_Lines();
  for (int i = 0; i < kDatumCount; ++i) {
    d.defined[static_cast<size_t>(i)] = 1;
    d.records[static_cast<size_t>(i)].referenceX = 1.0f;
    d.records[static_cast<size_t>(i)].currentStage[19] = 2.0f;
    d.records[static_cast<size_t>(i)].currentAngle = 3.0f;
  }
  for (int i = 0; i < kLineCount; ++i) {
    l.defined[static_cast<size_t>(i)] = 1;
    l.records[static_cast<size_t>(i)].angle = 1.0f;
  }
  ProgTbx_ClearDatums();
  for (int i = 0; i < kDatumCount; ++i) {
    EXPECT_EQ(d.defined[static_cast<size_t>(i)], 0);
    // Reading the record as 46 consecutive floats, the 44 before referenceAngle plus the two
    // angles, also covers the fields the loop above did not fill.
    const auto* f = reinterpret_cast<const float*>(&d.records[static_cast<size_t>(i)]);
    for (int k = 0; k < 46; ++k) ASSERT_EQ(f[k], 0.0f) << "datum " << i + 1 << " float " << k;
  }
  EXPECT_EQ(l.defined[50], 1) << "the line table is cleared on its own";
  Measure_ClearLines();
  for (int i = 0; i < kLineCount; ++i) {
    EXPECT_EQ(l.defined[static_cast<size_t>(i)], 0);
    EXPECT_EQ(l.records[static_cast<size_t>(i)].angle, 0.0f);
  }
}

}  // namespace
}  // namespace app
