// The remote-communication settings file: reader and writer.
#include "io/remote_settings.h"

#include <vector>

#include "io/settings_file.h"
#include "platform/numbers.h"
#include "platform/serial.h"

namespace app {
namespace {

// Reads, checks and writes the settings as nine value lines followed by the reply keywords.
// RemoteSettings_Parse fills a local copy and hands it over after RemoteSettings_Check finds no
// problem, so a failed read leaves the caller's settings as they were. RemoteSettings_Encode
// writes the lines in the order that Parse takes them by index; a change to one needs the same
// change in the other.
constexpr std::size_t kValueLines = 9;
constexpr std::size_t kKeywordLimit = 63;

bool DottedDecimal(const std::string& text) {
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::size_t digits = 0;
    int value = 0;
    // At most three digits are taken for a part, so a fourth one meets the test for the dot and
    // fails. "007" passes as 7, "256" does not.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
      value = value * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    // The length is tested before the character is read, and the test also steps over the dot. The
    // fourth part has none.
    if (parts < 4 && (i >= text.size() || text[i++] != '.')) return false;
  }
  // Refuses text left over after the fourth part.
  return i == text.size();
}

bool KeywordUsable(const std::string& word) {
  if (word.empty() || word.size() > kKeywordLimit) return false;
  // A blank ends the keyword in a reply line, so it cannot be part of one. Bytes above ASCII fail
  // one of the two tests, whether char is signed or not.
  for (const char c : word)
    if (c <= ' ' || c > '~') return false;
  return true;
}

bool Fail(std::string* error, const std::string& what) {
  *error = what;
  return false;
}

}  // namespace

// Gives the first problem found, or an empty string when there is none.
std::string RemoteSettings_Check(const RemoteSettings& s) {
  if (s.enabled != 0 && s.enabled != 1) return "the enabled flag is not 0 or 1";
  if (s.transport != kRemoteSerial && s.transport != kRemoteTcp) return "the transport is not 0 (serial) or 1 (TCP)";
  if (s.comPort < 1 || s.comPort > 256) return "the COM port is not 1 to 256";
  if (!plat::ParseSerialSettings(s.lineSettings)) return "the line settings are not baud,parity,data bits,stop bits";
  if (s.tcpPort < 1 || s.tcpPort > 65535) return "the TCP port is not 1 to 65535";
  if (!DottedDecimal(s.bindAddress)) return "the bind address is not a dotted-decimal address";
  if (s.statusReplies != 0 && s.statusReplies != 1) return "the status replies flag is not 0 or 1";
  if (s.errorReplies != 0 && s.errorReplies != 1) return "the error replies flag is not 0 or 1";
  if (s.heartbeatSeconds < 0 || s.heartbeatSeconds > kRemoteHeartbeatLimit)
    return "the heartbeat is not 0 to 86400 seconds";
  for (const std::string& k : s.keywords)
    if (!KeywordUsable(k)) return "a reply keyword is not a word of 1 to 63 characters";
  return {};
}

bool RemoteSettings_Parse(std::string_view text, RemoteSettings* settings, std::string* error) {
  RemoteSettings s;
  std::vector<std::string> body;
  if (!IoSettings_Split(text, 0, kValueLines + kRemoteKeywordCount, &body, &s.version, error)) return false;
  // In line order; the null entries are the two text lines, taken by index below.
  int* const ints[] = {&s.enabled, &s.transport, &s.comPort, nullptr, &s.tcpPort, nullptr,
                       &s.statusReplies, &s.errorReplies, &s.heartbeatSeconds};
  for (std::size_t i = 0; i < body.size() && i < kValueLines; ++i) {
    if (ints[i] == nullptr) continue;
    if (!IoSettings_ReadInt(body[i], -1, 1L << 30, ints[i]))
      return Fail(error, "line " + std::to_string(i + 6) + " is not a whole number");
  }
  if (body.size() > 3) s.lineSettings = body[3];
  if (body.size() > 5) s.bindAddress = body[5];
  // Adding to k avoids subtracting from the unsigned size, which would wrap for a body of fewer
  // than nine lines.
  for (std::size_t k = 0; k + kValueLines < body.size(); ++k) s.keywords[k] = body[k + kValueLines];
  const std::string problem = RemoteSettings_Check(s);
  if (!problem.empty()) return Fail(error, problem);
  *settings = s;
  return true;
}

std::string RemoteSettings_Encode(const RemoteSettings& s) {
  std::string body = plat::FormatC("%d\r\n%d\r\n%d\r\n%s\r\n%d\r\n%s\r\n%d\r\n%d\r\n%d\r\n", s.enabled, s.transport,
                                   s.comPort, s.lineSettings.c_str(), s.tcpPort, s.bindAddress.c_str(),
                                   s.statusReplies, s.errorReplies, s.heartbeatSeconds);
  for (const std::string& k : s.keywords) body += k + "\r\n";
  return body;
}

}  // namespace app
