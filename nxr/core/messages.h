// Message boxes the library itself raises go to the sink the program
// registered with NXR_RegisterMessageSink; without one they are dropped.
#pragma once

#include <string>

namespace nxr {

// True when a sink is registered, so a caller can skip building the text.
bool MessageSinkRegistered();

// The sink's answer, or 0 when none is registered or the sink failed.
int ShowMessage(void* owner, const std::string& text, const std::string& caption,
                unsigned flags);

}  // namespace nxr
