// The one transform between drawing coordinates (lengths in the current
// linear unit, y up) and image pixels (origin bottom-left, y up): rotation
// about the centre of rotation, the stage-follow offset, then scaling and
// alignment. Also the overlay placement record and the CAD Overlay page's
// settings that the reader and the mapping read.
//
// Threads: the GUI, live-video and run threads all map. Settings and
// placement live under one lock and each setup reads them as one snapshot;
// the derived values of a setup belong to the calling thread, so each thread
// maps with its own last setup and never with another thread's half-written
// one.
#pragma once

#include <cstdint>

#include "drawing/cad_drawing.h"

struct ImageBuffer;

namespace app {

inline constexpr int kScaleCalibrated = 0, kScaleFit = 1, kScaleFactor = 2;
inline constexpr int kOriginMatchCentres = 3, kOriginBottomLeft = 4, kOriginCentre = 5;
inline constexpr int kAxisCount = 20;

// The scaling block that buttons and program steps copy as one.
struct CadMappingSettings {
  std::int32_t scaleMode = kScaleCalibrated;
  std::int32_t originMode = kOriginMatchCentres;
  float userScale = 1.0f;
  float userOffsetX = 0, userOffsetY = 0;  // metres
  std::int32_t factorDecimals = 0;
};

// Values derived by a setup for one image and one drawing.
struct CadImageMapping {
  CadMappingSettings settings;
  float pixelSizeX = 0, pixelSizeY = 0;
  float drawingWidth = 0, drawingHeight = 0;
  double imageCentreX = 0, imageCentreY = 0;
  std::int32_t imageWidth = 0, imageHeight = 0;
  double userOffsetPixelsX = 0, userOffsetPixelsY = 0;
  double scaleX = 0, scaleY = 0;
  double fitOffsetX = 0, fitOffsetY = 0;
  double matchOffsetX = 0, matchOffsetY = 0;
  double cornerOffsetX = 0, cornerOffsetY = 0;
  double centreOriginOffsetX = 0, centreOriginOffsetY = 0;
};

inline constexpr int kRotateAboutOrigin = 0, kRotateAboutCentre = 1, kRotateAboutUserPoint = 2;

struct CadOverlayPlacement {
  float translationX = 0, translationY = 0;  // metres
  float rotation = 0;                        // degrees, counter-clockwise
  std::int32_t centreMode = kRotateAboutCentre;
  float userCentreX = 0, userCentreY = 0;
  float mirroredUserCentreX = 0, mirroredUserCentreY = 0;
  float mirroredOriginX = 0, mirroredOriginY = 0;
  std::int32_t mirror = 0;
  float stageOffsetX = 0, stageOffsetY = 0;  // current linear unit
  std::int32_t stageAxisX = 0, stageAxisY = 1;
  // Zero references of the Translation / Rotation window.
  float translationRefX = 0, translationRefY = 0, rotationRef = 0;
  // The window's last targets (metres, metres, degrees).
  float targetX = 0, targetY = 0, targetAngle = 0;
  // The Translation / Rotation window's and the joysticks' stepping:
  // +1 "Arrows move overlay", -1 "Arrows move view" (multiplies every step);
  // the auto-repeat period (500 slow, 250 medium, 50 fast); the increments
  // of each speed (slow, medium, fast) and those of the current speed,
  // which start as the medium speed's, the period's, so that the arrows
  // move the overlay before any speed is chosen or setup restored.
  std::int32_t convention = 1;
  std::int32_t repeatPeriodMs = 250;
  std::int32_t translationIncrements[3] = {1, 5, 20};  // pixels
  float rotationIncrements[3] = {0.1f, 0.5f, 1.0f};    // degrees
  std::int32_t currentTranslationIncrement = 5;
  float currentRotationIncrement = 0.5f;
  CadRgb markerColor{0, 0, 0};     // the user centre-of-rotation marker
  std::int32_t interpolation = 0;  // overlay image rotation: 0 nearest, 1 bilinear
  std::int32_t audibleOutput = 0;  // 1 beeps after "Output"
};
inline constexpr int kSpeedSlow = 0, kSpeedMedium = 1, kSpeedFast = 2;
inline constexpr int kPeriodSlowMs = 500, kPeriodMediumMs = 250, kPeriodFastMs = 50;

// The CAD Overlay page's settings the reader and the mapping use.
struct CadOverlaySettings {
  std::int32_t autoUnitChange = 1;  // "Auto. change to the CAD file's units"
  std::int32_t notifyUnitless = 0;  // "Notify if UNITLESS CAD file"
  CadRgb defaultColor{255, 0, 0};
  std::int32_t defaultLineStyle = 0;
  std::int32_t followStage = 1;  // "Overlay follows the Stage Motion"
  std::int32_t fastDraw = 0;     // "Fast Draw CAD Entities": only pieces wholly inside the image
};

CadOverlaySettings DXFOverlay_GetOverlaySettings();
void DXFOverlay_SetOverlaySettings(const CadOverlaySettings& settings);
CadMappingSettings DXFOverlay_GetMappingSettings();
void DXFOverlay_SetMappingSettings(const CadMappingSettings& settings);
CadOverlayPlacement DXFOverlay_GetPlacement();
void DXFOverlay_SetPlacement(const CadOverlayPlacement& placement);
// Translation, its references, the angle and its reference to 0, and the
// lens's remembered translations forgotten.
void DXFOverlay_ResetPlacement();

// The calling thread's last setup (zeros before its first).
CadImageMapping DXFOverlay_GetImageMapping();

int DXFOverlay_SetupImageMapping(ImageBuffer* image, const CadDrawing* drawing);
int DXFOverlay_CadPointToImage(const CadDrawing* drawing, double point[2], const float* axisPositions);
// The same for count points in place, the stage axes' direction signs read
// once for them all (a pass maps several points a section).
int DXFOverlay_CadPointsToImage(const CadDrawing* drawing, double (*points)[2], int count,
                                const float* axisPositions);
int DXFOverlay_ImagePointToCad(const CadDrawing* drawing, double point[2], const float* axisPositions);
double* DXFOverlay_GetDrawingScale(double scale[2]);
void DXFOverlay_RotatePoint(double point[2]);
void DXFOverlay_UnrotatePoint(double point[2]);
void DXFOverlay_ApplyStageFollowOffset(double point[2], const float* axisPositions);
void DXFOverlay_RemoveStageFollowOffset(double point[2], const float* axisPositions);

void DXFOverlay_AddStageOffset(float dx, float dy);
void DXFOverlay_AddStageOffsetX(float d);
void DXFOverlay_AddStageOffsetY(float d);
void DXFOverlay_SetStageOffset(float x, float y);
void DXFOverlay_SetStageOffsetX(float x);
void DXFOverlay_SetStageOffsetY(float y);
void DXFOverlay_ResetStageOffset();
void DXFOverlay_GetStageOffset(float* x, float* y);
int DXFOverlay_GetStageAxisX();
int DXFOverlay_GetStageAxisY();
void DXFOverlay_SetStageAxisX(int axis);
void DXFOverlay_SetStageAxisY(int axis);

}  // namespace app
