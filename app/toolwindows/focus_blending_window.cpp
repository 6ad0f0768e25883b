// The focus-based image blending window: its two tabs and their controls,
// the window procedure, the settings dialog and the window's opening and
// closing. The stack's images are focus_blending_images.cpp's, the files
// focus_blending_files.cpp's, the build focus_blending_build.cpp's.
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "motion/dispatch.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/holding.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/units.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Drives a two-tab window from one state object that every function here reaches through this
// accessor. Messages enter at the window procedure, commands go on to one switch, and a typical
// command first reads the edits into the state, then changes the state or the stack, then writes
// the values and enabled states back to the controls. Only the shown tab's controls exist, so
// switching tabs destroys one set and builds the other from the state. The fields therefore have
// to be read before any step that destroys controls or moves the current image.
FocusBlendingState& S() { return FocusBlending_State(); }

constexpr const char* kTitle = "Focus-Based Image Blending";
constexpr const char* kTabError = "Error changing Focus Based Image Blending tabs.";

// Pixel size of one desktop-font column and line. The layout helpers multiply by these, so
// ReadMetrics must run before any window or control is created; until then the defaults apply.
int cw = 8, th = 16;

// Layout units become pixels by rounding to the nearest: with the default 8 by 16 cell, the
// window's 68.5 columns give 548 pixels and its 25.5 lines give 408.
int X(double columns) { return static_cast<int>(std::lround(columns * cw)); }
int Y(double lines) { return static_cast<int>(std::lround(lines * th)); }

// A missing window or control yields null, and the helpers below then do nothing. This lets
// callers address controls of either tab without asking which one is shown.
plat::Window* Item(plat::Window* w, int id) { return w ? plat::GetDlgItem(w, id) : nullptr; }

void Enable(plat::Window* w, int id, bool on) {
  if (plat::Window* c = Item(w, id)) plat::EnableWindow(c, on);
}

void Check(plat::Window* w, int id, bool on) {
  if (plat::Window* c = Item(w, id)) plat::SendMessage(c, plat::kBmSetCheck, on ? plat::kBstChecked : plat::kBstUnchecked, 0);
}

void SetText(plat::Window* w, int id, const std::string& text) {
  if (plat::Window* c = Item(w, id)) plat::SetWindowText(c, text.c_str());
}

// An absent control reads as empty text, the same as an empty edit, so a caller that must tell
// them apart has to test Item itself.
std::string GetText(plat::Window* w, int id) {
  plat::Window* c = Item(w, id);
  return c ? plat::GetWindowText(c) : std::string();
}

bool MotionConfigured() { return MotionControl_Config().hardwarePresent == 1 && MotionControl_ConfiguredAxisCount() > 0; }

float UnitPerMetre() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// Takes metres and returns text in the current linear unit: with a factor of 1000 per metre,
// 0.0015 is formatted as 1.5, to the decimals in force. The text is rounded, so reading it back
// need not give the same float.
std::string Shown(float metres) {
  return Units_FormatNumber(static_cast<double>(metres * UnitPerMetre()),
                            FocusBlending_Decimals());
}

// One control of a tab, in desktop-font columns and lines.
void Add(plat::Window* w, const char* cls, int id, const std::string& text, unsigned style, double x, double y,
         double cx, double cy) {
  // The control id travels in the menu argument, as is usual for child windows. A control that
  // can't be created is skipped, and later lookups of its id simply find nothing.
  plat::Window* c = plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, X(x), Y(y), X(cx),
                                         Y(cy), w, static_cast<unsigned>(id), nullptr, nullptr);
  if (!c) return;
  plat::SendMessage(c, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  // This list is what DestroyControls and EnableAllControls work through. A control created
  // without being entered here would survive a tab switch and stay usable during a build.
  S().controls.push_back(c);
}

void Button(plat::Window* w, int id, const char* text, double x, double y, double cx) {
  Add(w, plat::kButtonClass, id, text, plat::kBsPushButton | plat::kWsTabStop, x, y, cx, 1.5);
}
void Radio(plat::Window* w, int id, const char* text, double x, double y, double cx) {
  Add(w, plat::kButtonClass, id, text, plat::kBsAutoRadioButton | plat::kWsTabStop, x, y, cx, 1.3);
}
void Group(plat::Window* w, int id, const char* text, double x, double y, double cx, double cy) {
  Add(w, plat::kButtonClass, id, text, plat::kBsGroupBox, x, y, cx, cy);
}
void Label(plat::Window* w, int id, const std::string& text, double x, double y, double cx) {
  // The offset centres the label on an edit given the same y: at 3.5 the edit spans 3.5 to 4.9
  // lines and the label 3.65 to 4.85.
  Add(w, plat::kStaticClass, id, text, plat::kSsLeft, x, y + 0.15, cx, 1.2);
}
void Edit(plat::Window* w, int id, double x, double y, double cx, unsigned extra = 0) {
  Add(w, plat::kEditClass, id, "", plat::kEsAutoHScroll | plat::kWsBorder | plat::kWsTabStop | extra, x, y, cx, 1.4);
}

void CommonButtons(plat::Window* w) {
  Button(w, kFbClose, "Close", 2, 21, 12);
  Button(w, kFbHelpButton, "Help", 16, 21, 12);
  Button(w, kFbReset, "Reset", 30, 21, 12);
}

