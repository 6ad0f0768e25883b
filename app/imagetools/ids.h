// Command ids of the image inspection tools, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdPrintImage = 230;  // File > Print image...
inline constexpr unsigned kCmdFlipTopToBottom = 362;
inline constexpr unsigned kCmdFlipLeftToRight = 363;
inline constexpr unsigned kCmdRotateClockwise = 364;
inline constexpr unsigned kCmdRotateCounterClockwise = 365;
inline constexpr unsigned kCmdRotateArbitrary = 366;
inline constexpr unsigned kCmdResizeImage = 391;
inline constexpr unsigned kCmdCutout = 392;
inline constexpr unsigned kCmdMagnify = 395;  // View > Magnify
inline constexpr unsigned kCmdPixelViewer = 3690;
inline constexpr unsigned kCmdHorizontalProfile = 3693;
inline constexpr unsigned kCmdVerticalProfile = 3694;

}  // namespace app

namespace app {

// The pixel viewer's fields (X and Y; the colour fields follow).
inline constexpr int kPixelViewerX = 3691, kPixelViewerY = 3692;
inline constexpr int kPixelViewerRed = 3700, kPixelViewerGreen = 3701, kPixelViewerBlue = 3702;
inline constexpr int kPixelViewerLuminance = 3703, kPixelViewerIntensity = 3704, kPixelViewerHue = 3705;
inline constexpr int kPixelViewerLightness = 3706, kPixelViewerSaturation = 3707;

// The line profiles' edit and spin.
inline constexpr int kHorizontalProfileEdit = 3695, kHorizontalProfileSpin = 3696;
inline constexpr int kVerticalProfileEdit = 3697, kVerticalProfileSpin = 3698;
inline constexpr unsigned kCmdCloseToolWindow = 200;

// Resize, arbitrary rotation and the printing abort dialog.
inline constexpr const char* kResizeImageDialog = "ResizeImageDialogBox";
inline constexpr int kResizeCoefficientEdit = 393, kResizeScrollBar = 394;
inline constexpr const char* kRotationAngleDialog = "GetArbitraryImageRotationAngleDialogBox";
inline constexpr int kRotationAngleEdit = 390;
inline constexpr const char* kPrintAbortDialog = "PrintDlgBox";
inline constexpr int kToolDialogReset = 3310, kToolDialogHelp = 9;

}  // namespace app
