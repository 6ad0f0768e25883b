/*
 * Finds the dead pixels of a dark frame, keeps them as one shared map and repairs later frames
 * with it. Calibration grabs the frame, has the nxr library compute the map and stores a copy; the
 * file functions write that copy as text and load it at start-up. The frame repair hands the map
 * to an image that has no fitting one, then lets the library correct the pixels. Calibration and
 * loading both switch the correction off first, so a failure on the way leaves it off instead of
 * half set up.
 */
#include "correction/dead_pixel.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <new>

#include "acquisition/acquisition.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/deadpixel.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// enabled and map change together under the lock: 1 goes with a filled map, 0 with an empty one.
// The two atomics are single values that are read without it.
struct DeadPixelMap {
  std::mutex lock;  // enabled and map: the repair reads them on any thread
  int enabled = 0;
  std::vector<std::uint8_t> map;  // 1 dead, 0 good; rows from the bottom, as the library keeps them
  std::atomic<int> calibrating{0};
  std::atomic<int> maxChannelIntensity{30};
};

// Built on the first call, which C++ makes safe between threads, so no initialisation order
// between source files matters.
DeadPixelMap& Map() {
  static DeadPixelMap m;
  return m;
}

void Disable() {
  DeadPixelMap& m = Map();
  std::lock_guard<std::mutex> hold(m.lock);
  m.enabled = 0;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(m.map);
}

// The C reader's "%d": optional blanks and sign, then digits; anything after
// them is ignored. False when the line starts with no number.
bool LeadingInt(const std::string& line, long long* value) {
  const char* p = line.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here.
  if (*p == '+') ++p;
  const auto [end, error] = std::from_chars(p, line.c_str() + line.size(), *value);
  return error == std::errc() && end != p;
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// Steps 5-8 of the calibration on the dark frame; false after its message.
bool ComputeMap(plat::Window* owner, ImageBuffer* image) {
  if (NXR_DeadPixelCorrectionCreateStructure(image) != 0) {
    Error(owner, "Error creating dead pixel correction structure.");
    return false;
  }
  if (NXR_DeadPixelCorrectionClearROI(image) != 0) {
    Error(owner, "Error setting the dead pixel correction tool Region Of Interest (ROI).");
    return false;
  }
  const int threshold = Map().maxChannelIntensity.load();
  if (NXR_DeadPixelCorrectionSetCalculationParams(image, static_cast<unsigned>(threshold)) != 0) {
    Error(owner, "Error setting the dead pixel correction tool calculation parameters.");
    return false;
  }
  int count = 0;
  if (NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count) != 0) {
    Error(owner, "Error carrying out dead pixel correction calibration.");
    return false;
  }
  int s1 = 0, s2 = 0;
  // The first factor is made a double so the product cannot overflow an int. On a 640 x 480 frame,
  // 307 dead pixels are 30700 / 307200, shown as 0.100 %; a zero size gives 0 instead of a
  // division by zero.
  const double pixels = static_cast<double>(NXR_GetImageWidth(image, &s1)) * NXR_GetImageHeight(image, &s2);
  const float percent = pixels > 0 ? static_cast<float>(count * 100.0 / pixels) : 0.0f;
  App_MessageBox(owner,
                 plat::FormatC("%s = %d (%.3f %s)", "Number of dead pixels:", count, static_cast<double>(percent),
                               "% of all pixels")
                     .c_str(),
                 "Dead Pixel Correction Tool Calibration - Results Summary", 0);
  unsigned char* computed = nullptr;
  int length = 0;
  if (NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(image, &computed, &length) != 0 || !computed ||
      length <= 0) {
    Error(owner, "Error getting the dead pixel correction data.");
    return false;
  }
  std::vector<std::uint8_t> copy;
  try {
    // Copied before the lock is taken, so a repair on another thread waits for no more than the
    // swap below. The old map leaves in the local vector and is freed after the lock is released.
    copy.assign(computed, computed + length);
  } catch (const std::bad_alloc&) {
    Error(owner, "Memory Allocation Error.");
    return false;
  }
  DeadPixelMap& m = Map();
  std::lock_guard<std::mutex> hold(m.lock);
  m.map.swap(copy);
  m.enabled = 1;
  return true;
}

}  // namespace

std::string DeadPixelCorrection_FilePath() { return App_Folders().root + "/qnZoZuza.dpc"; }

int DeadPixelCorrection_GetMaxChannelIntensity() { return Map().maxChannelIntensity.load(); }
// No range check here: the parameters dialog tests for 0-255 before it calls this, and another
// caller has to do the same.
void DeadPixelCorrection_SetMaxChannelIntensity(int value) { Map().maxChannelIntensity = value; }
int DeadPixelCorrection_IsCalibrating() { return Map().calibrating.load(); }

DeadPixelMapView DeadPixelCorrection_Map() {
  DeadPixelMap& m = Map();
  std::lock_guard<std::mutex> hold(m.lock);
  // Returns a copy made under the lock, so callers can work on it, or write it to disk, without
  // holding up a repair.
  return {m.enabled, m.map};
}

