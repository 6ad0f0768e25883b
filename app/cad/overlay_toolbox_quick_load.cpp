// The Overlay Toolbox's Quick Load field: every change of its text looks
// the text up in the correspondence file, and the first line that matches
// loads its drawing as a new preset, with its ancillary file, Measurement
// Toolbox file and variables. The key comes from a keyboard or a barcode
// scanner: it is outside input, read at most kQuickLoadLimit characters
// long; the files a line names are only read, never run.
#include <string>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/dxf_reader.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_file.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/overlay_toolbox_window.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "variables/variables.h"

namespace app {
namespace {

void Error(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

void EmptyAndFocus(plat::Window* window) {
  plat::Window* field = plat::GetDlgItem(window, kOtQuickLoad);
  if (!field) return;
  plat::SetWindowText(field, "");
  plat::SetFocus(field);
}

void StoreIntoActive() {
  const int kind = LiveImageOverlay_GetKind(), active = DXFOverlayToolbox_State().active;
  DXFOverlay_StorePlacement(kind, active);
  DXFOverlay_StoreStageOffset(kind, active);
}

void ReadMeasurementToolbox(plat::Window* window, const std::u16string& path) {
  const std::string shown = Utf16ToUtf8(path);
  if (!plat::FileExists(plat::NativePath(shown))) {
    Error(window, "The Measurement Toolbox specified cannot be loaded or does not exist: " + shown);
    return;
  }
  const auto& read = DXFOverlayToolbox_GetToolWindowHooks().readMeasurementToolbox;
  if (!read || read(window, path) != 1) {
    Error(window, "An error occurred reading in the Measurement Toolbox file: " + shown);
    return;
  }
}

// The line's two variable actions, the first then the second. A file
// action reads the first field's file as string variables and the
// second's as numerical variables.
void RunVariableActions(plat::Window* window, const CorrespondenceMatch& match) {
  for (int k = 0; k < 2; ++k) {
    const CorrespondenceAction& a = match.actions[k];
    if (a.action == kActionString || a.action == kActionNumber) {
      if (a.number < 1) {
        Error(window, std::string("Invalid DXF Correspondence File parameters: ") + " " + "Invalid Variable Number");
      } else if (a.action == kActionString) {
        Variables_SetStringVariableW(a.number, a.text);
      } else {
        Variables_SetNumericalVariable(a.number, Variables_ParseNumber(Utf16ToUtf8(a.text)));
      }
    } else if (a.action == kActionFile) {
      const std::string name = Utf16ToUtf8(a.text);
      if (!plat::FileExists(plat::NativePath(name))) {
        Error(window, std::string("Cannot open file") + " \"" + name + "\"");
      } else if (k == 0) {
        if (Variables_ReadStringFile(window, a.text) == 1 && Variables_IsStringWindowOpen() == 1)
          Variables_ShowStringValues();
      } else if (Variables_ReadNumericalFile(window, a.text) == 1 && Variables_IsNumericalWindowOpen() == 1) {
        Variables_ShowNumericalValues();
      }
    }
  }
}

}  // namespace

void DXFOverlayToolbox_QuickLoad(plat::Window* window) {
  if (!window || LiveImageOverlay_IsSheetOpen() != 0) return;
  std::string key = CutText(plat::GetDlgItemText(window, kOtQuickLoad), kQuickLoadLimit);
  String_Trim(key);
  const OverlayToolboxSettings settings = DXFOverlayToolbox_GetSettings();
  if (key.empty() || !plat::FileExists(plat::NativePath(settings.correspondenceFile))) return;
  CorrespondenceMatch match;
  // No line yet: the field keeps collecting characters.
  if (DXFOverlayToolbox_LookUpCorrespondence(key, &match) != 1) return;

  DXFOverlayToolbox_StopLiveVideoAndCrossSections();
  StoreIntoActive();
  const bool drawing = DXFOverlayToolbox_IsNoneW(match.dxfFile.c_str()) == 0;
  if (drawing) {
    if (DXFOverlay_LoadDxfFile(window, match.dxfFile.c_str(), 1, kSetNominal) != 0) return EmptyAndFocus(window);
    LiveImageOverlay_SetCadDrawingShown(1);
    DXFOverlayToolbox_SetButton(match.dxfFile.c_str(), match.hasAncillary, match.ancillaryFile.c_str(), match.x,
                                match.y, match.width, match.height, -1);
  }
  StoreIntoActive();
  DXFOverlay_ResetPlacement();
  if (drawing) LiveImageOverlay_SetKind(kOverlayCad);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  if (match.hasAncillary == 1 && DXFOverlayToolbox_IsNone(match.ancillaryFile.c_str()) == 0)
    DXFOverlayToolbox_StartAncillaryFile(window, match.ancillaryFile, match.x, match.y, match.width, match.height);
  if (match.hasMeasurementToolbox == 1) ReadMeasurementToolbox(window, match.measurementToolboxFile);
  RunVariableActions(window, match);
  if (Acquisition_IsLiveVideoOn() == 0) {
    if (plat::Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
    Acquisition_StartLiveVideo();
  }
  const auto& setQuickSaveName = DXFOverlayToolbox_GetToolWindowHooks().setQuickSaveName;
  if (settings.keyAsQuickSaveName == 1 && setQuickSaveName) setQuickSaveName(key);
  EmptyAndFocus(window);
}

}  // namespace app
