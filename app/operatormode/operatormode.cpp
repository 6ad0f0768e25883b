// Operator mode's state, its file and the start-up rules; the dialogs are
// in dialogs.cpp.
#include "operatormode/operatormode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "operatormode/register.h"
#include "platform/files.h"
#include "statusbox/ids.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Permits start at 1 so that an axis counts as allowed until a file or the dialog says otherwise;
// OperatorMode_Initialize repeats this after its reset.
OperatorModeState gState = [] {
  OperatorModeState s;
  s.permissions.axisPermit.fill(1);
  return s;
}();
OperatorModeHooks gHooks;

// The status box's pop-out window asks before it opens, closes or moves.
constexpr StatusBoxPermissions kStatusBoxPermissions{
    [] { return !OperatorMode_IsEnabled() || OperatorMode_IsCommandPermitted(kCmdStatusBox) == 1; },
    [] { return !OperatorMode_IsEnabled() || OperatorMode_MayMove(kOmStatusBox) != 0; }};

}  // namespace

void OperatorMode_RegisterStatusBoxPermissions() {
  StatusBox_SetPermissions(&kStatusBoxPermissions);
}

namespace {

// The commands (menu items and column buttons) that open or close a
// window, as ranges of ids; the owners above register theirs.
struct CommandWindow {
  unsigned first, last;
  int window;
};
std::vector<CommandWindow>& CommandWindows() {
  static std::vector<CommandWindow> table = {{kCmdStatusBox, kCmdStatusBox, kOmStatusBox}};
  return table;
}

constexpr size_t kVersionTextLimit = 1024;
constexpr const char* kSupport = "Operator Mode will be disabled. Reconfigure Operator Mode or contact Technical Support.";

bool NewerThan(float version, double threshold) { return version > threshold + 0.0005; }
// Version lines are read to two decimals ("9.965" reads 9.96), so a
// threshold of three decimals is reached half a step below it, as in the
// newer-file gate.
bool AtLeast(float version, double threshold) { return version >= threshold - 0.0051; }

int Bit(unsigned byte, int bit) { return (byte >> bit) & 1; }
unsigned char Bits(std::initializer_list<std::pair<int, int>> flags) {
  unsigned value = 0;
  for (auto [flag, bit] : flags) value |= static_cast<unsigned>(flag & 1) << bit;
  return static_cast<unsigned char>(value);
}

// Reads forward through the file's bytes. The position never passes the end, so the unsigned
// bytes.size() - at below cannot wrap. The methods return false when too little is left.
struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool Byte(unsigned* b) {
    if (at >= bytes.size()) return false;
    *b = static_cast<unsigned char>(bytes[at++]);
    return true;
  }
  bool Int32(int32_t* v) {
    if (bytes.size() - at < 4) return false;
    uint32_t u = 0;
    // Lowest byte first, whatever the machine's own order, to match PutInt32. The bytes 44, 1, 0,
    // 0 read as 300.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 4;
    *v = static_cast<int32_t>(u);
    return true;
  }
  bool Text(int32_t length, std::string* out) {
    if (length < 0 || static_cast<size_t>(length) > bytes.size() - at) return false;
    out->assign(bytes.substr(at, static_cast<size_t>(length)));
    at += static_cast<size_t>(length);
    return true;
  }
  // '@' and the byte after it.
  bool Group(unsigned* b) {
    unsigned separator = 0;
    return Byte(&separator) && separator == '@' && Byte(b);
  }
};

void PutInt32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
}

void ReportFile(plat::Window* owner, const char* what) {
  const std::string text = std::string(what) + " \"" + OperatorMode_FilePath() + "\". " + kSupport;
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

void PostTo(plat::Window* window, unsigned message) {
  if (window) plat::PostMessage(window, message, 0, 0);
}

}  // namespace

plat::Window* OperatorMode_ToolWindow(int window) {
  if (window == kOmStatusBox) return StatusBox_GetPopOutWindow();
  return gHooks.window ? gHooks.window(window) : nullptr;
}

const OperatorModeState& OperatorMode_State() { return gState; }
OperatorModeState& OperatorMode_MutableState() { return gState; }
void OperatorMode_SetHooks(OperatorModeHooks hooks) {
  App_NoteRegistration("OperatorMode_SetHooks", static_cast<bool>(hooks.window));
  gHooks = std::move(hooks);
}
const OperatorModeHooks& OperatorMode_Hooks() { return gHooks; }
std::string OperatorMode_FilePath() { return plat::JoinPath(App_Folders().setups, "qnZoZuza.om"); }

