// The status box: the two lines of the strip, the 5000-line history ring,
// painting the strip, and saving and clearing the history. The pop-out
// window itself is in popout.cpp.
#include "statusbox/statusbox.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "common/commands.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "common/gdi_draw.h"
#include "platform/commondlg.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "settings/ui_customisation.h"
#include "statusbox/ids.h"
#include "statusbox/popout.h"
#include "statusbox/register.h"
#include "statusbox/state.h"

namespace app {
namespace {

constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";

// Null until StatusBox_SetPopOutLayoutHook stores a function. StatusBox_ApplyPopOutSetting loads
// it once into a local, so the pointer it tests is the one it calls.
std::atomic<void (*)(plat::Window*, int)> gPopOutLayout{nullptr};

// Cut to at most `limit` UTF-16 units without splitting a surrogate pair.
std::u16string_view CutAtCharacter(std::u16string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t n = limit;
  // The last unit kept is a high surrogate, so its low half would fall past the cut. With a limit
  // of 1023 and a pair at indexes 1022 and 1023, n drops to 1022 and the whole character goes.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return text.substr(0, n);
}

// Caller holds the lock. StatusBox_Initialize reserves the capacity; a line assigned before that
// may still allocate.
void AssignLine(std::u16string& line, std::u16string_view text) {
  // The lines keep their capacity of kStatusLineLimit, so posting does not allocate.
  line.assign(CutAtCharacter(text, kStatusLineLimit));
}

// Caller holds the lock.
void AppendLocked(StatusBoxState& s, std::u16string_view text) {
  // The slot after the newest entry. start is below 5000 and count at most 5000, so one
  // subtraction is enough to wrap. In a full ring with start 10, slot is 5010 - 5000 = 10: the
  // oldest entry is overwritten and start moves on to 11.
  int slot = s.start + s.count;
  if (slot >= kHistoryCapacity) slot -= kHistoryCapacity;
  s.SetEntry(slot, CutAtCharacter(text, kHistoryEntryLimit));
  if (s.count == kHistoryCapacity) {
    s.start = s.start + 1 == kHistoryCapacity ? 0 : s.start + 1;
  } else {
    ++s.count;
  }
}

// The common path of every post. In strip form the text becomes the lower line and the ring is
// left alone; in pop-out form it goes to the ring instead. popOutForm is read once, so the branch
// under the lock and the notification after it agree even if the setting changes in between.
void Post(std::u16string_view text, bool wide) {
  StatusBoxState& s = StatusBox();
  bool popOut = s.popOutForm.load();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (popOut) {
      // Before StatusBox_Initialize and after StatusBox_Shutdown the ring has no storage, so the
      // entry is dropped; the line is still logged below.
      if (s.ready) AppendLocked(s, text);
    } else {
      // Swapping moves the lower line up without copying, and both strings keep their reserved
      // buffers. The old upper text, now in current, is overwritten just below.
      s.previous.swap(s.current);
    }
    // In pop-out form a narrow post still updates the lower line, without moving the old one up; a
    // wide post leaves both lines as they were.
    if (!wide || !popOut) AssignLine(s.current, text);
  }
  // From here on the lock is free, so neither the notification nor the log runs under it. The log
  // gets up to 4095 units of the text, the ring entry only 1023.
  if (popOut) StatusBox_NotifyPopOut();
  std::u16string logged(CutAtCharacter(text, kStatusLineLimit));
  Log_AppendEntryW(App_MainWindow(), logged.c_str(), u"");
}

void SinkPost(std::u16string_view text) { Post(text, true); }
void SinkPostOwn(std::string_view text) { Post(Utf8ToUtf16(text), false); }

// Handed over by address in StatusBox_RegisterSink, so it must live as long as the program.
const StatusLineSink kSink{&SinkPost, &StatusBox_Paint, &SinkPostOwn};

}  // namespace

// The sink is registered first thing at start-up, before any window, so
// message boxes in silent mode reach the status box even before its own
// start-up.
void StatusBox_RegisterSink() {
  StatusLines_SetSink(&kSink);
}

namespace {

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }

