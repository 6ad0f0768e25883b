// The Image Capture step's executor and the run hooks that set its
// sequences and AVI files back; its camera grab is the runtime's
// (runtime/camera_grab.h).
#include "imagesteps/capture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "common/fileutil.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/data_file.h"
#include "display/display.h"
#include "imagecmds/image_buffers.h"
#include "imagecmds/imagecmds.h"
#include "imagesteps/run_hooks.h"
#include "io/digital_io.h"
#include "measstep/measstep.h"
#include "nxr/avi.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/utilities.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "settings/general_preferences.h"
#include "runtime/program_image.h"
#include "runtime/camera_grab.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/watchdog.h"
#include "toolwindows/customer_data_file.h"

namespace app {
namespace {

enum CaptureSource { kFromFile = 0, kRightAway = 1, kWaitForUser = 2, kOnTrigger = 3, kSmartCapture = 4 };
enum FileMode { kDirectly = 0, kSequence = 1, kAviFile = 2 };
enum TriggerSignal { kDigitalTrigger = 3 };
enum ExtensionCode { kTif = 1, kJpg = 2, kBmp = 3, kJpeg = 22 };
constexpr int kLongestFileName = 255;

// What a run keeps for each step: the number of the next sequence file and
// the step's open AVI file with the number of its next frame.
struct StepCaptureState {
  int sequenceNumber = 0;
  int sequenceSet = 0;  // the run's start gave it the first number
  AviHandle* avi = nullptr;
  int aviFrame = 0;
};
std::array<StepCaptureState, kMaxSteps> gSteps;

void Error(const char* text) { ProgTbx_ReportStepError(text); }
void ErrorWithPath(const char* text, const std::string& path) { Error((std::string(text) + ": " + path).c_str()); }


std::string Trimmed(const std::string& text) {
  std::string s = text;
  String_Trim(s);
  return s;
}
const StepCaptureSettings& Settings(int index) {
  return ProgTbx_Program().steps[static_cast<size_t>(index)].settings.capture;
}

int StoreInImageBuffer(const StepCaptureSettings& c) {
  if (c.imageBufferOption1 != 1) return 1;
  const int n = c.imageBufferOption2;
  if (n < 0 || n >= kImageBufferCount) {
    Error("Invalid Image Buffer #");
    return 0;
  }
  return ImageBuffer_Store(ProgTbx_ProgramImage(), n) == 0 ? 1 : 0;
}

// ---- from files -------------------------------------------------------------------

// The image of a file by the extension code; null for a failed read (the
// step error reported) and for an extension no reader takes (`known` 0).
ImageBuffer* ReadImageFile(const std::string& path, int code, int* known) {
  *known = 1;
  // Built names carry the upper-case extension; a file another program
  // saved with the lower-case one is read too.
  const std::string existing = ImageCmds_ExistingSpelling(path);
  int status = 0;
  ImageBuffer* image = nullptr;
  switch (code) {
    case kTif: image = NXR_ReadTIFFImageFile(existing.c_str(), &status); break;
    case kJpg:
    case kJpeg: image = NXR_ReadJPEGImageFile(existing.c_str(), &status); break;
    case kBmp: image = NXR_ReadWindowsBitmapFile(existing.c_str(), &status); break;
    default: *known = 0; return nullptr;
  }
  if (image == nullptr || status != 0) {
    if (image != nullptr) NXR_DestroyImageBuffer(image);
    ErrorWithPath("Error reading file", path);
    return nullptr;
  }
  return image;
}

// A file's image (null: none was read) becomes the current image; the
// current image, calibrated, then goes into the program image, which is
// built anew when the size changed.
int TakeFileImage(ImageBuffer* image) {
  ImageBuffer* before = App_CurrentImage();
  const ProgTbxImageSize old = ProgTbx_ImageSize(before);
  if (image != nullptr) GeneralPreferences_ReplaceCurrentImage(image);
  ImageBuffer* current = App_CurrentImage();
  if (ProgTbxMeas_ApplyCalibrationToImage(current) != 0) {
    Error("Error setting calibration parameters.");
    return 0;
  }
  if (ProgTbx_ImageSize(current) == old) {
    if (NXR_CopyImage(ProgTbx_ProgramImage(), current) != 0) {
      Error("Error copying image.");
      return 0;
    }
  } else if (ProgTbx_CreateStepStructures(0) != 0) {
    Error("Error creating compatible structure");
    return 0;
  }
  return 1;
}

int ExtensionCodeOf(const std::string& path) {
  std::string ext;
  int length = 0;
  const std::string name = App_GetFileNameFromPath(path);
  return App_GetFileExtensionCode(name.empty() ? path : name, &ext, &length);
}

int CaptureFileDirectly(const StepCaptureSettings& c) {
  const std::string path = Trimmed(c.imageFile);
  int known = 0;
  ImageBuffer* image = ReadImageFile(path, ExtensionCodeOf(path), &known);
  if (known && image == nullptr) return 0;
  return TakeFileImage(image);
}

int CaptureFromSequence(const StepCaptureSettings& c, StepCaptureState& state) {
  if (!state.sequenceSet) {
    state.sequenceNumber = c.firstNumberImageSequence;
    state.sequenceSet = 1;
  }
  if (c.finiteImageSequence == 1 && state.sequenceNumber > c.lastNumberImageSequence)
    state.sequenceNumber = c.firstNumberImageSequence;
  const int number = state.sequenceNumber;
  // The number never wraps round into negative names.
  if (state.sequenceNumber < INT_MAX) ++state.sequenceNumber;
  const std::string path =
      ProgTbxStep_SequenceFileName(Trimmed(c.imageSequencePath), number, c.forceLengthNumberString,
                                   c.lengthNumberStringCharacters, c.imageSequenceFileExtension);
  int known = 0;
  ImageBuffer* image = path.empty() ? nullptr : ReadImageFile(path, c.imageSequenceFileExtension, &known);
  if (known && image == nullptr) return 0;
  return TakeFileImage(image);
}

int CaptureFromAvi(const StepCaptureSettings& c, StepCaptureState& state) {
  const std::string path = Trimmed(c.aviFile);
  int status = 0;
  if (state.avi == nullptr) {
    AviHandle* avi = NXR_AVIOpenFile(path.c_str(), &status);
    if (avi == nullptr || status != 0) {
      if (avi != nullptr) NXR_AVICloseFile(avi);
      ErrorWithPath("Error opening AVI file", path);
      return 0;
    }
    state.avi = avi;  // open until the end of the run
    state.aviFrame = 0;
  }
  ImageBuffer* frame = NXR_AVIGetImage(state.avi, state.aviFrame, &status);
  if (frame == nullptr || status != 0) {
    if (frame != nullptr) NXR_DestroyImageBuffer(frame);
    ErrorWithPath("Error reading image from AVI file", path);
    return 0;
  }
  ++state.aviFrame;
  const unsigned frames = NXR_AVIGetNumImages(state.avi, &status);
  if (status != 0) {
    NXR_DestroyImageBuffer(frame);
    ErrorWithPath("Error getting the number of images in the AVI file", path);
    return 0;
  }
  // Later passes start again at the second frame; a file of one frame has
  // no second one and reads its only frame again.
  if (static_cast<unsigned>(state.aviFrame) >= frames) state.aviFrame = frames > 1 ? 1 : 0;
  return TakeFileImage(frame);
}

int CaptureFromFile(int index, const StepCaptureSettings& c) {
  StepCaptureState& state = gSteps[static_cast<size_t>(index)];
  int result = 1;
  switch (c.captureOption) {
    case kDirectly: result = CaptureFileDirectly(c); break;
    case kSequence: result = CaptureFromSequence(c, state); break;
    case kAviFile: result = CaptureFromAvi(c, state); break;
    default: return 1;
  }
  if (result == 0) return 0;
  Display_LayoutImageView(0, 1);
  if (c.displayResult == 1) Display_RefreshImage();
  return 1;
}

// ---- camera sources ----------------------------------------------------------------

int WaitForUser(int index, const StepCaptureSettings& c) {
  std::string text;
  if (ProgTbxStep_AskCaptureUserInput(index, &text) != 1) {
    // The operator's Cancel ends the run; a stop that ended the dialog has.
    if (ProgTbx_GetRunState() != kRunStopped) ProgTbx_EndProgramFromDialog();
    return 0;
  }
  text = ProgTbxStep_ShapeUserInput(text, c.keepOnlyAlphanumericCharacters, c.waitUserInputConvertUpperCase);
  DataFile_AppendLine(App_MainWindow(), text.c_str());
  if (Halvard_IsModeEnabled()) Halvard_BeginRecordFile(text.c_str());
  return 1;
}

// Polls the trigger input until it reads the trigger level, the program
// leaves the running state or its abort is requested; no time-out.
void WaitForDigitalTrigger(const StepCaptureSettings& c) {
  for (;;) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    ProgTbx_CheckWatchdogSignal();
    if (ProgTbx_GetRunState() != kRunRunning) return;
    if (DigitalIO_IsInputAtLevel(c.triggerInputChannel, c.triggerTriggerLevel) || ProgTbx_IsAbortRequested()) return;
    plat::Sleep(1);
  }
}

}  // namespace

