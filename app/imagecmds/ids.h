// Command ids of the image file commands, undo, clipboard and image
// information, with the numbers the menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdOpenImage = 210;  // File > Image > Open...
inline constexpr unsigned kCmdSaveImageAs = 215;  // File > Image > Save as...
inline constexpr unsigned kCmdUndoRedo = 350;  // Edit > Undo/Redo
inline constexpr unsigned kCmdCopyImage = 355;
inline constexpr unsigned kCmdPasteImage = 356;
inline constexpr unsigned kCmdImageInfo = 397;  // View > Image info...
inline constexpr unsigned kCmdFovZeroOffsets = 14706;  // Settings > FOV zero offsets...
inline constexpr unsigned kCmdEdgeMap = 8200;  // Tools > Edge map...

}  // namespace app

namespace app {

inline constexpr const char* kImageInfoDialog = "ImageInfoDialogBox";
inline constexpr int kImageInfoWidth = 385, kImageInfoHeight = 386;
inline constexpr int kImageInfoShownWidth = 387, kImageInfoShownHeight = 388;

inline constexpr const char* kFovZeroOffsetsDialog = "FOVZeroOffsetsDialogBox";
inline constexpr int kFovOffsetX = 16127, kFovOffsetXSpin = 16128;
inline constexpr int kFovOffsetY = 16130, kFovOffsetYSpin = 16131;

inline constexpr int kImageDialogReset = 3310;
inline constexpr int kImageDialogHelp = 9;

}  // namespace app
