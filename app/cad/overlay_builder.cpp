// The overlay builder's dialog: opening, the commands, the mouse, and the
// ".OVL" files. Previews go on the work image only and are wiped by
// restoring it from the committed copy; a final element goes on the work
// image and the overlay layer, and the committed copy follows.
#include "cad/overlay_builder.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "acquisition/acquisition.h"
#include "cad/live_image_overlay.h"
#include "common/dialogs.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/enhance.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

constexpr int kHelpTopic = 11, kHowToUseHelpTopic = 4;
constexpr int kOvlExtension = 10;
constexpr int kCentreMarkerSize = 7;
constexpr const char* kCaption = "ERROR!";

OverlayBuilderState gState;
// Shared by the Open and Save dialogs. Open stores the operator's filter choice here and Save
// starts from it without changing it.
int gFilterIndex = 1;

OverlayBuilderState& S() { return gState; }

// Takes the pointer by reference so that the caller's own variable becomes null. Dropping the same
// image twice is therefore harmless, which Start relies on when Restart has already released the
// images.
void Drop(ImageBuffer*& image) {
  if (image) NXR_DestroyImageBuffer(image);
  image = nullptr;
}

// A failed query gives 0, so Start's test for a size below 1 also covers an image whose size
// cannot be read.
int Width(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status);
  return status == 0 ? w : 0;
}
int Height(ImageBuffer* image) {
  int status = 0;
  const int h = NXR_GetImageHeight(image, &status);
  return status == 0 ? h : 0;
}

// A copy that comes back with a failing status is destroyed here, so callers need to test only for
// null. The caller owns the result.
ImageBuffer* Duplicate(ImageBuffer* source) {
  int status = 0;
  ImageBuffer* copy = NXR_DuplicateImageBuffer(source, &status);
  if (copy && status != 0) Drop(copy);
  return copy;
}

// An image filled with the matte colour stands for an empty overlay, since Superimpose leaves the
// target as it is under such pixels. The caller owns it, and null means that it could not be made.
ImageBuffer* Magenta(int width, int height) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
  if (image && status != 0) Drop(image);
  if (image) NXR_SetImageColor(image, kBuilderMatte);
  return image;
}

void Superimpose(ImageBuffer* overlay, ImageBuffer* target) {
  if (!overlay || !target) return;
  RgbColor matte = S().matte;
  NXR_SuperimposeImageWithMatte(overlay, &matte, target);
}

float Factor() { return Display_GetReductionFactor(); }

// Reads the settings at each call, so a changed width, style or colour applies from the next
// drawing on. Figures already drawn keep their pen.
void SetPen(ImageBuffer* image) {
  if (!image) return;
  const LiveImageOverlaySettings o = LiveImageOverlay_GetSettings();
  const LineParameters pen{o.lineWidth, o.lineStyle, RgbColor{o.lineColor.r, o.lineColor.g, o.lineColor.b}};
  NXR_DrawingSetLineParameters(image, &pen);
}

void Show(Window* dialog) { ImagePreview_Show(dialog, S().preview, S().work, Factor()); }

// Leaves the builder overlay and the backup alone, because both must outlive a Restart within the
// same opening.
void ReleaseOpeningImages() {
  OverlayBuilderState& s = S();
  Drop(s.work);
  Drop(s.committed);
  Drop(s.layer);
}

// Opening steps 3-6: the images of this opening, the builder overlay made
// or laid onto them, the scroll bars, the work image shown.
void Start(Window* dialog) {
  OverlayBuilderState& s = S();
  ReleaseOpeningImages();
  // Counted before the checks below. Restart and Open set the counter to 0 first, so it reads 1
  // here and the branch for a new overlay is taken.
  ++s.openings;
  s.element = kBuildNone;
  ImageBuffer* current = App_CurrentImage();
  s.width = Width(current);
  s.height = Height(current);
  // Without a usable image the three images of this opening stay null. Final, Preview and
  // Superimpose test for that and do nothing.
  if (!current || s.width < 1 || s.height < 1) return;
  s.work = Duplicate(current);
  s.committed = s.work ? Duplicate(s.work) : nullptr;
  s.layer = Magenta(s.width, s.height);
  s.matte = kBuilderMatte;
  const int resolution = Display_GetImageDisplayMode();
  if (s.openings == 1 || !s.overlay) {
    // Drops a leftover overlay first, so that replacing the pointer does not leak the image.
    Drop(s.overlay);
    s.overlay = Magenta(s.width, s.height);
    s.previousResolution = resolution;
    s.resolutionChanged = false;
  } else {
    // The kept overlay goes onto all three images: onto work and committed so that it is seen and
    // survives previews, and onto the layer so that Save As writes the earlier figure together
    // with the new one.
    Superimpose(s.overlay, s.work);
    Superimpose(s.overlay, s.committed);
    Superimpose(s.overlay, s.layer);
    s.resolutionChanged = resolution != s.previousResolution;
    s.previousResolution = resolution;
  }
  // A new overlay or another resolution starts the view at the top left.
  if (s.openings == 1 || s.resolutionChanged) s.preview.lastWidth = -1;
  ImagePreview_PrepareScrollBars(dialog, s.preview, s.width, s.height, Factor());
  SetPen(s.work);
  Show(dialog);
}

