// The main menu, the floating menu and the standard accelerators.
#include "frame/resources.h"

#include <mutex>
#include <string>

#include "acquisition/ids.h"
#include "cad/ids.h"
#include "calibration/ids.h"
#include "correction/ids.h"
#include "datagroups/ids.h"
#include "display/ids.h"
#include "frame/ids.h"
#include "imagecmds/ids.h"
#include "imagetools/ids.h"
#include "io/ids.h"
#include "measure/ids.h"
#include "motion/ids.h"
#include "operatormode/ids.h"
#include "presetter/ids.h"
#include "presetter/templates.h"
#include "security/ids.h"
#include "settings/ids.h"
#include "setupfiles/ids.h"
#include "statusbox/ids.h"
#include "runtime/ids.h"
#include "toolwindows/ids.h"
#include "common/dialogs.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "frame/dialogs.h"
#include "platform/menus.h"
#include "acquisition/templates.h"
#include "apf/templates.h"
#include "apf/cs_setup.h"
#include "drawing/settings.h"
#include "cad/live_image_overlay.h"
#include "calibration/templates.h"
#include "correction/templates.h"
#include "datagroups/templates.h"
#include "display/templates.h"
#include "generalsteps/templates.h"
#include "imagecmds/templates.h"
#include "imagesteps/templates.h"
#include "toolwindows/templates.h"
#include "imagetools/templates.h"
#include "io/templates.h"
#include "measstep/templates.h"
#include "measure/templates.h"
#include "motion/templates.h"
#include "operatormode/templates.h"
#include "security/templates.h"
#include "settingsdialogs/templates.h"
#include "runtime/templates.h"

