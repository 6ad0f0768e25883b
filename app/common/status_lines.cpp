/*
 * Hands status lines to the one registered sink through an atomic pointer, and drops them while
 * there is none.
 */
#include "common/registration_points.h"
#include "common/status_lines.h"

#include <atomic>

namespace app {
namespace {

std::atomic<const StatusLineSink*> gSink{nullptr};

}  // namespace

void StatusLines_SetSink(const StatusLineSink* sink) {
  App_NoteRegistration("StatusLines_SetSink", sink != nullptr);
  gSink.store(sink);
}

void StatusLines_Post(std::u16string_view text) {
  // The pointer is loaded once, so a sink removed between the test and the call cannot become a
  // null call.
  if (const StatusLineSink* sink = gSink.load(); sink && sink->post) sink->post(text);
}

void StatusLines_PostOwn(std::string_view text) {
  if (const StatusLineSink* sink = gSink.load(); sink && sink->postOwn) sink->postOwn(text);
}

void StatusLines_Repaint() {
  if (const StatusLineSink* sink = gSink.load(); sink && sink->repaint) sink->repaint();
}

}  // namespace app