// Only the first call of an opening copies anything. After Clear, then Open, then Clear again, the
// backup is still the overlay as it was when the dialog opened, and that is what Cancel must bring
// back.
void TakeBackup() {
  OverlayBuilderState& s = S();
  if (!s.backup && s.overlay) s.backup = Duplicate(s.overlay);
}

// Clear and Open: the builder overlay goes and the builder starts afresh.
void Restart(Window* dialog) {
  OverlayBuilderState& s = S();
  // The backup must come before the overlay is dropped, or Cancel would have nothing to return to.
  TakeBackup();
  ReleaseOpeningImages();
  Drop(s.overlay);
  // Zero makes Start treat this as a first opening and create an empty overlay instead of laying
  // an old one onto the image.
  s.openings = 0;
  Start(dialog);
}

// Without a backup there is nothing to undo, because elements go on the layer and reach the
// builder overlay only through OK.
void RestoreBackup() {
  OverlayBuilderState& s = S();
  if (!s.backup) return;
  Drop(s.overlay);
  // Ownership moves from the backup to the overlay. The backup pointer must then be cleared, or
  // the Drop in Close would destroy the overlay just restored.
  s.overlay = s.backup;
  s.backup = nullptr;
}

// The builder overlay is kept for the next opening and for OverlayBuilder_GetOverlay.
// RestoreBackup has to run before this, since the backup is destroyed here. The result becomes the
// return value of OverlayBuilder_Run.
void Close(Window* dialog, int result) {
  ReleaseOpeningImages();
  Drop(S().backup);
  plat::EndDialog(dialog, result);
}

// ---- drawing -------------------------------------------------------------------

template <typename Draw>
void Final(Window* dialog, Draw&& draw) {
  // The callback runs twice, once on the work image and once on the layer, so it must draw the
  // same figure both times and must not change the state it reads. Callers reset clicks and armed
  // only after this returns.
  OverlayBuilderState& s = S();
  if (!s.work || !s.layer || !s.committed) return;
  SetPen(s.work);
  draw(s.work);
  SetPen(s.layer);
  draw(s.layer);
  Show(dialog);
  // The first argument is the target. Once the committed copy holds the new element, the next
  // Preview restores an image that includes it.
  NXR_CopyImage(s.committed, s.work);
  SetPen(s.work);
}

// Restoring from the committed copy first wipes the previous preview, so only the latest one is
// seen. The layer is not touched, so a preview by itself never reaches a saved file.
template <typename Draw>
void Preview(Window* dialog, Draw&& draw) {
  OverlayBuilderState& s = S();
  if (!s.work || !s.committed) return;
  NXR_CopyImage(s.work, s.committed);
  SetPen(s.work);
  draw(s.work);
  Show(dialog);
}

// An empty drawing leaves just the restore and the repaint.
void RemovePreview(Window* dialog) { Preview(dialog, [](ImageBuffer*) {}); }

void Line(ImageBuffer* image, NXR_POINT_2Df a, NXR_POINT_2Df b) { NXR_DrawLine(image, a, b); }

float Distance(NXR_POINT_2Df a, NXR_POINT_2Df b) { return static_cast<float>(std::hypot(double(a.x) - b.x, double(a.y) - b.y)); }

