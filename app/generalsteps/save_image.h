// The Save Image to Disk step: how it names the files it writes. The
// executor, the run's counter reset and the settings dialog are declared in
// run_hooks.h and step_hooks.h with the other kinds'.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "runtime/step_settings.h"

namespace app {

// A string variable's text as one file-name component: '/', '\' and control
// characters become '_', and so does a whole "." or "..", so that no
// variable can name another folder.
std::string SaveImage_NameComponent(std::string_view text);

// The file name of a save: `base`, then the suffixes the settings ask for
// in this order: "_<month>_<day>_<year>", "_<hh>_<mm>_<ss>_<mmm>",
// "_<iteration>", "_<counter>", then ".BMP" or ".JPG". An empty base with a
// suffix starts with the suffix's number ("1.BMP", not "_1.BMP").
std::string SaveImage_FileName(const StepSaveImageSettings& settings, const std::string& base,
                               const plat::LocalTime& now, int iteration, int counter);

// True when the settings name no file: no name, no string variable and no
// suffix, so the file would be named by its extension alone.
bool SaveImage_NamesNothing(const StepSaveImageSettings& settings);

// Start-of-run check of every Save Image to Disk step: one that names no
// file is a step error, "Line #<step> - Invalid file name", and the run
// does not start (1); else 0.
int ProgTbxStep_CheckSaveImageSteps();

// The clock the executor reads once per save; null gives the local time back.
void SaveImage_SetClockForTest(plat::LocalTime (*clock)());

}  // namespace app
