// The Settings Toolbox's file ("SettingsToolbox.sav" in the Setups folder,
// "*.stb" files): text in the C locale, one labelled line per field in a
// fixed order (docs/settings-toolbox.md gives the layout). The reader takes
// a whole, valid file or nothing: every line is bounded, every number must
// read completely and lie in its range, and a fault anywhere leaves the
// buttons as they were.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "motion/motion_toolbox.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "toolwindows/settings_toolbox.h"
#include "toolwindows/settings_toolbox_state.h"

namespace app {
namespace {

// Turns the toolbox's contents into labelled text and back, and ties that text to the file on
// disk. On the way in, Lines cuts the text into lines, Reader matches each label and checks its
// value, and ReadButton asks for the fields in the order WriteButton writes them. A label, count
// or order changed on one side must be changed on the other, or the reader refuses what the writer
// makes. Parsing fills a local copy that is handed over only when the whole text has passed.
// SettingsToolbox_Load notes in gRefusedAtStart when the start-up file was refused, and each later
// save consults that note.
constexpr const char* kSavFileName = "SettingsToolbox.sav";
// Compared as a whole line by the parser, unlike the product line, of which only the beginning has
// to match.
constexpr const char* kKindLine = "Settings Toolbox";
constexpr const char* kEndLine = "End";
// Far above what the writer makes (about 30 KB, or 60 KB with every text
// full): a bigger file is not one of ours.
constexpr std::uint64_t kFileLimit = 1 << 20;
// The longest line the writer makes: a label and the longest text.
constexpr size_t kLineLimit = 1100;
// The toolbox as start-up left it when it refused "SettingsToolbox.sav"
// (written out, to tell a change by the user); empty when it read the file
// or there was none.
std::optional<std::string> gRefusedAtStart;

// ---- writing -----------------------------------------------------------------------

std::string Number(double value) { return plat::FormatDouble(value); }

// Joins the values with one blank between them and none at the ends; Tokens splits them again at
// the blanks.
std::string Numbers(const float* values, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? " " : "") + Number(values[i]);
  return out;
}

// The label brings its own colon and blank, and the reader expects exactly the same characters.
void Put(std::string& out, const char* label, const std::string& value) {
  out += label;
  out += value;
  out += '\n';
}

void WriteButton(std::string& out, int index, const SettingsToolboxButton& b) {
  Put(out, "Button: ", std::to_string(index + 1));
  Put(out, "Holds a set-up: ", std::to_string(b.holdsSetup));
  Put(out, "Name: ", b.name);
  Put(out, "Light intensities: ", Numbers(b.intensities.data(), kSettingsToolboxLights));
  Put(out, "Camera send string: ", b.cameraSendString);
  Put(out, "Camera command on: ", std::to_string(b.cameraStartupCommandOn));
  Put(out, "Camera command: ", b.cameraStartupCommand);
  Put(out, "Camera hex codes: ", std::to_string(b.cameraEscapes));
  Put(out, "Camera format file: ", b.cameraFormatFile);
  // The flag and the 32 properties share one line of 33 numbers, which FlagAndIntegers takes apart
  // again.
  std::string properties = std::to_string(b.holdsCaptureProperties);
  for (int32_t p : b.captureProperties) properties += " " + std::to_string(p);
  Put(out, "Capture properties: ", properties);
  Put(out, "Zoom and focus: ",
      std::to_string(b.holdsZoom) + " " + Number(b.zoomPercent) + " " + Number(b.focusPercent));
  Put(out, "Calibration: ", Number(b.calibration.X) + " " + Number(b.calibration.Y));
  Put(out, "Units: ", std::to_string(b.linearUnit) + " " + std::to_string(b.angleUnit));
  Put(out, "Magnification: ", std::to_string(b.selectsMagnification) + " " + std::to_string(b.magnification));
  Put(out, "Motion settings: ", std::to_string(b.holdsMotion));
  // All 20 axes are written whatever the stage has, and ReadButton expects all 20.
  for (int axis = 0; axis < 20; ++axis) {
    const float values[4] = {b.motion.velocity[axis], b.motion.acceleration[axis], b.motion.deceleration[axis],
                             b.motion.convergenceTolerance[axis]};
    Put(out, plat::FormatC("Axis %d: ", axis + 1).c_str(), Numbers(values, 4));
  }
}

// ---- reading -----------------------------------------------------------------------

// The lines of a text: each ends at LF, and CRs before it belong to the end.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // The next line; false at the end of the text or for a line beyond the
  // limit (`tooLong` says which).
  bool Next(std::string_view* line) {
    // The line number is not raised here, so a message about a text that ends too soon names the
    // last line there was.
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    // A last line without a line feed runs to the end of the text.
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(at_, end - at_);
    // Steps over the line feed. After a last line without one this lands one past the size: for
    // "ab" `at_` becomes 3, which is why the end tests use >=.
    at_ = end + 1;
    // Counted before the length test, so the message about a line that is too long names that
    // line.
    ++number_;
    while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // The longest valid line is the camera format file's: a label of 20 characters and 1023 bytes
    // of path make 1043, within the limit of 1100.
    if (l.size() > kLineLimit) {
      tooLong_ = true;
      return false;
    }
    *line = l;
    return true;
  }
  int Number() const { return number_; }
  bool TooLong() const { return tooLong_; }
  bool AtEnd() const { return at_ >= text_.size(); }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int number_ = 0;
  bool tooLong_ = false;
};

