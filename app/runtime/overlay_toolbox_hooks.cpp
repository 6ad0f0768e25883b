// What the Overlay Toolbox may do with the Program Toolbox when a preset's
// ancillary file is a program: it loads into the program
// and shows in the window, and runs when the options say so.
#include "cad/overlay_toolbox_presets.h"
#include "common/session.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/remote_load.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/toolbox.h"
#include "runtime/toolbox_window.h"

namespace app {

void ProgTbx_RegisterOverlayToolboxHooks() {
  OverlayToolboxProgramHooks hooks;
  hooks.runState = &ProgTbx_GetRunState;
  hooks.hasUnsavedChanges = [] { return ProgTbx_HasUnsavedChanges() != 0; };
  hooks.saveAs = &ProgTbx_SaveProgramAs;
  // The user chose the preset and its file: it loads from wherever it is.
  hooks.load = [](plat::Window* owner, const std::string& path) {
    const int loaded = ProgTbx_LoadProgramFile(owner, path, 1);
    if (loaded == 1) {
      ProgTbx_UpdateWindowTitle();
      ProgTbx_RefreshListing();
    }
    return loaded;
  };
  hooks.runAfterLoad = [] { return ProgTbx_Options().autoLaunch == 1; };
  hooks.run = [](plat::Window*) { ProgTbx_RunProgram(App_MainWindow()); };
  DXFOverlayToolbox_SetProgramHooks(std::move(hooks));
}

}  // namespace app