void DeadPixelCorrection_Calibrate() {
  plat::Window* owner = App_MainWindow();
  DeadPixelMap& m = Map();
  // The old map goes before the dialog opens, so the dark frame cannot be repaired with it.
  Disable();
  m.calibrating = 1;
  if (DeadPixelCorrection_ShowParametersDialog(owner) != 1) {
    // Off until the program ends; the file keeps the previous map for the next start.
    m.calibrating = 0;
    return;
  }
  Acquisition_GrabSingleImage(owner, 1);
  m.calibrating = 0;
  // Fetched after the grab, so that ComputeMap gets the image current at that point. If it fails,
  // the correction stays off and the second grab is skipped.
  ImageBuffer* image = App_CurrentImage();
  if (!image || !ComputeMap(owner, image)) return;
  // By now the new map is enabled and the calibrating flag is 0, unlike during the first grab.
  Acquisition_GrabSingleImage(owner, 1);
}

void DeadPixelCorrection_WriteFile() {
  const DeadPixelMapView view = DeadPixelCorrection_Map();
  if (view.enabled != 1) return;
  std::string content = App_FileHeader();
  // Each entry takes three bytes, a digit and CR LF. The 16 covers the two lines before them: for
  // 307200 entries they need 3 + 8 = 11.
  content.reserve(content.size() + 16 + view.map.size() * 3);
  content += "1\r\n";
  content += std::to_string(view.map.size()) + "\r\n";
  for (std::uint8_t entry : view.map) {
    content += static_cast<char>('0' + (entry ? 1 : 0));
    content += "\r\n";
  }
  const std::string path = DeadPixelCorrection_FilePath();
  if (!plat::SafeSave(plat::NativePath(path), content).ok())
    App_MessageBox(App_MainWindow(),
                   plat::FormatC("%s \"%s\"", "Error writing dead pixel correction data to file", path.c_str()).c_str(),
                   "ERROR!", 0);
}

void DeadPixelCorrection_ReadFile() {
  // Each early return below therefore leaves the correction off.
  Disable();
  const std::string path = plat::NativePath(DeadPixelCorrection_FilePath());
  if (!plat::FileExists(path)) return;
  auto lines = plat::ReadTextLines(path);
  if (!lines.ok()) return;
  const std::vector<std::string>& text = lines.value();
  long long enabled = 0, length = 0;
  // The size test comes first: it keeps the two index accesses in range and the later size() - 7
  // from wrapping below zero.
  if (text.size() < 7 || !LeadingInt(text[5], &enabled) || enabled == 0) return;
  if (!LeadingInt(text[6], &length) || length <= 0) return;
  // A count the rest of the file cannot hold is a truncated file: checked
  // before anything is allocated.
  if (static_cast<unsigned long long>(length) > text.size() - 7) return;
  // Filled locally and swapped in once each entry has parsed; one bad line drops the whole file.
  std::vector<std::uint8_t> map;
  try {
    map.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (size_t i = 0; i < map.size(); ++i) {
    long long value = 0;
    if (!LeadingInt(text[7 + i], &value)) return;
    map[i] = value != 0 ? 1 : 0;
  }
  DeadPixelMap& m = Map();
  std::lock_guard<std::mutex> hold(m.lock);
  m.map.swap(map);
  m.enabled = 1;
}

void DeadPixelCorrection_ReadAtStartup() { DeadPixelCorrection_ReadFile(); }

void DeadPixelCorrection_Shutdown(plat::Window* owner) {
  // Takes the library's structure off the current image, if it has one, before the shared map is
  // emptied.
  if (ImageBuffer* image = App_CurrentImage()) {
    int status = 0;
    const int present = NXR_DeadPixelCorrectionIsStructurePresent(image, &status);
    if (status == 0 && present == 1 && NXR_DeadPixelCorrectionDestroyStructure(image) != 0)
      Error(owner, "Error destroying dead pixel correction structure.");
  }
  Disable();
}

void DeadPixelCorrection_RepairFrame(ImageBuffer* image) {
  DeadPixelMap& m = Map();
  // Held until the library has finished, because it is handed a pointer into m.map; a calibration
  // or shutdown that wants to replace the map waits for the frame.
  std::lock_guard<std::mutex> hold(m.lock);
  if (m.enabled != 1 || !image) return;
  int s1 = 0, s2 = 0;
  const long long pixels = static_cast<long long>(NXR_GetImageWidth(image, &s1)) * NXR_GetImageHeight(image, &s2);
  // The library gets the pixel count as the length of the map, so the two must be equal: a map of
  // 307200 entries leaves an image of 1280 x 720 untouched.
  if (s1 || s2 || pixels != static_cast<long long>(m.map.size())) return;
  int status = 0;
  const int present = NXR_DeadPixelCorrectionIsStructurePresent(image, &status);
  if (status != 0) return;
  if (present == 1) {
    // An image keeps its copy between frames; it is handed again only when
    // the image changed size since (its copy no longer fits).
    unsigned char* held = nullptr;
    int length = 0;
    if (NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(image, &held, &length) != 0 || length != pixels) {
      if (NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, m.map.data(), static_cast<int>(pixels)) != 0)
        return;
    }
  } else {
    if (NXR_DeadPixelCorrectionCreateStructure(image) != 0) return;
    if (NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, m.map.data(), static_cast<int>(pixels)) != 0)
      return;
  }
  NXR_DeadPixelCorrectionApplyCorrection(image);
}

}  // namespace app
