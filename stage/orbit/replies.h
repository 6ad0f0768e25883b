// Replies of the orbit controller that carry a value.
#pragma once

#include <string>

namespace orbitstage {

// The count of a ":A <count>" reply; false for any other reply, an empty
// count, one longer than 79 characters or one that is no number.
bool ParseOrbitCount(const std::string& reply, double* count);

}  // namespace orbitstage
