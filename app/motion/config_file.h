// The stage hardware configuration "qnZoZuza.mc" in the root folder: read
// once at start-up, asked for in the "Motion Control Settings" dialog when
// it is missing or its mandatory part is short, then written.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// 1 to go on with the start-up, 0 when the user cancelled the dialog.
int MotionControl_LoadConfiguration(plat::Window* owner);
// 1 read (fully or up to an early end), 0 missing, unreadable or short in
// its mandatory part. A name that is there but cannot be read (a link out
// of the root folder, a pipe, a device, a folder, a file over 1 MiB) is
// refused without waiting on it, with an error box that names the path.
int MotionControlConfig_Read(plat::Window* owner = nullptr);
// Through the safe save; an error box names the path when it fails.
void MotionControlConfig_Write(plat::Window* owner);
// The root folder's "qnZoZuza.mc". The writer's safe save replaces a link
// found there instead of writing through it.
std::string MotionControlConfig_Path();

// The reader on text already in memory (the file's reader and the fuzz
// target): the same result as MotionControlConfig_Read.
int MotionControlConfig_ReadText(const std::string& text);
// The file's whole text as the writer writes it.
std::string MotionControlConfig_WriteText();

// "MotionControlConfigDialogBox": 1 OK, 0 Cancel.
int MotionControlConfig_ShowDialog(plat::Window* owner);

// 1 once the configuration has been loaded at start-up: motion control is
// part of this program (whether a stage is attached is the configuration's
// `hardwarePresent`).
int MotionControl_IsPresent();

}  // namespace app