// With centred set, the first point is the centre and p lies on the rim; otherwise the two points
// are the ends of a diameter. For (10, 10) and (16, 18), 10 apart, that gives radius 10 around
// (10, 10), or radius 5 around (13, 14).
void DrawCircleThrough(ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df p, bool centred) {
  if (centred) {
    NXR_DrawCircle(image, first, Distance(first, p));
    return;
  }
  const NXR_POINT_2Df mid{(first.x + p.x) * 0.5f, (first.y + p.y) * 0.5f};
  NXR_DrawCircle(image, mid, Distance(first, p) * 0.5f);
}

void DrawText(ImageBuffer* image, NXR_POINT_2Di at) {
  OverlayBuilderState& s = S();
  const LiveImageOverlaySettings o = LiveImageOverlay_GetSettings();
  // The size follows the display mode at the moment of drawing, so preview and final text come out
  // alike as long as the mode stays the same.
  OverlayBuilder_SetTextSize(s.font, Display_GetImageDisplayMode());
  s.font.textColor = RgbColor{o.lineColor.r, o.lineColor.g, o.lineColor.b};
  s.font.textAlignment = 0;
  NXR_DrawingSetFont(image, &s.font);
  NXR_DrawText(image, at, s.text.c_str());
}

// The cast drops the fraction, so 12.9 becomes 12.
NXR_POINT_2Di TextAt(NXR_POINT_2Df p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }

void DrawCalibratedCircle(Window* dialog) {
  OverlayBuilderState& s = S();
  if (!s.armed) return;
  // The flag is used up here, so one pass through the parameter dialog draws at most one circle.
  s.armed = 0;
  const float radius = s.diameterPixels * 0.5f;
  // A diameter under 2 pixels draws nothing: 1.8 gives a radius of 0.9. Written as a negated
  // comparison, the test also rejects a radius that is not a number.
  if (!(radius >= 1.0f)) return;
  // The centre uses whole-number halves, so a width of 641 gives 320 before the offset is added.
  const NXR_POINT_2Df centre{static_cast<float>(s.width / 2) + s.offsetXPixels,
                             static_cast<float>(s.height / 2) + s.offsetYPixels};
  Final(dialog, [&](ImageBuffer* image) { NXR_DrawCircle(image, centre, radius); });
}

// The angle's ray and zero line from the vertex, after its dialog.
void DrawCalibratedAngle(Window* dialog, NXR_POINT_2Df vertex) {
  OverlayBuilderState& s = S();
  // Cleared before the dialog so that a flag left by another element cannot draw an angle. If it
  // is set afterwards, the dialog has set it.
  s.armed = 0;
  OverlayBuilder_CalibratedAngleDialog(dialog, s);
  // Drawn on the work image only. The layer does not get the marker, so neither OK nor Save As
  // takes it over.
  if (s.angleCentred && s.work) NXR_DrawPlusMarker(s.work, vertex);
  if (!s.armed) {
    Show(dialog);
    return;
  }
  s.armed = 0;
  const NXR_POINT_2Df end = OverlayBuilder_AngleEnd(s.angle, vertex, s.width, s.height);
  Final(dialog, [&](ImageBuffer* image) {
    Line(image, vertex, end);
    // The zero line runs level from the vertex to the right edge of the image.
    Line(image, vertex, {static_cast<float>(s.width), vertex.y});
  });
}

// ---- mouse -----------------------------------------------------------------------

struct Pointed {
  // The position is filled in even for a point outside the preview, so callers must test inside
  // before using it.
  bool inside = false;
  NXR_POINT_2Df at{0, 0};
};

Pointed Locate(LParam lParam) {
  const OverlayBuilderState& s = S();
  // Mouse coordinates are signed 16-bit values packed into one parameter. Without the cast, a
  // position of -1 would read as 65535.
  const int mx = static_cast<std::int16_t>(plat::LoWord(static_cast<WParam>(lParam)));
  const int my = static_cast<std::int16_t>(plat::HiWord(static_cast<WParam>(lParam)));
  const double f = Factor();
  // With a scroll bar the image fills the whole preview area; without one it takes only its
  // reduced size. An image 1280 wide at factor 4 covers 320 pixels, and a click to the right of
  // those counts as outside.
  const double shownWidth = s.preview.horizontal ? kPreviewWidth : s.width / f;
  const double shownHeight = s.preview.vertical ? kPreviewHeight : s.height / f;
  Pointed p;
  p.inside = mx > kPreviewLeft && mx < kPreviewLeft + shownWidth && my > kPreviewTop && my < kPreviewTop + shownHeight;
  // Scroll offsets are in shown pixels, so they are added before scaling. Window rows count down
  // and image rows count up, hence the flip. At factor 2, unscrolled and with an image height of
  // 1000, a point 100 right of and 100 below the preview corner becomes (200, 799).
  p.at = {static_cast<float>((mx - kPreviewLeft + s.preview.ox) * f),
          static_cast<float>((s.height - 1) - (my - kPreviewTop + s.preview.oy) * f)};
  return p;
}