// Runs of blanks count as one separator and blanks at the ends give no token: " 1  2 " yields "1"
// and "2". A tab is no separator; it stays in its token, and Integer then refuses it.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    if (at > start) out.push_back(text.substr(start, at - start));
  }
  return out;
}

// Read as a double and checked before narrowing, so that 1e39, a valid double beyond the float
// range, is refused instead of being converted. Infinities and NaN are refused too.
std::optional<float> Real(std::string_view token) {
  const std::optional<double> v = plat::ParseDouble(token);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int32_t> Integer(std::string_view token) {
  // Eleven characters are enough for "-2147483648", the longest 32-bit value, and few enough that
  // the sum below cannot overflow a long long.
  if (token.empty() || token.size() > 11) return std::nullopt;
  size_t i = token[0] == '-' ? 1 : 0;
  // A minus sign alone is not a number. A plus sign is refused by the digit test below.
  if (i == token.size()) return std::nullopt;
  long long value = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    value = value * 10 + (token[i] - '0');
  }
  if (token[0] == '-') value = -value;
  // The length test still lets through values such as 2147483648, one above the largest int32_t;
  // they are refused here.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Reads the labelled lines in order; the first fault is kept in `why`.
class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text) {}

  // Returns false in every case, so a check can fail and report in one statement. Only the first
  // reason is kept, together with the line number at that moment.
  bool Fail(const std::string& what) {
    if (why_.empty()) why_ = plat::FormatC("Line %d: %s", lines_.Number(), what.c_str());
    return false;
  }
  const std::string& Why() const { return why_; }
  // For the lines without a label, such as the header and the end. It moves the same position and
  // line count as the labelled reads.
  Lines& Raw() { return lines_; }

  // The value after `label` on the next line.
  bool Value(const std::string& label, std::string_view* value) {
    std::string_view line;
    if (!lines_.Next(&line))
      return Fail(lines_.TooLong() ? "the line is too long." : "the file ends before \"" + label + "\".");
    // An editor may have dropped the blank after a label with no value.
    if (line.size() + 1 == label.size() && label.back() == ' ' && label.compare(0, line.size(), line) == 0) {
      *value = {};
      return true;
    }
    // The label must match exactly, so a line that is missing, added or out of order is found at
    // the first place where it differs.
    if (line.substr(0, label.size()) != label) return Fail("\"" + label + "\" expected.");
    *value = line.substr(label.size());
    return true;
  }

  bool Text(const std::string& label, size_t limit, std::string* out) {
    std::string_view v;
    if (!Value(label, &v)) return false;
    if (v.size() > limit) return Fail("the text is longer than " + std::to_string(limit) + " characters.");
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // count as control characters, and accented names would be refused.
    for (char c : v)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return Fail("the text holds a control character.");
    *out = std::string(v);
    return true;
  }

  // `count` integers, each within [low, high].
  bool Integers(const std::string& label, int count, int32_t low, int32_t high, int32_t* out) {
    std::string_view v;
    if (!Value(label, &v)) return false;
    const std::vector<std::string_view> tokens = Tokens(v);
    // The count must be exact; surplus numbers are a fault just as missing ones are.
    if (static_cast<int>(tokens.size()) != count) return Fail(std::to_string(count) + " numbers expected.");
    for (int i = 0; i < count; ++i) {
      const std::optional<int32_t> n = Integer(tokens[static_cast<size_t>(i)]);
      if (!n || *n < low || *n > high) return Fail("a number outside its range.");
      // Values are stored as they pass, so a fault further along the line leaves `out` partly
      // filled. ParseText allows for this by reading into a local copy.
      out[i] = *n;
    }
    return true;
  }

  bool Flag(const std::string& label, int32_t* out) { return Integers(label, 1, 0, 1, out); }

  // A flag, then `count` more integers of any value.
  bool FlagAndIntegers(const std::string& label, int count, int32_t* flag, int32_t* out) {
    std::vector<int32_t> all(static_cast<size_t>(count) + 1);
    // The flag is read with the full integer range because Integers applies one range to the whole
    // line; its own test follows.
    if (!Integers(label, count + 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                  all.data()))
      return false;
    if (all[0] != 0 && all[0] != 1) return Fail("a flag other than 0 or 1.");
    *flag = all[0];
    std::copy(all.begin() + 1, all.end(), out);
    return true;
  }

  // `count` finite reals, each within [low, high].
  bool Reals(const std::string& label, int count, float low, float high, float* out) {
    std::string_view v;
    if (!Value(label, &v)) return false;
    const std::vector<std::string_view> tokens = Tokens(v);
    if (static_cast<int>(tokens.size()) != count) return Fail(std::to_string(count) + " numbers expected.");
    for (int i = 0; i < count; ++i) {
      const std::optional<float> r = Real(tokens[static_cast<size_t>(i)]);
      if (!r || *r < low || *r > high) return Fail("a number outside its range.");
      out[i] = *r;
    }
    return true;
  }

 private:
  Lines lines_;
  std::string why_;
};

