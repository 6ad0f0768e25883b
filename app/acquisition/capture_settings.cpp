// The capture settings as the device sees them: DirectShow flip, PIXCI crop
// and buffer mode, the PIXCI camera serial port and its start-up command
// string, and the smart cameras' exposure controls.
#include <algorithm>
#include <cctype>
#include <utility>
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/internal.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/acquisition.h"
#include "platform/clock.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Carries capture settings between the stored values, the settings dialog's work copy and the
// acquisition library. Editing copies the stored settings out; committing checks them, stores them
// and then hands the device its crop, buffer mode, flip and rotation. The serial part expands
// escapes and writes a string byte by byte, to one PIXCI camera or to several in turn, and then
// selects the current camera again. Most device calls are guarded by type and answer with a fixed
// code when the type does not fit.
bool IsSmartCamera(int type) { return type == kTypeSmartSX1 || type == kTypeSmartV3; }

// Gives 0 to 15 for a hex digit in either case and -1 for anything else. The cast to unsigned char
// is needed because tolower is undefined for negative char values.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Writes one byte per call so that the delay can fall after each of them. A failed write shows a
// box and the loop goes on, so the result counts the bytes attempted, not those accepted.
int SendBytes(plat::Window* owner, int delayMs, const std::string& bytes) {
  const int type = Acquisition_GetConfiguredDeviceType();
  int sent = 0;
  for (char byte : bytes) {
    const char one[2] = {byte, '\0'};
    if (Acquisition_CameraSerialWrite(type, one) != 0)
      App_MessageBox(owner, "Error sending string to Serial Port.", "ERROR!", 0);
    ++sent;
    if (delayMs > 0) plat::Sleep(static_cast<uint32_t>(delayMs));
  }
  return sent;
}

}  // namespace

