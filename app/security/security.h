// The security manager: one password protects configuration commands, each
// in a protection class (0-6); the password holder may open classes 1-6 to
// operators. The password is kept and written only as a salted hash record
// (security/password_hash.h). Settings live in Setups/qnZoZuza.smci, with
// the older Setups/qnZoZuza.pwd read first.
//
// GUI thread only.
#pragma once

#include <array>
#include <string>

#include "platform/window.h"

namespace app {

struct SecurityManagerState {
  int protectionOn = 0;
  int temporarilyDisabled = 0;  // for the rest of the run; never written
  std::string passwordRecord;   // hash record, or empty when none was ever set
  std::array<int, 6> operatorAccess{};  // classes 1-6
};

// Start-up: reads the two files (the older one first), hashing a password
// found in clear and rewriting its file.
void SecurityManager_Load(plat::Window* owner = nullptr);
// 1 when the user may go on for protection class `protectionClass` (0-6):
// protection off or suspended, the class open to operators, or the right
// password typed in the prompt; 0 after a refusal or a cancel.
int SecurityManager_CheckPassword(plat::Window* owner, int protectionClass);
// Security > Security Manager: creates, changes, suspends or removes the
// protection.
void SecurityManager_ShowSetupDialog(plat::Window* owner);
// Writes qnZoZuza.smci from the state; 1 written, else 0 after "Error
// writing to file" naming the path.
int SecurityManager_WriteSettingsFile(plat::Window* owner = nullptr);
int SecurityManager_IsProtectionOn();

const SecurityManagerState& SecurityManager_State();
// Back to the start-up state with nothing read (tests, a new start).
void SecurityManager_Reset();

// The file paths in the Setups folder.
std::string SecurityManager_SettingsPath();
std::string SecurityManager_OlderPasswordPath();

// Internal to the security folder: the dialogs' hand-over to the state.
// Writes `next` and makes it the state only when the file was written.
int SecurityManager_Commit(plat::Window* owner, const SecurityManagerState& next);
// Suspends the protection until the program ends; nothing is written.
void SecurityManager_SuspendForThisRun();
// A record for a typed password after trimming (empty for an empty one).
std::string SecurityManager_Trim(const std::string& text);

}  // namespace app
