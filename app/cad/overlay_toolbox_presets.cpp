// The Overlay Toolbox's 40 presets and every operation on them: storing a
// loaded drawing as a button, bringing a preset back, pressing, removing,
// copying and clearing buttons, the other overlays, the browse commands and
// the ancillary file opened beside a preset.
#include "cad/overlay_toolbox_presets.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "acquisition/acquisition.h"
#include "cad/cad_files.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/dxf_reader.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "cad/translation_rotation.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "common/textconv.h"
#include "drawing/cad_drawing.h"
#include "io/output_conditions.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "security/security.h"

namespace app {
namespace {

// Switches the live overlay between stored presets and keeps the button list in order. The live
// placement belongs to the overlay modules and each button holds only a copy, so choosing a preset
// or another overlay first saves the live values into the active button, then replaces them. A
// press loads the drawing and pushes its stored placement live before the button moves to the
// first unpinned position. Buttons, pinned count, page and active index share one state object,
// while the settings sit apart behind a lock. The window, the program toolbox and the tool windows
// are reached only through registered hooks, tested before use because they may be empty.
constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";

// A function-local static is built on first use, so a registration made during another file's
// static initialisation still finds a constructed object. The two hook holders below work the same
// way.
OverlayToolboxWindowHooks& WindowHooks() {
  static OverlayToolboxWindowHooks hooks;
  return hooks;
}
OverlayToolboxProgramHooks& ProgramHooks() {
  static OverlayToolboxProgramHooks hooks;
  return hooks;
}
OverlayToolboxToolWindowHooks& ToolWindowHooks() {
  static OverlayToolboxToolWindowHooks hooks;
  return hooks;
}

// The settings are read by the setup file's writer, which may run while a
// program saves its setup; one lock keeps a copy whole.
std::mutex gSettingsLock;
// Returns a bare reference without locking, so callers must hold gSettingsLock for as long as they
// use it.
OverlayToolboxSettings& Settings() {
  static OverlayToolboxSettings settings;
  return settings;
}

void Error(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

// Calling an empty std::function throws, so the hook is tested first. With no window registered
// the state still changes and only the redraw is skipped.
void RefreshButtons() {
  if (WindowHooks().refreshButtons) WindowHooks().refreshButtons();
}

// The page that holds the first unpinned position, laid out anew when it
// changed; 1 when it did.
bool FollowFirstUnpinned(OverlayToolboxState& s) {
  // Pages exist only with 40 buttons displayed. With 19 pinned the first unpinned index is 19, so
  // page 0 is shown; with 20 pinned it is index 20, so the page becomes 20.
  if (s.displayed == 40) {
    const int page = s.pinned < 20 ? 0 : 20;
    if (page != s.page) {
      s.page = page;
      // A page change asks for a relayout instead of a button refresh, so exactly one of the two
      // is requested per call.
      if (WindowHooks().relayout) WindowHooks().relayout();
      return true;
    }
  }
  RefreshButtons();
  return false;
}

// Only `text` is folded to upper case, so `suffix` must be passed in capitals, as in ".DXF"; a
// lower-case suffix would not match. The cast to unsigned char is needed because toupper is
// undefined for negative char values, which UTF-8 bytes above 127 can give.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  if (text.size() < n) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(text[text.size() - n + k])) != suffix[k]) return false;
  return true;
}

bool InRange(int index) { return index >= 0 && index < kToolboxButtonCount; }

void StartLiveVideoIfOff() {
  if (Acquisition_IsLiveVideoOn() == 0) Acquisition_StartLiveVideo();
}

void StopLiveVideoAndCrossSections() {
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
  const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
  if (apf.isCrossSectionWindowOpen() != 0) apf.closeCrossSectionWindows();
}

// Must run before the live placement is overwritten or the active index changes, otherwise the
// adjustments made to the current overlay are lost. With no active button (-1) a CAD placement is
// simply not stored, while the crosshair and second slots do not depend on the index.
void StorePlacementIntoActive() {
  const int kind = LiveImageOverlay_GetKind(), active = DXFOverlayToolbox_State().active;
  DXFOverlay_StorePlacement(kind, active);
  DXFOverlay_StoreStageOffset(kind, active);
}

// A locked preset moves axes 1-3 to its stored position, unless the stage
// is busy or may not move.
void MoveStageToPreset(plat::Window* owner, const OverlayToolboxButton& b) {
  // Presets without a locked stage position, and systems without motion hardware, leave here
  // silently. Auto-focus, homing and a blocking I/O condition are reported to the user, whereas a
  // stage that is already moving or being jogged just skips the move.
  if (b.stageLocked != 1 || MotionControl_Config().hardwarePresent != 1) return;
  if (MotionControl_IsAutoFocusRunning() != 0)
    return Error(owner, "You cannot carry out this operation while the system is Auto-Focusing.");
  if (MotionControl_IsHoming() != 0) return Error(owner, "You cannot carry out this operation while the system is homing.");
  if (MotionControl_IsMoving() != 0 || MotionControl_IsGoToPositionRunning() != 0 ||
      MotionControl_IsButtonJogActive() != 0 || Joystick_IsJogActive() != 0)
    return;
  if (InputMonitoring_IsStopMotionActive() != 0)
    return Error(owner, "I/O Conditions are currently preventing stage motion.");
  MotionControl_ClearAbortFlag();
  float targets[kAxisCount];
  const float* positions = MotionControl_GetAxisPositions();
  // Starts from the current position of every axis, so that the axes beyond the first three are
  // commanded to stay where they are.
  std::copy(positions, positions + kAxisCount, targets);
  targets[0] = b.stageX;
  targets[1] = b.stageY;
  targets[2] = b.stageZ;
  MotionControl_StartGoToPosition(owner, 0, targets, 0, 1);
}

void StartProgramFile(plat::Window* owner, const std::string& file) {
  const OverlayToolboxProgramHooks& h = ProgramHooks();
  if (!h.load) return;
  // Loading is refused while a program runs. The run state and the unsaved-changes flag are
  // consulted only if their hooks are registered; without `load` the function has already
  // returned.
  if (h.runState && h.runState() != 0) {
    Error(owner, "You most stop the current program to be able to load an ancillary program file.");
    return;
  }
  if (h.hasUnsavedChanges && h.hasUnsavedChanges()) {
    const int answer = App_MessageBox(owner,
                                      "You have some unsaved Program data.\nIf you continue it will be lost.\n\n"
                                      "Do you want to save it before loading\nthe ancillary program file?",
                                      "Confirm", plat::kMbYesNo);
    // Saving needs both a Yes and an accepted password, and the && order means the password is
    // requested only after the Yes.
    if (answer == plat::kIdYes && SecurityManager_CheckPassword(owner, 1) == 1 && h.saveAs) h.saveAs(owner);
  }
  // The program starts only if the load returned 1 and the toolbox says to run after loading. A
  // failed load therefore never starts whatever program was there before.
  if (h.load(owner, file) == 1 && h.runAfterLoad && h.runAfterLoad() && h.run) h.run(owner);
}

}  // namespace

OverlayToolboxState& DXFOverlayToolbox_State() {
  static OverlayToolboxState state;
  return state;
}

// Returns by value, and the copy is made before the lock is released. A caller can keep its copy
// while another thread replaces the settings.
OverlayToolboxSettings DXFOverlayToolbox_GetSettings() {
  std::lock_guard lock(gSettingsLock);
  return Settings();
}
// Stores the settings with their limits enforced, so readers need not check them again. The mutex
// is not recursive: calling DXFOverlayToolbox_GetSettings from inside this function would
// deadlock.
void DXFOverlayToolbox_SetSettings(const OverlayToolboxSettings& settings) {
  std::lock_guard lock(gSettingsLock);
  Settings() = settings;
  Settings().correspondenceFile = CutText(settings.correspondenceFile, kCorrespondencePathLimit);
  Settings().ancillaryDelayMs = std::max(0, settings.ancillaryDelayMs);
  // Keeps the decimation at 1 or more, so 0.5 becomes 1. The argument order also matters for a
  // NaN: std::max returns its first argument when the comparison is false, which gives 1 here.
  Settings().bands.decimation = std::max(1.0f, settings.bands.decimation);
}
CadBandSettings DXFOverlayToolbox_GetBandSettings() { return DXFOverlayToolbox_GetSettings().bands; }

void DXFOverlayToolbox_SetWindowHooks(OverlayToolboxWindowHooks hooks) {
  // Noted before the move below, because a moved-from std::function has no dependable state to
  // test.
  App_NoteRegistration("DXFOverlayToolbox_SetWindowHooks", static_cast<bool>(hooks.refreshButtons));
  WindowHooks() = std::move(hooks);
}
void DXFOverlayToolbox_SetProgramHooks(OverlayToolboxProgramHooks hooks) {
  App_NoteRegistration("DXFOverlayToolbox_SetProgramHooks", static_cast<bool>(hooks.load));
  ProgramHooks() = std::move(hooks);
}

void DXFOverlayToolbox_SetToolWindowHooks(OverlayToolboxToolWindowHooks hooks) {
  // Passes true only when all three hooks are set, so a partly filled registration counts as not
  // registered here.
  App_NoteRegistration("DXFOverlayToolbox_SetToolWindowHooks", hooks.readMeasurementToolbox && hooks.setQuickSaveName &&
                                                                    hooks.activeMagnification);
  ToolWindowHooks() = std::move(hooks);
}
const OverlayToolboxToolWindowHooks& DXFOverlayToolbox_GetToolWindowHooks() { return ToolWindowHooks(); }

// The length must be exactly 4, so "none" and "None" match but "NONE " with a trailing blank does
// not. A null pointer gives 0.
int DXFOverlayToolbox_IsNone(const char* text) {
  if (text == nullptr || std::char_traits<char>::length(text) != 4) return 0;
  for (int k = 0; k < 4; ++k)
    if (std::toupper(static_cast<unsigned char>(text[k])) != "NONE"[k]) return 0;
  return 1;
}
int DXFOverlayToolbox_IsNoneW(const char16_t* text) {
  if (text == nullptr || std::char_traits<char16_t>::length(text) != 4) return 0;
  for (int k = 0; k < 4; ++k) {
    const char16_t c = text[k];
    // Folds only the ASCII letters a to z, by subtracting 32 ('n' is 110, 'N' is 78). Other
    // characters are compared unchanged, so the result does not depend on the locale.
    if ((c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != char16_t("NONE"[k])) return 0;
  }
  return 1;
}

int DXFOverlayToolbox_GetActiveButton() { return DXFOverlayToolbox_State().active; }

void DXFOverlayToolbox_SetActiveButton(int button) {
  // An index outside 0-39 is stored as -1, meaning no active button, so code that tests `active`
  // has one value for "none".
  DXFOverlayToolbox_State().active = InRange(button) ? button : -1;
  if (WindowHooks().repaint) WindowHooks().repaint();
}

// Turns the 1-based position set by DXFOverlayToolbox_Browse into an index, for example position 5
// into 4. Without a pinned load, or with a position outside 1-40, it gives -1, the value
// DXFOverlayToolbox_SetButton takes as "insert at the first unpinned position".
int DXFOverlayToolbox_GetPinnedLoadIndex() {
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  if (s.loadIntoPinned != 1 || s.loadIntoPinnedPosition < 1 || s.loadIntoPinnedPosition > kToolboxButtonCount)
    return -1;
  return s.loadIntoPinnedPosition - 1;
}

// Stores a drawing as a button and makes it active. An index of -1 inserts, while 0-39 overwrites
// that position without moving the others. The placement fields are not set here:
// DXFOverlay_StorePlacement fills them from the live overlay, for instance when another preset is
// applied.
void DXFOverlayToolbox_SetButton(const char16_t* dxfPath, int hasAncillary, const char* ancillaryFile, int x, int y,
                                 int width, int height, int index) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  const std::u16string full = CutText(std::u16string_view(dxfPath ? dxfPath : u""), kToolboxPathLimit);
  const std::size_t slash = full.find_last_of(u"\\/");
  std::u16string name = slash == std::u16string::npos ? full : full.substr(slash + 1);
  // The suffix is pure ASCII, so four bytes at the end of the UTF-8 text are also four units at
  // the end of the UTF-16 name. "C:\dxf\plate.dxf" gives the button name "plate"; other extensions
  // stay in the name.
  if (EndsWithNoCase(Utf16ToUtf8(full), ".DXF") && name.size() >= 4) name.resize(name.size() - 4);
  s.currentDxfPath = full;
  if (index == -1) {
    // Every position pinned: there is nowhere to insert; the drawing stays
    // loaded and no button shows it.
    if (s.pinned >= kToolboxButtonCount) {
      DXFOverlayToolbox_SetActiveButton(-1);
      RefreshButtons();
      return;
    }
    const int first = std::max(s.pinned, 0);
    // Shifts the unpinned buttons one place down to open a gap, and the one at index 39 drops off
    // the end. With 3 pinned, indexes 3-38 move to 4-39 and the new drawing goes to 3. It has to
    // run backwards because the ranges overlap.
    std::move_backward(s.buttons.begin() + first, s.buttons.end() - 1, s.buttons.end());
    index = first;
  }
  // Any index below -1 or above 39 stores no button, although the current drawing path has already
  // been updated.
  if (!InRange(index)) return;
  OverlayToolboxButton& b = s.buttons[index];
  b.dxfFile = full;
  b.name = CutText(name, kToolboxNameLimit);
  // The position may have held another drawing, so its stage lock and stage position are cleared;
  // otherwise recalling the new drawing could move the stage to the old one's place.
  b.stageLocked = 0;
  b.stageX = b.stageY = b.stageZ = 0;
  b.hasAncillary = hasAncillary;
  b.ancillaryFile = CutText(std::string(ancillaryFile ? ancillaryFile : ""), kToolboxAncillaryLimit);
  b.ancillaryX = x;
  b.ancillaryY = y;
  b.ancillaryWidth = width;
  b.ancillaryHeight = height;
  FollowFirstUnpinned(s);
  DXFOverlayToolbox_SetActiveButton(index);
}

// Copies the live placement to where `kind` keeps it. The crosshair has its own slot, the bull's
// eye and the image share one, and a CAD drawing uses the button, provided the index is valid. The
// two slots keep only translation and rotation.
void DXFOverlay_StorePlacement(int kind, int button) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (kind == kOverlayCrosshair) {
    s.crosshair = {p.translationX, p.translationY, p.rotation};
  } else if (kind == kOverlayBullseye || kind == kOverlayImage) {
    s.second = {p.translationX, p.translationY, p.rotation};
  } else if (kind == kOverlayCad && InRange(button)) {
    OverlayToolboxButton& b = s.buttons[button];
    b.translationX = p.translationX;
    b.translationY = p.translationY;
    b.rotation = p.rotation;
    b.translationRefX = p.translationRefX;
    b.translationRefY = p.translationRefY;
    b.rotationRef = p.rotationRef;
    b.mirrored = p.mirror;
    b.centreMode = p.centreMode;
    b.userCentreX = p.userCentreX;
    b.userCentreY = p.userCentreY;
    // The per-magnification translations are refreshed only while the correction is on; otherwise
    // the button keeps its earlier ones. Each magnification takes two consecutive entries, so m =
    // 2 fills elements 4 and 5.
    if (MultiMagParcentrality_IsCorrectionEnabled() == 1)
      for (int m = 0; m < 3; ++m)
        MultiMagParcentrality_GetOverlayOffset(m, &b.magnificationTranslations[2 * m],
                                               &b.magnificationTranslations[2 * m + 1]);
  }
}

