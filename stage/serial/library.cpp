// Stage plug-in for controllers driven by user-defined RS-232 command
// templates: start-up and shut-down, the configuration file, and the
// user-defined command lists.
#include <cstdio>
#include <string>

#include "nxr/files.h"
#include "platform/files.h"
#include "stage/common/plugin_support.h"
#include "stage/serial_stage.h"
#include "state.h"

using namespace serialstage;

namespace {

// A configuration bigger than this is no configuration of ours.
constexpr size_t kMostConfigBytes = 4u << 20;

// Each line is expanded with the first axis's name, or an empty one when there are no axes, and
// the value 0. A failed line shows its box and the rest are still sent; the caller gets no status.
void SendLines(plat::Window* owner, const std::vector<std::string>& lines, const char* failureText, int room) {
  SerialStageState& s = State();
  const std::string first = s.config.axisNames.empty() ? std::string() : s.config.axisNames.front();
  for (const std::string& line : lines) {
    if (Transact(ExpandForAxis(line, s.marks, first, 0), nullptr, room) != 0) {
      qnstage::ShowBox(owner, failureText, kCaption);
    }
  }
}

// Each failing step has its own code: 4 for a missing file, 3 for one that cannot be read or is
// too big, 2 for a bad line, 5 for the port. In these cases initialized stays false, so the call
// can be repeated.
int Initialize(plat::Window* owner, int comPort, int axisCount, const StageAxisRecord* axes) {
  SerialStageState& s = State();
  if (s.initialized) return 0;
  // A null record pointer is accepted only with a count of 0, where the copy below is empty.
  if (axisCount < 0 || axisCount > kStageMaxAxes || (axisCount > 0 && !axes)) return kStatusBadAxis;
  s.comPort = comPort;
  s.axisCount = axisCount;
  s.axes.assign(axes, axes + axisCount);

  std::string path = qnstage::FindSettingsFile(kConfigFileName);
  // Without a search result the bare name is tried, which resolves against the working directory.
  if (path.empty()) path = kConfigFileName;
  const std::string quoted = std::string("\"") + kConfigFileName + "\"";
  int flag = 0;
  if (!NXR_DoesFileExist(path.c_str(), &flag)) {
    qnstage::ShowBox(owner, "Error reading configuration file " + quoted, kCaption);
    return 4;
  }
  auto content = plat::ReadFile(path);
  if (!content || content.value().size() > kMostConfigBytes) {
    qnstage::ShowBox(owner, "Error opening configuration file " + quoted, kCaption);
    return 3;
  }
  const std::string& bytes = content.value();
  ConfigRead read = ParseSerialStageConfig(std::string_view(bytes.data(), bytes.size()), axisCount);
  if (read.failedLine != 0) {
    qnstage::ShowBox(owner, "Error reading configuration file " + quoted + " line # " + std::to_string(read.failedLine),
                     kCaption);
    return 2;
  }
  // Replaced only after the whole file has parsed. The marks below are derived from it and must
  // follow.
  s.config = std::move(read.config);
  s.marks = TemplateMarks{s.config.axisMark, s.config.valueMark, s.config.numberFormat == 'I',
                          ExpandTerminator(s.config.terminator)};

  CommPortHandle port = nullptr;
  if (NXR_InitializeCommPort(comPort, s.config.baudRate, s.config.parity, s.config.dataBits, s.config.stopBits,
                             &port) != 0) {
    qnstage::ShowBox(owner, "Error initializing COMM port", kCaption);
    s.config = SerialStageConfig{};
    return 5;
  }
  s.port = port;
  // A startup line that fails shows a box but does not end the initialization. The initialized
  // flag is set last, so the entry points that check it do nothing until these lines are out.
  SendLines(owner, s.config.startup, "Error sending Comm Port startup command string", kStartupReplyRoom);
  s.config.startup.clear();
  s.failedEncoderReads = 0;
  s.retryAllowed = true;
  s.stopRequested = false;
  s.initialized = true;
  return 0;
}

int Shutdown(plat::Window* owner) {
  SerialStageState& s = State();
  int status = 0;
  if (s.initialized) {
    // SendLines walks the list inside the configuration by reference, so the configuration may be
    // reset only afterwards.
    SendLines(owner, s.config.shutdown, "Error sending Comm Port startup command string", kReplyRoom);
    s.initialized = false;
    s.config = SerialStageConfig{};
    if (NXR_UnInitializeCommPort(s.port) != 0) {
      qnstage::ShowBox(owner, "Error un-initializing COMM port", kCaption);
      // A failed close is reported, but the state is still reset and Initialize can run again.
      status = 6;
    }
    s.port = nullptr;
  }
  // Also needed when not initialized, because a failed Initialize leaves its copied axis records
  // behind.
  s.axes.clear();
  s.axisCount = 0;
  return status;
}

int UserDefined(plat::Window* owner, bool second) {
  SerialStageState& s = State();
  if (!s.initialized) return 0;
  SendLines(owner, second ? s.config.userDefined2 : s.config.userDefined1, "Error sending Comm Port User Defined 1 command",
            kReplyRoom);
  return 0;
}

}  // namespace

int32_t SerialStageCtlInitialize(plat::Window* owner, int32_t, int32_t comPort, int32_t axisCount,
                                 const StageAxisRecord* axes, const float*, const float*) {
  return qnstage::Guarded(1, [&] { return Initialize(owner, comPort, axisCount, axes); });
}

int32_t SerialStageCtlShutdown(plat::Window* owner) {
  return qnstage::Guarded(6, [&] { return Shutdown(owner); });
}

int32_t SerialStageCtlUserDefinedProc1(plat::Window* owner) {
  return qnstage::Guarded(1, [&] { return UserDefined(owner, false); });
}

int32_t SerialStageCtlUserDefinedProc2(plat::Window* owner) {
  return qnstage::Guarded(1, [&] { return UserDefined(owner, true); });
}
