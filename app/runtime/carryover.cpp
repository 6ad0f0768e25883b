/*
 * Keeps the toolbox's carryover and auto-load settings, with the current program's name, in a
 * six-line text file and restores them from it. Reading parses the file into the one shared
 * settings object, then loads the carried-over program or else the auto-load file, and may start
 * it. Writing saves the same six lines and, with carryover on, the program itself beside them in
 * the Programs folder. Lines are known by position alone, so ProgTbx_CarryoverFileText and
 * ProgTbx_ParseCarryoverFile must keep the same order.
 */
#include "runtime/carryover.h"

#include <cstdlib>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/run_control.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

// Files that predate the current-program lines.
constexpr float kCurrentFileVersion = 10.435f;
// Six short lines; anything far larger is not ours.
constexpr std::uint64_t kCarryoverReadLimit = 64 * 1024;

// Text that does not start with a number gives 0, which reads as a setting switched off.
int ParseInt(std::string text) {
  String_Trim(text);
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Cuts to the same limit the writer uses, so an overlong line in the file cannot bring in a longer
// field.
std::string Trimmed(std::string text) {
  String_Trim(text);
  return CutText(text, kCarryoverFieldLimit);
}

void ShowFileError(plat::Window* owner, const char* what, const std::string& path) {
  App_MessageBox(owner, (std::string(what) + " \"" + path + "\"").c_str(), "ERROR!", plat::kMbOk);
}

// Reading and writing both take the path from here, so the program saved is the one loaded back.
std::string CarryoverProgramPath() { return plat::JoinPath(App_Folders().programs, kCarryoverProgramName); }

}  // namespace

ProgTbxCarryoverSettings& ProgTbx_CarryoverSettings() {
  static ProgTbxCarryoverSettings settings;
  return settings;
}

std::string ProgTbx_CarryoverFilePath() { return plat::JoinPath(App_Folders().root, kCarryoverFileName); }

// Never fails: missing lines leave their fields at the defaults and `lines` tells the caller how
// many were found. Lines after the sixth are ignored.
CarryoverFileContent ProgTbx_ParseCarryoverFile(std::string_view text) {
  CarryoverFileContent c;
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  const std::size_t count = lines.size() < 6 ? lines.size() : 6;
  c.lines = static_cast<int>(count);
  if (count >= 1) {
    const std::string& v = lines[0];
    // Takes five characters from the ninth on, so "10.50" there reads as 10.5. A shorter line
    // counts as version 0, which needs no current-program lines.
    c.version = v.size() > 8 ? std::strtof(v.substr(8, 5).c_str(), nullptr) : 0.0f;
  }
  if (count >= 2) c.carryover = ParseInt(lines[1]);
  if (count >= 3) c.autoLoad = ParseInt(lines[2]);
  if (count >= 4) c.autoLoadFile = Trimmed(lines[3]);
  if (count >= 5) c.hasFile = ParseInt(lines[4]);
  if (count >= 6) c.currentFile = Trimmed(lines[5]);
  return c;
}

std::string ProgTbx_CarryoverFileText() {
  const ProgTbxCarryoverSettings& s = ProgTbx_CarryoverSettings();
  const std::string& current = ProgTbx_ProgramFileName();
  // The fifth line is 1 when a program name follows and 0 when the sixth line is empty.
  return App_VersionLine() + "\n" + std::to_string(s.carryover) + "\n" + std::to_string(s.autoLoad) + "\n" +
         CutText(s.autoLoadFile, kCarryoverFieldLimit) + "\n" + (current.empty() ? "0" : "1") + "\n" +
         CutText(current, kCarryoverFieldLimit) + "\n";
}

void ProgTbx_ReadCarryoverFile(plat::Window* owner) {
  if (!owner) owner = App_MainWindow();
  ProgTbxCarryoverSettings& s = ProgTbx_CarryoverSettings();
  // A missing or unreadable file thus leaves carryover off, while the auto-load settings keep
  // their present values and can still take effect below.
  s.carryover = 0;
  const std::string path = ProgTbx_CarryoverFilePath();
  // After a damaged file only the auto-load is tried, with what was read.
  bool damaged = false;
  if (plat::FileExists(path)) {
    auto content = plat::ReadFile(path, kCarryoverReadLimit);
    if (!content) {
      damaged = true;
      ShowFileError(owner, "Error opening program toolbox carryover configuration file", path);
    } else {
      const CarryoverFileContent c = ProgTbx_ParseCarryoverFile(content.value());
      // What was read before a missing line still counts for the auto-load.
      if (c.lines >= 2) s.carryover = c.carryover;
      if (c.lines >= 3) s.autoLoad = c.autoLoad;
      if (c.lines >= 4) s.autoLoadFile = c.autoLoadFile;
      // Four lines are the least for any version; a file above kCurrentFileVersion needs all six.
      // Version 10.4 with four lines is accepted, version 10.5 with four is damaged.
      if (c.lines < 4) {
        damaged = true;
        ShowFileError(owner, "Error reading program toolbox carryover configuration file", path);
      } else if (c.version > kCurrentFileVersion && c.lines < 6) {
        damaged = true;
        ShowFileError(owner, "Error reading program toolbox carryover configuration file", path);
        ProgTbx_ClearProgramFileName();
        ProgTbx_UpdateWindowTitle();
      } else {
        // The name comes back only when one of the two settings will load a program; otherwise the
        // toolbox starts unnamed.
        if (c.version > kCurrentFileVersion && (s.carryover == 1 || s.autoLoad == 1) && c.hasFile && !c.currentFile.empty())
          ProgTbx_SetProgramFileName(c.currentFile);
        else
          ProgTbx_ClearProgramFileName();
        ProgTbx_UpdateWindowTitle();
      }
    }
  }
  int loaded = 0;
  // Carryover wins when both settings are on. After a damaged file this branch is skipped even
  // with carryover set, and the auto-load gets its turn.
  if (s.carryover == 1 && !damaged) {
    loaded = ProgTbx_LoadProgramFile(owner, CarryoverProgramPath(), 0);
  } else if (s.autoLoad == 1) {
    loaded = ProgTbx_LoadProgramFile(owner, s.autoLoadFile, 1);
  } else {
    return;
  }
  ProgTbx_UpdateWindowTitle();
  ProgTbx_RefreshListing();
  // Launches only after a successful load, so a failed one cannot start whatever program was there
  // before.
  if (loaded == 1 && ProgTbx_Options().autoLaunch == 1) ProgTbx_RunProgram(App_MainWindow());
}

void ProgTbx_WriteCarryoverFile(plat::Window* owner) {
  if (!owner) owner = App_MainWindow();
  const std::string path = ProgTbx_CarryoverFilePath();
  if (!plat::SafeSave(path, ProgTbx_CarryoverFileText())) {
    // The message names the temporary file, and the program is not saved either.
    ShowFileError(owner, "Error writing program toolbox carryover configuration file", plat::TemporaryName(path));
    return;
  }
  // With carryover off, a program file saved earlier is left untouched.
  if (ProgTbx_CarryoverSettings().carryover != 1) return;
  // A station without a Programs folder yet still keeps its program.
  (void)plat::CreateFolders(App_Folders().programs);
  ProgTbx_WriteProgramFile(owner, CarryoverProgramPath());
}

}  // namespace app