std::string ProgTbxStep_SequenceFileName(const std::string& pathAndName, int number, int forceLength, int length,
                                         int extensionCode) {
  const char* extension = nullptr;
  switch (extensionCode) {
    case kTif: extension = ".TIF"; break;
    case kJpg: extension = ".JPG"; break;
    case kBmp: extension = ".BMP"; break;
    case kJpeg: extension = ".JPEG"; break;
    default: return {};
  }
  std::string digits = std::to_string(number);
  // The length comes from the program file: no name of a file is longer
  // than 255 characters, so no longer padding can find one.
  const size_t wanted = static_cast<size_t>(std::clamp(length, 0, kLongestFileName));
  if (forceLength == 1 && digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
  return pathAndName + digits + extension;
}

std::string ProgTbxStep_ShapeUserInput(const std::string& text, int keepOnlyAlphanumeric, int upperCase) {
  std::string shaped = text;
  shaped.push_back('\0');
  if (keepOnlyAlphanumeric == 1) NXR_RemoveNonAlphaNumericCharsFromString(shaped.data());
  if (upperCase == 1) NXR_ConvertStringToUppercase(shaped.data());
  shaped.resize(std::strlen(shaped.c_str()));
  return shaped;
}

int ProgTbxStep_CaptureAndStoreImage(int redraw, int addOverlay, int index) {
  if (!ProgTbxStep_CaptureCameraImage(redraw, addOverlay, index)) return 0;
  if (index < 0 || index >= kMaxSteps) return 1;
  return StoreInImageBuffer(Settings(index));
}

int ProgTbxStep_ExecuteCapture(int index) {
  if (index < 0 || index >= kMaxSteps) return 1;
  const StepCaptureSettings& c = Settings(index);
  auto grab = [&] { return ProgTbxStep_CaptureAndStoreImage(c.displayResult, c.addOverlay, index); };
  switch (c.captureMode) {
    case kFromFile: return CaptureFromFile(index, c);
    case kRightAway: return grab();
    case kWaitForUser: return WaitForUser(index, c) ? grab() : 0;
    case kOnTrigger:
      // The RS-232 and analog triggers offer nothing to wait for.
      if (c.triggerSignal != kDigitalTrigger) return 1;
      WaitForDigitalTrigger(c);
      ProgTbxStep_WaitMilliseconds(c.delayBetweenTriggerAndCaptureMs);
      return grab();
    case kSmartCapture: return ProgTbxStep_ExecuteSmartCapture(index);
    default: return 1;
  }
}

void ProgTbxStep_ResetFileSequenceCounters() {
  const ProgTbxProgram& p = ProgTbx_Program();
  for (int i = 0; i < p.stepCount && i < kMaxSteps; ++i) {
    StepCaptureState& state = gSteps[static_cast<size_t>(i)];
    state.sequenceNumber = p.steps[static_cast<size_t>(i)].settings.capture.firstNumberImageSequence;
    state.sequenceSet = 1;
  }
}

void ProgTbxStep_ResetAviCaptureState() {
  // The previous run's end closed every file; what is left is forgotten.
  for (StepCaptureState& state : gSteps) {
    state.avi = nullptr;
    state.aviFrame = 0;
  }
}

void ProgTbxStep_CloseAviFiles() {
  for (StepCaptureState& state : gSteps) {
    if (state.avi != nullptr) NXR_AVICloseFile(state.avi);
    state.avi = nullptr;
  }
}

}  // namespace app