// The session's flag is this state's mirror, so threads without this
// module's lock read the same answer.
int OperatorMode_IsEnabled() { return Session_IsOperatorModeOn() ? 1 : 0; }

// The range test stands before the index, so an unknown window number answers 0 instead of reading
// outside the array.
int OperatorMode_MayMove(int window) {
  return window >= 0 && window < kOmWindowCount && gState.permissions.move[window] == 1 ? 1 : 0;
}
int OperatorMode_MayOpenOrClose(int window) {
  return window >= 0 && window < kOmWindowCount && gState.permissions.openClose[window] == 1 ? 1 : 0;
}

// The first range that holds the id decides, and an id in no range is refused.
int OperatorMode_IsCommandPermitted(unsigned commandId) {
  for (const CommandWindow& c : CommandWindows())
    if (commandId >= c.first && commandId <= c.last) return OperatorMode_MayOpenOrClose(c.window);
  return 0;
}

// Repeating a registration changes nothing. A range that overlaps an earlier one is added but
// loses to it, as the lookup stops at the first match.
void OperatorMode_SetCommandWindows(unsigned first, unsigned last, int window) {
  auto& held = CommandWindows();
  const bool known = std::any_of(held.begin(), held.end(), [&](const CommandWindow& c) {
    return c.first == first && c.last == last && c.window == window;
  });
  if (!known) held.push_back({first, last, window});
}

int OperatorMode_IsConfigured() { return gState.permissions.configured; }
void OperatorMode_ClearConfigured() { gState.permissions.configured = 0; }
// Clears the mark that OperatorMode_SetConfiguredFromSetupFile sets. If it is still 0 when the
// start-up check runs, no flag came from the setup file, which that check treats differently from
// a flag of 0.
void OperatorMode_BeginSetupFile() { gState.configuredBySetupFile = 0; }
void OperatorMode_SetConfiguredFromSetupFile(int configured) {
  gState.permissions.configured = configured;
  gState.configuredBySetupFile = 1;
}

// The layout is two length-prefixed texts, a marker, then groups each led by '@'.
// OperatorMode_Decode walks the same order, so a change here needs a matching one there, plus a
// version threshold to keep older files readable.
std::string OperatorMode_Encode(const OperatorModePermissions& p, int enabledMarker) {
  const std::string version = App_VersionLine();
  std::string out;
  PutInt32(out, static_cast<int32_t>(std::strlen(kProductLine)));
  out += kProductLine;
  PutInt32(out, static_cast<int32_t>(version.size()));
  out += version;
  out += enabledMarker ? '%' : '(';
  auto group = [&out](unsigned char b) {
    out += '@';
    out += static_cast<char>(b);
  };
  auto pair = [&p](int w) { return Bits({{p.move[w], 1}, {p.openClose[w], 0}}); };
  group(pair(kOmStatusBox));
  group(pair(kOmProgramToolbox));
  group(pair(kOmIllumination));
  group(pair(kOmZoomFocus));
  const auto& a = p.axisPermit;
  // The twenty axis permits run from the highest bit down: axes 1 to 4 fill the low half of this
  // byte, and the next two bytes hold 5 to 12 and 13 to 20. Those two and the home flag byte
  // follow without an '@' of their own.
  group(Bits({{p.move[kOmMotionControl], 7}, {p.openClose[kOmMotionControl], 6}, {p.disableGoAll, 5},
              {p.restrictAxes, 4}, {a[0], 3}, {a[1], 2}, {a[2], 1}, {a[3], 0}}));
  out += static_cast<char>(Bits({{a[4], 7}, {a[5], 6}, {a[6], 5}, {a[7], 4}, {a[8], 3}, {a[9], 2}, {a[10], 1}, {a[11], 0}}));
  out += static_cast<char>(
      Bits({{a[12], 7}, {a[13], 6}, {a[14], 5}, {a[15], 4}, {a[16], 3}, {a[17], 2}, {a[18], 1}, {a[19], 0}}));
  out += static_cast<char>(p.disableHomeAll & 1);
  group(pair(kOmSettingsToolbox));
  group(pair(kOmMeasurementToolbox));
  group(Bits({{p.move[kOmOverlayToolbox], 6}, {p.openClose[kOmOverlayToolbox], 5}, {p.disableRemoveButton, 4},
              {p.disablePinButton, 3}, {p.disableLoadPinned, 2}, {p.disableConfigurePinned, 1}, {p.disableClearAll, 0}}));
  group(pair(kOmAnnotationToolbox));
  group(Bits({{p.move[kOmDataGroups], 4}, {p.openClose[kOmDataGroups], 3}, {p.disableDataGroupClear, 2},
              {p.disableDataGroupRemove, 1}, {p.disableLabelEditing, 0}}));
  group(static_cast<unsigned char>(p.disableValueEditing & 1));
  return out;
}