void DrawLine(plat::Dc* dc, int x, int y, const std::u16string& text) {
  plat::TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

// Built on the first call, with the language's thread-safe initialisation. A post that comes
// through the sink before StatusBox_Initialize thus finds a valid state with ready at 0.
StatusBoxState& StatusBox() {
  static StatusBoxState state;
  return state;
}

// Caller holds the lock, the ring is allocated, slot is 0 to 4999 and text has at most 1023 units;
// nothing is checked here, so callers cut the text first. Each slot spans 1024 units, so slot 2
// starts at unit 2048. Units of a longer earlier entry stay behind the terminator, and lengths
// decides what is read.
void StatusBoxState::SetEntry(int slot, std::u16string_view text) {
  char16_t* entry = &ring[static_cast<size_t>(slot) * (kHistoryEntryLimit + 1)];
  size_t n = text.size();
  text.copy(entry, n);
  entry[n] = 0;
  lengths[static_cast<size_t>(slot)] = static_cast<int>(n);
}

// The view points into the ring: use it only while holding the lock, since a later append may
// overwrite the slot and StatusBox_Shutdown frees it.
std::u16string_view StatusBoxState::Entry(int slot) const {
  return {&ring[static_cast<size_t>(slot) * (kHistoryEntryLimit + 1)], static_cast<size_t>(lengths[static_cast<size_t>(slot)])};
}

// i must be 0 to count - 1. With start 4998, i = 3 gives 5001 - 5000 = slot 1.
std::u16string_view StatusBoxState::EntryByAge(int i) const {
  int slot = start + i;
  if (slot >= kHistoryCapacity) slot -= kHistoryCapacity;
  return Entry(slot);
}

// A null text posts an empty line, which in strip form still pushes the lower line up.
void StatusBox_PostMessage(const char* text) { Post(Utf8ToUtf16(text ? text : ""), false); }
void StatusBox_PostMessageW(const char16_t* text) { Post(text ? text : u"", true); }

// Overwrites the newest line where it stands: the lower strip line in strip form, the newest ring
// entry in pop-out form. Unlike a post, it neither moves the upper line nor writes to the log.
void StatusBox_ReplaceLastLine(const char* text) {
  StatusBoxState& s = StatusBox();
  std::u16string line = Utf8ToUtf16(text ? text : "");
  bool popOut = s.popOutForm.load();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!popOut) {
      AssignLine(s.current, line);
    } else if (s.ready) {
      int slot;
      // In a full ring the newest entry sits just before the oldest, so start 0 gives slot 4999.
      // Otherwise it is the last of the count entries, and an empty ring uses slot 0.
      if (s.count == kHistoryCapacity) slot = s.start == 0 ? kHistoryCapacity - 1 : s.start - 1;
      else slot = s.count > 0 ? s.start + s.count - 1 : 0;
      if (slot >= kHistoryCapacity) slot -= kHistoryCapacity;
      s.SetEntry(slot, CutAtCharacter(line, kHistoryEntryLimit));
      // An empty ring has start 0, so counting the entry just written to slot 0 makes it visible
      // to readers.
      if (s.count == 0) s.count = 1;
    }
  }
  if (popOut) StatusBox_NotifyPopOut();
}

// Adds to the ring in either form, past the strip lines and the log; ordinary posts reach the ring
// in pop-out form only. The second argument is ignored.
void StatusBox_AppendToHistoryW(const char16_t* text, int) {
  if (!text) return;
  StatusBoxState& s = StatusBox();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.ready) return;
    AppendLocked(s, text);
  }
  StatusBox_NotifyPopOut();
}

void StatusBox_AppendToHistory(const char* text, int kind) {
  if (!text) return;
  std::u16string wide = Utf8ToUtf16(CutText(std::string_view(text), 1023));
  StatusBox_AppendToHistoryW(wide.c_str(), kind);
}

// Replaces the upper line only. It doesn't paint, so the banner shows when the strip is next
// painted.
void StatusBox_SetMotorizedStageBanner() {
  std::string banner = plat::FormatC("%s   %s   %s - %s %.0f", kProductLine, "Motorized Stage Configuration",
                                     App_VersionLine().c_str(), "Build", kBuildNumber);
  StatusBoxState& s = StatusBox();
  std::lock_guard<std::mutex> hold(s.lock);
  AssignLine(s.previous, Utf8ToUtf16(banner));
}

