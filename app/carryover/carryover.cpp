// Session carry-over: writing, repairing and reading "qnZoZuza.co".
#include "carryover/carryover.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "platform/files.h"
#include "settings/ui_customisation.h"
#include "statusbox/popout.h"
#include "statusbox/state.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Indexed directly by record number, so slot 0 stays empty. The slots of the data groups, the
// unused record and the status box are never filled either, because registration turns those
// numbers away.
std::array<CarryoverWindow, kCarryRecordCount + 1> gWindows;  // by record number
CarryoverDataGroups gGroups;

// 4 << 20 is 4,194,304 bytes, the limit handed to every read of the file.
constexpr std::uint64_t kFileLimit = 4 << 20;
constexpr const char* kShutDown = "Shut Down";

// Version lines are read to two decimals ("9.965" reads 9.96), so a
// threshold of three decimals is reached half a step below it, as in the
// newer-file gate.
bool AtLeast(float version, double threshold) { return version >= threshold - 0.0051; }

// Ends with a line break, which the map view's record has to take off again before it adds a size.
std::string Position(plat::Window* window) {
  int left = 0, top = 0;
  Carryover_GetWindowPosition(window, &left, &top);
  return std::to_string(left) + " " + std::to_string(top) + "\n";
}

// A window record: "1" and its position, or "0".
std::string WindowRecord(plat::Window* window) { return window ? "1\n" + Position(window) : "0\n"; }

// The count comes first because the reader loops on it. A group whose table is closed is left out,
// even if one of its graphs is open. With only group 2 open at 10, 20 and no graphs or map, the
// lines are "1", "2", "10 20", "0", "0", "0".
std::string DataGroupRecord() {
  const int count = gGroups.groupCount ? gGroups.groupCount() : 0;
  std::vector<int> open;
  for (int i = 0; i < count; ++i)
    if (gGroups.table && gGroups.table(i)) open.push_back(i);
  std::string out = std::to_string(open.size()) + "\n";
  // An accessor that was not registered counts as a closed window, so its record is still written
  // and the line order holds.
  auto get = [](const std::function<plat::Window*(int)>& f, int i) { return f ? f(i) : nullptr; };
  for (int i : open) {
    out += std::to_string(i) + "\n" + Position(gGroups.table(i));
    out += WindowRecord(get(gGroups.numericalGraph, i));
    out += WindowRecord(get(gGroups.passFailGraph, i));
    if (plat::Window* map = get(gGroups.mapView, i)) {
      int w = 0, h = 0;
      Carryover_GetWindowSize(map, &w, &h);
      std::string position = Position(map);
      // The size belongs on the position's line: "10 20" and a 300 by 200 map become "10 20 300
      // 200".
      position.pop_back();
      out += "1\n" + position + " " + std::to_string(w) + " " + std::to_string(h) + "\n";
    } else {
      out += "0\n";
    }
  }
  return out;
}

// With the pop-out setting off the record is a single "0". Otherwise "1" is followed by one line
// of five numbers: popped out or not, left, top, width, height.
std::string StatusBoxRecord() {
  if (!UiCustomisation_Settings().statusBoxPopOut) return "0\n";
  const int popped = StatusBox_IsPopOutOpen() ? 1 : 0;
  int left, top, width, height;
  // The four numbers are set in one of the two branches: from the open pop-out's rectangle, or
  // from the stored state when there is no window to measure.
  if (plat::Window* window = popped ? StatusBox_GetPopOutWindow() : nullptr) {
    Carryover_GetWindowPosition(window, &left, &top);
    Carryover_GetWindowSize(window, &width, &height);
  } else {
    const StatusBoxState& s = StatusBox();
    left = s.x, top = s.y, width = s.width, height = s.height;
  }
  char line[96];
  std::snprintf(line, sizeof line, "%d %d %d %d %d\n", popped, left, top, width, height);
  return std::string("1\n") + line;
}

