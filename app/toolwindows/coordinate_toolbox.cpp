// The Coordinate Toolbox window: the X and Y fields, the inset, the mouse
// hook and the output of clicked points. The display hub marks the point
// through its hub row and at every blit.
#include "toolwindows/coordinate_toolbox.h"

#include <cmath>
#include <mutex>
#include <thread>

#include "cad/script_file.h"
#include "common/desktop_font.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "display/display.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "nxr/display.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/uidraw.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "settings/general_preferences.h"
#include "settings/snap_mode.h"
#include "settings/units.h"
#include "toolwindows/ids.h"
#include "toolwindows/register.h"

namespace app {
namespace {

// Sent to the toolbox window by a blit on another thread: update on the GUI thread.
constexpr unsigned kMsgUpdateFromBlit = plat::kWmUser + 100;
constexpr float kMagnification = 2.0f;

struct ToolboxState {
  CoordinateToolboxSettings settings;
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  plat::Window* controls[4] = {};
  // The thread that opened the window. Blits on this thread update it directly, those on others
  // post a message.
  std::thread::id guiThread;
  // Clicks since the window was opened; the first one asks for the file type.
  int clickCount = 0;
  // Nonzero while a click is being handled. Its dialogs run their own message loop, so further
  // mouse messages could otherwise re-enter the hook.
  int busy = 0;
  // The coordinates last computed, and the ones a click writes to the file.
  ToolboxCoordinates shown;
  ImageBuffer* inset = nullptr;
  // Character cell in pixels; 8 by 16 stays in use when the desktop font cannot be measured.
  double cw = 8, ch = 16;
  int insetSize = 0;   // D, shown
  int insetImage = 0;  // N, image pixels
  int insetHalf = 0;
  int openedDataFile = 0;  // the results data file was opened by a click here
  WindowPlacement placement;  // shared with the file-type dialog
  int updatePosted = 0;       // under gPointLock