void DXFOverlay_StoreStageOffset(int kind, int button) {
  if (kind != kOverlayCad || !InRange(button)) return;
  OverlayToolboxButton& b = DXFOverlayToolbox_State().buttons[button];
  DXFOverlay_GetStageOffset(&b.stageOffsetX, &b.stageOffsetY);
}

// The box is enabled only for a CAD overlay, but its check mark follows the live mirror flag
// whatever the kind.
void DXFOverlayToolbox_RefreshMirrorCheckbox() {
  if (!WindowHooks().refreshMirrorBox) return;
  const bool cad = LiveImageOverlay_GetKind() == kOverlayCad;
  WindowHooks().refreshMirrorBox(cad, DXFOverlay_GetPlacement().mirror == 1);
}

// Brings a preset back in a fixed order: save the outgoing placement, load the drawing, set the
// live placement, then open the ancillary file, restart live video and move the stage. An empty
// name marks an empty button, and nothing happens for it or while a sheet is open.
void DXFOverlayToolbox_ApplyButton(plat::Window* owner, int index) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  if (LiveImageOverlay_IsSheetOpen() != 0 || !InRange(index) || s.buttons[index].name.empty()) return;
  StorePlacementIntoActive();
  // Writes the rotation centre into the active button whatever overlay kind is live, whereas the
  // store above reaches a button only when the kind is CAD.
  if (InRange(s.active)) {
    const CadOverlayPlacement live = DXFOverlay_GetPlacement();
    OverlayToolboxButton& a = s.buttons[s.active];
    a.centreMode = live.centreMode;
    a.userCentreX = live.userCentreX;
    a.userCentreY = live.userCentreY;
  }
  // A copy: the load below may store buttons.
  const OverlayToolboxButton b = s.buttons[index];
  const std::string path = Utf16ToUtf8(b.dxfFile);
  if (!plat::FileExists(plat::NativePath(path))) {
    Error(App_MainWindow(), "Cannot open file " + path + "\nError reading file");
    DXFOverlayToolbox_SetActiveButton(index);
    return;
  }
  // Zero means the drawing loaded. On failure the button still becomes active, but none of its
  // placement, ancillary file or stage position is applied.
  if (DXFOverlay_LoadDxfFile(owner, b.dxfFile.c_str(), 1, kSetNominal) != 0) {
    DXFOverlayToolbox_SetActiveButton(index);
    return;
  }
  // Starts from the live placement and overwrites the fields the button stores, so any field not
  // kept in a button retains its live value.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.translationX = b.translationX;
  p.translationY = b.translationY;
  p.rotation = b.rotation;
  p.translationRefX = b.translationRefX;
  p.translationRefY = b.translationRefY;
  LiveImageOverlay_SetCadDrawingShown(1);
  LiveImageOverlay_SetKind(kOverlayCad);
  // The preset's offsets must be set before the active magnification's offset is read below, or
  // that read would return the previous preset's translation.
  if (MultiMagParcentrality_IsCorrectionEnabled() == 1)
    for (int m = 0; m < 3; ++m)
      MultiMagParcentrality_SetOverlayOffset(m, b.magnificationTranslations[2 * m],
                                             b.magnificationTranslations[2 * m + 1]);
  // The lens stands at the magnification of the current Settings Toolbox
  // set-up: the drawing takes that magnification's translation.
  const auto& activeMagnification = ToolWindowHooks().activeMagnification;
  // Replaces the translation taken from the button only when multi-magnification is enabled and a
  // set-up selects a magnification. Without the hook `m` is -1 and the button's own translation
  // stands.
  if (const int m = activeMagnification ? activeMagnification() : -1; m >= 0 && MultiMag_Settings().enabled == 1)
    MultiMagParcentrality_GetOverlayOffset(m, &p.translationX, &p.translationY);
  p.centreMode = b.centreMode;
  p.rotationRef = b.rotationRef;
  p.userCentreX = b.userCentreX;
  p.userCentreY = b.userCentreY;
  p.mirror = b.mirrored;
  DXFOverlay_SetPlacement(p);
  DXFOverlay_RepaintTranslationRotation();
  DXFOverlay_SetMirroredRotationCentre(DXFOverlay_GetDrawing(kSetNominal));
  DXFOverlay_SetStageOffset(b.stageOffsetX, b.stageOffsetY);
  DXFOverlay_PassFailWindows().rebuildEntityCrossSections();
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  // The file name "NONE" counts as no ancillary file even when the flag is set.
  if (b.hasAncillary == 1 && DXFOverlayToolbox_IsNone(b.ancillaryFile.c_str()) == 0)
    DXFOverlayToolbox_StartAncillaryFile(owner, b.ancillaryFile, b.ancillaryX, b.ancillaryY, b.ancillaryWidth,
                                         b.ancillaryHeight);
  if (Acquisition_IsLiveVideoOn() == 0) {
    if (plat::Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
    Acquisition_StartLiveVideo();
  }
  MoveStageToPreset(owner, b);
  DXFOverlayToolbox_SetActiveButton(index);
}

