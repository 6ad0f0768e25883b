// A servo drive's reply, as the transports leave it: at most 255 bytes, cut
// at the first NUL. The first byte picks the drive address the readers
// look for (0 the network, 1-20 a drive on the serial line); the rest is
// the reply. Every reader answers a value only for a reply of its own form,
// and that value agrees with the reply's text.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "motion/amp_replies.h"

QN_FUZZ_TARGET(amp_reply) {
  if (size == 0) return 0;
  const int address = data[0] % 21;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1 < 255 ? size - 1 : 255);
  const std::string reply = bytes.c_str();  // the transports terminate the buffer
  const std::string prefix = address == 0 ? std::string() : std::to_string(address);
  const bool addressed = reply.compare(0, prefix.size(), prefix) == 0;
  const std::string_view text = addressed ? std::string_view(reply).substr(prefix.size()) : std::string_view();

  const app::AmpMotion motion = app::AmpReply_Motion(reply, address);
  if (motion != app::AmpMotion::kNoStatus) {
    QN_FUZZ_CHECK(addressed && text.size() == 8 && text.substr(0, 3) == "SC=");
    QN_FUZZ_CHECK((motion == app::AmpMotion::kStopped) == (text[5] == '0'));
  }
  if (const auto digit = app::AmpReply_EmergencyStopDigit(reply, address)) {
    QN_FUZZ_CHECK(addressed && text.size() == 12 && text.substr(0, 3) == "IS=");
    QN_FUZZ_CHECK(*digit == text[address == 0 ? 6 : 8]);
  }
  if (const auto digit = app::AmpReply_AlarmDigit(reply)) {
    QN_FUZZ_CHECK(reply.size() == 7 && reply.compare(0, 3, "AL=") == 0 && *digit == reply[4]);
  }
  if (const auto count = app::AmpReply_PositionCount(reply, address)) {
    QN_FUZZ_CHECK(addressed && text.substr(0, 3) == "IP=");
    const std::string number(text.substr(3));
    QN_FUZZ_CHECK(std::strtoll(number.c_str(), nullptr, 10) == *count);
  }
  if (const auto maximum = app::AmpReply_RunCurrentMaximum(reply, address)) {
    QN_FUZZ_CHECK(addressed && text.substr(0, 3) == (address == 0 ? "MC=" : "PC="));
    QN_FUZZ_CHECK(reply.size() >= (address == 0 ? 4u : 5u));
    QN_FUZZ_CHECK(text.size() > 3 && (std::strchr("0123456789.-", text[3]) != nullptr));
    QN_FUZZ_CHECK(*maximum == *maximum);  // never NaN
  }
  return 0;
}
