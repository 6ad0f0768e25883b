/*
 * Takes the undo copy, then turns the current image into its edge map in place; a missing image or
 * a failed computation shows one error, and the display is refreshed either way.
 */
#include "imagecmds/image_command.h"

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "nxr/enhance.h"

namespace app {

namespace {
constexpr int kLuminance = 3;
constexpr int kSobel = 0;
}  // namespace

void ImageCommand_EdgeMap() {
  Undo_SaveImage();
  ImageBuffer* image = App_CurrentImage();
  if (!image || NXR_ComputeEdgeMap(image, kLuminance, kSobel, 1) != 0)
    App_MessageBox(App_MainWindow(), "Error computing edge map.", "ERROR!", 0);
  Display_RefreshImage();
}

}  // namespace app
