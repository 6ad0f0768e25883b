// The average of several images, one row at a time, in one version per
// instruction set giving the same bytes: each byte is the sum of the
// images' bytes divided by their number as single-precision floats (a true
// division, so that 9 / 3 is 3 and not 2.9999998), truncated.
#pragma once

#include <cstdint>

namespace nxr::process {

// Images whose byte sums still fit 16 bits.
constexpr int kMostNarrowAveraged = 257;

// rows: `count` rows (1 .. kMostNarrowAveraged) of `bytes` bytes each;
// sums: scratch of `bytes` sums; out: the `bytes` averages.
using AverageRow = void (*)(const std::uint8_t* const* rows, int count, std::uint16_t* sums,
                            std::uint8_t* out, int bytes);
void AverageRowBaseline(const std::uint8_t* const* rows, int count, std::uint16_t* sums,
                        std::uint8_t* out, int bytes);
void AverageRowAvx2(const std::uint8_t* const* rows, int count, std::uint16_t* sums,
                    std::uint8_t* out, int bytes);
void AverageRowAvx512(const std::uint8_t* const* rows, int count, std::uint16_t* sums,
                      std::uint8_t* out, int bytes);

AverageRow BestAverageRow();

}  // namespace nxr::process