  // The mouse and marker points: read by blits on any thread, under gPointLock.
  NXR_POINT_2Df mouse{0, 0};
  NXR_POINT_2Df marker{0, 0};
};
ToolboxState& S() {
  static ToolboxState state;
  return state;
}
// Not recursive. The point accessors take it themselves, so none of them may be called while it is
// held.
std::mutex gPointLock;

NXR_POINT_2Df Mouse() {
  std::lock_guard<std::mutex> hold(gPointLock);
  return S().mouse;
}
void SetMouse(NXR_POINT_2Df p) {
  std::lock_guard<std::mutex> hold(gPointLock);
  S().mouse = p;
}
void SetMarker(NXR_POINT_2Df p) {
  std::lock_guard<std::mutex> hold(gPointLock);
  S().marker = p;
}

bool StageConfigured() { return MotionControl_Config().hardwarePresent == 1; }

// The axis records hold polarities only once a stage is configured.
float EncoderPolarity(int axis) { return StageConfigured() ? MotionControl_AxisRecord(axis).encoderPolarity : 1.0f; }

bool OnGuiThread() { return std::this_thread::get_id() == S().guiThread; }

void RefreshUnlessLive() {
  if (!Session_IsLiveVideoOn()) Display_RefreshImage();
}

// Value text preceded by two blanks, or by one when the value is negative,
// so that the columns of the data file line up.
void AppendColumn(std::string& line, float value, const std::string& text) {
  // The minus sign takes the place of the second blank: 1.5 becomes two blanks and "1.5", -1.5 one
  // blank and "-1.5", both five characters long.
  line += value < 0 ? " " : "  ";
  line += text;
}

// The inset: the N x N block around the marker, magnified. `lockHeld`: the
// caller holds the hub's lock (a blit), else it is taken for the copy.
void DrawInset(plat::Window* window, bool lockHeld) {
  ToolboxState& s = S();
  // The inset is null when its buffer could not be created. The toolbox then works without it.
  if (!window || !s.inset) return;
  std::unique_lock<std::mutex> hold;
  // Taking the lock a second time on the same thread would deadlock, hence the flag. It keeps the
  // image in place from here until the copy is made.
  if (!lockHeld) hold = Display_LockCurrentImage();
  ImageBuffer* current = App_CurrentImage();
  if (!current) return;
  int st1 = 0, st2 = 0;
  const int width = NXR_GetImageWidth(current, &st1), height = NXR_GetImageHeight(current, &st2);
  if (st1 || st2) return;
  const NXR_POINT_2Df m = CoordinateToolbox_GetMarkerPoint();
  const int n = s.insetImage;
  // Kept inside the image; one pixel short of the far edge, as the block was always placed.
  auto origin = [n](float at, int size, int half) {
    // Rounds to the nearest pixel and steps back by half a block. With n = 36, half = 18 and size
    // = 640, a marker at 100.3 gives 82. One at 630 gives 612, and as 612 + 36 passes 639, the
    // origin becomes 640 - 36 - 1 = 603.
    int o = static_cast<int>(std::floor(at + 0.5f)) - half;
    if (o < 0) o = 0;
    if (o + n > size - 1) o = size - n - 1;
    return o;
  };
  const int x0 = origin(m.x, width, s.insetHalf), y0 = origin(m.y, height, s.insetHalf);
  // An image no larger than the block leaves a negative origin, for example 36 - 36 - 1 = -1, and
  // no inset is drawn.
  if (x0 < 0 || y0 < 0) return;
  if (NXR_CopyImagePortion(s.inset, current, {0, 0}, {x0, y0}, {n, n}) != 0) return;
  // What follows needs only the copy, so the hub is not held up by drawing. The marker goes into
  // the copy as well and leaves the image untouched.
  if (hold.owns_lock()) hold.unlock();
  const DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(s.inset, &d.primary);
  // The marker is given relative to the block. Near an edge it leaves the middle: at 630 with the
  // origin at 603 it stands at 27 of 36.
  NXR_DrawPlusMarker(s.inset, {m.x - static_cast<float>(x0), m.y - static_cast<float>(y0)});
  // The inset starts at 18 character widths, just right of the value fields, which end at 5 + 12 =
  // 17.
  NXR_DisplayStretchedImage(window, s.inset, {static_cast<int>(18 * s.cw), static_cast<int>(0.5 * s.ch)},
                            {s.insetSize, s.insetSize});
}

// The common path of mouse moves, clicks and blits: mouse point, snapping, marker, coordinates,
// fields, inset. The marker must be set before the inset is drawn, as DrawInset reads it back.
void Update(bool lockHeld) {
  ToolboxState& s = S();
  if (!s.window) return;
  // Snapping changes only this copy. The stored mouse point stays as it was, so each update snaps
  // afresh from the real mouse position, even when the image has changed below a resting mouse.
  NXR_POINT_2Df p = Mouse();
  if (ImageBuffer* image = App_CurrentImage()) SnapMode_SnapToEdge(s.owner, image, &p);
  SetMarker(p);
  s.shown = CoordinateToolbox_ComputeCoordinates(p);
  plat::SetWindowText(plat::GetDlgItem(s.window, kCtXValue), s.shown.xText);
  plat::SetWindowText(plat::GetDlgItem(s.window, kCtYValue), s.shown.yText);
  DrawInset(s.window, lockHeld);
}

// Every blit while no program runs: values follow live images and stage
// moves, and the buffer shows the marker.
void DrawAtBlit(ImageBuffer* image) {
  if (!S().window) return;
  if (OnGuiThread()) {
    // A blit already holds the hub's lock, so the inset must not take it again.
    Update(true);
  } else {
    // At most one update message is pending, however fast the blits come. If posting fails the
    // flag stays 0 and the next blit tries again.
    std::lock_guard<std::mutex> hold(gPointLock);
    if (!S().updatePosted) S().updatePosted = plat::PostMessage(S().window, kMsgUpdateFromBlit, 0, 0) ? 1 : 0;
  }
  // Stands outside the block above because it takes gPointLock itself. On another thread it draws
  // the marker of the last finished update, as the posted one is still to come.
  CoordinateToolbox_DrawPointMarker(image);
}

}  // namespace

// The hooks need not be removed when the toolbox closes: the row then reports that it does not
// hold, and DrawAtBlit returns at once.
void CoordinateToolbox_RegisterDisplayHooks() {
  OverlayRow row;
  row.holds = [] { return CoordinateToolbox_IsWindowOpen(); };
  row.draw = [](ImageBuffer* buffer) { CoordinateToolbox_DrawPointMarker(buffer); };
  Display_RegisterOverlayRow(OverlayOrder::kCoordinateToolbox, row);
  Display_RegisterBlitOverlay(BlitOverlay::kCoordinateToolbox, &DrawAtBlit);
}

namespace {

// Every choice goes straight into the settings as it is clicked; OK only closes the dialog.
std::intptr_t FileTypeDialogProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam) {
  CoordinateToolboxSettings& s = S().settings;
  switch (m) {
    case plat::kWmInitDialog:
      App_PlaceWindow(d, S().placement);
      plat::CheckDlgButton(d, kCtInvertX, s.invertX ? plat::kBstChecked : 0);
      plat::CheckDlgButton(d, kCtInvertY, s.invertY ? plat::kBstChecked : 0);
      // Any other type leaves both buttons unchecked, and WriteClickedPoint writes nothing until
      // one is chosen.
      if (s.outputType == 0 || s.outputType == 1)
        plat::CheckRadioButton(d, kCtScriptFile, kCtTextFile, s.outputType == 0 ? kCtScriptFile : kCtTextFile);
      return 1;
    case plat::kWmDestroy: App_RememberPlacement(d, S().placement); return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kCtScriptFile: s.outputType = 0; return 1;
        case kCtTextFile: s.outputType = 1; return 1;
        // Flips between 0 and 1 and relies on the setting being one of the two; a 2 would turn
        // into -1.
        case kCtInvertX: s.invertX = 1 - s.invertX; return 1;
        case kCtInvertY: s.invertY = 1 - s.invertY; return 1;
        case kCtOk: plat::EndDialog(d, 1); return 1;
        default: return 1;  // no Cancel: Escape and the close box do nothing
      }
    default: return 0;
  }
}