// Both tabs share the one list, so this removes whatever is in it. Clearing it afterwards keeps
// later loops from touching destroyed windows.
void DestroyControls() {
  for (plat::Window* c : S().controls) plat::DestroyWindow(c);
  S().controls.clear();
}

void ReadMetrics() {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  // A measurement of zero or less falls back to the defaults; otherwise all positions and sizes
  // would collapse to nothing.
  cw = m.charWidth > 0 ? m.charWidth : 8;
  th = m.height > 0 ? m.height : 16;
}

// "Stop video", "end measuring" and the step-button update of the commands.
void StopVideo() {
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
}
void EndMeasuring() {
  if (FocusBlending_IsMeasuring()) FocusBlending_AbortMeasure();
}
// With setChanged left true, the last computed result also counts as outdated, which keeps Measure
// and the surface plot disabled on the Process tab until the next Compute. Callers pass false when
// only the buttons need refreshing.
void StepButtonUpdate(plat::Window* w, bool setChanged = true) {
  FocusBlending_EnableStepButtons(w);
  if (setChanged) S().changedSinceComputing = 1;
}

void ClearShownEdits(plat::Window* w) {
  SetText(w, kFbShownImage, "");
  SetText(w, kFbPosition, "");
}

// The old tab must go before the new one is created: both use the same control list, so destroying
// afterwards would remove the new controls too. The values come last because the fresh edits are
// empty and the radios unchecked.
void ShowBuildTab(plat::Window* w) {
  S().currentTab = 0;
  FocusBlending_DestroyProcessTab(w);
  plat::InvalidateRect(w, nullptr, true);
  FocusBlending_CreateBuildTab(w);
  FocusBlending_RefillList(w);
  FocusBlending_ShowValues(w);
}

void ShowProcessTab(plat::Window* w) {
  S().currentTab = 1;
  FocusBlending_DestroyBuildTab(w);
  plat::InvalidateRect(w, nullptr, true);
  FocusBlending_CreateProcessTab(w);
  // New controls start out enabled, so the state is applied at once: without a sequence nothing
  // can be computed, and without a current result nothing can be measured or plotted.
  FocusBlending_EnableProcessControls(w, S().sequenceAvailable);
  FocusBlending_ShowValues(w);
}

void OnTabChanging(plat::Window* w) {
  // While the selection is changing, the tab control still reports the tab being left. This is the
  // last moment the Build tab's edits and list can be read, as the change that follows destroys
  // them.
  const int tab = static_cast<int>(plat::SendMessage(S().tabs, plat::kTcmGetCurSel, 0, 0));
  if (tab == 0) {
    FocusBlending_ReadBuildFields(w);
    FocusBlending_StoreListNames(w);
  } else if (tab == 1) {
    // The Process tab has none of these edits, so this call returns at once without changing the
    // state. A measurement is ended here because its button disappears with the tab.
    FocusBlending_ReadBuildFields(w);
    EndMeasuring();
  } else {
    App_MessageBox(w, kTabError, "ERROR!", 0);
  }
}

void OnTabChanged(plat::Window* w) {
  // By now the control reports the newly selected tab, unlike in OnTabChanging.
  const int tab = static_cast<int>(plat::SendMessage(S().tabs, plat::kTcmGetCurSel, 0, 0));
  if (tab == 0) ShowBuildTab(w);
  else if (tab == 1) ShowProcessTab(w);
  else App_MessageBox(w, kTabError, "ERROR!", 0);
}

// The Stop button's and the build end's common close: every control back.
void EndOfBuild(plat::Window* w) {
  // This enables everything, including controls that the build mode rules out, so the mode's own
  // restrictions have to be applied after it, not before.
  FocusBlending_EnableAllControls(w, 1);
  FocusBlending_EnableBuildControls(w, S().buildMode);
  FocusBlending_RefillList(w);
  FocusBlending_ShowValues(w);
  StepButtonUpdate(w, false);
}

