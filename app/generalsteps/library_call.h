// The External Library Call step: what a user library's procedure receives
// and gives back. The procedure is an exported `extern "C"` function with
// the default calling convention, returning 0 on success:
//
//   int32_t proc(uint8_t* pixels, int32_t width, int32_t height,
//                int32_t bitsPerPixel, int32_t inputCount, int32_t outputCount,
//                float* numericalInputs, float* numericalOutputs,
//                char** stringInputs, char** stringOutputs,
//                int32_t stringLength, int32_t displayResult);
//
// pixels: the current image, packed R, G, B, bottom row first (24 bits);
// the numerical slots are 40 floats, numerical inputs packed in input order
// and output k in slot k; the string tables hold 41 buffers of stringLength
// (256) bytes, string inputs packed in input order (UTF-8) and output k in
// string k. The program owns every buffer, for the length of the call.
#pragma once

#include <cstdint>

namespace app {

using LibraryCallProcedure = std::int32_t (*)(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                              std::int32_t bitsPerPixel, std::int32_t inputCount,
                                              std::int32_t outputCount, float* numericalInputs,
                                              float* numericalOutputs, char** stringInputs, char** stringOutputs,
                                              std::int32_t stringLength, std::int32_t displayResult);

inline constexpr int kLibraryCallSlots = 40;
inline constexpr int kLibraryCallStrings = 41;
inline constexpr int kLibraryCallStringBytes = 256;

// Binds every External Library Call step of the program (flag 1; another
// flag does nothing and answers 0): 0 all bound, 1 a procedure was not
// found, 2 a library did not load (later steps stay unbound).
int ProgTbxStep_BindLibraryCallSteps();

}  // namespace app
