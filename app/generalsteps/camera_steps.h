// What the camera steps ask of the capture device, replaceable by tests.
#pragma once

namespace app {

struct CameraStepDevice {
  // Makes camera index (0-based) current: 0 done, else the device's refusal.
  int (*switchCamera)(int index);
  // 1 when the device has a camera serial port and it is enabled.
  int (*serialReady)();
  // 0 written / read (at most count - 1 bytes, NUL-terminated), else failed.
  int (*write)(const char* text);
  int (*read)(char* buffer, int count);
};
// Null restores the configured capture device.
void CameraSteps_SetDeviceForTest(const CameraStepDevice* device);

// Sends `text` to the camera, waits pauseMs when pause is 1 and reads the
// reply, posted as a status line when showReply is 1: 0 done, -1 after a
// reported error, 22 when the camera has no serial port.
int ProgTbxStep_SendCameraCommand(const char* text, int pause, int pauseMs, int showReply);

}  // namespace app