// A pinned button is only emptied, so the other pinned ones keep their positions. An unpinned one
// is closed up: everything after it moves one place forward and index 39 becomes empty.
void DXFOverlayToolbox_RemoveButton(int index) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  if (!InRange(index)) return;
  const bool pinned = index < s.pinned;
  if (pinned) {
    s.buttons[index] = OverlayToolboxButton{};
  } else {
    std::move(s.buttons.begin() + index + 1, s.buttons.end(), s.buttons.begin() + index);
    s.buttons.back() = OverlayToolboxButton{};
  }
  int active = s.active;
  // Keeps the active index on the same preset after the shift. Removing unpinned index 5 while 7
  // is active makes 6 active; removing the active button itself leaves none active.
  if (active == index) active = -1;
  else if (active > index && !pinned) --active;
  if (InRange(active) && s.buttons[active].name.empty()) active = -1;
  s.active = active;
  DXFOverlayToolbox_SetActiveButton(active);
  RefreshButtons();
}

// Overwrites `to` with the whole preset, including its stage position and ancillary file. Nothing
// shifts, and the active index is left alone.
void DXFOverlayToolbox_CopyButton(int from, int to) {
  if (!InRange(from) || !InRange(to)) return;
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  s.buttons[to] = s.buttons[from];
  RefreshButtons();
}

