// The live image overlay: the reference figure laid over the camera image
// (crosshair, bull's-eye, builder overlay, CAD drawing or an image file),
// drawn on the display copy while live video runs and, when the user asks
// for it, into the still image that stays. Also its property sheet
// "Live Image Overlay" (live_image_overlay_sheet.cpp).
//
// Threads: the settings record is edited on the GUI thread while live video
// is off and read by whichever thread draws (the live-video worker through
// the display hub, the GUI thread, a program's run thread); it lives under a
// lock and each drawing reads one snapshot. The overlay image's cache (the
// loaded picture and its rotated and resized copies) is rebuilt by the
// drawing thread while the GUI thread may reset, re-read or free it: one
// lock guards the whole cache and is held for a drawing, so freeing waits
// for a drawing in progress. The two flags are atomics.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/cad_drawing.h"
#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// `LiveOverlayKind`: any other value draws nothing.
inline constexpr int kOverlayNone = 0, kOverlayCrosshair = 1, kOverlayBullseye = 2, kOverlayBuilder = 21,
                     kOverlayCad = 22, kOverlayImage = 23;

// The whole setup, in the order the sheet snapshots it. The labels the
// setup file stores each field under:
//   kind        "Live image overlay flag: ", "Live image overlay builder - overlay flag: "
//   rings       "Live image overlay bullsey number of rings: ",
//               "Live image overlay builder - number of bull's eye rings: "
//   lineWidth   "Live image overlay line width: ", "Live image overlay builder - line width: "
//   lineStyle   "Live image overlay line type flag: ", "Live image overlay builder - line style: "
//   lineColor   "Live image overlay color: " (blue, green, red),
//               "Live image overlay builder - line color (R, G, B): "
//   addWhenFreezing  "Live image overlay builder - add overlay when freezing image: "
//   moveEnabled "Live image overlay builder - DXF enable translation/rotation: "
//   followStage "Live image overlay - overlay follows the stage motion: "
//   cadLineStyles    "Live image overlay - Draw Line Styles from DXF: "
//   cadColors   "Live image overlay - Draw colors from DXF: "
//   imagePath   "Live image overlay - image overlay filepath: "
// The pen colour, style and the follow flag are the CAD overlay's own
// (`CadOverlaySettings`): one store, read and written through these.
struct LiveImageOverlaySettings {
  std::int32_t kind = kOverlayNone;
  std::int32_t rings = 5;
  std::int32_t lineWidth = 1;
  std::int32_t lineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
  CadRgb lineColor{255, 0, 0};
  std::int32_t addWhenFreezing = 0;
  std::int32_t moveEnabled = 1;  // "enable overlay translation & rotation"
  std::int32_t followStage = 1;
  std::int32_t cadLineStyles = 0;
  std::int32_t cadColors = 0;
  std::string imagePath;
};
LiveImageOverlaySettings LiveImageOverlay_GetSettings();
void LiveImageOverlay_SetSettings(const LiveImageOverlaySettings& settings);
int LiveImageOverlay_GetKind();
void LiveImageOverlay_SetKind(int kind);

// The overlay image's values the Translation / Rotation window changes, and
// their labels in the setup file:
//   type          "Live image overlay - image overlay type: "
//   transparency  "Live image overlay - image overlay transparency: "
//   scaling       "Live image overlay - image overlay scaling coefficient: "
//   offsetX, offsetY "Live image overlay - image overlay X Offset: ", "... Y Offset: "
//   interpolation "Live image overlay - image overlay interpolation algorithm: "
struct OverlayImageSettings {
  std::int32_t type = 0;        // 0 image difference, 1 superimpose
  float transparency = 0.5f;    // weight of the camera image when superimposing
  float scaling = 1.0f;         // 1: no resize
  float offsetX = 0, offsetY = 0;  // image pixels, before centring
  std::int32_t interpolation = 0;  // of the rotation: 0 nearest, 1 bilinear
};
OverlayImageSettings LiveImageOverlay_GetImageSettings();
void LiveImageOverlay_SetImageSettings(const OverlayImageSettings& settings);

// Start-up: the pen, the freeze and CAD-file flags and the CAD mapping
// block to their defaults (factor decimals 3).
void LiveImageOverlay_InitDefaults();
// The display copy at each redraw while no program runs: nothing while
// live video is off.
void LiveImageOverlay_DrawOnDisplay(ImageBuffer* image);
// A still image (the frame that stays, a captured image): only with "Add
// overlay when freezing image".
void LiveImageOverlay_DrawOverlays(ImageBuffer* image);
// A frame the tool presetter measures: the overlay's pass/fail evaluates it
// whatever "Add overlay when freezing image" says, while the overlay lands in
// the frame only with that option on, as on any still image. 1 measured; 0
// when the frame could not be copied for a measurement that draws nothing.
int LiveImageOverlay_MeasureFrame(ImageBuffer* image);
// 1 when the overlay may be moved and has something to move.
int LiveImageOverlay_IsActive();
// Reads the overlay image file (kind 23 only); 1 read, 0 not (shown).
int LiveImageOverlay_ReadImageFile(plat::Window* owner, const std::string& path);
// 1 when the kind is not 23, else the stored path read again.
int LiveImageOverlay_ReloadImageFile(plat::Window* owner);
// The overlay image centred on the current image, unrotated, unscaled,
// half transparent.
void LiveImageOverlay_ResetImagePlacement();
void LiveImageOverlay_SetImageRebuildFlag(int value);
// Shut-down: the loaded picture and its copies, once no drawing uses them,
// and the builder overlay.
void LiveImageOverlay_FreeImages();
// Whether a nominal CAD drawing was loaded for the overlay.
void LiveImageOverlay_SetCadDrawingShown(int shown);
int LiveImageOverlay_IsCadDrawingShown();

// The tool presetter's material band, drawn after the CAD overlay; the
// presetter registers it (it sits above this folder).
void LiveImageOverlay_SetMaterialDrawer(void (*draw)(ImageBuffer* image));

// ---- the sheet (live_image_overlay_sheet.cpp) -----------------------------------
// Settings > Live image overlay... (command 502, commands.cpp) opens it.
// 1 from opening until a page is destroyed; live video does not start then.
int LiveImageOverlay_IsSheetOpen();
// Snapshot, sheet-open flag and the modal sheet.
void LiveImageOverlay_OpenSheet(plat::Instance instance, plat::Window* owner);
void LiveImageOverlaySheet_Run(plat::Window* owner);
void LiveImageOverlay_RegisterSheetTemplates();
// ---- the CAD Overlay dialog (cad_overlay_dialog.cpp) ---------------------------
// Opened by the sheet's "CAD Overlay" button; 1 for OK and File > Exit, 0
// for Cancel.
int LiveImageOverlay_RunCadOverlayDialog(plat::Instance instance, plat::Window* owner);
// Its template and menu; the sheet's registration calls it.
void LiveImageOverlay_RegisterCadOverlayTemplates();

}  // namespace app