void MouseMoved(Window* dialog, LParam lParam) {
  OverlayBuilderState& s = S();
  const Pointed p = Locate(lParam);
  if (!p.inside) {
    // The test depends on the numeric order of the element constants, from 1 for the line to 5 for
    // the crosshair. For the other elements, the last preview stays on view when the mouse leaves
    // the image.
    if (s.element >= kBuildLine && s.element <= kBuildCrosshair) RemovePreview(dialog);
    return;
  }
  const NXR_POINT_2Df m = p.at;
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  switch (s.element) {
    case kBuildLine:
    case kBuildContinuousLine:
      // A rubber band needs a start point, and s.first is valid for the current element only once
      // clicks is above 0.
      if (s.clicks > 0) Preview(dialog, [&](ImageBuffer* i) { Line(i, s.first, m); });
      break;
    case kBuildHorizontalLine:
      if (s.armed) Preview(dialog, [&](ImageBuffer* i) { Line(i, {0, m.y}, {w, m.y}); });
      break;
    case kBuildVerticalLine:
      if (s.armed) Preview(dialog, [&](ImageBuffer* i) { Line(i, {m.x, 0}, {m.x, h}); });
      break;
    case kBuildCrosshair:
      if (s.armed) Preview(dialog, [&](ImageBuffer* i) { OverlayBuilder_DrawCrosshair(i, m.x, m.y); });
      break;
    case kBuildGrid:
      if (s.armed) Preview(dialog, [&](ImageBuffer* i) { OverlayBuilder_DrawGrid(i, m.x, m.y, s.gridXPixels, s.gridYPixels); });
      break;
    case kBuildCircle:
      if (s.clicks > 0)
        Preview(dialog, [&](ImageBuffer* i) { DrawCircleThrough(i, s.first, m, s.circleCentred == 1); });
      break;
    case kBuildText:
      if (s.armed) Preview(dialog, [&](ImageBuffer* i) { DrawText(i, TextAt(m)); });
      break;
    // The remaining elements have no preview: they are drawn at once from their button or after a
    // parameter dialog.
    default:
      break;
  }
}