// Leaves an empty button in place, unlike DXFOverlayToolbox_RemoveButton, which closes the gap
// among the unpinned ones. The active index is not changed.
void DXFOverlayToolbox_ClearButton(int index) {
  if (!InRange(index)) return;
  DXFOverlayToolbox_State().buttons[index] = OverlayToolboxButton{};
  RefreshButtons();
}

// Empties the buttons only: the pinned count, the page, the number displayed and the crosshair and
// second placements stay.
void DXFOverlayToolbox_ClearAllButtons() {
  for (OverlayToolboxButton& b : DXFOverlayToolbox_State().buttons) b = OverlayToolboxButton{};
  DXFOverlayToolbox_SetActiveButton(-1);
  RefreshButtons();
}

void DXFOverlayToolbox_StartAncillaryFile(plat::Window* owner, const std::string& file, int x, int y, int width,
                                          int height) {
  // A program file is handed over without using the rectangle. The size test means a bare ".PRG"
  // with no name before it is treated as an ordinary document.
  if (file.size() > 4 && EndsWithNoCase(file, ".PRG")) return StartProgramFile(owner, file);
  // The desktop's opener gets the path as one argument: no shell ever sees
  // the name, whatever it holds.
  const int started = plat::OpenDocument(plat::NativePath(file));
  // A result of 32 or less means failure, the same convention as ShellExecute's.
  if (started <= 32) {
    Error(App_MainWindow(), "Error opening file: " + file);
    return;
  }
  const std::size_t slash = file.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const int delay = DXFOverlayToolbox_GetSettings().ancillaryDelayMs;
  // The opened program needs time to create its window, and the search below is made only once.
  // The wait blocks the calling thread; a window that appears later stays where it opened.
  if (delay > 0) plat::Sleep(static_cast<unsigned>(delay));
  // The window is recognised by the file name without its folder appearing in the title, as in
  // "notes.txt - Notepad". If no title contains it, nothing is moved.
  if (plat::Window* w = plat::FindWindowTitleContaining(name)) plat::MoveWindow(w, x, y, width, height, true);
}

