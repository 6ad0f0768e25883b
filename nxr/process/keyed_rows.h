// Row kernels of laying one image over another, each pixel left out where
// its key pixel is the key colour: the copy (superimposing) and the
// weighted blend (keyed overlays). One version per instruction set,
// giving the same bytes; the callers take the widest the processor runs.
#pragma once

#include <cstdint>

#include "nxr/types.h"

namespace nxr::process {

// Pixel i of target (stored blue, green, red) takes pixel i of source,
// for i in 0 .. n - 1, unless pixel i of keyed has all three channels of
// key. source may be keyed.
using CopyUnkeyed = void (*)(std::uint8_t* target, const std::uint8_t* source,
                             const std::uint8_t* keyed, int n, RgbColor key);
void CopyUnkeyedPortable(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* keyed,
                         int n, RgbColor key);
void CopyUnkeyedAvx2(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* keyed, int n,
                     RgbColor key);
CopyUnkeyed BestCopyUnkeyed();

// Pixel i of target, for i in 0 .. n - 1, becomes overlay * put + target *
// keep, each channel in float truncated to a byte (the sum stays within
// 0 .. 255 for weights that add up to 1), unless pixel i of overlay has all
// three channels of key.
using BlendUnkeyed = void (*)(std::uint8_t* target, const std::uint8_t* overlay, int n, RgbColor key,
                              float put, float keep);
void BlendUnkeyedPortable(std::uint8_t* target, const std::uint8_t* overlay, int n, RgbColor key, float put,
                          float keep);
void BlendUnkeyedAvx2(std::uint8_t* target, const std::uint8_t* overlay, int n, RgbColor key, float put,
                      float keep);
BlendUnkeyed BestBlendUnkeyed();

}  // namespace nxr::process
