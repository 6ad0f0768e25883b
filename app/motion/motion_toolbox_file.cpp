// The Motion Toolbox's entries and their file: 423 text lines, the product
// and version lines, then for each of the 20 entries its label and its 20
// values ("%.15e"), then the button count. "MotionToolbox.sav" of the
// settings folder is rewritten after every change; "*.ntb" files hold the
// same.
#include <algorithm>
#include <cmath>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "motion/correction_lines.h"
#include "motion/motion_toolbox.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kSaveName = "MotionToolbox.sav";
// A longer line is cut here and its rest thrown away.
constexpr size_t kLineLimit = 255;

struct Entries {
  MotionToolboxEntry entries[kToolboxEntryCount];
  int count = 10;
  int highlight = -1;
  std::string setupFolder;  // empty: the settings folder
};

Entries& E() {
  static Entries state;
  return state;
}

void SayError(plat::Window* owner, const char* what, const std::string& path) {
  const std::string text = plat::FormatC("%s %s", what, path.c_str());
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

std::string SettingsFile() { return plat::JoinPath(App_Folders().setups, kSaveName); }

// A value line as the old reader's atof took it: the number at its start,
// 0 for none (or for one no float holds).
float ValueOf(const std::string& line) {
  double value = 0.0;
  if (!CorrectionLines_FirstReal(line, &value) || !std::isfinite(value)) return 0.0f;
  return static_cast<float>(value);
}

}  // namespace

MotionToolboxEntry& MotionToolbox_Entry(int index) {
  return E().entries[std::clamp(index, 0, kToolboxEntryCount - 1)];
}
int MotionToolbox_ButtonCount() { return E().count; }
void MotionToolbox_SetButtonCount(int count) { E().count = count == 20 ? 20 : 10; }
int MotionToolbox_Highlight() { return E().highlight; }
void MotionToolbox_SetHighlight(int index) { E().highlight = index >= 0 && index < kToolboxEntryCount ? index : -1; }
void MotionToolbox_SetSetupFolder(const std::string& folder) { E().setupFolder = folder; }

void MotionToolbox_ClearEntries() {
  for (MotionToolboxEntry& entry : E().entries) entry = {};
}

int MotionToolbox_ReadText(std::string_view text) {
  CorrectionLines lines(text, kLineLimit);
  std::string line;
  if (!lines.Next(&line)) return 0;
  // Without the product line the first line is dropped and the next one is
  // label 1; with it, the version line follows (read, not compared).
  if (line.rfind(kProductLine, 0) == 0 && !lines.Next(&line)) return 0;
  for (MotionToolboxEntry& entry : E().entries) {
    if (!lines.Next(&line)) return 0;
    if (line.size() > kToolboxLabelLimit) line.resize(kToolboxLabelLimit);
    // No label ends in a CR: a stray one is part of the line end too.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    entry.label = line;
    for (float& value : entry.values) {
      if (!lines.Next(&line)) return 0;
      value = ValueOf(line);
    }
  }
  if (!lines.Next(&line)) return 0;
  const int count = CorrectionLines_Integer(line);
  if (count != 10 && count != 20) return 0;
  E().count = count;
  return 1;
}

std::string MotionToolbox_WriteText() {
  std::string text = std::string(kProductLine) + "\n" + plat::FormatC("%s %s", kVersionText, kVersionDate) + "\n";
  for (const MotionToolboxEntry& entry : E().entries) {
    text += entry.label + "\n";
    for (float value : entry.values) text += plat::FormatC("%.15e\n", static_cast<double>(value));
  }
  text += plat::FormatC("%d\n", E().count);
  return text;
}

int MotionToolbox_ReadFile(plat::Window* owner, const std::string& path) {
  auto text = plat::ReadFile(path);
  if (!text) {
    SayError(owner, "Cannot open file", path);
    return 0;
  }
  if (MotionToolbox_ReadText(*text) == 1) return 1;
  SayError(owner, "Error reading file", path);
  return 0;
}

int MotionToolbox_WriteFile(plat::Window* owner, const std::string& path) {
  if (plat::SafeSave(path, MotionToolbox_WriteText())) return 1;
  SayError(owner, "Cannot open file", path);
  return 0;
}

float MotionToolbox_ReadFileVersion(plat::Window* owner, const std::string& path) {
  auto text = plat::ReadFile(path);
  if (!text) {
    SayError(owner, "Cannot open file", path);
    return 0.0f;
  }
  CorrectionLines lines(*text, kLineLimit);
  std::string line;
  if (!lines.Next(&line)) {
    SayError(owner, "Error reading file", path);
    return 0.0f;
  }
  if (line.rfind(kProductLine, 0) != 0) return 0.0f;
  if (!lines.Next(&line)) {
    SayError(owner, "Error reading file", path);
    return 0.0f;
  }
  return App_ParseFileVersion(line);
}

void MotionToolbox_Load(plat::Window* owner) {
  MotionToolbox_ClearEntries();
  const std::string a = SettingsFile();
  const std::string setupFolder = E().setupFolder.empty() ? App_Folders().setups : E().setupFolder;
  const std::string b = plat::JoinPath(setupFolder, kSaveName);
  const bool hasA = plat::FileExists(a);
  const bool hasB = plat::FileExists(b);
  std::string chosen;
  if (setupFolder == App_Folders().setups) {
    if (hasA) chosen = a;
  } else if (hasA && hasB) {
    chosen = MotionToolbox_ReadFileVersion(owner, b) > MotionToolbox_ReadFileVersion(owner, a) ? b : a;
  } else if (hasB) {
    chosen = b;
  } else if (hasA) {
    chosen = a;
  }
  if (!chosen.empty()) MotionToolbox_ReadFile(owner, chosen);
}

void MotionToolbox_Save(plat::Window* owner) { MotionToolbox_WriteFile(owner, SettingsFile()); }

}  // namespace app
