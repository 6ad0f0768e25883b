/*
 * Builds the program listing as text and puts it in a file. The export command asks for a path,
 * completes its extension, asks before replacing an existing file and then hands over to the
 * writer, which builds the text from the current program at that moment. Both the writer and the
 * export report to the user through message boxes.
 */
#include "runtime/listing_export.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Right-aligned in `width` columns; a longer text keeps one blank before it.
void AppendField(std::string& out, const std::string& text, std::size_t width) {
  // A text of exactly `width` characters also gets the one blank, so neighbouring columns never
  // touch: at width 40, 12 characters get 28 blanks and 40 get one.
  out.append(text.size() < width ? width - text.size() : 1, ' ');
  out += text;
}

}  // namespace

std::string ProgTbx_ProgramListingText() {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\r\n"; };
  line(kProductLine);
  line(kMakerNotice);
  line(App_VersionLine());
  line("");
  line("");
  line("Program Listing File");
  line("");
  line("Line #" + std::string(23, ' ') + "Label" + std::string(26, ' ') + "Tool - Parameters");
  line("");
  const ProgTbxProgram& program = ProgTbx_Program();
  // The second bound keeps a step count above kMaxSteps from running the index past that limit.
  for (int i = 0; i < program.stepCount && i < kMaxSteps; ++i) {
    const ProgTbxStepRecord& step = program.steps[static_cast<std::size_t>(i)];
    char number[16];
    std::snprintf(number, sizeof number, "%4d", i + 1);
    std::string row = number;
    // strnlen stops at the array's size, so a name that fills it without a terminating zero is
    // still read within bounds.
    AppendField(row, std::string(step.name.data(), strnlen(step.name.data(), step.name.size())), 40);
    // A kind without a listing name gives null, which must not reach std::string; its column stays
    // blank.
    const char* kind = ProgTbx_KindListingName(step.kind);
    AppendField(row, kind ? kind : "", 40);
    line(row);
  }
  return out;
}

int ProgTbx_WriteProgramListing(plat::Window* owner, const std::string& path) {
  if (!plat::WriteFile(path, ProgTbx_ProgramListingText())) {
    App_MessageBox(owner, ("Cannot open file " + path).c_str(), "ERROR!", plat::kMbOk);
    return 0;
  }
  return 1;
}

std::string ProgTbx_ListingFileName(const std::string& name) {
  // A name under four characters has no tail to compare and gets the extension: "a.t" becomes
  // "a.t.TXT", while "part.txt" stays as typed.
  const std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  std::string upper = tail;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == ".TXT" ? name : name + ".TXT";
}

void ProgTbx_ExportProgramListingAs(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = "Text files (*.TXT)|*.txt|All files (*.*)|*.*|";
  record.filterIndex = 1;
  record.title = "Write the Program Listing to a File";
  record.initialDir = App_Folders().misc;
  record.flags = plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  if (!plat::GetSaveFileName(record)) return;
  const std::string name = ProgTbx_ListingFileName(record.fileName);
  // Tested on the completed name, because the added extension can point to a different file than
  // the one picked in the dialog.
  if (App_FileExists(name)) {
    char question[2400];
    std::snprintf(question, sizeof question, "%s %s %s\n%s", "The file", name.c_str(), "already exists.",
                  "Do you want to overwrite it?");
    if (App_MessageBox(owner, question, "", plat::kMbYesNo) == plat::kIdNo) return;
  }
  ProgTbx_WriteProgramListing(owner, name);
  plat::SetCurrentDirectory(App_Folders().misc);
}

}  // namespace app
