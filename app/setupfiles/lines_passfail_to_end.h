// The held values of the setup file's last runs, from the CAD pass/fail
// output options to the file's last line.
#pragma once

namespace app {

// Every held value of those runs back to its owner's default, as a program
// that has read no setup file has them (tests).
void SetupHeldLines_ResetToDefaults();

}  // namespace app