// Stops with 0 at the first thing that does not fit. Fields an older layout lacks are not written,
// so they keep what the caller put in *p. The configured flag is not written either.
int OperatorMode_Decode(std::string_view bytes, OperatorModePermissions* p, int* marker) {
  Reader in{bytes};
  int32_t length = 0;
  std::string text;
  // The product line's length is known, and no version line is long: a
  // length beyond either is damage, not a reason to read further.
  if (!in.Int32(&length) || length != static_cast<int32_t>(std::strlen(kProductLine)) || !in.Text(length, &text) ||
      text != kProductLine)
    return 0;
  if (!in.Int32(&length) || length < 0 || static_cast<size_t>(length) > kVersionTextLimit || !in.Text(length, &text))
    return 0;
  const float version = App_ParseFileVersion(text);
  // The floor works out at 14.9799, so a file marked 14.98 is accepted and one marked 14.97
  // refused.
  if (!AtLeast(version, 14.985)) return 0;
  unsigned b = 0;
  if (!in.Byte(&b) || (b != '%' && b != '(')) return 0;
  *marker = b == '%' ? 1 : 0;
  auto pair = [p](int w, unsigned byte, int moveBit, int openBit) {
    p->move[w] = Bit(byte, moveBit);
    p->openClose[w] = Bit(byte, openBit);
  };
  for (int w : {kOmStatusBox, kOmProgramToolbox, kOmIllumination, kOmZoomFocus}) {
    if (!in.Group(&b)) return 0;
    pair(w, b, 1, 0);
  }
  if (!in.Group(&b)) return 0;
  if (NewerThan(version, 15.235)) {
    pair(kOmMotionControl, b, 7, 6);
    p->disableGoAll = Bit(b, 5);
    p->restrictAxes = Bit(b, 4);
    for (int i = 0; i < 4; ++i) p->axisPermit[i] = Bit(b, 3 - i);
    for (int byte = 0; byte < 2; ++byte) {
      if (!in.Byte(&b)) return 0;
      // Mirrors the encoder: the first byte's bit 7 goes to axisPermit[4], and the second byte's
      // bit 0 to axisPermit[19].
      for (int i = 0; i < 8; ++i) p->axisPermit[4 + 8 * byte + i] = Bit(b, 7 - i);
    }
    if (!in.Byte(&b)) return 0;
    p->disableHomeAll = Bit(b, 0);
  } else {
    pair(kOmMotionControl, b, 1, 0);
  }
  for (int w : {kOmSettingsToolbox, kOmMeasurementToolbox}) {
    if (!in.Group(&b)) return 0;
    pair(w, b, 1, 0);
  }
  if (!in.Group(&b)) return 0;
  // Each group changed at its own version. A file marked 15.43 has the older two-bit form here but
  // the newer five-bit form for data groups below.
  if (NewerThan(version, 15.465)) {
    pair(kOmOverlayToolbox, b, 6, 5);
    p->disableRemoveButton = Bit(b, 4);
    p->disablePinButton = Bit(b, 3);
    p->disableLoadPinned = Bit(b, 2);
    p->disableConfigurePinned = Bit(b, 1);
    p->disableClearAll = Bit(b, 0);
  } else {
    pair(kOmOverlayToolbox, b, 1, 0);
  }
  if (!in.Group(&b)) return 0;
  pair(kOmAnnotationToolbox, b, 1, 0);
  if (!in.Group(&b)) return 0;
  if (NewerThan(version, 15.425)) {
    pair(kOmDataGroups, b, 4, 3);
    p->disableDataGroupClear = Bit(b, 2);
    p->disableDataGroupRemove = Bit(b, 1);
    p->disableLabelEditing = Bit(b, 0);
  } else {
    pair(kOmDataGroups, b, 1, 0);
  }
  // In older files nothing is expected after the data groups, so this group is asked for only past
  // the threshold.
  if (NewerThan(version, 15.395)) {
    if (!in.Group(&b)) return 0;
    p->disableValueEditing = Bit(b, 0);
  }
  return 1;
}

