// The private messages of the main window: requests that worker threads
// and the single-instance listener post or send to the GUI thread. One list,
// so that no two requests share a number.
#pragma once

#include "platform/messages.h"

namespace app {

// To tool windows: remember the present position as the one to keep, and
// re-apply the operator-mode extras (grey or enable buttons and items).
inline constexpr unsigned kMsgRememberPosition = plat::kWmUser + 2;  // 1026
inline constexpr unsigned kMsgApplyOperatorModeExtras = plat::kWmUser + 3;  // 1027
inline constexpr unsigned kMsgStopLiveVideo = plat::kWmUser + 4;  // 1028
inline constexpr unsigned kMsgMessageBox = plat::kWmUser + 5;     // 1029: lParam a MessageBoxRequest*
inline constexpr unsigned kMsgWaitForUser = plat::kWmUser + 6;    // 1030
// A stage auto-focus started on another thread has its notification window
// made here.
inline constexpr unsigned kMsgOpenAutoFocusNotification = plat::kWmUser + 7;  // 1031
// A Measurement Toolbox recall asked on another thread (wParam the button's
// command): the current measurement settings are written on this thread only.
inline constexpr unsigned kMsgRecallMeasurementTool = plat::kWmUser + 8;  // 1032
// A Settings Toolbox apply asked on another thread (wParam the button's
// index, lParam the restart-live-video flag): the windows it makes or
// changes are made on this thread.
inline constexpr unsigned kMsgApplySettingsToolboxButton = plat::kWmUser + 9;  // 1033
inline constexpr unsigned kMsgManualAssist = 8600;
inline constexpr unsigned kMsgRemoveScrollBars = 9000;
inline constexpr unsigned kMsgCreateHorizontalScrollBar = 9001;
inline constexpr unsigned kMsgCreateVerticalScrollBar = 9002;
inline constexpr unsigned kMsgActivateInstance = plat::kWmApp + 1;  // a second start asks to be shown

// Every private message, for the check that they are unique.
inline constexpr unsigned kPrivateMessages[] = {
    kMsgRememberPosition,   kMsgApplyOperatorModeExtras,
    kMsgStopLiveVideo,      kMsgMessageBox,        kMsgWaitForUser,
    kMsgManualAssist,       kMsgRemoveScrollBars,  kMsgCreateHorizontalScrollBar,
    kMsgCreateVerticalScrollBar, kMsgActivateInstance, kMsgOpenAutoFocusNotification,
    kMsgRecallMeasurementTool, kMsgApplySettingsToolboxButton,
};

}  // namespace app