// Real already refuses anything beyond this, so as a bound it lets every finite float through.
constexpr float kAnyReal = std::numeric_limits<float>::max();

// Reads one button's lines and stops at the first fault, with the fields before it already filled
// in.
bool ReadButton(Reader& in, int index, SettingsToolboxButton* b) {
  int32_t number = 0;
  // Lower and upper bound are the same, so only the expected number passes: the third button must
  // read "Button: 3". The value itself is not needed afterwards.
  if (!in.Integers("Button: ", 1, index + 1, index + 1, &number)) return false;
  if (!in.Flag("Holds a set-up: ", &b->holdsSetup)) return false;
  if (!in.Text("Name: ", kSettingsToolboxNameLimit, &b->name)) return false;
  if (!in.Reals("Light intensities: ", kSettingsToolboxLights, 0.0f, 1.0f, b->intensities.data())) return false;
  if (!in.Text("Camera send string: ", kSettingsToolboxSerialLimit, &b->cameraSendString)) return false;
  if (!in.Flag("Camera command on: ", &b->cameraStartupCommandOn)) return false;
  if (!in.Text("Camera command: ", kSettingsToolboxSerialLimit, &b->cameraStartupCommand)) return false;
  if (!in.Flag("Camera hex codes: ", &b->cameraEscapes)) return false;
  if (!in.Text("Camera format file: ", kSettingsToolboxPathLimit, &b->cameraFormatFile)) return false;
  if (!in.FlagAndIntegers("Capture properties: ", kSettingsToolboxProperties, &b->holdsCaptureProperties,
                          b->captureProperties.data()))
    return false;
  // Flag, zoom and focus are read as three reals between 0 and 100. That range would let a flag of
  // 0.5 or 7 through, hence the separate test.
  float zoom[3] = {};
  if (!in.Reals("Zoom and focus: ", 3, 0.0f, 100.0f, zoom)) return false;
  if (zoom[0] != 0.0f && zoom[0] != 1.0f) return in.Fail("a flag other than 0 or 1.");
  b->holdsZoom = static_cast<int32_t>(zoom[0]);
  b->zoomPercent = zoom[1];
  b->focusPercent = zoom[2];
  float calibration[2] = {};
  // For a float, numeric_limits::min() is the smallest positive normal value, not the most
  // negative one. Zero and negative scales are therefore refused, and a calibration that was read
  // is above zero.
  if (!in.Reals("Calibration: ", 2, std::numeric_limits<float>::min(), kAnyReal, calibration)) return false;
  b->calibration = {calibration[0], calibration[1]};
  int32_t units[2] = {};
  // The shared range fits the linear unit, which goes up to 4. The angle unit ends at 2 and is
  // tested on its own: "4 2" passes and "4 3" does not.
  if (!in.Integers("Units: ", 2, 0, 4, units)) return false;
  if (units[1] > 2) return in.Fail("an angle unit other than 0, 1 or 2.");
  b->linearUnit = units[0];
  b->angleUnit = units[1];
  int32_t magnification[2] = {};
  // The range 0 to 2 is the magnification's; the flag in front of it may only be 0 or 1 and is
  // tested next.
  if (!in.Integers("Magnification: ", 2, 0, 2, magnification)) return false;
  if (magnification[0] > 1) return in.Fail("a flag other than 0 or 1.");
  b->selectsMagnification = magnification[0];
  b->magnification = magnification[1];
  if (!in.Flag("Motion settings: ", &b->holdsMotion)) return false;
  for (int axis = 0; axis < 20; ++axis) {
    float values[4] = {};
    if (!in.Reals(plat::FormatC("Axis %d: ", axis + 1), 4, -kAnyReal, kAnyReal, values)) return false;
    b->motion.velocity[axis] = values[0];
    b->motion.acceleration[axis] = values[1];
    b->motion.deceleration[axis] = values[2];
    b->motion.convergenceTolerance[axis] = values[3];
  }
  return true;
}

