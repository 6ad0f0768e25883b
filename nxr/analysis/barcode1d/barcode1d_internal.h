// The 1D barcode structure hung on an image's 1D barcode slot, and the steps
// of a reading: locate.cpp (orientation, centre and extents from the
// gradients), scan_lines.cpp (lines, profiles, edges), decode.cpp (the vote
// across lines), interleaved2of5.cpp and code39.cpp (the symbologies).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nxr/core/tool_structure.h"
#include "nxr/barcode1d.h"

namespace nxr::barcode1d {

constexpr BarCode1DCalculationParams kDefaultCalculationParams{
    0, 0.3f, 180, 5, 3.0f, 0.8f, 3, 1, 1, 4, 2, 0.2f, 0, 1, 2.0f, 1.9f, 1.5f, 1.2f};
constexpr BarCode1DSymbologyParams kDefaultSymbologyParams{0, 0, 5, 1, 0, 5};

struct ScanLine {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

// The magnitude-weighted sums of the edge pixels above the edge threshold
// whose direction over the bin width has one integer part: the centre is
// the dominant bin's, once the histogram has chosen it.
struct BinSums {
  double x = 0.0, y = 0.0, magnitude = 0.0;
};

struct Location {
  int located = 0;
  float theta = 0.0f;  // edge orientation, radians in [0, pi)
  float cx = 0.0f, cy = 0.0f;
  float widthForward = 0.0f, widthBackward = 0.0f;
  float heightBackward = 0.0f, heightForward = 0.0f;
};

struct BarCode1DStructure {
  nxr::RoiRecord roi;
  std::vector<float> grey;       // width x height, row 0 at the bottom
  int grayscaleVariable = 3;
  std::vector<float> magnitude;  // gradient planes of the whole image
  // With the Sobel operators, the preparation bounds each block's largest
  // magnitude alone, and the magnitudes of a block are made from the grey
  // plane when location first reads them (1 here until then, block b of row
  // y at b x height + y): the blocks it reads are those around the symbol.
  // Empty: every magnitude is made.
  std::vector<std::uint8_t> magnitudeBlockPending;
  // A bound of the magnitude's largest value in each block of
  // nxr::kGradientBlockColumns columns of each row (block b of row y at
  // y x GradientBlocksPerRow(width) + b), at most magnitudeBlockSpread above
  // it: the Sobel operators' from their quantised form, made with the grey
  // plane; the kernel gradient's maxima themselves, made with the magnitude
  // (all 0 before the first).
  std::vector<float> magnitudeBlockBounds;
  float magnitudeBlockSpread = 0.0f;
  // Radians in [0, pi), filled only when the kernel gradient was prepared:
  // location reads a direction only where the magnitude is strong, so the
  // Sobel operators leave it to SobelDirection there.
  std::vector<float> direction;
  int preparedOperator = 0;      // the gradient operator of the last preparation
  // Set by a preparation, cleared once location has made the gradient planes
  // from the prepared grey plane: a read across fixed lines never needs them.
  bool gradientPending = false;
  BarCode1DCalculationParams calculation = kDefaultCalculationParams;
  BarCode1DSymbologyParams symbology = kDefaultSymbologyParams;
  int drawingMode = 0;
  Location location;
  // Scratch of location, kept so that a frame reuses the previous frame's
  // storage: the blocks cut to the ROI, each direction bin's sums.
  std::vector<float> roiBlockMaxima;
  std::vector<BinSums> binSums;
  // The scan lines of the last read; linesMade is false until a read made them.
  bool linesMade = false;
  std::vector<ScanLine> lines;
  std::vector<ScanLine> segments;
  std::vector<int> success;
  std::vector<int> lineDirection;  // 1 read first to second end, 0 reversed
};

extern const nxr::ToolFamilyAccess kBarcode1DFamily;

inline int FindTool(const ImageBuffer* image, BarCode1DStructure** tool) {
  return nxr::CheckStructure(image, kBarcode1DFamily, tool);
}

// The grey plane of a preparation for the Sobel operator op (0, 2 or 3)
// and, from each row while it is in the cache, the bounds of the operator's
// block maxima.
void MakeGreyPlaneAndBlockBounds(BarCode1DStructure& tool, const ImageBuffer& image, int op);

// Makes the gradient planes of the last preparation if they are still
// pending; the status of the kernel operators' gradient, 0 for the others.
int MakePendingGradient(BarCode1DStructure& tool, ImageBuffer* image);

// Makes the pending magnitudes of columns left .. right and rows bottom ..
// top (clamped to the image), the values the gradient of the whole plane
// has there.
void MakeMagnitudeBlocks(BarCode1DStructure& tool, int width, int height, int left, int right, int bottom,
                         int top);

// Direction in [0, pi) of the prepared Sobel operator (0, 2 or 3) at an
// interior pixel of the grey plane: the value the operator writes into a
// direction plane.
float SobelDirection(const BarCode1DStructure& tool, int width, int x, int y);
// For the interior columns first .. last of the grey plane's row whose
// neighbours are down and up, the integer part of SobelDirection over
// binWidth (out[j - first]) where a polynomial's direction decides it, and
// -1 where it lies within a hair of a bin's edge or a component is zero:
// location takes SobelDirection itself there.
void GuessSobelDirectionBins(const float* down, const float* mid, const float* up, int first,
                             int last, int op, float binWidth, int* out);
// The same guesses from the plain loop and from the AVX2 kernel that
// GuessSobelDirectionBins picks on processors with AVX2 but not AVX-512,
// exposed for the test that compares them; call the AVX2 one only where the
// processor has AVX2 and FMA (nxr/core/dispatch.h).
void GuessSobelDirectionBinsPlain(const float* down, const float* mid, const float* up, int first, int last,
                                  int op, float binWidth, int* out);
void GuessSobelDirectionBinsAvx2(const float* down, const float* mid, const float* up, int first, int last,
                                 int op, float binWidth, int* out);
// The columns first .. last (at most a block of 64) of a magnitude row whose
// magnitude is above tau, as bits from the lowest for the first column: the
// plain loop and, for processors with AVX-512 (which location then takes),
// the AVX-512 kernel.
std::uint64_t StrongColumnsPlain(const float* row, int first, int last, float tau);
std::uint64_t StrongColumnsAvx512(const float* row, int first, int last, float tau);
// The magnitudes above tau among count samples, samples[k * stride] for k
// in 0 .. count - 1, summed in double in no particular order: the plain
// loop and, for a run of adjacent samples on processors with AVX-512 (which
// location then takes), the AVX-512 kernel.
double EdgeMagnitudeSumPlain(const float* samples, std::ptrdiff_t stride, int count, float tau);
double EdgeMagnitudeSumAvx512(const float* samples, int count, float tau);
// Whether the magnitudes above tau sampled along the segment from (x1, y1)
// to (x2, y2), summed in float in sample order, fall below reference: the
// test that ends location's walks along the bars.
bool EdgeSumBelow(BarCode1DStructure& tool, int width, int height, int x1, int y1, int x2, int y2,
                  float tau, float reference);

// The profiles of one read: profile j samples line j forwards, profile N + j
// (with reverse reading) the same samples backwards.
struct ScanProfile {
  std::vector<float> raw, smoothed, secondDerivative;
  std::vector<float> edges, strengths;  // edge positions in samples, increasing
  int Length() const { return static_cast<int>(raw.size()); }
};

struct ScanProfileSet {
  int lines = 0;  // N
  std::vector<ScanProfile> profiles;
};

// Profile work of a read, exposed for the tests of each step.
int ProfileLength(const ScanLine& line);
void SampleProfile(const BarCode1DStructure& tool, int width, int height, const ScanLine& line,
                   ScanProfile& profile);
void SmoothProfile(int kernel, ScanProfile& profile);
void DifferentiateProfile(int kernel, ScanProfile& profile);
void DetectProfileEdges(const BarCode1DCalculationParams& params, ScanProfile& profile);
// Lays the N lines across the located band or horizontally across the ROI.
std::vector<ScanLine> LayScanLines(const BarCode1DStructure& tool, const nxr::GridRegion& roi,
                                   int count);

// Decodes one profile's edges; true with the text and the start and end
// positions (in samples) of the decoded stretch.
struct DecodedProfile {
  std::string text;
  float start = 0.0f, end = 0.0f;
};
bool DecodeInterleaved2of5Profile(const std::vector<float>& edges,
                                  const BarCode1DCalculationParams& calculation,
                                  const BarCode1DSymbologyParams& symbology, DecodedProfile* out);
bool DecodeCode39Profile(const std::vector<float>& edges,
                         const BarCode1DCalculationParams& calculation,
                         const BarCode1DSymbologyParams& symbology, DecodedProfile* out);
// Full ASCII translation of a text framed by '*'; false when a sequence has
// no entry.
bool TranslateCode39FullAscii(std::string& text);

// Runs the symbology's decoder on every profile and votes across the lines:
// writes text and score and each line's success, direction and segment.
// A line whose text would not fit in textSize - 1 bytes counts as failed.
using ProfileDecoder = bool (*)(const std::vector<float>&, const BarCode1DCalculationParams&,
                                const BarCode1DSymbologyParams&, DecodedProfile*);
int DecodeAndVote(BarCode1DStructure& tool, const ScanProfileSet& set, ProfileDecoder decoder,
                  char* text, int textSize, float* score);

}  // namespace nxr::barcode1d
