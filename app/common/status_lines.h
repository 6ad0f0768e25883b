// The channel every status line travels through. Lines are posted from any
// thread by code that must not know the status box (the message box's
// silent mode, any worker); the status box, one tier up, registers itself
// as the sink first thing at start-up and keeps, draws and logs them. Before
// a sink is registered (and after it is removed) lines are dropped.
#pragma once

#include <string_view>

namespace app {

struct StatusLineSink {
  void (*post)(std::u16string_view text);  // a new newest line
  void (*repaint)();                       // show the lines posted so far
  // A line the program composes itself, in UTF-8: as `post`, and in the
  // pop-out form it also becomes the strip's current line.
  void (*postOwn)(std::string_view text) = nullptr;
};

// The sink is plain functions with static lifetime; null removes it.
void StatusLines_SetSink(const StatusLineSink* sink);
void StatusLines_Post(std::u16string_view text);
void StatusLines_Repaint();
void StatusLines_PostOwn(std::string_view text);

}  // namespace app
