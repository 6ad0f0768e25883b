// Readers of the servo drives' replies, as the transports leave them in the
// reply buffer (terminated, so a reply never reaches past its first NUL).
// A network reply is the bare text; a serial reply starts with the address
// the command carried ("1" to "20"), and every check looks at the text
// after it. `address` 0 reads a network reply. Each reader answers "no
// value" for a reply of the wrong length, prefix or address; the drives end
// their replies with a carriage return, which the lengths below include.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// The text after a serial reply's address, or the whole network reply;
// nullopt when a serial reply does not start with its address.
inline std::optional<std::string_view> AmpReply_Text(std::string_view reply, int address) {
  if (address <= 0) return reply;
  char digits[4];
  const auto r = std::to_chars(digits, digits + sizeof digits, address);
  const std::string_view prefix(digits, static_cast<size_t>(r.ptr - digits));
  if (reply.substr(0, prefix.size()) != prefix) return std::nullopt;
  return reply.substr(prefix.size());
}

// The status reply "SC=" and four hexadecimal digits (8 characters after
// the address): the axis counts as stopped when the third digit is "0".
enum class AmpMotion { kNoStatus, kStopped, kMoving };
inline AmpMotion AmpReply_Motion(std::string_view reply, int address) {
  const auto text = AmpReply_Text(reply, address);
  if (!text || text->size() != 8 || text->substr(0, 3) != "SC=") return AmpMotion::kNoStatus;
  return (*text)[5] == '0' ? AmpMotion::kStopped : AmpMotion::kMoving;
}

// The emergency-stop digit of the input-status reply: on the network the
// fourth digit after "IS=" of a 12-character reply, on the serial line the
// sixth digit after "IS=" of a reply 12 characters after its address.
inline std::optional<char> AmpReply_EmergencyStopDigit(std::string_view reply, int address) {
  const auto text = AmpReply_Text(reply, address);
  if (!text || text->size() != 12 || text->substr(0, 3) != "IS=") return std::nullopt;
  return (*text)[address <= 0 ? 6 : 8];
}

// The alarm reply "AL=" (7 characters, network only): its fifth character,
// the second hexadecimal digit.
inline std::optional<char> AmpReply_AlarmDigit(std::string_view reply) {
  if (reply.size() != 7 || reply.substr(0, 3) != "AL=") return std::nullopt;
  return reply[4];
}

// An open motor winding shows as an odd second alarm digit.
inline bool AmpReply_IsOpenWindingAlarm(char digit) {
  return digit == '1' || digit == '3' || digit == '5' || digit == '7' || digit == '9' || digit == 'B' ||
         digit == 'D' || digit == 'F';
}

// The drive's position counter after "IP=": a decimal integer read in the C
// locale; no digits, or a count beyond 32 bits, is no value.
inline std::optional<int32_t> AmpReply_PositionCount(std::string_view reply, int address) {
  const auto text = AmpReply_Text(reply, address);
  if (!text || text->substr(0, 3) != "IP=") return std::nullopt;
  int32_t count = 0;
  const char* first = text->data() + 3;
  const auto r = std::from_chars(first, text->data() + text->size(), count);
  if (r.ec != std::errc()) return std::nullopt;
  return count;
}

// The maximum run current the drive reports: "MC=" on the network (at
// least 4 characters), "PC=" after the address on the serial line (at least
// 5 characters in all), then a decimal value read in the C locale. A value
// without digits, or beyond single precision, is no value.
inline std::optional<float> AmpReply_RunCurrentMaximum(std::string_view reply, int address) {
  const auto text = AmpReply_Text(reply, address);
  if (!text || reply.size() < (address <= 0 ? 4u : 5u)) return std::nullopt;
  if (text->substr(0, 3) != (address <= 0 ? "MC=" : "PC=")) return std::nullopt;
  const char* first = text->data() + 3;
  const char* last = text->data() + text->size();
  double value = 0;
  const auto r = std::from_chars(first, last, value, std::chars_format::fixed);
  if (r.ec != std::errc() || !(std::fabs(value) <= 3.0e38)) return std::nullopt;
  for (const char* p = first; p < r.ptr; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) return static_cast<float>(value);
  return std::nullopt;
}

}  // namespace app
