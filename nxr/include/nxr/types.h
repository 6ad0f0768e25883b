// Types shared by every family of the image library's exports.
#pragma once

#include "platform/gdi.h"

#define NXR_API extern "C" __attribute__((visibility("default")))

// The image object; its layout is private to the library.
struct ImageBuffer;

struct NXR_POINT_2Di { int x; int y; };
struct NXR_POINT_2Df { float x; float y; };
struct NXR_POINT_2Dd { double x; double y; };

struct RgbColor { unsigned char R; unsigned char G; unsigned char B; };

// Element types named by the array exports.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;

// A rectangle of whole pixels, both edges included; top is the larger row
// in the default coordinate system.
struct ROI { int left; int top; int right; int bottom; };

// A block size in pixels.
struct NXR_SIZE_2Di { int width; int height; };

// Status codes shared by the whole library; each family adds its own in its
// header.
enum NxrStatus : int {
  NXR_OK = 0,
  NXR_NOT_INITIALIZED = 1,
  NXR_ALREADY_INITIALIZED = 2,
  NXR_OUT_OF_MEMORY = 5,
  NXR_MISSING_RESULT = 8,
  NXR_TOO_FEW_ARC_POINTS = 14,
  NXR_INVALID_PARAMETER = 15,
  NXR_NULL_IMAGE = 20,
  NXR_SIZE_MISMATCH = 21,
  NXR_NULL_DATA = 25,
  NXR_UPPERCASE_INCOMPLETE = 28,
  NXR_INVALID_GRAYSCALE_VARIABLE = 40,
  NXR_CURVE_LINE_FAILED = 41,
  NXR_PERPENDICULAR_FAILED = 42,
  NXR_DIFFERENT_IMAGES = 90,
  NXR_TABLES_NOT_BUILT = 2100,
  NXR_BEZIER_FAILED = 2400,
  NXR_INVALID_CPU_CAP = 2800,  // QN_CPU_MAX names no instruction set
};

// Structure-not-present codes of the tool families.
enum NxrToolNotPresent : int {
  NXR_NO_BLOB_ANALYSIS = 50,
  NXR_NO_MEASUREMENT = 60,
  NXR_NO_NGC_PATTERN = 70,
  NXR_NO_DISTORTION_CORRECTION = 140,
  NXR_NO_FB_PATTERN = 160,
  NXR_NO_FAST_FB_PATTERN = 165,
  NXR_NO_OCR = 170,
  NXR_NO_AUTOFOCUS = 180,
  NXR_NO_ALIGNMENT = 190,
  NXR_NO_COLOR_ANALYSIS = 195,
  NXR_NO_DEAD_PIXEL_CORRECTION = 2250,
  NXR_NO_BARCODE_1D = 2300,
  NXR_NO_BARCODE_2D = 2330,
  NXR_NO_SNAKES = 2710,
};
