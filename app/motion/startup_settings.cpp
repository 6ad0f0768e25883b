// The motion start-up settings and their file "qnZoZuza.mcs": UTF-8 text,
// one value per line after the common header, each group of lines present
// only from the version that brought it. The homing message keeps its CR LF
// line breaks in memory and is written on one line with "^^" for each.
#include "motion/startup_settings.h"

#include <algorithm>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "motion/correction_lines.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings_file.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kFileName = "qnZoZuza.mcs";
constexpr const char* kCaption = "ERROR!";
constexpr const char* kReadError =
    "Error reading from Motion Control Startup Settings file.\n2D XY Stage Mapping will be disabled.";
constexpr const char* kLateReadError = "Error reading from Motion Control Startup Settings file.";
constexpr const char* kInvalidAxis =
    "Invalid axis number in Motion Control Startup Settings file.\n2D XY Stage Mapping will be disabled.";

// A line holds at most this many characters; the rest of a longer line is
// thrown away. Lines are cut in bytes first, at room for that many
// characters of any UTF-8 length.
constexpr size_t kLineChars = 1024;
constexpr size_t kLineBytes = 4 * kLineChars;
// The file is some forty short lines; anything near this size is not one.
constexpr std::uint64_t kFileLimit = 1 << 20;
constexpr int kEntries = 20;

// The versions that brought each group of lines.
constexpr float kOldest = 12.185f;
constexpr float kRetractTable = 12.725f;  // this version and later
constexpr float kOtherAxes = 12.915f;     // later versions only, here and below
constexpr float kSettingsToolbox = 14.045f;
constexpr float kMessage = 14.245f;
constexpr float kMotorErrors = 14.425f;
constexpr float kAxisLock = 15.235f;

// The blank-separated integers at the start of a line, atoi's way each; a
// missing one reads as 0.
void Integers(std::string_view line, int32_t* out, int count) {
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    at = std::min(line.find_first_not_of(" \t", at), line.size());
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    out[i] = end > at ? CorrectionLines_Integer(line.substr(at, end - at)) : 0;
    at = end;
  }
}

std::string HomingMessageOf(const std::string& line) {
  std::u16string text = CutText(Utf8ToUtf16(line), kLineChars);
  // A carriage return left inside the line is a stray line end, not text:
  // the message's own breaks are all "^^".
  std::erase(text, u'\r');
  String_TrimW(text);
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'^' && i + 1 < text.size() && text[i + 1] == u'^') {
      out += u"\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return Utf16ToUtf8(out);
}

// One line of the file: every line break, CR LF or a lone CR or LF, as "^^".
std::string OneLine(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      out += "^^";
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool StageReady() {
  const MotionControlConfig& config = MotionControl_Config();
  return config.hardwarePresent == 1 && config.controllerType != kControllerNone && config.axisCount > 0;
}

}  // namespace

MotionStartupSettings::MotionStartupSettings() {
  for (int i = 0; i < kEntries; ++i) retractEntries[i].axisNumber = i + 1;
}

MotionStartupSettings& MotionControl_StartupSettings() {
  static MotionStartupSettings settings;
  return settings;
}

void MotionControl_ResetStartupSettings() {
  MotionStartupSettings& s = MotionControl_StartupSettings();
  for (int i = 0; i < kEntries; ++i) s.retractEntries[i] = MotionRetractEntry{0, 0, i + 1};
}

std::string MotionControl_StartupSettingsPath() { return plat::JoinPath(App_Folders().root, kFileName); }

