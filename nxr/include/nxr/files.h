// Image files (BMP, TIFF, JPEG) and file checks.
#pragma once

#include "nxr/types.h"

// Status codes of the image files.
enum NxrFileStatus : int {
  NXR_FILE_OPEN_FAILED = 30,
  NXR_FILE_READ_FAILED = 31,       // pixel rows, strips or tables cannot be read
  NXR_FILE_HEADER_SHORT = 35,
  NXR_FILE_NOT_SUPPORTED = 36,     // not a bitmap file of a supported kind
  NXR_FILE_WRITE_FAILED = 37,
  NXR_TIFF_HEADER_SHORT = 130,     // header short, or a seek to the directory or sample sizes failed
  NXR_TIFF_NO_DIRECTORY = 131,     // no, empty or short directory; strip offsets out of reach
  NXR_TIFF_BAD_LAYOUT = 132,       // not "II", not 42, or a count or value outside the layout
  NXR_TIFF_COMPRESSED = 133,
  NXR_TIFF_UNEXPECTED_TAG = 136,
  NXR_TIFF_BIG_ENDIAN = 137,
  NXR_JPEG_CODEC_NOT_FOUND = 150,
  NXR_JPEG_CODEC_UNUSABLE = 151,   // procedure missing or codec initialisation failed
  NXR_JPEG_CODEC_RELEASE_FAILED = 152,
  NXR_JPEG_NOT_THREE_CHANNELS = 153,
};

// ---- BMP ---------------------------------------------------------------------
// Reads 8-, 24- and 32-bit uncompressed bitmaps (8-bit ones as grey, the
// palette not applied), bottom-up or top-down.
NXR_API ImageBuffer* NXR_ReadWindowsBitmapFile(const char* path, int* status);
// Writes a 24-bit bottom-up bitmap.
NXR_API int NXR_WriteWindowsBitmapFile(ImageBuffer* image, const char* path);

// ---- file checks -----------------------------------------------------------
// 1 when the file can be opened for reading (a folder cannot).
NXR_API int NXR_DoesFileExist(const char* path, int* status);
NXR_API int NXR_DoesFileExistW(const char16_t* path, int* status);
// 1 when the file can be opened for appending; creates an empty file when
// none exists.
NXR_API int NXR_IsFilenameValid(const char* path, int* status);

// ---- TIFF --------------------------------------------------------------------
// Uncompressed 24-bit RGB, little-endian, strips of about 8 KB. Images wider
// than 10922 pixels do not fit the layout's 16-bit strip sizes (15).
NXR_API int NXR_WriteTIFFImageFile(ImageBuffer* image, const char* path);
// Reads only the layout the writer produces.
NXR_API ImageBuffer* NXR_ReadTIFFImageFile(const char* path, int* status);

// ---- JPEG --------------------------------------------------------------------
// Through the JPEG codec loaded by name for each call.
NXR_API ImageBuffer* NXR_ReadJPEGImageFile(const char* path, int* status);
NXR_API int NXR_WriteJPEGImageFile(ImageBuffer* image, const char* path, unsigned quality);
