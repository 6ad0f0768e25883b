// The customer data-file mode: the mode flag, the record (its line and
// file), the serial-format check and the settings dialog.
#include "toolwindows/customer_data_file.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Collects one comma-separated record in memory and writes it as a one-line file under the program
// folder. BeginRecordFile fixes the path and the first fields from the settings and the time,
// AppendField adds values, and WriteRecordFile saves the result, so they are called in that order.
// The record is guarded by its own mutex and the mode flag is atomic, while the settings are read
// and changed without a lock. The settings also drive the format check, which splits a text into
// two groups of characters, and the dialog that edits them.
constexpr const char* kPresenceFile = "Halvard.cfg";
// The record line's room: a field that would pass it is left out and the
// line ends with ",ERR" instead, which always fits behind the last field.
constexpr size_t kRecordLineLimit = 50000 - 1;
constexpr std::string_view kOverflowMark = ",ERR";
// The dialog keeps a folder of this many bytes.
constexpr size_t kFolderLimit = 79;
// An entry longer than this is cut in the file's name (the dialogs give at
// most 49 characters), so the name stays within the file system's limit.
constexpr size_t kEntryNameLimit = 200;

// Path, line and flags describe one record and change together under the lock. Beginning a record
// replaces all of them, so an earlier one that was not written is gone.
struct Record {
  std::mutex lock;
  std::string path;     // empty until a record is begun
  bool outsideRoot = false;  // the settings led out of the program folder: the write fails
  std::string line;
  bool overflowed = false;
};

Record& R() {
  static Record record;
  return record;
}

HalvardSettings gSettings;
std::atomic<int> gMode{0};

// One name of the record path: nothing in it may lead to another folder.
std::string NameComponent(std::string_view text) {
  // These two names consist of harmless characters but would still mean a folder, so the
  // replacement loop alone would let them through.
  if (text == "." || text == "..") return "_";
  std::string name(text);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Both kinds of slash and the control characters become underscores: "a/b" gives "a_b". Bytes
    // from 0x80 up are kept, so UTF-8 letters survive.
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  return name;
}

// "0%d" below 10, else "%d".
std::string TwoDigits(int value) { return value < 10 ? plat::FormatC("0%d", value) : plat::FormatC("%d", value); }

// At most `limit` bytes, not ending inside a UTF-8 character.
std::string CutUtf8(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // text[end] is the first byte to be dropped. While it is a continuation byte the cut moves back,
  // so the whole character goes: "abcé" has 5 bytes, and a limit of 4 gives "abc".
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

int TypedInt(plat::Window* d, int id) {
  const std::string text = plat::GetDlgItemText(d, id);
  // Text without a leading number counts as 0 and "12x" as 12. The clamp comes before the
  // narrowing to int, so a very long number ends at a million instead of wrapping.
  return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), -1000000LL, 1000000LL));
}

void ShowKind(plat::Window* d, int first, int kind) {
  // The three radio ids must follow one another in the order of the kinds. For a kind outside 0 to
  // 2 no button is selected, and ChosenKind then hands the same kind back on OK.
  if (kind >= 0 && kind <= 2) plat::CheckRadioButton(d, first, first + 2, first + kind);
}

// The kind of the radio group, or `kind` when none is selected.
int ChosenKind(plat::Window* d, int first, int kind) {
  for (int k = 0; k <= 2; ++k)
    if (plat::IsDlgButtonChecked(d, first + k) == plat::kBstChecked) return k;
  return kind;
}

}  // namespace

HalvardSettings& Halvard_Settings() { return gSettings; }

void Halvard_DetectMode() {
  // Only the presence of the file counts; its content is not read.
  gMode = App_FileExists(plat::JoinPath(App_Folders().root, kPresenceFile)) ? 1 : 0;
}
int Halvard_IsModeEnabled() { return gMode.load(); }
void Halvard_DisableMode() { gMode = 0; }
void Halvard_SetModeForTest(int on) { gMode = on ? 1 : 0; }

void Halvard_BeginRecordFile(const char* entry) { Halvard_BeginRecordFileAt(entry, plat::GetLocalTime()); }

