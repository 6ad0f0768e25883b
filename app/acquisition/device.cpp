// Bringing the configured capture device up at start-up and down at the end
// of the run.
#include "acquisition/acquisition.h"
#include "acquisition/internal.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "nxr/acquisition.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Starts the configured capture device and shuts it down at the end of the run. StartDevice
// branches on the device type, the live image stream environment follows for the types that use
// it, and the initialised flag is set last. Failures on the way are shown in a message box, and
// those that end the start-up come back as 0. Shutdown does nothing unless the flag is set; for
// DirectX it also reads each camera's format and properties back into its slot and writes them out
// for a later start.
void Error(plat::Window* owner, const char* text, const char* caption = "ERROR!") {
  App_MessageBox(owner, text, caption, 0);
}

// Serves both ways StartDirectX opens a camera, by number and by name. A status without a text of
// its own gets the general message.
const char* DirectXStartupText(int status) {
  switch (status) {
    case 813: return "DirectX error: no device found.";
    case 814: return "DirectX error: cannot connect graph.";
    case 815: return "DirectX error: cannot set media type.";
    case 816: return "DirectX error: cannot read media type.";
    case 834: return "DirectX error: invalid device number.";
    default: return "Error Initializing DirectX video capture device.";
  }
}

// A -1 at a property's marker position leaves that property as the device
// has it.
void WriteNotSetPattern(int* properties) {
  // Outside 12 to 16 the even indexes are markers and the odd ones hold 0: index 10 gets -1, 11
  // gets 0, 18 gets -1.
  for (int i = 0; i < kPropertyCount; ++i) {
    if (i <= 11) properties[i] = i % 2 == 0 ? -1 : 0;
    else if (i >= 17) properties[i] = i % 2 == 0 ? -1 : 0;
  }
  // These five break the even and odd pattern, with -1 on both sides of the 0 at 14, so the loop
  // leaves them out.
  properties[12] = -1;
  properties[13] = -1;
  properties[14] = 0;
  properties[15] = -1;
  properties[16] = -1;
}

// The live image stream environment exists for the PIXCI driver and the
// pseudo device only; every other driver answers "not supported", which
// would fail each start-up and shut-down of a working device.
bool UsesLiveImageStreamEnvironment(int type) { return type == kTypePixci || type == kTypeNone; }

// Called for the two smart types only, so whatever is not SX1 gets the V3 caption.
const char* SmartCameraCaption(int type) {
  return type == kTypeSmartSX1 ? "Sony XCI-SX1 Smart Camera Error" : "Sony XCI-V3 Smart Camera Error";
}

// With a stored configuration the cameras are opened by device number; without one they go through
// the by-name call, which returns the number to store. The first camera that fails ends the
// start-up.
bool StartDirectX(plat::Window* main, AcquisitionState& s) {
  if (NXR_AcquisitionInitializeFramegrabber(kTypeDirectX, 0, nullptr) != 0) {
    Error(main, "Error Initializing DirectX video capture device.");
    return false;
  }
  int status = 0;
  // Called for its status; the returned count is not used, as the loops run over the configured
  // cameraCount.
  NXR_AcquisitionGetNumberOfDirectXDevices(&status);
  if (status != 0) {
    Error(main, "Error getting the number of DirectX devices.");
    return false;
  }
  const int n = s.cameraCount;
  for (int i = 0; i < n; ++i) {
    // These defaults must come before Acquisition_ReadStreamFormats, or they would wipe out what
    // it put in the slots.
    s.slots[i].restore = 0;
    s.slots[i].format = {};
    WriteNotSetPattern(s.slots[i].properties);
  }
  Acquisition_ReadStreamFormats();
  if (s.configRead == 1) {
    for (int i = 0; i < n; ++i) {
      CameraSlot& slot = s.slots[i];
      // Restore flag, format and properties go to the library before the camera is opened. They
      // are keyed by camera index i, while the opening call takes the stored device number; the
      // two need not be equal.
      NXR_AcquisitionEnableRestoreLastSetDirectXCameraFormat(slot.restore, i);
      if (slot.restore == 1) {
        NXR_AcquisitionSetSpecificDirectXCaptureDeviceFormat(&slot.format, i);
        NXR_AcquisitionSetSpecificDirectXCaptureDeviceProperties(slot.properties, i);
      }
      status = NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByNumber(slot.deviceNumber);
      if (status != 0) {
        Error(main, DirectXStartupText(status));
        return false;
      }
    }
    if (Acquisition_CameraHasCrossbar(main, kTypeDirectX)) {
      int camera = NXR_AcquisitionGetCameraNumber(kTypeDirectX, &status);
      // The camera number indexes slots, so one outside 0 to kMaxCameras - 1 leaves the crossbar
      // input alone.
      if (camera >= 0 && camera < kMaxCameras) {
        s.currentCrossbarInput = s.slots[camera].crossbarInput;
        Acquisition_SetCrossbarInput(main, kTypeDirectX, s.currentCrossbarInput);
      }
    }
    return true;
  }
  for (int i = 0; i < n; ++i) {
    char name[1024] = "";
    int device = 0;
    status = NXR_AcquisitionInitializeDirectXCaptureDeviceSpecifiedByName(main, App_Instance(), name, &device);
    if (status != 0) {
      Error(main, DirectXStartupText(status));
      return false;
    }
    s.slots[i].deviceNumber = device;
  }
  // Runs only after all n cameras have opened, so the file gets a device number for each of them.
  Acquisition_WriteVideoConfig(main);
  return true;
}

