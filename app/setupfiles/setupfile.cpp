// Writing and reading a whole setup file: the header, the version rule and
// the body through the line table.
#include <filesystem>
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "display/display.h"
#include "motion/motion_toolbox.h"
#include "operatormode/operatormode.h"
#include "platform/files.h"
#include "setupfiles/setupfiles.h"
#include "statusbox/statusbox.h"

namespace app {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void ShowError(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

}  // namespace

std::string SetupFile_Compose(const SetupLines& lines) {
  SetupWriter body;
  SetupFile_WriteLines(lines, body);
  return std::string(kByteOrderMark) + App_FileHeader("\r\n") + body.Bytes();
}

SetupFileOutcome SetupFile_ReadBytes(std::string_view bytes, const SetupLines& lines, SetupReadContext context,
                                     int* missingLineNote) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  std::string line;
  {
    // The product line and the empty line are not examined.
    SetupReader header(bytes, {});
    if (!header.Next(&line) || !header.Next(&line) || !header.Next(&line)) return SetupFileOutcome::kHeaderMissing;
  }
  context.version = App_ParseFileVersion(line);
  // Compared in double, as the file's version (a float) widened.
  if (context.version - 0.005 > static_cast<double>(App_RunningVersion())) return SetupFileOutcome::kNewerVersion;
  SetupReader in(bytes, std::move(context));
  // The three lines above, the notice line and the empty line after it;
  // a file that ends in the last two fails at its first body line.
  for (int i = 0; i < 5; ++i) in.Next(&line);
  switch (SetupFile_ReadLines(lines, in)) {
    case kSetupReadEnd:
      return SetupFileOutcome::kLoaded;
    case kSetupReadGate:
      return SetupFileOutcome::kEndedAtGate;
    case kSetupReadMissing:
      if (missingLineNote) *missingLineNote = in.MissingLineNote();
      break;
  }
  return SetupFileOutcome::kMissingLine;
}

int SetupFile_Write(plat::Window* owner, const std::string& path) {
  // Composed whole first: a failure on the way leaves the old file as it was.
  if (!plat::SafeSave(path, SetupFile_Compose(SetupFile_Table()))) {
    ShowError(owner, "Cannot open file " + path);
    return 1;
  }
  return 0;
}

SetupFileOutcome SetupFile_Read(plat::Window* owner, const std::string& path) {
  OperatorMode_BeginSetupFile();
  plat::Result<std::string> bytes = plat::ReadFile(path);
  if (!bytes) {
    ShowError(owner, "Cannot open file " + path);
    return SetupFileOutcome::kCannotOpen;
  }
  // The Motion Toolbox's next start-up looks for its file beside this one too.
  MotionToolbox_SetSetupFolder(std::filesystem::path(path).parent_path().string());
  int missingLineNote = 0;
  const SetupFileOutcome outcome = SetupFile_ReadBytes(*bytes, SetupFile_Table(), {0, owner, path}, &missingLineNote);
  switch (outcome) {
    case SetupFileOutcome::kHeaderMissing:
      ShowError(owner, "Error reading file " + path);
      break;
    case SetupFileOutcome::kMissingLine:
      ShowError(owner, "Error reading file " + path +
                           (missingLineNote > 0 ? " " + std::to_string(missingLineNote) : std::string()));
      break;
    case SetupFileOutcome::kNewerVersion: {
      const std::string text = std::string("The setup file cannot be read.\nIt was created using a more recent version\nof") +
                               " " + kProductLine + " " + "than the one that you are currently running.";
      App_MessageBox(owner, text.c_str(), "Invalid Program File", 0);
      break;
    }
    case SetupFileOutcome::kLoaded:
    case SetupFileOutcome::kEndedAtGate:
      StatusBox_Paint();
      Display_RefreshImage();
      if (outcome == SetupFileOutcome::kLoaded)
        Log_AppendEntry(owner, ("Successfully loaded: " + path).c_str(), "Initialization");
      break;
    case SetupFileOutcome::kCannotOpen:
      break;
  }
  return outcome;
}

}  // namespace app