void OnCommand(plat::Window* w, unsigned id, unsigned code) {
  FocusBlendingState& s = S();
  switch (id) {
    case kFbHelp: App_ShowHelp(w, 11, 0); return;
    case kFbHowToUseHelp: App_ShowHelp(w, 4, 0); return;
    case kFbAbout: App_ShowAboutDialog(App_Instance(), w); return;
    case kFbSaveAs:
      StopVideo();
      EndMeasuring();
      FocusBlending_ReadBuildFields(w);
      FocusBlending_SaveSequenceFile(w);
      return;
    case kFbOpen:
      StopVideo();
      EndMeasuring();
      FocusBlending_ReadBuildFields(w);
      // Setting the selection by message makes a tab control send no change notices, so the switch
      // to the Build tab is carried out by hand here, with the same destroy-then-create order as
      // ShowBuildTab.
      if (s.currentTab == 1) {
        plat::SendMessage(s.tabs, plat::kTcmSetCurSel, 0, 0);
        s.currentTab = 0;
        FocusBlending_DestroyProcessTab(w);
        plat::InvalidateRect(w, nullptr, true);
        FocusBlending_CreateBuildTab(w);
      }
      s.changedSinceComputing = 1;
      FocusBlending_OpenSequenceFile(w);
      s.currentImage = 0;
      // An opened sequence is treated as a manually built one, so its images can be added to,
      // removed and repositioned.
      s.buildMode = 0;
      FocusBlending_RefillList(w);
      FocusBlending_ShowValues(w);
      FocusBlending_EnableBuildControls(w, 0);
      FocusBlending_EnableSequenceControls(w, s.sequenceAvailable);
      StepButtonUpdate(w, false);
      return;
    case kFbNew:
    case kFbReset:
      FocusBlending_Reset(w);
      FocusBlending_EnableBuildControls(w, s.buildMode);
      // Both enable calls are made whichever tab is shown; ids that don't exist at the moment are
      // skipped.
      FocusBlending_EnableProcessControls(w, s.sequenceAvailable);
      FocusBlending_ShowValues(w);
      return;
    case kFbSettings:
      EndMeasuring();
      FocusBlending_ReadBuildFields(w);
      FocusBlending_ShowSettingsDialog(w);
      FocusBlending_ShowValues(w);
      return;
    case kFbAdd:
      FocusBlending_ReadBuildFields(w);
      // When nothing was added, the mode, the buttons and the computed result stay as they were.
      if (!FocusBlending_AddImageFile(w)) return;
      s.buildMode = 0;
      FocusBlending_EnableBuildControls(w, 0);
      FocusBlending_EnableSequenceControls(w, s.sequenceAvailable);
      StepButtonUpdate(w);
      return;
    case kFbRemove:
      // Read before removing: a position typed for the current image is stored under its index,
      // and after the removal that index could belong to another image or to none.
      FocusBlending_ReadBuildFields(w);
      FocusBlending_RemoveSelectedImage(w);
      SetText(w, kFbPosition, "");
      // No image is current after a removal. With -1, ReadBuildFields stores no position and
      // RefillList selects no entry.
      s.currentImage = -1;
      FocusBlending_EnableSequenceControls(w, s.sequenceAvailable);
      StepButtonUpdate(w);
      return;
    case kFbList:
      // A list box also reports other events, such as focus changes, through the same command id.
      // Only a new selection is acted on.
      if (code != plat::kLbnSelChange) return;
      // The position edit still belongs to the previously selected image here, so a typed value
      // has to be stored before the newly selected one is shown.
      FocusBlending_ReadBuildFields(w);
      FocusBlending_ShowSelectedImage(w);
      StepButtonUpdate(w);
      return;
    case kFbBuildSequence:
      // A build needs accepted fields and at least one configured axis. The controls are disabled
      // before the start so that nothing can alter the stack while the thread fills it; if the
      // start is refused, EndOfBuild gives them back at once.
      if (FocusBlending_ReadBuildFields(w) == 1 && MotionConfigured()) {
        FocusBlending_EnableAllControls(w, 0);
        if (!FocusBlending_StartAutoBuild(w)) EndOfBuild(w);
      }
      s.changedSinceComputing = 1;
      return;
    case kFbStop:
      // Motion is halted before the wait for the build thread. The controls are restored only
      // after that wait, when the thread no longer touches the stack.
      MotionControl_StopAllMotion(App_MainWindow());
      FocusBlending_WaitForAutoBuild();
      s.sequenceAvailable = 0;
      EndOfBuild(w);
      return;
    case kFbCurrentTop: FocusBlending_ShowAxisPosition(Item(w, kFbTop)); return;
    case kFbCurrentBottom: FocusBlending_ShowAxisPosition(Item(w, kFbBottom)); return;
    case kFbPlay:
      FocusBlending_ReadBuildFields(w);
      s.changedSinceComputing = 1;
      // One button starts and stops playback, and the playing flag decides which. ReadBuildFields
      // runs beforehand, so a typed position is stored before the edits are cleared.
      if (s.playing) {
        FocusBlending_StopPlayback(w);
      } else {
        StopVideo();
        ClearShownEdits(w);
        FocusBlending_SetPlayButton(w, 0);
        FocusBlending_StartPlayback(w);
      }
      return;
    case kFbNext:
    case kFbPrevious:
      StopVideo();
      FocusBlending_ReadBuildFields(w);
      // The direction is 1 for the next image and 2 for the previous one, not a signed step.
      FocusBlending_StepImage(w, id == static_cast<unsigned>(kFbNext) ? 1 : 2);
      StepButtonUpdate(w);
      return;
    // Goes through the close message, so this button and the title bar's close share CloseRequest.
    case kFbClose: plat::SendMessage(w, plat::kWmClose, 0, 0); return;
    case kFbHelpButton:
      App_ShowHelp(w, 11, 0);
      FocusBlending_RefillList(w);
      return;
    case kFbManual:
      // A radio button also sends a command when it is already selected. Without this test such a
      // click would throw away the sequence, since changing the mode empties the stack.
      if (s.buildMode != 1) return;
      s.buildMode = 0;
      FocusBlending_Stack().Destroy();
      s.sequenceAvailable = 0;
      s.changedSinceComputing = 1;
      FocusBlending_EnableSaveAs(w, 0);
      ClearShownEdits(w);
      FocusBlending_EnableBuildControls(w, 0);
      FocusBlending_EnableSequenceControls(w, 0);
      return;
    case kFbAutomatic:
      if (s.buildMode != 0) return;
      s.buildMode = 1;
      FocusBlending_Stack().Destroy();
      FocusBlending_ClearList(w);
      // The stored names describe images that have just been discarded, so they go together with
      // the list's entries.
      s.storedNames.clear();
      s.changedSinceComputing = 1;
      s.sequenceAvailable = 0;
      FocusBlending_EnableSaveAs(w, 0);
      ClearShownEdits(w);
      FocusBlending_EnableBuildControls(w, 1);
      FocusBlending_EnableSequenceControls(w, 0);
      return;
    case kFbCompute:
      if (s.displayChoice == 0) FocusBlending_ShowFocusedImage(w);
      else FocusBlending_ShowSurfaceMap(w);
      // Must be set before EnableProcessControls, which reads it to decide whether Measure and the
      // surface plot are available.
      s.changedSinceComputing = 0;
      FocusBlending_EnableProcessControls(w, s.sequenceAvailable);
      FocusBlending_UpdateSurfacePlot();
      return;
    case kFbMeasure: FocusBlending_ToggleMeasure(); return;
    case kFbFocusedImage: s.displayChoice = 0; return;
    case kFbSurfaceMap: s.displayChoice = 1; return;
    case kFbSurfacePlot: FocusBlending_Toggle3DSurfacePlot(w); return;
    default: return;
  }
}

