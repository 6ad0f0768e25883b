/*
 * Keeps up to ten image copies in a static table, each with the stage positions read when it was
 * stored. ImageBuffer_Store duplicates the picture it is given; ImageBuffer_Recall copies an entry
 * into the working image that the registered hooks supply, and RecallOtherSize handles an entry
 * whose size differs. The table owns its copies, and ImageBuffer_FreeAll destroys them. The mutex
 * covers the hooks alone, so the entries depend on callers taking turns.
 */
#include "imagecmds/image_buffers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

struct Entry {
  int inUse = 0;
  ImageBuffer* image = nullptr;
  // Valid up to the count in axes; the rest stay zero.
  std::array<float, kImageBufferAxes> positions{};
  int axes = 0;
};

struct Table {
  std::mutex lock;  // the hooks
  ProgramImageHooks hooks;
  std::array<Entry, kImageBufferCount> entries{};
};

Table& TheTable() {
  static Table table;
  return table;
}

// Hands out a copy, so a hook runs after the lock is released and may itself come back here;
// std::mutex must not be taken twice by one thread.
ProgramImageHooks Hooks() {
  std::lock_guard<std::mutex> hold(TheTable().lock);
  return TheTable().hooks;
}

// Reports a failure; 1, what a failed recall answers.
int StepError(const char* text) {
  if (auto report = Hooks().reportStepError) report(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  return 1;
}

bool Valid(int n) { return n >= 0 && n < kImageBufferCount; }

void Clear(Entry& entry) {
  if (entry.inUse && entry.image) NXR_DestroyImageBuffer(entry.image);
  entry = Entry{};
}

// The recall of another size: a blank current image and a new working image
// of the entry's size, the entry's picture in the working image. 0, or 1
// after a reported failure.
int RecallOtherSize(const ProgramImageHooks& hooks, Entry& entry, int w, int h) {
  int status = 0;
  ImageBuffer* current = NXR_CreateImageBuffer(w, h, &status);
  if (!current || status) {
    if (current) NXR_DestroyImageBuffer(current);
    return StepError("Error creating image buffer.");
  }
  // The session holds the blank image from here on, so the failure paths below leave it alone.
  App_ReplaceCurrentImage(current);
  DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(current, &d.primary);
  NXR_DrawingSetFillColor(current, &d.fill);
  ImageBuffer* working = NXR_CreateImageBuffer(w, h, &status);
  if (!working || status) {
    if (working) NXR_DestroyImageBuffer(working);
    return StepError("Error creating image buffer.");
  }
  // The old working image has to go before the setter runs, because the setter does not destroy
  // it. If destroying it fails, the new image is freed and the program keeps the old one.
  if (ImageBuffer* old = hooks.workingImage()) {
    if (NXR_DestroyImageBuffer(old) != 0) {
      NXR_DestroyImageBuffer(working);
      return StepError("Error destroying image buffer.");
    }
  }
  hooks.setWorkingImage(working);
  if (hooks.createStepStructures && hooks.createStepStructures(0) != 0)
    return StepError("Error creating compatible structure");
  // Building the structures may make the working image anew from the blank
  // current image: the picture goes in last.
  if (NXR_CopyImage(hooks.workingImage(), entry.image) != 0) return StepError("Error copying image.");
  Display_LayoutImageView(0, 1);
  return 0;
}

}  // namespace

void ImageBuffer_SetProgramHooks(const ProgramImageHooks& hooks) {
  App_NoteRegistration("ImageBuffer_SetProgramHooks", hooks.workingImage != nullptr);
  std::lock_guard<std::mutex> hold(TheTable().lock);
  TheTable().hooks = hooks;
}

void ImageBuffer_ClearTable() {
  for (Entry& entry : TheTable().entries) entry = Entry{};
}

void ImageBuffer_FreeAll() {
  for (Entry& entry : TheTable().entries) Clear(entry);
}

int ImageBuffer_Store(ImageBuffer* image, int n) {
  if (!Valid(n)) return 14;
  if (!image) return 20;
  Entry& entry = TheTable().entries[static_cast<size_t>(n)];
  // The old copy goes before the new one is made, so a result of 26 leaves the entry empty.
  Clear(entry);
  int status = 0;
  ImageBuffer* copy = NXR_DuplicateImageBuffer(image, &status);
  if (!copy || status) {
    if (copy) NXR_DestroyImageBuffer(copy);
    return 26;
  }
  entry.image = copy;
  entry.inUse = 1;
  if (auto positions = Hooks().stagePositions) {
    // The motion subsystem reports one value per configured axis; the entry
    // has room for twenty, whatever it reports.
    std::vector<float> values = positions();
    // With 3 configured axes this is 3; 25 reported values would give 20.
    entry.axes = static_cast<int>(std::min<size_t>(values.size(), kImageBufferAxes));
    std::copy_n(values.begin(), entry.axes, entry.positions.begin());
  }
  return 0;
}

int ImageBuffer_Recall(int n) {
  if (!Valid(n) || !TheTable().entries[static_cast<size_t>(n)].inUse) {
    char text[64];
    // Entries count from 0 but the user sees them from 1: n = 3 gives "Image Buffer # 4 does not
    // exist."
    std::snprintf(text, sizeof text, "%s %d %s", "Image Buffer #", n + 1, "does not exist.");
    return StepError(text);
  }
  Entry& entry = TheTable().entries[static_cast<size_t>(n)];
  ProgramImageHooks hooks = Hooks();
  ImageBuffer* working = hooks.workingImage ? hooks.workingImage() : nullptr;
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  const int ww = NXR_GetImageWidth(working, &s1), ew = NXR_GetImageWidth(entry.image, &s2);
  if (s1 || s2) return StepError("Error getting image width.");
  const int wh = NXR_GetImageHeight(working, &s3), eh = NXR_GetImageHeight(entry.image, &s4);
  if (s3 || s4) return StepError("Error getting image height.");
  // Equal sizes, say 640 x 480 both, need a pixel copy alone; the current image and the step
  // structures stay as they are.
  if (ww == ew && wh == eh) return NXR_CopyImage(working, entry.image) != 0 ? StepError("Error copying image.") : 0;
  return hooks.setWorkingImage ? RecallOtherSize(hooks, entry, ew, eh) : 0;
}

bool ImageBuffer_InUse(int n) { return Valid(n) && TheTable().entries[static_cast<size_t>(n)].inUse; }

// The table still owns the image: the pointer is good until the entry is stored again or freed.
ImageBuffer* ImageBuffer_Image(int n) { return ImageBuffer_InUse(n) ? TheTable().entries[static_cast<size_t>(n)].image : nullptr; }

std::vector<float> ImageBuffer_Positions(int n) {
  if (!ImageBuffer_InUse(n)) return {};
  const Entry& entry = TheTable().entries[static_cast<size_t>(n)];
  return {entry.positions.begin(), entry.positions.begin() + entry.axes};
}

}  // namespace app
