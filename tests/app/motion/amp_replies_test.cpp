// The servo drives' reply readers on a table of replies as the transports
// hand them over: network replies bare, serial ones behind the one- or
// two-character address of the drive asked; every reply ends with the
// drives' carriage return.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "motion/amp_replies.h"

namespace app {
namespace {

TEST(AmpReplies, StatusByLengthPrefixAndThirdDigit) {
  struct Case {
    const char* reply;
    int address;
    AmpMotion expected;
  };
  const Case cases[] = {
      {"SC=0001\r", 0, AmpMotion::kStopped},
      {"SC=0011\r", 0, AmpMotion::kMoving},
      {"SC=00F0\r", 0, AmpMotion::kMoving},
      {"SC=0001", 0, AmpMotion::kNoStatus},       // 7 characters
      {"SC=00010\r", 0, AmpMotion::kNoStatus},    // 9 characters
      {"IS=00000000\r", 0, AmpMotion::kNoStatus},  // a late input reply
      {"", 0, AmpMotion::kNoStatus},
      {"1SC=0001\r", 1, AmpMotion::kStopped},
      {"2SC=0010\r", 2, AmpMotion::kMoving},
      {"12SC=0001\r", 12, AmpMotion::kStopped},
      {"12SC=0011\r", 12, AmpMotion::kMoving},
      {"1SC=0001\r", 2, AmpMotion::kNoStatus},    // another drive's reply
      {"12SC=0001\r", 1, AmpMotion::kNoStatus},   // drive 12's reply is not drive 1's
      {"SC=0001\r", 3, AmpMotion::kNoStatus},     // no address
      {"3SC=0001\r", 0, AmpMotion::kNoStatus},    // an address on the network
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmpReply_Motion(c.reply, c.address), c.expected) << c.reply << " at " << c.address;
}

TEST(AmpReplies, EmergencyStopDigitSitsFourthOnTheNetworkAndSixthOnTheLine) {
  EXPECT_EQ(AmpReply_EmergencyStopDigit("IS=00010000\r", 0), std::optional<char>('1'));
  EXPECT_EQ(AmpReply_EmergencyStopDigit("IS=11101111\r", 0), std::optional<char>('0'));
  EXPECT_EQ(AmpReply_EmergencyStopDigit("1IS=00000100\r", 1), std::optional<char>('1'));
  EXPECT_EQ(AmpReply_EmergencyStopDigit("1IS=11111011\r", 1), std::optional<char>('0'));
  // Any other length, prefix or address is no reading.
  for (const char* reply : {"IS=0001000\r", "IS=000100000\r", "IS=0001", "SC=00010000\r", "", "XIS=00010000\r"})
    EXPECT_EQ(AmpReply_EmergencyStopDigit(reply, 0), std::nullopt) << reply;
  for (const char* reply : {"IS=00000100\r", "2IS=00000100\r", "1IS=0000010\r"})
    EXPECT_EQ(AmpReply_EmergencyStopDigit(reply, 1), std::nullopt) << reply;
}

TEST(AmpReplies, AlarmDigitAndTheOpenWindingDigits) {
  EXPECT_EQ(AmpReply_AlarmDigit("AL=010\r"), std::optional<char>('1'));
  EXPECT_EQ(AmpReply_AlarmDigit("AL=0B0\r"), std::optional<char>('B'));
  EXPECT_EQ(AmpReply_AlarmDigit("AL=010"), std::nullopt);
  EXPECT_EQ(AmpReply_AlarmDigit("AL=0100\r"), std::nullopt);
  EXPECT_EQ(AmpReply_AlarmDigit("SC=010\r"), std::nullopt);
  const std::string odd = "13579BDF", even = "02468ACEbdf ";
  for (char c : odd) EXPECT_TRUE(AmpReply_IsOpenWindingAlarm(c)) << c;
  for (char c : even) EXPECT_FALSE(AmpReply_IsOpenWindingAlarm(c)) << c;
}

TEST(AmpReplies, PositionCountIsADecimalIntegerOrNothing) {
  struct Case {
    const char* reply;
    int address;
    std::optional<int32_t> expected;
  };
  const Case cases[] = {
      {"IP=51200\r", 0, 51200},
      {"IP=-1000\r", 0, -1000},
      {"IP=0\r", 0, 0},
      {"IP=2147483647\r", 0, 2147483647},
      {"IP=2147483648\r", 0, std::nullopt},  // beyond the drives' 32 bits
      {"IP=\r", 0, std::nullopt},
      {"IP=x12\r", 0, std::nullopt},
      {"IP= 12\r", 0, std::nullopt},
      {"IP", 0, std::nullopt},
      {"SC=0001\r", 0, std::nullopt},
      {"2IP=300\r", 2, 300},
      {"15IP=-7\r", 15, -7},
      {"2IP=300\r", 3, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmpReply_PositionCount(c.reply, c.address), c.expected) << c.reply << " at " << c.address;
}

TEST(AmpReplies, RunCurrentMaximumAfterMcOrPcReadInTheCLocale) {
  struct Case {
    const char* reply;
    int address;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"MC=5.00\r", 0, 5.0f},
      {"MC=7\r", 0, 7.0f},
      {"MC=.5\r", 0, 0.5f},
      {"MC=\r", 0, std::nullopt},     // no digits
      {"MC=.\r", 0, std::nullopt},
      {"MC=inf\r", 0, std::nullopt},
      {"MC=nan\r", 0, std::nullopt},
      {"MC=1e99\r", 0, 1.0f},  // no exponents: the number ends at the "e"
      {"MC=", 0, std::nullopt},       // 3 characters
      {"PC=5.0\r", 0, std::nullopt},  // the serial prefix on the network
      {"1PC=3.25\r", 1, 3.25f},
      {"12PC=4\r", 12, 4.0f},
      {"1PC=\r", 1, std::nullopt},
      {"1MC=3\r", 1, std::nullopt},
      {"1PC", 1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AmpReply_RunCurrentMaximum(c.reply, c.address), c.expected) << c.reply << " at " << c.address;
}

// A user locale with a decimal comma changes nothing.
TEST(AmpReplies, NumbersIgnoreTheUserLocale) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(AmpReply_RunCurrentMaximum("MC=2.50\r", 0), std::optional<float>(2.5f));
  EXPECT_EQ(AmpReply_RunCurrentMaximum("MC=2,50\r", 0), std::optional<float>(2.0f));
  if (german) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace app
