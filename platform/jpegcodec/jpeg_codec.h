/* The JPEG codec interface the image library loads by name at run time:
 * one properties record shared between caller and codec, and the
 * procedures ijlInit, ijlFree, ijlRead, ijlWrite, ijlGetLibVersion and
 * ijlErrorStr. Every procedure answers 0 on success.
 *
 * The caller sets the fields at the byte offsets below; the rest of the
 * record belongs to the codec. */
#ifndef QN_PLATFORM_JPEG_CODEC_H
#define QN_PLATFORM_JPEG_CODEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct JpegCodecProperties {
  uint32_t codecState;          /*  0: set by ijlInit */
  uint32_t reserved4;           /*  4 */
  unsigned char* pixels;        /*  8: the caller's pixel buffer */
  int32_t pixelWidth;           /* 16 */
  int32_t pixelHeight;          /* 20: rows top-down */
  int32_t pixelRowPadding;      /* 24: bytes after each row */
  int32_t pixelChannels;        /* 28: 3 */
  int32_t pixelOrder;           /* 32: 2 = blue, green, red */
  int32_t reserved36;           /* 36 */
  const char* fileName;         /* 40: the JPEG file */
  int64_t reserved48[1];        /* 48 */
  int32_t reserved56;           /* 56 */
  int32_t fileWidth;            /* 60 */
  int32_t fileHeight;           /* 64 */
  int32_t fileChannels;         /* 68 */
  int32_t fileColorSpace;       /* 72: 3 = YCbCr */
  int32_t fileSubsampling;      /* 76: 1 = chroma halved both ways */
  int32_t reserved80[4];        /* 80 */
  int32_t quality;              /* 96: 0..100 */
  int32_t reserved100;          /* 100 */
  unsigned char codecPrivate[256]; /* 104: working space of the codec */
} JpegCodecProperties;

/* Read modes and write mode. */
enum {
  JPEG_CODEC_READ_PARAMETERS = 0,
  JPEG_CODEC_READ_IMAGE = 2,
  JPEG_CODEC_WRITE_IMAGE = 8
};
enum { JPEG_CODEC_ORDER_BGR = 2, JPEG_CODEC_YCBCR = 3, JPEG_CODEC_SUBSAMPLE_HALF = 1 };

typedef int (*JpegCodecInitFn)(JpegCodecProperties*);
typedef int (*JpegCodecFreeFn)(JpegCodecProperties*);
typedef int (*JpegCodecReadFn)(JpegCodecProperties*, int mode);
typedef int (*JpegCodecWriteFn)(JpegCodecProperties*, int mode);
typedef const void* (*JpegCodecVersionFn)(void);
typedef const char* (*JpegCodecErrorStrFn)(int code);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
static_assert(offsetof(JpegCodecProperties, pixels) == 8, "layout");
static_assert(offsetof(JpegCodecProperties, pixelWidth) == 16, "layout");
static_assert(offsetof(JpegCodecProperties, pixelOrder) == 32, "layout");
static_assert(offsetof(JpegCodecProperties, fileName) == 40, "layout");
static_assert(offsetof(JpegCodecProperties, fileWidth) == 60, "layout");
static_assert(offsetof(JpegCodecProperties, fileColorSpace) == 72, "layout");
static_assert(offsetof(JpegCodecProperties, fileSubsampling) == 76, "layout");
static_assert(offsetof(JpegCodecProperties, quality) == 96, "layout");
#else
_Static_assert(offsetof(JpegCodecProperties, pixels) == 8, "layout");
_Static_assert(offsetof(JpegCodecProperties, fileName) == 40, "layout");
_Static_assert(offsetof(JpegCodecProperties, fileWidth) == 60, "layout");
_Static_assert(offsetof(JpegCodecProperties, quality) == 96, "layout");
#endif

#endif