void StatusBox_ShowBanner() {
  std::string first =
      plat::FormatC("%s   %s - %s %.0f", kProductLine, App_VersionLine().c_str(), "Build", kBuildNumber);
  std::string second = kMakerNotice;
  {
    StatusBoxState& s = StatusBox();
    std::lock_guard<std::mutex> hold(s.lock);
    AssignLine(s.previous, Utf8ToUtf16(first));
    AssignLine(s.current, Utf8ToUtf16(second));
  }
  // These calls take the lock themselves and std::mutex is not recursive, so they must stay
  // outside the block above.
  StatusBox_AppendToHistory(first.c_str(), 0);
  StatusBox_AppendToHistory(second.c_str(), 0);
}

// Computes the strip from the desktop size, the system metrics and the height of the font that
// StatusBox_Paint uses; keep the two font descriptions alike. With a text height of 20 the strip
// is about 46 pixels high, with its lines at y 2 and 24.
void StatusBox_Layout() {
  StatusBoxState& s = StatusBox();
  plat::LogFont lf;
  lf.height = 20;
  lf.weight = 500;
  lf.quality = 2;
  lf.pitchAndFamily = 17;
  std::snprintf(lf.faceName, sizeof lf.faceName, "%s", "Arial");
  plat::TextMetrics tm;
  plat::Dc* screen = plat::GetDc(nullptr);
  plat::Font* font = plat::CreateFontIndirect(lf);
  plat::GdiObject* old = plat::SelectObject(screen, font);
  plat::GetTextMetrics(screen, &tm);
  // The old font goes back first, because a GDI object must not be deleted while it is selected
  // into a device context.
  plat::SelectObject(screen, old);
  plat::DeleteObject(font);
  plat::ReleaseDc(nullptr, screen);

  const float dw = static_cast<float>(App_GetDesktopWidth());
  const float dh = static_cast<float>(App_GetDesktopHeight());
  const float menu = static_cast<float>(plat::GetSystemMetrics(plat::kSmCyMenu));
  const float caption = static_cast<float>(plat::GetSystemMetrics(plat::kSmCyCaption));
  const float frameY = static_cast<float>(plat::GetSystemMetrics(plat::kSmCyFrame));
  const int frameX = plat::GetSystemMetrics(plat::kSmCxFrame);
  const float th = static_cast<float>(tm.height);

  StatusArea a;
  a.left = 1;
  a.right = static_cast<int>(dw) - frameX - 1;
  a.width = a.right - a.left;
  a.bottom = static_cast<int>(dh - menu - caption - 2.5f * frameY - 1.0f);
  // In pop-out form top equals bottom. The height is then 0, which makes StatusBox_Paint skip the
  // strip and leaves its room to the image.
  a.top = s.popOutForm.load() ? a.bottom : static_cast<int>(dh - menu - caption - 2.5f * frameY - 1.0f - 2.3f * th);
  a.height = a.bottom - a.top;
  a.textX = tm.aveCharWidth;
  a.previousLineY = static_cast<int>(0.1f * th);
  a.currentLineY = static_cast<int>(1.2f * th);
  std::lock_guard<std::mutex> hold(s.lock);
  s.area = a;
}