// Writes the coordinates held in the state, so an update for the clicked point has to come first.
void WriteClickedPoint() {
  ToolboxState& s = S();
  const ToolboxCoordinates& c = s.shown;
  if (s.settings.outputType == 0) {
    // Opening can fail or be declined, so the state is asked again before the line is written. The
    // next click then tries to open once more.
    if (!ScriptFile_IsOpen()) ScriptFile_Open(s.window);
    if (ScriptFile_IsOpen()) ScriptFile_AppendLine(s.window, c.xText + "," + c.yText);
  } else if (s.settings.outputType == 1) {
    // The flag is set only for a file opened here. A file that was already open is written to as
    // well, but Close leaves it alone.
    if (!DataFile_IsOpen() && DataFile_ChooseAndOpen(s.window) && DataFile_IsOpen()) s.openedDataFile = 1;
    if (DataFile_IsOpen()) DataFile_AppendLine(s.window, CoordinateToolbox_DataFileLine(c).c_str());
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  ToolboxState& s = S();
  switch (m) {
    case plat::kWmCreate: {
      // Stored here, while CreateWindowEx is still running; Open does not assign it. From this
      // point on the toolbox counts as open.
      s.window = w;
      App_PlaceWindow(w, s.placement);
      const unsigned edit = plat::kWsChild | plat::kWsVisible | plat::kWsBorder | plat::kEsRight | plat::kEsReadOnly;
      const unsigned label = plat::kWsChild | plat::kWsVisible;
      const int cw = static_cast<int>(s.cw), h = static_cast<int>(1.25 * s.ch);
      const int top1 = static_cast<int>(0.5 * s.ch), top2 = static_cast<int>(2 * s.ch);
      s.controls[0] = plat::CreateWindowEx(0, plat::kStaticClass, "X:", label, cw, top1, 4 * cw, h, w, kCtXLabel, nullptr, nullptr);
      s.controls[1] = plat::CreateWindowEx(0, plat::kEditClass, "", edit, 5 * cw, top1, 12 * cw, h, w, kCtXValue, nullptr, nullptr);
      s.controls[2] = plat::CreateWindowEx(0, plat::kStaticClass, "Y:", label, cw, top2, 4 * cw, h, w, kCtYLabel, nullptr, nullptr);
      s.controls[3] = plat::CreateWindowEx(0, plat::kEditClass, "", edit, 5 * cw, top2, 12 * cw, h, w, kCtYValue, nullptr, nullptr);
      plat::SetFocus(w);
      return 0;
    }
    case plat::kWmDestroy: App_RememberPlacement(w, s.placement); return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      // The fields are child windows and paint themselves, but the inset is drawn directly onto
      // the window and is lost whenever that is repainted.
      DrawInset(w, false);
      return 0;
    }
    case plat::kWmClose: CoordinateToolbox_Close(); return 0;
    case kMsgUpdateFromBlit: {
      {
        // The flag is cleared before the update, so a blit arriving meanwhile can post another.
        // The lock ends with this block because Update takes it again for the points.
        std::lock_guard<std::mutex> hold(gPointLock);
        s.updatePosted = 0;
      }
      Update(false);
      return 0;
    }
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

CoordinateToolboxSettings CoordinateToolbox_GetSettings() { return S().settings; }
void CoordinateToolbox_SetSettings(const CoordinateToolboxSettings& settings) { S().settings = settings; }

int CoordinateToolbox_IsWindowOpen() { return S().window ? 1 : 0; }

NXR_POINT_2Df CoordinateToolbox_GetMarkerPoint() {
  std::lock_guard<std::mutex> hold(gPointLock);
  return S().marker;
}

// Only opening is refused while a program runs; an open toolbox can still be closed.
void CoordinateToolbox_ToggleWindow(plat::Window* mainWindow) {
  if (S().window) return CoordinateToolbox_Close();
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(mainWindow, "You must first stop the program to be able to open the Coordinate Toolbox.", "ERROR!", 0);
    return;
  }
  CoordinateToolbox_Open(mainWindow);
}

void CoordinateToolbox_Open(plat::Window* mainWindow) {
  ToolboxState& s = S();
  if (s.window) return;
  if (!mainWindow) mainWindow = App_MainWindow();
  App_CheckMenuCommand(kCmdCoordinateToolbox, true);
  s.owner = mainWindow;
  s.guiThread = std::this_thread::get_id();
  plat::WindowClass cls;
  cls.name = kCoordinateToolboxClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  if (font.charWidth > 0 && font.height > 0) s.cw = font.charWidth, s.ch = font.height;
  // With a character width of 8 the inset is 72 pixels on the screen, shows 72 / 2 = 36 image
  // pixels and has a half size of 18.
  s.insetSize = static_cast<int>(9 * s.cw);
  s.insetImage = static_cast<int>(s.insetSize / kMagnification);
  s.insetHalf = static_cast<int>(s.insetImage * 0.5);
  int status = 0;
  s.inset = NXR_CreateImageBuffer(s.insetImage, s.insetImage, &status);
  // Not fatal: after the message the window opens all the same, and the null inset makes DrawInset
  // return early.
  if (!s.inset || status != 0) {
    if (s.inset) NXR_DestroyImageBuffer(s.inset);
    s.inset = nullptr;
    App_MessageBox(mainWindow, "Memory Allocation Error.", "ERROR!", 0);
  }
  const int width = static_cast<int>(27 * s.cw) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = static_cast<int>(4 * s.ch) + plat::GetSystemMetrics(plat::kSmCyFrame) +
                     2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kCoordinateToolboxClass, "Coordinate Toolbox",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         mainWindow, 0, App_Instance(), nullptr);
  if (!w) {
    CoordinateToolbox_Close();
    return;
  }
  s.clickCount = 0;
  s.busy = 0;
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  // Until the mouse moves, the centre of the image serves as mouse and marker point. Without an
  // image it stays at (0, 0).
  NXR_POINT_2Df centre{0, 0};
  if (ImageBuffer* image = App_CurrentImage()) {
    int st = 0;
    centre = {NXR_GetImageWidth(image, &st) * 0.5f, NXR_GetImageHeight(image, &st) * 0.5f};
  }
  SetMouse(centre);
  SetMarker(centre);
  s.shown = CoordinateToolbox_ComputeCoordinates(centre);
  plat::SetWindowText(plat::GetDlgItem(w, kCtXValue), s.shown.xText);
  plat::SetWindowText(plat::GetDlgItem(w, kCtYValue), s.shown.yText);
  DrawInset(w, false);
  RefreshUnlessLive();
}