void Clicked(Window* dialog, LParam lParam) {
  OverlayBuilderState& s = S();
  const Pointed p = Locate(lParam);
  if (!p.inside) {
    // A click outside the image puts the current element down. Mouse moves and clicks then draw
    // nothing until an element button is pressed again.
    s.element = kBuildNone;
    return;
  }
  const NXR_POINT_2Df m = p.at;
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  switch (s.element) {
    case kBuildLine:
      if (s.clicks == 0) {
        s.first = m;
        s.clicks = 1;
      } else {
        Final(dialog, [&](ImageBuffer* i) { Line(i, s.first, m); });
        // The element stays chosen, so the next click starts another line.
        s.clicks = 0;
      }
      break;
    case kBuildContinuousLine:
      // Each end point becomes the next start. Clicks at A, B and C draw AB and BC, and the chain
      // ends when a command resets clicks or a click falls outside.
      if (s.clicks > 0) Final(dialog, [&](ImageBuffer* i) { Line(i, s.first, m); });
      s.first = m;
      s.clicks = 1;
      break;
    case kBuildHorizontalLine:
      Final(dialog, [&](ImageBuffer* i) { Line(i, {0, m.y}, {w, m.y}); });
      // Clearing the flag stops the preview from following the mouse. The click itself does not
      // depend on it.
      s.armed = 0;
      break;
    case kBuildVerticalLine:
      Final(dialog, [&](ImageBuffer* i) { Line(i, {m.x, 0}, {m.x, h}); });
      s.armed = 0;
      break;
    case kBuildCrosshair:
      Final(dialog, [&](ImageBuffer* i) { OverlayBuilder_DrawCrosshair(i, m.x, m.y); });
      s.armed = 0;
      break;
    case kBuildGrid:
      // Unlike the plain lines, a grid is drawn only while armed, so after one grid further clicks
      // do nothing until the flag is set again.
      if (!s.armed) break;
      Final(dialog, [&](ImageBuffer* i) { OverlayBuilder_DrawGrid(i, m.x, m.y, s.gridXPixels, s.gridYPixels); });
      s.armed = 0;
      break;
    case kBuildCircle:
      if (s.clicks == 0) {
        s.first = m;
        s.clicks = 1;
        if (s.circleCentred) {
          s.circleCentre = m;
          // The centre mark goes through Final, so it is part of the overlay and stays visible
          // under the circle previews that follow.
          Final(dialog, [&](ImageBuffer* i) {
            NXR_DrawSetPlusMarkerSize(i, kCentreMarkerSize);
            NXR_DrawPlusMarker(i, m);
          });
        }
      } else {
        Final(dialog, [&](ImageBuffer* i) { DrawCircleThrough(i, s.first, m, s.circleCentred == 1); });
        s.clicks = 0;
      }
      break;
    case kBuildCalibratedAngle:
      // A centred angle takes its vertex from the image size, so clicks have no meaning for it.
      if (s.angleCentred) break;
      s.vertex = m;
      if (s.work) NXR_DrawPlusMarker(s.work, m);
      Show(dialog);
      // Commits the marker, so that later previews, which restore from the committed copy, keep
      // showing it.
      if (s.work && s.committed) NXR_CopyImage(s.committed, s.work);
      // Lets the Calibrated angle button open its dialog again for the same vertex without a new
      // click. Clear and the Centered menu item reset it.
      s.vertexSet = 1;
      DrawCalibratedAngle(dialog, s.vertex);
      break;
    case kBuildText:
      s.textPosition = TextAt(m);
      Final(dialog, [&](ImageBuffer* i) { DrawText(i, s.textPosition); });
      s.armed = 0;
      break;
    default:
      break;
  }
}

// ---- files -----------------------------------------------------------------------

std::string OvlFilter() { return plat::FormatC("%s%s", "OVL files (*.OVL)|*.ovl|", "All files (*.*)|*.*|"); }

bool IsOvl(const std::string& path) {
  std::string extension;
  int length = 0;
  return App_GetFileExtensionCode(path, &extension, &length) == kOvlExtension;
}

void RememberFolder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A path without a folder part leaves the remembered folder as it was.
  if (!folder.empty()) App_Folders().liveOverlays = folder;
}

void OpenOverlayFile(Window* dialog) {
  OverlayBuilderState& s = S();
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.filter = OvlFilter();
  record.filterIndex = gFilterIndex;
  record.initialDir = App_Folders().liveOverlays;
  record.flags = plat::kOfnFileMustExist | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  const std::string path = record.fileName;
  // Done before the file is checked, so the folder is remembered even when the file is then
  // refused.
  RememberFolder(path);
  gFilterIndex = record.filterIndex;
  if (!IsOvl(path)) {
    App_MessageBox(dialog, "The file has an invalid extension.", kCaption, 0);
    return;
  }
  int status = 0;
  ImageBuffer* bitmap = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
  if (!bitmap || status != 0) {
    Drop(bitmap);
    App_MessageBox(dialog, "Error reading overlay file.", kCaption, 0);
    return;
  }
  int s1 = 0, s2 = 0;
  const int cameraWidth = Acquisition_GetImageWidth(&s1), cameraHeight = Acquisition_GetImageHeight(&s2);
  // The size is checked before Restart, so a file that does not fit leaves the current figure in
  // place.
  if (s1 == 0 && s2 == 0 && Width(bitmap) == cameraWidth && Height(bitmap) == cameraHeight) {
    // Restart takes the backup and empties all images, so the file replaces the figure instead of
    // being added to it. It must come before the three calls below, because it destroys the images
    // they draw on.
    Restart(dialog);
    Superimpose(bitmap, s.work);
    Superimpose(bitmap, s.committed);
    // The file's figure goes on the layer, not on the builder overlay, which receives it only with
    // OK.
    Superimpose(bitmap, s.layer);
  } else {
    App_MessageBox(dialog, "The size of the overlay does not match the image size.", kCaption, 0);
  }
  Drop(bitmap);
  Show(dialog);
}

