// Codeword decoding, symbol sizes and error correction, on codeword lists
// and on module grids sampled from generated symbols.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/analysis/barcode2d/barcode_images.h"

namespace {

using nxr::barcode2d::DecodeData;
using nxr::barcode2d::DecodeModuleGrid;
using nxr::barcode2d::FindSymbolSize;

struct DataCase {
  const char* name;
  std::vector<std::uint8_t> codewords;
  int status;
  std::string text;
};

TEST(DataMatrixData, DecodesTheEncodations) {
  const DataCase cases[] = {
      {"ascii A then pad", {66, 129, 70}, 0, "A"},
      {"digit pairs", {142, 164}, 0, "1234"},
      {"c40 with shift 2", {230, 150, 55, 254}, 0, "K/"},
      {"text mode lower case", {239, 134, 177, 254}, 0, "hi"},  // values 21, 22, 0
      {"pads after the first end the message", {66, 129, 230, 231, 240}, 0, "A"},
      {"base 256 latch", {66, 231, 5, 66}, NXR_2DBARCODE_UNSUPPORTED_ENCODATION, ""},
      {"x12 latch", {238, 66, 66}, NXR_2DBARCODE_UNSUPPORTED_ENCODATION, ""},
      {"edifact latch", {66, 240, 1, 2}, NXR_2DBARCODE_UNSUPPORTED_ENCODATION, ""},
      {"254 in ascii ends the text", {66, 254, 67}, 0, "A"},
      {"c40 value 0 names no character", {230, 0, 0}, NXR_2DBARCODE_BAD_C40_VALUE, ""},
      // One codeword left in C40 is ASCII with an implied unlatch.
      {"c40 single trailing codeword", {230, 150, 55, 67}, 0, "K/B"},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "old";
    EXPECT_EQ(DecodeData(c.codewords.data(), static_cast<int>(c.codewords.size()), &text),
              c.status);
    if (c.status == 0) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(DataMatrixData, SizesAreRecognisedOnlyAsEcc200Pairs) {
  EXPECT_NE(FindSymbolSize(10, 10), nullptr);
  EXPECT_NE(FindSymbolSize(8, 32), nullptr);
  EXPECT_EQ(FindSymbolSize(20, 14), nullptr);  // 14 columns by 20 rows
  EXPECT_EQ(FindSymbolSize(18, 8), nullptr);   // a rectangle on its side
  std::vector<unsigned char> grid(20 * 14, '0');
  int corrected = -1;
  std::string text;
  EXPECT_EQ(DecodeModuleGrid(grid.data(), 20, 14, &corrected, &text), NXR_NO_BARCODE_2D);
  EXPECT_EQ(corrected, -1);

  const nxr::barcode2d::SymbolSize* big = FindSymbolSize(144, 144);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->DataCodewords(), 1558);
  EXPECT_EQ(nxr::barcode2d::BlockPositions(*big, 7).size(), 218u);
  EXPECT_EQ(nxr::barcode2d::BlockPositions(*big, 8).size(), 217u);
  EXPECT_EQ(nxr::barcode2d::BlockPositions(*big, 9).size(), 217u);
}

// Each codeword is read from the grid modules the placement gives it, for
// every size, read twice (the second reading reuses what the first made)
// and for a copy of the size outside the table.
TEST(DataMatrixData, CodewordsComeFromTheirPlacedModules) {
  const std::pair<int, int> sides[] = {
      {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18},   {20, 20},   {22, 22},   {24, 24},
      {26, 26}, {32, 32}, {36, 36}, {40, 40}, {44, 44},   {48, 48},   {52, 52},   {64, 64},
      {72, 72}, {80, 80}, {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144},
      {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36},   {16, 48}};
  for (const auto& [rows, columns] : sides) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
    const nxr::barcode2d::SymbolSize* size = FindSymbolSize(rows, columns);
    ASSERT_NE(size, nullptr);
    // Codeword k gets the value k * 37 + 11 (mod 256), bit by bit, into the
    // module the placement and the regions' borders name.
    const std::vector<int> order = nxr::barcode2d::PlacementOrder(*size);
    const int mappingColumns = size->MappingColumns();
    const int rh = size->MappingRows() / size->regionRows;
    const int rw = mappingColumns / size->regionColumns;
    const int count = size->MappingRows() * mappingColumns / 8;
    std::vector<unsigned char> grid(static_cast<std::size_t>(rows) * columns, 'x');
    for (int k = 0; k < count; ++k)
      for (int b = 0; b < 8; ++b) {
        const int index = order[k * 8 + b];
        const int r = index / mappingColumns, c = index % mappingColumns;
        const int gr = (r / rh) * (rh + 2) + 1 + r % rh, gc = (c / rw) * (rw + 2) + 1 + c % rw;
        grid[gr * columns + gc] = ((k * 37 + 11) & 0xff) >> (7 - b) & 1 ? '1' : '0';
      }
    const nxr::barcode2d::SymbolSize copy = *size;
    for (const nxr::barcode2d::SymbolSize* asked : {size, size, &copy}) {
      const std::vector<std::uint8_t> codewords =
          nxr::barcode2d::ExtractCodewords(grid.data(), *asked);
      ASSERT_EQ(codewords.size(), static_cast<std::size_t>(count));
      for (int k = 0; k < count; ++k) ASSERT_EQ(codewords[k], (k * 37 + 11) & 0xff) << k;
    }
  }
}

// Field multiplication the long way: shift and add, reduced by the field
// polynomial x^8 + x^5 + x^3 + x^2 + 1.
std::uint8_t Times(std::uint8_t a, std::uint8_t b) {
  unsigned product = 0, shifted = a;
  for (; b != 0; b >>= 1, shifted <<= 1) {
    if (shifted & 0x100) shifted ^= 0x12d;
    if (b & 1) product ^= shifted;
  }
  return static_cast<std::uint8_t>(product);
}

// The syndromes are the block's polynomial at 2^1 .. 2^k, by Horner's rule,
// for every check-codeword count of the sizes and blocks of any length.
TEST(DataMatrixData, SyndromesAreThePolynomialAtTheGeneratorRoots) {
  std::mt19937 rng(2334);
  for (const int k : {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68}) {
    for (const int n : {k + 1, k + 3, 127, 128, 200, 255}) {
      std::vector<std::uint8_t> block(static_cast<std::size_t>(n));
      for (auto& c : block) c = rng() % 4 == 0 ? 0 : static_cast<std::uint8_t>(rng());
      std::vector<std::uint8_t> syndromes(static_cast<std::size_t>(k), 0xa5);
      nxr::barcode2d::Syndromes(block, k, syndromes.data());
      std::uint8_t root = 1;
      for (int j = 0; j < k; ++j) {
        root = Times(root, 2);
        std::uint8_t value = 0;
        for (const std::uint8_t c : block) value = Times(value, root) ^ c;
        ASSERT_EQ(syndromes[j], value) << "k " << k << " n " << n << " j " << j;
      }
    }
  }
}

// Module grids of generated symbols (one fixture pixel per module) with
// chosen codewords made wrong.
class DataMatrixCorrection : public nxrtest::Library {
 protected:
  static std::vector<unsigned char> Grid(const char* fixture, int side) {
    cv::Mat m = barcodetest::LoadFixture(fixture);
    std::vector<unsigned char> grid(static_cast<std::size_t>(side) * side);
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c)
        grid[r * side + c] = m.at<unsigned char>(2 + r, 2 + c) < 128 ? '1' : '0';
    return grid;
  }
  // Inverts every bit of the codeword at sequence position k.
  static void Spoil(std::vector<unsigned char>& grid, const nxr::barcode2d::SymbolSize& size,
                    int k) {
    const std::vector<int> order = nxr::barcode2d::PlacementOrder(size);
    const int mappingRows = size.MappingRows(), mappingColumns = size.MappingColumns();
    const int rh = mappingRows / size.regionRows, rw = mappingColumns / size.regionColumns;
    for (int b = 0; b < 8; ++b) {
      const int index = order[k * 8 + b];
      const int r = index / mappingColumns, c = index % mappingColumns;
      const int gr = (r / rh) * (rh + 2) + 1 + r % rh, gc = (c / rw) * (rw + 2) + 1 + c % rw;
      unsigned char& module = grid[gr * size.columns + gc];
      module = module == '1' ? '0' : '1';
    }
  }
};