// Applies the preset first and reorders afterwards. The order matters because
// DXFOverlayToolbox_ApplyButton saves the outgoing placement by index, and that index must still
// refer to the old arrangement.
void DXFOverlayToolbox_PressButton(plat::Window* owner, int index) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  if (!InRange(index) || s.buttons[index].name.empty()) return;
  if (Session_RunState() != 0) return Error(owner, kProgramRunning);
  StopLiveVideoAndCrossSections();
  DXFOverlayToolbox_ApplyButton(owner, index);
  bool moved = false, pageChanged = false;
  // Pinned buttons and the first unpinned one are already in place. With 2 pinned, pressing index
  // 5 moves 2-4 to 3-5 and puts the pressed preset at 2. The copy is needed because the shift
  // overwrites index 5.
  if (index > s.pinned) {
    const OverlayToolboxButton pressed = s.buttons[index];
    std::move_backward(s.buttons.begin() + s.pinned, s.buttons.begin() + index, s.buttons.begin() + index + 1);
    s.buttons[s.pinned] = pressed;
    moved = true;
    pageChanged = FollowFirstUnpinned(s);
  }
  // After a move the preset stands at the first unpinned position, so the active index set while
  // applying it is out of date and is replaced here.
  const int shown = moved || pageChanged ? s.pinned : index;
  s.currentDxfPath = s.buttons[shown].dxfFile;
  DXFOverlayToolbox_SetActiveButton(shown);
}