void SaveOverlayFile(Window* dialog) {
  OverlayBuilderState& s = S();
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.filter = OvlFilter();
  record.filterIndex = gFilterIndex;
  record.initialDir = App_Folders().liveOverlays;
  record.flags = plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  // A fresh station has no overlay folder yet; where it cannot be made the
  // dialog still starts, and a failed write says so.
  if (!record.initialDir.empty()) (void)plat::CreateFolders(record.initialDir);
  if (!plat::GetSaveFileName(record)) return;
  std::string path = record.fileName;
  // A name such as "ring" is saved as "ring.OVL", so that the extension check in OpenOverlayFile
  // accepts it later.
  if (!IsOvl(path)) path += ".OVL";
  RememberFolder(path);
  // The file is the layer laid on a fresh matte image, without the camera picture below it.
  // Opening relies on the matte pixels to tell empty places from drawn ones.
  ImageBuffer* image = Magenta(s.width, s.height);
  Superimpose(s.layer, image);
  // The library writes through a temporary, so a failure leaves an older
  // file of that name as it was.
  const int written = image ? NXR_WriteWindowsBitmapFile(image, path.c_str()) : 5;
  Drop(image);
  // Silence here would let the operator believe the figure kept.
  if (written != 0) App_MessageBox(dialog, ("Cannot write to file " + path).c_str(), kCaption, 0);
}

// ---- commands --------------------------------------------------------------------

void PopUp(Window* dialog, int button, std::initializer_list<std::pair<int, const char*>> items, int marked) {
  plat::Menu* menu = plat::CreatePopupMenu();
  if (!menu) return;
  for (const auto& [id, text] : items)
    plat::AppendMenu(menu, id == marked ? plat::kMfChecked : 0u, static_cast<std::uintptr_t>(id), text);
  plat::Rect r{};
  plat::GetWindowRect(plat::GetDlgItem(dialog, button), &r);
  // The menu hangs from the button's lower right corner, one pixel up so that the two touch. The
  // chosen item comes back to the dialog as a command with its own id and is handled in Command.
  plat::TrackPopupMenu(menu, plat::kTpmRightAlign | plat::kTpmTopAlign | plat::kTpmLeftButton, r.right, r.bottom - 1,
                       0, dialog, nullptr);
  plat::DestroyMenu(menu);
}