TEST_F(DataMatrixCorrection, CorrectsUpToHalfTheCheckCodewordsPerBlock) {
  std::vector<unsigned char> grid = Grid("dm_10x10_A", 10);
  const auto& small = *FindSymbolSize(10, 10);
  int corrected = -1;
  std::string text;
  ASSERT_EQ(DecodeModuleGrid(grid.data(), 10, 10, &corrected, &text), 0);
  EXPECT_EQ(corrected, 0);
  Spoil(grid, small, 0);
  Spoil(grid, small, 6);
  ASSERT_EQ(DecodeModuleGrid(grid.data(), 10, 10, &corrected, &text), 0);
  EXPECT_EQ(corrected, 2);
  EXPECT_EQ(text, "A");

  // 52 x 52: two interleaved blocks of 42 check codewords each.
  const auto& two = *FindSymbolSize(52, 52);
  const std::vector<unsigned char> clean = Grid("dm_52x52_c40", 52);
  std::vector<unsigned char> both = clean;
  for (int i = 0; i < 21; ++i) {
    Spoil(both, two, 2 * i * 3);          // block 0
    Spoil(both, two, 2 * (i * 3 + 1) + 1);  // block 1
  }
  ASSERT_EQ(DecodeModuleGrid(both.data(), 52, 52, &corrected, &text), 0);
  EXPECT_EQ(corrected, 42);
  EXPECT_EQ(text, "GAUGE STATION 12 CALIBRATION RECORD 2024 09 17 OPERATOR 4471 PASS");

  std::vector<unsigned char> tooMany = clean;
  for (int i = 0; i < 22; ++i) Spoil(tooMany, two, 2 * i * 4);  // all in block 0
  corrected = -1;
  EXPECT_EQ(DecodeModuleGrid(tooMany.data(), 52, 52, &corrected, &text),
            NXR_2DBARCODE_TOO_MANY_ERRORS);
  EXPECT_EQ(corrected, -1);
}

}  // namespace