StartupSettingsRead MotionControl_ParseStartupSettings(std::string_view text, int axisCount,
                                                       MotionStartupSettings* s) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CorrectionLines lines(text, kLineBytes);
  std::string line;
  const auto next = [&]() { return lines.Next(&line); };
  const auto integer = [&](int32_t* field) {
    if (!next()) return false;
    Integers(line, field, 1);
    return true;
  };
  if (!next() || line.rfind(kProductLine, 0) != 0) return StartupSettingsRead::kError;
  if (!next() || !next()) return StartupSettingsRead::kError;
  const float version = App_ParseFileVersion(line);
  if (!next() || !next() || !(version >= kOldest)) return StartupSettingsRead::kError;

  if (!integer(&s->warnBeforeHoming) || !integer(&s->retractBeforeHoming)) return StartupSettingsRead::kError;
  if (version >= kRetractTable) {
    int32_t count = 0;
    if (!integer(&count)) return StartupSettingsRead::kError;
    // The table has twenty places: a hand-edited count beyond them (or
    // below none) is not a file this program wrote.
    if (count < 0 || count > kEntries) return StartupSettingsRead::kError;
    s->retractCount = count;
    for (int i = 0; i < count; ++i) {
      if (!next()) return StartupSettingsRead::kError;
      int32_t v[3];
      Integers(line, v, 3);
      s->retractEntries[i] = MotionRetractEntry{v[0], v[1], v[2]};
    }
    if (!integer(&s->retractSimultaneously)) return StartupSettingsRead::kError;
  } else {
    // One entry on three lines, its axis counted from 0.
    int32_t side = 0, back = 0, index = 0;
    if (!integer(&side) || !integer(&back) || !integer(&index)) return StartupSettingsRead::kError;
    s->retractEntries[0].limitSide = side;
    s->retractEntries[0].returnAfterHoming = back;
    if (s->retractBeforeHoming == 1 && (index < 0 || index >= axisCount)) return StartupSettingsRead::kInvalidAxis;
    s->retractCount = 1;
    s->retractEntries[0].axisNumber = index == INT32_MAX ? index : index + 1;
  }
  if (version > kOtherAxes) {
    if (!integer(&s->homeOtherAxesDuring2DMapping) || !next()) return StartupSettingsRead::kError;
    Integers(line, s->homeAxisDuring2DMapping, kEntries);
  }
  if (version > kSettingsToolbox) {
    if (!integer(&s->useSettingsToolboxForHoming) || !integer(&s->settingsToolboxButton))
      return StartupSettingsRead::kError;
  }
  if (version > kMessage) {
    if (!integer(&s->customizeHomingMessage) || !next()) return StartupSettingsRead::kError;
    s->homingMessage = HomingMessageOf(line);
  }
  if (version > kMotorErrors && !integer(&s->displayMotorErrors)) return StartupSettingsRead::kLateLineMissing;
  if (version > kAxisLock && !integer(&s->restoreAxisLock)) return StartupSettingsRead::kLateLineMissing;
  return StartupSettingsRead::kRead;
}

const char* MotionControl_StartupSettingsReadMessage(StartupSettingsRead result) {
  switch (result) {
    case StartupSettingsRead::kRead: return "";
    case StartupSettingsRead::kLateLineMissing: return kLateReadError;
    case StartupSettingsRead::kInvalidAxis: return kInvalidAxis;
    case StartupSettingsRead::kError: break;
  }
  return kReadError;
}

std::string MotionControl_StartupSettingsText(const MotionStartupSettings& s) {
  std::string out = App_FileHeader("\n");
  out += plat::FormatC("%d\n%d\n", s.warnBeforeHoming, s.retractBeforeHoming);
  const int count = std::clamp(s.retractCount, 0, kEntries);
  out += plat::FormatC("%d\n", count);
  for (int i = 0; i < count; ++i) {
    const MotionRetractEntry& e = s.retractEntries[i];
    out += plat::FormatC("%d %d %d\n", e.limitSide, e.returnAfterHoming, e.axisNumber);
  }
  out += plat::FormatC("%d\n%d\n", s.retractSimultaneously, s.homeOtherAxesDuring2DMapping);
  for (int32_t home : s.homeAxisDuring2DMapping) out += plat::FormatC("%d ", home);
  out += plat::FormatC("\n%d\n%d\n%d\n", s.useSettingsToolboxForHoming, s.settingsToolboxButton,
                       s.customizeHomingMessage);
  out += OneLine(s.homingMessage) + "\n";
  out += plat::FormatC("%d\n%d\n\n", s.displayMotorErrors, s.restoreAxisLock);
  return out;
}

int MotionControl_LoadStartupSettings(plat::Window* owner) {
  if (!StageReady()) return 0;
  const std::string path = MotionControl_StartupSettingsPath();
  if (!plat::FileExists(path)) return 0;
  MotionStartupSettings& s = MotionControl_StartupSettings();
  s.mapStartupDisabled = 1;
  auto text = plat::ReadFile(path, kFileLimit);
  const StartupSettingsRead result =
      text ? MotionControl_ParseStartupSettings(*text, MotionControl_Config().axisCount, &s) : StartupSettingsRead::kError;
  if (result != StartupSettingsRead::kRead) {
    App_MessageBox(owner, MotionControl_StartupSettingsReadMessage(result), kCaption, plat::kMbOk);
    return 0;
  }
  s.loaded = 1;
  s.mapStartupDisabled = 0;
  return 1;
}

void MotionControl_SaveStartupSettings(plat::Window* owner) {
  const std::string path = MotionControl_StartupSettingsPath();
  if (plat::SafeSave(path, MotionControl_StartupSettingsText(MotionControl_StartupSettings()))) return;
  const std::string message = "Error writing to \"" + path + "\"";
  App_MessageBox(owner, message.c_str(), kCaption, plat::kMbOk);
}

}  // namespace app
