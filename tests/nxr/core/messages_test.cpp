// The message sink: what the library shows goes to the registered sink,
// nothing is shown without one, and a sink that throws stays contained.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "NXRx64.h"
#include "nxr/core/messages.h"

namespace {

std::string lastText, lastCaption;

int Record(void* owner, const char* text, const char* caption, unsigned flags) {
  lastText = text;
  lastCaption = caption;
  return owner ? static_cast<int>(flags) + 1 : 7;
}
int Throw(void*, const char*, const char*, unsigned) { throw std::runtime_error("sink failed"); }

TEST(MessageSink, RegisteredSinkShowsUnregisteredShowsNothingThrowingSinkIsContained) {
  ASSERT_EQ(NXR_RegisterMessageSink(Record), NXR_OK);
  EXPECT_TRUE(nxr::MessageSinkRegistered());
  EXPECT_EQ(nxr::ShowMessage(nullptr, "Time (ms) = 12", "Setup", 0), 7);
  EXPECT_EQ(lastText, "Time (ms) = 12");
  EXPECT_EQ(lastCaption, "Setup");
  int owner = 0;
  EXPECT_EQ(nxr::ShowMessage(&owner, "t", "c", 4), 5);

  ASSERT_EQ(NXR_RegisterMessageSink(Throw), NXR_OK);
  EXPECT_EQ(nxr::ShowMessage(nullptr, "t", "c", 0), 0);

  ASSERT_EQ(NXR_RegisterMessageSink(nullptr), NXR_OK);
  EXPECT_FALSE(nxr::MessageSinkRegistered());
  lastText.clear();
  EXPECT_EQ(nxr::ShowMessage(nullptr, "unseen", "c", 0), 0);
  EXPECT_TRUE(lastText.empty());
}

}  // namespace
