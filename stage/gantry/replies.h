// Replies of the gantry controller's vendor library that carry a number.
#pragma once

#include <string>

namespace gantrystage {

// The first blank-delimited word of a reply as a number; false for an
// empty reply, a word longer than 79 characters or one that is no number.
bool ReplyNumber(const std::string& reply, double* value);

}  // namespace gantrystage
