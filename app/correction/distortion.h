// Lens distortion correction: the correction data (kind, coefficients, the
// universal point list) with the file "qnZoZuza.dist", setting up the image
// library's correction structure on an image, correcting captured images,
// the store of a pre-computed bilinear matrix that spares a re-created image
// the computation, and start-up and shut-down. The apply flag, the algorithm
// and the grayscale flag are capture settings (acquisition's record).
//
// Threads: the per-image correction, with the set-up it triggers on a new
// image, runs on the live-video worker and on the GUI thread. Everything
// that changes the data or sets up with force runs on the GUI thread while
// live video is stopped. The data sit under one lock and the set-up works on
// a snapshot; the store has a lock of its own; the data-loaded flag is an
// atomic.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "correction/distortion_calibration.h"
#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

inline constexpr int kDistortionRadial = 0;
inline constexpr int kDistortionNonUniform = 1;
inline constexpr int kDistortionUniversal = 2;

// Positions of the non-uniform coefficients.
enum DistortionPosition { kTopLeft = 0, kTopRight, kCentre, kBottomLeft, kBottomRight, kPositionCount };

// What the correction data file holds and the calibrations produce.
struct DistortionData {
  int kind = kDistortionRadial;
  float radialCoefficient = 0.0f;
  float nonUniform[kPositionCount] = {};
  int pointListPresent = 0;
  int pointCount = 0;
  std::vector<NXR_POINT_2Df> points;
  int centrePoint = 0;

  void FreePointList() {
    points.clear();
    points.shrink_to_fit();
    pointListPresent = pointCount = centrePoint = 0;
  }
};

struct DistortionCorrectionSettings {
  std::atomic<int> dataLoaded{0};
  DistortionData data;  // under DistortionCorrection_Lock()
  std::string dataFilePath;
  std::string saveAsPath;
};
DistortionCorrectionSettings& DistortionCorrection_Settings();
// The lock of the data; hold it for any read or write of Settings().data
// that can meet the live-video worker.
std::unique_lock<std::mutex> DistortionCorrection_Lock();

// The capture settings this module reads.
int DistortionCorrection_IsApplyOn();
int DistortionCorrection_Algorithm();  // 0 nearest, 1 bilinear
int DistortionCorrection_IsActive();   // apply and data-loaded flags both 1

// ---- the data file ------------------------------------------------------------------
// Parses the text of a ".dist" file into `data`, storing each value as it is
// read, so that a failure leaves what was read before it. false: a missing
// line, a negative count, a count the remaining lines cannot hold, or a
// centre point number outside the list.
bool DistortionCorrection_ParseData(std::string_view text, DistortionData& data);
std::string DistortionCorrection_FormatData(const DistortionData& data);
// 1 read, 0 not (a missing file quietly; other failures shown).
int DistortionCorrection_ReadFile(plat::Window* owner);
// ask 1 first asks for a file name; cancelling writes nothing.
void DistortionCorrection_WriteFile(plat::Window* owner, int ask);

// ---- the structure on an image ----------------------------------------------------
void DistortionCorrection_SetupStructure(plat::Window* owner, ImageBuffer* image, int force);
int DistortionCorrection_ApplyParams(ImageBuffer* image, plat::Window* owner);
void DistortionCorrection_CorrectImage(plat::Window* owner, ImageBuffer* image);
// The last step of every grabbed frame's corrections: CorrectImage owned
// by the main window.
void DistortionCorrection_ApplyToFrame(ImageBuffer* image);

// ---- the pre-computed bilinear matrix -------------------------------------------------
// Usable when it was saved for the image's size and for the data and
// grayscale flag now in force: a matrix of older data is never restored.
int DistortionCorrection_IsPrecomputedDataUsable(ImageBuffer* image);
int DistortionCorrection_SavePrecomputedData(ImageBuffer* image, plat::Window* owner);
int DistortionCorrection_RestorePrecomputedData(ImageBuffer* image, plat::Window* owner);
// Matrices computed so far in this process; the store exists to keep it low.
int DistortionCorrection_ComputationCount();

// ---- life cycle and commands ----------------------------------------------------------
void DistortionCorrection_ReadAtStartup(plat::Instance instance, plat::Window* owner);
void DistortionCorrection_PrecomputeAtStartup();
void DistortionCorrection_RefreshFromFile(plat::Window* owner);
void DistortionCorrection_Shutdown(plat::Window* owner);

// While a program runs, set-up errors go to its step-error report; the
// Program Toolbox registers it. Unregistered, they are shown in a box.
void DistortionCorrection_SetStepErrorReporter(void (*report)(const char* text));
// Reports a set-up or correction error the way this module does.
void DistortionCorrection_ReportError(plat::Window* owner, const char* text);

}  // namespace app
