// The drawing model: set selection, pair creation, per-kind allocation codes
// and freeing.
#include <tuple>

#include "cad_fixture.h"

namespace app::cadtest {
namespace {

using Model = CadTest;

// Any number other than 1 or 2 falls back to set 0 instead of failing, so a caller with a bad
// number gets the nominal drawing. Only set 0 is filled here, which is why set 1 has a slot of its
// own but no drawing in it.
TEST_F(Model, SetNumbersOutsideOneAndTwoSelectTheNominalSet) {
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)), 0);
  for (int set : {0, 3, -1, 99}) {
    EXPECT_EQ(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetDrawingSlot(0)) << set;
    EXPECT_EQ(DXFOverlay_GetMirroredDrawing(set), DXFOverlay_GetMirroredDrawing(0)) << set;
  }
  EXPECT_NE(DXFOverlay_GetDrawingSlot(1), DXFOverlay_GetDrawingSlot(0));
  EXPECT_NE(DXFOverlay_GetDrawingSlot(2), DXFOverlay_GetDrawingSlot(1));
  EXPECT_EQ(DXFOverlay_GetDrawing(1), nullptr);
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->units, kCadUnitsNotGiven);
}

// Creation needs an empty first slot, since overwriting a taken one would lose the drawing it
// holds. A refusal leaves the second slot null, so the caller has nothing to clean up.
TEST_F(Model, CreationRefusesATakenFirstSlotWithoutTouchingTheSecond) {
  CadDrawing* first = nullptr;
  CadDrawing* second = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&first, &second), 0);
  CadDrawing* other = nullptr;
  EXPECT_EQ(DXFOverlay_CreateDrawingPair(&first, &other), kCadSlotTaken);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(DXFOverlay_CreateDrawingPair(nullptr, &other), kCadNullSlot);
  // Freeing also clears both pointers, so the slots can be used again.
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&first, &second), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(DXFOverlay_FreeDrawing(&first), 0);  // an empty slot is success
}

TEST_F(Model, EveryKindAnswersItsCodesForZeroNegativeAndRepeatedAllocation) {
  CadDrawing *a = nullptr, *b = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&a, &b), 0);
  // The wrappers give the allocators one signature, with a fixed capacity for the kinds that take
  // one. They capture nothing, which lets them convert to the plain function pointers in the
  // table.
  auto lines = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocLines(s, m, n); };
  auto circles = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocCircles(s, m, n); };
  auto lw = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocLwPolylines(s, m, n, 4); };
  auto poly = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocPolylines(s, m, n, 4); };
  auto arcs = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocArcs(s, m, n); };
  auto texts = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocTexts(s, m, n); };
  auto mtexts = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocMTexts(s, m, n); };
  auto ellipses = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocEllipses(s, m, n); };
  auto tolerances = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocTolerances(s, m, n); };
  auto solids = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocSolids(s, m, n); };
  auto lists = [](CadDrawing** s, CadDrawing** m, int n) { return DXFOverlay_AllocPointLists(s, m, n, 5); };
  // Each row holds a name, the allocator, the code for a count of zero and the code for a kind
  // that is already allocated.
  const std::vector<std::tuple<const char*, int (*)(CadDrawing**, CadDrawing**, int), int, int>> cases = {
      {"lines", lines, 53, 31},     {"circles", circles, 54, 32},   {"lwpolylines", lw, 55, 33},
      {"polylines", poly, 57, 36},  {"arcs", arcs, 56, 34},         {"texts", texts, 47, 38},
      {"mtexts", mtexts, 48, 39},   {"ellipses", ellipses, 49, 50}, {"tolerances", tolerances, 42, 41},
      {"solids", solids, 59, 29},   {"point lists", lists, 60, 51},
  };
  // The order matters: the refused calls with 0 and -1 must leave the kind unallocated, or the
  // first call with 2 would answer the taken code. For lines the four answers are 53,
  // kCadInvalidArgument, 0 and 31.
  for (const auto& [kind, alloc, zeroCode, takenCode] : cases) {
    EXPECT_EQ(alloc(&a, &b, 0), zeroCode) << kind;
    EXPECT_EQ(alloc(&a, &b, -1), kCadInvalidArgument) << kind;
    EXPECT_EQ(alloc(&a, &b, 2), 0) << kind;
    EXPECT_EQ(alloc(&a, &b, 2), takenCode) << kind;
  }
  EXPECT_NE(a->lines, nullptr);
  EXPECT_NE(b->lines, nullptr);
  EXPECT_EQ(a->lineCount, 0);  // allocated, not filled
  // Splines: anything below one allocates nothing and succeeds.
  EXPECT_EQ(DXFOverlay_AllocSplines(&a, &b, 0, 4, 8), 0);
  EXPECT_EQ(DXFOverlay_AllocSplines(&a, &b, -3, 4, 8), 0);
  EXPECT_EQ(a->splines, nullptr);
  EXPECT_EQ(DXFOverlay_AllocSplines(&a, &b, 1, 4, 8), 0);
  // New splines start as cubic with weights of 1, so a spline for which no weights are given is
  // not weighted to nothing.
  EXPECT_EQ(a->splines[0].degree, 3);
  EXPECT_EQ(a->splines[0].weights[3], 1.0);
  EXPECT_EQ(DXFOverlay_AllocSplines(&a, &b, 1, 4, 8), 37);
  // Polylines and point lists also refuse a capacity below two.
  CadDrawing *c = nullptr, *d = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&c, &d), 0);
  // A capacity of one gets the same code as a count of zero, although the count of 3 is valid, and
  // nothing is allocated.
  EXPECT_EQ(DXFOverlay_AllocLwPolylines(&c, &d, 3, 1), 55);
  EXPECT_EQ(DXFOverlay_AllocPointLists(&c, &d, 3, 1), 60);
  EXPECT_EQ(c->lwPolylines, nullptr);
  // Three point lists count at once in both drawings.
  EXPECT_EQ(DXFOverlay_AllocPointLists(&c, &d, 3, 2), 0);
  // Unlike the lines above, whose count stays 0 until they are filled, point lists are counted on
  // allocation.
  EXPECT_EQ(c->pointListCount, 3);
  EXPECT_EQ(d->pointListCount, 3);
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&a, &b), 0);
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&c, &d), 0);
}

// 200000 polylines of 10000 points make 2,000,000,000 points for each drawing. That number still
// fits a 32-bit int, so the refusal has to come from the size in memory. Both pointers stay null,
// which leaves no half-built pair, and the drawings can still be freed normally.
TEST_F(Model, AKindTooLargeForMemoryIsRefusedBeforeAnythingIsAllocated) {
  CadDrawing *a = nullptr, *b = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&a, &b), 0);
  EXPECT_EQ(DXFOverlay_AllocLwPolylines(&a, &b, 200000, 10000), kCadOutOfMemory);
  EXPECT_EQ(a->lwPolylines, nullptr);
  EXPECT_EQ(b->lwPolylines, nullptr);
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&a, &b), 0);
}

TEST_F(Model, FlagsStartClearAndUnitsCopyOnlyBetweenTwoDrawings) {
  CadDrawing *a = nullptr, *b = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&a, &b), 0);
  a->units = 4;
  // With one drawing missing the call does nothing; the next one shows that the source still holds
  // its 4.
  DXFOverlay_CopyDrawingUnits(a, nullptr);
  DXFOverlay_CopyDrawingUnits(a, b);
  EXPECT_EQ(b->units, 4);
  EXPECT_EQ(DXFOverlay_IsLoadingDrawing(), 0);
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&a, &b), 0);
}

}  // namespace
}  // namespace app::cadtest
