// Reading and writing "qnZoZuza.mc", and the start-up step that loads it.
#include "motion/config_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "stagestate/stage_model.h"
#include "motion/tracking_axes.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr const char* kFileName = "qnZoZuza.mc";
// The reader's buffers: the drive addresses and everything after them were
// read with a short one.
constexpr size_t kLineBuffer = 1024;
constexpr size_t kShortLineBuffer = 20;
// No stage file comes near it (a few kilobytes of short lines): a name that
// reaches something huge is refused before anything is read.
constexpr std::uint64_t kFileLimit = std::uint64_t{1} << 20;

std::atomic<int> gPresent{0};

// The file's lines as a reader with a fixed buffer sees them: a line longer
// than the buffer keeps what fits (the buffer less its terminator) and the
// rest of it is skipped, so the next value still comes from the next line.
class ConfigLines {
 public:
  explicit ConfigLines(std::string_view text) : lines_(plat::SplitTextLines(text)) {}

  bool Next(size_t buffer, std::string* line) {
    if (next_ >= lines_.size()) return false;
    *line = lines_[next_++];
    if (line->size() > buffer - 1) line->resize(buffer - 1);
    String_Trim(*line);
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Decimal, 0 for an empty line or no number; out-of-range values are held
// at the ends of int.
int32_t ToInt(const std::string& line) {
  long long value = std::strtoll(line.c_str(), nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

double ToReal(const std::string& line) { return plat::AtofC(line.c_str()); }

// The records the reader fills, committed to the model only when the
// mandatory part is whole.
struct ReadState {
  MotionControlConfig config;
  std::array<StageAxisRecord, kMaxAxes> axes{};
};

bool ReadMandatory(ConfigLines& in, ReadState& s) {
  std::string line;
  int32_t* block1[] = {&s.config.hardwarePresent, &s.config.motorControllerPresent, &s.config.comPort,
                       &s.config.encoderBoardPresent, &s.config.encoderBoardNumber, &s.config.axisCount};
  for (int32_t* field : block1) {
    if (!in.Next(kLineBuffer, &line)) return false;
    *field = ToInt(line);
  }
  // Every later loop stops at the configured axes, so a count past the
  // records would make the file unusable: it reads as incomplete.
  if (s.config.axisCount < 1 || s.config.axisCount > kMaxAxes) return false;
  for (StageAxisRecord& a : s.axes) {
    std::string v[7];
    for (std::string& value : v)
      if (!in.Next(kLineBuffer, &value)) return false;
    a.hasEncoder = ToInt(v[0]);
    a.encoderPolarity = static_cast<float>(ToReal(v[1]));
    a.encoderResolution = ToReal(v[2]);
    a.motorized = ToInt(v[3]);
    a.motorPolarity = static_cast<float>(ToReal(v[4]));
    a.name = v[5].empty() ? '\0' : v[5][0];
    a.threadsPerInch = static_cast<float>(ToReal(v[6]));
  }
  return true;
}

// Blocks 3 to 16: the file may end anywhere here, and so may an empty line
// in blocks 3, 5, 7 and 8.
void ReadOptional(ConfigLines& in, ReadState& s) {
  std::string line;
  auto next = [&](size_t buffer = kLineBuffer) { return in.Next(buffer, &line); };
  auto nextFilled = [&] { return next() && !line.empty(); };

  for (StageAxisRecord& a : s.axes) {
    if (!nextFilled()) return;
    a.canAutoFocus = ToInt(line);
  }
  if (!next()) {
    s.config.controllerType = kControllerBuiltInStepper;
    return;
  }
  s.config.controllerType = ToInt(line);
  for (StageAxisRecord& a : s.axes) {
    if (!nextFilled()) return;
    a.homePolarity = ToInt(line);
  }
  if (!next()) return;  // always 0, ignored
  for (StageAxisRecord& a : s.axes) {
    for (int32_t* field : {&a.dcMotor, &a.dcForwardChannel, &a.dcReverseChannel}) {
      if (!nextFilled()) return;
      *field = ToInt(line);
    }
  }
  for (StageAxisRecord& a : s.axes) {
    for (int32_t* field : {&a.velocityControl, &a.velocityChannel}) {
      if (!nextFilled()) return;
      *field = ToInt(line);
    }
  }
  for (StageAxisRecord& a : s.axes) {
    if (!next()) return;
    a.encoderChannel = ToInt(line);
  }
  for (StageAxisRecord& a : s.axes) {
    if (!next()) return;
    a.rotary = ToInt(line);
  }
  for (int32_t* field : {&s.config.encoderBoardKind, &s.config.emergencyStopPresent,
                         &s.config.emergencyStopNormallyOpen, &s.config.ethernet}) {
    if (!next()) return;
    *field = ToInt(line);
  }
  for (StageAxisRecord& a : s.axes) {
    if (!next(kShortLineBuffer)) return;
    std::memset(a.driveIpAddress, 0, sizeof a.driveIpAddress);
    std::memcpy(a.driveIpAddress, line.data(), std::min(line.size(), sizeof a.driveIpAddress - 1));
  }
  for (StageAxisRecord& a : s.axes) {
    if (!next(kShortLineBuffer)) return;
    a.limitSwitches = ToInt(line);
  }
  for (int i = 0; i < kMaxAxes; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!next(kShortLineBuffer)) return;
    s.config.axisVelocityLimitOn[k] = ToInt(line);
    if (!next(kShortLineBuffer)) {
      s.config.axisVelocityLimitOn[k] = 0;
      return;
    }
    s.config.axisVelocityLimit[k] = static_cast<float>(ToReal(line));
  }
  if (!next(kShortLineBuffer)) return;
  s.config.overlayStepAxis = ToInt(line);
  if (!next(kShortLineBuffer)) return;
  MotionControl_SetOverlayTrackingAxisX(ToInt(line));
  if (!next(kShortLineBuffer)) return;
  MotionControl_SetOverlayTrackingAxisY(ToInt(line));
}

}  // namespace

std::string MotionControlConfig_Path() { return plat::JoinPath(App_Folders().root, kFileName); }

int MotionControlConfig_ReadText(const std::string& text) {
  ConfigLines in(text);
  ReadState s;
  s.config = MotionControl_Config();
  for (int i = 0; i < kMaxAxes; ++i) s.axes[static_cast<size_t>(i)] = MotionControl_AxisRecord(i);
  if (!ReadMandatory(in, s)) return 0;
  ReadOptional(in, s);
  MotionControl_Config() = s.config;
  for (int i = 0; i < kMaxAxes; ++i) MotionControl_AxisRecord(i) = s.axes[static_cast<size_t>(i)];
  return 1;
}

int MotionControlConfig_Read(plat::Window* owner) {
  const RootFileRead file = App_ReadRootFile(kFileName, kFileLimit);
  if (!file.present) return 0;
  // Named, so the user knows which file the settings asked next replace.
  if (!file.error.empty()) {
    const std::string message =
        "Error reading settings from motion control configuration file. \"" + file.path + "\"\n" + file.error;
    App_MessageBox(owner, message.c_str(), "ERROR!", 0);
    return 0;
  }
  return MotionControlConfig_ReadText(file.text);
}

std::string MotionControlConfig_WriteText() {
  const MotionControlConfig& c = MotionControl_Config();
  auto axis = [](int i) -> const StageAxisRecord& { return MotionControl_AxisRecord(i); };
  std::string out;
  for (int32_t v : {c.hardwarePresent, c.motorControllerPresent, c.comPort, c.encoderBoardPresent,
                    c.encoderBoardNumber, c.axisCount})
    out += plat::FormatC("%d\n", v);
  for (int i = 0; i < kMaxAxes; ++i) {
    const StageAxisRecord& a = axis(i);
    out += plat::FormatC("%d\n%.10f\n%.20f\n%d\n%.10f\n", a.hasEncoder, static_cast<double>(a.encoderPolarity),
                         a.encoderResolution, a.motorized, static_cast<double>(a.motorPolarity));
    out += a.name;
    out += plat::FormatC("\n%.20f\n", static_cast<double>(a.threadsPerInch));
  }
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n", axis(i).canAutoFocus);
  out += plat::FormatC("%d\n", c.controllerType);
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n", axis(i).homePolarity);
  out += "0\n";
  for (int i = 0; i < kMaxAxes; ++i)
    out += plat::FormatC("%d\n%d\n%d\n", axis(i).dcMotor, axis(i).dcForwardChannel, axis(i).dcReverseChannel);
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n%d\n", axis(i).velocityControl, axis(i).velocityChannel);
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n", axis(i).encoderChannel);
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n", axis(i).rotary);
  out += plat::FormatC("%d\n%d\n%d\n%d\n", c.encoderBoardKind, c.emergencyStopPresent, c.emergencyStopNormallyOpen,
                       c.ethernet);
  for (int i = 0; i < kMaxAxes; ++i) {
    const char* ip = axis(i).driveIpAddress;
    out += std::string(ip, strnlen(ip, sizeof axis(i).driveIpAddress)) + "\n";
  }
  for (int i = 0; i < kMaxAxes; ++i) out += plat::FormatC("%d\n", axis(i).limitSwitches);
  for (int i = 0; i < kMaxAxes; ++i) {
    const auto k = static_cast<size_t>(i);
    out += plat::FormatC("%d\n%.10f\n", c.axisVelocityLimitOn[k], static_cast<double>(c.axisVelocityLimit[k]));
  }
  // The overlay step's axis is chosen while a program runs, never kept.
  out += "-1\n";
  out += plat::FormatC("%d\n%d\n", MotionControl_GetOverlayTrackingAxisX(), MotionControl_GetOverlayTrackingAxisY());
  return out;
}

void MotionControlConfig_Write(plat::Window* owner) {
  const std::string path = MotionControlConfig_Path();
  if (!plat::SafeSave(path, MotionControlConfig_WriteText())) {
    const std::string message = "Error writing settings to motion control configuration file. \"" + path + "\"";
    App_MessageBox(owner, message.c_str(), "ERROR!", 0);
  }
}

int MotionControl_LoadConfiguration(plat::Window* owner) {
  gPresent.store(1);
  StatusBox_SetMotorizedStageBanner();
  if (MotionControlConfig_Read(owner) == 0) {
    if (MotionControlConfig_ShowDialog(owner) != 1) return 0;
    MotionControlConfig_Write(owner);
  }
  MotionControl_UpdateDerivedAxisFlags();
  return 1;
}

int MotionControl_IsPresent() { return gPresent.load(); }

}  // namespace app