void CloseRequest(plat::Window* w) {
  EndMeasuring();
  FocusBlending_ReadBuildFields(w);
  // The names live in the list box until they are copied, and CloseWindow destroys it. On the
  // Process tab there is no list, so the names stored when leaving the Build tab are kept.
  FocusBlending_StoreListNames(w);
  FocusBlending_CloseWindow();
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // Set during creation, before CreateWindowEx has returned, so code called from here on can
      // already find the window through the state.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
      return 0;
    case plat::kWmDestroy: App_RememberPlacement(w, S().placement); return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmClose: CloseRequest(w); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lp);
      // Notices from other senders break out of the switch and reach the default procedure.
      if (!header || header->idFrom != static_cast<std::uintptr_t>(kFbTabs)) break;
      if (header->code == plat::kTcnSelChanging) OnTabChanging(w);
      else if (header->code == plat::kTcnSelChange) OnTabChanged(w);
      return 0;
    }
    case plat::kWmCtlColorStatic:
      // Static controls are painted white in manual mode and in the button face colour in
      // automatic mode and on the Process tab. Both are shared system brushes, so nobody here
      // deletes them.
      return reinterpret_cast<plat::LResult>(S().whiteBackground ? plat::GetStockObject(plat::kWhiteBrush)
                                                                 : plat::GetSysColorBrush(plat::kColorBtnFace));
    case plat::kWmTimer:
      if (wp == kFocusPlaybackTimer) FocusBlending_PlaybackTick(w);
      return 0;
    case kMsgFocusBuildEnded:
      // The thread posts this message as it ends and may still be finishing, so it is waited for
      // before the stack is counted and the controls return.
      FocusBlending_WaitForAutoBuild();
      FocusBlending_ReportBuildEnd(w, static_cast<int>(wp));
      // A sequence takes at least two images: a build stopped after one slice leaves saving and
      // playback unavailable.
      S().sequenceAvailable = FocusBlending_Stack().Count() > 1 ? 1 : 0;
      FocusBlending_EnableSaveAs(w, S().sequenceAvailable);
      EndOfBuild(w);
      FocusBlending_EnableSequenceControls(w, S().sequenceAvailable);
      return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp), plat::HiWord(wp)); return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

FocusBlendingState& FocusBlending_State() {
  // Created on first use and kept until the program ends, so settings, positions and placement
  // survive closing and reopening the window.
  static FocusBlendingState state;
  return state;
}

plat::Window* FocusBlending_GetWindow() { return S().window; }

int FocusBlending_Decimals() {
  return App_CurrentImage() ? Units_GetAutoDecimals(nullptr, App_CurrentImage(), kKindLength)
                            : Units_GetNumberOfDecimals();
}

FocusBlendingSettings FocusBlending_GetSettings() { return S().settings; }
void FocusBlending_SetSettings(const FocusBlendingSettings& settings) { S().settings = settings; }

