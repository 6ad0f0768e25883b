// Carrying the program over between sessions: "qnZoZuzaProgTbx.co" in the
// root folder holds the carry-over and auto-load settings and the current
// program's file name; with carry-over on the program itself is kept as
// Programs/CarryoverProgramToolbox.prg. Read once at start-up, written at
// every orderly shut-down.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

struct ProgTbxCarryoverSettings {
  int carryover = 0;
  int autoLoad = 0;
  std::string autoLoadFile;  // at most kCarryoverFieldLimit bytes
};
ProgTbxCarryoverSettings& ProgTbx_CarryoverSettings();

inline constexpr std::size_t kCarryoverFieldLimit = 1022;
inline constexpr const char* kCarryoverFileName = "qnZoZuzaProgTbx.co";
inline constexpr const char* kCarryoverProgramName = "CarryoverProgramToolbox.prg";

// The file's content as read. `lines` counts the lines present (at most 6);
// fewer than 4 is a damaged file, and 5 or 6 missing from a file newer than
// 10.435 too.
struct CarryoverFileContent {
  float version = 0;
  int carryover = 0;
  int autoLoad = 0;
  std::string autoLoadFile;
  int hasFile = 0;
  std::string currentFile;
  int lines = 0;
};
CarryoverFileContent ProgTbx_ParseCarryoverFile(std::string_view text);
// The file a shut-down writes for the present settings and program file.
std::string ProgTbx_CarryoverFileText();

std::string ProgTbx_CarryoverFilePath();

// Start-up and shut-down (owner null: the main window).
void ProgTbx_ReadCarryoverFile(plat::Window* owner = nullptr);
void ProgTbx_WriteCarryoverFile(plat::Window* owner = nullptr);

// "Program Toolbox Settings": 1 when applied.
int ProgTbx_ShowSettingsDialog(plat::Window* owner);

}  // namespace app
