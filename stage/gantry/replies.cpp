/*
 * Reads the first word of a controller reply as a finite number, leaving the caller's value
 * untouched when there is none.
 */
#include "replies.h"

#include "stage/common/plugin_support.h"

namespace gantrystage {

namespace {
constexpr size_t kMostNumberChars = 79;
}

bool ReplyNumber(const std::string& reply, double* value) {
  // A colon counts as leading filler like the blanks, so ": 12.5\r\n" yields 12.5.
  const size_t start = reply.find_first_not_of(" \t\r\n:");
  if (start == std::string::npos) return false;
  const size_t end = reply.find_first_of(" \t\r\n", start);
  const std::string word = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (word.size() > kMostNumberChars) return false;
  const std::optional<double> number = qnstage::FiniteNumberPrefix(word);
  if (!number) return false;
  *value = *number;
  return true;
}

}  // namespace gantrystage