void FocusBlending_CreateBuildTab(plat::Window* w) {
  Group(w, kFbModeGroup, "Build mode", 1, 2.3, 33, 3.6);
  Radio(w, kFbManual, "Manually build image sequence", 2, 3.3, 31);
  Radio(w, kFbAutomatic, "Automatically build image sequence", 2, 4.5, 31);
  Button(w, kFbAdd, "Add", 1, 6.4, 15);
  Button(w, kFbRemove, "Remove", 19, 6.4, 15);
  Add(w, plat::kListBoxClass, kFbList, "", plat::kLbsNotify | plat::kWsVScroll | plat::kWsBorder | plat::kWsTabStop, 1,
      8.2, 33, 8.5);
  Label(w, kFbAxisLabel, "", 1, 17.2, 14);
  Edit(w, kFbPosition, 16, 17.2, 18);
  Edit(w, kFbShownImage, 16, 18.9, 18, plat::kEsReadOnly);
  Group(w, kFbAutoGroup, "Automatic build", 36, 2.3, 31, 9.6);
  Label(w, kFbTopLabel, "Top position:", 37, 3.5, 14);
  Edit(w, kFbTop, 51, 3.5, 8);
  Button(w, kFbCurrentTop, "Current", 59.5, 3.5, 7);
  Label(w, kFbBottomLabel, "Bottom position:", 37, 5.3, 14);
  Edit(w, kFbBottom, 51, 5.3, 8);
  Button(w, kFbCurrentBottom, "Current", 59.5, 5.3, 7);
  Label(w, kFbSlicesLabel, "Number of slices:", 37, 7.1, 14);
  Edit(w, kFbSlices, 51, 7.1, 8, plat::kEsNumber);
  Button(w, kFbBuildSequence, "Build Sequence", 37, 9.4, 15);
  Button(w, kFbStop, "Stop", 53, 9.4, 13.5);
  Group(w, kFbSequenceGroup, "Sequence", 36, 12.6, 31, 6.4);
  Button(w, kFbPlay, "Play Sequence", 37, 14, 29);
  Button(w, kFbPrevious, "<< Previous", 37, 16.3, 14);
  Button(w, kFbNext, "Next >>", 52, 16.3, 14);
  CommonButtons(w);
  // The controls were just created enabled and have to be brought in line with the state. This
  // call also chooses the background colour and repaints the window.
  FocusBlending_EnableBuildControls(w, S().buildMode);
  FocusBlending_EnableSequenceControls(w, S().sequenceAvailable);
  FocusBlending_SetPlayButton(w, S().playing ? 0 : 1);
}

void FocusBlending_CreateProcessTab(plat::Window* w) {
  Button(w, kFbCompute, "Compute and Display", 2, 3, 24);
  Group(w, kFbDisplayGroup, "Displayed Image", 2, 5.5, 30, 4.6);
  Radio(w, kFbFocusedImage, "Varazoz Arodu Image", 3, 6.8, 27);
  Radio(w, kFbSurfaceMap, "Surface Map Image", 3, 8.3, 27);
  Button(w, kFbMeasure, "Measure", 2, 11.5, 24);
  Button(w, kFbSurfacePlot, "3D Surface Plot", 2, 13.5, 24);
  CommonButtons(w);
  S().whiteBackground = 0;
}

void FocusBlending_DestroyBuildTab(plat::Window*) { DestroyControls(); }
void FocusBlending_DestroyProcessTab(plat::Window*) { DestroyControls(); }

void FocusBlending_EnableAllControls(plat::Window* w, int enable) {
  for (plat::Window* c : S().controls) plat::EnableWindow(c, enable != 0);
  if (S().tabs) plat::EnableWindow(S().tabs, enable != 0);
  // Stop works opposite to the rest. It is itself in the list the loop has just handled, so it has
  // to be set afterwards; while all else is disabled, it is the one control left to end a build.
  Enable(w, kFbStop, enable == 0);
}

// Splits the Build tab in two: the range and slice controls work only in automatic mode, the list,
// Add, Remove and position only in manual mode. The mode is passed in and not stored, so callers
// set buildMode themselves.
void FocusBlending_EnableBuildControls(plat::Window* w, int buildMode) {
  const bool automatic = buildMode == 1;
  for (int id : {kFbTop, kFbBottom, kFbSlices, kFbCurrentTop, kFbCurrentBottom, kFbBuildSequence, kFbTopLabel,
                 kFbBottomLabel, kFbSlicesLabel})
    Enable(w, id, automatic);
  for (int id : {kFbAdd, kFbRemove, kFbList, kFbPosition, kFbAxisLabel}) Enable(w, id, !automatic);
  Enable(w, kFbStop, false);
  S().whiteBackground = automatic ? 0 : 1;
  plat::InvalidateRect(w, nullptr, true);
}

void FocusBlending_EnableProcessControls(plat::Window* w, int enable) {
  for (int id : {kFbCompute, kFbDisplayGroup, kFbFocusedImage, kFbSurfaceMap}) Enable(w, id, enable != 0);
  // Measuring and plotting need a result that still matches the images and settings, so a sequence
  // alone is not enough.
  const bool results = enable != 0 && S().changedSinceComputing == 0;
  Enable(w, kFbMeasure, results);
  Enable(w, kFbSurfacePlot, results);
}

void FocusBlending_EnableSaveAs(plat::Window* w, int flag) {
  plat::Menu* menu = w ? plat::GetMenu(w) : nullptr;
  if (!menu) return;
  plat::EnableMenuItem(menu, kFbSaveAs, plat::kMfByCommand | (flag ? plat::kMfEnabled : plat::kMfGrayed));
  plat::DrawMenuBar(w);
}

void FocusBlending_EnableSequenceControls(plat::Window* w, int enable) {
  for (int id : {kFbPlay, kFbNext, kFbPrevious, kFbSequenceGroup}) Enable(w, id, enable != 0);
}

void FocusBlending_EnableStepButtons(plat::Window* w) {
  // Without a sequence, or during playback, the buttons keep the state that EnableSequenceControls
  // or SetPlayButton gave them.
  if (!S().sequenceAvailable || S().playing) return;
  const int n = FocusBlending_Stack().Count();
  // With three images, index 2 disables Next and index 0 disables Previous. With no current image,
  // -1, Next is enabled and Previous is not.
  Enable(w, kFbNext, S().currentImage < n - 1);
  Enable(w, kFbPrevious, S().currentImage > 0);
}