void CoordinateToolbox_Close() {
  ToolboxState& s = S();
  // The files are dealt with even when no window is open; everything after that needs one.
  const bool wasOpen = s.window != nullptr;
  // A data file that File > Data > Open... opened stays open for the results.
  if (s.openedDataFile && DataFile_IsOpen()) DataFile_Close();
  s.openedDataFile = 0;
  if (ScriptFile_IsOpen()) ScriptFile_Close();
  if (!wasOpen) return;
  App_CheckMenuCommand(kCmdCoordinateToolbox, false);
  for (plat::Window*& control : s.controls) {
    if (control) plat::DestroyWindow(control);
    control = nullptr;
  }
  // The state is cleared before the window is destroyed, so that messages sent during the
  // destruction, and blits, already find the toolbox closed.
  plat::Window* window = s.window;
  s.window = nullptr;
  plat::DestroyWindow(window);
  // Possible only once the window is gone. Open registers the class anew each time.
  plat::UnregisterClass(kCoordinateToolboxClass);
  if (s.owner) plat::SetForegroundWindow(s.owner);
  s.owner = nullptr;
  if (s.inset) NXR_DestroyImageBuffer(s.inset);
  s.inset = nullptr;
  // The row no longer holds, so this refresh brings the image back without the toolbox's marker.
  RefreshUnlessLive();
}

