// The overlay builder ("Live Image Overlay Builder"): a modal dialog in
// which the operator draws a reference figure over a copy of the current
// image with the mouse (lines, crosshairs, a grid, a bull's-eye, circles, a
// circle and an angle given in numbers, text), and saves or reads it as an
// ".OVL" file. The result, the builder overlay, is an image of the current
// image's size that is magenta wherever nothing is drawn; the live image
// overlay kind 21 superimposes it on every frame.
//
// Files: overlay_builder.cpp (state, dialog, mouse, files),
// overlay_builder_geometry.cpp (the figures), overlay_builder_dialogs.cpp
// (the five parameter dialogs).
//
// Threads: the dialog runs on the GUI thread. The builder overlay is read
// by the live-video drawing, which does not run while the Live Image
// Overlay sheet (and so the builder) is open.
#pragma once

#include <cstdint>
#include <string>

#include "cad/image_preview.h"
#include "common/placement.h"
#include "nxr/drawing.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// `OverlayBuilderElement`.
inline constexpr int kBuildNone = 0, kBuildLine = 1, kBuildContinuousLine = 2, kBuildHorizontalLine = 3,
                     kBuildVerticalLine = 4, kBuildCrosshair = 5, kBuildCentredCrosshair = 6, kBuildGrid = 7,
                     kBuildBullseye = 8, kBuildCircle = 9, kBuildCalibratedCircle = 10, kBuildCalibratedAngle = 11,
                     kBuildText = 12;

// The dialog, its controls and menu commands.
inline constexpr const char* kBuilderDialog = "LiveImageOverlayBuilderDlgBox";
inline constexpr const char* kBuilderMenu = "OverlayBuilderMenu";
inline constexpr int kObOk = 546, kObCancel = 547, kObClear = 548, kObLine = 549, kObContinuousLine = 550,
                     kObHorizontalLine = 551, kObVerticalLine = 552, kObCrosshair = 553, kObCentredCrosshair = 554,
                     kObGrid = 555, kObBullseye = 556, kObBullseyeMore = 557, kObCircle = 558, kObCircleMore = 559,
                     kObCalibratedCircle = 560, kObCalibratedAngle = 561, kObAngleMore = 562, kObText = 563;
inline constexpr int kObRingsItem = 564, kObCircleCentred = 565, kObCircleNotCentred = 566, kObAngleCentred = 567,
                     kObAngleNotCentred = 568;
inline constexpr int kObHorizontalBar = 595, kObVerticalBar = 596;
inline constexpr unsigned kCmdOverlayOpen = 597, kCmdOverlaySaveAs = 598, kCmdOverlayExit = 614,
                          kCmdOverlayHelp = 3290, kCmdOverlayHowToUseHelp = 3291, kCmdOverlayAbout = 3292;

inline constexpr RgbColor kBuilderMatte{255, 0, 255};
inline constexpr std::size_t kBuilderTextCapacity = 150;  // with its terminator

struct OverlayBuilderState {
  ImageBuffer* work = nullptr;       // what the dialog shows: elements and the preview
  ImageBuffer* committed = nullptr;  // the work image without the preview
  ImageBuffer* layer = nullptr;      // this opening's overlay
  ImageBuffer* overlay = nullptr;    // the builder overlay, kept between openings
  ImageBuffer* backup = nullptr;     // taken at the first Clear or Open of an opening
  std::int32_t openings = 0;         // 0 when there is no builder overlay
  std::int32_t width = 0, height = 0;
  int previousResolution = 0;
  bool resolutionChanged = false;
  RgbColor matte = kBuilderMatte;
  std::int32_t element = kBuildNone;
  std::int32_t clicks = 0;
  std::uint8_t armed = 0;
  NXR_POINT_2Df first{0, 0}, second{0, 0};
  NXR_POINT_2Df circleCentre{0, 0};
  std::uint8_t circleCentred = 1;
  std::uint8_t angleCentred = 1;
  NXR_POINT_2Df vertex{0, 0};
  std::uint8_t vertexSet = 0;
  float angle = 0;
  float diameter = 1, offsetX = 0, offsetY = 0;  // current length unit
  float diameterPixels = 0, offsetXPixels = 0, offsetYPixels = 0;
  float gridX = 1, gridY = 1;  // current length unit
  std::int32_t gridXPixels = 0, gridYPixels = 0;
  std::string text;
  DrawingFont font{};
  NXR_POINT_2Di textPosition{0, 0};
  WindowPlacement placement;
  ImagePreview preview;
};

// The builder's dialog; 1 when it ended with OK or File > Exit, 0 with
// Cancel. Exit sets the live overlay kind to 0 first.
int OverlayBuilder_Run(plat::Instance instance, plat::Window* owner);
// The builder overlay, a full-size image whose magenta pixels draw nothing;
// null when there is none.
ImageBuffer* OverlayBuilder_GetOverlay();
// The state as the dialog leaves it (read-only).
const OverlayBuilderState& OverlayBuilder_State();
// Shut-down: every image the builder holds, the builder overlay included.
void OverlayBuilder_Free();
// The builder's and its parameter dialogs' templates and menu.
void OverlayBuilder_RegisterTemplates();

// ---- geometry (overlay_builder_geometry.cpp) ------------------------------------
// A length in the current unit as image pixels: length / (F x s), 0 when
// |F x s| is 1e-10 or less, held within +-(4 x image size) so that any
// typed value converts to an int.
float OverlayBuilder_LengthToPixels(double length, double unitFactor, double metresPerPixel, int imageSize);
// Lines through (x, y) across the whole image.
void OverlayBuilder_DrawCrosshair(ImageBuffer* image, float x, float y);
// Lines every gx, gy pixels through (x, y), out to the image's edges;
// nothing when a spacing is below 1.
void OverlayBuilder_DrawGrid(ImageBuffer* image, float x, float y, std::int32_t gx, std::int32_t gy);
void OverlayBuilder_DrawCentredCrosshair(ImageBuffer* image);
void OverlayBuilder_DrawBullseye(ImageBuffer* image, int rings);
// The end of a calibrated angle's ray from the vertex for a in 0-360 degrees.
NXR_POINT_2Df OverlayBuilder_AngleEnd(float degrees, NXR_POINT_2Df vertex, int width, int height);
// The text font for a display mode (0 full ... 4 fifth): height and width
// 20/10, 40/20, 80/40 at full, half and quarter resolution; other modes
// keep `font` as it is.
void OverlayBuilder_SetTextSize(DrawingFont& font, int displayMode);

// ---- parameter dialogs (overlay_builder_dialogs.cpp) ----------------------------
// Each edits the state as its OK says and answers whether it closed with OK.
bool OverlayBuilder_GridDialog(plat::Window* owner, OverlayBuilderState& s);
bool OverlayBuilder_BullseyeDialog(plat::Window* owner);
bool OverlayBuilder_CalibratedCircleDialog(plat::Window* owner, OverlayBuilderState& s);
bool OverlayBuilder_CalibratedAngleDialog(plat::Window* owner, OverlayBuilderState& s);
bool OverlayBuilder_TextDialog(plat::Window* owner, OverlayBuilderState& s);
void OverlayBuilder_RegisterParameterTemplates();

}  // namespace app
