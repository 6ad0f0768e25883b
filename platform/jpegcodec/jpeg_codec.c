/* The JPEG codec stand-in: the codec interface of jpeg_codec.h over
 * libjpeg. Errors inside libjpeg come back through a jump to the calling
 * procedure, which answers -1. */
#include "jpeg_codec.h"

#include <fcntl.h>
#include <setjmp.h>
#include <stdio.h>
/* after stdio.h: the library header names FILE */
#include <jpeglib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define CODEC_API __attribute__((visibility("default")))

enum { kStateReady = 0x4A504743u }; /* set by ijlInit, cleared by ijlFree */

struct ErrorTrap {
  struct jpeg_error_mgr manager;
  jmp_buf jump;
};

static void TrapError(j_common_ptr info) {
  struct ErrorTrap* trap = (struct ErrorTrap*)info->err;
  longjmp(trap->jump, 1);
}

static void Silence(j_common_ptr info, int level) {
  (void)info;
  (void)level;
}

static int Ready(const JpegCodecProperties* p) { return p && p->codecState == kStateReady; }

/* Whether the file can hold the picture its header declares. Huffman-coded
 * data spends at least one bit on every 8 x 8 block of the first component,
 * so a few hundred bytes cannot hold 65500 x 65500 pixels, and a reader
 * should not allocate for them (the decoder would pad the missing data).
 * Arithmetic-coded data has no such floor. */
static int DeclaredSizeFits(const struct jpeg_decompress_struct* info, FILE* file) {
  struct stat facts;
  if (info->arith_code) return 1;
  if (fstat(fileno(file), &facts) != 0) return 0;
  const uint64_t columns = ((uint64_t)info->image_width + 7) / 8;
  const uint64_t rows = ((uint64_t)info->image_height + 7) / 8;
  const uint64_t blocks = columns * rows;
  return (uint64_t)facts.st_size >= blocks / 8;
}

CODEC_API int ijlInit(JpegCodecProperties* p) {
  if (!p) return -1;
  memset(p, 0, sizeof *p);
  p->pixelChannels = 3;
  p->pixelOrder = JPEG_CODEC_ORDER_BGR;
  p->fileChannels = 3;
  p->fileColorSpace = JPEG_CODEC_YCBCR;
  p->fileSubsampling = JPEG_CODEC_SUBSAMPLE_HALF;
  p->quality = 75;
  p->codecState = kStateReady;
  return 0;
}

CODEC_API int ijlFree(JpegCodecProperties* p) {
  if (!Ready(p)) return -1;
  p->codecState = 0;
  return 0;
}

/* Only a regular file is opened: a pipe with no writer would block the
   open, a device would feed the decoder without end. */
static FILE* OpenRegularFile(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  FILE* file;
  if (fd < 0) return NULL;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return NULL;
  }
  file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

/* Reads the header, or header and pixels, of p->fileName. */
static int ReadFile(JpegCodecProperties* p, int wholeImage) {
  struct jpeg_decompress_struct info;
  struct ErrorTrap trap;
  FILE* volatile file = OpenRegularFile(p->fileName);
  if (!file) return -1;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = TrapError;
  trap.manager.emit_message = Silence;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    fclose(file);
    return -1;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  int result = 0;
  if (!DeclaredSizeFits(&info, file)) {
    result = -1;
  } else if (!wholeImage) {
    p->fileWidth = (int32_t)info.image_width;
    p->fileHeight = (int32_t)info.image_height;
    p->fileChannels = info.num_components;
  } else if (!p->pixels || p->pixelChannels != 3 || p->pixelOrder != JPEG_CODEC_ORDER_BGR ||
             p->pixelRowPadding < 0 || info.num_components != 3 ||
             (JDIMENSION)p->pixelWidth != info.image_width ||
             (JDIMENSION)p->pixelHeight != info.image_height) {
    result = -1;
  } else {
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const size_t stride = (size_t)p->pixelWidth * 3 + (size_t)p->pixelRowPadding;
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = p->pixels + (size_t)info.output_scanline * stride;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  fclose(file);
  return result;
}

CODEC_API int ijlRead(JpegCodecProperties* p, int mode) {
  if (!Ready(p) || !p->fileName) return -1;
  if (mode == JPEG_CODEC_READ_PARAMETERS) return ReadFile(p, 0);
  if (mode == JPEG_CODEC_READ_IMAGE) return ReadFile(p, 1);
  return -1;
}

static int WriteFile(JpegCodecProperties* p) {
  struct jpeg_compress_struct info;
  struct ErrorTrap trap;
  if (!p->pixels || p->pixelWidth <= 0 || p->pixelHeight <= 0 || p->pixelChannels != 3 ||
      p->pixelOrder != JPEG_CODEC_ORDER_BGR || p->pixelRowPadding < 0 || p->fileChannels != 3)
    return -1;
  FILE* volatile file = fopen(p->fileName, "wb");
  if (!file) return -1;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = TrapError;
  trap.manager.emit_message = Silence;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    fclose(file);
    return -1;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = (JDIMENSION)p->pixelWidth;
  info.image_height = (JDIMENSION)p->pixelHeight;
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_YCbCr);
  int quality = p->quality < 0 ? 0 : p->quality > 100 ? 100 : p->quality;
  jpeg_set_quality(&info, quality, TRUE);
  /* Luminance at full resolution; chroma halved both ways, or kept whole. */
  int factor = p->fileSubsampling == JPEG_CODEC_SUBSAMPLE_HALF ? 2 : 1;
  info.comp_info[0].h_samp_factor = factor;
  info.comp_info[0].v_samp_factor = factor;
  jpeg_start_compress(&info, TRUE);
  const size_t stride = (size_t)p->pixelWidth * 3 + (size_t)p->pixelRowPadding;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = p->pixels + (size_t)info.next_scanline * stride;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return fclose(file) == 0 ? 0 : -1;
}

CODEC_API int ijlWrite(JpegCodecProperties* p, int mode) {
  if (!Ready(p) || !p->fileName || mode != JPEG_CODEC_WRITE_IMAGE) return -1;
  return WriteFile(p);
}

CODEC_API const void* ijlGetLibVersion(void) {
  static const struct { int major, minor; const char* name; } version = {2, 0, "qn JPEG codec"};
  return &version;
}

CODEC_API const char* ijlErrorStr(int code) {
  return code == 0 ? "no error" : "JPEG codec error";
}