// Copies the Build tab's edits into the state, and a changed position into the stack. Returns 0
// only for a top below the bottom; Build Sequence refuses to start on that, while the other
// commands carry on with the values held before.
int FocusBlending_ReadBuildFields(plat::Window* w) {
  FocusBlendingState& s = S();
  // With the Process tab shown there is nothing to read, and the state already holds the values
  // taken when the Build tab was left. This counts as success.
  if (s.currentTab != 0 || !Item(w, kFbTop)) return 1;
  const float perMetre = UnitPerMetre();
  const float top = Units_ParseValue(GetText(w, kFbTop).c_str(), kKindLength);  // metres
  const float bottom = Units_ParseValue(GetText(w, kFbBottom).c_str(), kKindLength);
  const std::optional<double> slices = plat::ParseDouble(GetText(w, kFbSlices));
  // Equal positions pass. On a refusal the edits go back to the last accepted values and nothing
  // is stored, neither the slice count nor a typed position.
  if (top < bottom) {
    App_MessageBox(w, "Top position must be greater than bottom position.", "ERROR!", 0);
    SetText(w, kFbTop, Shown(s.top));
    SetText(w, kFbBottom, Shown(s.bottom));
    return 0;
  }
  s.top = top, s.bottom = bottom;
  // Text that is no number keeps the old count. The clamp keeps the conversion to int in range: -5
  // becomes -1, which the build's minimum of two slices then refuses, and 7.9 is cut to 7.
  if (slices && std::isfinite(*slices)) s.slices = static_cast<int>(std::clamp(*slices, -1.0, 1e6));
  // Only a position the user changed is stored: the shown text is rounded.
  const std::string typed = GetText(w, kFbPosition);
  if (s.currentImage >= 0 && !typed.empty() && typed != s.shownPosition) {
    const std::optional<double> position = plat::ParseDouble(typed);
    // The edit shows the current unit and the stack holds metres: with 1000 units per metre, 2.5
    // is stored as 0.0025.
    if (position && std::isfinite(*position))
      FocusBlending_Stack().SetPosition(s.currentImage, static_cast<float>(*position) / perMetre);
    // Remembering the text means the next read, which nearly every command makes, finds no change
    // and stores nothing again.
    s.shownPosition = typed;
  }
  return 1;
}

void FocusBlending_ClearList(plat::Window* w) {
  if (plat::Window* list = Item(w, kFbList)) plat::SendMessage(list, plat::kLbResetContent, 0, 0);
}

// The list shows the stack's images, and only those: it is emptied first.
void FocusBlending_RefillList(plat::Window* w) {
  plat::Window* list = Item(w, kFbList);
  if (!list) return;
  plat::SendMessage(list, plat::kLbResetContent, 0, 0);
  const std::vector<std::string> names = FocusBlending_Stack().Names();
  for (size_t k = 0; k < names.size(); ++k) {
    // A grabbed image has no file name and is listed by its place counted from one, so the first
    // is Slice 1. Since the number follows the place, it shifts when an earlier image is removed.
    const std::string text = names[k].empty() ? plat::FormatC("Slice %zu", k + 1) : names[k];
    plat::SendMessage(list, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(text.c_str()));
  }
  // Emptying the list lost the selection. It is restored only if the current index still exists in
  // the stack.
  if (S().currentImage >= 0 && S().currentImage < static_cast<int>(names.size()))
    plat::SendMessage(list, plat::kLbSetCurSel, static_cast<plat::WParam>(S().currentImage), 0);
}

void FocusBlending_StoreListNames(plat::Window* w) {
  plat::Window* list = Item(w, kFbList);
  if (!list) return;
  const int n = static_cast<int>(plat::SendMessage(list, plat::kLbGetCount, 0, 0));
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) {
    const int length = static_cast<int>(plat::SendMessage(list, plat::kLbGetTextLen, static_cast<plat::WParam>(k), 0));
    // A negative length is the list box's error value. Returning here leaves the names stored
    // earlier untouched instead of replacing them with a partial set.
    if (length < 0) {
      App_MessageBox(w, "Error retrieving file name from list box.", "ERROR!", 0);
      return;
    }
    // The list box writes a terminating zero after the text, so a name of 5 characters needs a
    // buffer of 6; the extra one is cut off again below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    plat::SendMessage(list, plat::kLbGetText, static_cast<plat::WParam>(k), reinterpret_cast<plat::LParam>(text.data()));
    text.resize(static_cast<size_t>(length));
    names.push_back(text);
  }
  S().storedNames = names;
}

// Puts the build values, settings and stack back to their starting state but keeps the display
// choice and the window placement. Apart from the list, the shown edits and the Save as entry,
// controls are left to the caller.
void FocusBlending_Reset(plat::Window* w) {
  FocusBlendingState& s = S();
  // Playback is stopped while the stack still has its images, as the steps below empty it.
  if (s.playing) FocusBlending_StopPlayback(w);
  s.bottom = s.top = 0.0f;
  s.slices = 2;
  s.settings.sequenceInterval = 1.0f;
  s.settings.axis = 2;
  s.settings.algorithm = 1;
  s.buildMode = 0;
  s.sequenceAvailable = 0;
  s.currentImage = -1;
  s.changedSinceComputing = 1;
  FocusBlending_Stack().Destroy();
  FocusBlending_ClearList(w);
  s.storedNames.clear();
  ClearShownEdits(w);
  FocusBlending_EnableSaveAs(w, 0);
}

