// "qnZoZuza.mml": the common five-line header, then one value per line in
// the record's order, the three names, the three positions and 61 reserved
// zeros. Older versions lack some lines; each group below names the first
// version that has it.
#include "motion/multi_mag_file.h"

#include <cmath>

#include "common/folders.h"
#include "common/product.h"
#include "motion/correction_lines.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kFileName = "qnZoZuza.mml";
constexpr const char* kNoAddress = "0.0.0.0";
// No line of the file is near this long; the rest of a longer one is
// thrown away rather than read as the next line.
constexpr size_t kLineLimit = 1024;
constexpr int kReservedNumbers = 60;

constexpr float kLetter = 8.415f;             // this version and later
constexpr float kEncoderChannel = 8.395f;     // later versions, here and below
constexpr float kThreadsPerInch = 9.035f;
constexpr float kAcceleration = 9.285f;
constexpr float kDriveAddress = 14.165f;
constexpr float kReservedInteger = 7.875f;
constexpr float kReservedBlock = 7.795f;

// A number line as the old reader's atof took it: the number at its start,
// 0 for none (or for one no float holds).
double RealOf(const std::string& line) {
  double value = 0.0;
  if (!CorrectionLines_FirstReal(line, &value) || !std::isfinite(value)) return 0.0;
  return value;
}

// Without the white space around it (a stray CR included, which would
// otherwise end the line early when written back).
void Trim(std::string& text) {
  constexpr const char* kWhite = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kWhite);
  if (first == std::string::npos) return text.clear();
  text.erase(text.find_last_not_of(kWhite) + 1);
  text.erase(0, first);
}

// Trimmed, and cut to the `limit` bytes the record's field holds, never
// inside a UTF-8 character.
std::string TextOf(std::string line, size_t limit) {
  Trim(line);
  if (line.size() > limit) {
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    line.resize(end);
    Trim(line);
  }
  return line;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text, kLineLimit) {}
  bool Line() { return lines_.Next(&line_); }
  bool Integer(int32_t* field) {
    if (!Line()) return false;
    *field = CorrectionLines_Integer(line_);
    return true;
  }
  bool Real(float* field) {
    if (!Line()) return false;
    *field = static_cast<float>(RealOf(line_));
    return true;
  }
  bool Real(double* field) {
    if (!Line()) return false;
    *field = RealOf(line_);
    return true;
  }
  const std::string& Text() const { return line_; }

 private:
  CorrectionLines lines_;
  std::string line_;
};

}  // namespace

std::string MultiMag_SettingsPath() { return plat::JoinPath(App_Folders().root, kFileName); }

int MultiMag_ParseSettings(std::string_view text, MultiMagLensSettings* s) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Reader in(text);
  if (!in.Line() || in.Text().rfind(kProductLine, 0) != 0) return 0;
  if (!in.Line() || !in.Line()) return 0;
  const float version = App_ParseFileVersion(in.Text());
  if (!in.Line() || !in.Line()) return 0;

  if (!in.Integer(&s->enabled) || !in.Line()) return 0;
  // A letter is a visible ASCII character; an empty line, or one starting
  // with anything else, names no axis and the letter stays.
  if (version >= kLetter && !in.Text().empty() && in.Text()[0] > ' ' && in.Text()[0] < 0x7F)
    s->axisLetter = in.Text()[0];
  if (version > kDriveAddress) {
    if (!in.Line()) return 0;
    s->driveIpAddress = TextOf(in.Text(), kMultiMagAddressLimit);
    if (s->driveIpAddress.find('.') == std::string::npos) {
      s->driveIpAddress = kNoAddress;
      return 0;
    }
  }
  if (!in.Integer(&s->axisIndex)) return 0;
  if (version > kEncoderChannel && !in.Integer(&s->encoderChannel)) return 0;
  if (!in.Real(&s->motorPolarity) || !in.Real(&s->encoderPolarity) || !in.Real(&s->countsPerRevolution))
    return 0;
  if (version > kThreadsPerInch && !in.Real(&s->threadsPerInch)) return 0;
  for (float* field : {&s->velocity, &s->jogFast, &s->jogMedium, &s->jogSlow, &s->convergenceTolerance,
                       &s->initialVelocityPercent, &s->holdCurrentPercent, &s->runCurrentPercent})
    if (!in.Real(field)) return 0;
  if (!in.Integer(&s->rampUpSteps) || !in.Integer(&s->rampDownSteps)) return 0;
  if (version > kAcceleration && (!in.Real(&s->acceleration) || !in.Real(&s->deceleration))) return 0;
  for (std::string& name : s->positionNames) {
    if (!in.Line()) return 0;
    name = TextOf(in.Text(), kMultiMagNameLimit);
  }
  for (float& position : s->positions)
    if (!in.Real(&position)) return 0;
  // The reserved values are read and dropped.
  if (version > kReservedInteger && !in.Line()) return 0;
  if (version > kReservedBlock)
    for (int i = 0; i < kReservedNumbers; ++i)
      if (!in.Line()) return 0;
  return 1;
}

std::string MultiMag_SettingsText(const MultiMagLensSettings& s) {
  const auto real = [](double value) { return plat::FormatC("%.10f\n", value); };
  std::string out = App_FileHeader("\n");
  out += plat::FormatC("%d\n%c\n", s.enabled, s.axisLetter);
  out += s.driveIpAddress + "\n";
  out += plat::FormatC("%d\n%d\n", s.axisIndex, s.encoderChannel);
  for (double value : {double{s.motorPolarity}, double{s.encoderPolarity}, s.countsPerRevolution,
                       double{s.threadsPerInch}, double{s.velocity}, double{s.jogFast}, double{s.jogMedium},
                       double{s.jogSlow}, double{s.convergenceTolerance}, double{s.initialVelocityPercent},
                       double{s.holdCurrentPercent}, double{s.runCurrentPercent}})
    out += real(value);
  out += plat::FormatC("%d\n%d\n%.3f\n%.3f\n", s.rampUpSteps, s.rampDownSteps, double{s.acceleration},
                       double{s.deceleration});
  for (const std::string& name : s.positionNames) out += name + "\n";
  for (float position : s.positions) out += real(position);
  out += "0\n";
  for (int i = 0; i < kReservedNumbers; ++i) out += real(0.0);
  return out;
}

}  // namespace app