// The flag must stay the third line, since the start-up check reads it by position. Records follow
// only for a flag of 1, in ascending record number and without labels, so the reader depends on
// this exact order.
std::string Contents(int carryover) {
  std::string out = App_VersionLine() + "\n\n" + std::to_string(carryover) + "\n";
  if (carryover != 1) return out;
  for (int r = 1; r <= kCarryRecordCount; ++r) {
    if (r == kCarryDataGroups) out += DataGroupRecord();
    else if (r == kCarryStatusBox) out += StatusBoxRecord();
    else if (r == kCarryUnused || !gWindows[r].window) out += "0\n";
    else out += WindowRecord(gWindows[r].window());
  }
  return out;
}

void LogAndReport(plat::Window* owner, const std::string& text) {
  Log_AppendEntry(owner, text.c_str(), kShutDown);
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

// Logs the outcome either way; the false result lets a save stop before its next rename.
bool Move(plat::Window* owner, const std::string& from, const std::string& to) {
  if (!plat::MoveFileReplace(from, to)) {
    LogAndReport(owner, "Unable to rename: " + from);
    return false;
  }
  Log_AppendEntry(owner, ("File renamed successfully to " + to).c_str(), kShutDown);
  return true;
}

// The lines of the file read one after the other; every read is bounded by
// what the file holds.
struct Lines {
  std::vector<std::string> lines;
  // Index of the first line not yet read; it only moves forward.
  size_t next = 0;
  bool Take(std::string* line) {
    if (next >= lines.size()) return false;
    *line = lines[next++];
    return true;
  }
  // A window's open flag: set when the line converts to non-zero (exactly 1
  // for the windows inside a data-group entry).
  bool Flag(bool* set, bool exactlyOne = false) {
    std::string line;
    if (!Take(&line)) return false;
    // Text that is not a number converts to 0 and so reads as closed.
    const int value = std::atoi(line.c_str());
    *set = exactlyOne ? value == 1 : value != 0;
    return true;
  }
  // Uses up exactly one line. Numbers missing from it become 0, so "12 34" read with a count of 4
  // gives 12, 34, 0, 0. The count must not exceed 5, the size of the local array.
  bool Numbers(int* values, int count) {
    std::string line;
    if (!Take(&line)) return false;
    int v[5] = {0, 0, 0, 0, 0};
    std::sscanf(line.c_str(), "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    for (int i = 0; i < count; ++i) values[i] = v[i];
    return true;
  }
};

// Record 4. False ends the whole restore (the file ended, or a group's
// table would not open).
bool RestoreDataGroups(Lines& in, plat::Window* main, float version) {
  std::string line;
  if (!in.Take(&line)) return false;
  // A negative or unreadable count gives no entries, and reading goes on with the next record.
  const long entries = std::strtol(line.c_str(), nullptr, 10);
  const int count = gGroups.groupCount ? gGroups.groupCount() : 0;
  for (long e = 0; e < entries; ++e) {
    int index = 0, pos[4] = {0, 0, 0, 0};
    // The lines are read before the index is checked, so an entry for a group that no longer
    // exists is skipped without shifting the entries after it.
    if (!in.Numbers(&index, 1) || !in.Numbers(pos, 2)) return false;
    const bool exists = index >= 0 && index < count && gGroups.openTable;
    if (exists) {
      if (gGroups.openTable(main, index) != 0) return false;
      if (gGroups.table) Carryover_PlaceWindow(gGroups.table(index), pos[0], pos[1], 0, 0, 0);
    }
    // Files before this version have no graph lines, and reading them anyway would swallow the
    // next entry. The threshold works out at 5.2199, so 5.22 passes and 5.21 does not.
    if (AtLeast(version, 5.225)) {
      const std::function<void(int)>* opens[2] = {&gGroups.openNumericalGraph, &gGroups.openPassFailGraph};
      const std::function<plat::Window*(int)>* windows[2] = {&gGroups.numericalGraph, &gGroups.passFailGraph};
      for (int g = 0; g < 2; ++g) {
        bool set = false;
        if (!in.Flag(&set, true)) return false;
        if (!set) continue;
        if (!in.Numbers(pos, 2)) return false;
        if (exists && *opens[g] && *windows[g]) {
          (*opens[g])(index);
          Carryover_PlaceWindow((*windows[g])(index), pos[0], pos[1], 0, 0, 0);
        }
      }
    }
    // The map is the entry's last part, so a closed map can go straight on to the next entry.
    if (AtLeast(version, 7.205)) {
      bool set = false;
      if (!in.Flag(&set, true)) return false;
      if (!set) continue;
      // From 7.27 on the line carries a size too; an older one holds just the position, and the
      // map keeps the size it opens with.
      const bool sized = AtLeast(version, 7.275);
      if (!in.Numbers(pos, sized ? 4 : 2)) return false;
      if (exists && gGroups.openMapView && gGroups.mapView) {
        gGroups.openMapView(index);
        Carryover_PlaceWindow(gGroups.mapView(index), pos[0], pos[1], sized ? 1 : 0, pos[2], pos[3]);
      }
    }
  }
  return true;
}

// A recorded 1 places the pop-out if there is one; any other value closes an open pop-out and
// ignores the recorded rectangle. False means the lines ran out.
bool RestoreStatusBox(Lines& in) {
  bool set = false;
  if (!in.Flag(&set)) return false;
  if (!set) return true;
  int v[5];
  if (!in.Numbers(v, 5)) return false;
  if (v[0] == 1) {
    if (plat::Window* window = StatusBox_GetPopOutWindow()) Carryover_PlaceWindow(window, v[1], v[2], 1, v[3], v[4]);
  } else if (StatusBox_IsPopOutOpen()) {
    StatusBox_DestroyPopOut();
  }
  return true;
}

}  // namespace

// Numbers outside 1 to 20 and the three specially handled records are noted but not stored.
// Registering a record again replaces its earlier entry.
void Carryover_RegisterWindow(int record, CarryoverWindow window) {
  App_NoteRegistration("Carryover_RegisterWindow " + std::to_string(record), static_cast<bool>(window.open));
  if (record >= 1 && record <= kCarryRecordCount && record != kCarryDataGroups && record != kCarryUnused &&
      record != kCarryStatusBox)
    gWindows[record] = std::move(window);
}

void Carryover_RegisterDataGroups(CarryoverDataGroups groups) {
  App_NoteRegistration("Carryover_RegisterDataGroups", static_cast<bool>(groups.openTable));
  gGroups = std::move(groups);
}

void Carryover_ClearRegistrations() {
  gWindows = {};
  gGroups = {};
}

std::string Carryover_FilePath() { return plat::JoinPath(App_Folders().root, "qnZoZuza.co"); }

int Carryover_CheckInterruptedSave(plat::Window* owner) {
  const std::string path = Carryover_FilePath(), old = plat::TemporaryName(path, ".oldtmp");
  // This is the state between a save's two renames: the old file has been moved aside and the new
  // one is not yet in place. Putting the old one back restores the session before that save.
  if (!plat::FileExists(path) && plat::FileExists(old)) {
    App_MessageBox(owner,
                   "The previous session of Quarnel ZoZuza may have encountered a problem while shutting down. "
                   "Quarnel ZoZuza will now attempt to repair itself and continue loading.",
                   "ERROR!", 0);
    plat::MoveFileReplace(old, path);
  }
  if (!plat::FileExists(path)) return 0;
  auto lines = plat::ReadTextLines(path, kFileLimit);
  // The flag is at index 2, so fewer than three lines cannot hold one.
  if (!lines || lines->size() < 3) {
    App_MessageBox(owner, ("Error reading file " + path).c_str(), "ERROR!", 0);
    return 0;
  }
  return std::atoi((*lines)[2].c_str());
}

// The new contents are written completely before the existing file is touched. From then on either
// the main file or its ".oldtmp" copy exists at each step, which is what the start-up repair
// relies on.
void Carryover_Save(plat::Window* owner, int carryover) {
  const std::string path = Carryover_FilePath(), fresh = plat::TemporaryName(path, ".newtmp"),
                    old = plat::TemporaryName(path, ".oldtmp");
  if (!plat::WriteFile(fresh, Contents(carryover))) {
    App_MessageBox(owner, ("Cannot open file " + fresh).c_str(), "ERROR!", 0);
    return;
  }
  Log_AppendEntry(owner, carryover == 1 ? "Carryover Settings was selected" : "Carryover Settings was not selected",
                  kShutDown);
  // On a first save there is nothing to set aside, so one rename is enough.
  if (!plat::FileExists(path)) {
    Move(owner, fresh, path);
    return;
  }
  if (!Move(owner, path, old) || !Move(owner, fresh, path)) return;
  // A copy left behind here does not set off the repair, which needs the main file to be absent.
  if (!plat::DeleteFile(old)) LogAndReport(owner, "Unable to remove: " + old);
}

void Carryover_RestoreWindows(plat::Window* mainWindow) {
  if (!mainWindow) mainWindow = App_MainWindow();
  const std::string path = Carryover_FilePath();
  if (!plat::FileExists(path)) return;
  auto read = plat::ReadTextLines(path, kFileLimit);
  if (!read) return;
  Lines in{std::move(*read)};
  std::string version, empty, flag;
  if (!in.Take(&version) || !in.Take(&empty)) {
    App_MessageBox(mainWindow, ("Error reading file " + path).c_str(), "ERROR!", 0);
    return;
  }
  const float fileVersion = App_ParseFileVersion(version);
  if (!in.Take(&flag) || std::atoi(flag.c_str()) == 0) return;
  // Records carry no numbers in the file, so each pass must use up exactly the lines its record
  // was written with.
  for (int r = 1; r <= kCarryRecordCount; ++r) {
    if (r == kCarryDataGroups) {
      if (!RestoreDataGroups(in, mainWindow, fileVersion)) return;
      continue;
    }
    // The status box is the last record, so its result changes nothing and the restore ends here.
    if (r == kCarryStatusBox) {
      RestoreStatusBox(in);
      return;
    }
    bool set = false;
    if (!in.Flag(&set)) return;
    if (!set || r == kCarryUnused) continue;
    int pos[2];
    // Read before the registration and availability checks, so a window that is not reopened still
    // leaves the next record lined up.
    if (!in.Numbers(pos, 2)) return;
    const CarryoverWindow& w = gWindows[r];
    if (!w.open || !w.window || (w.available && !w.available())) continue;
    w.open(mainWindow);
    // The window is looked up only after the open call; if none came of it, the null is ignored.
    Carryover_PlaceWindow(w.window(), pos[0], pos[1], 0, 0, 0);
  }
}

void Carryover_PlaceWindow(plat::Window* window, int x, int y, int resize, int width, int height) {
  if (!window) return;
  plat::Rect rect;
  plat::GetWindowRect(window, &rect);
  // The current size is kept unless a resize with two positive sizes is asked for.
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (resize == 1 && width > 0 && height > 0) w = width, h = height;
  // A position recorded on a screen that is gone comes back onto this one.
  App_KeepWindowOnDesktop(&x, &y, plat::Rect{x, y, x + w, y + h});
  plat::MoveWindow(window, x, y, w, h, true);
  plat::ShowWindow(window, plat::kSwShow);
  // Posted after the move, so the position the window is told to keep is the corrected one.
  plat::PostMessage(window, kMsgRememberPosition, 0, 0);
}

void Carryover_GetWindowPosition(plat::Window* window, int* left, int* top) {
  plat::Rect rect;
  plat::GetWindowRect(window, &rect);
  *left = rect.left;
  *top = rect.top;
}

// Measures the outer rectangle, the same measure a restore hands to MoveWindow, so a saved size
// needs no conversion.
void Carryover_GetWindowSize(plat::Window* window, int* width, int* height) {
  plat::Rect rect;
  plat::GetWindowRect(window, &rect);
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
}

}  // namespace app