void StatusBox_Paint() {
  StatusBoxState& s = StatusBox();
  if (s.popOutForm.load()) {
    StatusBox_NotifyPopOut();
    return;
  }
  plat::Window* main = App_MainWindow();
  StatusArea a;
  std::u16string previous, current;
  RgbColor text, background;
  {
    // Copies everything needed, so the drawing below runs without the lock and doesn't hold up
    // posting threads.
    std::lock_guard<std::mutex> hold(s.lock);
    a = s.area;
    previous = s.previous;
    current = s.current;
    text = s.textColor;
    background = s.backgroundColor;
  }
  // The area is all zeros until the first StatusBox_Layout.
  if (!main || a.width <= 0 || a.height <= 0) return;

  plat::BitmapInfoHeader header;
  header.width = a.width;
  // A negative height makes the bitmap top-down, with row 0 at the top.
  header.height = -a.height;
  header.bitCount = 32;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(nullptr, header, &bits);
  if (!bitmap) return;
  plat::Dc* mem = plat::CreateCompatibleDc(nullptr);
  plat::GdiObject* oldBitmap = plat::SelectObject(mem, bitmap);
  plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 1, ToColor(background));
  plat::Brush* brush = plat::CreateSolidBrush(ToColor(background));
  plat::GdiObject* oldPen = plat::SelectObject(mem, pen);
  plat::GdiObject* oldBrush = plat::SelectObject(mem, brush);
  // The pen has the background colour too, so the border that Rectangle draws blends into the
  // fill.
  plat::Rectangle(mem, 0, 0, a.width, a.height);

  plat::LogFont lf;
  lf.height = 20;
  lf.weight = 500;
  lf.quality = 2;
  lf.pitchAndFamily = 17;
  std::snprintf(lf.faceName, sizeof lf.faceName, "%s", "Arial");
  plat::Font* font = plat::CreateFontIndirect(lf);
  plat::GdiObject* oldFont = plat::SelectObject(mem, font);
  plat::SetBkMode(mem, plat::kTransparent);
  plat::SetTextColor(mem, ToColor(text));
  DrawLine(mem, a.textX, a.previousLineY, previous);
  DrawLine(mem, a.textX, a.currentLineY, current);

  plat::SelectObject(mem, plat::GetStockObject(plat::kBlackPen));
  Gdi_DrawLine(mem, 1, 1, a.width - 2, 1);
  Gdi_DrawLine(mem, 1, a.height - 2, a.width - 2, a.height - 2);
  Gdi_DrawLine(mem, 1, 1, 1, a.height - 2);
  Gdi_DrawLine(mem, a.width - 2, 1, a.width - 2, a.height - 2);

  // The finished picture is copied in one step, so the strip doesn't flicker. Without a device
  // context only the copy is skipped; the clean-up still runs.
  if (plat::Dc* dc = plat::GetDc(main)) {
    plat::BitBlt(dc, a.left, a.top, a.width, a.height, mem, 0, 0, plat::kSrcCopy);
    plat::ReleaseDc(main, dc);
  }
  plat::SelectObject(mem, oldFont);
  plat::SelectObject(mem, oldPen);
  plat::SelectObject(mem, oldBrush);
  plat::SelectObject(mem, oldBitmap);
  plat::DeleteDc(mem);
  plat::DeleteObject(font);
  plat::DeleteObject(pen);
  plat::DeleteObject(brush);
  plat::DeleteObject(bitmap);
}

// Allocates 5000 x 1024 units, about 10 MB, and empties the history. The two lines keep text
// posted earlier, and a text folder already set is kept. ready is set under the same lock, so no
// appender sees a half-built ring.
void StatusBox_Initialize() {
  StatusBoxState& s = StatusBox();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.ring.assign(static_cast<size_t>(kHistoryCapacity) * (kHistoryEntryLimit + 1), u'\0');
    s.lengths.assign(kHistoryCapacity, 0);
    s.count = 0;
    s.start = 0;
    s.current.reserve(kStatusLineLimit);
    s.previous.reserve(kStatusLineLimit);
    if (s.textFolder.empty()) s.textFolder = App_Folders().misc;
    s.ready = 1;
  }
  StatusBox_RegisterPopOutClass();
}

// The window goes before its class, as a class can't be unregistered while it has windows, and
// before the ring is freed.
void StatusBox_Shutdown() {
  StatusBox_DestroyPopOut();
  StatusBox_UnregisterPopOutClass();
  StatusBoxState& s = StatusBox();
  std::lock_guard<std::mutex> hold(s.lock);
  s.ready = 0;
  s.count = 0;
  s.start = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not.
  std::vector<char16_t>().swap(s.ring);
  std::vector<int>().swap(s.lengths);
}

void StatusBox_ApplyPopOutSetting() {
  StatusBoxState& s = StatusBox();
  bool on = UiCustomisation_Settings().statusBoxPopOut != 0;
  // Stored first, because posts and StatusBox_Layout read it. The layout in turn precedes the
  // hook, so the hook finds the new strip area, and the redraw comes last.
  s.popOutForm.store(on);
  plat::Window* main = App_MainWindow();
  if (on) StatusBox_OpenPopOut();
  else StatusBox_DestroyPopOut();
  if (main) plat::EnableMenuItem(plat::GetMenu(main), kCmdStatusBox, on ? plat::kMfEnabled : plat::kMfGrayed);
  StatusBox_Layout();
  if (auto relayout = gPopOutLayout.load()) relayout(main, on ? 1 : 0);
  if (main)
    plat::RedrawWindow(main, nullptr, nullptr, plat::kRdwInvalidate | plat::kRdwAllChildren | plat::kRdwUpdateNow);
}

