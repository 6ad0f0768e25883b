// Command ids of the frame (exit and help) and its dialogs.
#pragma once

namespace app {

inline constexpr unsigned kCmdExit = 200;  // File > Exit
inline constexpr unsigned kCmdHelp = 3290;  // Help > Help (F1)
inline constexpr unsigned kCmdHowToUseHelp = 3291;
inline constexpr unsigned kCmdAbout = 3292;  // Help > About...

// The frame's dialogs.
inline constexpr const char* kResolutionDialog = "DisplayAdapterResolutionDialogBox";
inline constexpr int kCurrentResolutionText = 125;
inline constexpr int kMinimumResolutionText = 127;
inline constexpr const char* kColorDepthDialog = "DisplayAdapterColorDepthDialogBox";
inline constexpr int kCurrentDepthText = 128;
inline constexpr int kRecommendedDepthText = 129;
inline constexpr int kContinueButton = 3311;
inline constexpr int kExitButton = 200;
inline constexpr const char* kShutdownEventDialog = "Initialization_ShutDownEventDetectedDialogBox";
inline constexpr int kShutdownTimeText = 20480;

}  // namespace app
