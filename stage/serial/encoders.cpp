// Encoder reads, sets and zeroing of the template-driven plug-in.
#include <string>

#include "operations.h"
#include "stage/common/plugin_support.h"
#include "stage/serial_stage.h"
#include "state.h"

namespace serialstage {
namespace {

// A port that stays cut fails every read; the box comes only from the
// seventh failure in a row on, so a passing glitch stays quiet.
constexpr int kSilentFailedReads = 6;

const char* const kReadFailure = "Error sending Comm Port read axis encoder command string";
const char* const kSetFailure = "Error sending Comm Port set single axis encoder command string";

// Sends the read command, takes the count out of the reply by the configured reply template and
// scales it to the requested unit. The incoming *position is also passed to the command's
// expansion, so it must hold a value before the call; on failure it keeps that value.
int ReadOnce(plat::Window* owner, int axis, StageUnits units, float* position) {
  SerialStageState& s = State();
  const std::string& name = s.config.axisNames[static_cast<size_t>(axis)];
  std::string reply;
  const int status = Transact(ExpandForAxis(s.config.readEncoder, s.marks, name, *position), &reply);
  if (status != 0) {
    if (++s.failedEncoderReads > kSilentFailedReads) qnstage::ShowBox(owner, kReadFailure, kCaption);
    return status;
  }
  // A completed transaction ends the run of failures, even when its reply turns out to hold no
  // count.
  s.failedEncoderReads = 0;
  const auto count = ParseReplyCount(reply, s.config.reply, s.marks, name.size());
  if (!count) {
    // One more read of the same axis, but never a retry of a retry.
    if (!s.retryAllowed.exchange(false)) return kStatusNoNumber;
    // The flag is false during this call, so a second unreadable reply returns kStatusNoNumber
    // instead of recursing again.
    const int again = ReadOnce(owner, axis, units, position);
    s.retryAllowed = true;
    return again;
  }
  const StageAxisRecord& record = s.axes[static_cast<size_t>(axis)];
  *position = static_cast<float>(*count * record.encoderResolution * record.encoderPolarity * StageUnitFactor(units));
  return 0;
}

}  // namespace

// A return of 0 does not prove a fresh reading: before initialization, and for a DC motor axis or
// one without an encoder, *position stays as the caller had it.
int ReadEncoder(plat::Window* owner, int axis, StageUnits units, float* position) {
  SerialStageState& s = State();
  if (!s.initialized) return 0;
  if (!IsValidAxis(axis) || !position) return kStatusBadAxis;
  const StageAxisRecord& record = s.axes[static_cast<size_t>(axis)];
  if (record.dcMotor == 1 || record.hasEncoder == 0) return 0;
  return ReadOnce(owner, axis, units, position);
}

}  // namespace serialstage

using namespace serialstage;

int32_t SerialStageCtlReadEncodersSingleAxis(plat::Window* owner, int32_t axis, StageUnits units, float* position) {
  return qnstage::Guarded(kStatusNoNumber, [&] { return ReadEncoder(owner, axis, units, position); });
}

int32_t SerialStageCtlSetEncoderSingleAxisPosition(plat::Window* owner, int32_t axis, StageUnits units,
                                                   float position) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    if (!IsValidAxis(axis)) return kStatusBadAxis;
    const StageAxisRecord& record = s.axes[static_cast<size_t>(axis)];
    if (record.dcMotor == 1 || record.hasEncoder == 0) return 0;
    // Inverse of the scaling in ReadOnce for a polarity of 1 or -1. With a unit factor of 1, a
    // resolution of 0.5 and polarity -1, position -100 becomes 200 counts, and 200 counts read
    // back as -100.
    const double counts = position / (StageUnitFactor(units) * record.encoderResolution) * record.encoderPolarity;
    return SendForAxis(owner, s.config.setEncoder, axis, counts, kSetFailure);
  });
}

int32_t SerialStageCtlZeroOutEncoderSingleAxis(plat::Window* owner, int32_t axis) {
  return qnstage::Guarded(1, [&] {
    SerialStageState& s = State();
    if (!s.initialized) return 0;
    if (!IsValidAxis(axis)) return kStatusBadAxis;
    if (IsDcMotorAxis(axis)) return 0;
    // Zero is the same in every unit, so no conversion is needed.
    return SendForAxis(owner, s.config.setEncoder, axis, 0, kSetFailure);
  });
}