// Leaves the mode off whatever the file holds; reading only fills the state, and ApplyOperatorMode
// decides later whether to switch it on.
void OperatorMode_Initialize(plat::Window* owner) {
  gState = OperatorModeState{};
  gState.permissions.axisPermit.fill(1);
  Session_SetOperatorModeOn(false);
  OperatorMode_ReadFile(owner);
}

int OperatorMode_ReadFile(plat::Window* owner) {
  // Cleared first so that each early return below leaves it at 0.
  gState.fileRead = 0;
  const std::string path = OperatorMode_FilePath();
  if (!plat::FileExists(path)) {
    gState.filePresent = 0;
    return 0;
  }
  auto bytes = plat::ReadFile(path, 1 << 20);
  if (!bytes) {
    // A file that exists but cannot be opened is recorded as absent, so filePresent 1 with
    // fileRead 0 means that the contents did not decode.
    gState.filePresent = 0;
    ReportFile(owner, "Cannot open file");
    return 0;
  }
  gState.filePresent = 1;
  int marker = 0;
  const int configured = gState.permissions.configured;  // belongs to the setup file, not this one
  const int read = OperatorMode_Decode(*bytes, &gState.permissions, &marker);
  gState.permissions.configured = configured;
  if (!read) {
    ReportFile(owner, "Error reading file");
    return 0;
  }
  gState.fileMarker = marker;
  gState.fileRead = 1;
  return 1;
}

// The configured flag doubles as the marker, which is what the start-up check later compares with
// the setup file's flag.
int OperatorMode_WriteFile(plat::Window* owner) {
  const std::string path = OperatorMode_FilePath();
  plat::CreateFolders(App_Folders().setups);  // a fresh station has none yet; a failure shows below
  if (plat::SafeSave(path, OperatorMode_Encode(gState.permissions, gState.permissions.configured))) return 1;
  App_MessageBox(owner, ("Error writing to file \"" + path + "\"").c_str(), "ERROR!", 0);
  return 0;
}

namespace {

// Cross-checks two sources: the configured flag from the setup file and the marker from operator
// mode's own file. The answer is true only when both were read and agree; a flag of 0 with a
// marker of 1 is reported as corrupted.
bool Valid(plat::Window* owner) {
  const char* corrupted =
      "Operator Mode settings may be corrupted and cannot be applied. Reconfigure Operator Mode or contact Technical "
      "Support.";
  const OperatorModeState& s = gState;
  if (s.configuredBySetupFile) {
    // Silent because OperatorMode_ReadFile has already reported the damage.
    if (s.filePresent && !s.fileRead) return false;
    if (s.fileRead) {
      if (s.permissions.configured == s.fileMarker) return true;
      App_MessageBox(owner, corrupted, "ERROR!", 0);
      return false;
    }
    // The flag stands without a file to confirm it. A flag of 0 asks for nothing, so that case
    // ends without a message.
    if (s.permissions.configured == 1) App_MessageBox(owner, corrupted, "ERROR!", 0);
    return false;
  }
  // No flag came from the setup file. A marker of 1 shows that the mode was configured when the
  // file was written, so staying off needs explaining.
  if (s.filePresent && s.fileRead && s.fileMarker == 1)
    App_MessageBox(owner,
                   "Operator Mode cannot be applied because the .set software settings file could not be read or the "
                   ".set file is not recent enough to support Operator Mode. Reconfigure Operator Mode or contact "
                   "Technical Support.",
                   "ERROR!", 0);
  return false;
}

}  // namespace

void ApplyOperatorMode(plat::Window* owner, int validate) {
  if (validate && !Valid(owner)) {
    gState.active = 0;
  } else {
    gState.active = gState.permissions.configured ? 1 : 0;
    if (gState.active) {
      StatusBox_PostMessage("Operator Mode is currently enabled.");
      StatusBox_Paint();
    }
  }
  // Set before the posts below, so the windows that handle them already find the new answer in
  // OperatorMode_IsEnabled. The posts go out when the mode is off as well.
  Session_SetOperatorModeOn(gState.active != 0);
  if (gHooks.postToDataGroupWindows) gHooks.postToDataGroupWindows(kMsgApplyOperatorModeExtras);
  PostTo(OperatorMode_ToolWindow(kOmOverlayToolbox), kMsgApplyOperatorModeExtras);
}

}  // namespace app