std::string Acquisition_ExpandSerialEscapes(const std::string& text, int escapes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Four characters must remain, counting the backslash, before the two digits are read; this
    // keeps the lookups inside the string.
    if (escapes == 1 && text[i] == '\\' && text.size() - i >= 4 && text[i + 1] == 'x') {
      const int high = HexValue(text[i + 2]), low = HexValue(text[i + 3]);
      if (high >= 0 && low >= 0) {
        // The text \x0D gives 0 * 16 + 13, the single byte 13. The index then moves by 3 here and
        // by 1 in the loop, past all four characters. A sequence with a bad digit falls through
        // and is copied as typed.
        out += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

namespace acq {

// Returns 1 whether the port is off, configured or refused; a refusal shows only as a message box.
int ConfigureSerialPorts(plat::Window* owner, int baudRate) {
  const AcquisitionState& s = Acquisition_State();
  if (!s.serialPortOn) return 1;
  auto configure = [&] {
    if (NXR_AcquisitionSerialConfig(kTypePixci, static_cast<float>(baudRate), 8, 0, 1) != 0)
      App_MessageBox(owner, "Error configuring Camera Serial Port Communications.", "ERROR!", 0);
  };
  if (s.cameraCount > 1) {
    for (int i = 0; i < s.cameraCount && i < kMaxCameras; ++i) {
      // Selects each camera in the library directly, leaving currentCamera untouched, so that the
      // call after the loop can switch back to it.
      NXR_AcquisitionSetCameraNumber(kTypePixci, i);
      configure();
    }
    Acquisition_SwitchCamera(s.currentCamera);
  } else {
    configure();
  }
  return 1;
}

int SetBufferMode(int type, int mode) {
  if (type == kTypePixci) return NXR_AcquisitionToggleBetweenSingleAndDoubleBufferLiveVideoCaptureModes(type, mode);
  return 105;
}

}  // namespace acq

void Acquisition_ApplyDirectXCaptureSettings(plat::Window* owner, int type) {
  if (type != kTypeDirectX || !Acquisition_IsDeviceInitialized()) return;
  const int status = NXR_AcquisitionDirectXSetCaptureSettings(Acquisition_CaptureSettings().flipRotate);
  if (status != 0)
    App_MessageBox(owner,
                   plat::FormatC("%s\n%s%d", "Error setting the DirectX device's image capture settings.", "Error code:",
                                 status).c_str(),
                   "ERROR!", 0);
}

int Acquisition_GetCaptureProperties(int* properties) {
  if (Acquisition_GetConfiguredDeviceType() != kTypeDirectX || !Acquisition_IsDeviceInitialized()) return 0;
  // Turns the library's convention round: its status 0 means success, while this method answers 1
  // for success.
  return NXR_AcquisitionGetSpecificDirectXCaptureDeviceProperties(properties, Acquisition_GetCurrentCamera()) == 0 ? 1 : 0;
}

int Acquisition_SetCaptureProperties(plat::Window* owner, const int* properties) {
  if (Acquisition_GetConfiguredDeviceType() != kTypeDirectX || !Acquisition_IsDeviceInitialized()) return 0;
  const int camera = Acquisition_GetCurrentCamera();
  // The new values are applied only if setting them succeeded, because the second call is skipped
  // when the first fails. Either failure gives the same message and 0.
  if (NXR_AcquisitionSetSpecificDirectXCaptureDeviceProperties(properties, camera) != 0 ||
      NXR_AcquisitionApplyCurrentCaptureDeviceProperties(camera) != 0) {
    App_MessageBox(owner, "Error setting the DirectX device's capture properties.", "ERROR!", 0);
    return 0;
  }
  return 1;
}

int Acquisition_LoadCameraFormatFile(plat::Window* owner, const std::string& path) {
  if (Acquisition_GetConfiguredDeviceType() != kTypePixci || !Acquisition_IsDeviceInitialized()) return 0;
  Acquisition_ShowFormatFileMessage(owner, "PIXCI(r) D / CL format file being loaded:", path.c_str());
  // The file is read in only after its path has been accepted.
  if (NXR_AcquisitionSetCameraFormatFile(kTypePixci, path.c_str()) != 0 ||
      NXR_AcquisitionReadInCameraFormatFile(kTypePixci) != 0) {
    App_MessageBox(owner, "Error setting format file.", "ERROR!", 0);
    return 0;
  }
  return 1;
}

// Returns 0 without an initialised device, 105 for a type other than PIXCI, and otherwise the
// library's status. Width and height are in the device's own orientation, so a caller with a
// rotated camera has to swap them first.
int Acquisition_SetLiveVideoCropSize(int type, int width, int height) {
  if (!Acquisition_IsDeviceInitialized()) return 0;
  if (type != kTypePixci) return 105;
  int s1 = 0, s2 = 0;
  const int nativeWidth = Acquisition_GetNativeImageWidth(&s1), nativeHeight = Acquisition_GetNativeImageHeight(&s2);
  // Centres the crop on the sensor: a 640 x 480 crop of a 1024 x 768 image starts at (192, 144).
  const NXR_POINT_2Di origin{(nativeWidth - width) / 2, (nativeHeight - height) / 2};
  return NXR_AcquisitionSetFramegrabberLiveVideoImageCroppedSize(type, origin, NXR_SIZE_2Di{width, height});
}

int Acquisition_SetLiveVideoBufferMode(int type, int mode) {
  if (!Acquisition_IsDeviceInitialized()) return 0;
  return acq::SetBufferMode(type, mode);
}

int Acquisition_SupportsLiveVideoCropping(int type, int* status) {
  return NXR_AcquisitionDoesFramegrabberSupportLiveVideoImageCropping(type, status);
}
int Acquisition_SupportsRotatedCamera(int type, int* status) {
  return NXR_AcquisitionDoesFramegrabberSupportRotatedCamera(type, status);
}
int Acquisition_SupportsSingleBufferCapture(int type, int* status) {
  return NXR_AcquisitionDoesFramegrabberSupportSingleBufferLiveVideoCapture(type, status);
}

// An uninitialised device counts as success here, and nothing is sent.
int Acquisition_ConfigureCameraSerialPort(plat::Window* owner, int type, int baudRate) {
  if (type != kTypePixci) return 0;
  if (!Acquisition_IsDeviceInitialized()) return 1;
  return acq::ConfigureSerialPorts(owner, baudRate);
}

int Acquisition_CameraSerialRead(int type, char* buffer, int count) {
  if (type != kTypePixci) return 100;
  return NXR_AcquisitionSerialRead(Acquisition_GetConfiguredDeviceType(), buffer, count);
}

int Acquisition_CameraSerialWrite(int type, const char* text) {
  if (type != kTypePixci) return 100;
  return NXR_AcquisitionSerialWrite(Acquisition_GetConfiguredDeviceType(), text);
}

int Acquisition_SetCameraExposureAndReadout(int type, int exposure, int readout) {
  if (type != kTypePixci) return 100;
  return NXR_AcquisitionSetCameraExposureAndReadoutValues(type, exposure, readout);
}

// Returns 0 for a device other than PIXCI or for empty text, 1 when the port or the command is
// switched off, and otherwise the number of bytes SendBytes went through. The off check comes
// first, so a disabled command with empty text gives 1.
int Acquisition_SendCameraSerialString(plat::Window* owner, int enable, int escapes, int delayMs, const char* text) {
  const AcquisitionState& s = Acquisition_State();
  if (s.deviceType != kTypePixci) return 0;
  if (!s.serialPortOn || enable != 1) return 1;
  if (!text || !*text) return 0;
  return SendBytes(owner, delayMs, Acquisition_ExpandSerialEscapes(text, escapes));
}

int Acquisition_SendCameraSerialStringAll(plat::Window* owner, int enable, int escapes, int delayMs, const char* text) {
  const AcquisitionState& s = Acquisition_State();
  if (!Acquisition_IsMultiCameraDevice(s.deviceType) || s.cameraCount <= 1)
    return Acquisition_SendCameraSerialString(owner, enable, escapes, delayMs, text);
  // Acquisition_SetCameraNumber changes only the library's selection, not currentCamera. The
  // remembered number is selected again after the loop; without that, later library calls would go
  // to the last camera visited.
  const int remembered = s.currentCamera;
  int sent = 0;
  for (int i = 0; i < s.cameraCount && i < kMaxCameras; ++i) {
    Acquisition_SetCameraNumber(s.deviceType, i);
    sent += Acquisition_SendCameraSerialString(owner, enable, escapes, delayMs, text);
  }
  Acquisition_SetCameraNumber(s.deviceType, remembered);
  return sent;
}

int Acquisition_ApplySmartCameraSettings(int type, plat::Window* owner) {
  if (!IsSmartCamera(type)) return 100;
  // The SX1 uses entry 0, and the V3 the entry at its distance from the SX1 constant. The two type
  // constants and the order of the array must therefore stay in step.
  const SmartCameraSettings& c = Acquisition_CaptureSettings().smart[type - kTypeSmartSX1];
  const char* caption = type == kTypeSmartSX1 ? "Sony XCI-SX1 Smart Camera Error" : "Sony XCI-V3 Smart Camera Error";
  // Reports a failure and lets the sequence go on, so one refused setting does not hold back those
  // after it. The method still returns 0 then; 100 means only that the type is not a smart camera.
  auto check = [&](int status, const char* text) {
    if (status != 0) App_MessageBox(owner, text, caption, 0);
  };
  check(Acquisition_SetSmartCameraShutterSpeed(type, c.shutter), "Error setting Shutter Speed.");
  check(Acquisition_SetSmartCameraGammaAndThreshold(type, c.gamma, c.threshold), "Error setting Gamma and Threshold.");
  check(Acquisition_SetSmartCameraCDS(type, c.cds), "Error setting CDS.");
  check(Acquisition_SetSmartCameraClamp(type, c.clamp), "Error setting Clamp.");
  check(Acquisition_SetSmartCameraGain(type, c.gain), "Error setting Gain.");
  return 0;
}

int Acquisition_SetSmartCameraShutterSpeed(int type, int index) {
  return IsSmartCamera(type) ? NXR_AcquisitionSetShutterSpeed(type, index) : 100;
}
int Acquisition_SetSmartCameraGammaAndThreshold(int type, int gamma, int threshold) {
  return IsSmartCamera(type) ? NXR_AcquisitionSetGammaAndThreshold(type, gamma, threshold) : 100;
}
int Acquisition_SetSmartCameraCDS(int type, int value) { return IsSmartCamera(type) ? NXR_AcquisitionSetCDS(type, value) : 100; }
int Acquisition_SetSmartCameraClamp(int type, int value) {
  return IsSmartCamera(type) ? NXR_AcquisitionSetClamp(type, value) : 100;
}
int Acquisition_SetSmartCameraGain(int type, int value) { return IsSmartCamera(type) ? NXR_AcquisitionSetGain(type, value) : 100; }

// Sets the stored flag only; no device call is made here.
void Acquisition_EnableDistortionCorrection() { Acquisition_CaptureSettings().distortionOn = 1; }

namespace {
// Grayscale list entries and the variable each stands for.
constexpr int kGrayscaleVariables[] = {3, 0, 1, 2, 5, 6, 7};
}  // namespace

// An entry outside 0 to 6 gives variable 3, the same as entry 0.
int Acquisition_GrayscaleVariableOfEntry(int entry) {
  return entry >= 0 && entry < 7 ? kGrayscaleVariables[entry] : 3;
}

void Acquisition_SetGrayscaleListFromVariable() {
  // The inverse of kGrayscaleVariables: variable 5 gives entry 4, and entry 4 gives 5 back.
  // Variable 4 has no entry of its own and falls on entry 0, which maps back to 3. A change to
  // either table needs the matching change in the other.
  static constexpr int kEntries[] = {1, 2, 3, 0, 0, 4, 5, 6};  // by variable 0-7
  CaptureSettings& c = Acquisition_CaptureSettings();
  // A variable outside the table leaves the list index as it was.
  if (c.grayscaleVariable >= 0 && c.grayscaleVariable <= 7) c.grayscaleIndex = kEntries[c.grayscaleVariable];
}

CaptureSettingsEdit Acquisition_EditCaptureSettings() {
  const CaptureSettings& c = Acquisition_CaptureSettings();
  CaptureSettingsEdit e;
  e.refreshPeriod = c.refreshPeriod;
  e.averagingOn = c.averagingOn;
  // Clamped on the way out as well as on commit, so the dialog never opens with a count outside
  // the allowed range.
  e.averagingCount = Acquisition_ClampAveragingCount(c.averagingCount);
  e.sharpeningOn = c.sharpeningOn;
  e.sharpening = c.sharpening;
  e.noiseReductionOn = c.noiseReductionOn;
  e.noiseRange = c.noiseRange;
  e.grayscaleOn = c.grayscaleOn;
  e.grayscaleIndex = c.grayscaleIndex;
  e.optimiseGrayscale = c.optimiseGrayscale;
  e.deadPixelOn = c.deadPixelOn;
  e.distortionOn = c.distortionOn;
  e.interpolation = c.interpolation;
  e.flipRotate = c.flipRotate;
  e.singleBuffer = c.singleBuffer;
  e.cropOn = c.cropOn;
  e.cropWidth = c.cropWidth;
  e.cropHeight = c.cropHeight;
  e.rotatedCamera = c.rotatedCamera;
  e.pauseOn = c.pauseOn;
  e.pauseMs = c.pauseMs;
  e.firstImageDelayOn = c.firstImageDelayOn;
  e.firstImageDelayMs = c.firstImageDelayMs;
  e.pixciGrabTimeoutMs = c.pixciGrabTimeoutMs;
  e.allowOutside = c.allowOutside;
  e.baudRate = c.baudRate;
  e.addCr = c.addCr;
  e.serialDelayMs = c.serialDelayMs;
  e.sendString = c.sendString;
  e.startupCommandOn = c.startupCommandOn;
  e.escapesOn = c.escapesOn;
  e.startupCommand = c.startupCommand;
  return e;
}

std::string Acquisition_CommitCaptureSettings(plat::Window* owner, int type, const CaptureSettingsEdit& e,
                                              bool rotatedAtOpening, bool cropOnAtOpening) {
  // Every check that can refuse stands before the first assignment to the stored settings, which
  // is what lets a refusal leave them unchanged.
  if (e.refreshPeriod <= 1e-5f) return "Invald Live Video image capture refresh period value.";
  int s1 = 0, s2 = 0;
  int nativeWidth = Acquisition_GetNativeImageWidth(&s1), nativeHeight = Acquisition_GetNativeImageHeight(&s2);
  // Brings the native size into the orientation in which the crop is typed: a 640 x 480 device
  // marked rotated allows a crop up to 480 wide and 640 high.
  if (rotatedAtOpening) std::swap(nativeWidth, nativeHeight);
  if (e.cropOn) {
    if (e.cropWidth > nativeWidth)
      return "Invalid image cropped width.\nThe cropped width cannot be\ngreater than the device's native width.";
    if (e.cropHeight > nativeHeight)
      return "Invalid image cropped height.\nThe cropped height cannot be\ngreater than the device's native height.";
    if (e.cropWidth < 1) return "Invalid image cropped width.";
    if (e.cropHeight < 1) return "Invalid image cropped height.";
  }
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.refreshPeriod = e.refreshPeriod;
  c.averagingCount = Acquisition_ClampAveragingCount(e.averagingCount);
  c.averagingOn = e.averagingOn;
  c.sharpeningOn = e.sharpeningOn;
  // Sharpening is corrected silently instead of refused: 300 is stored as 255 and -1 as 0.
  c.sharpening = std::clamp(e.sharpening, 0.0f, 255.0f);
  c.noiseReductionOn = e.noiseReductionOn;
  c.noiseRange = e.noiseRange;
  c.interpolation = e.interpolation;
  c.distortionOn = e.distortionOn;
  c.startupCommandOn = e.startupCommandOn;
  c.escapesOn = e.escapesOn;
  c.deadPixelOn = e.deadPixelOn;
  c.serialDelayMs = e.serialDelayMs;
  c.sendString = e.sendString;
  c.addCr = e.addCr;
  c.startupCommand = e.startupCommand;
  c.baudRate = e.baudRate;
  c.flipRotate = e.flipRotate;
  // Has to follow the flipRotate assignment, because the method reads that value from the stored
  // settings and not from the work copy.
  Acquisition_ApplyDirectXCaptureSettings(owner, type);
  c.grayscaleOn = e.grayscaleOn;
  c.optimiseGrayscale = e.optimiseGrayscale;
  c.cropOn = e.cropOn;
  c.cropWidth = e.cropWidth;
  c.cropHeight = e.cropHeight;
  int status = 0;
  if (Acquisition_SupportsLiveVideoCropping(type, &status) == 1) {
    // With a rotated camera the typed width and height are swapped back to the device's
    // orientation, so a crop typed as 480 x 640 is sent as 640 x 480.
    if (e.cropOn)
      rotatedAtOpening ? Acquisition_SetLiveVideoCropSize(type, e.cropHeight, e.cropWidth)
                       : Acquisition_SetLiveVideoCropSize(type, e.cropWidth, e.cropHeight);
    else if (cropOnAtOpening)
      Acquisition_SetLiveVideoCropSize(type, nativeWidth, nativeHeight);
  }
  c.singleBuffer = e.singleBuffer;
  // The library's mode runs opposite to the setting: single buffer on is sent as 0, off as 1.
  Acquisition_SetLiveVideoBufferMode(type, c.singleBuffer ? 0 : 1);
  c.pauseMs = e.pauseMs;
  c.pauseOn = e.pauseOn;
  c.firstImageDelayMs = e.firstImageDelayMs;
  c.firstImageDelayOn = e.firstImageDelayOn;
  c.pixciGrabTimeoutMs = e.pixciGrabTimeoutMs;
  c.grayscaleIndex = e.grayscaleIndex;
  // The variable is derived from the list entry at each commit so that the two stored fields
  // agree.
  c.grayscaleVariable = Acquisition_GrayscaleVariableOfEntry(e.grayscaleIndex);
  c.rotatedCamera = e.rotatedCamera;
  c.allowOutside = e.allowOutside;
  // The new rotation reaches the library only now; the crop above was checked and sent using the
  // rotation in force when the dialog opened.
  NXR_AcquisitionSetRotatedCameraFlag(type, c.rotatedCamera);
  return {};
}

}  // namespace app
