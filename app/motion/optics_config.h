// Whether the station has motorized optics and how they are wired, kept in
// "qnZoZuza.mo" of the root folder (five lines, no settings header) and
// asked in the "Motorized optics" dialog at start-up when the file is
// missing or refused; and the optics' start-up and shut-down around it
// (optics_config.cpp).
//
// GUI thread only: read and written at start-up.
#pragma once

#include <string>
#include <string_view>

#include "motion/optics_ldcn.h"
#include "platform/window.h"

namespace app {

// A line longer than the reader's buffer refuses the file rather than
// being read in pieces.
inline constexpr size_t kOpticsConfigLineLimit = 255;

// The file's text read into `config`: 1 when it reads (fields the file
// does not reach keep their values), 0 when it is refused, `config` then
// unchanged and `error` saying why.
int MotorizedOptics_ParseConfig(std::string_view text, MotorizedOpticsConfig* config, std::string* error = nullptr);
// The five lines the writer writes.
std::string MotorizedOptics_ConfigText(const MotorizedOpticsConfig& config);
std::string MotorizedOptics_ConfigPath();

// 1 when "qnZoZuza.mo" read; 0 when it is missing or refused, the
// configuration then as it was.
int MotorizedOptics_ReadConfig();
// Writes all five lines through the safe save; a file that cannot be
// written is left alone, and the next start-up asks again.
void MotorizedOptics_WriteConfig();

// "Motorized optics": 1 for OK (the configuration then holds the answers),
// 0 for Cancel.
int MotorizedOptics_ShowConfigDialog(plat::Instance instance, plat::Window* owner);
void MotorizedOptics_RegisterConfigDialogTemplates();

}  // namespace app