void CoordinateToolbox_Shutdown() { CoordinateToolbox_Close(); }

// For callers that do not hold the hub's lock, since the inset takes it for its copy.
void CoordinateToolbox_Update() { Update(false); }

void CoordinateToolbox_DrawInset(plat::Window* window) { DrawInset(window, false); }

int CoordinateToolbox_DrawPointMarker(ImageBuffer* image) {
  const DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &d.primary);
  return NXR_DrawPlusMarker(image, CoordinateToolbox_GetMarkerPoint());
}

// Measures the distance from the image centre along each axis, gives it a sign, turns it in the
// stage's direction and offsets it by the stage position. Without an image the default coordinates
// come back.
ToolboxCoordinates CoordinateToolbox_ComputeCoordinates(NXR_POINT_2Df p) {
  ToolboxCoordinates c;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return c;
  // Has to precede the measurements and the formatting below, which work on this same image.
  Units_ApplyScaleAndUnitsToImage(image);
  int st = 0;
  // The middle between the first and last pixel: a width of 640 gives 319.5, not 320.
  const float cx = (NXR_GetImageWidth(image, &st) - 1) * 0.5f;
  const float cy = (NXR_GetImageHeight(image, &st) - 1) * 0.5f;
  // Both points share the y value, so only the horizontal part counts. A distance has no sign, so
  // left of the centre it is negated: with the centre at 320, a point at 300 that measures 20
  // becomes -20.
  float dx = NXR_MeasurementPointToPointDistance(image, {p.x, cy}, {cx, cy}, &st);
  if (cx > p.x) dx = -dx;
  float dy = NXR_MeasurementPointToPointDistance(image, {cx, p.y}, {cx, cy}, &st);
  if (cy > p.y) dy = -dy;
  const float* positions = MotionControl_GetAxisPositions();
  // With sign and polarity 1, a dx of -20 and an axis position of 5 give -20 - 5 = -25. Without a
  // stage the polarity is taken as 1.
  c.x = MotionControl_GetAxisDirectionSign(0) * EncoderPolarity(0) * dx - positions[0];
  c.y = MotionControl_GetAxisDirectionSign(1) * EncoderPolarity(1) * dy - positions[1];
  // Inversion comes last and so turns the stage offset too: -25 becomes 25. Only a setting of
  // exactly 1 inverts.
  if (S().settings.invertY == 1) c.y = -c.y;
  if (S().settings.invertX == 1) c.x = -c.x;
  c.xText = Units_FormatValue(S().owner, image, -1, kKindLength, c.x);
  c.yText = Units_FormatValue(S().owner, image, -1, kKindLength, c.y);
  return c;
}