namespace app {
namespace {

// A node left at its defaults; Declare makes a separator of any node whose text is negative.
MenuNode Sep() { return {}; }
// The id must not be 0, as Declare would then take the command for a pop-up and drop its id.
MenuNode Cmd(unsigned id, int text, bool dots = false) { return {text, id, dots, 0, {}}; }
// The id 0 is what marks a pop-up for Declare; the pop-up itself sends no command, only its items
// do.
MenuNode Pop(int text, std::vector<MenuNode> items) { return {text, 0, false, 0, std::move(items)}; }

// Builds the bar as a tree of text ids and command ids, without any label text; Declare looks the
// labels up later. The result has twelve top-level pop-ups, from File to Help, in the order they
// are shown.
std::vector<MenuNode> BuildLayout() {
  // Built ahead of the tree because its last entries come from a loop, which the nested braces
  // below cannot hold. It ends up under Tools.
  std::vector<MenuNode> annotation = {Cmd(kCmdAnnotationToolbox, kTextAnnotationToolbox, true), Sep(), Cmd(kCmdAnnotationPreferences, kTextAnnotationPreferences, true), Sep(),
                                      Cmd(kCmdAnnotationText, kTextText, true), Cmd(kCmdAnnotationLabel, kTextLabel, true), Sep()};
  // Adds eleven entries, pairing command and text by the same offset: i = 0 gives
  // kCmdFirstAnnotationTool with kTextLine, i = 10 gives both plus 10. Both sets of ids must
  // therefore stay consecutive and in the same order, or a label would stand on another tool's
  // command.
  for (int i = 0; i <= 10; ++i) annotation.push_back(Cmd(kCmdFirstAnnotationTool + i, kTextLine + i));
  // The one entry that carries a number besides its text. Cmd sets the number to 0, so it is
  // filled in afterwards, and the whole node goes to UiText_DefaultMenuLabel, which can then see
  // it.
  MenuNode camera = Cmd(kCmdFirstCamera, kTextCamera);
  camera.number = 1;
  // Text ids may repeat, since the command id decides what an entry does: kTextOpen stands under
  // Setup, Image and Data with three different commands. A command may repeat as well:
  // kCmdAnnotationPreferences is in Settings and again under Tools, Annotation.
  return {
      Pop(kTextFile, {Pop(kTextSetup, {Cmd(kCmdOpenSetup, kTextOpen, true), Cmd(kCmdSaveSetupAs, kTextSaveAs, true)}),
              Pop(kTextImage, {Cmd(kCmdOpenImage, kTextOpen, true), Cmd(kCmdSaveImageAs, kTextSaveAs, true), Sep(), Cmd(kCmdQuickSaveImage, kTextQuickSaveImage)}), Sep(),
              Pop(kTextData, {Cmd(kCmdStartDataFile, kTextOpen, true), Cmd(kCmdStopDataFile, kTextClose, true), Cmd(kCmdProLinkSend, kTextOutput, true)}), Sep(),
              Cmd(kCmdPrintImage, kTextPrintImage, true), Sep(), Cmd(kCmdExit, kTextExit)}),
      Pop(kTextEdit, {Cmd(kCmdUndoRedo, kTextUndoRedo), Sep(), Cmd(kCmdCopyImage, kTextCopyImageToClipboard), Cmd(kCmdPasteImage, kTextPasteImageFromClipboard), Sep(), Cmd(kCmdFlipTopToBottom, kTextFlipTopToBottom), Cmd(kCmdFlipLeftToRight, kTextFlipLeftToRight),
              Cmd(kCmdRotateClockwise, kTextRotateClockwise), Cmd(kCmdRotateCounterClockwise, kTextRotateCounterClockwise), Cmd(kCmdRotateArbitrary, kTextArbitraryRotation, true), Sep(), Cmd(kCmdResizeImage, kTextResizeImage, true), Cmd(kCmdCutout, kTextCutout)}),
      Pop(kTextView, {Cmd(kCmdMagnify, kTextMagnify), Cmd(kCmdFullScreen, kTextFullScreen), Cmd(kCmdStatusBox, kTextStatusBox), Sep(), Cmd(kCmdImageInfo, kTextImageInfo, true), Cmd(kCmdHardwareInfo, kTextAcquisitionHardwareInfo, true),
              Cmd(kCmdProcessorInfo, kTextProcessorInfo, true)}),
      Pop(kTextCustomize, {Cmd(kCmdUiCustomisation, kTextUserInterface, true), Pop(kTextDataTransfer, {Cmd(kCmdExcelCustomize, kTextExcel, true), Cmd(kCmdProLinkCustomize, kTextProLink, true)})}),
      Pop(kTextSecurity, {Cmd(kCmdSecurityManager, kTextSecurityManager, true), Cmd(kCmdOperatorModeSetup, kTextSetupOperatorMode)}),
      Pop(kTextSettings, {Pop(kTextSelectCamera, {camera}), Cmd(kCmdDeviceProperties, kTextImageCaptureDeviceProperties, true), Cmd(kCmdDeviceFormat, kTextImageCaptureDeviceFormat, true), Cmd(kCmdCaptureSettings, kTextImageCaptureSettings, true),
              Cmd(kCmdImageDisplaySettings, kTextImageDisplaySettings, true), Sep(), Cmd(kCmdUnits, kTextUnits, true), Cmd(kCmdFovZeroOffsets, kTextFOVZeroOffsets, true), Sep(),
              Cmd(kCmdMeasurementSettings, kTextMeasurementMode, true), Cmd(kCmdSnapMode, kTextSnapMode, true), Sep(), Cmd(kCmdGeneralPreferences, kTextGeneralPreferences, true), Cmd(kCmdAnnotationPreferences, kTextAnnotationPreferences, true), Sep(),
              Cmd(kCmdLiveImageOverlay, kTextLiveImageOverlay, true), Sep(), Cmd(kCmdMotionSettings, kTextMotionControlSettings, true), Sep(), Cmd(kCmdMachineManager, kTextManageMachines, true)}),
      Pop(kTextCommand, {Cmd(kCmdGrabSingleImage, kTextGrabSingleImage), Sep(),
              Pop(kTextDistortionCorrection, {Cmd(kCmdRadialDistortion, kTextRadialDistortionCorrection, true), Cmd(kCmdNonUniformDistortion, kTextNonUniformDistortionCorrection, true), Cmd(kCmdUniversalNonUniform, kTextUniversalNonUniformDistortionCorrection, true), Sep(),
                       Cmd(kCmdDistortionRefresh, kTextRefreshFromFile, true)}),
              Sep(), Cmd(kCmdParcentrality, kTextParcentralityCorrection, true), Sep(), Cmd(kCmdDeadPixelCorrection, kTextDeadPixelCorrection, true), Sep(), Cmd(kCmdOpticalCalibration, kTextOpticalCalibration, true),
              Pop(kTextLASERCalibration, {Cmd(kCmdLaserHorizontal, kTextHorizontalDirection, true), Cmd(kCmdLaserVertical, kTextVerticalDirection, true), Cmd(kCmdLaserAngleCorrection, kTextAngleCorrection, true)}),
              Cmd(kCmdMeasure, kTextMeasure), Cmd(kCmdCountingAndSizing, kTextCountingAndSizing, true), Sep(), Cmd(kCmdLiveVideo, kTextLiveVideo), Sep(), Cmd(kCmdProgramToolbox, kTextProgramToolbox, true), Sep(),
              Cmd(kCmdIllumination, kTextComputerControlledIllumination, true), Sep(), Cmd(kCmdZoomFocus, kTextZoomAndFocusControl, true), Cmd(kCmdMultiMag, kTextMultiMagLensControl, true), Cmd(kCmdStageMap2D, kText2DXYStageMapping, true),
              Sep(), Cmd(kCmdMotionControl, kTextMotionControl, true)}),
      Pop(kTextTools, {Cmd(kCmdSettingsToolbox, kTextSettingsToolbox, true), Sep(), Cmd(kCmdMeasurementToolbox, kTextMeasurementToolbox, true), Sep(), Cmd(kCmdOverlayToolbox, kTextOverlayToolbox, true), Sep(),
              Cmd(kCmdMotionToolbox, kTextMotionToolbox, true), Sep(), Pop(kTextAnnotation, annotation), Sep(), Cmd(kCmdTimer, kTextTimer, true), Sep(),
              Cmd(kCmdCoordinateToolbox, kTextCoordinateToolbox, true), Cmd(kCmdPixelViewer, kTextPixelViewer, true), Sep(), Cmd(kCmdFocusMeter, kTextFocusMeter, true), Sep(), Cmd(kCmdHorizontalProfile, kTextHorizontalProfile, true),
              Cmd(kCmdVerticalProfile, kTextVerticalProfile, true), Sep(), Cmd(kCmdEdgeMap, kTextEdgeMap, true), Sep(), Cmd(kCmdFocusBlending, kTextFocusBasedImageBlending, true), Sep(),
              Cmd(kCmdRemoteCommLog, kTextRemoteProgramCommunication, true)}),
      Pop(kTextDataGroups, {Cmd(kCmdSetupDataGroups, kTextSetupDataGroups, true), Cmd(kCmdManageDataGroups, kTextManageDataGroups, true), Sep(), Cmd(kCmdOpenAllDataGroups, kTextOpenAllDataGroups, true), Cmd(kCmdCloseAllDataGroups, kTextCloseAllDataGroups, true)}),
      Pop(kTextInputsOutputs, {Cmd(kCmdTestInputs, kTextTestDigitalInputs, true), Cmd(kCmdSetOutputs, kTextSetDigitalOutputs, true), Cmd(kCmdIoMonitoringSetup, kTextIOMonitoringConditions, true), Sep(), Cmd(kCmdReadAnalogInputs, kTextReadAnalogInputs, true)}),
      Pop(kTextVariables, {Cmd(kCmdNumericalVariables, kTextManageNumericalVariables, true), Cmd(kCmdStringVariables, kTextManageStringVariables, true)}),
      Pop(kTextHelp, {Cmd(kCmdHelp, kTextHelp), Cmd(kCmdHowToUseHelp, kTextHowToUseHelp), Sep(), Cmd(kCmdAbout, kTextAbout, true)}),
  };
}

// Turns the layout into the platform's menu declarations, depth first and in the same order. For
// File it meets id 0 and calls itself on the items; there Setup has id 0 again, and the next call
// yields its Open and Save As commands. Leaves end the recursion, and an empty list gives an empty
// result.
std::vector<plat::MenuItemDecl> Declare(const std::vector<MenuNode>& nodes) {
  std::vector<plat::MenuItemDecl> out;
  for (const MenuNode& n : nodes) {
    // Tested before the id, so that a separator never gets as far as the pop-up branch or the
    // label lookup.
    if (n.text < 0) {
      // A default-constructed declaration is the separator.
      out.emplace_back();
    } else if (n.id == 0) {
      // The label is made from the whole node, not from its text id alone, so that dots and number
      // are at hand too.
      out.emplace_back(UiText_DefaultMenuLabel(n), Declare(n.items));
    } else {
      out.emplace_back(UiText_DefaultMenuLabel(n), n.id);
    }
  }
  return out;
}

// Ctrl+letter entries match the character code (Ctrl+A is 1), so Tab (9)
// also gives the Ctrl+I command.
}  // namespace

// Builds the shortcut table anew on each call; App_RegisterResources registers it under
// kAcceleratorsName. The commands are the same ids the menu uses, so a shortcut and its menu entry
// lead to the same handling.
std::vector<plat::AccelEntry> App_StandardAccelerators() {
  // The letter must be a capital: 'O' gives 79 - 65 + 1 = 15, the code Ctrl+O produces, while a
  // small 'o' would give 47, the code of a slash. The flags stay 0 because the entry compares a
  // character and not a virtual key.
  auto ctrl = [](char letter, unsigned command) {
    return plat::AccelEntry{0, static_cast<unsigned>(letter - 'A' + 1), command};
  };
  using plat::kFVirtKey;
  // Four commands have two shortcuts: undo (Ctrl+Z, Alt+Backspace), copy (Ctrl+C, Ctrl+Insert),
  // paste (Ctrl+V, Shift+Insert) and live video (Ctrl+L, F2). Insert and the function keys produce
  // no character, so their entries need kFVirtKey. Each letter is used once; check this list
  // before adding another. Ctrl+R is the only way here to kCmdOverlayOutput, which has no entry in
  // the menu layout.
  return {ctrl('O', kCmdOpenImage), ctrl('S', kCmdSaveImageAs), ctrl('K', kCmdQuickSaveImage), ctrl('P', kCmdPrintImage), ctrl('Q', kCmdExit), ctrl('Z', kCmdUndoRedo),
          {kFVirtKey | plat::kFAlt, plat::kVkBack, kCmdUndoRedo}, ctrl('C', kCmdCopyImage),
          {kFVirtKey | plat::kFControl, plat::kVkInsert, kCmdCopyImage}, ctrl('V', kCmdPasteImage),
          {kFVirtKey | plat::kFShift, plat::kVkInsert, kCmdPasteImage}, {kFVirtKey, plat::kVkF1, kCmdHelp},
          ctrl('N', kCmdMeasure), ctrl('L', kCmdLiveVideo), {kFVirtKey, plat::kVkF2, kCmdLiveVideo}, ctrl('T', kCmdCountingAndSizing),
          ctrl('X', kCmdProgramToolbox), ctrl('I', kCmdMotionControl), ctrl('E', kCmdMeasurementSettings), ctrl('G', kCmdLiveImageOverlay), ctrl('U', kCmdIllumination), ctrl('W', kCmdZoomFocus),
          ctrl('R', kCmdOverlayOutput)};
}

const std::vector<MenuNode>& App_MenuLayout() {
  // Built on the first call, which C++ guards against several threads at once. Later calls return
  // the same object, so the reference stays good until the program's static objects are destroyed.
  static const std::vector<MenuNode> layout = BuildLayout();
  return layout;
}

// Registers the menus, the accelerators and the dialog templates by name, so it has to run before
// a window or dialog asks for one of them. The once flag makes repeated calls do nothing, and a
// second thread waits until the first has finished. Should a registration throw, the flag stays
// unset and the next call starts again from the top.
void App_RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Declared once and used for both menus, so the bar and the floating menu cannot differ in
    // entries or command ids.
    std::vector<plat::MenuItemDecl> bar = Declare(App_MenuLayout());
    plat::RegisterMenuTemplate(kMainMenuName, bar);
    // The floating menu is one pop-up holding the twelve pop-ups of the bar.
    plat::RegisterMenuTemplate(kFloatingMenuName, {plat::MenuItemDecl("Floating", bar)});
    // Registered under a name like the menus; MainWindowState has the place for the loaded table.
    plat::RegisterAcceleratorTable(kAcceleratorsName, App_StandardAccelerators());
    // From here on each call adds the dialog templates of one owner. A folder that gains its first
    // dialog needs its call inside this block, where the once flag covers it.
    App_RegisterCommonTemplates();
    App_RegisterFrameTemplates();
    Acquisition_RegisterTemplates();
    APF_RegisterTemplates();
    Calibration_RegisterTemplates();
    LiveImageOverlay_RegisterSheetTemplates();
    // The control section's set-up has templates of its own, which APF_RegisterTemplates above is
    // not relied on to add.
    APF_RegisterControlSectionSetupTemplates();
    Correction_RegisterTemplates();
    DataPack_RegisterTemplates();
    Display_RegisterTemplates();
    GeneralSteps_RegisterTemplates();
    ImageCmds_RegisterTemplates();
    ImageSteps_RegisterTemplates();
    ImageTools_RegisterTemplates();
    Io_RegisterTemplates();
    MeasStep_RegisterTemplates();
    Measure_RegisterTemplates();
    MotionControl_RegisterTemplates();
    OperatorMode_RegisterTemplates();
    Security_RegisterTemplates();
    Settings_RegisterTemplates();
    ProgTbx_RegisterTemplates();
    Presetter_RegisterTemplates();
    ToolWindows_RegisterTemplates();
  });
}

}  // namespace app
