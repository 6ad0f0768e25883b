// Asking for a DXF file and loading it into one of the three drawing sets.
#include "cad/cad_files.h"

#include <algorithm>
#include <string>

#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/dxf_reader.h"
#include "cad/live_image_overlay.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/textconv.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"

namespace app {
namespace {

enum class CopyPath { kBeforeLoad, kAfterLoad };

struct Command {
  const char* title;
  int set;  // 0 nominal, 1 positive tolerance, 2 negative tolerance
  CopyPath copy;
  const char* failure;  // shown besides the reader's own messages; null: none
};

// One filter choice for the four commands (GUI thread only).
int gFilterIndex = 1;

// The folder the dialog starts in: the one the last chosen file came from.
std::string DxfFolder() {
  const FolderPaths& f = App_Folders();
  return f.overlayDrawingsW.empty() ? f.overlayDrawings : Utf16ToUtf8(f.overlayDrawingsW);
}

void SetDxfFolder(const std::string& folder) {
  FolderPaths& f = App_Folders();
  f.overlayDrawings = folder;
  f.overlayDrawingsW = Utf8ToUtf16(folder);
}

void CopyInto(char16_t* out, const std::u16string& path) {
  const std::size_t n = std::min(path.size(), kCadPathCapacity - 1);
  std::copy_n(path.data(), n, out);
  out[n] = u'\0';
}

int Open(plat::Window* owner, char16_t* out, const Command& c) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = std::string("DXF files (*.DXF)|*.dxf|") + "All files (*.*)|*.*|";
  record.filterIndex = gFilterIndex;
  record.initialDir = DxfFolder();
  record.title = c.title;
  record.flags = plat::kOfnFileMustExist;
  if (!plat::GetOpenFileName(record)) return 0;
  const std::u16string path = Utf8ToUtf16(record.fileName);
  // The callers keep the path in a buffer of fixed size; a longer one would
  // be loaded under one name and remembered under another.
  if (path.size() >= kCadPathCapacity) {
    App_MessageBox(owner,
                   ("The path of the chosen file is longer than " + std::to_string(kCadPathCapacity - 1) +
                    " characters:\n" + record.fileName)
                       .c_str(),
                   "ERROR!", plat::kMbOk);
    return 0;
  }
  const bool nominal = c.set == 0;
  if (nominal) {
    const int kind = LiveImageOverlay_GetKind(), button = DXFOverlayToolbox_GetActiveButton();
    DXFOverlay_StorePlacement(kind, button);
    DXFOverlay_StoreStageOffset(kind, button);
  }
  SetDxfFolder(plat::CurrentDirectory());
  gFilterIndex = record.filterIndex;
  if (c.copy == CopyPath::kBeforeLoad && out) CopyInto(out, path);
  const int result = DXFOverlay_LoadDxfFile(owner, path.c_str(), 1, c.set);
  if (result == 0 && nominal) {
    LiveImageOverlay_SetCadDrawingShown(1);
    DXFOverlayToolbox_SetButton(path.c_str(), 0, "", 0, 0, 0, 0, DXFOverlayToolbox_GetPinnedLoadIndex());
  }
  if (result != 0 && c.failure) App_MessageBox(owner, c.failure, "ERROR!", plat::kMbOk);
  if (c.copy == CopyPath::kAfterLoad && out) CopyInto(out, path);
  return 1;
}

}  // namespace

int DXFOverlay_OpenCadFile(plat::Window* owner, char16_t* path) {
  return Open(owner, path, {"Open a CAD file", 0, CopyPath::kAfterLoad, nullptr});
}

int DXFOverlay_OpenNominalCadFile(plat::Window* owner, char16_t* path) {
  return Open(owner, path, {"Open the Nominal Position CAD file", 0, CopyPath::kBeforeLoad, nullptr});
}

int DXFOverlay_OpenPositiveToleranceCadFile(plat::Window* owner, char16_t* path) {
  return Open(owner, path,
              {"Open the Positive Tolerance CAD file", 1, CopyPath::kBeforeLoad,
               "Error reading-in positive tolerance CAD file."});
}

int DXFOverlay_OpenNegativeToleranceCadFile(plat::Window* owner, char16_t* path) {
  return Open(owner, path,
              {"Open the Negative Tolerance CAD file", 2, CopyPath::kBeforeLoad,
               "Error reading-in negative tolerance CAD file."});
}

}  // namespace app
