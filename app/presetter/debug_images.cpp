// The debug image input: with the flag on (the start-up sets it for the
// whole run), a tool check takes its frames from "0.bmp" to "43.bmp" in the
// debug folder instead of the camera, so the measuring chain runs without
// camera and stage. GUI thread only.
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/presetter.h"
#include "presetter/tool_check.h"

namespace app {
namespace {

int& DebugFlag() {
  static int on = 0;
  return on;
}

void Error(plat::Window* owner, const std::string& text) {
  App_MessageBox(owner, text.c_str(), "ERROR!", plat::kMbOk);
}

int Width(ImageBuffer* image) { return NXR_GetImageWidth(image, nullptr); }
int Height(ImageBuffer* image) { return NXR_GetImageHeight(image, nullptr); }

// Reads the frames into the record; false when one error ended the reading
// (shown), true when all were read.
bool ReadFrames(plat::Window* owner, ToolCaptureRecord& record) {
  const std::string folder = QNPS_DebugImageFolder();
  for (int i = 0; i < kFrameBudget; ++i) {
    if (i >= record.capacity || static_cast<std::size_t>(i) >= record.images.size()) {
      Error(owner, "Debug Mode Error: too many images.");
      return false;
    }
    const std::string path = plat::FormatC("%s%d.bmp", folder.c_str(), i);
    int status = 0;
    ImageBuffer* bitmap = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
    if (!bitmap || status != 0) {
      if (bitmap) NXR_DestroyImageBuffer(bitmap);
      Error(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()));
      return false;
    }
    ImageBuffer* frame = record.images[static_cast<std::size_t>(i)];
    if (!frame || Width(bitmap) != Width(frame) || Height(bitmap) != Height(frame)) {
      NXR_DestroyImageBuffer(bitmap);
      Error(owner, plat::FormatC("%s %s", "Debug Mode Error: incompatible image size for image file", path.c_str()));
      return false;
    }
    if (NXR_CopyImage(frame, bitmap) != 0) Error(owner, "Error copying image buffer.");
    if (NXR_DestroyImageBuffer(bitmap) != 0) Error(owner, "Error destroying image buffer.");
    // The files carry no axis position: the frames are taken as evenly
    // spread over the revolution, as the views show them.
    if (static_cast<std::size_t>(i) < record.angles.size())
      record.angles[static_cast<std::size_t>(i)] = static_cast<float>(i) * 360.0f / kFrameBudget;
    ++record.framesCaptured;
  }
  return true;
}

}  // namespace

void QNPS_EnableDebugImages() { DebugFlag() = 1; }

int QNPS_IsDebugImagesOn() { return DebugFlag(); }

void QNPS_SetDebugImagesForTest(int on) { DebugFlag() = on; }

std::string QNPS_DebugImageFolder() { return App_Folders().root + "/PresetterDebug/"; }

int QNPS_ReadDebugImages(plat::Window* owner, int tool) {
  CalculationRecords& records = QNPS_Records();
  if (records.captureExist != 1 || tool < 0 || static_cast<std::size_t>(tool) >= records.capture.size())
    return kCheckMissing;
  ToolCaptureRecord& record = records.capture[static_cast<std::size_t>(tool)];
  record.framesCaptured = 0;
  if (ReadFrames(owner, record)) QNPS_AnalyseTool(owner, tool);
  QNPS_ShowToolResults(tool);
  return 0;
}

}  // namespace app
