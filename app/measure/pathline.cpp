// The pathline's state: the backup image, the last two path points and the
// length so far.
#include "measure/pathline.h"

#include "common/msgbox.h"
#include "common/session.h"
#include "measure/measure.h"
#include "nxr/image.h"
#include "nxr/measurement.h"

namespace app {
namespace {

// Holds a single path in gPath, which all the functions here share. Pathline_Init copies the
// current image, Pathline_Begin puts both points on one spot and zeroes the length, and
// Pathline_AddPoint lengthens the path until Pathline_Stop. Pathline_Begin has to come before the
// first Pathline_AddPoint, because each step is measured from the last stored point.
struct PathState {
  ImageBuffer* backup = nullptr;
  NXR_POINT_2Df previous{0, 0}, current{0, 0};
  float length = 0;
  int accumulating = 0;
};
PathState gPath;

bool IsPathline() { return Measure_Settings().mode == kModePathline; }

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

void DestroyBackup() {
  if (!gPath.backup) return;
  if (NXR_DestroyImageBuffer(gPath.backup) != 0) Error("Error destroying image buffer.");
  gPath.backup = nullptr;
}

}  // namespace

// The old backup goes first, so without a current image none is left and Pathline_RestoreImage
// does nothing.
void Pathline_Init() {
  if (!IsPathline()) return;
  DestroyBackup();
  gPath.accumulating = 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  int st = 0;
  gPath.backup = NXR_CreateCompatibleImageBuffer(image, &st);
  if (!gPath.backup || st != 0) {
    gPath.backup = nullptr;
    Error("Error creating image buffer.");
    return;
  }
  if (NXR_CopyImage(gPath.backup, image) != 0) Error("Error copying image data.");
}

void Pathline_Begin(NXR_POINT_2Df point) {
  gPath.previous = gPath.current = point;
  gPath.length = 0;
  gPath.accumulating = 1;
}

// The points shift before measuring, so the step runs from the old end to the new one: steps of 5
// and then 6 return 5 and 11.
float Pathline_AddPoint(NXR_POINT_2Df point) {
  gPath.previous = gPath.current;
  gPath.current = point;
  if (gPath.accumulating) {
    int st = 0;
    gPath.length += NXR_MeasurementPointToPointDistance(App_CurrentImage(), point, gPath.previous, &st);
  }
  return gPath.length;
}

// Adds no length; a later Pathline_AddPoint measures from here, so the stretch skipped is not
// counted.
void Pathline_SetCursor(NXR_POINT_2Df point) {
  gPath.previous = gPath.current;
  gPath.current = point;
}

void Pathline_Stop() { gPath.accumulating = 0; }

void Pathline_RestoreImage(ImageBuffer* image) {
  if (!IsPathline() || !gPath.backup || !image) return;
  if (NXR_CopyImage(image, gPath.backup) != 0) Error("Error copying image data.");
}

void Pathline_Free() {
  // Whatever the mode now: a backup must not outlive its measurement.
  gPath.accumulating = 0;
  DestroyBackup();
  gPath.previous = gPath.current = {0, 0};
}

ImageBuffer* Pathline_BackupImage() { return gPath.backup; }
NXR_POINT_2Df Pathline_PreviousPoint() { return gPath.previous; }
NXR_POINT_2Df Pathline_CurrentPoint() { return gPath.current; }

}  // namespace app
