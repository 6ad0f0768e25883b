// Motion-JPEG frames of AVI files decoded into image buffers.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImageBuffer;

namespace nxr::avi {

// Whether frames of this compression are Motion-JPEG.
bool IsMjpeg(uint32_t compression);

// Decodes one frame into the image, whose size the frame must have: the
// picture's top row goes to the image's last row. False when the data is
// no JPEG of that size.
bool DecodeMjpegFrame(const uint8_t* data, size_t size, ImageBuffer* image);

}  // namespace nxr::avi
