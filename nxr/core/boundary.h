// The C boundary of the library. Every export's body is a function-try-block
// closed by one of the NXR_CATCH_ macros below, so that nothing a helper or a
// standard container throws (bad_alloc, length_error for a size that cannot
// be held, ...) unwinds into a C caller: the export answers with a status
// instead, as it does for every other failure.
//
//   int NXR_Something(ImageBuffer* image) try {
//     ...
//   } NXR_CATCH_AS_STATUS
//
// Which macro closes the block follows how the export reports:
//   NXR_CATCH_AS_STATUS         returns its status
//   NXR_CATCH_INTO(status)      writes its status through `status` and
//                               returns a value (then value-initialised: 0, null)
//   NXR_CATCH_VOID_INTO(status) the same for an export returning nothing
//   NXR_CATCH_AS_NOTHING        has no status: returns a value-initialised result
//   NXR_CATCH_VOID              has no status and returns nothing
// The test of the boundary checks that every export declared in the headers
// is written this way.
#pragma once

namespace nxr {

// The status for the exception being handled: 5 when it is about memory or
// sizes that cannot be held (bad_alloc, length_error, a failed resource),
// 15 for anything else. Call only inside a handler.
int ThrownStatus() noexcept;

// What an export with no meaningful answer returns after a throw: converts
// to the value-initialised form of its return type.
struct NothingAnswer {
  template <typename T>
  operator T() const noexcept {
    return T{};
  }
};

// Writes ThrownStatus() through an optional out-parameter.
NothingAnswer ThrownInto(int* status) noexcept;

}  // namespace nxr

#define NXR_CATCH_AS_STATUS \
  catch (...) {             \
    return ::nxr::ThrownStatus(); \
  }
#define NXR_CATCH_INTO(status)          \
  catch (...) {                         \
    return ::nxr::ThrownInto(status);   \
  }
#define NXR_CATCH_VOID_INTO(status) \
  catch (...) {                     \
    ::nxr::ThrownInto(status);      \
  }
#define NXR_CATCH_AS_NOTHING             \
  catch (...) {                          \
    return ::nxr::ThrownInto(nullptr);   \
  }
#define NXR_CATCH_VOID      \
  catch (...) {             \
    ::nxr::ThrownStatus();  \
  }
