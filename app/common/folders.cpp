// Program folders, the settings-file version rule and the display-adapter
// check.
#include "common/folders.h"

#include <filesystem>

#include "common/msgbox.h"
#include "common/product.h"
#include "common/textconv.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/numbers.h"

namespace app {

// Built on first use, so it is available at any point of start-up, but the paths are empty until
// App_InitFoldersFrom has succeeded.
FolderPaths& App_Folders() {
  static FolderPaths paths;
  return paths;
}

int App_InitFolders(plat::Window* owner) { return App_InitFoldersFrom(owner, plat::ProgramFolder()); }

// Checks the name as text first, then where it really leads. The result is the joined path, not
// the resolved one.
std::string App_PathInRoot(std::string_view name) {
  const std::string relative = plat::NativePath(name);
  if (relative.empty() || relative[0] == '/' || (relative.size() >= 2 && relative[1] == ':')) return {};
  // Whole parts are compared, so "a..b" passes while "Setups/../x" is refused, although it would
  // stay inside.
  for (const auto& part : std::filesystem::path(relative))
    if (part == "..") return {};
  const std::string joined = plat::JoinPath(App_Folders().root, relative);
  // Links inside the folder may still point out of it: compare where both
  // really are.
  std::error_code error;
  // weakly_canonical resolves the part that exists and keeps the rest, so a file not yet created
  // can still pass.
  const std::filesystem::path root = std::filesystem::weakly_canonical(App_Folders().root, error);
  if (error) return {};
  const std::filesystem::path target = std::filesystem::weakly_canonical(joined, error);
  if (error) return {};
  auto r = root.begin(), t = target.begin();
  // Going part by part keeps "/opt/app2/x" from matching the root "/opt/app", as a plain string
  // prefix would. The empty test skips the last part that a trailing separator leaves.
  for (; r != root.end() && !r->empty(); ++r, ++t)
    if (t == target.end() || *r != *t) return {};
  // A name that resolves to the root itself, such as ".", names no file and is refused.
  return t == target.end() ? std::string() : joined;
}

RootFileRead App_ReadRootFile(std::string_view name, std::uint64_t maxBytes) {
  RootFileRead file;
  file.path = plat::JoinPath(App_Folders().root, name);
  std::error_code error;
  // symlink_status does not follow a link, so a dangling one counts as present and is not mistaken
  // for a missing file.
  file.present = std::filesystem::exists(std::filesystem::symlink_status(file.path, error));
  if (!file.present) return file;
  if (App_PathInRoot(name).empty()) {
    file.error = "\"" + file.path + "\" leads out of the program folder";
    return file;
  }
  plat::Result<std::string> text = plat::ReadFile(file.path, maxBytes);
  if (text) file.text = std::move(text.value());
  else file.error = text.error();
  return file;
}

int App_InitFoldersFrom(plat::Window* owner, const std::string& rootIn) {
  // Trailing slashes are dropped next: "/opt/app//" becomes "/opt/app", while "/" alone is kept.
  std::string root = plat::NativePath(rootIn);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || root.size() > 1024) {
    App_MessageBox(owner, "Unable to determine the application's root directory.", "ERROR!", 0);
    return 0;
  }
  // Filled locally and assigned in one go at the end, so a refused root leaves the earlier paths
  // untouched.
  FolderPaths p;
  p.root = root;
  auto sub = [&](const char* name) { return plat::JoinPath(root, name); };
  p.help = sub("Help");
  p.images = sub("Images");
  p.setups = sub("Setups");
  // Several members share the Setups folder, so files of these kinds must not use the same names.
  p.setupDialogs = p.setups;
  p.settingsToolboxFiles = p.setups;
  p.variablesFiles = p.setups;
  p.misc = sub("Misc");
  p.ocrLibraries = sub("OCL");
  p.programs = sub("Programs");
  p.programCarryover = p.programs;
  p.liveOverlays = sub("LiveImageOverlays");
  p.overlayDrawings = sub("LiveImageOverlays/DXF");
  p.overlayDrawingsW = Utf8ToUtf16(p.overlayDrawings);
  p.imageSequences = sub("SEQImages");
  p.avi = sub("AVI");
  p.cameraFormats = root;
  p.motionToolbox = p.setups;
  p.distortionCalibration = sub("DC");
  p.reportTemplates = sub("Reports/Templates");
  App_Folders() = p;
  return 1;
}

// Call it after App_InitFolders has set the paths. Failures are ignored here.
void App_CreateFolders() {
  const FolderPaths& p = App_Folders();
  // The folders files are saved to by default; the ones only read from
  // (help, drawings, AVI files, templates) come with what is put there.
  for (const std::string* folder : {&p.images, &p.setups, &p.misc, &p.ocrLibraries, &p.programs})
    (void)plat::CreateFolders(*folder);
}

// Skips the eight characters of "Version ". "Version 17.06" first reads "17.0", which is at least
// 10, so five characters are read to get 17.06; "Version 9.50" needs only four. A line of eight
// characters or fewer gives 0.
float App_ParseFileVersion(const std::string& versionLine) {
  std::string line = versionLine.substr(0, 1024);
  auto field = [&](size_t count) {
    if (line.size() <= 8) return 0.0f;
    return static_cast<float>(plat::AtofC(line.substr(8, count).c_str()));
  };
  float version = field(4);
  if (version >= 10.0f) version = field(5);
  return version;
}

float App_RunningVersion() {
  static const float version = App_ParseFileVersion(App_VersionLine());
  return version;
}

bool App_CheckFileVersion(plat::Window* owner, float fileVersion, const std::string& fileKind,
                          const std::string& caption) {
  // The margin of half a hundredth absorbs float rounding: with 17.06 running, a 17.06 file
  // compares as 17.055 and passes, a 17.07 file as 17.065 and is refused.
  if (fileVersion - 0.005f <= App_RunningVersion()) return true;
  std::string text = "The " + fileKind + " cannot be read.\n" +
                     "It was created using a more recent version\nof " + kProductLine +
                     " than the one that you are currently running.";
  App_MessageBox(owner, text.c_str(), caption.c_str(), 0);
  return false;
}

}  // namespace app