// The first switch decides which ids belong to the builder and the second carries them out. A new
// command needs a case in both, or it returns false before the second is reached.
bool Command(Window* dialog, int id) {
  OverlayBuilderState& s = S();
  switch (id) {
    case kObOk: case kObCancel: case kObClear: case kObLine: case kObContinuousLine: case kObHorizontalLine:
    case kObVerticalLine: case kObCrosshair: case kObCentredCrosshair: case kObGrid: case kObBullseye:
    case kObBullseyeMore: case kObCircle: case kObCircleMore: case kObCalibratedCircle: case kObCalibratedAngle:
    case kObAngleMore: case kObText: case kObRingsItem: case kObCircleCentred: case kObCircleNotCentred:
    case kObAngleCentred: case kObAngleNotCentred: case kCmdOverlayOpen: case kCmdOverlaySaveAs:
    case kCmdOverlayExit: case kCmdOverlayHelp: case kCmdOverlayHowToUseHelp: case kCmdOverlayAbout:
      // Every builder command drops a half-finished line or circle, so a first point set for one
      // element is never joined to a click for another.
      s.clicks = 0;
      break;
    default:
      return false;
  }
  switch (id) {
    case kObOk:
      // Only here does the figure of this opening enter the builder overlay. It must happen before
      // Close, which destroys the layer.
      Superimpose(s.layer, s.overlay);
      Close(dialog, 1);
      break;
    case kObCancel:
      RestoreBackup();
      Close(dialog, 0);
      break;
    case kObClear:
      Restart(dialog);
      s.vertexSet = 0;
      break;
    case kObLine: s.element = kBuildLine; break;
    case kObContinuousLine: s.element = kBuildContinuousLine; break;
    case kObHorizontalLine: s.element = kBuildHorizontalLine, s.armed = 1; break;
    case kObVerticalLine: s.element = kBuildVerticalLine, s.armed = 1; break;
    case kObCrosshair: s.element = kBuildCrosshair, s.armed = 1; break;
    case kObCentredCrosshair:
      // Drawn at once without the mouse. Choosing the element also stops the previous one from
      // reacting to moves and clicks.
      s.element = kBuildCentredCrosshair;
      Final(dialog, [](ImageBuffer* i) { OverlayBuilder_DrawCentredCrosshair(i); });
      break;
    case kObGrid:
      OverlayBuilder_GridDialog(dialog, s);
      s.element = kBuildGrid;
      break;
    case kObBullseye: {
      s.element = kBuildBullseye;
      const int rings = LiveImageOverlay_GetSettings().rings;
      Final(dialog, [rings](ImageBuffer* i) { OverlayBuilder_DrawBullseye(i, rings); });
      break;
    }
    case kObBullseyeMore: PopUp(dialog, id, {{kObRingsItem, "&Choose number of rings"}}, 0); break;
    case kObCircle: s.element = kBuildCircle; break;
    case kObCircleMore:
      PopUp(dialog, id, {{kObCircleCentred, "&Centered"}, {kObCircleNotCentred, "&Not centered"}},
            s.circleCentred ? kObCircleCentred : kObCircleNotCentred);
      break;
    case kObCalibratedCircle:
      s.element = kBuildCalibratedCircle;
      // A Cancel draws nothing, whatever another element left armed.
      s.armed = 0;
      OverlayBuilder_CalibratedCircleDialog(dialog, s);
      DrawCalibratedCircle(dialog);
      break;
    case kObCalibratedAngle:
      s.element = kBuildCalibratedAngle;
      if (s.angleCentred) {
        Show(dialog);
        if (s.work && s.committed) NXR_CopyImage(s.committed, s.work);
        DrawCalibratedAngle(dialog, {static_cast<float>(s.width * 0.5), static_cast<float>(s.height * 0.5)});
      } else if (s.vertexSet) {
        DrawCalibratedAngle(dialog, s.vertex);
      }
      break;
    case kObAngleMore:
      PopUp(dialog, id, {{kObAngleCentred, "&Centered"}, {kObAngleNotCentred, "&Not centered"}},
            s.angleCentred ? kObAngleCentred : kObAngleNotCentred);
      break;
    case kObText:
      s.element = kBuildText;
      OverlayBuilder_TextDialog(dialog, s);
      break;
    case kObRingsItem: OverlayBuilder_BullseyeDialog(dialog); break;
    case kObCircleCentred: s.circleCentred = 1; break;
    case kObCircleNotCentred: s.circleCentred = 0; break;
    // The clicked vertex is forgotten, so switching back to Not centered asks for a new click.
    case kObAngleCentred: s.angleCentred = 1, s.vertexSet = 0; break;
    case kObAngleNotCentred: s.angleCentred = 0; break;
    case kCmdOverlayOpen: OpenOverlayFile(dialog); break;
    case kCmdOverlaySaveAs: SaveOverlayFile(dialog); break;
    case kCmdOverlayExit:
      // Exit switches the live overlay off and discards this opening's drawing as Cancel does, yet
      // it ends with 1 like OK.
      LiveImageOverlay_SetKind(kOverlayNone);
      RestoreBackup();
      Close(dialog, 1);
      break;
    case kCmdOverlayHelp: App_ShowHelp(dialog, kHelpTopic, 0); break;
    case kCmdOverlayHowToUseHelp: App_ShowHelp(dialog, kHowToUseHelpTopic, 0); break;
    case kCmdOverlayAbout: App_ShowAboutDialog(App_Instance(), dialog); break;
    default: break;
  }
  return true;
}

void Open(Window* dialog) {
  OverlayBuilderState& s = S();
  App_PlaceWindow(dialog, s.placement);
  s.preview.horizontalId = kObHorizontalBar;
  s.preview.verticalId = kObVerticalBar;
  ImageBuffer* current = App_CurrentImage();
  // The builder overlay must have the current image's size. One kept from an image of another size
  // is dropped, and the zero counter makes Start create a new one.
  if (s.overlay && (Width(s.overlay) != Width(current) || Height(s.overlay) != Height(current))) {
    Drop(s.overlay);
    s.openings = 0;
  }
  Start(dialog);
}

