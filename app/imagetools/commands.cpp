// The menu commands of the image inspection tools: guards and actions.
#include "common/commands.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "imagetools/horizontal_profile.h"
#include "imagetools/ids.h"
#include "imagetools/image_geometry.h"
#include "imagetools/image_print.h"
#include "imagetools/magnifier.h"
#include "imagetools/pixel_viewer.h"
#include "imagetools/register.h"
#include "imagetools/vertical_profile.h"

namespace app {
namespace {

// The guards of every command that works on the still image.
const std::vector<Guard> kStill = {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing};

// The undo copy is taken first because the flip functions pass the current image itself to the
// library and get back only a status, so the old pixels would otherwise be gone. They return 0 for
// success, the opposite sense to the rotations, which return 1 when the image was replaced.
void Flip(int (*flip)()) {
  Undo_SaveImage();
  if (flip() != 0) App_MessageBox(App_MainWindow(), "Error flipping image.", "ERROR!", 0);
  Display_RefreshImage();
}

// The result is ignored on purpose: a failed rotation has already shown its own message through
// Install, and 0 can also mean that the angle dialog was cancelled, which is no error.
void Rotate(int (*rotate)()) {
  Undo_SaveImage();
  rotate();
  Display_RefreshImage();
}

}  // namespace

// Call this after static initialisation, since kStill is itself built then and the rows copy their
// guards from it. The pixel viewer's row has an empty guard list, so it can also be toggled while
// the other rows' guards would refuse.
void ImageTools_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdPrintImage, kCmdPrintImage, kStill, [](plat::Window*, unsigned) { ImagePrint_PrintCurrentImage(); }},
      {kCmdFlipTopToBottom, kCmdFlipTopToBottom, kStill,
       [](plat::Window*, unsigned) { Flip(&ImageGeometry_FlipTopToBottom); }},
      {kCmdFlipLeftToRight, kCmdFlipLeftToRight, kStill,
       [](plat::Window*, unsigned) { Flip(&ImageGeometry_FlipLeftToRight); }},
      {kCmdRotateClockwise, kCmdRotateClockwise, kStill,
       [](plat::Window*, unsigned) { Rotate(&ImageGeometry_RotateClockwise); }},
      {kCmdRotateCounterClockwise, kCmdRotateCounterClockwise, kStill,
       [](plat::Window*, unsigned) { Rotate(&ImageGeometry_RotateCounterClockwise); }},
      {kCmdRotateArbitrary, kCmdRotateArbitrary, kStill,
       [](plat::Window*, unsigned) { Rotate(&ImageGeometry_RotateArbitrary); }},
      {kCmdResizeImage, kCmdResizeImage, kStill,
       [](plat::Window*, unsigned) {
         // No refresh is needed here, because ImageGeometry_ResizeBy redraws after a successful
         // replacement.
         Undo_SaveImage();
         ImageGeometry_ResizeImage();
       }},
      {kCmdCutout, kCmdCutout, kStill, [](plat::Window*, unsigned) { ImageGeometry_StartCutout(); }},
      {kCmdMagnify, kCmdMagnify, kStill,
       [](plat::Window* main, unsigned) {
         Magnifier_Start(main);
         plat::SetFocus(main);
       }},
      {kCmdPixelViewer, kCmdPixelViewer, {}, [](plat::Window*, unsigned) { PixelViewer_Toggle(); }},
      {kCmdHorizontalProfile, kCmdHorizontalProfile, kStill, [](plat::Window*, unsigned) { HorizontalProfile_Toggle(); }},
      {kCmdVerticalProfile, kCmdVerticalProfile, kStill, [](plat::Window*, unsigned) { VerticalProfile_Toggle(); }},
  });
}

}  // namespace app