// The product line and a version line, which the version check reads.
bool HasHeader(std::string_view text) {
  // Uses a Lines of its own, so the later parse starts at the top again. Of the second line only
  // its presence is checked here.
  Lines lines(text);
  std::string_view line;
  return lines.Next(&line) && line.substr(0, std::string_view(kProductLine).size()) == kProductLine &&
         lines.Next(&line);
}

void SayError(plat::Window* owner, const char* what, const std::string& path, const std::string& why = "") {
  std::string text = plat::FormatC("%s %s", what, path.c_str());
  if (!why.empty()) text += "\n" + why;
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

}  // namespace

// Besides the file, this text serves as a fingerprint of the toolbox: SettingsToolbox_Load keeps
// it after a refused file, and SettingsToolbox_SaveSavFile makes it anew for the comparison.
std::string SettingsToolbox_WriteText(const SettingsToolboxContents& contents) {
  std::string out = std::string(kProductLine) + "\n" + plat::FormatC("%s %s", kVersionText, kVersionDate) + "\n";
  // An empty value leaves the label alone on its line; the end line is written the same way.
  Put(out, kKindLine, "");
  Put(out, "Display button numbers: ", std::to_string(contents.options.displayButtonNumbers));
  Put(out, "Start-up button: ", std::to_string(contents.options.startupButton));
  for (int k = 0; k < kSettingsToolboxButtons; ++k) WriteButton(out, k, contents.buttons[static_cast<size_t>(k)]);
  Put(out, kEndLine, "");
  return out;
}

int SettingsToolbox_ParseText(std::string_view text, SettingsToolboxContents* out, std::string* why) {
  // Returns 0 so that a check can refuse in one statement; `why` may be null when the caller does
  // not want the reason.
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return 0;
  };
  if (text.size() > kFileLimit) return refuse("The file is too large.");
  Reader in(text);
  std::string_view line;
  if (!in.Raw().Next(&line) || line.substr(0, std::string_view(kProductLine).size()) != kProductLine)
    return refuse("Line 1: not a file of " + std::string(kProductLine) + ".");
  // Written as a negated comparison so that a version which is not a number is refused along with
  // zero and negative ones.
  if (!in.Raw().Next(&line) || !(App_ParseFileVersion(std::string(line)) > 0.0f))
    return refuse("Line 2: no version.");
  if (!in.Raw().Next(&line) || line != kKindLine) return refuse("Line 3: not a Settings Toolbox file.");
  SettingsToolboxContents read;
  int32_t options[2] = {};
  // The && chain stops at the first fault, so no button is read after a bad option line, and the
  // reason kept in the reader belongs to that fault.
  const bool whole = in.Flag("Display button numbers: ", &options[0]) &&
                     in.Integers("Start-up button: ", 1, 0, kSettingsToolboxButtons, &options[1]) && [&] {
                       for (int k = 0; k < kSettingsToolboxButtons; ++k)
                         if (!ReadButton(in, k, &read.buttons[static_cast<size_t>(k)])) return false;
                       return true;
                     }();
  if (!whole) return refuse(in.Why());
  if (!in.Raw().Next(&line) || line != kEndLine) return refuse(plat::FormatC("Line %d: \"End\" expected.", in.Raw().Number()));
  // Only empty lines may follow the end.
  while (in.Raw().Next(&line))
    if (!line.empty()) return refuse(plat::FormatC("Line %d: text after the end.", in.Raw().Number()));
  // Next returns false both at the end of the text and for a line that is too long; only the
  // second is a fault, so the two are told apart here.
  if (in.Raw().TooLong()) return refuse(plat::FormatC("Line %d: the line is too long.", in.Raw().Number()));
  read.options.displayButtonNumbers = options[0];
  read.options.startupButton = options[1];
  *out = std::move(read);
  return 1;
}

