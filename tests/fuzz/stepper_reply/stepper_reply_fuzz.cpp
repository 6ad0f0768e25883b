// A reply of the stepper controller, as the serial exchange leaves it: at
// most 255 bytes, cut at the first NUL. Its number agrees with a plain
// decimal reading from the third character, held at the ends of int, and a
// shorter reply reads 0.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "motion/stepper_ctl.h"

QN_FUZZ_TARGET(stepper_reply) {
  std::string reply(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
  reply = reply.c_str();  // the exchange terminates the buffer
  const int number = app::StepperCtl_ReplyNumber(reply.c_str());
  if (reply.size() < 3) {
    QN_FUZZ_CHECK(number == 0);
    return 0;
  }
  long long expected = std::strtoll(reply.c_str() + 2, nullptr, 10);
  if (expected > INT_MAX) expected = INT_MAX;
  if (expected < INT_MIN) expected = INT_MIN;
  QN_FUZZ_CHECK(number == expected);
  return 0;
}
