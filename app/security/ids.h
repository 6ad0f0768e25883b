// Command, control and dialog ids of the security manager, with the numbers
// the menus, accelerators and templates use.
#pragma once

namespace app {

inline constexpr unsigned kCmdSecurityManager = 15000;  // Security > Security Manager...

inline constexpr const char* kPasswordPromptDialog = "GetPasswordStringFromUserDialogBox";
inline constexpr const char* kSecuritySetupDialog = "SecurityManager_NoPasswordProtectionInPlaceYet_DialogBox";
inline constexpr const char* kSecurityManageDialog = "SecurityManager_PasswordProtectionAlreadyInPlace_DialogBox";

inline constexpr int kSecurityHelp = 9;
inline constexpr int kPromptPassword = 15005;
// Setup: the new password twice.
inline constexpr int kSetupSpecify = 15009, kSetupConfirm = 15011;
// Manage.
inline constexpr int kManageChangePassword = 15007;
inline constexpr int kManageSpecifyLabel = 15012, kManageSpecify = 15013;
inline constexpr int kManageConfirmLabel = 15014, kManageConfirm = 15015;
inline constexpr int kManageTemporarilyDisable = 15016;
inline constexpr int kManageAllowLabel = 15017;
inline constexpr int kManageRemove = 15019;
// The operator-access check boxes of classes 1-6, in class order.
inline constexpr int kAccessBoxes[6] = {15018, 15020, 15021, 15022, 15023, 15024};

}  // namespace app
