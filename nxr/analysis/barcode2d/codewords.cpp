// Codeword extraction: the symbol size from the counted grid, the data
// regions joined into the mapping matrix, and the ECC200 placement that
// says which module carries which bit of which codeword.
#include <array>
#include <mutex>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"

namespace nxr::barcode2d {
namespace {

// The ECC200 symbol attribute table: squares by side, then the rectangles.
constexpr std::array<SymbolSize, 30> kSizes{{
    {10, 10, 1, 1, 3, 5, 1},       {12, 12, 1, 1, 5, 7, 1},       {14, 14, 1, 1, 8, 10, 1},
    {16, 16, 1, 1, 12, 12, 1},     {18, 18, 1, 1, 18, 14, 1},     {20, 20, 1, 1, 22, 18, 1},
    {22, 22, 1, 1, 30, 20, 1},     {24, 24, 1, 1, 36, 24, 1},     {26, 26, 1, 1, 44, 28, 1},
    {32, 32, 2, 2, 62, 36, 1},     {36, 36, 2, 2, 86, 42, 1},     {40, 40, 2, 2, 114, 48, 1},
    {44, 44, 2, 2, 144, 56, 1},    {48, 48, 2, 2, 174, 68, 1},    {52, 52, 2, 2, 102, 42, 2},
    {64, 64, 4, 4, 140, 56, 2},    {72, 72, 4, 4, 92, 36, 4},     {80, 80, 4, 4, 114, 48, 4},
    {88, 88, 4, 4, 144, 56, 4},    {96, 96, 4, 4, 174, 68, 4},    {104, 104, 4, 4, 136, 56, 6},
    {120, 120, 6, 6, 175, 68, 6},  {132, 132, 6, 6, 163, 62, 8},  {144, 144, 6, 6, 156, 62, 10},
    {8, 18, 1, 1, 5, 7, 1},        {8, 32, 1, 2, 10, 11, 1},      {12, 26, 1, 1, 16, 14, 1},
    {12, 36, 1, 2, 22, 18, 1},     {16, 36, 1, 2, 32, 24, 1},     {16, 48, 1, 2, 49, 28, 1},
}};

// The standard's placement: a nominal 8-module shape swept diagonally, four
// special corner shapes, and a wrap-around for positions beyond the edges.
class Placement {
 public:
  Placement(int rows, int columns)
      : rows_(rows), columns_(columns), owner_(static_cast<std::size_t>(rows) * columns, -1) {}

  std::vector<int> Run() {
    order_.clear();
    int codeword = 0, row = 4, column = 0;
    do {
      if (row == rows_ && column == 0) Corner1(codeword++);
      if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0) Corner2(codeword++);
      if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4) Corner3(codeword++);
      if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0) Corner4(codeword++);
      do {
        if (row < rows_ && column >= 0 && Free(row, column)) Utah(row, column, codeword++);
        row -= 2;
        column += 2;
      } while (row >= 0 && column < columns_);
      row += 1;
      column += 3;
      do {
        if (row >= 0 && column < columns_ && Free(row, column)) Utah(row, column, codeword++);
        row += 2;
        column -= 2;
      } while (row < rows_ && column >= 0);
      row += 3;
      column += 1;
    } while (row < rows_ || column < columns_);
    return std::move(order_);
  }

 private:
  bool Free(int row, int column) const {
    return owner_[static_cast<std::size_t>(row) * columns_ + column] < 0;
  }
  // Bit 1 is the most significant bit of the codeword.
  void Module(int row, int column, int codeword, int bit) {
    if (row < 0) {
      row += rows_;
      column += 4 - ((rows_ + 4) % 8);
    }
    if (column < 0) {
      column += columns_;
      row += 4 - ((columns_ + 4) % 8);
    }
    const int index = row * columns_ + column;
    owner_[static_cast<std::size_t>(index)] = codeword;
    const std::size_t slot = static_cast<std::size_t>(codeword) * 8 + (bit - 1);
    if (order_.size() <= slot) order_.resize(slot + 1, -1);
    order_[slot] = index;
  }
  void Utah(int r, int c, int k) {
    Module(r - 2, c - 2, k, 1);
    Module(r - 2, c - 1, k, 2);
    Module(r - 1, c - 2, k, 3);
    Module(r - 1, c - 1, k, 4);
    Module(r - 1, c, k, 5);
    Module(r, c - 2, k, 6);
    Module(r, c - 1, k, 7);
    Module(r, c, k, 8);
  }
  void Corner1(int k) {
    Module(rows_ - 1, 0, k, 1);
    Module(rows_ - 1, 1, k, 2);
    Module(rows_ - 1, 2, k, 3);
    Module(0, columns_ - 2, k, 4);
    Module(0, columns_ - 1, k, 5);
    Module(1, columns_ - 1, k, 6);
    Module(2, columns_ - 1, k, 7);
    Module(3, columns_ - 1, k, 8);
  }
  void Corner2(int k) {
    Module(rows_ - 3, 0, k, 1);
    Module(rows_ - 2, 0, k, 2);
    Module(rows_ - 1, 0, k, 3);
    Module(0, columns_ - 4, k, 4);
    Module(0, columns_ - 3, k, 5);
    Module(0, columns_ - 2, k, 6);
    Module(0, columns_ - 1, k, 7);
    Module(1, columns_ - 1, k, 8);
  }
  void Corner3(int k) {
    Module(rows_ - 3, 0, k, 1);
    Module(rows_ - 2, 0, k, 2);
    Module(rows_ - 1, 0, k, 3);
    Module(0, columns_ - 2, k, 4);
    Module(0, columns_ - 1, k, 5);
    Module(1, columns_ - 1, k, 6);
    Module(2, columns_ - 1, k, 7);
    Module(3, columns_ - 1, k, 8);
  }
  void Corner4(int k) {
    Module(rows_ - 1, 0, k, 1);
    Module(rows_ - 1, columns_ - 1, k, 2);
    Module(0, columns_ - 3, k, 3);
    Module(0, columns_ - 2, k, 4);
    Module(0, columns_ - 1, k, 5);
    Module(1, columns_ - 3, k, 6);
    Module(1, columns_ - 2, k, 7);
    Module(1, columns_ - 1, k, 8);
  }

  int rows_, columns_;
  std::vector<int> owner_;  // codeword of each module, -1 while unused
  std::vector<int> order_;
};

}  // namespace

