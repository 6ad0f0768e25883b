// Row kernels of laying one image over another: the copy of every pixel
// whose key pixel is not the key colour (superimposing, keyed overlays) and
// the weighted blend of two rows' bytes. One version per instruction set,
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

// out[i] = overlay[i] * put + target[i] * keep in float, truncated to a
// byte, for the `bytes` bytes (the sum stays within 0 .. 255 for weights
// that add up to 1).
using BlendBytes = void (*)(const std::uint8_t* overlay, const std::uint8_t* target, int bytes,
                            float put, float keep, std::uint8_t* out);
void BlendBytesPortable(const std::uint8_t* overlay, const std::uint8_t* target, int bytes, float put,
                        float keep, std::uint8_t* out);
void BlendBytesAvx2(const std::uint8_t* overlay, const std::uint8_t* target, int bytes, float put,
                    float keep, std::uint8_t* out);
BlendBytes BestBlendBytes();

}  // namespace nxr::process
