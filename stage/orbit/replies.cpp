/*
 * Extracts the count from a controller reply, writing to the caller's count only once every check
 * has passed.
 */
#include "replies.h"

#include "stage/common/plugin_support.h"

namespace orbitstage {

namespace {
constexpr size_t kMostNumberChars = 79;
}

bool ParseOrbitCount(const std::string& reply, double* count) {
  if (reply.rfind(":A ", 0) != 0) return false;
  size_t start = 3;
  while (start < reply.size() && reply[start] == ' ') ++start;
  const size_t end = reply.find_first_of(" \t\r\n", start);
  // For ":A  1200 \r\n" start is 4 and end is 8, which gives "1200".
  const std::string text = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (text.empty() || text.size() > kMostNumberChars) return false;
  const std::optional<double> value = qnstage::FiniteNumberPrefix(text);
  if (!value) return false;
  *count = *value;
  return true;
}

}  // namespace orbitstage
