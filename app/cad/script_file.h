// CAD script files (".SCR"): points clicked on the image, one line each,
// after the command word "PLINE", for a CAD program to draw as a polyline.
// One script at a time for the whole program; what a point line holds is
// the caller's (the Coordinate Toolbox).
//
// GUI thread only.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Asks for a script file and opens it (a new or overwritten one starts
// with "PLINE"): 1 when a script is open afterwards; 0 without asking while
// one is already open, and when the user cancels or the file cannot be made.
int ScriptFile_Open(plat::Window* owner);
// Appends the text and a line end to the open script, opening and closing
// the file for the line; nothing while no script is open.
void ScriptFile_AppendLine(plat::Window* owner, const std::string& text);
// Marks the script closed; 0.
int ScriptFile_Close();
// 1 while a script is open.
int ScriptFile_IsOpen();
void ScriptFile_RegisterTemplates();

}  // namespace app