// Handles the overlays that are not presets; any kind other than crosshair or bull's eye turns the
// overlay off. The active button becomes -1 only at the end, since saving the outgoing CAD
// placement still needs its index.
void DXFOverlayToolbox_SelectOverlay(plat::Window* owner, int kind) {
  if (Session_RunState() != 0) return Error(owner, kProgramRunning);
  StopLiveVideoAndCrossSections();
  if (LiveImageOverlay_IsSheetOpen() != 0) return;
  StorePlacementIntoActive();
  const OverlayToolboxState& s = DXFOverlayToolbox_State();
  if (kind == kOverlayCrosshair || kind == kOverlayBullseye) {
    // Read after the store above, so choosing the overlay that is already live gives back its
    // current placement and not an older one.
    const ToolboxPlacementSlot slot = kind == kOverlayCrosshair ? s.crosshair : s.second;
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.translationX = slot.translationX;
    p.translationY = slot.translationY;
    p.rotation = slot.rotation;
    DXFOverlay_SetPlacement(p);
    LiveImageOverlay_SetKind(kind);
  } else {
    LiveImageOverlay_SetKind(kOverlayNone);
  }
  StartLiveVideoIfOff();
  DXFOverlayToolbox_SetActiveButton(-1);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
}

void DXFOverlayToolbox_Browse(plat::Window* owner, int pinnedPosition) {
  OverlayToolboxState& s = DXFOverlayToolbox_State();
  // These two fields carry the target position to DXFOverlayToolbox_GetPinnedLoadIndex while the
  // drawing is being loaded. They are reset straight after the dialogs, even on a cancel, so that
  // a later load does not land on the pinned position.
  s.loadIntoPinned = pinnedPosition > 0 ? 1 : 0;
  s.loadIntoPinnedPosition = pinnedPosition > 0 ? pinnedPosition : 1;
  int chosen = 0;
  if (DXFOverlayToolbox_GetBandSettings().readToleranceBands == 1) {
    chosen = DXFOverlayToolbox_BrowseToleranceDrawings(owner);
  } else {
    char16_t path[kCadPathCapacity] = {};
    chosen = DXFOverlay_OpenCadFile(owner, path);
  }
  s.loadIntoPinned = 0;
  s.loadIntoPinnedPosition = 1;
  if (chosen == 0) return;
  DXFOverlay_PassFailWindows().rebuildEntityCrossSections();
  DXFOverlay_ResetPlacement();
  LiveImageOverlay_SetKind(kOverlayCad);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // A rotation centre picked by the user is not carried over to the newly browsed drawing, which
  // turns about its own centre.
  if (p.centreMode == kRotateAboutUserPoint) {
    p.centreMode = kRotateAboutCentre;
    DXFOverlay_SetPlacement(p);
  }
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  StartLiveVideoIfOff();
}

