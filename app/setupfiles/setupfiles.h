// Setup files (".SET"): the user setup of nearly every module in one text
// file, written and read back line by line in the order of the line table
// (line_table.h). The menu commands Open and Save as, the start-up setup
// ("Startup.set") and the carry-over setup ("CarryoverStartup.set").
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"
#include "setupfiles/line_table.h"

namespace app {

// File > Setup > Open and Save as (the menu guards are the commands').
// Open: 1 when a file was chosen and read (whatever the outcome), 0 when the
// dialog was cancelled.
int SetupFile_Open();
void SetupFile_SaveAs();
// Start-up: "Startup.set" when it exists, else the log entry "No setup file
// loaded"; with carry-over on, "CarryoverStartup.set" whether it exists or
// not.
void SetupFile_LoadStartup();
void SetupFile_LoadCarryoverStartup();
// Shut-down with carry-over on: the whole file to "CarryoverStartup.set.tmp",
// then over "CarryoverStartup.set"; a carry-over setup that start-up could
// not read is kept first as "CarryoverStartup-unread<N>.set".
void SetupFile_SaveCarryoverStartup();
// Whether start-up has finished (the frame says so once it has): the setups
// read before it are the start-up's, and what only start-up restores (the
// manual axis locks) is taken from them alone.
void SetupFile_SetStartupComplete(bool complete);
bool SetupFile_IsStartupComplete();

// How reading a setup file ended.
enum class SetupFileOutcome {
  kLoaded,         // every line read
  kEndedAtGate,    // an older file, read to its last gate
  kMissingLine,    // a body line missing: the lines before it are applied
  kHeaderMissing,  // fewer than three header lines: nothing applied
  kNewerVersion,   // written by a newer version: nothing applied
  kCannotOpen,     // nothing applied
};

// The whole file (byte-order mark, header, body) for a table.
std::string SetupFile_Compose(const SetupLines& lines);
// Reads a file's bytes through a table, applying each value as it is read;
// no window, box or repaint. `context` gives the owner and the path to the
// table's lines; its version is the file's.
// `missingLineNote`, when given, receives the number a block gave its
// missing line (0: none).
SetupFileOutcome SetupFile_ReadBytes(std::string_view bytes, const SetupLines& lines, SetupReadContext context,
                                     int* missingLineNote = nullptr);

// The whole file through safe save: 0, or 1 after "Cannot open file <path>"
// with the old file kept.
int SetupFile_Write(plat::Window* owner, const std::string& path);
// Reads the file and reports its own failures; at a gate or the end the
// status area is repainted and the image refreshed, and a file read to its
// end is logged as "Successfully loaded: <path>".
SetupFileOutcome SetupFile_Read(plat::Window* owner, const std::string& path);

}  // namespace app
