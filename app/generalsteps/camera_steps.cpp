// The Select Camera and Send Camera Command String steps as a run executes
// them: one of nine cameras made current, and a text through the camera's
// serial port with its reply in the status area.
#include <atomic>
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "acquisition/video_config.h"
#include "generalsteps/camera_steps.h"
#include "generalsteps/run_hooks.h"
#include "statusbox/statusbox.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kCameraCount = 9;
constexpr int kNoSerialPort = 22;
// The reply buffer: at most 255 characters.
constexpr int kReplyBytes = 256;

const CameraStepDevice kCaptureDevice{
    [](int index) { return Acquisition_SwitchCamera(index); },
    [] {
      const AcquisitionState& s = Acquisition_State();
      return Acquisition_IsPixciDevice(s.deviceType) && s.serialPortOn ? 1 : 0;
    },
    [](const char* text) { return Acquisition_CameraSerialWrite(Acquisition_State().deviceType, text); },
    [](char* buffer, int count) { return Acquisition_CameraSerialRead(Acquisition_State().deviceType, buffer, count); }};

std::atomic<const CameraStepDevice*> gDevice{&kCaptureDevice};

void PostStatus(const std::string& line) {
  StatusBox_PostMessage(line.c_str());
  StatusBox_Paint();
}

void ReportSendError(const char* why) {
  ProgTbx_ReportStepError((std::string("Error sending camera command string - ") + why).c_str());
}

}  // namespace

void CameraSteps_SetDeviceForTest(const CameraStepDevice* device) { gDevice.store(device ? device : &kCaptureDevice); }

void ProgTbxStep_ExecuteSelectCamera(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const int n = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.selectCamera.cameraNumber;
  // A number from a file outside 1-9 reaches no device.
  if (n < 1 || n > kCameraCount || gDevice.load()->switchCamera(n - 1) != 0)
    ProgTbx_ReportStepError(("Error selecting camera no. " + std::to_string(n)).c_str());
  PostStatus("Camera # " + std::to_string(n) + " selected.");
}

int ProgTbxStep_SendCameraCommand(const char* text, int pause, int pauseMs, int showReply) {
  const CameraStepDevice& device = *gDevice.load();
  if (device.serialReady() != 1) return kNoSerialPort;
  if (device.write(text) != 0) {
    ReportSendError("Error sending string to Serial Port.");
    return -1;
  }
  if (pause == 1) ProgTbxStep_WaitMilliseconds(pauseMs);
  char reply[kReplyBytes] = {};
  if (device.read(reply, kReplyBytes) != 0) {
    ReportSendError("Error receiving string from Serial Port.");
    return -1;
  }
  reply[kReplyBytes - 1] = '\0';
  if (showReply == 1) PostStatus(("Camera reply string: " + std::string(reply)).substr(0, kReplyBytes - 1));
  return 0;
}

void ProgTbxStep_ExecuteSendCameraCommand(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  // The record keeps "Add <CR>" in firstCarriageReturnFlagCameraCommandKind,
  // the pause switch in addCarriageReturnAtEndSendString and its
  // milliseconds in addCarriageReturnAtEndDelayMs.
  const StepCameraCommandSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.cameraCommand;
  const std::string text = s.firstCarriageReturnFlagCameraCommandKind == 1 ? s.commandString + "\r" : s.commandString;
  ProgTbxStep_SendCameraCommand(text.c_str(), s.addCarriageReturnAtEndSendString, s.addCarriageReturnAtEndDelayMs, 1);
}

}  // namespace app
