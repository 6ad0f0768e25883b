// The menu commands of the image file commands, undo, clipboard and image
// information: guards and actions.
#include "common/commands.h"
#include "display/display.h"
#include "imagecmds/ids.h"
#include "imagecmds/image_command.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/register.h"
#include "imagecmds/undo.h"

namespace app {

// Each row joins a command id to its guards and its action. The six file, undo, clipboard and
// information commands share the same three guards. The zero offsets need the program fully
// stopped, not just paused, and a password as well, while the edge map has a single guard with its
// own message.
void ImageCmds_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdOpenImage, kCmdOpenImage, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) {
         // Saved before the dialog opens, while the current image is still the old one. This
         // happens even if the user then cancels.
         Undo_SaveImage();
         App_OpenImageFileDialog();
       }},
      {kCmdSaveImageAs, kCmdSaveImageAs, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { App_SaveImageAs(); }},
      {kCmdUndoRedo, kCmdUndoRedo, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) {
         // The swap comes first, since the layout and the refresh must work on the image now
         // current.
         SwapUndoImage();
         Display_LayoutImageView(0, 1);
         Display_RefreshImage();
       }},
      {kCmdCopyImage, kCmdCopyImage, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window* main, unsigned) { App_CopyImageToClipboard(main); }},
      {kCmdPasteImage, kCmdPasteImage, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window* main, unsigned) { App_PasteImageFromClipboard(main); }},
      {kCmdImageInfo, kCmdImageInfo, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { App_ShowImageInfoDialog(); }},
      {kCmdFovZeroOffsets, kCmdFovZeroOffsets, {LiveVideoOff, ProgramStopped, NotAutoFocusing, Password(0)},
       [](plat::Window*, unsigned) { App_ShowFovZeroOffsetsDialog(); }},
      {kCmdEdgeMap, kCmdEdgeMap, {ProgramStoppedOrPaused.Saying(kStopTheProgramFirst)},
       [](plat::Window*, unsigned) { ImageCommand_EdgeMap(); }},
  });
}

}  // namespace app
