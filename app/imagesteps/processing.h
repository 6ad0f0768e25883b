// The Image Processing step (kind 4): one of six whole-image operations on
// the program image, with the reference and matte images it reads from
// files at the start of a run. Its executor, run hooks and settings
// launcher are declared in run_hooks.h and step_hooks.h.
#pragma once

namespace app {

// The settings dialog and its controls.
inline constexpr const char* kImageProcessingDialog = "PROGRAMTOOLBOXIMAGEPROCESSINGSETTINGS";
enum ImageProcessingControl : int {
  kIpFlatField = 2049,
  kIpBrightness = 2050,
  kIpContrast = 2051,
  kIpNoise = 2052,
  kIpDifference = 2053,
  kIpMatte = 2054,
  kIpAveragingLabel = 2059,
  kIpAveragingHalfWidth = 2060,
  kIpAveragingSpin = 2061,
  kIpBrightnessLabel = 2062,
  kIpBrightnessValue = 2063,
  kIpContrastLabel = 2064,
  kIpContrastValue = 2065,
  kIpDisplayResult = 2066,
  kIpFilterLabel = 2068,
  kIpFilterHalfWidth = 2069,
  kIpFilterSpin = 2070,
  kIpReferenceLabel = 2071,
  kIpReferenceBrowse = 2072,
  kIpReferenceFile = 2073,
  kIpMatteLabel = 2074,
  kIpMatteBrowse = 2075,
  kIpMatteFile = 2076,
  kIpMatteColor = 2077,
};

// The operations, as the step record numbers them.
enum ImageProcessingOperation : int {
  kIpOpFlatField = 1,
  kIpOpBrightness,
  kIpOpContrast,
  kIpOpNoise,
  kIpOpDifference,
  kIpOpMatte,
};

}  // namespace app
