#include "replies.h"

#include <cmath>
#include <cstdlib>

namespace orbitstage {

namespace {
constexpr size_t kMostNumberChars = 79;
}

bool ParseOrbitCount(const std::string& reply, double* count) {
  if (reply.rfind(":A ", 0) != 0) return false;
  size_t start = 3;
  while (start < reply.size() && reply[start] == ' ') ++start;
  const size_t end = reply.find_first_of(" \t\r\n", start);
  const std::string text = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (text.empty() || text.size() > kMostNumberChars) return false;
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  if (stop == text.c_str() || !std::isfinite(value)) return false;
  *count = value;
  return true;
}

}  // namespace orbitstage
