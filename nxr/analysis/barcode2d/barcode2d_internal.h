// The 2D barcode structure hung on an image's 2D barcode slot, and the steps
// of a reading, one file each: locate.cpp (the symbol's corners), sample.cpp
// (the module grid), codewords.cpp (symbol size, data regions, placement),
// reed_solomon.cpp (error correction per block), decode.cpp (encodations and
// the reading export), draw.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nxr/core/tool_structure.h"
#include "nxr/barcode2d.h"

namespace nxr::barcode2d {

// The sampler reads a pixel's level four bytes at a time, so the plane
// holds three bytes past its last pixel.
constexpr std::size_t kSpareLevels = 3;

constexpr BarCode2DCalculationParams kDefaultParams{128, 1, 1, 1, 1, 0, 0, 0.5f, 0.5f};

struct BarCode2DStructure {
  nxr::RoiRecord roi;
  // The prepared grey plane, width x height, row 0 at the bottom, as
  // levels: each pixel's grey value rounded up to a whole level. Sampling
  // only asks whether a value lies at or below the whole-number threshold,
  // which the level answers exactly, and a byte a pixel keeps the plane in
  // the nearer caches where floats did not fit. kSpareLevels bytes follow
  // the last pixel.
  std::vector<std::uint8_t> plane;
  int grayscaleVariable = 3;
  BarCode2DCalculationParams params = kDefaultParams;
  int symbology = 0;
  BarCode2DLocationInfo location{};
  BarCode2DParsingResults parse{};
  std::vector<unsigned char> grid;  // backs parse.moduleGrid while a reading runs
  std::optional<std::string> resultText;
};

extern const nxr::ToolFamilyAccess kBarcode2DFamily;

// 1, 20 or 2330; on 0 *tool is the image's structure.
inline int FindTool(const ImageBuffer* image, BarCode2DStructure** tool) {
  return nxr::CheckStructure(image, kBarcode2DFamily, tool);
}

// ---- geometry shared by location, sampling and drawing ----------------------
struct Vec {
  float x = 0.0f, y = 0.0f;
};
inline Vec ToVec(NXR_POINT_2Df p) { return {p.x, p.y}; }
inline NXR_POINT_2Df ToPoint(Vec v) { return {v.x, v.y}; }
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
// Inline: the edge scans measure every run with it.
inline float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Directions shorter than this count as zero length.
constexpr float kTinyLength = 1e-10f;
// Unit vector of v; false for a zero-length v.
inline bool Unit(Vec v, Vec* unit) {
  const float length = Length(v);
  if (length < kTinyLength) return false;
  *unit = v * (1.0f / length);
  return true;
}

// The point lies inside the stored ROI (right and top exclusive, unclamped)
// or, with the ROI flag off, inside the image. Inline: sampling asks this of
// every point it reads.
inline bool Inside(const BarCode2DStructure& tool, const ImageBuffer& image, float x, float y) {
  if (tool.roi.flag == 1)
    return x >= static_cast<float>(tool.roi.left) && x < static_cast<float>(tool.roi.right) &&
           y >= static_cast<float>(tool.roi.bottom) && y < static_cast<float>(tool.roi.top);
  return x >= 0.0f && x < static_cast<float>(image.width) && y >= 0.0f &&
         y < static_cast<float>(image.height);
}
// Inside, and the pixel the point rounds to lies inside as well, so that a
// point within half a pixel of the last column or top row never reads a
// pixel past the region.
inline bool PixelInside(const BarCode2DStructure& tool, const ImageBuffer& image, float x,
                        float y) {
  if (!Inside(tool, image, x, y)) return false;
  const float px = std::floor(x + 0.5f), py = std::floor(y + 0.5f);
  // A stored ROI is not clamped to the image, so the image is checked too.
  return Inside(tool, image, px, py) && px >= 0.0f && py >= 0.0f &&
         px < static_cast<float>(image.width) && py < static_cast<float>(image.height);
}

// The centres of the four corner modules from the location and the pitches:
// first end, second end, corner, opposite corner. 2332 on a zero-length
// direction.
struct CornerModules {
  Vec firstEnd, secondEnd, corner, opposite;
};
int ComputeCornerModuleCentres(const BarCode2DLocationInfo& location, float hp, float vp,
                               CornerModules* out);
// Start and end of module row i between the corner module centres.
int ModuleRow(const CornerModules& m, float vp, int row, Vec* start, Vec* end);

// The level of a grey value: the smallest whole number at or above it. Every
// grayscale variable lies in 0..255 (white's luminance rounds to 255
// exactly), so a byte holds it; the clamp only keeps the conversion
// defined.
inline std::uint8_t GreyLevel(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::ceil(value), 0.0f, 255.0f));
}
// Levels of the selector's values over a region of the image (clipped to
// it) into plane[x + y * width]; the selector is 0..7.
void PrepareLevels(const ImageBuffer& image, int selector, const nxr::GridRegion& region,
                   std::uint8_t* plane);

// ---- reading steps ------------------------------------------------------------
int SampleModuleGrid(ImageBuffer* image, BarCode2DStructure& tool);

// The ECC200 attributes of one symbol size.
struct SymbolSize {
  int rows, columns;                 // modules, finder and timing included
  int regionRows, regionColumns;     // data regions down and across
  int dataPerBlock, eccPerBlock, blocks;
  int DataCodewords() const;         // whole symbol; 1558 for 144 x 144
  int TotalCodewords() const;
  int MappingRows() const { return rows - 2 * regionRows; }
  int MappingColumns() const { return columns - 2 * regionColumns; }
};
// The size of a counted grid; null when the counts are no ECC200 size.
const SymbolSize* FindSymbolSize(int rows, int columns);
// Module (row, column) of the mapping matrix that carries bit b (0 most
// significant) of codeword c, as the ECC200 placement lays them out:
// placement[(c * 8 + b)] = row * MappingColumns + column.
std::vector<int> PlacementOrder(const SymbolSize& size);
// The codewords of a grid of '1'/'0' modules (row 0 at the top).
std::vector<std::uint8_t> ExtractCodewords(const unsigned char* grid, const SymbolSize& size);

// Reed-Solomon correction of every block in place; 0 or 2334. corrected
// receives the number of codewords changed.
int CorrectErrors(std::vector<std::uint8_t>& codewords, const SymbolSize& size, int* corrected);
// The k syndromes of a block (c[0] the highest-degree coefficient): sums of
// c[i] 2^((j + 1)(n - 1 - i)) for j = 0 .. k - 1, all zero for a clean block.
void Syndromes(const std::vector<std::uint8_t>& c, int k, std::uint8_t* syndromes);
// Positions in the codeword sequence of block b's codewords, data first.
std::vector<int> BlockPositions(const SymbolSize& size, int block);

// The text of the data codewords: 0, 2335, 2341 or 2342 (the text is set in
// every case, up to where decoding stopped).
int DecodeData(const std::uint8_t* codewords, int dataCount, std::string* text);

// Size, codewords, correction and decoding of a counted grid: 2330, 2334,
// 2335, 2341, 2342 or 0.
int DecodeModuleGrid(const unsigned char* grid, int rows, int columns, int* corrected,
                     std::string* text);

}  // namespace nxr::barcode2d
