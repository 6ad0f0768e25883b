// Motion-JPEG frames through libjpeg(-turbo). libjpeg reports fatal errors
// through a callback that must not return; it jumps back here, so this
// file keeps only plain C data alive across the jump.
#include <csetjmp>
#include <cstdio>
// after cstdio: the library header names FILE
#include <jpeglib.h>

#include "../frame_copy.h"
#include "convert.h"

namespace nxrcap::v4l2 {
namespace {

struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void TrapError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Warnings (a truncated entropy segment among them) leave the frame
// decodable; nothing is printed from the streaming thread.
void Silence(j_common_ptr, int) {}

}  // namespace

bool DecodeMjpeg(const std::uint8_t* src, std::size_t srcBytes, int width, int height, std::uint8_t* dst) {
  if (!src || srcBytes < 4 || width <= 0 || height <= 0) return false;
  jpeg_decompress_struct info;
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = TrapError;
  trap.manager.emit_message = Silence;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, src, static_cast<unsigned long>(srcBytes));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
      info.image_width != static_cast<JDIMENSION>(width) || info.image_height != static_cast<JDIMENSION>(height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(width) || info.output_height != static_cast<JDIMENSION>(height) ||
      info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const std::size_t stride = FrameStride(width);
  while (info.output_scanline < info.output_height) {
    // The first scan line is the top of the picture, the last memory row.
    JSAMPROW row = dst + static_cast<std::size_t>(height - 1 - static_cast<int>(info.output_scanline)) * stride;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) {
      jpeg_destroy_decompress(&info);
      return false;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace nxrcap::v4l2