void Halvard_BeginRecordFileAt(const char* entryText, const plat::LocalTime& t) {
  const std::string entry = entryText ? entryText : "";
  const HalvardSettings& s = gSettings;
  // The entry is cut and cleaned for the file name only; the record line below receives it in
  // full. Single digits are padded, so hour 9, minute 5 and second 3 end the name with
  // "_09_05_03.A.dat".
  const std::string name = NameComponent(CutUtf8(entry, kEntryNameLimit)) + "." + TwoDigits(t.month) + "_" +
                           TwoDigits(t.day) + "_" + plat::FormatC("%d", t.year) + "_" + TwoDigits(t.hour) + "_" +
                           TwoDigits(t.minute) + "_" + TwoDigits(t.second) + ".A.dat";
  // The drive letter becomes the name of a folder under the program folder. The main folder is not
  // passed through NameComponent, so it may have several levels; App_PathInRoot then decides
  // whether the result stays inside.
  const std::string relative = NameComponent(std::string(1, s.driveLetter)) + "/" + s.folder + "/" + name;
  std::string path = App_PathInRoot(relative);
  const bool outside = path.empty();
  // This path is never written to. It gives the error message something to show, and being
  // non-empty it keeps the write from returning silently as if no record had been begun.
  if (outside) path = plat::JoinPath(App_Folders().root, relative);
  std::lock_guard<std::mutex> lock(R().lock);
  R().path = std::move(path);
  R().outsideRoot = outside;
  // The line starts without a trailing comma, because AppendField puts one before each field.
  R().line = plat::FormatC("%s,%s,%s,%s", s.folder.c_str(), kVersionText, kVersionDate, entry.c_str());
  R().overflowed = false;
}

void Halvard_AppendField(const char* value) {
  // Null becomes an empty field: only the comma is added, so the fields after it keep their
  // places.
  const std::string_view field = value ? value : "";
  std::lock_guard<std::mutex> lock(R().lock);
  Record& r = R();
  // Once a field has been left out, the later ones are dropped too, even those that would fit,
  // until a new record is begun.
  if (r.overflowed) return;
  // Counts the comma, the field and room for the mark. With a line of 49990 bytes a field of 4
  // gives 49999 and fits; a field of 5 gives 50000, so the mark is added instead.
  if (r.line.size() + 1 + field.size() + kOverflowMark.size() > kRecordLineLimit) {
    r.line += kOverflowMark;
    r.overflowed = true;
    return;
  }
  r.line += ',';
  r.line += field;
}

bool Halvard_IsTextFormatValid(std::string_view text) {
  const HalvardSettings& s = gSettings;
  // Tested before the casts, since a negative length would turn into a huge unsigned one. No text
  // is valid with such settings.
  if (s.firstLength < 0 || s.secondLength < 0) return false;
  const size_t p = static_cast<size_t>(s.firstLength), q = static_cast<size_t>(s.secondLength);
  // The length must match exactly and is counted in bytes, so a letter outside ASCII takes more
  // than one place.
  if (text.size() != p + q) return false;
  auto matches = [](char c, int kind) {
    const bool digit = c >= '0' && c <= '9';
    // Anything but 0 to 9 passes as alpha, including spaces and punctuation.
    if (kind == kHalvardAlpha) return !digit;
    if (kind == kHalvardNumeric) return digit;
    return true;
  };
  // The first p characters follow the first kind, the rest the second. With lengths 2 and 3, alpha
  // then numeric, "AB123" passes and "A1123" fails at index 1.
  for (size_t i = 0; i < text.size(); ++i)
    if (!matches(text[i], i < p ? s.firstKind : s.secondKind)) return false;
  return true;
}

void Halvard_CheckTextFormat(std::string& text) {
  if (!Halvard_IsTextFormatValid(text)) text = "ERR";
}

