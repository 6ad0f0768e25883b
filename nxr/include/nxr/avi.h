// AVI video files read frame by frame as 24-bit images: open a file to get
// a handle with the frame size, count and rate, read any frame by its
// index, close. Reading is switched on by the library's initialisation.
#pragma once

#include "nxr/types.h"

// An open AVI file; its layout is private to the library.
struct AviHandle;

enum NxrAviStatus : int {
  NXR_AVI_ALREADY_ON = 2500,
  NXR_AVI_OFF = 2501,
  NXR_AVI_OPEN_FAILED = 2502,
  NXR_AVI_FILE_INFO_FAILED = 2503,    // not a RIFF AVI file, or its main header is missing
  NXR_AVI_NO_VIDEO_STREAM = 2504,
  NXR_AVI_STREAM_INFO_FAILED = 2505,  // stream header or frame format missing or unreadable
  NXR_AVI_NULL_HANDLE = 2506,
  NXR_AVI_FRAME_READ_FAILED = 2507,   // no such frame, or a frame larger than its size allows
};

NXR_API AviHandle* NXR_AVIOpenFile(const char* path, int* status);
// Frees the handle; it must not be used afterwards.
NXR_API int NXR_AVICloseFile(AviHandle* handle);
NXR_API int NXR_AVIGetImageWidth(AviHandle* handle, int* status);
NXR_API int NXR_AVIGetImageHeight(AviHandle* handle, int* status);
NXR_API unsigned int NXR_AVIGetNumImages(AviHandle* handle, int* status);
// Rate / scale of the video stream, or the rate when the scale is 0.
NXR_API float NXR_AVIGetFrameRate(AviHandle* handle, int* status);
// A new image of the frame at the given sample position; the caller owns it.
// A 24-bit frame fills the image from its last stored row up; an 8-bit
// frame's stored rows go to the image rows of the same number, each byte
// as a grey level.
NXR_API ImageBuffer* NXR_AVIGetImage(AviHandle* handle, int position, int* status);
NXR_API unsigned int NXR_AVIGetNumberOfImagesInFile(const char* path, int* status);
