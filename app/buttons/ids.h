// The buttons of the column: each button's control id is the command it
// runs, so a click goes through the command's row and its guards. The
// commands belong to subsystems above this one; their numbers are repeated
// here as the column's own names.
#pragma once

namespace app {

inline constexpr unsigned kButtonUndoRedo = 350;
inline constexpr unsigned kButtonMagnify = 395;
inline constexpr unsigned kButtonStatusBox = 399;
inline constexpr unsigned kButtonLiveVideo = 14708;
inline constexpr unsigned kButtonMeasure = 14709;
inline constexpr unsigned kButtonMotionControl = 5038;
inline constexpr unsigned kButtonProgramToolbox = 14712;
inline constexpr unsigned kButtonIllumination = 3700;

inline constexpr unsigned kButtonQuickSave = 9200;
inline constexpr unsigned kButtonMeasurementToolbox = 10300;
inline constexpr unsigned kButtonOverlayToolbox = 3600;
inline constexpr unsigned kButtonAnnotationToolbox = 10000;
inline constexpr unsigned kButtonSettingsToolbox = 3540;
inline constexpr unsigned kButtonOpenAllDataGroups = 19000;
inline constexpr unsigned kButtonIoMonitoring = 16699;

}  // namespace app
