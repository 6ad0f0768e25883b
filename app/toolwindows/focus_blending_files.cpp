// ".SEQ" files of the window: choosing them, loading the images they name
// and saving the stack, the grabbed images as BMP files beside it.
#include <cctype>

#include "common/folders.h"
#include "common/msgbox.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/focus_sequence_file.h"

namespace app {
namespace {

// Moves an image sequence between disk and the shared stack. Opening takes a path from the dialog,
// resets the window, parses the text, takes over its settings and adds the named images one by
// one, so a bad image costs only itself. Saving works the other way: images that have no file yet
// are first written as bitmaps and named in the stack, and only then is the text listing all names
// and heights written. The settings in the window's state and the stack are shared with the rest
// of the window, and the Save As control follows the number of images loaded.
constexpr const char* kFilter = "Image Sequence files (*.SEQ)|*.seq|";
// A sequence names at most 1000 images on lines of at most 4096 bytes.
constexpr std::uint64_t kSequenceFileLimit = 16u << 20;

FocusBlendingState& S() { return FocusBlending_State(); }

// Compares the last four characters without regard to case: "run.seq" stays as typed, while "run"
// and "run.v2" become "run.SEQ" and "run.v2.SEQ". The result therefore has at least four
// characters, which FocusBlending_WriteSequenceFile relies on.
std::string WithSeq(const std::string& name) {
  if (name.size() >= 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == ".SEQ") return name;
  }
  return name + ".SEQ";
}

std::string StartFolder() {
  const std::string& folder = App_Folders().imageSequences;
  // The outcome of creating the folder is not checked; the dialog gets the path either way, and an
  // empty setting is passed on as it is.
  if (!folder.empty() && !plat::FolderExists(folder)) plat::CreateFolders(folder);
  return folder;
}

}  // namespace

// Returns 0 only when the file cannot be read or parsed, and then the settings and the stack are
// untouched. Images are added to whatever the stack holds, so a caller that wants a fresh sequence
// resets first, as FocusBlending_OpenSequenceFile does.
int FocusBlending_ReadSequenceFile(plat::Window* owner, const std::string& path) {
  plat::Result<std::string> text = plat::ReadFile(path, kSequenceFileLimit);
  if (!text) {
    App_MessageBox(owner, plat::FormatC("Error reading file %s\n%s", path.c_str(), text.error().c_str()).c_str(),
                   "ERROR!", 0);
    return 0;
  }
  plat::Result<SequenceFile> file = FocusSequence_Parse(*text);
  if (!file) {
    App_MessageBox(owner, plat::FormatC("%s %s", file.error().c_str(), path.c_str()).c_str(), "ERROR!", 0);
    return 0;
  }
  S().settings = file->settings;
  // An image that cannot be loaded is reported and left out; the rest load.
  for (const SequenceEntry& e : file->images)
    FocusBlending_AddImage(owner, FocusSequence_ResolvePath(path, e.path), static_cast<float>(e.position));
  // Set again here because FocusBlending_AddImage updates the flag only on success; a file whose
  // images all fail still needs it brought into line.
  S().sequenceAvailable = FocusBlending_Stack().Count() > 1 ? 1 : 0;
  FocusBlending_EnableSaveAs(S().window, S().sequenceAvailable);
  return 1;
}

void FocusBlending_OpenSequenceFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kFilter;
  record.title = "Open an Image Sequence File";
  record.initialDir = StartFolder();
  record.flags = plat::kOfnFileMustExist | plat::kOfnHideReadOnly | plat::kOfnNoChangeDir;
  if (!plat::GetOpenFileName(record)) return;
  // Runs only after a file has been chosen, so cancelling the dialog keeps the present stack.
  FocusBlending_Reset(S().window);
  FocusBlending_ReadSequenceFile(owner, record.fileName);
}

// The path must end in a four-character extension, as WithSeq ensures, because the bitmap names
// are built from what precedes it.
int FocusBlending_WriteSequenceFile(plat::Window* owner, const std::string& path) {
  SequenceFile file;
  file.settings = S().settings;
  const std::string stem = path.substr(0, path.size() - 4);
  const int n = FocusBlending_Stack().Count();
  for (int k = 0; k < n; ++k) {
    std::string name = FocusBlending_Stack().Name(k);
    if (name.empty()) {
      // A grabbed image gets its file now, and keeps it.
      name = plat::FormatC("%s-%d.BMP", stem.c_str(), k + 1);
      float z = 0.0f;
      ImageBuffer* image = FocusBlending_Stack().Image(k, &z);
      const int status = image ? NXR_WriteWindowsBitmapFile(image, name.c_str()) : 15;
      if (image) NXR_DestroyImageBuffer(image);
      if (status != 0) {
        App_MessageBox(owner, plat::FormatC("Cannot open file %s", name.c_str()).c_str(), "ERROR!", 0);
        return 0;
      }
      // Named only once its bitmap is on disk, so a non-empty name means a file exists to refer to
      // and a later save does not write it again.
      FocusBlending_Stack().SetName(k, name);
    }
    file.images.push_back({name, static_cast<double>(FocusBlending_Stack().Position(k))});
  }
  if (const plat::Outcome saved = plat::SafeSave(path, FocusSequence_Text(file)); !saved) {
    App_MessageBox(owner, plat::FormatC("Cannot open file %s\n%s", path.c_str(), saved.error().c_str()).c_str(),
                   "ERROR!", 0);
    return 0;
  }
  return 1;
}

void FocusBlending_SaveSequenceFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kFilter;
  record.title = "Save File As";
  record.initialDir = StartFolder();
  record.flags = plat::kOfnHideReadOnly | plat::kOfnPathMustExist | plat::kOfnNoChangeDir;
  if (!plat::GetSaveFileName(record)) return;
  const std::string name = WithSeq(record.fileName);
  // Asked about the name after WithSeq, since adding the extension can lead to a different,
  // existing file from the one typed in the dialog.
  if (plat::FileExists(name) &&
      App_MessageBox(owner, "This file already exists. Do you want to overwrite it?", "Warning!", plat::kMbYesNo) !=
          plat::kIdYes)
    return;
  FocusBlending_WriteSequenceFile(owner, name);
  // Refilled even when the save failed, because some grabbed images may have received names before
  // the failure.
  FocusBlending_RefillList(S().window);
}

}  // namespace app