void Halvard_WriteRecordFile(plat::Window* owner) {
  std::string path, content;
  bool outside = false;
  {
    std::lock_guard<std::mutex> lock(R().lock);
    // No record has been begun, so there is nothing to write and no message appears.
    if (R().path.empty()) return;
    path = R().path;
    outside = R().outsideRoot;
    // Copied under the lock, so that neither the file access nor the message box holds up another
    // thread that adds fields. The record itself is kept: a second call writes to the same path
    // again, with any fields added since.
    content = R().line + "\n";
  }
  // The old file stays whole if the new one cannot be written completely.
  if (!outside && plat::SafeSave(path, content)) return;
  App_MessageBox(owner, plat::FormatC("%s %s\n", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
}

// Returns a copy, so the caller holds no reference into the record after the lock is released.
std::string Halvard_RecordPath() {
  std::lock_guard<std::mutex> lock(R().lock);
  return R().path;
}
std::string Halvard_RecordLine() {
  std::lock_guard<std::mutex> lock(R().lock);
  return R().line;
}

// ---- the settings dialog -------------------------------------------------------------

std::intptr_t Halvard_SettingsDialogProc(plat::Window* d, unsigned message, plat::WParam wParam,
                                         plat::LParam lParam) {
  HalvardSettings& s = gSettings;
  if (message == plat::kWmInitDialog) {
    WindowPlacement centred;
    App_PlaceWindow(d, centred);
    plat::SetDlgItemText(d, kHalvardDrive, std::string(1, s.driveLetter));
    plat::SetDlgItemText(d, kHalvardFolder, s.folder);
    plat::SetDlgItemText(d, kHalvardFirstLength, plat::FormatC("%d", s.firstLength));
    plat::SetDlgItemText(d, kHalvardSecondLength, plat::FormatC("%d", s.secondLength));
    ShowKind(d, kHalvardFirstAlpha, s.firstKind);
    ShowKind(d, kHalvardSecondAlpha, s.secondKind);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
    if (step->hdr.code != plat::kUdnDeltaPos) return 0;
    int edit = 0;
    // Each arrow control steps the number in its own edit field; notifications from other controls
    // are left alone.
    if (step->hdr.idFrom == static_cast<std::uintptr_t>(kHalvardFirstSpin)) edit = kHalvardFirstLength;
    else if (step->hdr.idFrom == static_cast<std::uintptr_t>(kHalvardSecondSpin)) edit = kHalvardSecondLength;
    else return 0;
    // The up arrow arrives as -1; the stored value changes only on OK.
    const int value = std::max(0, TypedInt(d, edit) + (step->delta < 1 ? 1 : -1));
    // Typed text is the starting point: "4" goes up to "5", and "0" stays "0" on the way down
    // because of the lower bound.
    plat::SetDlgItemText(d, edit, plat::FormatC("%d", value));
    // A dialog procedure passes its answer to a notification this way. A non-zero answer stops the
    // arrow control from moving its own position, as the edit field holds the number.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      const std::string drive = plat::GetDlgItemText(d, kHalvardDrive);
      // An emptied field keeps the previous letter, and only the first byte of a longer text is
      // used.
      if (!drive.empty()) s.driveLetter = drive[0];
      s.folder = CutUtf8(plat::GetDlgItemText(d, kHalvardFolder), kFolderLimit);
      s.firstLength = TypedInt(d, kHalvardFirstLength);
      s.secondLength = TypedInt(d, kHalvardSecondLength);
      // Passing the current kind keeps it when none of the three buttons is selected.
      s.firstKind = ChosenKind(d, kHalvardFirstAlpha, s.firstKind);
      s.secondKind = ChosenKind(d, kHalvardSecondAlpha, s.secondKind);
      plat::EndDialog(d, 1);
      return 1;
    }
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

int Halvard_ShowSettingsDialog(plat::Window* owner) {
  // Only OK ends the dialog with 1; any other result is reported as 0.
  return plat::DialogBox(nullptr, kHalvardSettingsDialog, owner, &Halvard_SettingsDialogProc) == 1 ? 1 : 0;
}

void Halvard_RegisterTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(-1, "Data file drive letter: ", 7, 10, 140, 10),
      EditBox(kHalvardDrive, "", 150, 8, 20, 12),
      LeftText(-1, "Data file main sub-directory: ", 7, 28, 140, 10),
      EditBox(kHalvardFolder, "", 7, 40, 196, 12),
  };
  // Lays out one character group from its top y: the label and edit field there, the three radio
  // buttons 18 units lower at x 15, 75 and 135. With y = 62 the buttons stand at 80. The ids count
  // up from firstRadio in the order ShowKind and ChosenKind expect, and the group style on the
  // first button separates the two sets, so that a choice in one does not clear the other.
  auto group = [&items](const char* label, int y, int edit, int spin, int firstRadio) {
    items.push_back(LeftText(-1, label, 7, y + 2, 140, 10));
    items.push_back(EditBox(edit, "", 150, y, 30, 12));
    items.push_back(UpDown(spin, 180, y, 10, 12));
    const char* kinds[3] = {"Alpha", "Numeric", "Either"};
    for (int k = 0; k < 3; ++k)
      items.push_back(RadioButton(firstRadio + k, kinds[k], 15 + 60 * k, y + 18, 55, 10, k == 0 ? kWsGroup : 0));
  };
  group("Number of characters (first group): ", 62, kHalvardFirstLength, kHalvardFirstSpin, kHalvardFirstAlpha);
  group("Number of characters (second group): ", 108, kHalvardSecondLength, kHalvardSecondSpin, kHalvardSecondAlpha);
  items.push_back(DefaultButton(kIdOk, "OK", 45, 170, 50, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 115, 170, 50, 14));
  RegisterDialogTemplate(kHalvardSettingsDialog, ModalDialogTemplate("Halvard Settings", 210, 195, std::move(items)));
}

}  // namespace app