std::intptr_t BuilderProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  OverlayBuilderState& s = S();
  // The preview gets each message first, and what it handles goes no further. The state exists
  // before the dialog does, so this works from the first message on.
  if (std::intptr_t result = 0; ImagePreview_HandleMessage(dialog, s.preview, s.work, Factor(), message, wParam, &result))
    return result;
  switch (message) {
    case plat::kWmInitDialog:
      Open(dialog);
      return 1;
    case plat::kWmCommand:
      // Escape asks for Cancel: the builder closes only through its buttons
      // and File > Exit.
      if (plat::LoWord(wParam) == plat::kIdCancel) return 1;
      return Command(dialog, plat::LoWord(wParam)) ? 1 : 0;
    case plat::kWmMouseMove:
      MouseMoved(dialog, lParam);
      return 1;
    case plat::kWmLButtonDown:
      Clicked(dialog, lParam);
      return 1;
    // Runs however the dialog ended. The preview state outlives the dialog, so it must not keep
    // referring to scroll bars that are about to disappear.
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, s.placement);
      ImagePreview_ForgetBars(s.preview);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int OverlayBuilder_Run(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(instance, kBuilderDialog, owner, &BuilderProc, 0));
}

// The builder keeps ownership. Clear, Open, a restored backup and OverlayBuilder_Free replace or
// destroy the image, so fetch the pointer anew instead of storing it.
ImageBuffer* OverlayBuilder_GetOverlay() { return S().overlay; }

const OverlayBuilderState& OverlayBuilder_State() { return S(); }

void OverlayBuilder_Free() {
  OverlayBuilderState& s = S();
  ReleaseOpeningImages();
  Drop(s.backup);
  Drop(s.overlay);
  // With the counter at 0, a later opening starts with a new empty overlay.
  s.openings = 0;
}

void OverlayBuilder_RegisterTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kBuilderMenu, {{"&File",
                                       {{"Open", kCmdOverlayOpen},
                                        {"Save As...", kCmdOverlaySaveAs},
                                        {"Exit", kCmdOverlayExit}}},
                                      {"&Help",
                                       {{"Help", kCmdOverlayHelp},
                                        {"How to use help", kCmdOverlayHowToUseHelp},
                                        {"About...", kCmdOverlayAbout}}}});
  // The preview takes the left part: 640 x 480 pixels from (10, 10) and its
  // bars, as in the CAD Overlay dialog; the buttons stand to its right.
  constexpr int x = 384, w = 92, more = 478, h = 14;
  // The element buttons stand in rows 17 units apart, at 6, 23, 40 and so on. The small buttons
  // labelled with a double angle sign share the row of the element whose options they open.
  DialogTemplate t = ModalDialogTemplate(
      "Live Image Overlay Builder", 500, 290,
      {PushButton(kObLine, "Line", x, 6, w, h),
       PushButton(kObContinuousLine, "Continuous line", x, 23, w, h),
       PushButton(kObHorizontalLine, "Horizontal line", x, 40, w, h),
       PushButton(kObVerticalLine, "Vertical line", x, 57, w, h),
       PushButton(kObCrosshair, "Crosshair", x, 74, w, h),
       PushButton(kObCentredCrosshair, "Centered Crosshair", x, 91, w, h),
       PushButton(kObGrid, "Grid", x, 108, w, h),
       PushButton(kObBullseye, "Bull's eye", x, 125, w, h),
       PushButton(kObBullseyeMore, "\xC2\xBB", more, 125, 16, h),
       PushButton(kObCircle, "Circle", x, 142, w, h),
       PushButton(kObCircleMore, "\xC2\xBB", more, 142, 16, h),
       PushButton(kObCalibratedCircle, "Calibrated circle", x, 159, w, h),
       PushButton(kObCalibratedAngle, "Calibrated angle", x, 176, w, h),
       PushButton(kObAngleMore, "\xC2\xBB", more, 176, 16, h),
       PushButton(kObText, "Text", x, 193, w, h),
       PushButton(kObClear, "Clear", x, 220, w, h),
       DefaultButton(kObOk, "OK", x, 250, w, h),
       PushButton(kObCancel, "Cancel", x, 268, w, h)});
  // No close box: the builder ends through OK, Cancel or File > Exit.
  t.style = kWsPopup | kWsCaption;
  t.menuName = kBuilderMenu;
  // OverlayBuilder_Run finds the dialog by this name, so the templates have to be registered
  // before the first run.
  RegisterDialogTemplate(kBuilderDialog, std::move(t));
  OverlayBuilder_RegisterParameterTemplates();
}

}  // namespace app