int SettingsToolbox_ReadFile(plat::Window* owner, const std::string& path) {
  auto text = plat::ReadFile(path, kFileLimit);
  if (!text) {
    // The read gives no reason for its failure, so the size is asked separately, just to choose
    // the message.
    auto size = plat::FileSize(path);
    if (size && *size > kFileLimit) SayError(owner, "Error reading file", path, "The file is too large.");
    else SayError(owner, "Cannot open file", path);
    return 0;
  }
  // A file of a later release may be laid out otherwise: it is refused for
  // its version before its lines are judged.
  if (HasHeader(*text) &&
      !App_CheckFileVersion(owner, MotionToolbox_ReadFileVersion(owner, path), "Settings Toolbox file", "Invalid File"))
    return 0;
  // A text without both header lines has skipped the version check; the parse refuses it and names
  // the line.
  SettingsToolboxContents contents;
  std::string why;
  if (SettingsToolbox_ParseText(*text, &contents, &why) != 1) {
    SayError(owner, "Error reading file", path, why);
    return 0;
  }
  // Reached only after a complete parse, so a refused file leaves the buttons and options as they
  // were.
  SettingsToolbox_SetContents(contents);
  return 1;
}

int SettingsToolbox_WriteFile(plat::Window* owner, const std::string& path) {
  if (plat::SafeSave(path, SettingsToolbox_WriteText(SettingsToolbox_GetContents()))) return 1;
  SayError(owner, "Cannot open file", path);
  return 0;
}

std::string SettingsToolbox_SavFilePath() { return plat::JoinPath(App_Folders().setups, kSavFileName); }

void SettingsToolbox_Load(plat::Instance, plat::Window* mainWindow) {
  // Without a toolbox file the start-up setup's button-number flag stays.
  SettingsToolboxContents empty;
  // Carried over into the cleared contents before they replace the present ones. A toolbox file
  // that is read afterwards brings its own flag.
  empty.options.displayButtonNumbers = SettingsToolbox_GetDisplayButtonNumbers();
  SettingsToolbox_SetContents(empty);
  SettingsToolbox_SetCurrentButton(-1);
  gRefusedAtStart.reset();
  const std::string path = SettingsToolbox_SavFilePath();
  // A refused file has changed nothing, so the text noted is that of the toolbox just cleared,
  // which later saves can be compared with.
  if (plat::FileExists(path) && SettingsToolbox_ReadFile(mainWindow, path) != 1)
    gRefusedAtStart = SettingsToolbox_WriteText(SettingsToolbox_GetContents());
}

int SettingsToolbox_SaveSavFile(plat::Window* owner) {
  const std::string path = SettingsToolbox_SavFilePath();
  const std::string text = SettingsToolbox_WriteText(SettingsToolbox_GetContents());
  const int keep = App_KeepRefusedToolFile(owner, &gRefusedAtStart, path, text);
  // Answer 1 goes on to the write. With 0 nothing is written and the save still counts as done;
  // any other answer is reported as a failure.
  if (keep != 1) return keep == 0 ? 1 : 0;
  return SettingsToolbox_WriteFile(owner, path);
}

// Drops the result; a failed write has already shown its message over the main window.
void SettingsToolbox_Save() { SettingsToolbox_SaveSavFile(App_MainWindow()); }

}  // namespace app
