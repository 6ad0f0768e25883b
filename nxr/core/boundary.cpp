#include "nxr/core/boundary.h"
// Turning an exception caught at an export into the library's status.

#include <new>
#include <stdexcept>
#include <system_error>

#include "nxr/types.h"

namespace nxr {

int ThrownStatus() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {  // bad_array_new_length too
    return NXR_OUT_OF_MEMORY;
  } catch (const std::length_error&) {
    return NXR_OUT_OF_MEMORY;
  } catch (const std::system_error&) {  // a thread or lock the system refused
    return NXR_OUT_OF_MEMORY;
  } catch (...) {
    return NXR_INVALID_PARAMETER;
  }
}

NothingAnswer ThrownInto(int* status) noexcept {
  const int code = ThrownStatus();
  if (status) *status = code;
  return NothingAnswer{};
}

}  // namespace nxr
