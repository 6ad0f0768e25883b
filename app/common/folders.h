// The program's folders (all below the root folder, the folder of the
// executable) and the settings-file version rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

struct FolderPaths {
  std::string root;  // no trailing separator
  std::string help;
  std::string images;
  std::string setups;
  std::string setupDialogs;
  std::string settingsToolboxFiles;
  std::string variablesFiles;
  std::string misc;
  std::string ocrLibraries;
  std::string programs;
  std::string programCarryover;
  std::string liveOverlays;
  std::string overlayDrawings;
  std::u16string overlayDrawingsW;
  std::string imageSequences;
  std::string avi;
  std::string cameraFormats;
  std::string motionToolbox;  // the Motion Toolbox's files
  std::string distortionCalibration;
  std::string reportTemplates;
};

// Written on the GUI thread in the main window's create message, read by
// every module afterwards.
FolderPaths& App_Folders();

// Root folder from the running executable (its case kept); 1 with every path
// set, else 0 after "Unable to determine the application's root directory.".
int App_InitFolders(plat::Window* owner);
// The same from a given root folder (a trailing separator is dropped).
int App_InitFoldersFrom(plat::Window* owner, const std::string& root);

// Makes the folders below the root that files are saved to by default
// (Images, Setups, Misc, OCL, Programs), so that a default such as the Save
// Image to Disk step's folder works on a fresh station. Called once at
// start-up; a folder that cannot be made shows up as its writer's own
// error.
void App_CreateFolders();

// The path of a file that one of the program's own files names relative to
// the root folder, or "" when the name would lead outside it: an absolute
// name, a drive, a ".." step, or a link that resolves elsewhere.
std::string App_PathInRoot(std::string_view name);

// A settings file of the root folder, read whole as the start-up's readers
// read theirs. `path` is the root folder joined with the name, which the
// reader's messages show whatever the name leads to. `present` is false
// (and `error` empty) when nothing is at the name. Something there that
// cannot be read is refused at once, without waiting on it or reading it,
// and `error` says why: a link that leads out of the root folder, a pipe, a
// device, a folder, a file longer than `maxBytes`.
struct RootFileRead {
  std::string path;
  bool present = false;
  std::string text;
  std::string error;
};
RootFileRead App_ReadRootFile(std::string_view name, std::uint64_t maxBytes);

// Version number of a header's version line: the four characters after
// "Version ", or five when that gives 10 or more; 0 for non-numeric text.
float App_ParseFileVersion(const std::string& versionLine);
// The running version, parsed from the product's own version line (17.06).
float App_RunningVersion();

// The version gate of the readers that refuse newer files: true when a file
// of `fileVersion` may be read; otherwise shows "The <fileKind> cannot be
// read.\nIt was created using a more recent version\nof ..." with `caption`
// ("Invalid Program File", "Invalid COM port settings File", "Invalid File")
// and returns false.
bool App_CheckFileVersion(plat::Window* owner, float fileVersion, const std::string& fileKind,
                          const std::string& caption);

}  // namespace app
