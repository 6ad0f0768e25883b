// A reply of the orbit controller read for a ":A <count>" value. Whatever
// comes back on the line, a reply that reads gives a finite count, and one
// that does not leaves the caller's value as it was.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "stage/orbit/replies.h"

QN_FUZZ_TARGET(stage_orbit_reply) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  constexpr double kUntouched = -12345.5;
  double count = kUntouched;
  if (orbitstage::ParseOrbitCount(reply, &count)) {
    QN_FUZZ_CHECK(reply.rfind(":A ", 0) == 0);
    QN_FUZZ_CHECK(std::isfinite(count));
  } else {
    QN_FUZZ_CHECK(count == kUntouched);
  }
  return 0;
}