// Returns 1 as soon as the nominal drawing is loaded, so cancelling a later dialog still leaves a
// usable overlay without new bands. The tolerance drawings are needed only while the bands are
// made.
int DXFOverlayToolbox_BrowseToleranceDrawings(plat::Window* owner) {
  char16_t nominal[kCadPathCapacity] = {}, positive[kCadPathCapacity] = {}, negative[kCadPathCapacity] = {};
  if (DXFOverlay_OpenNominalCadFile(owner, nominal) == 0) return 0;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (p.mirror != 0) {
    p.mirror = 0;
    DXFOverlay_SetPlacement(p);
    DXFOverlayToolbox_RefreshMirrorCheckbox();
  }
  // Bands saved with the drawing came back with its entity-data file.
  if (DXFOverlay_PassFailFiles().entityDataReadFromFile() == 1) return 1;
  if (DXFOverlay_OpenPositiveToleranceCadFile(owner, positive) == 0) return 1;
  // Frees a drawing together with its mirrored counterpart. A failure is reported, but the
  // function carries on.
  const auto release = [&](int set) {
    if (DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set)) != 0)
      Error(owner, "Error releasing DXF data structure memory");
  };
  if (DXFOverlay_OpenNegativeToleranceCadFile(owner, negative) != 0) {
    // The paths are copied into strings because comparing the arrays with == would compare their
    // addresses, which always differ.
    const std::u16string a = nominal, b = positive, c = negative;
    if (a == b || a == c || b == c) {
      Error(owner, "The nominal, positive tolerance & negative tolerance CAD files must all be different");
    } else {
      // Only the nominal drawing and its bands stay: the bands are saved
      // with the entity data before the tolerance drawings go.
      DXFOverlay_PassFailFiles().keepToleranceBands(owner);
      release(kSetNegative);
    }
  }
  // Reached whether or not a negative drawing was chosen, because the positive one was loaded by
  // then and is not kept.
  release(kSetPositive);
  return 1;
}

}  // namespace app