bool StartPixci(plat::Window* main, AcquisitionState& s) {
  const std::string format = App_PathInRoot("PIXCI.fmt");
  if (plat::FileExists(format)) {
    // This message closes itself after a moment, so start-up goes on without the user. A missing
    // file is no error, and one the driver refuses is reported without stopping the start-up.
    Acquisition_ShowFormatFileMessage(main, "PIXCI(r) D / CL format file being loaded:", format.c_str());
    if (NXR_AcquisitionSetCameraFormatFile(kTypePixci, format.c_str()) != 0) Error(main, "Error setting format file.");
  }
  if (NXR_AcquisitionInitializeFramegrabber(kTypePixci, 0, nullptr) != 0) {
    Error(main, "Error initializing framegrabber.");
    return false;
  }
  // The device is not marked initialised until the end of start-up, so
  // these go to the driver directly rather than through the guarded calls.
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (s.serialPortOn) acq::ConfigureSerialPorts(main, c.baudRate);
  // The flag is inverted here: singleBuffer on gives mode 0, off gives mode 1.
  acq::SetBufferMode(kTypePixci, c.singleBuffer ? 0 : 1);
  return true;
}

bool StartDevice(plat::Window* main, AcquisitionState& s) {
  const int type = s.deviceType;
  if (type == kTypeDirectX) return StartDirectX(main, s);
  if (type == kTypePixci) return StartPixci(main, s);
  if (type == kTypeSmartSX1 || type == kTypeSmartV3) {
    if (NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr) != 0) {
      Error(main, "Error initializing camera.", SmartCameraCaption(type));
      return false;
    }
    Acquisition_ApplySmartCameraSettings(type, main);
    return true;
  }
  if (NXR_AcquisitionInitializeFramegrabber(type, 0, nullptr) != 0) {
    Error(main, "Error initializing framegrabber.");
    return false;
  }
  if (Acquisition_IsAnalogDevice(type)) {
    // videoInput is 2 for RGB, which uses channel 0; composite (0) and YC (1) use channel 1.
    const int channel = s.videoInput == 2 ? 0 : 1;
    if (NXR_AcquisitionSetVideoInputFormatAndChannel(type, s.videoStandard, s.videoInput, channel) != 0) {
      Error(main, "Error setting input format.");
      return false;
    }
  } else if (type == 1 || type == 2) {
    if (NXR_AcquisitionLoadCamFile(type, 0) != 0) {
      Error(main, "Error setting input format.");
      return false;
    }
  }
  return true;
}

}  // namespace

int Acquisition_InitializeDevice() {
  plat::Window* main = App_MainWindow();
  AcquisitionState& s = Acquisition_State();
  if (!StartDevice(main, s)) return 0;
  if (UsesLiveImageStreamEnvironment(s.deviceType) &&
      NXR_AcquisitionInitEnvironmentForLiveImageStreamCapture(s.deviceType) != 0) {
    Error(main, "Error starting up Live Video Image Stream Capture");
    return 0;
  }
  // Set last, since the guarded calls and Acquisition_ShutdownDevice take it to mean that the
  // whole start-up succeeded.
  s.initialised = 1;
  return 1;
}

void Acquisition_ShutdownDevice(plat::Window* main) {
  AcquisitionState& s = Acquisition_State();
  if (!s.initialised) return;
  const int type = s.deviceType;
  if (UsesLiveImageStreamEnvironment(type) && NXR_AcquisitionShutdownEnvironmentForLiveImageStreamCapture(type) != 0) {
    Error(main, "Error shutting down Live Video Image Stream Capture");
    return;
  }
  if (type == kTypeDirectX) {
    // Runs from the last camera down to 0. Each one is made current first, because the shut-down
    // call takes no camera number, and its format and properties are read while the device is
    // still open.
    for (int i = s.cameraCount - 1; i >= 0; --i) {
      if (NXR_AcquisitionSetCameraNumber(kTypeDirectX, i) != 0)
        Error(main, "An error occured when switching between cameras.");
      NXR_AcquisitionGetSpecificDirectXCaptureDeviceFormat(&s.slots[i].format, i);
      NXR_AcquisitionGetSpecificDirectXCaptureDeviceProperties(s.slots[i].properties, i);
      const int status = NXR_AcquisitionShutDownDirectXCaptureDevice();
      if (status != 0)
        Error(main, plat::FormatC("%s err:%d", "Error shutting down DirectX video capture device.", status).c_str());
    }
    if (NXR_AcquisitionShutdownFramegrabber(kTypeDirectX) != 0)
      Error(main, "An error occured when shutting down the acquisition environment.");
    // Written once the loop has refreshed all the slots; errors reported on the way do not prevent
    // it.
    Acquisition_WriteVideoConfig(main);
    Acquisition_WriteStreamFormats(main);
    return;
  }
  if (NXR_AcquisitionShutdownFramegrabber(type) != 0)
    Error(main, "An error occured when shutting down the acquisition environment.");
}

}  // namespace app