// The button's text names what the next press does. During playback both step buttons are off;
// once stopped, they depend on the current image again.
void FocusBlending_SetPlayButton(plat::Window* w, int stopped) {
  SetText(w, kFbPlay, stopped ? "Play Sequence" : "Stop Playback");
  if (stopped) {
    FocusBlending_EnableStepButtons(w);
  } else {
    Enable(w, kFbNext, false);
    Enable(w, kFbPrevious, false);
  }
}

void FocusBlending_ShowAxisPosition(plat::Window* edit) {
  if (!edit || !MotionConfigured()) return;
  const int axis = S().settings.axis;
  // The chosen axis is kept as a plain index and may lie beyond the axes configured now, so it is
  // checked before each use for motion.
  if (axis < 0 || axis >= MotionControl_ConfiguredAxisCount()) {
    App_MessageBox(S().window, "Cannot perform the Image Blending operation on the selected axis.", "ERROR!", 0);
    return;
  }
  MotionControl_ReadAxisPosition(App_MainWindow(), axis);
  // Only the edit changes here. The value reaches the state with the next ReadBuildFields, which
  // also checks it against the other end of the range.
  plat::SetWindowText(edit, Units_FormatNumber(MotionControl_GetAxisPosition(axis),
                                               FocusBlending_Decimals())
                                .c_str());
}

// Writes the state into whichever controls exist, so it serves both tabs. It overwrites the edits,
// so anything typed has to be read first. The position edit is not among them.
void FocusBlending_ShowValues(plat::Window* w) {
  const FocusBlendingState& s = S();
  SetText(w, kFbTop, Shown(s.top));
  SetText(w, kFbBottom, Shown(s.bottom));
  SetText(w, kFbSlices, plat::FormatC("%d", s.slices));
  Check(w, kFbManual, s.buildMode == 0);
  Check(w, kFbAutomatic, s.buildMode == 1);
  Check(w, kFbFocusedImage, s.displayChoice == 0);
  Check(w, kFbSurfaceMap, s.displayChoice == 1);
  const char letter = MotionControl_GetAxisName(s.settings.axis);
  SetText(w, kFbAxisLabel, plat::FormatC("%c %s:", letter, "position"));
}

// ---- the settings dialog ----------------------------------------------------------

