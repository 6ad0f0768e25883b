// The variables files: the settings-file header, then the numerical
// variables' kinds, digits and values lines as the setup file carries them,
// or the string variables' label line and one line per text. The tables'
// Save as and Load dialogs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/textconv.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "variables/variables.h"

namespace app {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kTypesLabel = "Numerical Variable Types: ";
constexpr const char* kDigitsLabel = "Numerical Variable Significant Digits: ";
constexpr const char* kValuesLabel = "Numerical Variable Values: ";
constexpr const char* kStringsLabel = "String Variable Values: ";
constexpr size_t kHeaderLines = 5;
// No variables file comes near this; a larger file is refused unread.
constexpr std::uint64_t kFileLimit = 16u << 20;
constexpr const char* kFilter = "Text files (*.TXT)|*.txt|All files (*.*)|*.*|";

// The folder the next open or save dialog starts in: the variables folder,
// then wherever the last one ended.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

std::string StartFolder() { return LastFolder().empty() ? App_Folders().variablesFiles : LastFolder(); }

void RememberFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) LastFolder() = path.substr(0, slash);
}

// A list line: the label, one more blank and each entry followed by a blank.
std::string ListLine(const char* label, const std::vector<std::string>& entries) {
  std::string line = std::string(label) + ' ';
  for (const std::string& entry : entries) line += entry + ' ';
  return line + kLineEnd;
}

// The lines of a file, each cut to the line limit (its rest skipped).
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines = plat::SplitTextLines(text);
  for (std::string& line : lines)
    if (line.size() > kVariablesFileLineLimit) line.resize(kVariablesFileLineLimit);
  return lines;
}

bool StartsWith(std::string_view line, std::string_view label) { return line.substr(0, label.size()) == label; }

// The header: the product line first, a version this program can read on
// the third line.
VariablesFileRead CheckHeader(const std::vector<std::string>& lines) {
  if (lines.size() < kHeaderLines || !StartsWith(lines[0], kProductLine)) return VariablesFileRead::kNotAVariablesFile;
  const float version = App_ParseFileVersion(lines[2]);
  if (std::isnan(version)) return VariablesFileRead::kNotAVariablesFile;
  if (version - 0.005f > App_RunningVersion()) return VariablesFileRead::kNewerVersion;
  return VariablesFileRead::kRead;
}

// The blank-delimited tokens after the one that begins at the line's first
// ':', at most 20.
std::vector<std::string> Entries(const std::string& line) {
  std::vector<std::string> entries;
  size_t at = line.find(':');
  if (at == std::string::npos) return entries;
  at = line.find_first_of(" \t", at);
  while (at != std::string::npos && entries.size() < static_cast<size_t>(kVariableCount)) {
    const size_t begin = line.find_first_not_of(" \t", at);
    if (begin == std::string::npos) break;
    at = line.find_first_of(" \t", begin);
    entries.push_back(line.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
  }
  return entries;
}

int IntOf(const std::string& token) {
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp(value, -2147483647LL, 2147483647LL));
}

struct Numerical {
  float value = 0;
  int real = 0, digits = 0;
};
Numerical Get(int number) {
  Numerical v;
  NumericalVariables_Get(number, &v.value, &v.real, &v.digits);
  return v;
}

// One numerical list line: its label, then entries given to `take` in
// order; false when the line is missing, mislabelled or short (the entries
// it has are taken).
template <class Take>
bool ReadList(const std::vector<std::string>& lines, size_t index, const char* label, Take take) {
  if (index >= lines.size() || !StartsWith(lines[index], std::string_view(label, std::strlen(label) - 1))) return false;
  const std::vector<std::string> entries = Entries(lines[index]);
  for (size_t i = 0; i < entries.size(); ++i) take(static_cast<int>(i) + 1, entries[i]);
  return entries.size() == static_cast<size_t>(kVariableCount);
}

template <class ReadText>
int ReadVariablesFile(plat::Window* owner, const std::u16string& wide, ReadText read) {
  const std::string path = Utf16ToUtf8(wide);
  plat::Result<std::string> text = plat::ReadFile(path, kFileLimit);
  if (!text) {
    App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
    return 0;
  }
  switch (read(*text)) {
    case VariablesFileRead::kRead: return 1;
    case VariablesFileRead::kNewerVersion:
      // The version gate's own refusal, as every settings reader shows it.
      App_CheckFileVersion(owner, App_ParseFileVersion(Lines(*text)[2]), "variables file", "ERROR!");
      return 0;
    default:
      App_MessageBox(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()).c_str(), "ERROR!", 0);
      return 0;
  }
}

int Write(const std::u16string& path, const std::string& text) {
  return plat::SafeSave(Utf16ToUtf8(path), text) ? 1 : 0;
}

// ".TXT" unless the name already ends in it (any case).
std::string WithTxt(const std::string& name) {
  if (name.size() >= 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail == ".TXT") return name;
  }
  return name + ".TXT";
}