int SymbolSize::DataCodewords() const { return dataPerBlock * blocks - (rows == 144 ? 2 : 0); }
int SymbolSize::TotalCodewords() const { return DataCodewords() + eccPerBlock * blocks; }

const SymbolSize* FindSymbolSize(int rows, int columns) {
  // Rectangles are recognised only with their long side along the columns.
  for (const SymbolSize& size : kSizes)
    if (size.rows == rows && size.columns == columns) return &size;
  return nullptr;
}

std::vector<int> PlacementOrder(const SymbolSize& size) {
  return Placement(size.MappingRows(), size.MappingColumns()).Run();
}

namespace {

// The grid module that carries each bit of each codeword (codeword k's bit
// b at k * 8 + b, 0 the most significant): each data region sits inside its
// own finder and timing border, which the mapping matrix leaves out.
std::vector<int> GridPlacement(const SymbolSize& size) {
  const int mappingColumns = size.MappingColumns();
  const int regionHeight = size.MappingRows() / size.regionRows;
  const int regionWidth = mappingColumns / size.regionColumns;
  std::vector<int> modules = PlacementOrder(size);
  for (int& module : modules) {
    const int r = module / mappingColumns, c = module % mappingColumns;
    const int gridRow = (r / regionHeight) * (regionHeight + 2) + 1 + r % regionHeight;
    const int gridColumn = (c / regionWidth) * (regionWidth + 2) + 1 + c % regionWidth;
    module = gridRow * size.columns + gridColumn;
  }
  return modules;
}

// The placement depends only on the size, so each size's is made once, on
// its first reading, and kept for the library's life.
const std::vector<int>& CachedGridPlacement(const SymbolSize& size) {
  static std::array<std::once_flag, kSizes.size()> made;
  static std::array<std::vector<int>, kSizes.size()> placements;
  const std::size_t index = static_cast<std::size_t>(&size - kSizes.data());
  std::call_once(made[index], [&] { placements[index] = GridPlacement(size); });
  return placements[index];
}

}  // namespace

std::vector<std::uint8_t> ExtractCodewords(const unsigned char* grid, const SymbolSize& size) {
  // A size from the table has its placement kept; any other is placed anew.
  const SymbolSize* known = FindSymbolSize(size.rows, size.columns);
  const bool kept = known == &size;
  const std::vector<int> placed = kept ? std::vector<int>() : GridPlacement(size);
  const std::vector<int>& modules = kept ? CachedGridPlacement(size) : placed;
  const int count = size.MappingRows() * size.MappingColumns() / 8;
  std::vector<std::uint8_t> codewords(static_cast<std::size_t>(count), 0);
  for (int k = 0; k < count; ++k) {
    unsigned value = 0;
    for (int b = 0; b < 8; ++b) value = (value << 1) | (grid[modules[k * 8 + b]] == '1');
    codewords[k] = static_cast<std::uint8_t>(value);
  }
  return codewords;
}

}  // namespace nxr::barcode2d
