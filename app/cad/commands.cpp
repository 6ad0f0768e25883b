// The menu commands of the CAD overlay: guards and actions.
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "common/commands.h"
#include "common/session.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdLiveImageOverlay, kCmdLiveImageOverlay, {},
     [](plat::Window* main, unsigned) { LiveImageOverlay_ShowDialog(App_Instance(), main); }},
    {kCmdOverlayToolbox, kCmdOverlayToolbox, {OperatorPermits}, [](plat::Window*, unsigned) { DXFOverlayToolbox_Toggle(); }},
    {kCmdOverlayOutput, kCmdOverlayOutput, {Only([] { return DXFOverlay_IsTranslationRotationWindowOpen() != 0; })},
     [](plat::Window*, unsigned) { DXFOverlay_OutputButton(); }},
});

}  // namespace
}  // namespace app