std::string CoordinateToolbox_DataFileLine(const ToolboxCoordinates& c) {
  std::string line;
  AppendColumn(line, c.x, c.xText);
  AppendColumn(line, c.y, c.yText);
  // Further axes only with a stage configured; without one there is nothing to report.
  if (StageConfigured()) {
    const float* positions = MotionControl_GetAxisPositions();
    // Axes 0 and 1 are already in the line as the clicked X and Y, so the loop starts at 2. The
    // cap of 20 allows at most 18 further columns, and two axes or fewer add none.
    const int count = std::min(MotionControl_GetAxisCount(), 20);
    for (int axis = 2; axis < count; ++axis)
      AppendColumn(line, positions[axis], MotionControl_FormatAxisValue(MotionControl_IsRotaryAxis(axis), positions[axis]));
  }
  return line;
}

// Returns 1 for a message it has used and 0 to leave it to others. Only moves and left presses
// over the image are taken, and none while a click is still being handled.
int CoordinateToolbox_MouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  ToolboxState& s = S();
  if (!s.window || s.busy) return 0;
  if (message != plat::kWmMouseMove && message != plat::kWmLButtonDown) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image || !Display_IsPointInImageArea(lParam)) return 0;
  NXR_POINT_2Df p{};
  if (message == plat::kWmMouseMove) {
    Display_MouseToImagePoint(image, lParam, &p.x, &p.y);
    SetMouse(p);
    Update(false);
    RefreshUnlessLive();
    return 1;
  }
  s.busy = 1;
  // Only the first click after opening asks for the file type; Open sets the count back to 0.
  if (++s.clickCount == 1)
    plat::DialogBoxParam(App_Instance(), kCoordinateFileTypeDialog, s.window, &FileTypeDialogProc, 0);
  // The dialog or a chooser may have closed the toolbox.
  if (s.window && App_CurrentImage()) {
    // The image is fetched again, because the one from before the dialog may have been replaced
    // while it was open.
    Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
    SetMouse(p);
    // Has to run before WriteClickedPoint, which writes the coordinates this call computes,
    // snapped to an edge where snapping applies.
    Update(false);
    RefreshUnlessLive();
    WriteClickedPoint();
  }
  s.busy = 0;
  return 1;
}

void CoordinateToolbox_RegisterTemplates() {
  using namespace plat;
  DialogTemplate t = ModalDialogTemplate("Select File Type", 140, 90,
                                         {RadioButton(kCtScriptFile, "Script File", 10, 8, 120, 10),
                                          RadioButton(kCtTextFile, "Text File", 10, 22, 120, 10),
                                          CheckBox(kCtInvertX, "Invert X value", 10, 40, 120, 10),
                                          CheckBox(kCtInvertY, "Invert Y value", 10, 54, 120, 10),
                                          DefaultButton(kCtOk, "OK", 45, 70, 50, 14)});
  t.centered = false;  // placed at the toolbox's remembered position
  RegisterDialogTemplate(kCoordinateFileTypeDialog, std::move(t));
}

}  // namespace app