int LoadDialog(plat::Window* owner, const char* title, int (*read)(plat::Window*, const std::u16string&)) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kFilter;
  record.title = title;
  record.initialDir = StartFolder();
  record.flags = plat::kOfnFileMustExist | plat::kOfnHideReadOnly | plat::kOfnNoChangeDir;
  if (!plat::GetOpenFileName(record)) return 0;
  RememberFolder(record.fileName);
  return read(owner, Utf8ToUtf16(record.fileName));
}

int SaveDialog(plat::Window* owner, int (*write)(plat::Window*, const std::u16string&)) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kFilter;
  record.title = "Save File As";
  record.initialDir = StartFolder();
  record.flags = plat::kOfnHideReadOnly | plat::kOfnPathMustExist | plat::kOfnNoChangeDir;
  if (!plat::GetSaveFileName(record)) return 0;
  const std::string name = WithTxt(record.fileName);
  RememberFolder(name);
  if (App_FileExists(name)) {
    const std::string question =
        plat::FormatC("%s %s %s\n%s", "The file", name.c_str(), "already exists.", "Do you want to overwrite it?");
    if (App_MessageBox(owner, question.c_str(), "Save File As", plat::kMbYesNo) != plat::kIdYes) return 0;
  }
  if (write(owner, Utf8ToUtf16(name))) return 1;
  App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", name.c_str()).c_str(), "ERROR!", 0);
  return 0;
}

}  // namespace

std::string Variables_NumericalFileText() {
  std::vector<std::string> kinds, digits, values;
  for (int number = 1; number <= kVariableCount; ++number) {
    const Numerical v = Get(number);
    kinds.push_back(plat::FormatC("%d", v.real));
    digits.push_back(plat::FormatC("%d", v.digits));
    values.push_back(plat::FormatC("%.13f", static_cast<double>(v.value)));
  }
  return App_FileHeader(kLineEnd) + ListLine(kTypesLabel, kinds) + ListLine(kDigitsLabel, digits) +
         ListLine(kValuesLabel, values);
}

std::string Variables_StringFileText() {
  std::string text = App_FileHeader(kLineEnd) + kStringsLabel + kLineEnd;
  for (int number = 1; number <= kVariableCount; ++number) {
    std::string line = Utf16ToUtf8(StringVariables_Get(number));
    // A line end inside a text would move every later variable.
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    text += line + kLineEnd;
  }
  return text;
}

VariablesFileRead Variables_ReadNumericalText(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  if (const VariablesFileRead header = CheckHeader(lines); header != VariablesFileRead::kRead) return header;
  size_t at = kHeaderLines;
  // A kind and its digits go in together: the kind decides what digits
  // the variable may have.
  if (!ReadList(lines, at++, kTypesLabel, [](int n, const std::string& token) {
        Variables_SetNumericalKind(n, IntOf(token), Get(n).digits);
      }))
    return VariablesFileRead::kShort;
  if (!ReadList(lines, at++, kDigitsLabel, [](int n, const std::string& token) {
        Variables_SetNumericalKind(n, Get(n).real, IntOf(token));
      }))
    return VariablesFileRead::kShort;
  if (!ReadList(lines, at++, kValuesLabel, [](int n, const std::string& token) {
        Variables_SetNumericalVariable(n, Variables_ParseNumber(token));
      }))
    return VariablesFileRead::kShort;
  return VariablesFileRead::kRead;
}

VariablesFileRead Variables_ReadStringText(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  if (const VariablesFileRead header = CheckHeader(lines); header != VariablesFileRead::kRead) return header;
  if (lines.size() <= kHeaderLines || !StartsWith(lines[kHeaderLines], "String Variable Values:"))
    return VariablesFileRead::kShort;
  for (int number = 1; number <= kVariableCount; ++number) {
    const size_t index = kHeaderLines + static_cast<size_t>(number);
    if (index >= lines.size()) return VariablesFileRead::kShort;
    Variables_SetStringVariableW(number, Utf8ToUtf16(lines[index]));
  }
  return VariablesFileRead::kRead;
}

int Variables_ReadNumericalFile(plat::Window* owner, const std::u16string& path) {
  return ReadVariablesFile(owner, path, &Variables_ReadNumericalText);
}
int Variables_ReadStringFile(plat::Window* owner, const std::u16string& path) {
  return ReadVariablesFile(owner, path, &Variables_ReadStringText);
}
int Variables_WriteNumericalFile(plat::Window*, const std::u16string& path) {
  return Write(path, Variables_NumericalFileText());
}
int Variables_WriteStringFile(plat::Window*, const std::u16string& path) {
  return Write(path, Variables_StringFileText());
}

int Variables_LoadNumericalFileDialog(plat::Window* owner) {
  return LoadDialog(owner, "Open a Numerical Variables File", &Variables_ReadNumericalFile);
}
int Variables_LoadStringFileDialog(plat::Window* owner) {
  return LoadDialog(owner, "Open a String Variables File", &Variables_ReadStringFile);
}
int Variables_SaveNumericalFileDialog(plat::Instance, plat::Window* owner) {
  return SaveDialog(owner, &Variables_WriteNumericalFile);
}
int Variables_SaveStringFileDialog(plat::Instance, plat::Window* owner) {
  return SaveDialog(owner, &Variables_WriteStringFile);
}

}  // namespace app