namespace {

// The order is part of the meaning: the algorithm number is the entry's index plus one, so 1 is
// the first entry. A new entry also needs the upper limit of the clamp in SettingsProc raised.
constexpr const char* kAlgorithms[] = {"Sharpest image", "Gradient-weighted blend", "Squared-gradient blend",
                                       "Sharpest image (3 x 3 mean)"};

std::intptr_t SettingsProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam) {
  FocusBlendingSettings& s = S().settings;
  switch (m) {
    case plat::kWmInitDialog: {
      plat::Window* axes = plat::GetDlgItem(d, kFbsAxis);
      const int count = std::max(1, MotionControl_ConfiguredAxisCount());
      // At least one axis is listed, and the list reaches the stored one even if fewer are
      // configured: with one axis configured and index 2 stored, three entries appear. Otherwise
      // the selection below would have nothing to select.
      for (int a = 0; a < std::max(count, s.axis + 1) && a < kMaxAxes; ++a) {
        const std::string name = plat::FormatC("%c", MotionControl_GetAxisName(a));
        plat::SendMessage(axes, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(name.c_str()));
      }
      plat::SendMessage(axes, plat::kCbSetCurSel, static_cast<plat::WParam>(s.axis), 0);
      plat::Window* algorithms = plat::GetDlgItem(d, kFbsAlgorithm);
      for (const char* a : kAlgorithms) plat::SendMessage(algorithms, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(a));
      // A stored number outside 1 to 4 is shown as the nearest entry: 0 selects the first and 9
      // the last.
      plat::SendMessage(algorithms, plat::kCbSetCurSel, static_cast<plat::WParam>(std::clamp(s.algorithm, 1, 4) - 1), 0);
      plat::SetDlgItemText(d, kFbsInterval, Units_FormatNumber(s.sequenceInterval, 3).c_str());
      return 1;
    }
    case plat::kWmCommand:
      if (plat::LoWord(wp) == plat::kIdOk) {
        const std::optional<double> interval = plat::ParseDouble(plat::GetDlgItemText(d, kFbsInterval));
        // The lower limit equals the 50 ms floor of the playback timer, and the upper one,
        // 86,400,000 ms, still fits its unsigned period. Returning without ending the dialog
        // leaves it open for a correction, with none of the settings changed.
        if (!interval || !std::isfinite(*interval) || *interval < 0.05 || *interval > 86400.0) {
          App_MessageBox(d, "The playback interval must be between 0.05 and 86400 seconds.", "ERROR!", 0);
          return 1;
        }
        s.sequenceInterval = static_cast<float>(*interval);
        s.axis = static_cast<int>(plat::SendDlgItemMessage(d, kFbsAxis, plat::kCbGetCurSel, 0, 0));
        s.algorithm = static_cast<int>(plat::SendDlgItemMessage(d, kFbsAlgorithm, plat::kCbGetCurSel, 0, 0)) + 1;
        plat::EndDialog(d, 1);
        return 1;
      }
      if (plat::LoWord(wp) == plat::kIdCancel) {
        plat::EndDialog(d, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

// Runs modally and returns once the dialog has closed. OK writes straight into the shared
// settings, so the caller refreshes the axis label afterwards.
void FocusBlending_ShowSettingsDialog(plat::Window* owner) {
  plat::DialogBoxParam(App_Instance(), kFocusBlendingSettingsDialog, owner, &SettingsProc, 0);
}

// ---- opening and closing ------------------------------------------------------------

void FocusBlending_OpenWindow(plat::Window* owner) {
  FocusBlendingState& s = S();
  // A second call while the window is open does nothing.
  if (s.open) return;
  s.open = 1;
  App_CheckMenuCommand(kCmdFocusBlending, true);
  plat::WindowClass cls;
  cls.name = kFocusBlendingClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kFocusBlendingMenu;
  plat::RegisterClass(cls);
  // Has to come before the first use of X and Y, which size the window itself in the next call.
  ReadMetrics();
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kFocusBlendingClass, kTitle,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, X(68.5), Y(25.5),
                                         owner ? owner : App_MainWindow(), 0, nullptr, nullptr);
  if (!w) {
    // The open flag and the menu check are already set and the class is registered; CloseWindow
    // undoes all three even without a window.
    FocusBlending_CloseWindow();
    return;
  }
  // The main window takes no command while the window is open: a click
  // there brings it forward, and Escape closes it as its Close does.
  plat::SetHoldsOwner(w, true);
  // The tab control belongs to both tabs, so it stays out of the control list and is handled on
  // its own in EnableAllControls. As a child it is destroyed with the window.
  s.tabs = plat::CreateWindowEx(0, plat::kTabControlClass, "", plat::kWsChild | plat::kWsVisible | plat::kWsTabStop,
                                X(0.5), Y(0.3), X(67), Y(1.6), w, kFbTabs, nullptr, nullptr);
  plat::SendMessage(s.tabs, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  plat::SendMessage(s.tabs, plat::kTcmInsertItem, 0, reinterpret_cast<plat::LParam>("Build"));
  plat::SendMessage(s.tabs, plat::kTcmInsertItem, 1, reinterpret_cast<plat::LParam>("Process"));
  s.currentTab = 0;
  FocusBlending_CreateBuildTab(w);
  FocusBlending_RefillList(w);
  FocusBlending_ShowValues(w);
  FocusBlending_EnableSaveAs(w, s.sequenceAvailable);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
}

// Takes everything down in the reverse sense of opening, and also cleans up after a failed
// opening. The stack and the settings are not touched, so reopening shows the same sequence.
void FocusBlending_CloseWindow() {
  FocusBlendingState& s = S();
  if (!s.open && !s.window) return;
  // The build thread posts its end to this window and works on the stack, so it has to be finished
  // before the window goes. Motion is stopped before the wait.
  if (s.acquiring.load()) {
    MotionControl_StopAllMotion(App_MainWindow());
    FocusBlending_WaitForAutoBuild();
  }
  if (s.playing && s.window) FocusBlending_StopPlayback(s.window);
  FocusBlending_CloseSurfacePlot();
  App_CheckMenuCommand(kCmdFocusBlending, false);
  s.open = 0;
  DestroyControls();
  // The destroy message is handled inside this call and saves the placement, so the pointers are
  // cleared only afterwards. The class can be unregistered only once its last window is gone.
  if (s.window) plat::DestroyWindow(s.window);
  s.window = nullptr;
  s.tabs = nullptr;
  plat::UnregisterClass(kFocusBlendingClass);
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
}

// Has to run before the window or its settings dialog is first opened, since both look up their
// templates by name or id. The combo boxes are registered empty and filled when the dialog starts.
void FocusBlending_RegisterTemplates() {
  plat::RegisterMenuTemplate(kFocusBlendingMenu,
                             {{"&File", {{"&New", kFbNew}, {"Save as...", kFbSaveAs}, {"Open...", kFbOpen}}},
                              {"Settings", kFbSettings},
                              {"&Help", {{"Help", kFbHelp}, {"How to use help", kFbHowToUseHelp}, {}, {"About...", kFbAbout}}}});
  std::vector<plat::DialogItem> items = {
      plat::LeftText(kFbsAxisLabel, "Axis:", 8, 10, 70, 9),
      plat::ComboBox(kFbsAxis, 82, 8, 60, 80),
      plat::LeftText(kFbsIntervalLabel, "Playback interval (s):", 8, 28, 72, 9),
      plat::EditBox(kFbsInterval, "", 82, 26, 60, 12),
      plat::LeftText(kFbsAlgorithmLabel, "Algorithm:", 8, 46, 70, 9),
      plat::ComboBox(kFbsAlgorithm, 82, 44, 120, 80),
      plat::DefaultButton(plat::kIdOk, "OK", 60, 70, 50, 14),
      plat::PushButton(plat::kIdCancel, "Cancel", 116, 70, 50, 14),
  };
  plat::RegisterDialogTemplate(kFocusBlendingSettingsDialog,
                               plat::ModalDialogTemplate("Focus-Based Image Blending Settings", 212, 92, items));
  FocusBlending_RegisterPlotTemplates();
}

}  // namespace app
