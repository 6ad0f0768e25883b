// The message sink: one function pointer the program sets from any thread.
#include "nxr/core/messages.h"

#include <atomic>

#include "nxr/core/boundary.h"
#include "nxr/lifecycle.h"

namespace nxr {
namespace {

std::atomic<NXR_MessageSink> registeredSink{nullptr};

}  // namespace

bool MessageSinkRegistered() { return registeredSink.load() != nullptr; }

int ShowMessage(void* owner, const std::string& text, const std::string& caption,
                unsigned flags) {
  const NXR_MessageSink show = registeredSink.load();
  if (!show) return 0;
  // The sink is the program's code; whatever it throws stays out of the
  // library's exports.
  try {
    return show(owner, text.c_str(), caption.c_str(), flags);
  } catch (...) {
    return 0;
  }
}

}  // namespace nxr

int NXR_RegisterMessageSink(NXR_MessageSink sink) try {
  nxr::registeredSink.store(sink);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