void StatusBox_SetPopOutLayoutHook(void (*relayout)(plat::Window* main, int popOut)) {
  App_NoteRegistration("StatusBox_SetPopOutLayoutHook", relayout != nullptr);
  gPopOutLayout.store(relayout);
}

// Opens or closes only the window. The pop-out form stays on, so posts keep going to the ring
// while the window is closed.
void StatusBox_TogglePopOut() {
  if (!StatusBox().popOutForm.load()) return;
  if (StatusBox_IsPopOutOpen()) StatusBox_DestroyPopOut();
  else StatusBox_OpenPopOut();
}

void StatusBox_ClearHistory(plat::Window* owner) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, kProgramRunning, "ERROR!", 0);
    return;
  }
  // A measurement in progress is aborted first; measurement mode registers
  // that as a prelude of this command.
  App_RunCommandPreludes(kCmdStatusBoxClearAll);
  StatusBoxState& s = StatusBox();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.ready) {
      std::fill(s.lengths.begin(), s.lengths.end(), 0);
      std::fill(s.ring.begin(), s.ring.end(), u'\0');
    }
    s.count = 0;
    s.start = 0;
  }
  StatusBox_ResetPopOutWidth();
}

void StatusBox_SaveHistory(plat::Window* owner) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, kProgramRunning, "ERROR!", 0);
    return;
  }
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = "Text files (*.TXT)|*.txt|All files (*.*)|*.*|";
  record.title = "Save the Status Box file";
  record.defaultExt = "TXT";
  {
    std::lock_guard<std::mutex> hold(StatusBox().lock);
    record.initialDir = StatusBox().textFolder;
  }
  record.flags = plat::kOfnOverwritePrompt | plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  if (!plat::GetSaveFileName(record)) return;
  StatusBox_SaveHistoryTo(owner, record.fileName);
}

void StatusBox_SaveHistoryTo(plat::Window* owner, const std::string& path) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, kProgramRunning, "ERROR!", 0);
    return;
  }
  // Posted before the write, so in pop-out form this line is itself in the saved file, while
  // "Finished" is not.
  StatusBox_PostMessage(plat::FormatC("%s %s", "Saving the Status Box file", path.c_str()).c_str());
  StatusBox_Paint();
  bool opened = false;
  {
    // Held for the whole write: appenders on other threads wait here.
    StatusBoxState& s = StatusBox();
    std::lock_guard<std::mutex> hold(s.lock);
    // Binary mode keeps each '\n' a single byte. The file opens with the UTF-8 byte order mark,
    // matching the converted lines.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      opened = true;
      std::string out = "\xEF\xBB\xBF";
      out += App_FileHeader("\n");
      out += "Status Box file.\n\n";
      std::fwrite(out.data(), 1, out.size(), f);
      for (int i = 0; i < s.count; ++i) {
        std::string line = Utf16ToUtf8(s.EntryByAge(i));
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
      }
      std::fclose(f);
    }
  }
  // Reported after the lock is released, since a message box in silent mode posts to the status
  // box. The remembered folder stays unchanged.
  if (!opened) {
    App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
    return;
  }
  StatusBox_PostMessage("Finished");
  StatusBox_Paint();
  std::string folder = App_GetDirectoryFromPath(path);
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  StatusBox().textFolder = folder;
}

int StatusBox_IsHistoryReady() {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  return StatusBox().ready;
}

StatusArea StatusBox_GetArea() {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  return StatusBox().area;
}

void StatusBox_SetColors(RgbColor text, RgbColor background) {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  StatusBox().textColor = text;
  StatusBox().backgroundColor = background;
}

void StatusBox_GetColors(RgbColor* text, RgbColor* background) {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  if (text) *text = StatusBox().textColor;
  if (background) *background = StatusBox().backgroundColor;
}

std::u16string StatusBox_PreviousLine() {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  return StatusBox().previous;
}

std::u16string StatusBox_CurrentLine() {
  std::lock_guard<std::mutex> hold(StatusBox().lock);
  return StatusBox().current;
}

// Copies each entry while the lock is held, so the result stays valid after later appends or a
// clear.
std::vector<std::u16string> StatusBox_History() {
  StatusBoxState& s = StatusBox();
  std::lock_guard<std::mutex> hold(s.lock);
  std::vector<std::u16string> out;
  out.reserve(static_cast<size_t>(s.count));
  for (int i = 0; i < s.count; ++i) out.emplace_back(s.EntryByAge(i));
  return out;
}

}  // namespace app
